// The pre-game warm-up's per-tick bookkeeping for two teams of five and six practice balls: one
// iteration is one tick's ball classification, distance tables and rebounders, and each player's
// waiting-spot and pass-receiver queries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/warmup.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

namespace {

void BM_WarmupTick(benchmark::State &state) {
  std::memset(overlay, 0, sizeof *overlay);
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) {
      overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
      overlay->m_teamSettings[t].m_matchup[k] = uint8_t(k);
    }
  PlayerModel::s_numPlayers = kPlayers;
  PlayerModel::s_numPlayersPerTeam = 5;
  t_Player::InitPlayers(false);
  GameState.Init();  // the pre-game: the warm-up's balls out
  for (int i = 0; i < kPlayers; ++i) {
    const float side = i < 5 ? 1.0f : -1.0f;
    Player[i].m_playerPhysic.m_position = Vec3(side * (250.0f + 40.0f * float(i % 5)), 0.0f, float((i * 73) % 400 - 200));
  }
  // One ball of each team in a shot, the others free, every slot but the shooters' waiting.
  for (int t = 0; t < 2; ++t) {
    WarmupMgr::TeamBlock &b = gWarmupMgr.Block(t);
    for (int k = 0; k < WarmupMgr::kSlots; ++k) b.m_step[k] = WarmupMgr::StepWait;
    b.m_step[0] = WarmupMgr::StepShoot;
    t_Ball *shot = b.m_balls[0];
    shot->m_flight.m_bounce = 1;
    shot->m_flight.m_bouncePosition = Vec3(t == 0 ? 420.0f : -420.0f, 0.0f, 40.0f);
    b.m_ballInShot = shot;
  }
  Player[2].m_personRecord.m_ball = gWarmupMgr.Block(0).m_balls[1];
  float jitter = 0.0f;
  for (auto _ : state) {
    jitter = jitter > 10.0f ? 0.0f : jitter + 0.5f;
    Player[3].m_playerPhysic.m_position.x = 300.0f + jitter;
    gWarmupMgr.Update();
    for (t_Player &p : Player) benchmark::DoNotOptimize(gWarmupMgr.ClosestPlayerToMe(p.m_team, &p));
    benchmark::DoNotOptimize(gWarmupMgr.ChoosePassRcvr(&Player[2]));
    benchmark::DoNotOptimize(gWarmupMgr.Block(1).m_rebounder);
  }
  Player[2].m_personRecord.m_ball = nullptr;
  gWarmupMgr.Stop();
}
BENCHMARK(BM_WarmupTick);

}  // namespace
