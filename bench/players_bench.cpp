// The second player pass's tables and ranks for ten players: one iteration is one tick's
// BuildDistTable and BuildDirTable.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

namespace {

void SetUpMatch() {
  std::memset(overlay, 0, sizeof *overlay);
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) {
      overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
      overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
    }
  PlayerModel::s_numPlayers = kPlayers;
  PlayerModel::s_numPlayersPerTeam = 5;
  GameState.Init();
  GameState.m_state = t_GameState::InPlay;
  t_Player::InitPlayers(false);
  for (int i = 0; i < kPlayers; ++i)
    Player[i].m_playerPhysic.m_position = Vec3(-450.0f + 97.0f * float(i), 0.0f, float((i * 73) % 500 - 250));
  t_Ball::g_gameBall.m_physic.m_position = Vec3(-100.0f, 40.0f, 30.0f);
}

void BM_SecondPassTables(benchmark::State &state) {
  SetUpMatch();
  float jitter = 0.0f;
  for (auto _ : state) {
    // A small move each tick, as the bodies do.
    jitter = jitter > 10.0f ? 0.0f : jitter + 0.5f;
    Player[3].m_playerPhysic.m_position.x = jitter;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    benchmark::DoNotOptimize(PlayerDirectionTable);
    benchmark::DoNotOptimize(Player[4].m_basketRank);
  }
}
BENCHMARK(BM_SecondPassTables);

}  // namespace
