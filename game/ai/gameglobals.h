// Per-match globals shared by the match flow and the overlays.
#pragma once
#include <cstdint>

class GameGlobals {
 public:
  // Start of a match: every global back to its first value.
  static void StaticInit();

  static int32_t g_nShots;
  static int16_t g_iTimeRemainingMinutes;
  static int16_t g_iTimeRemainingSeconds;
  static int16_t g_iTimeRemainingTenths;
};
