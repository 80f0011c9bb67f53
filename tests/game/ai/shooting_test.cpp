// The make-or-miss decision on the launch target, the shot rating, the lay-up misses, the
// possibility tests, the meter's marks and the teams' shooting history.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/physic.h"
#include "game/ai/shooting.h"
#include "game/ai/shotpossible.h"
#include "tests/game/ai/move_tables_fixture.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// Fixture for the shooting tests: SetUp puts everybody in the back court, then a test stands
// player 0 at a chosen spot and reads where a release was aimed. The random outcomes are checked
// by counting over many releases, so the bounds are bands around an expected share. Positions are
// written straight into the physics records, so the distance and direction tables have to be
// rebuilt after each move, before any shot code reads them.
class ShootingTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    shooter = &Player[0];
    dir = float(t_Basket::GetDirection(shooter));
    rim = t_Basket::GetPosition(shooter);
    // Everybody else far away in the back court.
    std::vector<Vec3> at;
    // Player 0 starts 100 in behind centre and each next one 20 in further back, all at z 200, so
    // nobody crowds a shot until a test moves him in.
    for (int i = 0; i < kPlayers; ++i) at.push_back(Vec3(-dir * (100.0f + 20.0f * float(i)), 0.0f, 200.0f));
    Place(at);
  }

  // The shooter `d` inches straight out from the rim (z = 0), facing it.
  void Stand(t_Player *p, float d, float z = 0.0f) {
    p->m_playerPhysic.m_position = Vec3(rim.x - dir * d, 0.0f, z);
    // The facing runs along the court, not at the rim: with a z other than 0 the rim lies off his
    // heading.
    p->m_playerPhysic.m_facing = dir > 0 ? 90.0f : -90.0f;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }

  // From the side (heading about 0 or 180 to the rim): no bank shot.
  void StandSide(t_Player *p, float d) {
    // Only 20 in short of the rim in x: at d = 300 the heading is about 4 degrees off the sideline
    // direction.
    p->m_playerPhysic.m_position = Vec3(rim.x - dir * 20.0f, 0.0f, -d);
    p->m_playerPhysic.m_facing = 0.0f;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }

  void SetDifficulty(int d) { overlay->m_options.m_option[LowmemGameOptions::Difficulty] = uint8_t(d); }

  // One release; the aim relative to the rim in the shooter's frame (z toward the basket).
  Vec3 Release(int shotType) {
    GiveBall(*shooter);
    shooter->m_ballSkill->CalculateShot(&t_Ball::g_gameBall, shotType, false);
    // Height is dropped, then the offset is turned into the shooter's frame: negative z is a short
    // shot, positive z a long one, x the sideways error.
    Vec3 off = shooter->m_ballSkill->m_lastAim - rim;
    off.y = 0.0f;
    return t_Physic::Rotate2DVectorToLocal(off, shooter->m_playerPhysic.CalcDirection(rim));
  }

  t_Player *shooter = nullptr;
  float dir = 1.0f;
  Vec3 rim;
};

bool AtCentre(const Vec3 &off) { return std::fabs(off.x) < 0.01f && std::fabs(off.z) < 0.01f; }

TEST_F(ShootingTest, RatingByDifficultyAndControl) {
  shooter->m_shotPercentage = 50;
  const struct {
    // The share of 50 is shifted by difficulty: a computer player gets -20, +5, +20 and +40 for 0
    // to 3, a person +40, +20, +5 and -10. Difficulty 7 is outside that range and rates like 0.
    int difficulty, computer, person;
  } cases[] = {{0, 30, 90}, {1, 55, 70}, {2, 70, 55}, {3, 90, 40}, {7, 30, 90}};
  for (const auto &c : cases) {
    SetDifficulty(c.difficulty);
    shooter->m_aiType = t_Player::AIComputer;
    EXPECT_EQ(shooter->m_ballSkill->GetShotRating(), c.computer) << c.difficulty;
    shooter->m_aiType = t_Player::AIHuman;
    EXPECT_EQ(shooter->m_ballSkill->GetShotRating(), c.person) << c.difficulty;
  }
}

// Every miss aims at least 4.5 in from the centre on each axis, even when banked.
TEST_F(ShootingTest, ComputerAtDifficultyZeroWithFifteenPercentAlwaysMisses) {
  SetDifficulty(0);
  Stand(shooter, 300.0f);
  // The rating is 15 - 20 = -5, so no roll can make the shot.
  shooter->m_shotPercentage = 15;
  for (int i = 0; i < 1000; ++i) {
    const Vec3 off = Release(2);
    const float len = std::sqrt(off.x * off.x + off.z * off.z);
    // A make aimed at the centre would have length 0 and stop the test at once.
    ASSERT_GT(len, 4.0f) << i;
  }
}

TEST_F(ShootingTest, MissOffsetsStayBesideTheRim) {
  SetDifficulty(0);
  // The side spot keeps the 24 in of a bank shot out of the measured offsets.
  StandSide(shooter, 300.0f);
  shooter->m_shotPercentage = 0;  // rating -20
  int shortOnes = 0, longOnes = 0;
  for (int i = 0; i < 600; ++i) {
    const Vec3 off = Release(2);
    // The two kinds of miss have different shapes. A short one is off by 4.5 to 9.5 in on each
    // axis, while a long one is bounded by its total length of 8.9 in. The extra 0.01 or less
    // absorbs float rounding.
    if (off.z < 0.0f) {
      ++shortOnes;
      EXPECT_GE(std::fabs(off.x), 4.49f);
      EXPECT_LE(std::fabs(off.x), 9.51f);
      EXPECT_GE(-off.z, 4.49f);
      EXPECT_LE(-off.z, 9.51f);
    } else {
      ++longOnes;
      EXPECT_LE(std::sqrt(off.x * off.x + off.z * off.z), 8.901f);
    }
  }
  // Both kinds must turn up often, or one branch above could pass without having checked anything.
  EXPECT_GT(shortOnes, 100);
  EXPECT_GT(longOnes, 100);
}

TEST_F(ShootingTest, PersonOnTimeAtDifficultyThreeMakesNineInTen) {
  SetDifficulty(3);
  StandSide(shooter, 300.0f);
  shooter->m_aiType = t_Player::AIHuman;
  // For a person at difficulty 3 the rating is 100 - 10 = 90.
  shooter->m_shotPercentage = 100;
  int centre = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    // State and result are written again before each release, so every shot is judged on the same
    // meter reading.
    shooter->m_playerRecord.m_meterState = 2;
    shooter->m_playerRecord.m_meterResult = 3;
    const Vec3 off = Release(2);
    centre += AtCentre(off);
  }
  // 1800 of 2000 are expected with a standard deviation of about 13, so the band of 1740 to 1860
  // leaves more than four deviations on each side.
  EXPECT_GE(centre, n * 87 / 100);
  EXPECT_LE(centre, n * 93 / 100);
}

TEST_F(ShootingTest, FarTooLateAlwaysMissesShortAndFarTooEarlyLong) {
  SetDifficulty(0);
  StandSide(shooter, 300.0f);
  shooter->m_aiType = t_Player::AIHuman;
  // The rating would be 100 + 40 = 140, a sure make, so the misses below can come only from the
  // meter result.
  shooter->m_shotPercentage = 100;
  for (const int result : {5, 1}) {
    for (int i = 0; i < 200; ++i) {
      shooter->m_playerRecord.m_meterState = 2;
      shooter->m_playerRecord.m_meterResult = result;
      const Vec3 off = Release(2);
      // Result 5 has to fall short by 4.5 to 9.5 in, result 1 has to go long.
      if (result == 5) {
        ASSERT_LE(off.z, -4.49f);
        ASSERT_GE(off.z, -9.51f);
      } else {
        ASSERT_GT(off.z, 0.0f);
      }
    }
  }
}

// A make from 100 in straight out banks seven times in ten: 24 in beyond the rim centre.
TEST_F(ShootingTest, CloseMakesBankSevenInTen) {
  SetDifficulty(3);
  Stand(shooter, 100.0f);
  shooter->m_shotPercentage = 100;
  int banks = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    GiveBall(*shooter);
    shooter->m_ballSkill->CalculateShot(&t_Ball::g_gameBall, 2, false);
    // The offset stays in court axes here, unlike in Release: straight out lies along x, so a bank
    // shows up as dir * 24 in x, and a sideways error would show up in z.
    const Vec3 off = shooter->m_ballSkill->m_lastAim - rim;
    ASSERT_NEAR(off.z, 0.0f, 0.01f);
    if (std::fabs(off.x) > 0.01f) {
      ++banks;
      ASSERT_NEAR(off.x, dir * 24.0f, 0.01f);
    }
  }
  // 1400 banks are expected with a deviation of about 20; the band is 1320 to 1480.
  EXPECT_GE(banks, n * 66 / 100);
  EXPECT_LE(banks, n * 74 / 100);
}

TEST_F(ShootingTest, LayupMissesByDifficultyAndDefenders) {
  Stand(shooter, 40.0f);
  // Three opponents within 36 in.
  for (int i = 0; i < 3; ++i)
    Player[5 + i].m_playerPhysic.m_position = shooter->m_playerPhysic.m_position + Vec3(10.0f, 0.0f, -20.0f + 20.0f * float(i));
  t_Physic::BuildDistTable();
  const struct {
    // The three opponents stand 10 to 22 in away. With them there, difficulty 0 never misses, and
    // 2 and 3 miss 12 to 18 percent.
    int difficulty, lo, hi;  // misses per 2000
  } cases[] = {{0, 0, 0}, {2, 240, 360}, {3, 240, 360}};
  for (const auto &c : cases) {
    SetDifficulty(c.difficulty);
    int misses = 0;
    for (int i = 0; i < 2000; ++i) misses += shooter->m_ballSkill->CalculateMissedLayupDunk(0);
    EXPECT_GE(misses, c.lo) << c.difficulty;
    EXPECT_LE(misses, c.hi) << c.difficulty;
  }
}

TEST_F(ShootingTest, HookNeedsHeightRangeAndAFrontSpot) {
  const struct {
    int height;
    float d, z;
    // Height 80 is the first that will do, and 83 in is too near and 157 too far. The last row is
    // 150 in from the rim, inside that range, so the angle alone refuses it.
    bool possible;
  } cases[] = {{79, 100, 0, false}, {80, 100, 0, true}, {80, 157, 0, false}, {80, 83, 0, false},
               {84, 120, 90, false} /* 37 degrees off the front line */};
  for (const auto &c : cases) {
    shooter->m_record->m_height = int8_t(c.height);
    Stand(shooter, c.d, c.z);
    EXPECT_EQ(IsHookShotPossible(shooter), c.possible) << c.height << " " << c.d;
  }
}

TEST_F(ShootingTest, DunkFitsByRatingTrafficAndForce) {
  // Held in scope to the end, because DunkFits is asked until the last line.
  const MoveTablesFixture tables;  // a dunk reach of about 96 in
  shooter->m_record->m_height = 78;
  shooter->m_record->m_weight = 220;
  GiveBall(*shooter);
  Stand(shooter, 80.0f);
  // Three defenders around him.
  for (int i = 0; i < 3; ++i)
    Player[5 + i].m_playerPhysic.m_position = shooter->m_playerPhysic.m_position + Vec3(dir * 30.0f, 0.0f, -30.0f + 30.0f * float(i));
  t_Physic::BuildDistTable();
  // The scale is (rating - 49) x 2, so one point of rating moves it by two: 86 is enough against
  // this traffic and 84 is not.
  shooter->m_record->m_rating[8] = 92;  // scaled 86
  EXPECT_TRUE(DunkFits(shooter, false));
  shooter->m_record->m_rating[8] = 91;  // scaled 84
  EXPECT_FALSE(DunkFits(shooter, false));
  // Force overrides the rating and traffic test, but the last check shows that it does not
  // override the facing.
  EXPECT_TRUE(DunkFits(shooter, true));
  // Facing away.
  shooter->m_playerPhysic.m_facing += 180.0f;
  EXPECT_FALSE(DunkFits(shooter, true));
}

TEST_F(ShootingTest, LayupColumnAllowsRatingOverThirtyDefenders) {
  shooter->m_record->m_height = 76;
  GiveBall(*shooter);
  Stand(shooter, 50.0f);
  // 60 / 30 = 2 defenders are tolerated, so the third one tips the result.
  shooter->m_record->m_rating[11] = 79;  // scaled 60: two in the column
  // Puts the first n opponents 15, 25 and 35 in out from the rim, on the line to the shooter at 50
  // in, and sends the others far away.
  auto column = [&](int n) {
    for (int i = 0; i < 3; ++i)
      Player[5 + i].m_playerPhysic.m_position =
          i < n ? Vec3(rim.x - dir * (15.0f + 10.0f * float(i)), 0.0f, 0.0f) : Vec3(-dir * 300.0f, 0.0f, 200.0f);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  };
  column(2);
  EXPECT_TRUE(LayupFits(shooter));
  column(3);
  EXPECT_FALSE(LayupFits(shooter));
  // The forced question still says yes with three in the column.
  EXPECT_EQ(IsLayupPossible(shooter, true), 1);
}

TEST_F(ShootingTest, MeterMarksByDistanceAndDifficulty) {
  const struct {
    float d;
    int difficulty;
    // The marks are frames counted down from 36. Distance and difficulty draw them together: from
    // 60 in the last mark is 2 at difficulty 0 but 13 at difficulty 1, and from 400 in it is 15 at
    // difficulty 0.
    int marks[4];
  } cases[] = {{300, 2, {36, 35, 32, 26}}, {60, 0, {36, 32, 22, 2}}, {400, 0, {36, 36, 29, 15}}, {60, 1, {36, 34, 27, 13}}};
  for (const auto &c : cases) {
    SetDifficulty(c.difficulty);
    Stand(shooter, c.d);
    // Init works out the marks from the current spot and difficulty, so both must be set first.
    ShootingManager.Init(shooter, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ShootingManager.m_marks[i], c.marks[i]) << c.d << " mark " << i;
    EXPECT_EQ(ShootingManager.m_releaseFrame, -1);
  }
  ShootingManager.Reset();
}

TEST_F(ShootingTest, MeterDisappearsAfterNinetyFrames) {
  overlay->m_options.m_option[LowmemGameOptions::ShotMeter] = 1;
  GiveBall(*shooter);
  ShootingManager.Init(shooter, 0);
  EXPECT_EQ(ShootingManager.m_visible, 1);
  int frames = 0;
  // The limit of 200 ends the loop if the meter never hides; the update that hides it is counted,
  // giving 90.
  while (ShootingManager.m_visible && frames < 200) {
    ShootingManager.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 90);
  ShootingManager.Reset();
}

TEST(ShootingHistoryTest, RingsPushNewestFirstAndPeriodsForgetTheOldest) {
  t_TeamShootingStrategy::Init(0);
  // An empty slot holds -1 in both rings, hence the sum of -2.
  for (const t_ShootingHistory &h : t_TeamShootingStrategy::s_history)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(h.m_made[i] + h.m_missed[i], -2);
  const int kinds[] = {3, 1, 0, 2};
  for (int k : kinds) {
    // The attempt records the kind and the result then files it. Kind 1 gets result 2 and lands
    // among the misses; 3, 0 and 2 get result 0, so the makes read 2, 0, 3 from the newest.
    t_TeamShootingStrategy::ShotAttempt(1, k);
    t_TeamShootingStrategy::ShotResult(1, k == 1 ? 2 : 0);
  }
  // A result of -1 files nothing: the newest make is still 2.
  t_TeamShootingStrategy::ShotResult(1, -1);
  const t_ShootingHistory &h = t_TeamShootingStrategy::s_history[1];
  EXPECT_EQ(h.m_made[0], 2);
  EXPECT_EQ(h.m_made[1], 0);
  EXPECT_EQ(h.m_made[2], 3);
  EXPECT_EQ(h.m_missed[0], 1);
  // Starting a later period drops the oldest of the three makes, kind 3, but keeps the single
  // miss.
  t_TeamShootingStrategy::Init(1);
  EXPECT_EQ(h.m_made[1], 0);
  EXPECT_EQ(h.m_made[2], -1);
  EXPECT_EQ(h.m_missed[0], 1);
  EXPECT_EQ(t_TeamShootingStrategy::s_history[0].m_made[0], -1);
  // The history is static, so it is emptied for whichever test runs next.
  t_TeamShootingStrategy::Init(0);
}

}  // namespace
