// The play-by-play of the match flow, as phrase-number sentences.
#include <gtest/gtest.h>

#include <functional>

#include "game/ai/gamestate.h"
#include "game/ai/soundai.h"
#include "game/viewer/ScoreHistory.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"
#include "tests/game/sound/comment_fixture.h"

namespace commenttest {
namespace {

class CommentFlow : public CommentTest {
 protected:
  void SetUp() override {
    CommentTest::SetUp();
    m_state = GameState.m_state;
    GameState.m_state = t_GameState::InPlay;
    Comment::g_bTriggerPlayerProfile = 0;
    Comment::g_bTriggerBanter = 0;
    Comment::g_bSignedOff = 0;
  }
  void TearDown() override {
    GameState.m_state = m_state;
    Comment::g_bTriggerPlayerProfile = Comment::g_bTriggerBanter = Comment::g_bSignedOff = 0;
    GameGlobals::g_anTimeoutsRemaining[0] = GameGlobals::g_anTimeoutsRemaining[1] = 0;
    CommentTest::TearDown();
  }
  void Clubs(int home, int away) {
    overlay->m_teamId[0] = int16_t(home);
    overlay->m_teamId[1] = int16_t(away);
  }
  t_GameState::State m_state = t_GameState::PreGame;
};

// A league welcome without the 25 % draw: a home block entry + the home id, an away block entry + the
// away id, then the colour commentator's thanks; an all-star game names no clubs.
TEST_F(CommentFlow, WelcomesNameTheClubsOfALeagueGame) {
  Clubs(3, 17);
  int league = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random.SetState(seed);
    const Sentence s = Call([] { Comment::WelcomeIntro(); });
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(Comment::g_bTriggerPlayerProfile, 1);
    if (Has(s, g_randcycleGenericWelcome)) {
      ASSERT_GE(s.size(), 3u);
      EXPECT_EQ(s[1], (Phrase{0, 367 + 3}));
      EXPECT_EQ(s[2], (Phrase{0, 220 + 17}));
      continue;
    }
    ++league;
    bool home = false, away = false;
    for (int base : {251, 280, 309, 338}) home |= s[0] == Phrase{0, base + 3};
    for (int base : {398, 427, 456, 485}) away |= s[1] == Phrase{0, base + 17};
    EXPECT_TRUE(home && away) << s[0] << " " << s[1];
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(In(g_randcycleThanksIntroW, s[2])) << s[2];
  }
  EXPECT_GT(league, 20);

  Clubs(29, 30);
  const Sentence s = Call([] { Comment::WelcomeIntro(); });
  ASSERT_FALSE(s.empty());
  EXPECT_TRUE(In(g_randcycleAllStarWelcome, s[0]));
  for (const Phrase &p : s) EXPECT_FALSE(p.table == 0 && (p.id >= 220 && p.id < 398)) << p;
  // One all-star side: the generic welcome and both clubs.
  Clubs(3, 29);
  const Sentence g = Call([] { Comment::WelcomeIntro(); });
  EXPECT_TRUE(In(g_randcycleGenericWelcome, g[0]));
  EXPECT_EQ(g[1], (Phrase{0, 367 + 3}));
}

// The profile is said once after a welcome; an all-star side always gets the team profile and answer.
TEST_F(CommentFlow, TheProfileFollowsTheWelcomeOnceAndFallsBackToTheTeam) {
  EXPECT_TRUE(Call([] { Comment::ProfileIntro(0, 1); }).empty());
  Clubs(29, 16);
  PlayerAt(0, 1).m_speechFlags = 4 | 1;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Random.SetState(seed);
    Comment::g_bTriggerPlayerProfile = 1;
    const Sentence s = Call([] { Comment::ProfileIntro(0, 1); });
    ASSERT_FALSE(s.empty());
    for (const Phrase &p : s) EXPECT_FALSE(p.table == 2 && p.id >= 419 && p.id < 619) << "a player profile " << p;
    bool answer = Has(s, g_randcycleGenTeamReponse);
    for (const Phrase &p : s) answer |= p.table == 0 && (p.id == 6012 + 2 * 29 || p.id == 6013 + 2 * 29);
    EXPECT_TRUE(answer);
    EXPECT_EQ(Comment::g_bTriggerPlayerProfile, 0);
    EXPECT_TRUE(Call([] { Comment::ProfileIntro(0, 1); }).empty());
  }
}

TEST_F(CommentFlow, SubstitutionsCallFoulTroubleAgainstTheLimit) {
  const struct {
    int limit, fouls;
    const PhraseGroup &group;
  } cases[] = {{6, 4, g_randcycleSubFoulTrouble}, {6, 3, g_randcycleSub}, {0, 5, g_randcycleSub}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.limit << " " << c.fouls);
    Rules->m_rule[LowmemRules::FoulOutLimit] = uint8_t(c.limit);
    PlayerStats &st = PlayerGameStat[1][TeamInfo[1].m_lineup[2]];
    st.reset();
    st.add(StatPersonalFouls, c.fouls);
    const Sentence s = Call([] { Comment::CPUSubstitution(1, 2, 4); });
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(In(c.group, s[0])) << s[0];
  }
}

TEST_F(CommentFlow, TimeoutsCountWhatIsLeftHalfTheTime) {
  GameGlobals::g_anTimeoutsRemaining[1] = 6;
  int first = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Random.SetState(seed);
    const Sentence s = Call([] { Comment::Timeout(Comment::TimeoutGeneral, 1); });
    ASSERT_FALSE(s.empty());
    const bool count = Has(s, g_randcycleFirst);
    first += count;
    EXPECT_TRUE(count || Has(s, g_randcycleTimeoutGen) || Has(s, g_randcycleTimeoutGenS));
  }
  EXPECT_GT(first, 15);
  EXPECT_LT(first, 45);
  GameGlobals::g_anTimeoutsRemaining[1] = 9;
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    Random.SetState(seed);
    const Sentence s = Call([] { Comment::Timeout(Comment::TimeoutGeneral, 1); });
    EXPECT_TRUE(Has(s, g_randcycleTimeoutGen) || Has(s, g_randcycleTimeoutGenS));
  }
  EXPECT_TRUE(Call([] { Comment::Timeout(Comment::TimeoutStopRun, 1); }).empty());
}

// Period ends: the score after the first three, the colour line on a tie, nothing after regulation
// unless tied; half-time at 50-38 sets the banter flag without a sentence.
TEST_F(CommentFlow, PeriodEndsAndBreaks) {
  GameGlobals::g_iQuarter = 3;
  SetPoints(0, 80);
  SetPoints(1, 75);
  EXPECT_TRUE(Comment::QuarterOver());
  EXPECT_TRUE(Call([] { Comment::QuarterOver(); }).empty());
  SetPoints(1, 80);
  const Sentence tie = Call([] { Comment::QuarterOver(); });
  ASSERT_FALSE(tie.empty());
  EXPECT_TRUE(In(g_randcycleQuarter4th, tie[0]) || In(g_randcycleQtrOverFourth, tie[0]));

  GameGlobals::g_iQuarter = 1;
  SetPoints(0, 50);
  SetPoints(1, 38);
  EXPECT_TRUE(Call([] { Comment::BetweenQuarterBanter(); }).empty());
  EXPECT_EQ(Comment::g_bTriggerBanter, 1);
  // The hub asks for it only until the flag is set.
  SoundAI::BetweenQuarterBanter();
  SetPoints(1, 45);
  Comment::g_bTriggerBanter = 0;
  const Sentence close = Call([] { Comment::BetweenQuarterBanter(); });
  ASSERT_FALSE(close.empty());
  EXPECT_TRUE(In(g_randcycleQuarterHalfClose, close[0]));
  // After the first period the visitors' history and its answer.
  GameGlobals::g_iQuarter = 0;
  const Sentence history = Call([] { Comment::BetweenQuarterBanter(); });
  EXPECT_TRUE(Has(history, g_randcycleHistoryResponse));
}

// The final call names the winner's club; after overtime its own line. The sign-off is said once a
// match, and again after the hub's game over clears it.
TEST_F(CommentFlow, TheFinalCallAndTheSignOff) {
  SetPoints(0, 90);
  SetPoints(1, 88);
  GameGlobals::g_iQuarter = 4;
  const Sentence s = Call([] { Comment::GameOver(); });
  ASSERT_GE(s.size(), 2u);
  EXPECT_TRUE(Has(s, g_randcycleGameOverOverTimeS));
  GameGlobals::g_iQuarter = 3;
  EXPECT_TRUE(Has(Call([] { Comment::GameOver(); }), g_randcycleGameOverGameS));

  EXPECT_FALSE(Call([] { Comment::SignOff(); }).empty());
  EXPECT_TRUE(Call([] { Comment::SignOff(); }).empty());
  SoundAI::GameOver();
  EXPECT_FALSE(Call([] { Comment::SignOff(); }).empty());
}

}  // namespace
}  // namespace commenttest
