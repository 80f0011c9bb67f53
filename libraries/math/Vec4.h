/*
 * Inline four-component vector arithmetic in which w is treated like the other components;
 * dividing by w happens only in the explicit Vec3 constructor.
 */
#pragma once

#include "libraries/math/Vec3.h"

// Four-component float vector; (x, y, z, 1) is a point in homogeneous form.
struct Vec4 {
  // w defaults to 0, so a default Vec4 is not the origin as a point; Vec4(Vec3()) is, with w = 1.
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // (x, y, z, 1).
  constexpr explicit Vec4(const Vec3 &v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}

  // i must be 0..3, with 3 naming w.
  float &operator[](int i) { return (&x)[i]; }
  const float &operator[](int i) const { return (&x)[i]; }

  constexpr Vec4 operator+(const Vec4 &v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
  // The difference of two points with w = 1 has w = 0, so a Mat4's translation row no longer
  // affects it.
  constexpr Vec4 operator-(const Vec4 &v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
  constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
  constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  Vec4 &operator+=(const Vec4 &v) {
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
    return *this;
  }
  Vec4 &operator-=(const Vec4 &v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    w -= v.w;
    return *this;
  }
  Vec4 &operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
  }
  constexpr bool operator==(const Vec4 &v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
  constexpr bool operator!=(const Vec4 &v) const { return !(*this == v); }

  constexpr float dot(const Vec4 &v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
  // Includes w: the point (0, 0, 0, 1) has length 1, not 0.
  float length() const { return std::sqrt(dot(*this)); }

  static const Vec4 ZERO, UNIT_X, UNIT_Y, UNIT_Z, UNIT_W;
};

// All four components are 0, w too; UNIT_W is the origin as a point.
inline constexpr Vec4 Vec4::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vec4 Vec4::UNIT_X{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vec4 Vec4::UNIT_Y{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vec4 Vec4::UNIT_Z{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vec4 Vec4::UNIT_W{0.0f, 0.0f, 0.0f, 1.0f};
