/*
 * Reads the match's global statistics records and lays them out as text. Team and player records
 * pass through one template into the same BoxLine, which one formatter turns into the numeric
 * columns. BoxScoreLines joins these under a score heading and a table per side, and
 * ReportBoxScore writes the resulting lines out. The figures are those held at the moment of the
 * call.
 */
#include "game/ai/boxscore.h"

#include <cstdio>
#include <cstring>

#include "game/ai/gameglobals.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "platform/host/trace.h"

namespace {

// A statistics record of either kind read through its own add (n = 0 reads).
template <class Stats>
BoxLine Line(Stats &stats) {
  auto read = [&stats](int id) { return stats.add(id, 0); };
  BoxLine b;
  b.minutes = read(StatMinutes);
  b.fieldGoalsMade = read(StatFieldGoalsMade);
  b.fieldGoalAttempts = read(StatFieldGoalAttempts);
  b.threesMade = read(StatThreeMade);
  b.threeAttempts = read(StatThreeAttempts);
  b.freeThrowsMade = read(StatFreeThrowsMade);
  b.freeThrowAttempts = read(StatFreeThrowAttempts);
  b.offensiveRebounds = read(StatOffensiveRebounds);
  b.defensiveRebounds = read(StatDefensiveRebounds);
  b.assists = read(StatAssists);
  b.steals = read(StatSteals);
  b.blocks = read(StatBlocks);
  b.turnovers = read(StatTurnovers);
  b.fouls = read(StatPersonalFouls);
  b.points = read(StatPoints);
  return b;
}

// A fixed-size text field of the block, which need not end in a NUL.
std::string Text(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

// Clamps the stored count so that the slot loops stay inside the per-side arrays; a negative count
// gives an empty table.
int RosterCount(int side) {
  const int n = TeamInfo[side].m_rosterCount;
  return n < 0 ? 0 : n > kRosterSize ? kRosterSize : n;
}

std::string Columns(const BoxLine &b) {
  char s[128];
  // These widths have to match the heading string in BoxScoreLines, so change both together. Made
  // counts are right-aligned and attempts left-aligned, which keeps the hyphens in line. Total
  // rebounds are not stored: 3 offensive and 7 defensive print as 3, 7 and 10.
  std::snprintf(s, sizeof s, "%3d %3d-%-3d %3d-%-3d %3d-%-3d %4d %4d %4d %3d %3d %3d %3d %3d %4d", b.minutes,
                b.fieldGoalsMade, b.fieldGoalAttempts, b.threesMade, b.threeAttempts, b.freeThrowsMade,
                b.freeThrowAttempts, b.offensiveRebounds, b.defensiveRebounds,
                b.offensiveRebounds + b.defensiveRebounds, b.assists, b.steals, b.blocks, b.turnovers, b.fouls,
                b.points);
  return s;
}

}  // namespace

BoxLine TeamBoxLine(int side) { return Line(TeamGameStat[side]); }

BoxLine PlayerBoxLine(int side, int slot) { return Line(PlayerGameStat[side][slot]); }

std::vector<std::string> BoxScoreLines() {
  std::vector<std::string> out;
  auto club = [](int side) { return Text(TeamInfo[side].m_city, 14) + " " + Text(TeamInfo[side].m_name, 14); };
  char s[160];
  std::snprintf(s, sizeof s, "box score: %s %d, %s %d", club(0).c_str(), GameGlobals::GetPoints(0), club(1).c_str(),
                GameGlobals::GetPoints(1));
  out.push_back(s);
  for (int side = 0; side < kTeams; ++side) {
    out.push_back(club(side) + (side == 0 ? " (home)" : " (away)"));
    out.push_back("  #  player                MIN   FGM-A   3PM-A   FTM-A OREB DREB  REB AST STL BLK  TO  PF  PTS");
    for (int slot = 0; slot < RosterCount(side); ++slot) {
      const GamePlayerData &who = PlayerInfo[side][slot];
      const int shirt = who.m_shirtNumber;
      char number[4];
      // Shirt 100 stands for "00", which an integer could not tell from 0.
      if (shirt == 100)
        std::snprintf(number, sizeof number, "00");
      else
        std::snprintf(number, sizeof number, "%d", shirt);
      // The precision in %-20.20s cuts long names, so the columns after them do not shift.
      std::snprintf(s, sizeof s, "  %-2s %-20.20s %s", number, Text(who.m_nameText, sizeof who.m_nameText).c_str(),
                    Columns(PlayerBoxLine(side, slot)).c_str());
      out.push_back(s);
    }
    // The side's record keeps no minutes: the team's are its players'.
    BoxLine team = TeamBoxLine(side);
    // Drops what the team record returned before summing: two players with 30 and 18 minutes give
    // 48.
    team.minutes = 0;
    for (int slot = 0; slot < RosterCount(side); ++slot) team.minutes += PlayerBoxLine(side, slot).minutes;
    std::snprintf(s, sizeof s, "     %-20s %s", "team", Columns(team).c_str());
    out.push_back(s);
  }
  return out;
}

void ReportBoxScore() {
  // BoxScoreLines makes no such check itself, so a direct caller has to.
  if (!overlay) return;
  const std::vector<std::string> lines = BoxScoreLines();
  for (const std::string &line : lines) std::fprintf(stderr, "%s\n", line.c_str());
  if (host::traceEnabled())
    for (const std::string &line : lines) host::trace("box %s", line.c_str());
}
