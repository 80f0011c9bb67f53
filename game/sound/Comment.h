// The commentary.
#pragma once
#include <cstdint>

class Comment {
 public:
  static void Init() {}

  static int32_t g_bTriggerPlayerProfile;
};
