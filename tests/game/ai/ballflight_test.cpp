#include "game/ai/ballflight.h"

#include <gtest/gtest.h>

#include "game/ai/ball.h"
#include "game/ai/physic.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/court/baskets.h"

namespace {

constexpr float kR = 4.695f;

class BallFlightTest : public ::testing::Test {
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
  // A jump shot from (300, 100, 0) at the +x rim, dx in off its centre, and its table.
  void Shoot(float dx) {
    t_BallPhysic &b = ball.m_physic;
    b.m_position = b.m_previousPosition = Vec3(300.0f, 100.0f, 0.0f);
    b.CalculateJumpShot(Vec3(499.0f + dx, 120.0f, 0.0f));
    Build(true);
  }
  void Build(bool shot) {
    ball.m_flight.CopyPhysic(&ball.m_physic);
    ball.m_flight.BuildFlightTable(shot);
    ball.m_flight.m_valid = 1;
  }

  t_Ball ball;
};

// The table is the live ball's future, tick by tick, with the live ball's events: every position
// within 1e-6 in (the whole table for a miss, up to the drop for a make, after which the net's
// running animation steers the live ball), and no sound or basket animation from the build.
TEST_F(BallFlightTest, PredictsTheLiveBall) {
  for (float dx = -12.0f; dx <= 12.0f; dx += 1.0f) {
    SCOPED_TRACE(dx);
    g_baskets = Baskets();
    soundFX = SoundFX();
    Shoot(dx);
    for (uint32_t n : soundFX.m_triggered) EXPECT_EQ(n, 0u);
    EXPECT_EQ(g_baskets.m_rimType, Baskets::RimNone);
    const t_BallFlight &f = ball.m_flight;
    t_BallPhysic &live = ball.m_physic;
    int rim = 0, rimTick = -1, board = 0, boardTick = -1, made = 0, madeTick = -1;
    const int end = f.m_made ? f.m_madeTick : f.m_lastTick;
    for (int tick = 0; tick <= end; ++tick) {
      live.Update();
      ASSERT_LE((live.m_position - f.m_positions[tick]).length(), 1e-6f) << "tick " << tick;
      if (live.m_rimContact) rim = 1, rimTick = tick;
      if (live.m_boardContact && !made && !(f.m_bounce && tick > f.m_bounceTick)) board = 1, boardTick = tick;
      if (live.m_throughRim) made = 1, madeTick = tick;
      if (f.m_bounce && tick == f.m_bounceTick) break;
    }
    EXPECT_EQ(made, f.m_made);
    EXPECT_EQ(rim, f.m_rim);
    EXPECT_EQ(board, f.m_board);
    if (rim && !f.m_bounce) EXPECT_EQ(rimTick, f.m_rimTick);
    if (made) EXPECT_EQ(madeTick, f.m_madeTick);
    if (board) EXPECT_EQ(boardTick, f.m_boardTick);
  }
}

TEST_F(BallFlightTest, CleanMake) {
  Shoot(0.0f);
  t_BallFlight &f = ball.m_flight;
  EXPECT_EQ(f.m_made, 1);
  EXPECT_EQ(f.m_rim, 0);
  EXPECT_EQ(f.m_bounce, 0);
  EXPECT_EQ(f.m_building, 0);  // it came to rest under the basket
  for (int tick = 0; tick <= f.m_lastTick; ++tick, f.Update()) EXPECT_FALSE(f.IsShotDeclaredMissed());
  EXPECT_FALSE(f.IsReboundPossible());
}

// A shot off the front of the rim touches it twice: the second contact is the rim tick, the
// peak is the highest point after it, and the ball may be tipped only after that contact.
TEST_F(BallFlightTest, SecondRimContactMovesTheRimTick) {
  Shoot(-8.0f);
  const t_BallFlight &f = ball.m_flight;
  t_BallPhysic live = ball.m_physic;
  int contacts = 0, first = -1;
  for (int tick = 0; tick <= f.m_rimTick; ++tick) {
    live.Update();
    if (live.m_rimContact && contacts++ == 0) first = tick;
  }
  ASSERT_GE(contacts, 2);
  EXPECT_LT(first, f.m_rimTick);
  EXPECT_EQ(f.m_made, 0);
  EXPECT_TRUE(f.IsReboundPossible());
  EXPECT_GE(f.m_peakTick, f.m_rimTick);
  for (int t = f.m_rimTick; t < f.m_bounceTick; ++t) EXPECT_LE(f.m_positions[t].y, f.m_peakPosition.y);
  EXPECT_FALSE(f.IsBallTipable(f.m_rimTick + 1));
  EXPECT_TRUE(f.IsBallTipable(f.m_rimTick + 2));
  EXPECT_FALSE(f.IsBallCatchable(f.m_peakTick));
  EXPECT_TRUE(f.IsBallCatchable(f.m_peakTick + 1));
  EXPECT_EQ(f.GetPeakPosition(), f.m_positions[f.m_peakTick]);
}

TEST_F(BallFlightTest, DeclaredMissedAtTheFirstEvent) {
  Shoot(-11.0f);
  t_BallFlight &f = ball.m_flight;
  ASSERT_EQ(f.m_rim, 1);
  while (f.m_currentTick < f.m_rimTick) {
    EXPECT_FALSE(f.IsShotDeclaredMissed());
    f.Update();
  }
  EXPECT_TRUE(f.IsShotDeclaredMissed());

  // An air ball is declared missed at its bounce.
  t_BallPhysic &b = ball.m_physic;
  b.m_position = b.m_previousPosition = Vec3(300.0f, 100.0f, 0.0f);
  b.CalculateJumpShot(Vec3(420.0f, 120.0f, 0.0f));
  Build(true);
  ASSERT_EQ(f.m_rim + f.m_board, 0);
  ASSERT_EQ(f.m_bounce, 1);
  for (; f.m_currentTick < f.m_bounceTick; f.Update()) EXPECT_FALSE(f.IsShotDeclaredMissed());
  EXPECT_TRUE(f.IsShotDeclaredMissed());
  EXPECT_EQ(f.GetBouncePosition(), f.m_positions[f.m_bounceTick]);
  f.m_valid = 0;
  EXPECT_FALSE(f.IsShotDeclaredMissed());
}

TEST_F(BallFlightTest, TableEnds) {
  // A slow rolling ball ends the table once it moves less than 0.05 in a tick.
  t_BallPhysic &b = ball.m_physic;
  b.m_position = b.m_previousPosition = Vec3(0.0f, kR, 0.0f);
  b.m_heading = 0.0f;
  b.m_speed = 0.06f;
  b.m_onFloor = 1;
  Build(false);
  t_BallFlight &f = ball.m_flight;
  EXPECT_EQ(f.m_building, 0);
  EXPECT_LT(f.m_lastTick, 255);
  EXPECT_LT((f.m_positions[f.m_lastTick] - f.m_positions[f.m_lastTick - 1]).length(), 0.05f);
  EXPECT_EQ(f.m_ticksRemaining, f.m_lastTick);

  // A ball that never stops bouncing fills the table and stays building.
  b.m_position = b.m_previousPosition = Vec3(0.0f, 100.0f, 0.0f);
  b.m_speed = 0.0f;
  b.m_velocity = Vec3::ZERO;
  b.m_restitution = 1.0f;
  Build(false);
  EXPECT_EQ(f.m_building, 1);
  EXPECT_EQ(f.m_lastTick, 255);
}

TEST_F(BallFlightTest, GetPosition) {
  Shoot(-11.0f);
  t_BallFlight &f = ball.m_flight;
  for (int i = 0; i < 10; ++i) f.Update();
  const int last = f.m_lastTick;
  const struct {
    int offset, base, index;
  } cases[] = {{0, t_BallFlight::kCurrentTick, 10}, {5, t_BallFlight::kCurrentTick, 15}, {-3, t_BallFlight::kCurrentTick, 10},
               {1000, t_BallFlight::kCurrentTick, last}, {2, 0, 2}, {-1, 0, 0}, {1000, 250, last}};
  for (const auto &c : cases) EXPECT_EQ(f.GetPosition(c.offset, c.base), f.m_positions[c.index]) << c.offset << " " << c.base;
}

TEST_F(BallFlightTest, BouncePositionOfAMakeIsTheLastEntry) {
  // A make that has not come to rest within the table: the net holds it up near the rim.
  Shoot(0.0f);
  t_BallFlight &f = ball.m_flight;
  ASSERT_EQ(f.m_made, 1);
  ASSERT_EQ(f.m_bounce, 0);
  EXPECT_EQ(f.GetBouncePosition(), f.m_positions[f.m_lastTick]);
}

}  // namespace
