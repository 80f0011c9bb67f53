#include "game/sound/Announce.h"

#include <gtest/gtest.h>

#include "game/ai/gamestate.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"
#include "tests/game/sound/comment_fixture.h"

namespace commenttest {
namespace {

std::vector<int> Announced() {
  std::vector<int> s;
  for (int i = 0; i < Announce::m_nPhrase; ++i) s.push_back(Announce::s_sentenceIds[i]);
  return s;
}

class AnnounceTest : public CommentTest {
 protected:
  void SetUp() override {
    CommentTest::SetUp();
    overlay->m_gameType = GameTypeAttract;
    Announce::m_nPhrase = 0;
    Announce::m_bFluff = 0;
    m_periodOver = GameState.m_periodOverResult;
    m_state = GameState.m_state;
  }
  void TearDown() override {
    GameState.m_periodOverResult = m_periodOver;
    GameState.m_state = m_state;
    Announce::m_nPhrase = 0;
    CommentTest::TearDown();
  }
  // The sentences handed over while f runs.
  template <class F>
  std::vector<std::string> Sentences(F f) {
    host::TraceCapture cap;
    f();
    return cap.linesStartingWith("announce sentence");
  }
  int m_periodOver = 0;
  t_GameState::State m_state = t_GameState::PreGame;
};

// A shooter whose name is not recorded is called by his shirt number.
TEST_F(AnnounceTest, AFreeThrowByAPlayerWithoutANameCallsHisNumber) {
  GamePlayerData &p = PlayerAt(0, 2);
  p.m_nameKind = 0;
  p.m_shirtNumber = 23;
  Announce::AtTheLine(0, 2, 2);
  const std::vector<int> s = Announced();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_GE(s[0], 0);
  EXPECT_LE(s[0], 2);
  EXPECT_EQ(s[1], 951);
  EXPECT_EQ(s[2], 1240);

  // Named players: their name, excited after a home basket; kinds past 2 say nothing.
  Announce::NameByPosition(0, 1, true);
  EXPECT_EQ(Announced(), std::vector<int>{Announce::kExcitedName + NameOf(0, 1)});
  Announce::NameByPosition(1, 1, false);
  EXPECT_EQ(Announced(), std::vector<int>{Announce::kName + NameOf(1, 1)});
  PlayerAt(1, 4).m_nameKind = 3;
  EXPECT_TRUE(Sentences([] { Announce::NameByPosition(1, 4, false); }).empty());
}

TEST_F(AnnounceTest, ClubsAreNamedExceptInASpecialGame) {
  Announce::Timeout(1);
  EXPECT_EQ(Announced(), std::vector<int>{1338 + kClub[1]});
  Announce::OutOfBounds(0);
  ASSERT_EQ(Announced().size(), 2u);
  EXPECT_EQ(Announced()[1], 1242 + kClub[0]);

  overlay->m_gameType = GameTypeSpecial;
  overlay->m_subType = 1;
  Announce::Timeout(1);
  EXPECT_EQ(Announced(), std::vector<int>{Announce::kSpecialTimeout});
  Announce::OutOfBounds(0);
  EXPECT_EQ(Announced().size(), 1u);
  // Sub-type 4 is a league-like game.
  overlay->m_subType = 4;
  Announce::Timeout(1);
  EXPECT_EQ(Announced(), std::vector<int>{1338 + kClub[1]});
}

// Two fouls in three name only the fouler's club; the rest name him and count his fouls, unless the
// count has no phrase (a seventh personal or a sixth team foul).
TEST_F(AnnounceTest, FoulsNameTheClubOrCountTheFoulerAndTeamFouls) {
  const int roster = TeamInfo[1].m_lineup[3];
  const struct {
    int personal, team;
    bool counted;
  } cases[] = {{1, 1, true}, {6, 5, true}, {7, 1, false}, {3, 6, false}};
  GameState.m_state = t_GameState::InPlay;  // statistics count once the match runs
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.personal << " " << c.team);
    PlayerGameStat[1][roster].reset();
    PlayerGameStat[1][roster].add(StatPersonalFouls, c.personal);
    int clubOnly = 0, named = 0;
    for (uint32_t seed = 1; seed <= 90; ++seed) {
      Random.SetState(seed);
      const std::vector<std::string> said = Sentences([&] { Announce::Foul(1, 3, c.team); });
      const std::vector<int> s = Announced();
      if (s == std::vector<int>{1273 + kClub[1]}) {
        ++clubOnly;
        continue;
      }
      ++named;
      if (!c.counted) {
        EXPECT_TRUE(said.empty());
        EXPECT_EQ(s.size(), 0u);
        continue;
      }
      ASSERT_EQ(s.size(), 3u);
      EXPECT_GE(s[0], 424);
      EXPECT_LE(s[0], 428);
      EXPECT_EQ(s[1], Announce::kName + NameOf(1, 3));
      EXPECT_EQ(s[2], 428 + 5 * (c.personal - 1) + c.team);
    }
    EXPECT_GT(clubOnly, 45);
    EXPECT_GT(named, 15);
  }
}

TEST_F(AnnounceTest, TheTwoMinuteWarningComesOnceInTheLastPeriodOnly) {
  for (int quarter : {2, 3, 4}) {
    SCOPED_TRACE(quarter);
    GameGlobals::g_iQuarter = quarter;
    GameGlobals::g_iTimeRemainingMinutes = 1;
    GameState.m_periodOverResult = 0;
    Announce::InitQuarter();
    const std::vector<std::string> said = Sentences([] {
      Announce::Update();
      Announce::Update();
    });
    EXPECT_EQ(said.size(), quarter == 3 ? 1u : 0u);
    if (quarter == 3) {
      EXPECT_GE(Announced()[0], 465);
      EXPECT_LE(Announced()[0], 470);
    }
  }
}

// The filler timer runs only in the break after a period: the first line 120..210 ticks in, then one
// every 450..453 ticks; none after the fourth period.
TEST_F(AnnounceTest, FillersComeInTheBreaksBeforeTheLastPeriod) {
  for (int quarter : {0, 3}) {
    SCOPED_TRACE(quarter);
    GameGlobals::g_iQuarter = quarter;
    GameGlobals::g_iTimeRemainingMinutes = 5;
    Announce::InitQuarter();
    const int first = Announce::m_fluffTimer.GetCount();
    EXPECT_TRUE(first == 120 || first == 150 || first == 180 || first == 210) << first;
    // During play the timer stands.
    GameState.m_periodOverResult = 0;
    for (int t = 0; t < 300; ++t) Announce::Update();
    EXPECT_EQ(Announce::m_fluffTimer.GetCount(), first);
    GameState.m_periodOverResult = 1;
    host::TraceCapture cap;
    std::vector<int> at;
    for (int t = 1; t <= 1200; ++t) {
      const size_t before = cap.linesStartingWith("announce sentence").size();
      Announce::Update();
      if (cap.linesStartingWith("announce sentence").size() > before) at.push_back(t);
    }
    if (quarter == 3) {
      EXPECT_TRUE(at.empty());
      continue;
    }
    ASSERT_GE(at.size(), 2u);
    EXPECT_EQ(at[0], first);
    EXPECT_GE(at[1] - at[0], 450);
    EXPECT_LE(at[1] - at[0], 453);
    EXPECT_GE(Announce::s_sentenceIds[0], 901);
    EXPECT_LE(Announce::s_sentenceIds[0], 914);
  }
}

}  // namespace
}  // namespace commenttest
