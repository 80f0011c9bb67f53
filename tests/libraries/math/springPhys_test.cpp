/*
 * Steps the spring followers one frame at a time and checks how far each gets. An update moves by
 * speed / 30, where speed is gain times the distance left beyond the rest length, cut to the
 * maximum speed. A follower is initialised, given a speed limit and a start, then a target,
 * because the first target after initialising also sets the position.
 */
#include "libraries/math/springPhys.h"

#include <gtest/gtest.h>

TEST(ClampAngle, Degrees) {
  struct Case {
    float in, want;
  } cases[] = {{540, 180}, {-190, 170}, {181, -179}, {180, 180}, {-180, -180},
               {0, 0},     {720, 0},    {-541, 179}, {359, -1}};
  // Whole turns are removed: 540 - 360 = 180 and -541 + 720 = 179. Both 180 and -180 stay as
  // given.
  for (const Case &c : cases) EXPECT_FLOAT_EQ(ClampAngle(c.in), c.want) << c.in;
}

namespace {

// Snapping sets position and target together, so a later SetTarget begins a chase instead of a
// jump. A maxSpeed of 0 means no limit here.
SpringPhys3 follower(float gain, float rest, float maxSpeed, Vec3 start) {
  SpringPhys3 s;
  s.Init(gain, 1.0f, rest, false);
  s.SetMaxV(maxSpeed);
  s.SnapTarget(start);
  return s;
}

}  // namespace

TEST(SpringPhys3, StepSizes) {
  struct Case {
    const char *what;
    float gain, rest, maxSpeed, targetX, wantX;
  } cases[] = {
      {"closes g*D/30", 3.0f, 0.0f, 0.0f, 10.0f, 1.0f},
      {"limited to m/30", 3.0f, 0.0f, 15.0f, 10.0f, 0.5f},
      {"rest beyond distance pushes away", 0.6f, 100.0f, 0.0f, 50.0f, -1.0f},
      {"at rest length stands still", 2.0f, 10.0f, 0.0f, 10.0f, 0.0f},
  };
  // Worked steps: 3 * 10 / 30 = 1; a speed of 30 cut to 15 gives 0.5; 0.6 * (50 - 100) / 30 = -1.
  for (const Case &c : cases) {
    SpringPhys3 s = follower(c.gain, c.rest, c.maxSpeed, Vec3::ZERO);
    Vec3 t(c.targetX, 0, 0);
    s.SetTarget(t);
    Vec3 p = s.Update();
    EXPECT_NEAR(p.x, c.wantX, 1e-5f) << c.what;
    EXPECT_EQ(p.y, 0.0f) << c.what;
  }
}

TEST(SpringPhys3, OnTargetDoesNotMove) {
  SpringPhys3 s = follower(5.0f, 1.0f, 0.0f, Vec3(1, 2, 3));
  // Distance 0 < rest 1 would push away, but there is no direction.
  EXPECT_EQ(s.Update(), Vec3(1, 2, 3));
  EXPECT_FALSE(s.IsMoving());
}

TEST(SpringPhys3, IsMovingNeedsMoreThanATenth) {
  SpringPhys3 s = follower(3.0f, 0.0f, 0.0f, Vec3::ZERO);
  Vec3 far(10, 0, 0);
  s.SetTarget(far);
  s.Update();
  EXPECT_TRUE(s.IsMoving());  // moved 1.0
  SpringPhys3 slow = follower(3.0f, 0.0f, 0.0f, Vec3::ZERO);
  Vec3 near(0.5f, 0, 0);
  slow.SetTarget(near);
  slow.Update();
  EXPECT_FALSE(slow.IsMoving());  // moved 0.05
}

TEST(SpringPhys3, SetTargetSnapsOnlyWhenUnset) {
  SpringPhys3 s;
  s.Init(1, 1, 0, false);
  s.SetMaxV(0);
  EXPECT_EQ(s.GetPosition(), Vec3::ZERO);
  Vec3 a(5, 0, 0), b(9, 0, 0), c(-3, 0, 0);
  s.SetTarget(a);
  EXPECT_EQ(s.GetPosition(), a);
  s.SetTarget(b);
  EXPECT_EQ(s.GetPosition(), a);
  EXPECT_EQ(s.GetTarget(), b);
  // Clearing makes the follower unset again, so the next target moves the position at once.
  s.ClearTarget();
  s.SetTarget(c);
  EXPECT_EQ(s.GetPosition(), c);
}

// Heading 170 chasing -170 goes through 180 (a difference of -20, not 340)
// and comes back wrapped.
TEST(SpringPhys3, AngleModeTakesTheShortWayRound) {
  SpringPhys3 s;
  s.Init(30.0f, 1.0f, 0.0f, true);
  s.SetMaxV(0);
  Vec3 start(0, 170, 0), target(0, -170 - 360, 0);
  s.SnapTarget(start);
  s.SetTarget(target);
  EXPECT_FLOAT_EQ(target.y, -170.0f);  // the caller's vector is wrapped in place
  Vec3 p = s.Update();
  // Speed 30 * 20 per second, one frame: 20 degrees forward to 190 = -170.
  EXPECT_NEAR(p.y, -170.0f, 1e-4f);
  // Half the gain covers half the gap: 170 + 15 * 20 / 30 = 180, which is not wrapped to -180.
  s.Init(15.0f, 1.0f, 0.0f, true);
  s.SnapTarget(start);
  s.SetTarget(target);
  EXPECT_NEAR(s.Update().y, 180.0f, 1e-4f);
  s.SnapTarget(start);
  // Init after the snap changes the gain but keeps the position and the set state: 170 + 24 * 20 /
  // 30 = 186, wrapped to -174.
  s.Init(24.0f, 1.0f, 0.0f, true);
  s.SetTarget(target);
  EXPECT_NEAR(s.Update().y, -174.0f, 1e-4f);
}

TEST(SpringPhys2, FollowsLikeTheVectorForm) {
  SpringPhys2 s;
  s.Init(3.0f, 1.0f, 0.0f, false);
  s.SetMaxV(0);
  Vec2 start(0, 0), t(0, 10);
  s.SnapTarget(start);
  s.SetTarget(t);
  EXPECT_NEAR(s.Update().y, 1.0f, 1e-6f);
}

TEST(SpringPhys1, Steps) {
  SpringPhys1 s;
  // The last two arguments are maximum speed and rest, unlike the vector forms, which take rest
  // and the angle flag.
  s.Init(3.0f, 1.0f, 100.0f, 2.0f);
  s.SetTarget(10.0f);
  EXPECT_EQ(s.GetValue(), 10.0f);
  // Stands still at target + rest: from 10 the speed is 3 * 2 per second.
  EXPECT_NEAR(s.Update(), 10.2f, 1e-5f);
  // Each step leaves 0.9 of the gap, so the value settles at 10 + 2 = 12.
  for (int i = 0; i < 600; ++i) s.Update();
  EXPECT_NEAR(s.GetValue(), 12.0f, 1e-4f);
  s.Init(3.0f, 1.0f, 3.0f, 0.0f);
  s.SnapTarget(0.0f);
  s.SetTarget(100.0f);
  EXPECT_NEAR(s.Update(), 0.1f, 1e-6f);  // limited to 3 per second
}

// In the scalar form 0 is a real limit, not the absence of one. The first target snaps the value
// to 4 and the second cannot move it.
TEST(SpringPhys1, ZeroMaxSpeedNeverMoves) {
  SpringPhys1 s;
  s.Init(5.0f, 1.0f, 0.0f, 0.0f);
  s.SetTarget(4.0f);
  s.SetTarget(40.0f);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Update(), 4.0f);
}
