/*
 * Checks the match statistics, their milestones and the score history by writing counts straight
 * into the global tallies and comparing what comes back with figures worked out by hand. The
 * fixture zeroes the shared match data and starts StatMgr afresh before each test, so no count or
 * reported milestone carries over. The queries come first, then the period snapshots, then the
 * milestone rules and the once-only reporting built on them. The last test leaves StatMgr aside
 * and drives ScoreHistory, which must be updated after each basket to record it.
 */
#include "game/viewer/StatMgr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/viewer/ScoreHistory.h"
#include "libraries/stats/lowmem.h"

namespace {

// Two sides of twelve, line-up slot i holding roster slot i, in play, nothing counted or reported.
class MatchStats : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(overlay, 0, sizeof *overlay);
    for (int side = 0; side < kTeams; ++side) {
      TeamInfo[side].m_rosterCount = kRosterSize;
      for (int i = 0; i < kRosterSize; ++i) TeamInfo[side].m_lineup[i] = int16_t(i);
    }
    GameState.m_state = t_GameState::InPlay;
    mgr.InitStats();
  }
  // GameState is global and outlives the fixture, so the state goes back to PreGame; the tallies
  // are left for the next SetUp to zero.
  void TearDown() override { GameState.m_state = t_GameState::PreGame; }

  // Adds to a player's statistic and his side's, as the match does.
  static void add(int side, int slot, int id, int n) {
    // The player's and the side's tallies are separate, and adding to one does not feed the other.
    // A test that wants both to agree has to add to both.
    PlayerGameStat[side][slot].add(id, n);
    TeamGameStat[side].add(id, n);
  }

  StatMgr mgr;
};

// Field goals join twos and threes: 3 + 1 made of 7 + 4 tried. Points are 3 x 2 + 1 x 3 + 2 = 11,
// while a team query for points gives 0. Kinds that are plain counts return the same number in
// both outputs.
TEST_F(MatchStats, OffensiveAndDefensiveStatisticsByKind) {
  add(0, 2, StatTwoMade, 3);
  add(0, 2, StatTwoAttempts, 7);
  add(0, 2, StatThreeMade, 1);
  add(0, 2, StatThreeAttempts, 4);
  add(0, 2, StatFreeThrowsMade, 2);
  add(0, 2, StatFreeThrowAttempts, 3);
  add(0, 2, StatTurnovers, 5);
  add(0, 2, StatOffensiveRebounds, 2);
  add(0, 2, StatDefensiveRebounds, 6);
  // The other side's defensive rebounds belong to side 0's team figure: 2 offensive rebounds out
  // of 2 + 9 chances. The player's figure pairs his own 2 offensive with his own 6 defensive ones
  // instead.
  add(1, 0, StatDefensiveRebounds, 9);
  add(0, 2, StatAssists, 4);
  add(0, 2, StatBlocks, 1);
  add(0, 2, StatSteals, 2);
  struct Case {
    OffenseType kind;
    StatSubjectType subject;
    int made, attempts;
  } cases[] = {
      {OffenseFieldGoals, SubjectPlayer, 4, 11}, {OffenseFieldGoals, SubjectTeam, 4, 11},
      {OffenseThrees, SubjectPlayer, 1, 4},      {OffenseFreeThrows, SubjectTeam, 2, 3},
      {OffenseTurnovers, SubjectPlayer, 5, 5},   {OffenseRebounds, SubjectPlayer, 2, 6},
      {OffenseRebounds, SubjectTeam, 2, 2 + 9},  {OffenseAssists, SubjectTeam, 4, 4},
      {OffensePoints, SubjectPlayer, 11, 11},    {OffensePoints, SubjectTeam, 0, 0},
  };
  for (const Case &c : cases) {
    // Starting from -1 shows that the call writes both outputs, even where the expected value is
    // 0.
    int made = -1, attempts = -1;
    mgr.GetOffensiveStat(c.kind, c.subject, PeriodGame, 0, 2, &made, &attempts);
    EXPECT_EQ(made, c.made) << c.kind << "/" << c.subject;
    EXPECT_EQ(attempts, c.attempts) << c.kind << "/" << c.subject;
  }
  int v = -1;
  mgr.GetDefensiveStat(DefenseBlocks, SubjectPlayer, PeriodGame, 0, 2, &v);
  EXPECT_EQ(v, 1);
  mgr.GetDefensiveStat(DefenseSteals, SubjectTeam, PeriodType(0), 0, -1, &v);
  EXPECT_EQ(v, 2);
  mgr.GetDefensiveStat(DefenseRebounds, SubjectTeam, PeriodGame, 1, -1, &v);
  EXPECT_EQ(v, 9);
  int made = -1, attempts = -1;
  mgr.GetOffensiveStat(OffenseFieldGoals, SubjectPlayer, PeriodGame, 0, 12, &made, &attempts);  // no such slot
  EXPECT_EQ(made + attempts, 0);
}

// A period's figure is the game's tally less the one saved at the last SaveStats, so saving never
// resets the game's own counts.
TEST_F(MatchStats, PeriodsCountFromTheirSnapshot) {
  add(1, 3, StatTwoMade, 2);
  int made = 0, attempts = 0;
  // Nothing saved yet: the quarter is the game.
  mgr.GetOffensiveStat(OffenseFieldGoals, SubjectTeam, PeriodQuarter, 1, -1, &made, &attempts);
  EXPECT_EQ(made, 2);
  mgr.SaveStats(PeriodQuarter);
  EXPECT_EQ(mgr.m_quarterPoints[1], 4);
  add(1, 3, StatTwoMade, 1);
  add(1, 3, StatFreeThrowsMade, 1);
  // The game now has 3 twos and the snapshot 2, which leaves 1 for the new quarter.
  mgr.GetOffensiveStat(OffenseFieldGoals, SubjectPlayer, PeriodQuarter, 1, 3, &made, &attempts);
  EXPECT_EQ(made, 1);
  mgr.GetOffensiveStat(OffenseFieldGoals, SubjectPlayer, PeriodGame, 1, 3, &made, &attempts);
  EXPECT_EQ(made, 3);
  // The second save takes the running total of 7 less the 4 already saved, giving 3 for the
  // quarter, and keeps 7 as the base for the next.
  mgr.SaveStats(PeriodQuarter);
  EXPECT_EQ(mgr.m_quarterPoints[1], 3);
  EXPECT_EQ(mgr.m_lastQuarterPoints[1], 7);
  EXPECT_EQ(GameGlobals::GetPoints(1), 7);
}

// The verdict rests on the made and attempts passed in: 5 of 15 fails although the tally holds 16.
// Shorter periods scale the attempts up, by 2 for a quarter and by 1.5 for a half, so the 11 tried
// in the half below weigh as 16.5.
TEST_F(MatchStats, MilestoneCases) {
  // A team shooting 33 % on 16 attempts in the game is a bad milestone.
  TeamGameStat[0].add(StatTwoMade, 5);
  TeamGameStat[0].add(StatTwoAttempts, 16);
  EXPECT_TRUE(mgr.IsStatMilestone(OffenseFieldGoals, QualityBad, SubjectTeam, PeriodGame, 0, -1, 5, 16));
  EXPECT_FALSE(mgr.IsStatMilestone(OffenseFieldGoals, QualityBad, SubjectTeam, PeriodGame, 0, -1, 5, 15));
  // Eight in a quarter count as sixteen.
  EXPECT_TRUE(mgr.IsStatMilestone(OffenseFieldGoals, QualityBad, SubjectTeam, PeriodQuarter, 0, -1, 2, 8));
  // 3 of 8 has the same scaled attempts as the case above, but 37.5 % is too low for a good
  // milestone.
  EXPECT_FALSE(mgr.IsStatMilestone(OffenseFieldGoals, QualityGood, SubjectTeam, PeriodQuarter, 0, -1, 3, 8));
  // Twelve in a half count as eighteen.
  EXPECT_TRUE(mgr.IsStatMilestone(OffenseFieldGoals, QualityGood, SubjectTeam, PeriodHalf, 0, -1, 9, 11));
  // Turnovers: the count alone makes the bad milestone.
  EXPECT_TRUE(mgr.IsStatMilestone(OffenseTurnovers, QualityBad, SubjectPlayer, PeriodGame, 0, 0, 3, 3));
  EXPECT_FALSE(mgr.IsStatMilestone(OffenseTurnovers, QualityBad, SubjectPlayer, PeriodGame, 0, 0, 2, 2));
  EXPECT_TRUE(mgr.IsStatMilestone(OffenseTurnovers, QualityBad, SubjectTeam, PeriodGame, 0, -1, 7, 7));
  EXPECT_FALSE(mgr.IsStatMilestone(OffenseTurnovers, QualityGood, SubjectTeam, PeriodGame, 0, -1, 70, 70));
  // "Never" entries never fire, whatever the count.
  EXPECT_FALSE(mgr.IsStatMilestone(OffenseRebounds, QualityBad, SubjectPlayer, PeriodGame, 0, 0, 0, 400));
  EXPECT_FALSE(mgr.IsStatMilestone(OffensePoints, QualityGood, SubjectTeam, PeriodGame, 0, -1, 400, 400));
}

// For these kinds a player's figure is not enough: he must also be the one BestPlayerStatIndex
// names. Slots 4 and 7 both have 6 assists, and only slot 4 gets the milestone.
TEST_F(MatchStats, PlayerBestOnlyMilestonesGoToTheSidesBest) {
  add(1, 4, StatAssists, 6);
  add(1, 7, StatAssists, 6);  // a tie: the first of them is the best
  EXPECT_EQ(mgr.BestPlayerStatIndex(1, OffenseAssists), 4);
  EXPECT_TRUE(mgr.IsStatMilestone(OffenseAssists, QualityGood, SubjectPlayer, PeriodGame, 1, 4, 6, 6));
  EXPECT_FALSE(mgr.IsStatMilestone(OffenseAssists, QualityGood, SubjectPlayer, PeriodGame, 1, 7, 6, 6));
  add(1, 9, StatTwoMade, 20);
  EXPECT_EQ(mgr.BestPlayerStatIndex(1, OffensePoints), 9);
  add(1, 2, StatOffensiveRebounds, 3);
  add(1, 5, StatDefensiveRebounds, 4);
  EXPECT_EQ(mgr.BestPlayerStatIndex(1, OffenseRebounds), 5);  // by total rebounds
  EXPECT_EQ(mgr.BestPlayerStatIndex(2, OffenseRebounds), -1);
  // The line-up slot is turned into the roster index.
  TeamInfo[1].m_lineup[0] = 9;
  // Slot 0 now holds roster player 9, whose 20 twos make the 40 points. Taken as a roster index, 0
  // would be a player without points and the check would fail.
  EXPECT_TRUE(mgr.IsStatMilestone(OffensePoints, QualityGood, SubjectPlayer, PeriodGame, 1, 0, 40, 40));
}

TEST_F(MatchStats, AMilestoneIsReportedOnce) {
  add(0, 1, StatTurnovers, 3);
  PeriodType p;
  StatSubjectType s;
  EXPECT_TRUE(mgr.CheckStatMilestones(OffenseTurnovers, QualityEither, 0, 1, &p, &s));
  EXPECT_EQ(p, PeriodGame);
  EXPECT_EQ(s, SubjectPlayer);
  // The same milestone is already reported, so nothing is found and both outputs are cleared
  // rather than left at their last values.
  EXPECT_FALSE(mgr.CheckStatMilestones(OffenseTurnovers, QualityBad, 0, 1, &p, &s));
  EXPECT_EQ(p, PeriodType(0));
  EXPECT_EQ(s, SubjectNone);
  // The team's own milestone is still to come.
  add(0, 2, StatTurnovers, 4);
  // With 3 + 4 = 7 the side reaches its own turnover limit; slot -1 asks about the team alone.
  EXPECT_TRUE(mgr.CheckStatMilestones(OffenseTurnovers, QualityBad, 0, -1, &p, &s));
  EXPECT_EQ(s, SubjectTeam);
  EXPECT_FALSE(mgr.CheckStatMilestones(OffenseTurnovers, QualityBad, 0, -1, &p, &s));
  // Found through the quarter once the game's figure is not enough.
  mgr.InitStats();
  add(1, 0, StatThreeMade, 2);
  add(1, 0, StatThreeAttempts, 3);
  EXPECT_FALSE(mgr.CheckStatMilestones(OffenseThrees, QualityGood, 1, -1, &p, &s));
  EXPECT_TRUE(mgr.CheckStatMilestones(OffenseThrees, QualityGood, 1, 0, &p, &s));  // 3 x 2 >= 6 in the quarter
  EXPECT_EQ(p, PeriodQuarter);
  EXPECT_EQ(s, SubjectPlayer);
}

TEST_F(MatchStats, ScoreHistoryFollowsTheScore) {
  ScoreHistory::StaticInit();
  ScoreHistory::Update();
  EXPECT_EQ(ScoreHistory::g_nScores, 0);  // nothing changed
  struct Step {
    int side, points;
    int scores, margin, lead0, tied0;
  } steps[] = {{0, 2, 1, 2, 0, 0}, {1, 2, 2, 0, 0, 1}, {1, 3, 3, 3, 1, 0}, {1, 2, 4, 5, 1, 0}};
  // The score runs 2-0, 2-2, 2-5, 2-7. Entry 0 of the history arrays is the newest change. At 2-2
  // the lead entry reads 0, just as when side 0 leads, so the tied entry is needed to tell the two
  // apart.
  for (const Step &s : steps) {
    TeamGameStat[s.side].add(s.points == 3 ? StatThreeMade : StatTwoMade, 1);
    ScoreHistory::Update();
    EXPECT_EQ(ScoreHistory::g_nScores, s.scores);
    EXPECT_EQ(ScoreHistory::g_iDelScore, s.margin);
    EXPECT_EQ(ScoreHistory::g_aiHomeAwayLead[0], s.lead0) << s.scores;
    EXPECT_EQ(ScoreHistory::g_aiHomeAwayScored[0], s.tied0) << s.scores;
  }
  // Counts the score changes after which a side was ahead, not the times it took the lead: side 1
  // has 2, for 2-5 and 2-7.
  EXPECT_EQ(ScoreHistory::g_anLeads[0], 1);
  EXPECT_EQ(ScoreHistory::g_anLeads[1], 2);
  EXPECT_EQ(ScoreHistory::g_aiHomeAwayScored[2], 1);  // the tie, two changes back
  EXPECT_EQ(ScoreHistory::g_anPoints[1], 7);
}

}  // namespace
