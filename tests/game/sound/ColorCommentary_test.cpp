/*
 * Checks which phrase group the colour commentator picks for a given match situation, and when a
 * player's name is worked in. Each test sets the shared state the commentator reads (player flags
 * and ratings, the clock, the Comment globals, the Random seed), calls g_colorCommentary, then
 * looks at the phrases returned by Said(). Phrases pile up in one shared sentence, so loops zero
 * g_nPhrase before each call. Where chance decides, a seed is searched for or its first draw is
 * replayed on a separate generator, which ties these tests to the order in which the commentator
 * draws.
 */
#include "game/sound/ColorCommentary.h"

#include <gtest/gtest.h>

#include "tests/game/sound/comment_fixture.h"

namespace commenttest {
namespace {

using ColorTest = CommentTest;

// A seed whose next draw of Get(100) is below (pass) or at least (fail) p.
uint32_t SeedWhere(int p, bool pass) {
  // The step is odd and the arithmetic wraps at 32 bits, so the search passes through every seed
  // before repeating. There is no other way out: a condition no draw can meet, such as p = 0 with
  // pass true, would loop forever.
  for (uint32_t s = 2654435761u;; s += 2654435761u) {
    t_Random r;
    r.SetState(s);
    // With p = 20, a draw of 19 passes and a draw of 20 fails. Only the local generator advances,
    // so the caller must still put the returned seed into Random.
    if ((r.Get(100u) < unsigned(p)) == pass) return s;
  }
}

TEST_F(ColorTest, UsePlayerNameDrawsOnlyAfterBothTests) {
  // Either flag, 1 or 4, is enough to reach the draw, but a player who was just named is turned
  // down before it. The count matters because an extra draw would shift every later random choice.
  struct {
    int flags;
    bool justNamed;
    int draws;
  } cases[] = {{0, false, 0}, {1, true, 0}, {1, false, 1}, {4, false, 1}};
  for (auto &c : cases) {
    PlayerAt(1, 2).m_speechFlags = uint8_t(c.flags);
    Comment::g_iLastPlayerSaid = c.justNamed ? NameOf(1, 2) : -1;
    const uint32_t before = Random.GetState();
    g_colorCommentary.UsePlayerName(1, 2);
    EXPECT_EQ(DrawsSince(before), c.draws) << "flags " << c.flags;
  }
  // The last case left g_iLastPlayerSaid at -1, so with flag 1 set the draw alone decides: below
  // 20 he is named, from 20 up he is not.
  Random.SetState(SeedWhere(20, true));
  PlayerAt(1, 2).m_speechFlags = 1;
  EXPECT_TRUE(g_colorCommentary.UsePlayerName(1, 2));
  Random.SetState(SeedWhere(20, false));
  EXPECT_FALSE(g_colorCommentary.UsePlayerName(1, 2));
}

TEST_F(ColorTest, AProfileOnlyPlayerHasAProfileButNoName) {
  PlayerAt(0, 1).m_speechFlags = 4;
  g_colorCommentary.PlayerName(0, 1);
  EXPECT_TRUE(Said().empty());
  EXPECT_TRUE(g_colorCommentary.PlayerProfilesIntro(0, 1));
  ASSERT_EQ(Said().size(), 1u);
  const Phrase p = Said()[0];
  EXPECT_EQ(p.table, 2);
  // Which of the three ids 422, 423 and 424 comes up is left open.
  EXPECT_TRUE(p.id == 419 + 3 || p.id == 419 + 4 || p.id == 419 + 5) << p;
  PlayerAt(0, 2).m_speechFlags = 1;
  EXPECT_FALSE(g_colorCommentary.PlayerProfilesIntro(0, 2));
  g_colorCommentary.PlayerName(0, 2);
  // g_nPhrase is not zeroed after the profile phrase, so the name is looked for at the end of the
  // sentence.
  EXPECT_EQ(Said().back(), (Phrase{2, NameOf(0, 2)}));
}

TEST_F(ColorTest, MatchFlowLines) {
  struct Case {
    const char *what;
    void (*call)();
    const PhraseGroup *group;  // null: nothing is said
  } cases[] = {
      {"quarter over, not tied", [] { g_colorCommentary.QuarterOver(50, 48, 1); }, nullptr},
      {"quarter over, tied late", [] { g_colorCommentary.QuarterOver(90, 90, 3); }, &g_randcycleQuarter4thTieW},
      {"quarter over, tied at the half", [] { g_colorCommentary.QuarterOver(40, 40, 1); }, &g_randcycleQuarterHalfTieW},
      {"quarter over, tied in overtime", [] { g_colorCommentary.QuarterOver(99, 99, 4); }, &g_randcycleQuarterNthTieW},
      {"playoff game over", [] { g_colorCommentary.GameOver(GameTypePlayoff, true, 0); }, &g_randcycleGameOverPlayoffGenW},
      {"title clinched", [] { g_colorCommentary.GameOver(GameTypeMatch, true, 3); }, &g_randcycleGameOverChampW},
      {"clinch of an unknown round", [] { g_colorCommentary.GameOver(GameTypeMatch, true, 4); }, nullptr},
      {"league game over", [] { g_colorCommentary.GameOver(GameTypeMatch, false, 2); }, &g_randcycleGameOverGameW},
      {"close at the half", [] { g_colorCommentary.BetweenQuarterBanter(ScoringClose, 1); }, &g_randcycleQuarterHalfCloseW},
      {"close after the third", [] { g_colorCommentary.BetweenQuarterBanter(ScoringClose, 2); }, nullptr},
      {"time-out", [] { g_colorCommentary.Timeout(Comment::TimeoutGeneral); }, &g_randcycleTimeoutGenW},
      {"finals welcome", [] { g_colorCommentary.StartGameIntro(ColorFinals); }, &g_randcycleFinalsWelcomeW},
  };
  // These lines do not look at the clock.
  GameGlobals::g_iTimeRemainingMinutes = 0;
  // One second left is the strictest setting: PlayLines shows the generic miss and goaltending
  // lines falling silent at 0:01.
  GameGlobals::g_iTimeRemainingSeconds = 1;
  for (const Case &c : cases) {
    Comment::g_nPhrase = 0;
    c.call();
    if (!c.group) {
      EXPECT_TRUE(Said().empty()) << c.what;
    } else {
      // Must be an ASSERT, since the next check indexes the first phrase.
      ASSERT_EQ(Said().size(), 1u) << c.what;
      EXPECT_TRUE(In(*c.group, Said()[0])) << c.what;
    }
  }
}

TEST_F(ColorTest, PlayLines) {
  // The clock rows sit on both sides of the limit: a missed hook is silent at 0:01 but spoken at
  // 0:02, while a missed lay-up has its line even at 0:01.
  struct Case {
    const char *what;
    int minutes, seconds;
    void (*call)();
    const PhraseGroup *group;
  } cases[] = {
      {"missed lay-up at 0:01", 0, 1, [] { g_colorCommentary.ShotResult(Comment::ShotLayup, true, 0, 0); }, &g_randcycleMissedLayupW},
      {"missed hook at 0:01", 0, 1, [] { g_colorCommentary.ShotResult(Comment::ShotHook, true, 0, 0); }, nullptr},
      {"missed hook at 0:02", 0, 2, [] { g_colorCommentary.ShotResult(Comment::ShotHook, true, 0, 0); }, &g_randcycleMissedGenW},
      {"made lay-up", 5, 0, [] { g_colorCommentary.ShotResult(Comment::ShotLayup, false, 0, 0); }, nullptr},
      {"missed desperation", 5, 0, [] { g_colorCommentary.ShotResult(Comment::ShotDesperation, true, 0, 0); }, nullptr},
      {"goaltending at 0:01", 0, 1, [] { g_colorCommentary.Violation(ViolationGoaltending, 0, 1); }, nullptr},
      {"goaltending", 1, 0, [] { g_colorCommentary.Violation(ViolationGoaltending, 0, 1); }, &g_randcycleGoalTendingW},
      {"travelling", 1, 0, [] { g_colorCommentary.Violation(ViolationTravelling, 0, 1); }, &g_randcycleTravelW},
      {"team three-point milestone", 3, 0, [] { g_colorCommentary.GoodTeamOffense(OffenseThrees); }, &g_randcycleTeamOff3ptPercentW},
      {"player turnover milestone", 3, 0, [] { g_colorCommentary.GoodPlayerOffense(OffenseTurnovers, 0, 0); }, nullptr},
      {"free-throw tie", 3, 0, [] { g_colorCommentary.FreeThrowEx(ScoringTie); }, &g_randcycleFreeThrowTieW},
      {"score situation, large trail", 3, 0, [] { g_colorCommentary.ShotResultEx(ScoringLarge, false); }, &g_randcycleLargeTrailW},
  };
  for (const Case &c : cases) {
    GameGlobals::g_iTimeRemainingMinutes = int16_t(c.minutes);
    GameGlobals::g_iTimeRemainingSeconds = int16_t(c.seconds);
    PlayerAt(0, 0).m_speechFlags = 0;  // never named, so no draw decides the line
    Comment::g_nPhrase = 0;
    c.call();
    if (!c.group) {
      EXPECT_TRUE(Said().empty()) << c.what;
    } else {
      ASSERT_EQ(Said().size(), 1u) << c.what;
      EXPECT_TRUE(In(*c.group, Said()[0])) << c.what << " " << Said()[0];
    }
  }
}

TEST_F(ColorTest, AMissedThreeThatTouchedNothingHasItsOwnLineNotTheAirball) {
  Comment::g_shotResultType = Comment::ResultMissedClean;
  PlayerAt(1, 0).m_speechFlags = 0;
  g_colorCommentary.ShotResult(Comment::ShotThree, true, 1, 0);
  ASSERT_EQ(Said().size(), 1u);
  EXPECT_TRUE(In(g_randcycleMissed3ptW, Said()[0]));
  // The generic line would say it for a jump-shot kind that reaches it.
  Comment::g_nPhrase = 0;
  // Without the reset above, index 0 would still hold the phrase for the three.
  g_colorCommentary.ShotResult(Comment::ShotGameWinner, true, 1, 0);
  EXPECT_TRUE(In(g_randcycleMissedGenW, Said()[0]));
}

TEST_F(ColorTest, NamedIsDrawnBeforeTheStarRatingIsRead) {
  // Not a star (50 in rating byte 10): the named draw is still made, and his line is the plain one.
  PlayerAt(0, 2).m_speechFlags = 1;
  Random.SetState(SeedWhere(20, true));
  uint32_t before = Random.GetState();
  g_colorCommentary.ShotResult(Comment::ShotThree, false, 0, 2);
  // Exactly one draw for the whole call also shows that picking a phrase within the group takes
  // nothing from Random.
  EXPECT_EQ(DrawsSince(before), 1);
  EXPECT_TRUE(In(g_randcycleMade3ptW, Said()[0]));

  // A star rated 90: named, then an even chance of his name and the WS line, or the EX line.
  PlayerAt(0, 2).m_rating[10] = 90;
  int star = 0, plain = 0;
  for (uint32_t k = 1; k <= 200; ++k) {
    const uint32_t seed = k * 2654435761u;
    Random.SetState(seed);
    // Replays the coming first draw on a second generator, so the expected branch is known before
    // the call. This holds only while the named draw is the first one ShotResult makes.
    t_Random peek;
    peek.SetState(seed);
    const bool named = peek.Get(100u) < 20;
    Comment::g_nPhrase = 0;
    g_colorCommentary.ShotResult(Comment::ShotThree, false, 0, 2);
    const Sentence s = Said();
    if (!named) {
      ++plain;
      ASSERT_EQ(s.size(), 1u);
      EXPECT_TRUE(In(g_randcycleMade3ptW, s[0]));
    } else {
      ++star;
      // The WS line follows his name as a second phrase; the EX line stands alone.
      const bool ws = s.size() == 2 && s[0] == (Phrase{2, NameOf(0, 2)}) && In(g_randcycleMade3ptWS, s[1]);
      const bool ex = s.size() == 1 && In(g_randcycleMade3ptEx, s[0]);
      EXPECT_TRUE(ws || ex) << "seed " << seed;
    }
  }
  // At 20 in 100, about 40 of the 200 seeds should name him and 160 should not. The loose bounds
  // only make sure both branches were really exercised.
  EXPECT_GT(star, 10);
  EXPECT_GT(plain, 100);
}

TEST_F(ColorTest, FoulLines) {
  // Foul trouble outranks the three-point line, as the two reach-in rows differ only in that flag.
  // Shot kind 8 counts only on a shooting foul: the charging row has it too, yet keeps its own
  // line.
  struct Case {
    FoulType kind;
    bool trouble, shooting;
    int shot;
    int draw;  // the 0..2 draw, -1 when none is made
    const PhraseGroup *group;
  } cases[] = {
      {FoulIntentional, false, false, 5, 1, &g_randcycleFoulGenericW},
      {FoulIntentional, false, false, 5, 0, &g_randcycleFoulIntentionalW},
      {FoulReachIn, true, true, 8, -1, &g_randcycleFoulTroubleW},
      {FoulReachIn, false, true, 8, -1, &g_randcycleFoul3PtrW},
      {FoulCharging, false, false, 8, 0, &g_randcycleFoulChargingW},
      {FoulStopClock, false, false, 5, 0, &g_randcycleFoulStopClockW},
  };
  // Without name flags UsePlayerName makes no draw, so it cannot use up the value seeded for the
  // 0..2 draw.
  PlayerAt(1, 1).m_speechFlags = 0;
  for (const Case &c : cases) {
    // Foul takes no shot argument; the kind of shot reaches it through this global.
    Comment::g_eshot = c.shot;
    if (c.draw >= 0)
      for (uint32_t s = 2654435761u;; s += 2654435761u) {
        t_Random r;
        r.SetState(s);
        if (int(r.Get(3u)) == c.draw) {
          Random.SetState(s);
          break;
        }
      }
    Comment::g_nPhrase = 0;
    g_colorCommentary.Foul(c.kind, c.trouble, c.shooting, 1, 1);
    ASSERT_EQ(Said().size(), 1u) << c.kind;
    EXPECT_TRUE(In(*c.group, Said()[0])) << "kind " << c.kind << " draw " << c.draw;
  }
}

TEST_F(ColorTest, ABlockedDunkGetsTheGeneralBlockLines) {
  Comment::g_eshot = Comment::ShotDunk;
  PlayerAt(1, 4).m_rating[1] = 95;
  for (uint32_t k = 1; k <= 60; ++k) {
    Random.SetState(k * 2654435761u);
    Comment::g_nPhrase = 0;
    g_colorCommentary.Block(1, 4);
    // A name may come first as a phrase of its own, so the block line is taken from the end.
    const Phrase p = Said().back();
    EXPECT_TRUE(In(g_randcycleBlockW, p) || In(g_randcycleBlockWS, p) || In(g_randcycleBlockEX, p)) << p;
  }
}

}  // namespace
}  // namespace commenttest
