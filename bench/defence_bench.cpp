// A tick of the computer defence in live play: the team-wide double-team and collapse check, then
// the five defenders' jobs (goal choice, guarding spots, steering and facing), with the holder
// working his way toward the rim.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/live_play.h"
#include "game/ai/ball.h"
#include "game/ai/defensejob.h"
#include "game/ai/gamestate.h"
#include "game/ai/personai.h"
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
      overlay->m_teamSettings[t].m_pressure[k] = 1;
    }
  StartLivePlay();
  for (int i = 0; i < kPlayers; ++i) {
    const int k = i % 5;
    Player[i].m_playerPhysic.m_position = Vec3(200.0f + 30.0f * float(i / 5), 0.0f, -240.0f + 120.0f * float(k));
    Player[i].m_playerPhysic.m_active = 1;
  }
  Player[0].m_personRecord.m_ball = &t_Ball::g_gameBall;
  t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
}

void BM_DefenceTick(benchmark::State &state) {
  SetUpMatch();
  float x = 200.0f;
  for (auto _ : state) {
    x = x > 450.0f ? 200.0f : x + 2.0f;
    Player[0].m_playerPhysic.m_position.x = x;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    DefenseJob::CheckDefense();
    for (int i = 5; i < kPlayers; ++i) Player[i].m_computerAI->DoAI();
    benchmark::DoNotOptimize(Player[7].m_playerPhysic.m_target);
  }
}
BENCHMARK(BM_DefenceTick)->Unit(benchmark::kMicrosecond);

}  // namespace
