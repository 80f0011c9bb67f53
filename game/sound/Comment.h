// The commentary.
#pragma once
#include <cstdint>

class Comment {
 public:
  static void Init() {}
  // Play-by-play on or off.
  static void Enable(bool on);
  // The opening welcome lines.
  static void WelcomeIntro();
  // Re-arms the shot-clock call.
  static void ResetSaidShotClock();
  // The shot kind the replay call names: 8 a three-pointer, 12 a dunk.
  static void SetReplayShotType(int kind);

  static int32_t g_bTriggerPlayerProfile;
  // The current shot kind; kinds 13 and 14 never earn an assist.
  static int32_t g_eshot;
  static int32_t g_bEnabled;  // play-by-play on
  static int32_t g_replayShotType;
};
