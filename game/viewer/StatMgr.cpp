/*
 * Derives the figures of a quarter or half by subtracting a stored copy of the running totals from
 * the totals as they stand, and tests such figures against fixed thresholds. SaveStats moves the
 * stored copies forward; if a call is missed, the next figures reach back over more than one
 * period. CheckStatMilestones walks through subjects and periods, fetches the figures through
 * GetOffensiveStat, has IsStatMilestone judge them and marks a hit in m_reported.
 */
#include "game/viewer/StatMgr.h"

#include <cstring>

#include "game/ai/gameglobals.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/utillib.h"

StatMgr g_statMgr;

namespace {

// Milestone thresholds (percentage, count) by [kind][subject][quality]; a percentage of 0 asks for
// the count only.
struct Threshold {
  int pct, count;
};
// IsStatMilestone tests for this count by equality, so even a count above 255 cannot reach an
// entry marked this way.
constexpr Threshold kNever = {255, 255};
// The subjects run player, team and the qualities good, bad. A player's field goals are good from
// 66 percent on at least 10 attempts, and bad up to 33 percent on at least 10.
constexpr Threshold kThresholds[7][2][2] = {
    {{{66, 10}, {33, 10}}, {{66, 16}, {33, 16}}},  // field goals
    {{{54, 6}, {25, 6}}, {{54, 8}, {25, 8}}},      // three-pointers
    {{{85, 6}, {60, 6}}, {{85, 12}, {60, 12}}},    // free throws
    {{kNever, {0, 3}}, {kNever, {0, 7}}},          // turnovers
    {{{0, 6}, kNever}, {{67, 9}, {33, 9}}},        // rebounds
    {{{0, 6}, kNever}, {kNever, kNever}},          // assists
    {{{0, 30}, kNever}, {kNever, kNever}},         // points
};

// The kind's statistic that makes a player the side's best at it.
constexpr int kBestStat[7] = {StatFieldGoalsMade, StatThreeMade, StatFreeThrowsMade, StatTurnovers,
                              StatRebounds,       StatAssists,   StatPoints};

// Clamped so that loops over the roster stay within its fixed size whatever count the team data
// holds.
int rosterCount(int side) {
  const int n = TeamInfo[side].m_rosterCount;
  return n < 0 ? 0 : n > kRosterSize ? kRosterSize : n;
}

bool validSide(int side) { return side >= 0 && side < kTeams; }

// Period types 0 and 1 both mean the game; the game's snapshot is never taken, so it stays zero.
int snapshotIndex(PeriodType p) { return p == PeriodQuarter ? 1 : p == PeriodHalf ? 2 : 0; }

}  // namespace

void StatMgr::InitStats() {
  std::memset(m_reported, 0, sizeof m_reported);
  std::memset(m_playerSnapshot, 0, sizeof m_playerSnapshot);
  std::memset(m_teamSnapshot, 0, sizeof m_teamSnapshot);
  std::memset(m_quarterPoints, 0, sizeof m_quarterPoints);
  std::memset(m_lastQuarterPoints, 0, sizeof m_lastQuarterPoints);
}

void StatMgr::SaveStats(PeriodType p) {
  const int s = snapshotIndex(p);
  for (int side = 0; side < kTeams; ++side) {
    for (int i = 0; i < rosterCount(side); ++i) m_playerSnapshot[s][side][i] = PlayerGameStat[side][i];
    m_teamSnapshot[s][side] = TeamGameStat[side].m_totals;
    if (p == PeriodQuarter) {
      const int points = GameGlobals::GetPoints(side);
      // Both values are kept modulo 256, and the difference survives that: a total of 260 is
      // stored as 4, and at 280 the quarter gets 280 - 4 = 276, stored as 20.
      m_quarterPoints[side] = uint8_t(points - m_lastQuarterPoints[side]);
      m_lastQuarterPoints[side] = uint8_t(points);
    }
  }
}

void StatMgr::GetOffensiveStat(OffenseType kind, StatSubjectType subject, PeriodType p, int side, int player, int *made,
                               int *attempts) {
  *made = *attempts = 0;
  if (!validSide(side)) return;
  const int s = snapshotIndex(p);
  // The value of statistic id over the period.
  auto value = [&](int id, int ofSide) -> int {
    // Adding 0 to a statistic is used here as the way to read it.
    if (subject == SubjectTeam)
      return TeamGameStat[ofSide].m_totals.add(id, 0) - m_teamSnapshot[s][ofSide].add(id, 0);
    // Totals and snapshots are stored by roster place, so the line-up slot is translated first; a
    // slot without a valid place counts as 0.
    const int r = OSD::GetPlayerIndex(player, ofSide);
    if (r < 0 || r >= kRosterSize) return 0;
    return PlayerGameStat[ofSide][r].add(id, 0) - m_playerSnapshot[s][ofSide][r].add(id, 0);
  };
  switch (kind) {
    case OffenseFieldGoals:
      *made = value(StatFieldGoalsMade, side), *attempts = value(StatFieldGoalAttempts, side);
      break;
    case OffenseThrees:
      *made = value(StatThreeMade, side), *attempts = value(StatThreeAttempts, side);
      break;
    case OffenseFreeThrows:
      *made = value(StatFreeThrowsMade, side), *attempts = value(StatFreeThrowAttempts, side);
      break;
    case OffenseTurnovers:
      *made = *attempts = value(StatTurnovers, side);
      break;
    // A team's attempts are the rebounds to be had off its own misses: 9 offensive ones against 3
    // defensive ones by the opponents give 9 of 12. For a player the pair is simply offensive and
    // defensive rebounds.
    case OffenseRebounds:
      *made = value(StatOffensiveRebounds, side);
      *attempts = subject == SubjectTeam ? *made + value(StatDefensiveRebounds, 1 - side)
                                         : value(StatDefensiveRebounds, side);
      break;
    case OffenseAssists:
      *made = *attempts = value(StatAssists, side);
      break;
    case OffensePoints:
      // A team's points stay 0 here; the threshold table has no team entry for points either.
      if (subject == SubjectPlayer) *made = *attempts = value(StatPoints, side);
      break;
  }
}

void StatMgr::GetDefensiveStat(DefenseType kind, StatSubjectType subject, PeriodType p, int side, int player,
                               int *value) {
  *value = 0;
  if (!validSide(side)) return;
  const int id = kind == DefenseBlocks ? StatBlocks : kind == DefenseSteals ? StatSteals : StatDefensiveRebounds;
  const int s = snapshotIndex(p);
  if (subject == SubjectTeam) {
    *value = TeamGameStat[side].m_totals.add(id, 0) - m_teamSnapshot[s][side].add(id, 0);
    return;
  }
  const int r = OSD::GetPlayerIndex(player, side);
  if (r >= 0 && r < kRosterSize) *value = PlayerGameStat[side][r].add(id, 0) - m_playerSnapshot[s][side][r].add(id, 0);
}

bool StatMgr::IsStatMilestone(OffenseType kind, StatQualityType quality, StatSubjectType subject, PeriodType p,
                              int side, int player, int made, int attempts) {
  // QualityEither and SubjectNone are refused because they lie outside the threshold table; a
  // caller must split them up first.
  if (kind < 0 || kind > OffensePoints || quality < 0 || quality > QualityBad || subject < 0 || subject > SubjectTeam)
    return false;
  // Negative figures become 0, as the conversion to unsigned would turn them into huge ones.
  const int pct = int(GetPercent(unsigned(made < 0 ? 0 : made), unsigned(attempts < 0 ? 0 : attempts)));
  // A quarter counts double and a half one and a half times, so each compares with a game.
  int count = attempts;
  // Where 10 attempts are asked for, 5 in a quarter are enough. In a half it takes 7, since 7 * 3
  // / 2 is 10 in whole numbers while 6 gives 9.
  if (p == PeriodQuarter) count *= 2;
  if (p == PeriodHalf) count = count * 3 / 2;
  const Threshold t = kThresholds[kind][subject][quality];
  if (t.count == kNever.count || count < t.count) return false;
  // For bad quality the percentage is a ceiling. A 0 skips it, which turnovers need: their made
  // and attempts are equal, so no ceiling below 100 would let them through.
  if (quality == QualityBad) return t.pct == 0 || pct <= t.pct;
  if (pct < t.pct) return false;
  // For these kinds the player must also lead the side over the whole game, even when the figures
  // tested are those of a quarter or half.
  const bool bestOnly = subject == SubjectPlayer &&
                        (kind == OffenseRebounds || kind == OffenseAssists || kind == OffensePoints);
  return !bestOnly || BestPlayerStatIndex(side, kind) == OSD::GetPlayerIndex(player, side);
}

bool StatMgr::CheckStatMilestone(OffenseType kind, StatQualityType quality, StatSubjectType subject, PeriodType p,
                                 int side, int player) {
  int made = 0, attempts = 0;
  GetOffensiveStat(kind, subject, p, side, player, &made, &attempts);
  return IsStatMilestone(kind, quality, subject, p, side, player, made, attempts);
}

bool StatMgr::CheckStatMilestones(OffenseType kind, StatQualityType quality, int side, int player, PeriodType *period,
                                  StatSubjectType *subject) {
  *period = PeriodType(0);
  *subject = SubjectNone;
  if (kind < 0 || kind > OffensePoints || !validSide(side)) return false;
  const StatQualityType both[2] = {QualityGood, QualityBad};
  const int first = quality == QualityEither ? 0 : quality == QualityBad ? 1 : 0;
  const int last = quality == QualityEither ? 1 : first;
  for (int qi = first; qi <= last; ++qi) {
    const StatQualityType q = both[qi];
    for (int sub = SubjectPlayer; sub <= SubjectTeam; ++sub) {
      if (sub == SubjectPlayer && player == -1) continue;
      // The mark holds neither side nor player, so one hit ends the search for this quality,
      // subject and kind on both sides until InitStats.
      uint8_t &reported = m_reported[q][sub][kind];
      if (reported) continue;
      // The game comes first, so it is the period reported when a shorter one would qualify too.
      for (int p = PeriodGame; p <= PeriodHalf; ++p) {
        if (!CheckStatMilestone(kind, q, StatSubjectType(sub), PeriodType(p), side, player)) continue;
        reported = 1;
        *period = PeriodType(p);
        *subject = StatSubjectType(sub);
        return true;
      }
    }
  }
  return false;
}

int StatMgr::BestPlayerStatIndex(int side, OffenseType kind) {
  if (!validSide(side) || kind < 0 || kind > OffensePoints) return -1;
  // Starting below 0 lets a player with a value of 0 be the best; -1 is returned for an empty
  // roster.
  int best = -1, bestValue = -1;
  for (int i = 0; i < rosterCount(side); ++i) {
    const int v = PlayerGameStat[side][i].add(kBestStat[kind], 0);
    if (v > bestValue) best = i, bestValue = v;
  }
  return best;
}
