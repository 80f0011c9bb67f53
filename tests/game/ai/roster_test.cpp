/*
 * Checks that RosterSelect.Init replaces the player ids in each lineup by roster slots and clears
 * the game statistics, and that RevertBack restores the ids. The low memory has to be built first,
 * as it supplies the lineups.
 */
#include "game/ai/roster.h"

#include <gtest/gtest.h>

#include "game/ai/gamestate.h"
#include "game/ai/lowmemdemo.h"
#include "libraries/stats/lowmem.h"
#include "tools/discmaker/stats_writer.h"

namespace {

TEST(RosterSelect, LineupsTurnFromPlayerIdsIntoSlotsAndBack) {
  dm::ClubTable t;
  std::string why;
  ASSERT_TRUE(dm::loadClubTable(t, why)) << why;
  t.clubs[1].rosterCount = 9;
  const int16_t teams[2] = {kDemoHomeTeamId, kDemoAwayTeamId};
  const dm::Bytes file = dm::statsFile(t);
  ASSERT_TRUE(BuildLowMemFromStats(file.data(), file.size(), GameTypeAttract, 10, teams, why)) << why;
  GameState.m_state = t_GameState::InPlay;
  // Nonzero totals, so that the zeros after Init show a reset.
  PlayerGameStat[0][3].add(StatAssists, 2);
  TeamGameStat[1].add(StatAssists, 2);
  GameState.m_state = t_GameState::PreGame;

  RosterSelect.Init();
  for (int i = 0; i < kRosterSize; ++i) EXPECT_EQ(TeamInfo[0].m_lineup[i], i);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(TeamInfo[1].m_lineup[i], i);
  EXPECT_EQ(TeamInfo[1].m_lineup[9], 21);  // past the count: left as stored
  EXPECT_EQ(RosterSelect.m_rosterIndex[1][4], 4);
  EXPECT_EQ(PlayerGameStat[0][3].m_word[3], 0u);  // the game statistics start again
  EXPECT_EQ(TeamGameStat[1].m_totals.m_total[10], 0u);
  // The second side's ids start at 12, so id 14 is slot 14 - 12 = 2.
  EXPECT_EQ(RosterSelect.GetPlayerLineupIndex(1, 14), 2);
  EXPECT_EQ(RosterSelect.GetPlayerLineupIndex(1, 3), 8);  // not his: count - 1

  RosterSelect.RevertBack();
  // The first side's ids equal its slots, so only the second side shows the conversion.
  for (int i = 0; i < kRosterSize; ++i) EXPECT_EQ(TeamInfo[0].m_lineup[i], i);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(TeamInfo[1].m_lineup[i], 12 + i);
}

}  // namespace
