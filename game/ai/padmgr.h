// The controller-to-player assignment: which controller drives which team and player.
#pragma once
#include <cstdint>

class soPadMgr {
 public:
  // Per match: links the controllers to teams and players from the game-setup block.
  void InitTeamControllers() {}
  // Per frame, after the controllers are read: pulled controllers and START (the pause menu).
  void Update() {}

  int32_t m_startPressedPort = -1;  // -1 none
  int32_t m_lostPad = -1;           // the controller that was pulled out, -1 none
};
extern soPadMgr Controller;
