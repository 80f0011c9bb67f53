/*
 * Checks CameraPhysic's spring-driven camera state and the angle helpers around it. Polar triples
 * hold elevation, heading and distance in degrees and length units, with heading 0 along +z and 90
 * along +x. The stepping tests mostly share one order: Reset places the springs, Set gives the
 * goal, and each Update advances a thirtieth of a second. m_cartesian picks whether the second
 * triple is a position or a polar offset about the target, and Update derives the other form from
 * it.
 */
#include "game/viewer/camera/CameraPhysic.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectNear(const Vec3 &a, const Vec3 &b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CameraPhysicTest, CartesianToPolar) {
  struct Case {
    Vec3 point, origin, polar;
  };
  const Case cases[] = {
      {{0, 10, 0}, {0, 0, 0}, {90, 0, 10}},            // straight up
      {{5, 5, 5}, {5, 5, 5}, {0, 0, 0}},               // coincident
      {{100, 0, 0}, {0, 0, 0}, {0, 90, 100}},          // heading 90 along +x
      {{0, 0, -50}, {0, 0, 0}, {0, 180, 50}},          // behind: 180 stays 180
      {{-30, 40, 0}, {10, 0, 0}, {45, -90, 56.56854f}},  // about another origin
      {{0, -10, 10}, {0, 0, 0}, {-45, 0, 14.14214f}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
    // The fifth row works from the offset, not the point: (-30, 40, 0) less (10, 0, 0) is (-40,
    // 40, 0), so elevation 45, heading -90 and distance 40 times root 2.
    ExpectNear(CameraPhysic::CartesianToPolar(c.point, c.origin), c.polar, 1e-4f);
  }
}

TEST(CameraPhysicTest, PolarToCartesianInvertsTheConversion) {
  const Vec3 origin(12, 40, -7);
  // At distance zero the angles drop out, so the origin must come back exactly.
  EXPECT_EQ(CameraPhysic::PolarToCartesian({33, -120, 0}, origin), origin);
  ExpectNear(CameraPhysic::PolarToCartesian({0, 90, 100}, Vec3::ZERO), {100, 0, 0}, 1e-3f);
  // Looser tolerance, since a tiny rounding error in an angle is multiplied by a distance of
  // several hundred.
  for (const Vec3 &p : {Vec3(300, 200, -400), Vec3(-516, 180, 0), Vec3(1, -2, 3)})
    ExpectNear(CameraPhysic::PolarToCartesian(CameraPhysic::CartesianToPolar(p, origin), origin), p, 0.02f);
}

TEST(CameraPhysicTest, ClampDirection) {
  // Both ends of the range are kept as given, so 180 and -180 stay distinct. More than one turn is
  // removed as well: -725 + 720 = -5.
  const float cases[][2] = {{540, 180}, {-190, 170}, {180, 180}, {-180, -180}, {190, -170},
                            {0, 0},     {370, 10},   {-725, -5}, {359, -1}};
  for (const auto &c : cases) EXPECT_FLOAT_EQ(ClampDirection(c[0]), c[1]) << c[0];
}

// Boundaries fall into the lower quadrant.
TEST(CameraPhysicTest, GetQuadrant) {
  // Headings outside a single turn are wrapped first: -100 counts as 260, which lies between 225
  // and 315, hence quadrant 3.
  const struct {
    float heading;
    int quadrant;
  } cases[] = {{-45, 3},  {-44.99f, 0}, {0, 0},    {45, 0},    {45.01f, 1}, {90, 1},   {135, 1},
               {135.01f, 2}, {180, 2},  {225, 2},  {225.01f, 3}, {270, 3},  {315, 3},  {315.01f, 0},
               {-100, 3}, {359, 0},     {-180, 2}, {-90, 3},   {720, 0},    {-720, 0}};
  for (const auto &c : cases) EXPECT_EQ(GetQuadrant(c.heading), c.quadrant) << c.heading;
}

TEST(CameraPhysicTest, Rotate2DVectorTurnsHeadingZeroIntoWorldAxes) {
  // x becomes x cos h + z sin h and z becomes z cos h - x sin h, while y passes through untouched.
  ExpectNear(Rotate2DVector({0, 5, 1}, 90), {1, 5, 0}, 1e-6f);
  ExpectNear(Rotate2DVector({0, 0, 1}, 180), {0, 0, -1}, 1e-6f);
  ExpectNear(Rotate2DVector({1, 0, 0}, 90), {0, 0, -1}, 1e-6f);
  ExpectNear(Rotate2DVector({2, 0, 0}, -90), {0, 0, 2}, 1e-6f);
}

// An ordinary physic's position follower: 100 a second at most, settles 0.1 short of its goal on
// the side it came from, and pushes away while nearer than that.
TEST(CameraPhysicTest, FollowersSettleShortAndPushAwayWhenNearer) {
  CameraPhysic phys(false);
  phys.Reset(Vec3::ZERO, {0, 0, 0}, 0, 45, true);
  phys.Set(Vec3::ZERO, {500, 0, 0}, 0, 45);
  phys.Update();
  EXPECT_NEAR(phys.m_pos.x, 100.0f / 30.0f, 1e-4f);  // the speed limit, not gain x distance
  // At 100 a second the 500 units take about five seconds; thirty seconds leave ample time for the
  // slow final approach.
  for (int i = 0; i < 900; ++i) phys.Update();
  EXPECT_NEAR(phys.m_pos.x, 499.9f, 1e-3f);
  EXPECT_FALSE(phys.IsInTransit());

  // Starts 0.02 beyond the goal, inside the 0.1 gap, so it is pushed outward on the same side to
  // 50.1.
  phys.Reset(Vec3::ZERO, {50.02f, 0, 0}, 0, 45, true);
  phys.Set(Vec3::ZERO, {50, 0, 0}, 0, 45);
  for (int i = 0; i < 600; ++i) phys.Update();
  EXPECT_NEAR(phys.m_pos.x, 50.1f, 1e-4f);
  // Polar form follows the position about the target.
  ExpectNear(phys.m_polar, {0, 90, 50.1f}, 1e-3f);
}

// A forgotten goal: the next one places the follower at once.
TEST(CameraPhysicTest, FirstGoalPlacesTheFollower) {
  CameraPhysic phys(false);
  // Must precede Reset, which reads its second triple according to this flag.
  phys.m_cartesian = 0;
  phys.Reset(Vec3::ZERO, {10, 20, 300}, 0, 45, true);
  phys.ResetPolar();
  phys.Set(Vec3::ZERO, {30, -60, 400}, 0, 45);
  phys.Update();
  ExpectNear(phys.m_polar, {30, -60, 400}, 1e-4f);
  ExpectNear(phys.m_pos, CameraPhysic::PolarToCartesian({30, -60, 400}, Vec3::ZERO), 1e-3f);
}

TEST(CameraPhysicTest, PolarModeSwingsTheShortWayAndWrapsHeadings) {
  CameraPhysic phys(false);
  phys.m_cartesian = 0;
  phys.Reset(Vec3::ZERO, {20, 170, 500}, 0, 45, true);
  phys.Set(Vec3::ZERO, {20, -170, 500}, 0, 45);
  float swung = 0.0f, last = 170.0f;
  for (int i = 0; i < 300; ++i) {
    phys.Update();
    // The difference is wrapped because stepping from 180 to -180 would otherwise count as almost
    // a full turn.
    swung += std::fabs(ClampDirection(phys.m_polar.y - last));
    last = phys.m_polar.y;
    EXPECT_GE(std::fabs(phys.m_polar.y), 169.8f);
  }
  // The short arc from 170 to -170 is 20 degrees, less the 0.1 settling gap.
  EXPECT_NEAR(swung, 19.9f, 0.01f);
}

// A delta heading for zero keeps a residue of 0.1 and never rests by stepping; Zero rests at once.
TEST(CameraPhysicTest, DeltaGlidesToAResidueAndRestsOnlyAfterZero) {
  CameraPhysic delta(true);
  EXPECT_EQ(delta.m_atRest, 1);
  EXPECT_FALSE(delta.IsInTransit());
  delta.Reset(Vec3::ZERO, {100, 0, 0}, 0, 0, true);
  EXPECT_EQ(delta.m_atRest, 0);
  delta.Update();
  // Gain 2 acts on the distance less the residue, 99.9, giving 6.66 in one step. That is 199.8 a
  // second, so the ordinary follower's limit of 100 does not apply here.
  EXPECT_NEAR(delta.m_pos.x, 100.0f - 2.0f * 99.9f / 30.0f, 1e-3f);
  EXPECT_TRUE(delta.IsInTransit());
  for (int i = 0; i < 900; ++i) {
    delta.Update();
    ASSERT_EQ(delta.m_atRest, 0);
  }
  EXPECT_NEAR(delta.m_pos.length(), 0.1f, 1e-5f);
  EXPECT_FALSE(delta.IsInTransit());  // settled, though not at rest
  delta.Zero();
  EXPECT_EQ(delta.m_atRest, 1);
  EXPECT_FALSE(delta.IsInTransit());
  delta.Update();
  EXPECT_EQ(delta.m_atRest, 1);  // exactly zero after Zero
}

TEST(CameraPhysicTest, ResetWithoutSnapKeepsTheTargetUntilTheNextStep) {
  CameraPhysic phys(false);
  phys.Reset({10, 0, 0}, {0, 100, 0}, 0, 45, true);
  // Without the snap only the target glides; position, zoom and field of view change at once.
  phys.Reset({200, 0, 0}, {0, 120, 0}, 3, 50, false);
  EXPECT_EQ(phys.m_target, Vec3(10, 0, 0));
  EXPECT_EQ(phys.m_pos, Vec3(0, 120, 0));  // the driving spring is placed anyway
  EXPECT_EQ(phys.m_zoomFov, Vec2(3, 50));
  phys.Update();
  EXPECT_GT(phys.m_target.x, 10.0f);  // gain 5, no limit: 5 x 189.9 / 30 on the first step
  EXPECT_NEAR(phys.m_target.x, 10.0f + 5.0f * 189.9f / 30.0f, 1e-3f);
}

TEST(CameraPhysicTest, PolarAdditionMayLeaveTheRangeButThePositionIsRight) {
  CameraPhysic a(false), b(true);
  a.m_cartesian = 0;
  a.Reset({0, 0, 0}, {10, 170, 100}, 1, 40, true);
  b.m_polar = {5, 30, -20};
  b.m_zoomFov = {2, 5};
  b.m_target = {1, 2, 3};
  a += b;
  // Headings are summed without wrapping: 170 + 30 = 200. Code reading m_polar after an addition
  // must allow for this.
  EXPECT_FLOAT_EQ(a.m_polar.y, 200.0f);
  EXPECT_EQ(a.m_target, Vec3(1, 2, 3));
  EXPECT_EQ(a.m_zoomFov, Vec2(3, 45));
  // Heading 200 points the same way as -160, and the distance is 100 - 20 = 80, measured about the
  // summed target.
  ExpectNear(a.m_pos, CameraPhysic::PolarToCartesian({15, -160, 80}, {1, 2, 3}), 1e-3f);
}

TEST(CameraPhysicTest, AssignmentCopiesTheStateAlone) {
  CameraPhysic a(false), b(false);
  b.m_cartesian = 0;
  b.Reset({1, 2, 3}, {4, 5, 6}, 7, 8, true);
  a = b;
  EXPECT_EQ(a.m_target, b.m_target);
  EXPECT_EQ(a.m_pos, b.m_pos);
  EXPECT_EQ(a.m_polar, b.m_polar);
  EXPECT_EQ(a.m_zoomFov, b.m_zoomFov);
  // The mode flag and the springs stay a's own, so after an assignment m_pos can differ from the
  // position held by m_posSpring.
  EXPECT_EQ(a.m_cartesian, 1);
  EXPECT_EQ(a.m_posSpring.GetPosition(), Vec3::ZERO);
}

}  // namespace
