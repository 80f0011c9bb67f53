#include "game/ai/streak.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/ai/gamestate.h"
#include "game/ai/personphys.h"
#include "game/ai/player.h"
#include "game/ai/gameglobals.h"
#include "game/ai/ranking.h"
#include "game/ai/shothistory.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

// The first seed from `from` whose next Get(100) falls below (or at or above) p.
uint32_t seedWhere(bool below, int p, uint32_t from = 1) {
  for (uint32_t s = from;; ++s) {
    t_Random r;
    r.SetState(s);
    if ((r.Get(100u) < unsigned(p)) == below) return s;
  }
}

// A make by a 95-rated shooter whose chance fails: he turns hot only at his fourth.
void unluckyMake(t_Streak &s) {
  Random.SetState(seedWhere(false, 50));
  s.ShotMade(95);
}

TEST(Streak, HotAtTheThresholdOrByChanceFromTheSecondMake) {
  struct Case {
    int rating, threshold, percent;
  } cases[] = {{92, 4, 50}, {90, 4, 50}, {89, 5, 30}, {80, 5, 30}, {79, 7, 10}, {40, 7, 10}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rating);
    // Every chance fails: hot exactly at the threshold, one draw for each make from the second.
    t_Streak s;
    for (int n = 1; n < c.threshold; ++n) {
      const uint32_t seed = seedWhere(false, c.percent);
      Random.SetState(seed);
      s.ShotMade(c.rating);
      EXPECT_EQ(s.m_hot, 0) << n;
      EXPECT_EQ(Random.GetState() != seed, n >= 2) << "make " << n << " draws";
    }
    Random.SetState(7);
    s.ShotMade(c.rating);
    EXPECT_EQ(s.m_hot, 1);
    EXPECT_EQ(s.m_hotFrom, c.threshold);
    EXPECT_EQ(Random.GetState(), 7u);  // at the threshold there is no draw
    // A chance that comes up on the second make.
    t_Streak lucky;
    lucky.ShotMade(c.rating);
    Random.SetState(seedWhere(true, c.percent));
    lucky.ShotMade(c.rating);
    EXPECT_EQ(lucky.m_hot, 1);
    EXPECT_EQ(lucky.m_hotFrom, 2);
  }
}

TEST(Streak, MissesMakesAndTimeouts) {
  t_Streak s;
  for (int i = 0; i < 4; ++i) unluckyMake(s);
  ASSERT_EQ(s.m_hot, 1);
  s.ShotMiss();  // a miss ends the hot streak and counts toward cold
  EXPECT_EQ(s.m_hot, 0);
  EXPECT_EQ(s.m_makes, 0);
  EXPECT_EQ(s.m_misses, 1);
  for (int i = 0; i < 2; ++i) s.ShotMiss();
  EXPECT_EQ(s.m_cold, 0);
  s.ShotMiss();
  EXPECT_EQ(s.m_cold, 1);
  s.ShotMade(10);  // a make ends it
  EXPECT_EQ(s.m_cold, 0);
  EXPECT_EQ(s.m_misses, 0);

  struct Case {
    int makes, hotAfter, makesAfter;
  } cases[] = {{4, 0, 2}, {5, 0, 3}, {6, 1, 4}, {9, 1, 7}};
  for (const Case &c : cases) {
    t_Streak h;
    for (int i = 0; i < c.makes; ++i) unluckyMake(h);  // hot from 4
    h.TimeoutHotReset();
    EXPECT_EQ(h.m_hot, c.hotAfter) << c.makes;
    EXPECT_EQ(h.m_makes, c.makesAfter) << c.makes;
  }
  t_Streak one;
  one.ShotMade(50);
  one.TimeoutHotReset();
  EXPECT_EQ(one.m_makes, 0);
}

TEST(Streak, TeamRuns) {
  t_Streak s;
  s.ContinuousAdd();
  s.ContinuousAdd();
  s.ContinuousReset();
  EXPECT_EQ(s.m_run, 0);
  EXPECT_EQ(s.m_lastRun, 2);
  s.ContinuousAdd();
  EXPECT_EQ(s.m_lastRun, 0);
  s.UnansweredAdd();
  s.UnansweredAdd();
  EXPECT_EQ(s.m_unanswered, 2);
  s.UnansweredReset();
  EXPECT_EQ(s.m_unanswered, 0);
}

class ShotList : public ::testing::Test {
 protected:
  void SetUp() override {
    GameState.m_state = t_GameState::InPlay;
    ShotHistory.Init();
  }
  void TearDown() override { GameState.m_state = t_GameState::PreGame; }
};

TEST_F(ShotList, RecordsAttemptsAndMakes) {
  EXPECT_EQ(GameGlobals::g_pshotlist, ShotHistory.m_shots);
  ShotHistory.RecordShot(7, 1, true, 2, -250.9f, 100.4f);
  ShotHistory.RecordShotMade();
  ShotHistory.RecordShot(3, 0, false, 2, 1e9f, -1e9f);
  const ShotRecord &a = ShotHistory.m_shots[0];
  EXPECT_EQ(a.RosterIndex(), 7);
  EXPECT_EQ(a.Period(), 2);
  EXPECT_EQ(a.Made(), 1);
  EXPECT_EQ(a.Three(), 1);
  EXPECT_EQ(a.Side(), 1);
  EXPECT_EQ(a.m_x, -250);
  EXPECT_EQ(a.m_z, 100);
  const uint8_t *raw = reinterpret_cast<const uint8_t *>(&a);
  EXPECT_EQ(raw[0], 7);
  EXPECT_EQ(raw[1], 2);
  EXPECT_EQ(raw[2], 0x11);
  EXPECT_EQ(raw[3], 1);
  EXPECT_EQ(ShotHistory.m_shots[1].Made(), 0);
  EXPECT_EQ(ShotHistory.m_shots[1].m_x, 32767);  // off the court: held at the 16-bit ends
  EXPECT_EQ(ShotHistory.m_shots[1].m_z, -32768);
  EXPECT_EQ(GameGlobals::g_nShots, 2);
}

TEST_F(ShotList, AShootersAttemptFromWhereHeStands) {
  t_Player &p = Player[6];
  const int slot = p.m_rosterSlot, team = p.m_team;
  const Vec3 at = p.m_physic->GetPosition();
  p.m_rosterSlot = 9;
  p.m_team = 1;
  p.m_physic->SetPosition(301.7f, -12.2f);
  ShotHistory.RecordShotAttempt(&p, false, 1);
  ShotHistory.RecordShotAttempt(nullptr, false, 1);
  p.m_rosterSlot = slot;
  p.m_team = team;
  p.m_physic->SetPosition(at.x, at.z);
  ASSERT_EQ(ShotHistory.m_nShots, 1);
  const ShotRecord &s = ShotHistory.m_shots[0];
  EXPECT_EQ(s.RosterIndex(), 9);
  EXPECT_EQ(s.Side(), 1);
  EXPECT_EQ(s.Period(), 1);
  EXPECT_EQ(s.m_x, 301);
  EXPECT_EQ(s.m_z, -12);
}

TEST_F(ShotList, The360thShotIsRecordedButNeverMade) {
  for (int i = 0; i < 359; ++i) ShotHistory.RecordShot(0, 0, false, 0, 0, 0);
  ShotHistory.RecordShotMade();
  EXPECT_EQ(ShotHistory.m_shots[358].Made(), 1);
  ShotHistory.RecordShot(5, 1, false, 0, 0, 0);
  EXPECT_EQ(ShotHistory.m_nShots, 360);
  EXPECT_EQ(ShotHistory.m_shots[359].RosterIndex(), 5);
  ShotHistory.RecordShotMade();
  EXPECT_EQ(ShotHistory.m_shots[359].Made(), 0);
  ShotHistory.RecordShot(6, 1, false, 0, 0, 0);  // dropped
  EXPECT_EQ(ShotHistory.m_nShots, 360);
  EXPECT_EQ(GameGlobals::g_nShots, 360);
  EXPECT_EQ(ShotHistory.m_shots[359].RosterIndex(), 5);
}

TEST_F(ShotList, NothingBeforeTheTipOff) {
  GameState.m_state = t_GameState::PreGame;
  ShotHistory.RecordShot(1, 0, false, 0, 0, 0);
  EXPECT_EQ(ShotHistory.m_nShots, 0);
  GameState.m_state = t_GameState::InPlay;
  ShotHistory.RecordShot(1, 0, false, 0, 0, 0);
  GameState.m_state = t_GameState::PreGame;
  ShotHistory.RecordShotMade();
  EXPECT_EQ(ShotHistory.m_shots[0].Made(), 0);
  GameState.m_state = t_GameState::InPlay;
  ShotHistory.RecordShotMade();  // with no shot yet it would have nothing to mark
  ShotHistory.Init();
  ShotHistory.RecordShotMade();
  EXPECT_EQ(ShotHistory.m_nShots, 0);
}

TEST(Ranking, CountsStartersMoreThanThreeBetter) {
  std::memset(overlay, 0, sizeof *overlay);
  Options->m_option[LowmemGameOptions::RatingMode] = 1;
  // Side 1's starters at line-up slots 0..4 are roster slots 4, 3, 2, 1, 0.
  const int rating0[5] = {70, 70, 73, 74, 90};  // by line-up slot
  for (int s = 0; s < 5; ++s) {
    TeamInfo[1].m_lineup[s] = int16_t(4 - s);
    PlayerInfo[1][4 - s].m_rating[0] = int8_t(rating0[s]);
    PlayerInfo[1][4 - s].m_rating[19] = int8_t(50 + 10 * s);
  }
  RankingManager.Init();
  RankingManager.Sort(1);
  const int want0[5] = {2, 2, 1, 1, 0};  // equal ratings and a gap of exactly 3 do not count
  const int want19[5] = {4, 3, 2, 1, 0};
  for (int s = 0; s < 5; ++s) {
    EXPECT_EQ(RankingManager.Get(1, s)[0], want0[s]) << s;
    EXPECT_EQ(RankingManager.Get(1, s)[19], want19[s]) << s;
    EXPECT_EQ(RankingManager.Get(0, s)[0], 0);
  }
  EXPECT_EQ(RankingManager.Get(2, 0)[0], 0);  // outside the table: a row of zeros
  EXPECT_EQ(RankingManager.Get(0, 5)[19], 0);
  // The arcade ratings zero the whole table.
  Options->m_option[LowmemGameOptions::RatingMode] = 0;
  RankingManager.Sort(0);
  EXPECT_EQ(RankingManager.Get(1, 0)[0], 0);
}

}  // namespace
