/*
 * Converts rotations between angle-axis, Euler, matrix and quaternion form, and interpolates
 * between quaternions. The conversions follow the row-vector layout, so the signs of the
 * off-diagonal differences in makeFromMatrix and extractMatrix must change together. Both
 * interpolators use the polynomial functions of mathlib and depend on keeping angles inside their
 * range.
 */
#include "libraries/math/Quat.h"

#include <cmath>

#include "libraries/math/Mat4.h"
#include "libraries/math/mathlib.h"

Quat &Quat::makeFromAngleAxis(float angle, const Vec3 &axis) {
  float s = std::sin(angle * 0.5f);
  x = axis.x * s;
  y = axis.y * s;
  z = axis.z * s;
  w = std::cos(angle * 0.5f);
  return *this;
}

Quat &Quat::makeFromEuler(const Euler &e) {
  // Row = order code, entries = axes in the order they are applied; code 3 turns about x, then z,
  // then y.
  static const int kAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  if (e.order < 0 || e.order > 5) return *this;
  // Row-vector matrices compose as M(a) * M(b) = M(b * a), so the rotation
  // applied first stands rightmost in the quaternion product.
  Quat q;
  for (int k = 0; k < 3; ++k) {
    int axis = kAxes[e.order][k];
    float half = e[axis] * 0.5f;
    Quat r(0.0f, 0.0f, 0.0f, std::cos(half));
    r[axis] = std::sin(half);
    q = r * q;
  }
  return *this = q;
}

Quat &Quat::makeFromMatrix(const Mat3 &m) { return makeFromMatrix(&m.m[0], &m.m[3], &m.m[6]); }

Quat &Quat::makeFromMatrix(const float *row0, const float *row1, const float *row2) {
  const float *M[3] = {row0, row1, row2};
  float trace = M[0][0] + M[1][1] + M[2][2];
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f);
    w = s * 0.5f;
    s = 0.5f / s;
    x = (M[1][2] - M[2][1]) * s;
    y = (M[2][0] - M[0][2]) * s;
    z = (M[0][1] - M[1][0]) * s;
    return *this;
  }
  // With a trace of 0 or less w may be near zero, so the largest diagonal element picks the
  // component to divide by. A half turn about x has diagonal (1, -1, -1): i = 0, s = 2, x = 1 and
  // w = 0.
  int i = M[1][1] > M[0][0] ? 1 : 0;
  if (M[2][2] > M[i][i]) i = 2;
  int j = (i + 1) % 3, k = (j + 1) % 3;
  float s = std::sqrt(M[i][i] - (M[j][j] + M[k][k]) + 1.0f);
  (*this)[i] = s * 0.5f;
  if (std::fabs(s) >= 1.1920929e-7f) s = 0.5f / s;
  w = (M[j][k] - M[k][j]) * s;
  (*this)[j] = (M[i][j] + M[j][i]) * s;
  (*this)[k] = (M[i][k] + M[k][i]) * s;
  return *this;
}

void Quat::extractMatrix(Mat3 &m) const {
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xy = x * y, xz = x * z, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  // The diagonal form assumes unit length; other lengths do not give a pure rotation.
  m = Mat3(1.0f - 2.0f * (yy + zz), 2.0f * (xy + wz), 2.0f * (xz - wy), 2.0f * (xy - wz),
           1.0f - 2.0f * (xx + zz), 2.0f * (yz + wx), 2.0f * (xz + wy), 2.0f * (yz - wx),
           1.0f - 2.0f * (xx + yy));
}

void Quat::extractMatrix(Mat4 &m) const {
  Mat3 r;
  extractMatrix(r);
  m = Mat4::IDENTITY;
  m.setRotation(r);
}

Quat Quat::slerp(float t, const Quat &q) const {
  float d = dot(q);
  // The absolute value keeps theta within [0, pi/2], the range of fast_sinf.
  float c = std::fabs(d);
  float w0, w1;
  if (1.0f - c > 1.1920929e-7f) {
    float theta = std::acos(c);
    float st = fast_sinf(theta);
    w0 = fast_sinf((1.0f - t) * theta) / st;
    w1 = fast_sinf(t * theta) / st;
  } else {
    // Nearly equal rotations: st would be close to zero, so plain linear weights replace the
    // division.
    w0 = 1.0f - t;
    w1 = t;
  }
  // q and -q are the same rotation; flipping the weight takes the shorter arc.
  if (d < 0.0f) w1 = -w1;
  return *this * w0 + q * w1;
}

Quat Quat::slerpex(float t, const Quat &q) const {
  Quat r = conjugate() * q;
  float len = r.vec().length();
  // A negative r.w gives a negative angle, so the turn goes the short way and t = 1 ends at -q,
  // the same rotation as q.
  float k = len > 1e-5f ? fast_atanf(len / r.w) / len : 0.0f;
  Vec3 v = r.vec() * (k * t);
  float phi = len * k * t;
  float s = std::fabs(phi) > 1e-5f ? fast_sinf(phi) / phi : 0.0f;
  return *this * Quat(v * s, fast_cosf(phi));
}
