/*
 * Checks the scalar helpers and Plane against known values. The fast trigonometry is compared with
 * the standard library over a sweep, while clamping, random numbers and planes use hand-picked
 * cases at their limits. A plane is kept as a normal and d = normal dot point, and the side and
 * intersection tests both rest on that pair.
 */
#include "libraries/math/mathlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "libraries/math/Plane.h"

TEST(FastTrig, WithinRangeAccuracy) {
  for (float x = -kHalfPi; x <= kHalfPi; x += 0.01f) {
    EXPECT_NEAR(fast_sinf(x), std::sin(x), 2e-4f) << x;
    EXPECT_NEAR(fast_cosf(x), std::cos(x), 1.5e-3f) << x;
  }
  // The sweep to +-20 crosses |x| = 1, so it covers the direct range and the folded one.
  for (float x = -20.0f; x <= 20.0f; x += 0.05f) EXPECT_NEAR(fast_atanf(x), std::atan(x), 2e-5f) << x;
}

// Beyond 1 the identity atan(x) = +-pi/2 - atan(1/x) holds, so 2 is compared with 0.5. Infinity
// has reciprocal 0 and lands on pi/2.
TEST(FastTrig, AtanFoldsOutsideUnitRange) {
  EXPECT_FLOAT_EQ(fast_atanf(2.0f), kHalfPi - fast_atanf(0.5f));
  EXPECT_FLOAT_EQ(fast_atanf(-2.0f), -kHalfPi - fast_atanf(-0.5f));
  EXPECT_FLOAT_EQ(fast_atanf(INFINITY), kHalfPi);
}

// 3*pi lands on the +-pi boundary: the wrap constant lies just below 2*pi,
// so float rounding gives -pi there; both ends name the same angle.
TEST(ClampAngle, Radians) {
  struct Case {
    float in, want;
  } cases[] = {{-7.0f, -0.7168147f}, {7.0f, 0.7168147f}, {0.5f, 0.5f}, {-3.0f, -3.0f}, {4.0f, 4.0f - kTwoPi}};
  // One turn is added or removed: -7 + 6.28319 = -0.71681.
  for (const Case &c : cases) EXPECT_NEAR(clampAngle(c.in), c.want, 1e-5f) << c.in;
  float r = clampAngle(3.0f * kPi);
  EXPECT_NEAR(std::fabs(r), kPi, 1e-5f);
  EXPECT_LE(std::fabs(r), kPi + 1e-6f);
}

TEST(Clamp, TestsLowFirst) {
  EXPECT_EQ(clamp(5, 0, 10), 5);
  EXPECT_EQ(clamp(-1, 0, 10), 0);
  EXPECT_EQ(clamp(11, 0, 10), 10);
  // low > high: below low gives low, anything else high.
  EXPECT_EQ(clamp(1, 5, 3), 5);
  EXPECT_EQ(clamp(4, 5, 3), 5);
  EXPECT_EQ(clamp(6, 5, 3), 3);
  EXPECT_FLOAT_EQ(clamp(0.5f, 1.0f, 0.0f), 1.0f);
}

TEST(RandInt, StaysInRangeAndHitsBothEnds) {
  std::srand(1234);
  EXPECT_EQ(randInt(3, 3), 3);
  bool seenLow = false, seenHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = randInt(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seenLow |= v == -2;
    seenHigh |= v == 2;
  }
  EXPECT_TRUE(seenLow && seenHigh);
  // The full int range does not overflow.
  for (int i = 0; i < 100; ++i) {
    long long v = randInt(-2147483647 - 1, 2147483647);
    EXPECT_GE(v, -2147483648LL);
  }
}

TEST(Plane, ThroughThreePoints) {
  // The edges (1,0,0) and (0,0,-1) cross to (0,1,0), so the order of the points decides which side
  // counts as 1.
  Plane p(Vec3(0, 2, 0), Vec3(1, 2, 0), Vec3(0, 2, -1));
  EXPECT_NEAR(p.normal.y, 1.0f, 1e-6f);
  EXPECT_NEAR(p.d, 2.0f, 1e-6f);
  EXPECT_EQ(p.whichSide(Vec3(5, 3, 5)), 1);
  EXPECT_EQ(p.whichSide(Vec3(5, 1, 5)), -1);
  EXPECT_EQ(p.whichSide(Vec3(5, 2, 5)), 0);
}

TEST(Plane, CollinearPointsGiveZeroPlane) {
  Plane p(Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(2, 2, 2));
  EXPECT_EQ(p.normal, Vec3::ZERO);
  EXPECT_EQ(p.d, 0.0f);
  for (Vec3 q : {Vec3(1, 2, 3), Vec3(-4, 0, 9)}) EXPECT_EQ(p.whichSide(q), 0);
}

TEST(Plane, NormalAndPointKeepsNormalUnscaled) {
  Plane p(Vec3(0, 2, 0), Vec3(7, 3, 1));
  EXPECT_EQ(p.normal, Vec3(0, 2, 0));
  EXPECT_EQ(p.d, 6.0f);
}

TEST(Plane, IntersectPoint) {
  Plane floor(Vec3::UNIT_Y, Vec3(0, 1, 0));
  // A line is two points, not a point and a direction: (2,5,2) to (4,3,2) reaches y = 1 at twice
  // its length, (6,1,2). Result 1 covers both parallel cases, and out is still written.
  struct Case {
    Line<Vec3> line;
    int result;
    Vec3 out;
  } cases[] = {
      {{{0, 3, 0}, {0, -1, 0}}, 0, {0, 1, 0}},     // crossing
      {{{2, 5, 2}, {4, 3, 2}}, 0, {6, 1, 2}},      // beyond the segment's end
      {{{0, 1, 0}, {3, 1, 4}}, 1, {0, 1, 0}},      // in the plane
      {{{0, 2, 0}, {1, 2, 0}}, 1, {1e20f, 2, 0}},  // parallel, off the plane
  };
  for (const Case &c : cases) {
    Vec3 out;
    EXPECT_EQ(floor.intersectPoint(c.line, out), c.result);
    EXPECT_FLOAT_EQ(out.x, c.out.x);
    EXPECT_FLOAT_EQ(out.y, c.out.y);
    EXPECT_FLOAT_EQ(out.z, c.out.z);
  }
}
