#pragma once

#include <cmath>
#include <numbers>

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
inline constexpr float kHalfPi = 0.5f * std::numbers::pi_v<float>;

// low when value < low, else high when value > high, else value. low is
// tested first, so with low > high the result is low for values below low
// and high otherwise.
template <class T>
constexpr T clamp(T value, T low, T high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Polynomial sine for |x| <= pi/2.
inline float fast_sinf(float x) {
  float x2 = x * x;
  return x * (1.0f + x2 * (0.00761f * x2 - 0.16605f));
}

// Polynomial cosine for |x| <= pi/2.
inline float fast_cosf(float x) {
  float x2 = x * x;
  return 1.0f + x2 * (0.03705f * x2 - 0.4967f);
}

// Polynomial arctangent, folded through pi/2 - atan(1/x) outside [-1, 1].
float fast_atanf(float x);

// Wraps radians into [-pi, pi].
float clampAngle(float a);

// A uniform integer in [a, b] from the runtime library's rand().
int randInt(int a, int b);
// The integer part of rand() x n / 2^31: 0 to n - 1.
int randBelow(int n);
