// The ball handler's make percentage by distance band, ratings, defender and size; the shooting
// bias by period, clocks and score; the opponent counts in game type 4.
#include <gtest/gtest.h>

#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "players_fixture.h"

namespace {

// Fixture that measures the ball handler's judgement of his own shot. SetUp gives player 0 a
// neutral state with everybody far off; a test then sets ratings, controller, defender or streak,
// and PercentAt moves him, rebuilds the tables and asks his job for the percentage. The bias and
// opponent count tests call the same job directly, after setting the clocks, score or game type it
// reads.
class ShotEvaluationTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    p = &Player[0];
    rim = t_Basket::GetPosition(p);
    dir = float(t_Basket::GetDirection(p));
    std::vector<Vec3> at;
    for (int i = 0; i < kPlayers; ++i) at.push_back(Vec3(-dir * (100.0f + 20.0f * float(i)), 0.0f, 250.0f));
    Place(at);
    // Each of these shifts the percentage by itself: the defender through the size rule, the clear
    // path and the streak as bonuses or penalties.
    p->m_myDefender = nullptr;
    p->m_clearPath = 0;
    p->m_streak = t_Streak();
  }

  int PercentAt(float d) {
    p->m_playerPhysic.m_position = Vec3(rim.x - dir * d, 0.0f, 0.0f);
    // The percentage depends on table distances, so a defender has to be placed before PercentAt
    // is called, not after it.
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    return p->GetBallHandlerJob()->GetShotPercentage();
  }

  // The scale is (rating - 49) / 50: 99 gives 1.0 and 74 gives 0.5.
  void Ratings(int r3, int r4, int r10) {
    p->m_record->m_rating[3] = int8_t(r3);
    p->m_record->m_rating[4] = int8_t(r4);
    p->m_record->m_rating[10] = int8_t(r10);
  }

  t_Player *p = nullptr;
  Vec3 rim;
  float dir = 1.0f;
};

TEST_F(ShotEvaluationTest, BaseByBandAndRatings) {
  Ratings(99, 74, 99);  // R3 1.0, R4 0.5, R10 1.0
  const struct {
    bool computer;
    float d;
    // The rows sit on both sides of the band edges. Crossing 36 in cuts a person from 95 to 47 and
    // a computer player from 90 to 45, and at 357 in the value is 0. Only the computer player
    // loses with distance inside the first band, 95 to 90.
    int expected;
  } cases[] = {
      {false, 0.0f, 95},    {false, 35.9f, 95},  {true, 0.0f, 95},     {true, 35.9f, 90},
      {false, 36.0f, 47},   {true, 36.0f, 45},   {false, 95.0f, 91},   {false, 200.0f, 58},
      {false, 284.04f, 80}, {true, 284.04f, 70}, {false, 320.04f, 65}, {true, 320.04f, 50},
      {false, 357.0f, 0},   {true, 500.0f, 0},
  };
  for (const auto &c : cases) {
    p->m_aiType = c.computer ? t_Player::AIComputer : t_Player::AIHuman;
    EXPECT_EQ(PercentAt(c.d), c.expected) << c.computer << " " << c.d;
  }
}

TEST_F(ShotEvaluationTest, DefenderPenaltyAndSizeRule) {
  Ratings(99, 99, 99);
  p->m_record->m_rating[16] = 99;  // -40 per opponent in the cone
  t_Player *d = &Player[5];
  p->m_myDefender = d;
  p->m_aiType = t_Player::AIComputer;
  const int h = p->Height();
  struct {
    int defenderHeight;
    float d;
    bool inCone;
    // The size rule comes last and replaces the value: 150 is above 100, and the 30 at 500 in
    // replaces a base of 0.
    int expected;
  } cases[] = {
      {h, 20.0f, false, 92 - 2},        // distance penalty only: trunc(-35 x 20 / 284.004)
      {h, 20.0f, true, 92 - 2 - 40},    // one opponent in the cone
      {h - 5, 20.0f, false, 150},       // a clear size advantage with a good look
      {h - 5, 300.0f, false, 26},       // the advantage needs a value above 70
      {h + 5, 500.0f, false, 30},       // a taller defender makes anything 30
  };
  for (const auto &c : cases) {
    d->m_record->m_height = int8_t(c.defenderHeight);
    const Vec3 spot(rim.x - dir * c.d, 0.0f, 0.0f);
    // In the cone he stands 20 in from the shooter toward the rim, otherwise far back and wide.
    d->m_playerPhysic.m_position = c.inCone ? spot + Vec3(dir * 20.0f, 0.0f, 0.0f) : Vec3(-dir * 200.0f, 0.0f, 300.0f);
    EXPECT_EQ(PercentAt(c.d), c.expected) << c.defenderHeight << " " << c.d;
  }
  p->m_myDefender = nullptr;
  EXPECT_EQ(PercentAt(500.0f), 0);  // no defender: no size rule
}

TEST_F(ShotEvaluationTest, StreaksAndOpenLook) {
  Ratings(99, 99, 99);
  p->m_aiType = t_Player::AIHuman;
  p->m_streak.m_hot = 1;
  EXPECT_EQ(PercentAt(300.0f), 73 + 15);
  // Each streak is cleared before the next one is tried, so that 73 stays the base throughout.
  p->m_streak.m_hot = 0;
  p->m_streak.m_cold = 1;
  EXPECT_EQ(PercentAt(300.0f), 73 - 15);
  p->m_streak.m_cold = 0;
  p->m_clearPath = 1;
  EXPECT_EQ(PercentAt(300.0f), 73 + 10);
  // The open look is worth 40 from 100 in but only 10 from 300 in, and the sum of 131 is not cut
  // to 100.
  EXPECT_EQ(PercentAt(100.0f), 91 + 40);
}

TEST_F(ShotEvaluationTest, ShootingBiasByPeriodClockAndScore) {
  overlay->m_options.m_option[LowmemGameOptions::PeriodMinutes] = 5;
  BallHandlerJob *job = p->GetBallHandlerJob();
  // Sets the period, counted from 0, and both clocks in whole seconds, then returns the fresh
  // bias. For example 200 s becomes 3:20.
  auto clocks = [&](int period, int gameSeconds, int shotSeconds) {
    GameState.m_period = period;
    GameState.m_gameClock.m_minutes = gameSeconds / 60;
    GameState.m_gameClock.m_seconds = gameSeconds % 60;
    GameState.m_gameClock.m_tenths = 0;
    GameState.m_shotClock.m_minutes = 0;
    GameState.m_shotClock.m_seconds = shotSeconds;
    GameState.m_shotClock.m_tenths = 0;
    return job->CalculateShootingBias();
  };
  EXPECT_EQ(clocks(0, 200, 24), -5);
  EXPECT_EQ(clocks(1, 200, 12), 19);  // (360 / 600) x 40 - 5
  EXPECT_EQ(clocks(2, 200, 0), 35);   // capped
  // The job also keeps the returned value in its own field.
  EXPECT_EQ(job->m_shootingBias, 35);
  // From the fourth period the bucket weighs the score: trailing by 16 late is very eager.
  TeamGameStat[1].add(StatTwoMade, 10);
  const int trailing = clocks(3, 20, 20);
  // Far above the 35 that capped the earlier period, so that cap does not hold here.
  EXPECT_GT(trailing, 200);
  // The statistics add up, so each change is taken back before the next one; otherwise the two
  // leads would cancel out.
  TeamGameStat[1].add(StatTwoMade, -10);
  TeamGameStat[0].add(StatTwoMade, 10);
  // The clocks are the same as for the trailing case, so only the score can lower the bias.
  EXPECT_LT(clocks(3, 20, 20), trailing);
  TeamGameStat[0].add(StatTwoMade, -10);
  // A period length of 0 never divides.
  overlay->m_options.m_option[LowmemGameOptions::PeriodMinutes] = 0;
  EXPECT_EQ(clocks(0, 200, 24), -5);
}

TEST_F(ShotEvaluationTest, GameTypeFourCountsNobody) {
  BallHandlerJob *job = p->GetBallHandlerJob();
  Player[5].m_playerPhysic.m_position = p->m_playerPhysic.m_position + Vec3(dir * 10.0f, 0.0f, 0.0f);
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  // Shows first that the opponent 10 in away is counted, so the zeros below come from the game
  // type.
  EXPECT_GT(job->GetNumberOpponentsAtTarget(p->m_playerPhysic.m_position, 36.0f), 0);
  overlay->m_gameType = GameType(4);
  EXPECT_EQ(job->GetNumberOpponentsAtTarget(p->m_playerPhysic.m_position, 36.0f), 0);
  EXPECT_EQ(job->GetNumberOpponentsLineOfSightCone(rim, 45.0f, 480.0f), 0);
  EXPECT_EQ(job->GetNumberOpponentsLineOfSightColumn(rim, 42.0f), 0);
  // With nobody counted the closest distance is the large value 100000, not 0, which would read as
  // an opponent on top of him.
  EXPECT_EQ(job->GetClosestOpponentDistance(), 100000.0f);
}

}  // namespace
