/*
 * Builds, multiplies and takes apart 3x3 rotations for row vectors. The make functions overwrite
 * the whole matrix and return it, so they chain, and the tagged constructor only forwards to them.
 * The Euler work sits in two mathdetail functions on raw float arrays, so that Mat4 can share
 * them: eulerRotation composes three elementary rotations, and eulerAngles reads the angles back
 * with formulas chosen by the same order code.
 */
#include "libraries/math/Mat3.h"

#include <algorithm>
#include <cmath>

Mat3::Mat3(Type kind, float a, float b, float c, float d) {
  switch (kind) {
    case Zero:
      makeZero();
      break;
    case Identity:
      makeIdentity();
      break;
    case Scale:
      makeScale(a, b, c);
      break;
    case XRotate:
      makeXRotate(a);
      break;
    case YRotate:
      makeYRotate(a);
      break;
    case ZRotate:
      makeZRotate(a);
      break;
    case Rotation:
      makeRotation(a, b, c, d);
      break;
    default:
      break;
  }
}

Mat3 &Mat3::makeZero() { return *this = ZERO; }
Mat3 &Mat3::makeIdentity() { return *this = IDENTITY; }

Mat3 &Mat3::makeScale(float x, float y, float z) {
  *this = Mat3(x, 0, 0, 0, y, 0, 0, 0, z);
  return *this;
}

Mat3 &Mat3::makeXRotate(float a) {
  float c = std::cos(a), s = std::sin(a);
  *this = Mat3(1, 0, 0, 0, c, s, 0, -s, c);
  return *this;
}

Mat3 &Mat3::makeYRotate(float a) {
  float c = std::cos(a), s = std::sin(a);
  *this = Mat3(c, 0, -s, 0, 1, 0, s, 0, c);
  return *this;
}

Mat3 &Mat3::makeZRotate(float a) {
  float c = std::cos(a), s = std::sin(a);
  *this = Mat3(c, s, 0, -s, c, 0, 0, 0, 1);
  return *this;
}

// Quarter turn about z as a check: c = 0, s = 1, t = 1 make the first row (0, 1, 0), so x maps to
// y. An axis that is not of unit length gives a matrix that is no rotation.
Mat3 &Mat3::makeRotation(float a, float x, float y, float z) {
  float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
  *this = Mat3(t * x * x + c, t * x * y + z * s, t * x * z - y * s, t * x * y - z * s, t * y * y + c,
               t * y * z + x * s, t * x * z + y * s, t * y * z - x * s, t * z * z + c);
  return *this;
}

Mat3 &Mat3::makeEuler(const Euler &e) {
  // The result can be ignored: on a bad order code eulerRotation returns before it writes to m.
  mathdetail::eulerRotation(e, m);
  return *this;
}

// Without the column division a scaled matrix misreads the middle angle: at scale 0.5 a sine of 1
// comes back as 30 degrees.
void Mat3::extractEuler(Euler &e) const { mathdetail::eulerAngles(m, 3, false, e); }

Mat3 Mat3::operator*(const Mat3 &b) const {
  Mat3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[i * 3 + j] = m[i * 3] * b.m[j] + m[i * 3 + 1] * b.m[3 + j] + m[i * 3 + 2] * b.m[6 + j];
  return r;
}

bool Mat3::operator==(const Mat3 &b) const { return std::equal(m, m + 9, b.m); }

Mat3 Mat3::transposed() const { return Mat3(m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]); }

namespace mathdetail {

bool eulerRotation(const Euler &e, float r[9]) {
  static const int kAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  if (e.order < 0 || e.order > 5) return false;
  Mat3 prod;
  for (int k = 0; k < 3; ++k) {
    int axis = kAxes[e.order][k];
    Mat3 rot;
    if (axis == 0)
      rot.makeXRotate(e.x);
    else if (axis == 1)
      rot.makeYRotate(e.y);
    else
      rot.makeZRotate(e.z);
    // Multiplying on the right appends a rotation for row vectors. Order 3 thus gives X, then X*Z,
    // then X*Z*Y.
    prod = k == 0 ? rot : prod * rot;
  }
  std::copy(prod.m, prod.m + 9, r);
  return true;
}

bool eulerAngles(const float *m, int stride, bool divideByColumn, Euler &e) {
  auto M = [&](int r, int c) { return m[r * stride + c]; };
  // The lone sine element (sign applied) and the column whose length undoes
  // a uniform scale.
  auto lone = [&](float v, int col) {
    if (divideByColumn) {
      float len = std::sqrt(M(0, col) * M(0, col) + M(1, col) * M(1, col) + M(2, col) * M(2, col));
      v /= len;
    }
    return std::asin(std::clamp(v, -1.0f, 1.0f));
  };
  // In each order the lone sine belongs to the middle rotation and stands at the row of the first
  // axis and the column of the last, negated in orders 0 to 2. Order 0 (X*Y*Z) has -sin(y) at M(0,
  // 2). The column passed to lone is that of the middle axis. The other two angles are atan2 of a
  // pair of elements sharing a factor, so a positive uniform scale cancels there.
  switch (e.order) {
    case 0:
      e.x = std::atan2(M(1, 2), M(2, 2));
      e.y = lone(-M(0, 2), 1);
      e.z = std::atan2(M(0, 1), M(0, 0));
      return true;
    case 1:
      e.x = std::atan2(M(1, 2), M(1, 1));
      e.y = std::atan2(M(2, 0), M(0, 0));
      e.z = lone(-M(1, 0), 2);
      return true;
    case 2:
      e.x = lone(-M(2, 1), 0);
      e.y = std::atan2(M(2, 0), M(2, 2));
      e.z = std::atan2(M(0, 1), M(1, 1));
      return true;
    case 3:
      e.x = std::atan2(-M(2, 1), M(1, 1));
      e.y = std::atan2(-M(0, 2), M(0, 0));
      e.z = lone(M(0, 1), 2);
      return true;
    case 4:
      e.x = lone(M(1, 2), 0);
      e.y = std::atan2(-M(0, 2), M(2, 2));
      e.z = std::atan2(-M(1, 0), M(1, 1));
      return true;
    case 5:
      e.x = std::atan2(-M(2, 1), M(2, 2));
      e.y = lone(M(2, 0), 1);
      e.z = std::atan2(-M(1, 0), M(0, 0));
      return true;
    default:
      return false;
  }
}

}  // namespace mathdetail
