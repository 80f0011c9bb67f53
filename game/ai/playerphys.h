// A player's body physics: the steering body with the player's own gaits and the hooks the action
// layer and the skills install.
#pragma once

#include "game/ai/personphys.h"

class t_Player;

class t_PlayerPhysic : public PersonPhysic {
 public:
  using ChangeActionFn = bool (*)(t_Player *, int);

  void Init(t_Player *player);
  // One tick of the body.
  void Update() {}
  void SetChangeAction(ChangeActionFn fn) { m_changeAction = fn; }
  // The shot distance class of where he stands.
  int GetShotDistanceType() const { return 0; }

  t_Player *m_player = nullptr;
  ChangeActionFn m_changeAction = nullptr;
};
