// The ball handler's shot evaluation: one iteration is his make percentage from where he stands,
// with the opponents in his cone and a defender on him, as the AI data update asks it each tick.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

namespace {

void BM_ShotPercentageWithDefenders(benchmark::State &state) {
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
  GameState.m_offenseTeam = 0;
  t_Player::InitPlayers(false);
  t_Player &shooter = Player[0];
  const Vec3 &rim = t_Basket::GetPosition(&shooter);
  const float dir = float(t_Basket::GetDirection(&shooter));
  // The shooter 200 in out, three opponents between him and the rim, one of them on him.
  for (int i = 0; i < kPlayers; ++i) Player[i].m_playerPhysic.m_position = Vec3(-dir * 100.0f, 0.0f, 250.0f - 20.0f * i);
  shooter.m_playerPhysic.m_position = Vec3(rim.x - dir * 200.0f, 0.0f, 0.0f);
  for (int i = 5; i < 8; ++i) Player[i].m_playerPhysic.m_position = Vec3(rim.x - dir * (170.0f - 10.0f * i), 0.0f, 8.0f * (i - 6));
  shooter.m_myDefender = &Player[5];
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  BallHandlerJob *job = shooter.GetBallHandlerJob();
  for (auto _ : state) benchmark::DoNotOptimize(job->GetShotPercentage());
}
BENCHMARK(BM_ShotPercentageWithDefenders);

}  // namespace
