// The commentary.
#pragma once
#include <cstdint>

class Comment {
 public:
  static void Init() {}

  static int32_t g_bTriggerPlayerProfile;
  // The current shot kind; kinds 13 and 14 never earn an assist.
  static int32_t g_eshot;
};
