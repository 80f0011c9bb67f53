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
  virtual bool Update(t_Player *player, int pad) { return true; }

  // Every controller switches to the phase's handler. The phases whose handlers are not built
  // yet only keep the type.
  static void SetControlHandler(int type);
  // Every player's in-game movement mode back to 0.
  static void ClearMovementModes() {}

  static int32_t s_type;
};
