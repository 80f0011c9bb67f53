/*
 * Checks how injured starters are swapped out of the first five places of a team's line-up. A test
 * writes a small roster into the shared overlay block, calls FixStartingLineups, which works on
 * both teams, and reads the line-up back. A swap exchanges two places, so the starter who gives
 * way turns up where his replacement was.
 */
#include "game/main/gameinit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/stats/lowmem.h"

namespace {

// A roster as (position, games out) per roster slot; the line-up starts as slots 0, 1, 2, ...
struct Roster {
  std::vector<std::pair<int, int>> players;
};

void setTeam(int team, const Roster &r) {
  TeamRecord &rec = overlay->m_teamInfo[team];
  rec.m_rosterCount = int16_t(r.players.size());
  for (int i = 0; i < kRosterSize; ++i) {
    // Restoring the line-up to 0, 1, 2 and so on undoes the swaps of the previous case; slots past
    // the roster get position 0 and no injury.
    rec.m_lineup[i] = int16_t(i);
    overlay->m_playerInfo[team][i].m_position = i < int(r.players.size()) ? uint8_t(r.players[i].first) : 0;
    overlay->m_injury[team].m_gamesOut[i] = i < int(r.players.size()) ? int8_t(r.players[i].second) : 0;
  }
}

std::vector<int> lineup(int team, int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(overlay->m_teamInfo[team].m_lineup[i]);
  return out;
}

TEST(StartingLineup, InjuredStartersGiveWayToHealthyBenchPlayers) {
  // In the first case the player in place 1 has position 1 and is out for two games. On the bench,
  // 5 has another position and 6 is injured, so 7 comes in and 1 goes to place 7.
  struct Case {
    const char *what;
    Roster roster;
    std::vector<int> expected;  // the line-up afterwards
  } cases[] = {
      {"the first healthy bench player of the starter's position",
       {{{0, 0}, {1, 2}, {2, 0}, {3, 0}, {4, 0}, {2, 0}, {1, 1}, {1, 0}, {1, 0}}},
       {0, 7, 2, 3, 4, 5, 6, 1, 8}},
      {"any healthy bench player when none of his position is",
       {{{0, 0}, {1, 0}, {2, 3}, {3, 0}, {4, 0}, {2, 1}, {0, 0}, {1, 0}}},
       {0, 1, 6, 3, 4, 5, 2, 7}},
      {"a roster of exactly five keeps him",
       {{{0, 4}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
       {0, 1, 2, 3, 4}},
      {"nobody healthy on the bench keeps him",
       {{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 0}, {3, 2}, {0, 5}}},
       {0, 1, 2, 3, 4, 5, 6}},
      {"two injured starters take the bench in slot order",
       {{{0, 1}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {3, 0}, {1, 0}}},
       {5, 6, 2, 3, 4, 0, 1}},
      {"an injury byte of 0 or below is healthy",
       {{{0, -3}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}}},
       {0, 1, 2, 3, 4, 5}},
  };
  for (const Case &c : cases) {
    setTeam(0, c.roster);
    setTeam(1, c.roster);
    FixStartingLineups();
    EXPECT_EQ(lineup(0, int(c.expected.size())), c.expected) << c.what;
    EXPECT_EQ(lineup(1, int(c.expected.size())), c.expected) << c.what;
  }
}

TEST(StartingLineup, DamagedTeamRecordsAreHandledSafely) {
  // A line-up entry outside the roster is never looked up, and counts as unavailable; a roster count
  // above twelve is read as twelve.
  Roster full{{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}, {1, 0}}};
  setTeam(0, full);
  TeamRecord &rec = overlay->m_teamInfo[0];
  rec.m_lineup[1] = 3000;
  rec.m_lineup[2] = -7;
  rec.m_rosterCount = 400;
  FixStartingLineups();
  // Places 1 and 2 take bench players 6 and 7, whose positions are 1 and 2, rather than 5, the
  // first healthy one. The bad entries 3000 and -7 move unchanged to the places those two left.
  EXPECT_EQ(lineup(0, 12), (std::vector<int>{0, 6, 7, 3, 4, 5, 3000, -7, 8, 9, 10, 11}));
}

}  // namespace
