#include "libraries/math/Quat.h"

#include <gtest/gtest.h>

#include <cmath>

#include "libraries/math/FixVec.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/mathlib.h"

namespace {

void expectNear(const Quat &a, const Quat &b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
  EXPECT_NEAR(a.w, b.w, tol);
}

void expectNear(const Mat3 &a, const Mat3 &b, float tol = 1e-5f) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

Mat3 matrixOf(const Quat &q) {
  Mat3 m;
  q.extractMatrix(m);
  return m;
}

}  // namespace

TEST(Quat, AngleAxisMatchesMatrixRotation) {
  Vec3 axis = Vec3(1, 2, -2).normalized();
  Quat q(0.8f, axis);
  expectNear(matrixOf(q), Mat3(Mat3::Rotation, 0.8f, axis.x, axis.y, axis.z));
}

TEST(Quat, FromEulerMatchesMakeEulerForEveryOrder) {
  for (int code = 0; code < 6; ++code) {
    Euler e(0.3f, -0.7f, 1.1f, code);
    Quat q;
    q.makeFromEuler(e);
    Mat3 m;
    m.makeEuler(e);
    SCOPED_TRACE(code);
    expectNear(matrixOf(q), m);
  }
  Quat keep(0.1f, 0.2f, 0.3f, 0.9f);
  keep.makeFromEuler(Euler(1, 1, 1, 6));
  EXPECT_EQ(keep, Quat(0.1f, 0.2f, 0.3f, 0.9f));
}

// Product order matches matrix order: matrixOf(a * b) = matrixOf(b) * matrixOf(a).
TEST(Quat, HamiltonProductComposesLikeRowMatrices) {
  Quat a(0.5f, Vec3::UNIT_X), b(-1.1f, Vec3(0, 0.6f, 0.8f));
  expectNear(matrixOf(a * b), matrixOf(b) * matrixOf(a));
}

TEST(Quat, FromMatrixKnownRotations) {
  Quat y180(Mat3(Mat3::YRotate, kPi));
  EXPECT_NEAR(y180.x, 0.0f, 1e-6f);
  EXPECT_NEAR(std::fabs(y180.y), 1.0f, 1e-6f);
  EXPECT_NEAR(y180.z, 0.0f, 1e-6f);
  EXPECT_NEAR(y180.w, 0.0f, 1e-6f);
  Quat z90(Mat3(Mat3::ZRotate, kHalfPi));
  expectNear(z90, Quat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), 1e-6f);
}

// One rotation per branch: positive trace, and each largest diagonal entry.
TEST(Quat, FromMatrixRoundTripsEveryBranch) {
  const Mat3 cases[] = {
      Mat3(Mat3::Rotation, 0.7f, 0.0f, 0.6f, 0.8f),    // trace > 0
      Mat3(Mat3::Rotation, 3.0f, 0.96f, 0.28f, 0.0f),  // x largest
      Mat3(Mat3::Rotation, 2.9f, 0.28f, 0.96f, 0.0f),  // y largest
      Mat3(Mat3::Rotation, 3.1f, 0.0f, 0.28f, 0.96f),  // z largest
  };
  for (const Mat3 &m : cases) {
    Quat q(m);
    EXPECT_NEAR(q.dot(q), 1.0f, 1e-5f);
    expectNear(matrixOf(q), m);
  }
}

TEST(Quat, ExtractMatrix4ClearsTranslation) {
  Mat4 m(Mat4::Translate, 5, 6, 7);
  m[3] = 2.0f;
  Quat(0.4f, Vec3::UNIT_Y).extractMatrix(m);
  EXPECT_EQ(m.translation(), Vec3::ZERO);
  EXPECT_EQ(m[3], 0.0f);
  EXPECT_EQ(m[15], 1.0f);
  expectNear(m.rotation(), Mat3(Mat3::YRotate, 0.4f));
}

TEST(Quat, SlerpOfEqualQuaternionsIsConstant) {
  Quat q(0.9f, Vec3(0, 0.6f, 0.8f));
  for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) expectNear(q.slerp(t, q), q, 1e-6f);
}

TEST(Quat, SlerpFollowsTheShortArc) {
  Quat a(0.2f, Vec3::UNIT_Z), b(1.0f, Vec3::UNIT_Z);
  Quat mid = a.slerp(0.5f, b);
  // Toward -b the same rotation comes out (up to sign): the short way.
  Quat midNeg = a.slerp(0.5f, -b);
  expectNear(midNeg, mid, 1e-6f);
  // The half-way rotation is 0.6 about z; the fast sine makes it close,
  // not exact.
  expectNear(mid, Quat(0.6f, Vec3::UNIT_Z), 2e-3f);
  expectNear(a.slerp(0.0f, b), a, 1e-6f);
  expectNear(a.slerp(1.0f, b), b, 1e-4f);
}

TEST(Quat, SlerpexEndpointsAndMidpoint) {
  Quat a(0.3f, Vec3(0, 1, 0)), b(-0.9f, Vec3(0.6f, 0.8f, 0));
  expectNear(a.slerpex(0.0f, b), a, 1e-6f);
  expectNear(a.slerpex(1.0f, b), b, 2e-3f);
  expectNear(a.slerpex(0.5f, b), a.slerp(0.5f, b), 3e-3f);
  // Equal inputs take the small-angle path and return the input.
  expectNear(a.slerpex(0.7f, a), a, 1e-6f);
}

TEST(FixedPoint, PackingsTruncateTowardZero) {
  Fix12Vec4 f;
  f = Quat(0.0f, -0.00001f, 0.5f, 1.0f);
  EXPECT_EQ(f.w, 4096);
  EXPECT_EQ(f.y, 0);
  EXPECT_EQ(f.z, 2048);
  Quat back = f;
  EXPECT_EQ(back.w, 1.0f);

  Fix4Vec3 p;
  p = Vec3(1.99f, -1.99f, 100.0625f);
  EXPECT_EQ(p.x, 31);
  EXPECT_EQ(p.y, -31);
  EXPECT_EQ(p.z, 1601);
  Vec3 v = p;
  EXPECT_EQ(v, Vec3(1.9375f, -1.9375f, 100.0625f));
}

// Values past the 16-bit range stop at its ends instead of wrapping round.
TEST(FixedPoint, OutOfRangeSaturates) {
  Fix4Vec3 p;
  p = Vec3(3000.0f, -3000.0f, NAN);
  EXPECT_EQ(p.x, 32767);
  EXPECT_EQ(p.y, -32768);
  EXPECT_EQ(p.z, 0);
}
