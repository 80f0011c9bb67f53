#include "game/ai/ballphys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/physic.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "libraries/animation/Kinematics.h"

namespace {

constexpr float kR = 4.695f;

class BallPhysicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_baskets = Baskets();
    soundFX = SoundFX();
    ball.Init(nullptr);
  }
  void TearDown() override {
    g_baskets = Baskets();
    soundFX = SoundFX();
  }

  // A free ball at p with a horizontal heading and speed, not moving vertically.
  t_BallPhysic &Place(const Vec3 &p, float heading = 0.0f, float speed = 0.0f, float vy = 0.0f) {
    t_BallPhysic &b = ball.m_physic;
    b.ResetBall();
    b.m_position = b.m_previousPosition = p;
    b.m_heading = heading;
    b.m_speed = speed;
    b.m_speedTarget = 0.0f;
    b.m_velocity = Vec3(0.0f, vy, 0.0f);
    b.m_onFloor = 0;
    return b;
  }

  t_Ball ball;
};

// Dropped from 100 in with 2 in per tick sideways: the contact ticks, what each bounce keeps, the
// last bounce that loses friction, then rolling.
TEST_F(BallPhysicTest, BounceSequence) {
  t_BallPhysic &b = Place({0.0f, 100.0f, 0.0f}, 90.0f, 2.0f);
  struct Contact {
    int tick;
    float impact, rebound, speed;
  };
  std::vector<Contact> contacts;
  float apex = 0.0f;
  int apexTick = 0;
  int rollingFrom = 0;
  float rollingSpeed = 0.0f;
  for (int tick = 1; tick <= 160; ++tick) {
    const int wasOnFloor = b.m_onFloor;
    const float vy = b.m_velocity.y;
    b.Update();
    if (!wasOnFloor && b.m_onFloor) contacts.push_back({tick, vy - b.m_gravity, b.m_velocity.y, b.m_speed});
    if (contacts.size() == 1 && b.m_position.y > apex) {
      apex = b.m_position.y;
      apexTick = tick;
    }
    if (rollingFrom == 0 && wasOnFloor && b.m_onFloor && b.m_velocity.y == 0.0f) {
      rollingFrom = tick;
      rollingSpeed = b.m_speed;
    }
  }
  ASSERT_GE(contacts.size(), 7u);
  EXPECT_FLOAT_EQ(contacts[0].impact, -9.008727f);
  EXPECT_FLOAT_EQ(contacts[0].rebound, 7.2069812f);
  EXPECT_FLOAT_EQ(contacts[0].speed, 1.5924623f);
  EXPECT_EQ(apexTick, 37);
  EXPECT_NEAR(apex, 61.6645f, 1e-3f);
  const Contact later[] = {{54, 0, 5.559672f, 1.1849247f}, {79, 0, 4.132002f, 0.7773870f},
                           {98, 0, 3.215001f, 0.3698493f}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(later[i].tick);
    EXPECT_EQ(contacts[i + 1].tick, later[i].tick);
    EXPECT_NEAR(contacts[i + 1].rebound, later[i].rebound, 2e-5f);
    EXPECT_NEAR(contacts[i + 1].speed, later[i].speed, 2e-6f);
  }
  // 0.37 is below 1.5 x the bounce friction: no later bounce loses speed.
  for (size_t i = 4; i < contacts.size(); ++i) EXPECT_FLOAT_EQ(contacts[i].speed, contacts[3].speed);
  EXPECT_EQ(contacts[4].tick, 112);
  EXPECT_EQ(contacts[5].tick, 122);
  EXPECT_EQ(contacts[6].tick, 129);

  // Rolling: height at the radius, no vertical speed, the rolling friction every tick.
  ASSERT_GT(rollingFrom, 129);
  EXPECT_LE(rollingFrom, 138);
  const float before = b.m_speed;
  b.Update();
  EXPECT_EQ(b.m_position.y, kR);
  EXPECT_EQ(b.m_velocity.y, 0.0f);
  EXPECT_NEAR(before - b.m_speed, 0.008f * GRAVITY, 1e-6f);
  EXPECT_LT(rollingSpeed, contacts[3].speed);
  EXPECT_EQ(soundFX.m_triggered[SfxBounce], contacts.size());
}

TEST_F(BallPhysicTest, BounceFrictionOnlyForFastBalls) {
  const struct {
    float speed, after;
  } cases[] = {{0.5f, 0.5f}, {2.0f, 2.0f - 0.95f * GRAVITY}};
  for (const auto &c : cases) {
    t_BallPhysic &b = Place({0.0f, 5.0f, 0.0f}, 0.0f, c.speed, -1.0f);
    b.Update();
    ASSERT_EQ(b.m_onFloor, 1);
    EXPECT_FLOAT_EQ(b.m_speed, c.after) << c.speed;
  }
}

TEST_F(BallPhysicTest, VelocityCapsScaleTheWholeVelocity) {
  t_BallPhysic &b = ball.m_physic;
  const struct {
    Vec3 v, capped;
  } cases[] = {{{60.0f, 30.0f, 0.0f}, {50.0f, 25.0f, 0.0f}},
               {{10.0f, 50.0f, -5.0f}, {5.0f, 25.0f, -2.5f}},
               {{0.0f, 1.0f, -100.0f}, {0.0f, 0.5f, -50.0f}}};
  for (const auto &c : cases) {
    b.m_velocity = c.v;
    EXPECT_TRUE(b.CheckVelocity());
    EXPECT_FLOAT_EQ(b.m_velocity.x, c.capped.x);
    EXPECT_FLOAT_EQ(b.m_velocity.y, c.capped.y);
    EXPECT_FLOAT_EQ(b.m_velocity.z, c.capped.z);
    EXPECT_FLOAT_EQ(b.m_speed, t_Physic::CalcDistance(c.capped));
  }
  b.m_velocity = Vec3(50.0f, -25.0f, 50.0f);
  EXPECT_FALSE(b.CheckVelocity());
}

// The front face keeps 0.4 of the normal speed; over the top edge there is no glass.
TEST_F(BallPhysicTest, Backboard) {
  for (float side : {1.0f, -1.0f}) {
    SCOPED_TRACE(side);
    t_BallPhysic &b = Place({500.0f * side, 140.0f, 0.0f}, 90.0f * side, 10.0f);
    b.Update();
    EXPECT_EQ(b.m_boardContact, 1);
    EXPECT_EQ(b.m_overBoard, 0);
    EXPECT_FLOAT_EQ(b.m_position.x, 508.305f * side);
    EXPECT_NEAR(b.m_heading, -90.0f * side, 1e-4f);
    EXPECT_NEAR(b.m_speed, 4.0f, 1e-5f);
    EXPECT_EQ(b.m_contactCount, 1);
  }
  EXPECT_EQ(soundFX.m_triggered[SfxBackboard], 2u);

  t_BallPhysic &over = Place({500.0f, 170.0f, 0.0f}, 90.0f, 10.0f);
  over.Update();
  EXPECT_EQ(over.m_boardContact, 0);
  EXPECT_EQ(over.m_overBoard, 1);
  EXPECT_FLOAT_EQ(over.m_position.x, 510.0f);

  // Beside the glass.
  t_BallPhysic &wide = Place({500.0f, 140.0f, 45.0f}, 90.0f, 10.0f);
  wide.Update();
  EXPECT_EQ(wide.m_boardContact, 0);

  // Under the board, rising into its bottom face.
  t_BallPhysic &under = Place({512.0f, 105.0f, 0.0f}, 0.0f, 0.0f, 8.0f);
  under.Update();
  EXPECT_EQ(under.m_boardContact, 1);
  EXPECT_FLOAT_EQ(under.m_position.y, 110.305f);
  EXPECT_LT(under.m_velocity.y, 0.0f);

  // Onto its top face.
  t_BallPhysic &top = Place({512.0f, 166.0f, 0.0f}, 0.0f, 0.0f, -4.0f);
  top.Update();
  EXPECT_EQ(top.m_boardContact, 1);
  EXPECT_EQ(top.m_overBoard, 1);
  EXPECT_FLOAT_EQ(top.m_position.y, 163.695f);
  EXPECT_GT(top.m_velocity.y, 0.0f);
}

TEST_F(BallPhysicTest, FixedCollisionValue) {
  t_BallPhysic &b = Place({0.0f, 50.0f, 0.0f}, 90.0f, 10.0f);
  EXPECT_NEAR(b.FixedCollision(Vec3(-1.0f, 0.0f, 0.0f), 0.5f), -4.0f, 1e-5f);
  // Moving away from the surface: unchanged.
  EXPECT_GT(b.FixedCollision(Vec3(-1.0f, 0.0f, 0.0f), 0.5f), 0.0f);
  EXPECT_NEAR(b.m_speed, 4.0f, 1e-5f);
}

TEST_F(BallPhysicTest, Bounds) {
  // A loose ball is put back on the line and stops.
  t_BallPhysic &loose = Place({610.0f, kR, 0.0f}, 90.0f, 10.0f);
  loose.m_onFloor = 1;
  loose.Update();
  EXPECT_EQ(loose.m_position.x, 614.0f);
  EXPECT_EQ(loose.m_speed, 0.0f);

  t_BallPhysic &side = Place({0.0f, 50.0f, -360.0f}, 180.0f, 10.0f);
  side.Update();
  EXPECT_EQ(side.m_position.z, -366.0f);
  EXPECT_EQ(side.m_speed, 0.0f);

  // A pass in flight is put back but keeps its speed.
  for (int mode : {t_BallAI::HoldPass, t_BallAI::HoldInboundPass}) {
    ball.m_ai.m_holdMode = mode;
    t_BallPhysic &pass = Place({-610.0f, 50.0f, 0.0f}, -90.0f, 10.0f);
    pass.Update();
    EXPECT_EQ(pass.m_position.x, -614.0f);
    EXPECT_EQ(pass.m_speed, 10.0f);
  }
  ball.m_ai.m_holdMode = t_BallAI::HoldNone;

  // The ceiling restores gravity.
  t_BallPhysic &high = Place({0.0f, 590.0f, 0.0f}, 0.0f, 0.0f, 20.0f);
  high.m_gravity = 0.8f * GRAVITY;
  high.Update();
  EXPECT_EQ(high.m_position.y, 600.0f);
  EXPECT_EQ(high.m_velocity.y, 0.0f);
  EXPECT_EQ(high.m_gravity, GRAVITY);
}

TEST_F(BallPhysicTest, CleanDropThroughTheRim) {
  t_BallPhysic &b = Place({495.5f, 130.0f, 0.0f});
  for (int tick = 1; tick <= 6; ++tick) b.Update();
  EXPECT_NEAR(b.m_position.y, 120.991f, 1e-3f);
  EXPECT_EQ(b.m_rimContact, 0);
  EXPECT_EQ(b.m_throughRim, 0);
  b.Update();
  EXPECT_NEAR(b.m_position.y, 117.988f, 1e-3f);
  EXPECT_EQ(b.m_throughRim, 1);
  EXPECT_EQ(b.m_rimContact, 0);
  EXPECT_EQ(b.m_position.x, 499.0f);
  EXPECT_EQ(b.m_position.z, 0.0f);
  EXPECT_EQ(b.m_inNet, 1);
  EXPECT_FLOAT_EQ(b.m_speed, 0.0915527f);
  EXPECT_EQ(b.m_heading, 90.0f);
  EXPECT_EQ(b.m_velocity.y, 0.0f);
  EXPECT_EQ(g_baskets.m_netType, Baskets::NetSlow);
  EXPECT_EQ(g_baskets.m_netBasket, 1);
  EXPECT_EQ(soundFX.m_triggered[SfxSwish], 1u);

  // Through the net and out of it.
  int ticks = 0;
  while (b.m_inNet && ticks < 100) {
    b.Update();
    ++ticks;
  }
  EXPECT_EQ(b.m_netExit, 1);
  EXPECT_LE(b.m_position.y, 102.0f);
  EXPECT_EQ(soundFX.m_triggered[SfxSwish], 1u);
  EXPECT_EQ(soundFX.m_triggered[SfxRim], 0u);
}

// 3.9 in from the centre the ball reaches the tube: no clean drop, a bounce with 0.6 of the
// normal speed, too soft to shake the rim.
TEST_F(BallPhysicTest, TubeContactWithoutCleanDrop) {
  t_BallPhysic &b = Place({495.1f, 130.0f, 0.0f});
  int contactTick = 0;
  for (int tick = 1; tick <= 7 && !contactTick; ++tick) {
    b.Update();
    if (b.m_rimContact) contactTick = tick;
    EXPECT_EQ(b.m_throughRim, 0);
  }
  EXPECT_EQ(contactTick, 7);
  EXPECT_EQ(b.m_inNet, 0);
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimNone);
  EXPECT_EQ(soundFX.m_triggered[SfxRim], 1u);
  EXPECT_GT(b.m_speed, 0.0f);  // pushed off the tube sideways
}

TEST_F(BallPhysicTest, RimShakesOnHardCourtSideHits) {
  const struct {
    float x, vy;
    int shakes;
  } cases[] = {{490.1f, -6.0f, 1}, {490.1f, -2.0f, 0}, {507.9f, -6.0f, 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.x);
    g_baskets = Baskets();
    soundFX = SoundFX();
    t_BallPhysic &b = Place({c.x, 126.0f, 0.0f}, 0.0f, 0.0f, c.vy);
    b.Update();
    EXPECT_EQ(b.m_rimContact, 1);
    EXPECT_EQ(g_baskets.m_rimType == Baskets::RimHit, c.shakes == 1);
    EXPECT_EQ(soundFX.m_triggered[SfxRim], 1u);
    EXPECT_GT(b.m_velocity.y, 0.0f);
  }
}

TEST_F(BallPhysicTest, RisingIntoTheNetFromBelow) {
  t_BallPhysic &b = Place({499.0f, 110.0f, 3.0f}, 0.0f, 0.0f, 6.0f);
  b.Update();
  EXPECT_FLOAT_EQ(b.m_position.y, 114.83f);
  EXPECT_LT(b.m_velocity.y, 0.0f);
  EXPECT_EQ(soundFX.m_triggered[SfxRim], 1u);
}

TEST_F(BallPhysicTest, BalancedOnTheRimRollsOff) {
  t_BallPhysic &b = Place({499.0f, 124.9f, 8.9f});
  b.Update();
  EXPECT_EQ(b.m_rimContact, 1);
  EXPECT_GT(b.m_speed, 0.0f);
}

TEST_F(BallPhysicTest, SlowBallOnTheBracket) {
  t_BallPhysic &b = Place({510.72f, 124.0f, 0.0f}, 0.0f, 0.01f);
  b.Update();
  EXPECT_EQ(b.m_rimContact, 1);
  EXPECT_FLOAT_EQ(b.m_position.y, 125.12f);
}

// A prediction copy makes no sound and moves no basket.
TEST_F(BallPhysicTest, SilentCopy) {
  t_BallPhysic copy = Place({495.5f, 130.0f, 0.0f});
  copy.m_soundAndSpin = copy.m_basketAnimation = 0;
  for (int tick = 0; tick < 7; ++tick) copy.Update();
  EXPECT_EQ(copy.m_throughRim, 1);
  t_BallPhysic hit = Place({490.1f, 126.0f, 0.0f}, 0.0f, 0.0f, -6.0f);
  hit.m_soundAndSpin = hit.m_basketAnimation = 0;
  hit.Update();
  EXPECT_EQ(hit.m_rimContact, 1);
  EXPECT_EQ(g_baskets.m_netType, Baskets::NetNone);
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimNone);
  for (uint32_t n : soundFX.m_triggered) EXPECT_EQ(n, 0u);
  EXPECT_EQ(copy.m_spinAngle, 0.0f);
}

TEST_F(BallPhysicTest, RimSweepOfAStillBall) {
  // A segment of length 0 is tested at its point alone.
  Vec3 c(499.0f, 120.0f, 0.0f), near(507.9f, 123.0f, 0.0f), far(499.0f, 140.0f, 0.0f), ballAt, rimPoint;
  float t;
  EXPECT_TRUE(ball.m_physic.DoRimCollisionSweep(near, near, c, ballAt, rimPoint, t));
  EXPECT_FALSE(ball.m_physic.DoRimCollisionSweep(far, far, c, ballAt, rimPoint, t));
  EXPECT_EQ(t, 1.0f);
}

TEST_F(BallPhysicTest, Spin) {
  // Backspin on a shot before it touches anything, rolling forward otherwise.
  ball.m_ai.m_holdMode = t_BallAI::HoldShot;
  t_BallPhysic &shot = Place({0.0f, 100.0f, 0.0f}, 0.0f, 2.0f, 5.0f);
  shot.Update();
  EXPECT_FLOAT_EQ(shot.m_spinAxis.x, -1.0f);
  EXPECT_FLOAT_EQ(shot.m_spinAngle, 13.0f);
  ball.m_ai.m_holdMode = t_BallAI::HoldTipOffToss;
  t_BallPhysic &toss = Place({0.0f, 100.0f, 0.0f}, 0.0f, 2.0f, 5.0f);
  toss.m_spinAngle = 175.0f;
  toss.Update();
  EXPECT_FLOAT_EQ(toss.m_spinAxis.x, 1.0f);
  EXPECT_FLOAT_EQ(toss.m_spinAngle, -178.5f);
  ball.m_ai.m_holdMode = t_BallAI::HoldLoose;
  t_BallPhysic &rolling = Place({0.0f, kR, 0.0f}, 90.0f, 1.0f);
  rolling.m_onFloor = 1;
  rolling.Update();
  EXPECT_NEAR(rolling.m_spinAngle, 12.7324f * (1.0f - 0.008f * GRAVITY), 1e-4f);
}

TEST_F(BallPhysicTest, Launches) {
  t_BallPhysic &b = Place({300.0f, 100.0f, 0.0f});
  EXPECT_EQ(b.CalculateJumpShot(Vec3(499.0f, 120.0f, 0.0f)), 1);
  EXPECT_NEAR(b.m_speed, 6.440129f, 1e-5f);
  EXPECT_NEAR(b.m_velocity.y, 7.489592f, 1e-5f);
  EXPECT_FLOAT_EQ(b.m_heading, 90.0f);
  EXPECT_EQ(b.m_onFloor, 0);

  // Straight up under the rim: one tick at least, times 1.03.
  Place({499.0f, 100.0f, 0.0f}).CalculateJumpShot(Vec3(499.0f, 100.0f, 0.0f));
  EXPECT_FLOAT_EQ(b.m_velocity.y, GRAVITY * (1.03f + 1.0f) / 2.0f);

  // The lay-up: a slower, higher arc.
  Place({300.0f, 100.0f, 0.0f}).CalculateLayupShot(Vec3(499.0f, 120.0f, 0.0f));
  EXPECT_NEAR(b.m_speed, 199.0f / 37.5f, 1e-5f);

  // A pass at equal height arrives after exactly its ticks.
  Place({0.0f, 40.0f, 0.0f});
  const int n = b.GetPassBallFrames(300.0f, 0.0f);
  EXPECT_EQ(n, 13);
  EXPECT_FALSE(b.DoCalcPassBall(Vec3(300.0f, 40.0f, 0.0f), n));
  EXPECT_NEAR(b.m_speed, 23.0769f, 1e-4f);
  EXPECT_NEAR(b.m_velocity.y, 3.002909f, 1e-5f);
  for (int i = 0; i < n; ++i) b.Update();
  EXPECT_NEAR(b.m_position.x, 300.0f, 1e-3f);
  EXPECT_NEAR(b.m_position.y, 40.0f, 1e-3f);

  for (int ticks : {0, 1}) {
    Place({0.0f, 40.0f, 0.0f}).DoCalcPassBall(Vec3(10.0f, 40.0f, 0.0f), ticks);
    EXPECT_FLOAT_EQ(b.m_speed, 10.0f);
    EXPECT_FLOAT_EQ(b.m_velocity.y, GRAVITY);
  }

  Place({0.0f, 40.0f, 0.0f});
  EXPECT_FALSE(b.DoCalcBouncePassBall(Vec3(200.0f, 40.0f, 0.0f), 10));
  EXPECT_NEAR(b.m_velocity.y, -7.846f, 1e-3f);
  EXPECT_EQ(b.m_gravity, 0.0f);
  EXPECT_EQ(b.m_restitution, 1.0f);
  EXPECT_EQ(b.m_bounceFriction, 0.0f);
  Place({0.0f, 10.0f, 0.0f}).DoCalcBouncePassBall(Vec3(20.0f, 10.0f, 0.0f), 1);
  EXPECT_FLOAT_EQ(b.m_speed, 10.0f);
  EXPECT_FLOAT_EQ(b.m_velocity.y, -(20.0f - 2.0f * kR));
  b.ResetBall();
  EXPECT_EQ(b.m_gravity, GRAVITY);
  EXPECT_EQ(b.m_restitution, 0.8f);

  // Faster than the caps: scaled as a whole, so the ball falls short.
  Place({0.0f, 40.0f, 0.0f});
  EXPECT_TRUE(b.DoCalcPassBall(Vec3(500.0f, 40.0f, 0.0f), 5));
  EXPECT_FLOAT_EQ(b.m_speed, 50.0f);
  for (int i = 0; i < 5; ++i) b.Update();
  EXPECT_LT(b.m_position.x, 500.0f);
}

// Through the net: a fast ball swings the net toward its travel and is flicked back at the entry
// height less 5; a dunked ball rides the rim in the drawn model until it leaves the net.
TEST_F(BallPhysicTest, NetRides) {
  // Falling through the -x rim at 2 in per tick along +z.
  t_BallPhysic &fast = Place({-499.0f, 124.0f, -4.0f}, 0.0f, 2.0f, -3.0f);
  fast.m_speedTarget = 2.0f;
  for (int tick = 0; tick < 3 && !fast.m_throughRim; ++tick) fast.Update();
  ASSERT_EQ(fast.m_throughRim, 1);
  EXPECT_EQ(fast.m_rimContact, 0);
  EXPECT_EQ(fast.m_position.x, -499.0f);
  EXPECT_EQ(g_baskets.m_netType, Baskets::NetSideways);
  EXPECT_EQ(g_baskets.m_netBasket, 0);
  const float kept = g_baskets.m_basket[0].m_netAngle;
  EXPECT_NEAR(fast.m_heading, t_Physic::ClampDirection(kept / 0.01745329f + 90.0f) + 180.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fast.m_speed, 0.686646f);
  const float entry = fast.m_netEntryHeight;
  int flicks = 0;
  for (int tick = 0; tick < 100 && fast.m_inNet; ++tick) {
    const float heading = fast.m_heading, before = fast.m_position.y;
    fast.Update();
    if (fast.m_heading != heading) {
      ++flicks;
      EXPECT_GT(before, entry - 5.0f);
      EXPECT_LE(fast.m_position.y, entry - 5.0f);
      EXPECT_NEAR(fast.m_speed, 0.686646f - 0.0457764f, 1e-6f);
    }
  }
  EXPECT_EQ(flicks, 1);
  EXPECT_EQ(fast.m_netExit, 1);

  // A dunk: straight down at twice gravity, the model following the rim until the ball is out.
  g_baskets = Baskets();
  BallModel &model = BallModel::s_ballmodel[9];
  ball.m_model = &model;
  t_BallPhysic &dunk = Place({499.0f, 121.0f, 0.0f}, 90.0f, 0.5f, -2.0f);
  dunk.m_dunked = 1;
  dunk.StartBallThroughNet(1);
  EXPECT_EQ(g_baskets.m_netType, Baskets::NetDunk);
  EXPECT_EQ(model.m_rimBasket, 1);
  EXPECT_FLOAT_EQ(dunk.m_velocity.y, -2.0f * GRAVITY);
  EXPECT_EQ(dunk.m_heading, 90.0f);
  model.GetKinematics()->m_location = Vec3(499.0f, 100.0f, 0.0f);
  for (int tick = 0; tick < 100 && dunk.m_inNet; ++tick) dunk.Update();
  EXPECT_EQ(model.m_rimBasket, -1);
  EXPECT_EQ(dunk.m_speed, 0.0f);  // stopped at 108 in
  ball.m_model = nullptr;
}

TEST_F(BallPhysicTest, BasketAnimationRequests) {
  const struct {
    float angle, kept;
  } cases[] = {{0.25f, 0.48332193f}, {-0.25f, 0.0f}, {-0.75f, -0.48332193f}};
  for (const auto &c : cases) {
    g_baskets = Baskets();
    g_baskets.SetNetAnimation(Baskets::NetSideways, 1, c.angle);
    EXPECT_NEAR(g_baskets.m_basket[1].m_netAngle, c.kept, 1e-6f) << c.angle;
    g_baskets.SetNetAnimation(Baskets::NetSlow, 0, 0.0f);  // refused while one runs
    EXPECT_EQ(g_baskets.m_netType, Baskets::NetSideways);
  }
  g_baskets.SetRimAnimation(Baskets::RimHit, 0);
  g_baskets.SetRimAnimation(Baskets::RimDunkHang, 1);
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimHit);
  EXPECT_EQ(g_baskets.m_rimBasket, 0);
  EXPECT_NEAR(g_baskets.m_basket[0].m_rimAmplitude, 9.0f * 0.0174533f, 1e-6f);
  // No rim bends yet: a point fixed to the rim is the pivot plus its offset.
  const Vec3 hang = g_baskets.GetRimVector(1, Vec3(-14.165f, 0.0f, 9.275f));
  EXPECT_NEAR(hang.x, 499.0f, 1e-4f);
  EXPECT_EQ(hang.y, 120.0f);
  EXPECT_EQ(hang.z, 9.275f);
}

TEST_F(BallPhysicTest, DrawnBall) {
  BallModel &model = BallModel::s_ballmodel[9];
  Vec3 axis(0.0f, 0.0f, 1.0f);
  model.m_state.m_inHand = 1;
  model.SetSpin(90.0f, axis);
  EXPECT_EQ(model.m_state.m_spin.w, 1.0f);  // a held ball is not turned
  model.m_state.m_inHand = 0;
  model.SetSpin(90.0f, axis);
  EXPECT_NEAR(model.m_state.m_spin.w, std::cos(0.25f * 3.14159265f), 1e-5f);

  // Without a holder the ball is where the physics put it, or rides a rim.
  model.m_holderModel = nullptr;
  model.GetKinematics()->m_location = Vec3(1.0f, 2.0f, 3.0f);
  model.Update(1.0f / 30.0f);
  model.UpdateLocation();  // as the ball viewer places it
  EXPECT_EQ(model.m_state.m_location, Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(model.GetLocationInFeet(), Vec3(1.0f, 2.0f, 3.0f) * (1.0f / 12.0f));
  model.m_rimBasket = 0;
  model.GetKinematics()->m_location = Vec3(-510.0f, 110.0f, 0.0f);
  model.Update(1.0f / 30.0f);
  model.UpdateLocation();
  EXPECT_EQ(model.m_state.m_location, Vec3(-510.0f, 110.0f, 0.0f));
  model.m_rimBasket = -1;
  model.m_state = BallAnimState();
}

}  // namespace
