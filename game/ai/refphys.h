// A referee's body physics: the steering body without turbo, braking ring or dribble calls; its
// gait changes go to the referee's own action layer.
#pragma once

#include "game/ai/personphys.h"

class t_Referee;

class t_RefereePhysic : public PersonPhysic {
 public:
  using ChangeActionFn = bool (*)(t_Referee *, int);
  using UpdateFn = void (*)(t_RefereePhysic *);

  float GetStopRadius() override;
  float GetDecelRadius() override;
  bool InDecelRunRadius(float) override { return false; }

  void Init(t_Referee *referee);
  // One tick of the body; nothing while inactive or without a model.
  void Update();
  void UpdateState();
  // The gait for the distance to the target (stored as the goto action).
  int GetCPUGotoActionType();
  void SetChangeAction(ChangeActionFn fn) { m_changeAction = fn; }

  ChangeActionFn m_changeAction = nullptr;
  UpdateFn m_postUpdate = nullptr;
  t_Referee *m_referee = nullptr;

 private:
  float Scale() const;
};
