// The team viewers over the demonstration's game-setup block: the uniform files each side wears,
// the alternate-uniform draws, the roster's viewers, and the binding of positions to models.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/TeamViewer.h"
#include "libraries/math/mathlib.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

TEST(TeamUniforms, TheUniformFileByClubSideAndArena) {
  struct Case {
    int side, club, arenaType;
    bool alternate;
    int row;
  } cases[] = {
      {0, 11, 0, false, 267}, {0, 11, 0, true, 209},  // home, alternate
      {1, 16, 0, false, 243}, {1, 16, 0, true, 214},  // away, alternate
      {0, 11, 2, true, 341},  {1, 16, 2, false, 317},  // summer files: the alternate plays no part
      {0, 33, 0, false, 295}, {1, 31, 0, true, 285},   // development league
      {0, 29, 0, false, 285}, {1, 30, 0, false, 257},  // all-star teams' home and away rows
  };
  for (const Case &c : cases)
    EXPECT_EQ(TeamViewer::UniformRow(c.side, c.club, c.arenaType, c.alternate), c.row)
        << c.side << " " << c.club << " " << c.arenaType << " " << c.alternate;
  struct Warm {
    int side, club, row;
  } warm[] = {{0, 11, 399}, {1, 16, 375}, {0, 29, 417}, {1, 30, 418}, {1, 31, 419}, {0, 40, 419}};
  for (const Warm &w : warm) EXPECT_EQ(TeamViewer::WarmupRow(w.side, w.club), w.row) << w.side << " " << w.club;
}

class TeamViewers : public modeltest::DemoRosterTest {
 protected:
  void SetUp() override {
    modeltest::DemoRosterTest::SetUp();
  }
  void TearDown() override {
    modeltest::DemoRosterTest::TearDown();
  }
};

TEST_F(TeamViewers, AnAlternateUniformByTheClubsAndTheDraw) {
  // Without players the side's draw is the first of its Init.
  overlay->m_teamInfo[0].m_rosterCount = overlay->m_teamInfo[1].m_rosterCount = 0;
  struct Case {
    int16_t home, away;
    int side;
    int threshold;  // the draw at or above which the alternate is worn; 100: never
  } cases[] = {{11, 16, 0, 80}, {11, 16, 1, 70}, {16, 11, 1, 100}, {11, 9, 1, 100}, {16, 9, 0, 100}, {5, 9, 1, 70}};
  for (const Case &c : cases)
    for (unsigned seed = 1; seed <= 12; ++seed) {
      overlay->m_teamId[0] = c.home, overlay->m_teamId[1] = c.away;
      std::srand(seed);
      const int draw = randInt(0, 99);
      std::srand(seed);
      TeamViewer team(TeamViewer::Side(c.side), 0, false);
      ASSERT_TRUE(team.Init());
      const int32_t worn = c.side == 0 ? TeamViewer::s_alternateHome : TeamViewer::s_alternateAway;
      EXPECT_EQ(worn, draw >= c.threshold ? 1 : 0) << c.home << " v " << c.away << " side " << c.side << " seed " << seed;
    }
}

TEST_F(TeamViewers, AtMostTwelveViewersAndTheirRecords) {
  overlay->m_teamInfo[0].m_rosterCount = 15;
  TeamViewer home(TeamViewer::Home, 0, false);
  EXPECT_EQ(home.m_count, 12);
  EXPECT_EQ(home.m_players.size(), 12u);
  TeamViewer five(TeamViewer::Away, 5, false);
  EXPECT_EQ(five.m_players.size(), 5u);
  // The line-up out of roster order: position and roster index name different records.
  std::swap(overlay->m_teamInfo[1].m_lineup[0], overlay->m_teamInfo[1].m_lineup[3]);
  const int r = overlay->m_teamInfo[1].m_lineup[0];
  EXPECT_EQ(five.PlayerDataByPosition(0), five.PlayerData(r));
  EXPECT_NE(five.PlayerDataByPosition(0), five.PlayerData(0));
  EXPECT_EQ(five.PlayerData(12), nullptr);
  EXPECT_EQ(five.PlayerDataByPosition(-1), nullptr);
  EXPECT_FALSE(five.HasCreatedPlayers());
}

TEST_F(TeamViewers, PositionsBindToCourtAndBenchModels) {
  TeamViewer away(TeamViewer::Away, 0, false);
  ASSERT_TRUE(away.Init());
  away.PaintPlayers();
  const int16_t *lineup = overlay->m_teamInfo[1].m_lineup;
  EXPECT_EQ(away.m_players[size_t(lineup[2])].m_humanModel, &PlayerModel::s_aplayermodel[7]);
  EXPECT_EQ(away.m_players[size_t(lineup[6])].m_humanModel, &BenchPlayerModel::s_benchPlayer[8]);
  EXPECT_EQ(away.m_players[size_t(lineup[6])].m_onBench, 1);
  EXPECT_EQ(away.m_players[size_t(lineup[6])].m_shadow, nullptr);
  EXPECT_EQ(PlayerModel::s_aplayermodel[7].GetPlayerHead(), away.m_players[size_t(lineup[2])].m_head);
  // A substitution swaps two line-up entries and rebinds only the positions in the mask.
  std::swap(overlay->m_teamInfo[1].m_lineup[2], overlay->m_teamInfo[1].m_lineup[6]);
  away.SubstitutePlayers(0);
  EXPECT_EQ(away.m_players[size_t(lineup[2])].m_humanModel, &BenchPlayerModel::s_benchPlayer[8]);  // unchanged
  away.SubstitutePlayers(1 << 2 | 1 << 6 | 1 << 20);  // a bit past the roster is ignored
  EXPECT_EQ(away.m_players[size_t(lineup[2])].m_humanModel, &PlayerModel::s_aplayermodel[7]);
  EXPECT_EQ(away.m_players[size_t(lineup[2])].m_onBench, 0);
  EXPECT_EQ(away.m_players[size_t(lineup[6])].m_humanModel, &BenchPlayerModel::s_benchPlayer[8]);
}

TEST_F(TeamViewers, TheTeamColourIsTheRecordsWithHalfAlpha) {
  const uint8_t *c = overlay->m_teamInfo[0].m_colour;
  EXPECT_EQ(TeamViewer::GetTeamColor(0), (std::array<uint8_t, 4>{c[0], c[1], c[2], 128}));
  EXPECT_EQ(TeamViewer::GetTeamColor(2), (std::array<uint8_t, 4>{0, 0, 0, 128}));
}

}  // namespace
