/*
 * Fixes the conventions of the vector, matrix and Euler types. Vectors are rows, so a product
 * applies its left factor first, and the elementary rotations checked early on serve as the
 * reference for the axis rotations and Euler orders later. Calls that can fail are checked for
 * what they leave in their output as well as for what they return. Exact comparison is used where
 * the arithmetic allows it and an absolute tolerance elsewhere.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/math/Mat3.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec4.h"
#include "libraries/math/mathlib.h"

namespace {

void expectNear(const Mat4 &a, const Mat4 &b, float tol = 1e-5f) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

void expectNear(const Mat3 &a, const Mat3 &b, float tol = 1e-5f) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tol) << "element " << i;
}

// The uneven scale is applied first, then rotation and translation. It leaves the upper 3x3
// non-orthogonal, so an inverse that merely transposed that block would fail. The determinant is 2
// * 0.5 * 3 = 3, well away from singular.
Mat4 sampleAffine() {
  Mat4 m(Vec3(4.0f, -2.0f, 7.5f), Euler(0.3f, -0.7f, 1.1f, 0), 1.0f);
  Mat4 s;
  s.makeScale(2.0f, 0.5f, 3.0f);
  return s * m;
}

}  // namespace

TEST(Vectors, HomogeneousConversions) {
  // Going to Vec3 divides by w, so (1,2,3,2) becomes (0.5,1,1.5); going to Vec4 sets w to 1.
  Vec3 v(Vec4(1, 2, 3, 2));
  EXPECT_EQ(v, Vec3(0.5f, 1.0f, 1.5f));
  EXPECT_EQ(Vec4(Vec3(1, 2, 3)), Vec4(1, 2, 3, 1));
}

TEST(Vectors, NormalizeKeepsZero) {
  // Zero has no direction, so it comes back as zero rather than as a division by its length.
  EXPECT_EQ(Vec3::ZERO.normalized(), Vec3::ZERO);
  EXPECT_NEAR(Vec3(3, 4, 0).normalized().length(), 1.0f, 1e-6f);
  EXPECT_EQ(Vec3::UNIT_X.cross(Vec3::UNIT_Y), Vec3::UNIT_Z);
}

// Row vectors: the rows of a rotation are the images of the axes.
TEST(Matrix, ElementaryRotationsMapAxesAsRows) {
  const float a = 0.4f, c = std::cos(a), s = std::sin(a);
  struct Case {
    Mat4::Type kind;
    Vec3 in, out;
  } cases[] = {
      {Mat4::XRotate, Vec3::UNIT_Y, {0, c, s}},  {Mat4::XRotate, Vec3::UNIT_Z, {0, -s, c}},
      {Mat4::YRotate, Vec3::UNIT_X, {c, 0, -s}}, {Mat4::YRotate, Vec3::UNIT_Z, {s, 0, c}},
      {Mat4::ZRotate, Vec3::UNIT_X, {c, s, 0}},  {Mat4::ZRotate, Vec3::UNIT_Y, {-s, c, 0}},
  };
  for (const Case &k : cases) {
    Vec3 got = k.in * Mat4(k.kind, a);
    EXPECT_NEAR(got.x, k.out.x, 1e-6f) << k.kind;
    EXPECT_NEAR(got.y, k.out.y, 1e-6f) << k.kind;
    EXPECT_NEAR(got.z, k.out.z, 1e-6f) << k.kind;
  }
}

TEST(Matrix, AxisRotationMatchesElementaryRotations) {
  expectNear(Mat4(Mat4::Rotation, 0.9f, 1, 0, 0), Mat4(Mat4::XRotate, 0.9f));
  expectNear(Mat4(Mat4::Rotation, 0.9f, 0, 1, 0), Mat4(Mat4::YRotate, 0.9f));
  expectNear(Mat4(Mat4::Rotation, 0.9f, 0, 0, 1), Mat4(Mat4::ZRotate, 0.9f));
  expectNear(Mat3(Mat3::Rotation, -1.3f, 0, 1, 0), Mat3(Mat3::YRotate, -1.3f));
}

TEST(Matrix, KindConstructors) {
  EXPECT_EQ(Mat4(Mat4::Zero), Mat4::ZERO);
  EXPECT_EQ(Mat4(Mat4::Identity), Mat4::IDENTITY);
  Mat4 t(Mat4::Translate, 1, 2, 3);
  EXPECT_EQ(t.translation(), Vec3(1, 2, 3));
  EXPECT_EQ(Vec3(1, 1, 1) * t, Vec3(2, 3, 4));
  Mat4 s(Mat4::Scale, 2, 3, 4);
  EXPECT_EQ(Vec3(1, 1, 1) * s, Vec3(2, 3, 4));
  // A kind outside the enumeration gives the identity and ignores the three numbers.
  EXPECT_EQ(Mat4(Mat4::Type(42), 1, 2, 3), Mat4::IDENTITY);
  EXPECT_EQ(Mat3(Mat3::Scale, 2, 3, 4), Mat3(2, 0, 0, 0, 3, 0, 0, 0, 4));
}

// A * B applies A first: translate then rotate moves the translated point.
TEST(Matrix, ProductAppliesLeftFirst) {
  Mat4 t(Mat4::Translate, 1, 0, 0);
  Mat4 r(Mat4::ZRotate, kHalfPi);
  // Under t * r the origin moves to (1,0,0) and the quarter turn takes it to (0,1,0). Under r * t
  // the turn leaves the origin alone, so it ends at (1,0,0).
  Vec3 p = Vec3::ZERO * (t * r);
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, 1.0f, 1e-6f);
  Vec3 q = Vec3::ZERO * (r * t);
  EXPECT_NEAR(q.x, 1.0f, 1e-6f);
  EXPECT_NEAR(q.y, 0.0f, 1e-6f);
}

// The output may be either factor, so elements still needed must not be overwritten during the
// multiplication. The expected product is taken before x and y are touched.
TEST(Matrix, MulMat4AllowsAliasedOutput) {
  Mat4 a = sampleAffine();
  Mat4 b(Vec3(1, 2, 3), Euler(1.0f, 0.2f, -0.5f, 3), 1.5f);
  const Mat4 want = a * b;
  Mat4 x = a, y = b;
  mulMat4(x, x, y);
  EXPECT_EQ(x, want);
  x = a;
  mulMat4(y, x, y);
  EXPECT_EQ(y, want);
  Mat4 z = a;
  z *= b;
  EXPECT_EQ(z, want);
}

TEST(Matrix, ProductIsTheOrdinaryProduct) {
  Mat4 a, b;
  for (int i = 0; i < 16; ++i) {
    a[i] = float(i + 1);
    // Gives b the whole numbers -2 to 2. Sums of such small integers are exact in float, which is
    // why the product can be compared with EXPECT_EQ.
    b[i] = float((i * 7) % 5) - 2.0f;
  }
  Mat4 p = a * b;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a(r, k) * b(k, c);
      EXPECT_EQ(p(r, c), sum);
    }
}

TEST(Matrix, InverseOfAffine) {
  Mat4 m = sampleAffine(), inv;
  ASSERT_EQ(m.inverse(inv), 1);
  // Both orders are multiplied out, so the translation row is checked from either side.
  expectNear(m * inv, Mat4::IDENTITY, 1e-5f);
  expectNear(inv * m, Mat4::IDENTITY, 1e-5f);
}

TEST(Matrix, InverseOfSingularLeavesOutputUntouched) {
  Mat4 m;
  // A y scale of 0 makes the determinant 0. The call reports 0, and the caller's matrix keeps its
  // earlier contents.
  m.makeScale(1.0f, 0.0f, 1.0f);
  Mat4 out(Mat4::Translate, 9, 9, 9);
  const Mat4 before = out;
  EXPECT_EQ(m.inverse(out), 0);
  EXPECT_EQ(out, before);
}

// Order codes run from 0 to 5, so 7 and -1 match none. Mat4 still clears its translation but keeps
// the 3x3 part, including the scale of 2; Mat3 stays as it was.
TEST(Matrix, MakeEulerWithUnknownOrderKeepsRotationClearsTranslation) {
  Mat4 m(Vec3(5, 6, 7), Euler(0.2f, 0.3f, 0.4f, 1), 2.0f);
  Mat4 want = m;
  want.setTranslation(Vec3::ZERO);
  m.makeEuler(Euler(1, 1, 1, 7));
  EXPECT_EQ(m, want);
  Mat3 r3(Mat3::XRotate, 0.5f);
  const Mat3 keep = r3;
  r3.makeEuler(Euler(1, 1, 1, -1));
  EXPECT_EQ(r3, keep);
}

TEST(Matrix, ColumnScale) {
  Mat4 m(Vec3(1, 2, 3), Euler(0.3f, 0.2f, 0.1f, 0), 2.5f);
  // Columns of a rotation have length 1, so a uniform scale of 2.5 shows up unchanged in all
  // three.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.columnScale(i), 2.5f, 1e-5f);
}

namespace {

// Ties an order code to its axes, listed in the order they are applied.
struct EulerOrder {
  int code;
  Mat4::Type first, second, third;
};

// Codes 0 to 2 are the cyclic orders XYZ, YZX and ZXY; 3 to 5 are XZY, YXZ and ZYX.
const EulerOrder kOrders[] = {
    {0, Mat4::XRotate, Mat4::YRotate, Mat4::ZRotate}, {1, Mat4::YRotate, Mat4::ZRotate, Mat4::XRotate},
    {2, Mat4::ZRotate, Mat4::XRotate, Mat4::YRotate}, {3, Mat4::XRotate, Mat4::ZRotate, Mat4::YRotate},
    {4, Mat4::YRotate, Mat4::XRotate, Mat4::ZRotate}, {5, Mat4::ZRotate, Mat4::YRotate, Mat4::XRotate},
};

// The fourth triple has angles past pi/2, which cannot be recovered in every order. The product
// test uses it, but the round-trip loop stops after the first three.
const Euler kAngles[] = {{0.3f, -0.7f, 1.1f}, {-1.2f, 0.4f, 0.05f}, {0.0f, 1.5f, -0.2f}, {2.5f, 0.1f, -2.9f}};

float angleOf(const Euler &e, Mat4::Type t) {
  return t == Mat4::XRotate ? e.x : (t == Mat4::YRotate ? e.y : e.z);
}

}  // namespace

TEST(Euler, EachOrderIsTheProductOfItsElementaryRotations) {
  for (const EulerOrder &o : kOrders)
    for (Euler e : kAngles) {
      e.order = o.code;
      Mat4 want = Mat4(o.first, angleOf(e, o.first)) * Mat4(o.second, angleOf(e, o.second)) *
                  Mat4(o.third, angleOf(e, o.third));
      Mat4 got;
      got.makeEuler(e);
      SCOPED_TRACE(o.code);
      expectNear(got, want, 1e-6f);
    }
}

// The lone-sine angle of each order must stay inside (-pi/2, pi/2) for the
// angles to come back; the table's triples put it there for every order.
TEST(Euler, ExtractRoundTripsAllOrders) {
  for (const EulerOrder &o : kOrders)
    for (int k = 0; k < 3; ++k) {
      Euler e = kAngles[k];
      e.order = o.code;
      SCOPED_TRACE(testing::Message() << "order " << o.code << " triple " << k);
      Mat3 m3;
      m3.makeEuler(e);
      // Extraction reads the order from its argument, so that must be set beforehand. The 9s make
      // an angle that was not written fail the comparison.
      Euler back3(9, 9, 9, o.code);
      m3.extractEuler(back3);
      // Scaled, translated matrices read back the same through the
      // column division.
      Mat4 m4(Vec3(3, -4, 5), e, 2.5f);
      Euler back4(9, 9, 9, o.code);
      m4.extractEuler(back4);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(back3[i], e[i], 1e-5f) << "Mat3 angle " << i;
        EXPECT_NEAR(back4[i], e[i], 1e-5f) << "Mat4 angle " << i;
      }
    }
}

TEST(Euler, ExtractWithUnknownOrderLeavesAngles) {
  Mat4 m(Mat4::XRotate, 0.3f);
  // With code 6 there is no formula to choose, so the caller's angles stay.
  Euler e(7, 8, 9, 6);
  m.extractEuler(e);
  EXPECT_EQ(e.x, 7);
  EXPECT_EQ(e.y, 8);
  EXPECT_EQ(e.z, 9);
}

// At +-90 degrees rounding can push the lone sine just past 1; the angle
// must stay a number.
TEST(Euler, ExtractAtThePoleStaysFinite) {
  // A quarter turn about y whose lone sine, the negated third entry, is just over 1. Passed
  // straight to an arcsine it would give NaN; the expected answer is pi/2.
  Mat3 m(0, 0, -1.0000001f, 0, 1, 0, 1, 0, 0);
  Euler e(0, 0, 0, 0);
  m.extractEuler(e);
  EXPECT_TRUE(std::isfinite(e.y));
  EXPECT_NEAR(e.y, 1.5707964f, 1e-6f);
}
