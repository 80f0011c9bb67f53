/*
 * Approximates arctangent, wraps radians and scales rand() to integer ranges.
 */
#include "libraries/math/mathlib.h"

#include <cstdint>
#include <cstdlib>

static_assert(RAND_MAX == 0x7FFFFFFF, "randInt scales rand() by 2^31");

float fast_atanf(float x) {
  // Recurses once at most, as 1/x then lies within [-1, 1].
  if (x > 1.0f) return kHalfPi - fast_atanf(1.0f / x);
  if (x < -1.0f) return -kHalfPi - fast_atanf(1.0f / x);
  float x2 = x * x;
  return x * (0.999866f + x2 * (-0.3302995f + x2 * (0.180141f + x2 * (-0.085133f + x2 * 0.0208351f))));
}

float clampAngle(float a) {
  // fmod keeps the sign of a, so either end may need correcting.
  float r = std::fmod(a, 6.283185f);
  if (r > kPi)
    r -= kTwoPi;
  else if (r < -kPi)
    r += kTwoPi;
  return r;
}

int randBelow(int n) { return int(int64_t(std::rand()) * n / (int64_t(1) << 31)); }

int randInt(int a, int b) {
  // 64 bits hold even the full int range; for 1 to 6, rand() = 2^30 gives 1 + 3 = 4.
  int64_t span = int64_t(b) - int64_t(a) + 1;
  return int(a + (span * int64_t(std::rand())) / (int64_t(1) << 31));
}
