#pragma once

#include "libraries/math/Mat3.h"
#include "libraries/math/Vec3.h"

struct Mat4;

// Quaternion x, y, z, w (w is the scalar part); the product is the Hamilton
// product. The rotation matrix of a unit quaternion follows the row-vector
// convention of Mat3 and Mat4.
struct Quat {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Quat(const Vec3 &v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
  Quat(float angle, const Vec3 &axis) { makeFromAngleAxis(angle, axis); }
  explicit Quat(const Mat3 &m) { makeFromMatrix(m); }

  float &operator[](int i) { return (&x)[i]; }
  const float &operator[](int i) const { return (&x)[i]; }

  // (axis * sin(angle/2), cos(angle/2)); the axis is used as given.
  Quat &makeFromAngleAxis(float angle, const Vec3 &axis);
  // The rotation Mat3::makeEuler builds for the order code; an order code
  // outside 0..5 leaves the quaternion unchanged.
  Quat &makeFromEuler(const Euler &e);
  Quat &makeFromMatrix(const Mat3 &m);
  Quat &makeFromMatrix(const float *row0, const float *row1, const float *row2);

  void extractMatrix(Mat3 &m) const;
  // Also sets the translation row to 0 and column 3 to (0, 0, 0, 1).
  void extractMatrix(Mat4 &m) const;

  // Hamilton product this * q.
  constexpr Quat operator*(const Quat &q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr Quat operator+(const Quat &q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
  constexpr Quat operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Quat operator-() const { return {-x, -y, -z, -w}; }
  constexpr bool operator==(const Quat &q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
  constexpr bool operator!=(const Quat &q) const { return !(*this == q); }

  constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
  constexpr float dot(const Quat &q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
  constexpr Vec3 vec() const { return {x, y, z}; }

  // Spherical interpolation from this (t = 0) to q (t = 1) along the shorter
  // arc; the result is not renormalised.
  Quat slerp(float t, const Quat &q) const;
  // this * (conjugate(this) * q)^t with the fast functions.
  Quat slerpex(float t, const Quat &q) const;
};
