// The play-by-play of fouls, free throws, ball handling, rebounds, loose balls, the shot clock and
// violations, as phrase-number sentences.
#include <gtest/gtest.h>

#include <functional>

#include "game/ai/gamestate.h"
#include "game/viewer/ScoreHistory.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"
#include "tests/game/sound/comment_fixture.h"

namespace commenttest {
namespace {

class CommentPlays : public CommentTest {
 protected:
  void SetUp() override {
    CommentTest::SetUp();
    m_state = GameState.m_state;
    GameState.m_state = t_GameState::InPlay;  // statistics count once the match runs
  }
  void TearDown() override {
    GameState.m_state = m_state;
    CommentTest::TearDown();
  }
  void SetFouls(int side, int position, int fouls) {
    PlayerStats &s = PlayerGameStat[side][TeamInfo[side].m_lineup[position]];
    s.reset();
    s.add(StatPersonalFouls, fouls);
  }
  t_GameState::State m_state = t_GameState::PreGame;
};

// With a foul-out limit of 6 the sixth foul is the foul-out call and the fifth foul trouble; with no
// limit, neither.
TEST_F(CommentPlays, FoulOutsAndFoulTroubleFollowTheLimit) {
  const struct {
    int limit, fouls, mood;
    const PhraseGroup &group;
  } cases[] = {
      {6, 6, 0, g_randcycleFoul6S}, {6, 6, 1, g_randcycleFoul6X}, {5, 5, 0, g_randcycleFoulOut},
      {6, 5, 0, g_randcycleFoulTrouble},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " " << c.fouls << " " << c.mood);
    Rules->m_rule[LowmemRules::FoulOutLimit] = uint8_t(c.limit);
    CrowdMood::s_crowdMood = c.mood;
    SetFouls(1, 2, c.fouls);
    bool seen = false;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      Random.SetState(seed);
      Comment::g_iLastPlayerSaid = -1;
      const Sentence s = Call([] { Comment::Foul(FoulReachIn, 1, 2, 2, false); });
      ASSERT_FALSE(s.empty());
      const bool trouble = Has(s, g_randcycleFoulTrouble) || Has(s, g_randcycleFoulTroubleS);
      const bool out = Has(s, g_randcycleFoulOut) || Has(s, g_randcycleFoulOutS) || Has(s, g_randcycleFoul6S) ||
                       Has(s, g_randcycleFoul6X);
      EXPECT_TRUE(c.fouls == c.limit ? out : trouble) << s[0];
      seen |= Has(s, c.group);
    }
    EXPECT_TRUE(seen);
  }
  // No fouling out: a player past five fouls gets a foul call of another kind.
  Rules->m_rule[LowmemRules::FoulOutLimit] = 0;
  CrowdMood::s_crowdMood = 0;
  SetFouls(1, 2, 6);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Random.SetState(seed);
    const Sentence s = Call([] { Comment::Foul(FoulDefensive, 1, 2, 2, false); });
    EXPECT_FALSE(Has(s, g_randcycleFoulTrouble) || Has(s, g_randcycleFoulOut) || Has(s, g_randcycleFoul6S));
  }
}

// A stop-the-clock call needs no whole minute left, a home lead below 7 and fewer than 7 team fouls.
TEST_F(CommentPlays, IntentionalFoulsStopTheClockOnlyLate) {
  Rules->m_rule[LowmemRules::FoulOutLimit] = 0;
  SetFouls(0, 1, 1);
  SetPoints(0, 53);
  SetPoints(1, 50);
  auto stopCalls = [&](int minutes, int seconds) {
    GameGlobals::g_iTimeRemainingMinutes = int16_t(minutes);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(seconds);
    int n = 0;
    for (uint32_t seed = 1; seed <= 80; ++seed) {
      Random.SetState(seed);
      const Sentence s = Call([] { Comment::Foul(FoulIntentional, 0, 1, 4, false); });
      n += Has(s, g_randcycleStopClock) || Has(s, g_randcycleStopClockS);
    }
    return n;
  };
  EXPECT_EQ(stopCalls(1, 10), 0);
  EXPECT_GT(stopCalls(0, 40), 5);
}

TEST_F(CommentPlays, TeamPenaltiesAndAndOnesAddTheirOwnLines) {
  Rules->m_rule[LowmemRules::FoulOutLimit] = 0;
  SetFouls(0, 1, 2);
  int penalties = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Random.SetState(seed);
    const Sentence s = Call([] { Comment::Foul(FoulReachIn, 0, 1, 7, false); });
    penalties += Has(s, g_randcycleTeamPenalty) || Has(s, g_randcycleTeamPenaltyS);
    EXPECT_TRUE(Has(s, g_randcycleTeamPenalty) || Has(s, g_randcycleTeamPenaltyS)) << seed;
  }
  EXPECT_EQ(penalties, 20);
  // The sixth team foul has no penalty line.
  Random.SetState(3);
  EXPECT_FALSE(Has(Call([] { Comment::Foul(FoulReachIn, 0, 1, 6, false); }), g_randcycleTeamPenalty));
  // An and-one on a made three: the static table of its own.
  const Sentence s = Call([] { Comment::Foul(FoulAndOne, 0, 1, 3, false); });
  EXPECT_TRUE(Has(s, g_randcycleFoulAnd1_3PtrMade));
}

// Two free throws at 70-71 in the fourth period: the first ties the game and may get the tie call;
// the score history is updated after the second, whatever was said.
TEST_F(CommentPlays, FreeThrowsCallTiesAndUpdateTheScoreAfterTheLast) {
  GameGlobals::g_iQuarter = 3;
  int ties = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random.SetState(seed);
    SetPoints(0, 70);
    SetPoints(1, 71);
    ScoreHistory::StaticInit();
    const int changes = ScoreHistory::g_nScores;
    Comment::AtTheLine(0, 2, 2);
    EXPECT_EQ(Comment::g_nFreeThrowsAwarded, 2);
    SetPoints(0, 71);
    const Sentence first = Call([] { Comment::FreeThrowResult(true); });
    ties += Has(first, g_randcycleFreeThrowTie) || Has(first, g_randcycleFreeThrowTieS);
    EXPECT_EQ(ScoreHistory::g_nScores, changes);
    SetPoints(0, 72);
    Call([] { Comment::FreeThrowResult(true); });
    EXPECT_EQ(Comment::g_nFreeThrowsTaken, 2);
    EXPECT_EQ(Comment::g_nFreeThrowsMade, 2);
    EXPECT_EQ(ScoreHistory::g_anPoints[0], 72);
  }
  EXPECT_GT(ties, 5);
}

// The calls that the clock, the state or the kind silence.
TEST_F(CommentPlays, CallsSilencedByTheClockTheStateOrTheKind) {
  const struct {
    const char *what;
    int minutes, seconds;
    t_GameState::State state;
    std::function<void()> call;
    bool silent;
  } cases[] = {
      {"up court at 0:24", 0, 24, t_GameState::InPlay, [] { Comment::HandleBall(Comment::HandleUpCourt, 0, 1, -1); }, true},
      {"up court at 1:05", 1, 5, t_GameState::InPlay, [] { Comment::HandleBall(Comment::HandleUpCourt, 0, 1, -1); }, false},
      {"up court at 0:25", 0, 25, t_GameState::InPlay, [] { Comment::HandleBall(Comment::HandleUpCourtRunning, 0, 1, -1); }, false},
      {"rebound at 0:01", 0, 1, t_GameState::InPlay, [] { Comment::Rebound(Comment::ReboundDefensive, 1, 2); }, true},
      {"rebound at 0:02", 0, 2, t_GameState::InPlay, [] { Comment::Rebound(Comment::ReboundDefensive, 1, 2); }, false},
      {"loose ball during an inbound", 3, 0, t_GameState::Inbound, [] { Comment::LooseBallRecovery(0, 1); }, true},
      {"loose ball in play", 3, 0, t_GameState::InPlay, [] { Comment::LooseBallRecovery(0, 1); }, false},
      {"a bounce pass", 3, 0, t_GameState::InPlay, [] { Comment::Pass(Comment::PassBounce, 0, 1, 2); }, true},
      {"an inbound pass", 3, 0, t_GameState::InPlay, [] { Comment::Pass(Comment::PassInbound, 0, 1, 2); }, false},
      {"a handle of no kind", 3, 0, t_GameState::InPlay, [] { Comment::HandleBall(Comment::HandleBallType(4), 0, 1, -1); }, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    GameGlobals::g_iTimeRemainingMinutes = int16_t(c.minutes);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(c.seconds);
    GameState.m_state = c.state;
    // The rebound's own draws decide whether the play-by-play or the colour line is said: any seed
    // that says something will do.
    bool said = false;
    for (uint32_t seed = 1; seed <= 8 && !said; ++seed) {
      Random.SetState(seed);
      Comment::g_iLastPlayerSaid = -1;
      said = !Call(c.call).empty();
    }
    EXPECT_EQ(said, !c.silent);
  }
  // Back to the basket (3) has no play-by-play call of its own.
  GameGlobals::g_iTimeRemainingMinutes = 3;
  const Sentence s = Call([] { Comment::Violation(ViolationBackToBasket, 0, 1); });
  for (const Phrase &p : s) EXPECT_NE(p.table, 0) << p;
}

// The shot-clock call comes once per run, below a trigger second drawn from 7..10 at each reset.
TEST_F(CommentPlays, TheShotClockCallIsMadeOncePerRun) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Random.SetState(seed);
    Comment::ResetSaidShotClock();
    EXPECT_GE(Comment::g_iShotClockTrigger, 7);
    EXPECT_LE(Comment::g_iShotClockTrigger, 10);
  }
  Comment::ResetSaidShotClock();
  const Sentence first = Call([] { Comment::ShotClock(); });
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(In(g_randcycleShotClockLow, first[0]));
  EXPECT_TRUE(Call([] { Comment::ShotClock(); }).empty());
  Comment::ResetSaidShotClock();
  EXPECT_FALSE(Call([] { Comment::ShotClock(); }).empty());
}

// A scripted run of fouls, free throws, passes, rebounds, steals, violations and moves from a fresh
// start (no group initialised yet) with a fixed seed: how many draws each call takes from the shared
// generator and what it says. A change in the order or number of draws changes every later line.
TEST_F(CommentPlays, DrawsOfAScriptedRunOfPlays) {
  ResetPhraseGroups();
  Random.SetState(20261219);
  Rules->m_rule[LowmemRules::FoulOutLimit] = 6;
  SetFouls(1, 2, 3);
  SetPoints(0, 40);
  SetPoints(1, 38);
  GameGlobals::g_iQuarter = 2;
  const std::function<void()> script[] = {
      [] { Comment::Foul(FoulReachIn, 1, 2, 3, false); },
      [] { Comment::AtTheLine(0, 1, 2); },
      [] { Comment::FreeThrowResult(true); },
      [] { Comment::FreeThrowResult(false); },
      [] { Comment::Pass(Comment::PassInside, 0, 1, 2); },
      [] { Comment::Rebound(Comment::ReboundDefensive, 1, 3); },
      [] { Comment::Steal(0, 2, 4); },
      [] { Comment::Violation(ViolationTravelling, 1, 4); },
      [] { Comment::HandleBall(Comment::HandleDrive, 0, 0, -1); },
      [] { Comment::Block(1, 1); },
      [] { Comment::LooseBallRecovery(0, 3); },
      [] { Comment::Foul(FoulBlocking, 0, 3, 7, true); },
  };
  std::vector<std::string> got;
  host::TraceCapture cap;
  int k = 0;
  for (const auto &call : script) {
    CrowdMood::s_crowdMood = k++ % 3 == 2 ? 1 : 0;
    cap.clear();
    const uint32_t before = Random.GetState();
    call();
    got.push_back(DrawsAndSentence(before, cap));
  }
  const std::vector<std::string> want = {
      "138 0:2319 0:55 1:233", "17 -",       "12 0:2298 0:1011",  "1 0:1020",
      "25 0:1141",             "29 0:1078 1:401", "10 0:5777 1:447", "61 0:651 1:495",
      "41 0:804",              "21 0:715 1:416",  "9 0:4110 0:857",  "3 0:561 0:586 1:210",
  };
  EXPECT_EQ(got, want);
}

}  // namespace
}  // namespace commenttest
