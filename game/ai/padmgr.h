// The controller-to-player assignment: which controller drives which team and player, which control
// handler reads it, and the pauses a pulled controller or START brings.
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

  // Unlinked; a linked player loses his pad. The handler stays.
  void Reset();
};

class soPadMgr {
 public:
  static constexpr int kPorts = 8;

  virtual ~soPadMgr() {}

  // Per match and after the assignment screen: links the controllers to teams and players from the
  // game-setup block; unbound pads go back to the players saved when the screen opened, and the
  // ball holder gets his team's pad.
  void InitTeamControllers();
  // When the assignment screen opens: the player each pad drives.
  void SaveControllers();
  // Per frame, after the controllers are read: pulled controllers and START (the pause menu).
  void Update();
  void CheckControllers();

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
  // The lowest of the eight pads whose newly pressed buttons share a bit with the mask; -1 none.
  static int CheckForPadDepress(unsigned mask);

  // The pad whose right stick is read as gestures (the play-call pop-ups).
  void ReadRightAnalogPad(int pad);
  void ResetRightAnalogPad();
  // The gestures newly entered this tick on that pad; 0 when none is read.
  unsigned GetRightAnalogButtons() const;

  PadInfo m_padInfo[kPorts];
  int32_t m_startPressedPort = -1;  // the first pad that pressed START this frame, -1 none
  int32_t m_lostPad = -1;           // the first team pad that was pulled out, -1 none
  int32_t m_rightAnalogPad = -1;    // -1 none
  int32_t m_count[2] = {};
  int32_t m_ports[2][kPorts] = {};  // each team's ports in ascending order
  t_Player *m_saved[kPorts] = {};

 private:
  static bool IsConnected(int pad);
  static bool Usable(int pad) { return pad >= 0 && pad < kPorts && IsConnected(pad); }
};
extern soPadMgr Controller;
