#pragma once

#include "libraries/math/Mat3.h"
#include "libraries/math/Vec3.h"
#include "libraries/math/Vec4.h"

// 4x4 float matrix stored row by row. Row vectors: a point maps as p * M, the
// translation is in the last row (elements 12..14) and column 3 is
// (0, 0, 0, 1) for affine transforms. A * B applies A first, then B.
struct alignas(16) Mat4 {
  enum Type { Zero = 0, Identity, Translate, Scale, XRotate, YRotate, ZRotate, Rotation };

  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  constexpr Mat4() = default;
  constexpr Mat4(float m0, float m1, float m2, float m3, float m4, float m5, float m6, float m7, float m8,
                 float m9, float m10, float m11, float m12, float m13, float m14, float m15)
      : m{m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15} {}
  // Translate and Scale take (x, y, z), the elementary rotations (angle),
  // Rotation (angle, x, y, z). Any other kind leaves the identity.
  explicit Mat4(Type kind, float a = 0.0f, float b = 0.0f, float c = 0.0f, float d = 0.0f);
  Mat4(const Vec3 &position, const Euler &e, float scale) { makeTransform(position, e, scale); }

  float &operator()(int r, int c) { return m[r * 4 + c]; }
  float operator()(int r, int c) const { return m[r * 4 + c]; }
  float &operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }

  Vec3 translation() const { return {m[12], m[13], m[14]}; }
  void setTranslation(const Vec3 &t) {
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
  }
  Vec3 row(int r) const { return {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]}; }
  Mat3 rotation() const;
  void setRotation(const Mat3 &r);

  Mat4 &makeZero();
  Mat4 &makeIdentity();
  Mat4 &makeTranslate(float x, float y, float z);
  Mat4 &makeScale(float x, float y, float z);
  Mat4 &makeXRotate(float a);
  Mat4 &makeYRotate(float a);
  Mat4 &makeZRotate(float a);
  // Rotation by a about (x, y, z); the axis is used as given (unit axes).
  Mat4 &makeRotation(float a, float x, float y, float z);
  // Rotation of the order code into the 3x3 part (an order code outside 0..5
  // keeps the old 3x3 part); the translation row becomes 0 and column 3
  // (0, 0, 0, 1) in every case.
  Mat4 &makeEuler(const Euler &e);
  // makeEuler, the 3x3 part scaled, the translation row = position.
  Mat4 &makeTransform(const Vec3 &position, const Euler &e, float scale);
  // Angles for the order code already in e; works on uniformly scaled
  // matrices. An order code outside 0..5 leaves e unchanged.
  void extractEuler(Euler &e) const;
  // Length of column i of the 3x3 part.
  float columnScale(int i) const;

  Mat4 operator*(const Mat4 &b) const;
  Mat4 &operator*=(const Mat4 &b);
  bool operator==(const Mat4 &b) const;

  // Inverse of an affine matrix. Returns 0 and leaves out untouched when
  // the determinant is (nearly) zero, 1 otherwise.
  int inverse(Mat4 &out) const;

  static const Mat4 ZERO, IDENTITY;
};

inline constexpr Mat4 Mat4::ZERO{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr Mat4 Mat4::IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// out = a * b; out may be a or b.
void mulMat4(Mat4 &out, const Mat4 &a, const Mat4 &b);

// Row vector times matrix: the point (v, 1) transformed, w dropped.
inline Vec3 operator*(const Vec3 &v, const Mat4 &m) {
  return {v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
          v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14]};
}

inline Vec4 operator*(const Vec4 &v, const Mat4 &m) {
  return {v.x * m[0] + v.y * m[4] + v.z * m[8] + v.w * m[12],
          v.x * m[1] + v.y * m[5] + v.z * m[9] + v.w * m[13],
          v.x * m[2] + v.y * m[6] + v.z * m[10] + v.w * m[14],
          v.x * m[3] + v.y * m[7] + v.z * m[11] + v.w * m[15]};
}

// The direction v rotated (and scaled) by the 3x3 part only.
inline Vec3 transformVector(const Vec3 &v, const Mat4 &m) {
  return {v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
          v.x * m[2] + v.y * m[6] + v.z * m[10]};
}
