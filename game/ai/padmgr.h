// The controller-to-player assignment: which controller drives which team and player.
#pragma once
#include <cstdint>

class HumanControlHandler;
class t_Player;

// One controller port's link.
struct PadInfo {
  int32_t m_active = 0;  // bound: the setup block named its player
  int32_t m_team = -1;
  t_Player *m_player = nullptr;
  HumanControlHandler *m_handler = nullptr;  // what the pad's input does in this phase

  // Unlinked; a linked player loses his pad.
  void Reset();
};

class soPadMgr {
 public:
  static constexpr int kPorts = 8;

  // Per match: links the controllers to teams and players from the game-setup block.
  void InitTeamControllers();
  // Per frame, after the controllers are read: pulled controllers and START (the pause menu).
  void Update() {}

  // The handler of all eight pads.
  void SetHandler(HumanControlHandler *handler) {
    for (PadInfo &link : m_padInfo) link.m_handler = handler;
  }
  // Whether the pad may keep driving the player.
  bool ValidateJoyPad(t_Player *player, int pad);
  // Gives the pad to the player; the pad's previous player gets the player's former pad.
  bool AssignPlayerController(t_Player *player, int pad);
  // The pad for the player among his team's: one bound to him, else a free one; -1 none.
  int GetPlayerController(t_Player *player);
  // A pad of his team bound to him, or unbound and driving nobody; -1 none.
  int GetAvailableController(t_Player *player);
  bool IsControllerAvailable(t_Player *player) { return GetAvailableController(player) != -1; }
  // A controller belongs to the team.
  bool IsControllersOnTeam(int team) const { return (team == 0 || team == 1) && m_count[team] > 0; }
  // The first of the eight pads that newly pressed every button of the mask; -1 none.
  static int CheckForPadDepress(unsigned mask);

  int32_t m_startPressedPort = -1;  // -1 none
  int32_t m_lostPad = -1;           // the controller that was pulled out, -1 none
  PadInfo m_padInfo[kPorts];
  int32_t m_ports[2][kPorts] = {};  // each team's ports in ascending order
  int32_t m_count[2] = {};

 private:
  bool IsConnected(int pad) const;
  bool Usable(int pad) const { return pad >= 0 && pad < kPorts && IsConnected(pad); }
};
extern soPadMgr Controller;
