// Where a computer defender stands: the guarding distances by pressure, the sag off a man away
// from the ball, the press circle of each strategy and the court clamps.
#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/defensejob.h"
#include "game/ai/offense.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "tests/game/ai/defense_fixture.h"

namespace {

class DefensePosTest : public DefenseTest {};

TEST_F(DefensePosTest, TheBallHolderIsGuardedByPressureUnlessPulledIntoThePressCircle) {
  // The holder (home 1) stands 400 in out; his defender (away 6) is between him and the rim.
  GiveBall(Player[1]);
  Put(Player[1], At(400.0f));
  Put(Player[6], At(340.0f));
  struct Case {
    int strategy, pressure;
    float fromRim;
  } cases[] = {
      {0, 0, 325.0f}, {0, 3, 370.0f}, {2, 0, 325.0f}, {2, 3, 370.0f},
      {1, 0, 300.0f}, {1, 3, 300.0f},  // beyond the 300-in circle: back onto it
  };
  for (const Case &c : cases) {
    DefenseJob::m_currentStrategy[1] = c.strategy;
    const Vec3 spot = Job(6)->GetDefensivePositionBetweenPlayerAndBasket(&Player[1], c.pressure);
    EXPECT_NEAR(FromRim(spot), c.fromRim, 0.05f) << c.strategy << " " << c.pressure;
    EXPECT_NEAR(spot.z, 0.0f, 0.01f);
  }
  DefenseJob::m_currentStrategy[1] = 0;
  Job(6)->GetDefensivePositionBetweenPlayerAndBasket(&Player[1], 3);
  EXPECT_FLOAT_EQ(Job(6)->m_pressureDistance, 30.0f);
}

TEST_F(DefensePosTest, AManAwayFromTheBallIsSaggedOffTowardTheRim) {
  // Home 1 at 360 in from the rim, not the holder; the ball with home 0 on the other side.
  GiveBall(Player[0]);
  Put(Player[0], At(250.0f, -200.0f));
  t_Ball::g_gameBall.m_physic.m_position = At(250.0f, -200.0f);
  Put(Player[1], At(360.0f));
  Put(Player[6], At(300.0f, 60.0f));  // the weak side
  DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyHalfCourt;
  const Vec3 spot = Job(6)->GetDefensivePositionBetweenPlayerAndBasket(&Player[1], 1);
  EXPECT_NEAR(spot.x, m_rim.x + m_toCentre * 240.0f, 0.05f) << "a third of the way in, toward a point 24 in before the rim";
  EXPECT_NEAR(spot.z, 0.0f, 0.05f);
  EXPECT_NEAR(Job(6)->m_pressureDistance, 120.0f, 0.05f);

  // On the strong side he sags half as far.
  Put(Player[6], At(300.0f, -60.0f));
  const Vec3 strong = Job(6)->GetDefensivePositionBetweenPlayerAndBasket(&Player[1], 1);
  EXPECT_NEAR(FromRim(strong), 300.0f, 0.05f);
}

TEST_F(DefensePosTest, TheFullPressLeavesFrontCourtSpotsAlone) {
  DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyFullPress;
  for (float d : {100.0f, 400.0f, 560.0f}) {
    Vec3 spot = At(d, 100.0f);
    const Vec3 before = spot;
    Job(6)->AdjustPosition(&Player[1], &spot);
    EXPECT_EQ(spot, before) << d;
  }
  // Half court: a centre outside the circle is parked at 463 in, a power forward at 329.
  DefenseJob::m_currentStrategy[1] = DefenseJob::StrategyHalfCourt;
  const float attack = float(t_Basket::GetDirection());
  Put(Player[2], At(400.0f, 77.0f));
  Vec3 spot = At(350.0f, 10.0f);
  Job(7)->AdjustPosition(&Player[2], &spot);
  EXPECT_FLOAT_EQ(spot.x, attack * 463.0f);
  EXPECT_FLOAT_EQ(spot.z, 77.0f);
  Put(Player[4], At(400.0f, -50.0f));
  spot = At(350.0f, 10.0f);
  Job(9)->AdjustPosition(&Player[4], &spot);
  EXPECT_FLOAT_EQ(spot.x, attack * 329.0f);
  EXPECT_FLOAT_EQ(spot.z, -50.0f);
}

TEST_F(DefensePosTest, AHolderBehindTheBackboardIsGuardedAtContact) {
  GiveBall(Player[1]);
  Put(Player[1], Vec3(m_rim.x - m_toCentre * 40.0f, 0.0f, 30.0f));
  Put(Player[6], At(100.0f));
  const Vec3 spot = Job(6)->GetDefensivePositionBetweenPlayerAndBasket(&Player[1], 0);
  EXPECT_FLOAT_EQ(Job(6)->m_pressureDistance, 30.0f);
  const float contact = 12.0f + 12.0f + 3.0f * Player[1].GetScale().z;
  EXPECT_NEAR(t_Physic::CalcDistance(spot, Player[1].m_playerPhysic.GetPosition()), contact, 0.05f);
  EXPECT_EQ(Player[6].m_state[0], 0) << "no drive block";
}

TEST_F(DefensePosTest, ClampsForTheFullCourtAndTheBallSide) {
  struct Case {
    Vec3 in;
    bool full;
    Vec3 out;
  } cases[] = {
      {{600.0f, 0.0f, 0.0f}, true, {564.0f, 0.0f, 0.0f}},
      {{600.0f, 0.0f, 0.0f}, false, {528.0f, 0.0f, 0.0f}},
      {{-600.0f, 5.0f, -400.0f}, true, {-564.0f, 5.0f, -336.0f}},
      {{-600.0f, 5.0f, -400.0f}, false, {-528.0f, 5.0f, -300.0f}},
      {{100.0f, 0.0f, 200.0f}, false, {100.0f, 0.0f, 200.0f}},
  };
  for (const Case &c : cases) EXPECT_EQ(DefenseJob::ClampDefenseTarget(c.in, c.full), c.out) << c.in.x;
}

TEST_F(DefensePosTest, AHelpDefenderTurnsThirtyDegreesOffTheLine) {
  Put(Player[1], At(200.0f));
  Vec3 p = At(190.0f);
  Put(Player[6], At(150.0f, 40.0f));
  EXPECT_FLOAT_EQ(std::fabs(Job(6)->AdjustDoubleDir(&Player[1], p, false)), 30.0f);
  EXPECT_FLOAT_EQ(std::fabs(Job(6)->AdjustDoubleDir(&Player[1], p, true)), 45.0f);
  Put(Player[6], At(150.0f, -40.0f));
  const float other = Job(6)->AdjustDoubleDir(&Player[1], p, false);
  Put(Player[6], At(150.0f, 40.0f));
  EXPECT_FLOAT_EQ(other, -Job(6)->AdjustDoubleDir(&Player[1], p, false)) << "toward the other side";
}

}  // namespace
