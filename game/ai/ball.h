// The balls: the game ball and the extra balls of the warm-up.
#pragma once
#include <cstdint>

class t_Ball {
 public:
  static constexpr int kExtraBalls = 9;
  static t_Ball g_gameBall;
  static t_Ball g_extraBalls[kExtraBalls];
  // The highest ball index in use (0 the game ball, i > 0 extra ball i - 1).
  static int32_t g_maxActive;

  void PreUpdate() {}
  void PostUpdate() {}

  int32_t m_active = 0;
};
