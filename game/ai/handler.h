// The control handlers: how a controller's buttons and sticks drive a person's player in each
// phase of the match.
#pragma once
#include <cstdint>

class HumanControlHandler {
 public:
  enum HandlerType { HandlerNone = 1, HandlerTipOff = 2, HandlerInGame = 3, HandlerFreeThrow = 4, HandlerInbound = 5 };

  // Every controller switches to the phase's handler. Until the handlers exist only the type is
  // kept.
  static void SetControlHandler(int type);
  // Every player's in-game movement mode back to 0.
  static void ClearMovementModes() {}

  static int32_t s_type;
};
