/*
 * Inline three-component vector arithmetic that the plane, quaternion and matrix code builds on;
 * only the conversion from Vec4 is defined out of line.
 */
#pragma once

#include <cmath>

// Forward declaration only: Vec4.h includes this header, so including it back would be circular.
struct Vec4;

// Three-component float vector (row vector: a point maps as p * M).
struct Vec3 {
  // Indexing relies on x, y, z being adjacent and in this order.
  float x = 0.0f, y = 0.0f, z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // (x/w, y/w, z/w), computed as a multiplication by 1/w.
  explicit Vec3(const Vec4 &v);

  // i must be 0..2; it is not checked.
  float &operator[](int i) { return (&x)[i]; }
  const float &operator[](int i) const { return (&x)[i]; }

  constexpr Vec3 operator+(const Vec3 &v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr Vec3 operator-(const Vec3 &v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // Multiplies by the reciprocal, so s must not be zero and results can differ from a true
  // division in the last bit.
  constexpr Vec3 operator/(float s) const { return *this * (1.0f / s); }
  Vec3 &operator+=(const Vec3 &v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  Vec3 &operator-=(const Vec3 &v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  Vec3 &operator*=(float s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  Vec3 &operator/=(float s) { return *this *= 1.0f / s; }
  // Exact equality of all three components.
  constexpr bool operator==(const Vec3 &v) const { return x == v.x && y == v.y && z == v.z; }
  constexpr bool operator!=(const Vec3 &v) const { return !(*this == v); }

  constexpr float dot(const Vec3 &v) const { return x * v.x + y * v.y + z * v.z; }
  // UNIT_X.cross(UNIT_Y) is UNIT_Z; swapping the operands negates the result, and parallel vectors
  // give zero. Plane takes its normal's direction from this order.
  constexpr Vec3 cross(const Vec3 &v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // Avoids the square root, which is enough for comparing lengths.
  constexpr float lengthSq() const { return dot(*this); }
  float length() const { return std::sqrt(lengthSq()); }
  // A zero vector stays zero.
  Vec3 &normalize() {
    float l = length();
    // The test avoids dividing by zero; however short, a vector with a non-zero computed length is
    // scaled up, whereas normalizedOrZero drops those at or below its threshold.
    if (l > 0.0f) *this *= 1.0f / l;
    return *this;
  }
  Vec3 normalized() const {
    Vec3 v = *this;
    return v.normalize();
  }
  // v / |v| when |v| is above minLength, else the zero vector.
  Vec3 normalizedOrZero(float minLength = 1e-6f) const {
    float l = length();
    // With the default threshold, length 2 is scaled by 0.5, while length 1e-7 gives the zero
    // vector.
    return l > minLength ? *this * (1.0f / l) : Vec3();
  }

  static const Vec3 ZERO, ONES, UNIT_X, UNIT_Y, UNIT_Z;
};

// Defined after the struct is complete, since a constexpr member of its own type cannot be defined
// inside it.
inline constexpr Vec3 Vec3::ZERO{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::ONES{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3::UNIT_X{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Y{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3::UNIT_Z{0.0f, 0.0f, 1.0f};

constexpr Vec3 operator*(float s, const Vec3 &v) { return v * s; }
