// The control handlers: how a controller's buttons and sticks drive a person's player in each
// phase of the match.
#pragma once
#include <cstdint>

class t_Player;

class HumanControlHandler {
 public:
  enum HandlerType { HandlerNone = 1, HandlerTipOff = 2, HandlerInGame = 3, HandlerFreeThrow = 4, HandlerInbound = 5 };

  virtual ~HumanControlHandler() = default;
  // False keeps the pad's input from the player this tick.
  virtual bool PreUpdate(t_Player *player) { return true; }
  // One tick of the pad's input for the player.
  virtual bool Update(t_Player *player, int pad) = 0;

  // Every controller switches to the phase's handler: 1 clears every pad's handler and every
  // player's pad; 2..5 install the tip-off, in-game, free-throw and inbound handlers. 1 for a known
  // type; any other changes nothing and gives 0.
  static int SetControlHandler(int type);
  // Every player's in-game movement mode back to 0.
  static void ClearMovementModes() {}

  static int32_t s_type;
};
