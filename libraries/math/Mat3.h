#pragma once

#include <cstdint>

#include "libraries/math/Vec3.h"

// Three angles in radians (about X, about Y, about Z) and the order in which
// the elementary rotations are applied (row-vector products, first one named
// is applied first):
//   0: X*Y*Z  1: Y*Z*X  2: Z*X*Y  3: X*Z*Y  4: Y*X*Z  5: Z*Y*X
struct Euler {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t order = 0;

  constexpr Euler() = default;
  constexpr Euler(float x_, float y_, float z_, int32_t order_ = 0) : x(x_), y(y_), z(z_), order(order_) {}

  float &operator[](int i) { return (&x)[i]; }
  const float &operator[](int i) const { return (&x)[i]; }
};

// 3x3 float matrix stored row by row; the rows of a rotation are the images
// of the x, y and z axes, and a vector maps as v * M.
struct Mat3 {
  enum Type { Zero = 0, Identity, Scale, XRotate, YRotate, ZRotate, Rotation };

  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  constexpr Mat3() = default;
  constexpr Mat3(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8)
      : m{m0, m1, m2, m3, m4, m5, m6, m7, m8} {}
  // Scale takes (x, y, z), the elementary rotations (angle), Rotation
  // (angle, x, y, z). Any other kind leaves the identity.
  explicit Mat3(Type kind, float a = 0.0f, float b = 0.0f, float c = 0.0f, float d = 0.0f);

  float &operator()(int r, int c) { return m[r * 3 + c]; }
  float operator()(int r, int c) const { return m[r * 3 + c]; }
  float &operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }

  Mat3 &makeZero();
  Mat3 &makeIdentity();
  Mat3 &makeScale(float x, float y, float z);
  Mat3 &makeXRotate(float a);
  Mat3 &makeYRotate(float a);
  Mat3 &makeZRotate(float a);
  // Rotation by a about (x, y, z); the axis is used as given (unit axes).
  Mat3 &makeRotation(float a, float x, float y, float z);
  // An order code outside 0..5 leaves the matrix unchanged.
  Mat3 &makeEuler(const Euler &e);
  // Reads the angles for the order code already in e (0..5; any other
  // leaves e unchanged).
  void extractEuler(Euler &e) const;

  Mat3 operator*(const Mat3 &b) const;
  Mat3 &operator*=(const Mat3 &b) { return *this = *this * b; }
  bool operator==(const Mat3 &b) const;

  Mat3 transposed() const;

  static const Mat3 ZERO, IDENTITY;
};

inline constexpr Mat3 Mat3::ZERO{0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr Mat3 Mat3::IDENTITY{1, 0, 0, 0, 1, 0, 0, 0, 1};

// Row vector times matrix.
inline Vec3 operator*(const Vec3 &v, const Mat3 &m) {
  return {v.x * m[0] + v.y * m[3] + v.z * m[6], v.x * m[1] + v.y * m[4] + v.z * m[7],
          v.x * m[2] + v.y * m[5] + v.z * m[8]};
}

namespace mathdetail {
// The 3x3 rotation of an Euler order into r (row by row, stride 3); false
// for an order code outside 0..5.
bool eulerRotation(const Euler &e, float r[9]);
// Angles of an order code read back from a 3x3 part stored row by row with
// the given stride (3 for Mat3, 4 for Mat4). With divideByColumn the element
// whose sine stands alone is divided by the length of its column first, so a
// uniformly scaled matrix reads back the same angles. The asin argument is
// clamped to [-1, 1] so that rounding at +-90 degrees never gives NaN.
bool eulerAngles(const float *m, int stride, bool divideByColumn, Euler &e);
}  // namespace mathdetail
