/*
 * Inline two-component vector arithmetic; SpringPhysVec also uses the type through indexing,
 * length and its size in floats.
 */
#pragma once

#include <cmath>

// Two-component float vector (row vector).
struct Vec2 {
  // Indexing needs x and y adjacent and in this order, and SpringPhysVec counts components as
  // sizeof / sizeof(float), so an extra field would be treated as a component.
  float x = 0.0f, y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  // i must be 0 (x) or 1 (y); it is not checked.
  float &operator[](int i) { return (&x)[i]; }
  const float &operator[](int i) const { return (&x)[i]; }

  constexpr Vec2 operator+(const Vec2 &v) const { return {x + v.x, y + v.y}; }
  constexpr Vec2 operator-(const Vec2 &v) const { return {x - v.x, y - v.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // One division, then two multiplications; the last bit can differ from dividing each component.
  // s must not be zero.
  constexpr Vec2 operator/(float s) const { return *this * (1.0f / s); }
  Vec2 &operator+=(const Vec2 &v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  Vec2 &operator-=(const Vec2 &v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  Vec2 &operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vec2 &operator/=(float s) { return *this *= 1.0f / s; }
  // Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
  constexpr bool operator==(const Vec2 &v) const { return x == v.x && y == v.y; }
  constexpr bool operator!=(const Vec2 &v) const { return !(*this == v); }

  constexpr float dot(const Vec2 &v) const { return x * v.x + y * v.y; }
  constexpr float lengthSq() const { return dot(*this); }
  float length() const { return std::sqrt(lengthSq()); }
  // A zero vector stays zero.
  Vec2 &normalize() {
    float l = length();
    // (3, 4) has length 5 and becomes (0.6, 0.8).
    if (l > 0.0f) *this *= 1.0f / l;
    return *this;
  }
  Vec2 normalized() const {
    Vec2 v = *this;
    return v.normalize();
  }

  static const Vec2 ZERO, UNIT_X, UNIT_Y;
};

// Defined outside the struct because Vec2 is still incomplete inside it; inline lets every
// including source share one definition.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_X{1.0f, 0.0f};
inline constexpr Vec2 Vec2::UNIT_Y{0.0f, 1.0f};

constexpr Vec2 operator*(float s, const Vec2 &v) { return v * s; }
