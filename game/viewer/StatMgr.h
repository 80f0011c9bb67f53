// The match statistics by period: snapshots taken when quarters and halves end, the statistics of the
// game, the quarter or the half for the on-screen display and the commentary, and the notable
// statistics (milestones) the commentary reports once each.
#pragma once
#include <cstdint>

#include "libraries/stats/stats.h"

enum PeriodType { PeriodGame = 1, PeriodQuarter = 2, PeriodHalf = 3 };
enum StatSubjectType { SubjectPlayer = 0, SubjectTeam = 1, SubjectNone = 3 };
enum StatQualityType { QualityGood = 0, QualityBad = 1, QualityEither = 2 };
enum OffenseType {
  OffenseFieldGoals = 0,
  OffenseThrees = 1,
  OffenseFreeThrows = 2,
  OffenseTurnovers = 3,
  OffenseRebounds = 4,
  OffenseAssists = 5,
  OffensePoints = 6,
};
enum DefenseType { DefenseBlocks = 0, DefenseSteals = 1, DefenseRebounds = 2 };

class StatMgr {
 public:
  StatMgr() { InitStats(); }

  // Start of a match: no snapshots, nothing reported.
  void InitStats();
  // The statistics as they stand become the start of period type p: 2 at the end of every period,
  // 3 after periods 1 and 3.
  void SaveStats(PeriodType p);

  // The statistic of the kind over period p (0 and 1: the game) for the side or the player at line-up
  // slot `player` of the side: made and attempts (a count is in both where the kind has no attempts).
  void GetOffensiveStat(OffenseType kind, StatSubjectType subject, PeriodType p, int side, int player, int *made,
                        int *attempts);
  void GetDefensiveStat(DefenseType kind, StatSubjectType subject, PeriodType p, int side, int player, int *value);

  // Looks for a milestone of the kind and quality (QualityEither: good, then bad) for the player at
  // line-up slot `player` (-1: the team only), then the side, over the game, the quarter and the half.
  // The first found is reported: true, with its period and subject; it is never reported again.
  bool CheckStatMilestones(OffenseType kind, StatQualityType quality, int side, int player, PeriodType *period,
                           StatSubjectType *subject);
  bool CheckStatMilestone(OffenseType kind, StatQualityType quality, StatSubjectType subject, PeriodType p, int side,
                          int player);
  bool IsStatMilestone(OffenseType kind, StatQualityType quality, StatSubjectType subject, PeriodType p, int side,
                       int player, int made, int attempts);
  // The roster index of the side's player with the highest game value of the kind's statistic; the
  // first of them on a tie.
  int BestPlayerStatIndex(int side, OffenseType kind);

  uint8_t m_reported[2][2][7];          // [quality][subject][kind]
  PlayerStats m_playerSnapshot[3][2][12];  // [period type - 1][side][roster index]
  TeamTotals m_teamSnapshot[3][2];
  uint8_t m_quarterPoints[2];
  uint8_t m_lastQuarterPoints[2];
};
extern StatMgr g_statMgr;
