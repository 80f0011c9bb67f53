/*
 * Affine 4x4 transforms for row vectors: the rotation and scale fill the upper 3x3 part, the
 * translation elements 12 to 14, and the last column is normally 0, 0, 0, 1. Rotations are built
 * by Mat3 or mathdetail and copied in with a stride of 4. Every matrix product goes through
 * mulRows, while inverse works on the affine part alone.
 */
#include "libraries/math/Mat4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

Mat4::Mat4(Type kind, float a, float b, float c, float d) {
  switch (kind) {
    case Zero:
      makeZero();
      break;
    case Identity:
      makeIdentity();
      break;
    case Translate:
      makeTranslate(a, b, c);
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

Mat3 Mat4::rotation() const { return Mat3(m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]); }

// Touches only the 3x3 part; translation and last column keep their values.
void Mat4::setRotation(const Mat3 &r) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 4 + j] = r(i, j);
}

Mat4 &Mat4::makeZero() { return *this = ZERO; }
Mat4 &Mat4::makeIdentity() { return *this = IDENTITY; }

Mat4 &Mat4::makeTranslate(float x, float y, float z) {
  *this = IDENTITY;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return *this;
}

Mat4 &Mat4::makeScale(float x, float y, float z) {
  *this = IDENTITY;
  m[0] = x;
  m[5] = y;
  m[10] = z;
  return *this;
}

static Mat4 &fromMat3(Mat4 &out, const Mat3 &r) {
  // The identity first, since setRotation would leave old translation and last column in place.
  out = Mat4::IDENTITY;
  out.setRotation(r);
  return out;
}

Mat4 &Mat4::makeXRotate(float a) { return fromMat3(*this, Mat3().makeXRotate(a)); }
Mat4 &Mat4::makeYRotate(float a) { return fromMat3(*this, Mat3().makeYRotate(a)); }
Mat4 &Mat4::makeZRotate(float a) { return fromMat3(*this, Mat3().makeZRotate(a)); }

Mat4 &Mat4::makeRotation(float a, float x, float y, float z) {
  return fromMat3(*this, Mat3().makeRotation(a, x, y, z));
}

// On a bad order code the 3x3 part stays as it was, but the translation and last column are still
// reset.
Mat4 &Mat4::makeEuler(const Euler &e) {
  float r[9];
  if (mathdetail::eulerRotation(e, r))
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i * 4 + j] = r[i * 3 + j];
  m[3] = m[7] = m[11] = 0.0f;
  m[12] = m[13] = m[14] = 0.0f;
  m[15] = 1.0f;
  return *this;
}

Mat4 &Mat4::makeTransform(const Vec3 &position, const Euler &e, float scale) {
  makeEuler(e);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 4 + j] *= scale;
  // Comes after makeEuler, which zeroes the translation, and is not affected by scale.
  setTranslation(position);
  return *this;
}

// Stride 4 steps over the last column; the column division lets a matrix from makeTransform with a
// positive scale give back its angles.
void Mat4::extractEuler(Euler &e) const { mathdetail::eulerAngles(m, 4, true, e); }

// Length of column i within the 3x3 part: makeScale(2, 3, 4) gives 3 for i = 1. i must be 0 to 2.
float Mat4::columnScale(int i) const {
  return std::sqrt(m[i] * m[i] + m[4 + i] * m[4 + i] + m[8 + i] * m[8 + i]);
}

// Four row steps: each output row is the four rows of b weighted by the
// components of a's row, accumulated left to right (multiply, then three
// multiply-adds, rounded after each step as the vector unit does).
typedef float Row4 __attribute__((vector_size(16)));

static inline Row4 loadRow(const float *p) {
  Row4 r;
  // Copying by memcpy puts no alignment demand on the float pointer.
  std::memcpy(&r, p, sizeof r);
  return r;
}

static inline void mulRows(float *o, const float *a, const float *b) {
  const Row4 b0 = loadRow(b), b1 = loadRow(b + 4), b2 = loadRow(b + 8), b3 = loadRow(b + 12);
  Row4 r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = a[i * 4] * b0 + a[i * 4 + 1] * b1 + a[i * 4 + 2] * b2 + a[i * 4 + 3] * b3;
  // Stored only once all four rows are done, as o may be the same memory as a.
  std::memcpy(o, r, sizeof r);
}

// All of a and b are read before out is written, so out may be either.
void mulMat4(Mat4 &out, const Mat4 &a, const Mat4 &b) { mulRows(out.m, a.m, b.m); }

Mat4 Mat4::operator*(const Mat4 &b) const {
  Mat4 r;
  mulRows(r.m, m, b.m);
  return r;
}

Mat4 &Mat4::operator*=(const Mat4 &b) {
  mulMat4(*this, *this, b);
  return *this;
}

bool Mat4::operator==(const Mat4 &b) const { return std::equal(m, m + 16, b.m); }

// Inverts by cofactors of the 3x3 part, taking the last column as 0, 0, 0, 1 whatever it holds.
// Returns 1, or 0 with out untouched when the determinant is too near zero. The limit is absolute,
// so small scales fail too: 0.004 on all axes gives 6.4e-8 and is refused, 0.005 gives 1.25e-7 and
// passes.
int Mat4::inverse(Mat4 &out) const {
  const float a = m[0], b = m[1], c = m[2];
  const float d = m[4], e = m[5], f = m[6];
  const float g = m[8], h = m[9], i = m[10];
  const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
  const float det = a * c00 + b * c01 + c * c02;
  if (std::fabs(det) < 1.1920929e-7f) return 0;
  const float r = 1.0f / det;
  // Built apart from out, so out may be this matrix.
  Mat4 inv;
  inv.m[0] = c00 * r;
  inv.m[1] = (c * h - b * i) * r;
  inv.m[2] = (b * f - c * e) * r;
  inv.m[4] = c01 * r;
  inv.m[5] = (a * i - c * g) * r;
  inv.m[6] = (c * d - a * f) * r;
  inv.m[8] = c02 * r;
  inv.m[9] = (b * g - a * h) * r;
  inv.m[10] = (a * e - b * d) * r;
  inv.m[3] = inv.m[7] = inv.m[11] = 0.0f;
  const float tx = m[12], ty = m[13], tz = m[14];
  // Needs the finished 3x3 inverse, through which it sends the negated translation. With scale 2
  // and translation (6, 0, 0), inv.m[0] is 0.5 and inv.m[12] becomes -3.
  for (int j = 0; j < 3; ++j) inv.m[12 + j] = -(tx * inv.m[j] + ty * inv.m[4 + j] + tz * inv.m[8 + j]);
  inv.m[15] = 1.0f;
  out = inv;
  return 1;
}
