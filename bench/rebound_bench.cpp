// The missed-shot work on the stand-in disc's clips: a shot's rebound set-up for ten players (the
// marking and the task assignment), one pickup intercept search along a loose ball's prediction, and
// one block's prediction of where a jump shot's ball will be.
#include <benchmark/benchmark.h>

#include "bench/court_bench_fixture.h"
#include "game/ai/blockshot.h"
#include "game/ai/rebound.h"

namespace {

void BM_ReboundSetupForTenPlayers(benchmark::State &state) {
  RimCourt court;
  RimCourt::MissedShot();
  for (auto _ : state) {
    ReboundManager.Init();
    ReboundManager.m_bSuspended = 0;
    ReboundManager.Update();
    ReboundManager.SetupPlayersForRebound();
    benchmark::DoNotOptimize(ReboundManager.m_pReboundPlayer);
  }
  for (t_Player &p : Player) p.m_tasks.ClearAllSequence();
}
BENCHMARK(BM_ReboundSetupForTenPlayers);

void BM_PickupInterceptSearch(benchmark::State &state) {
  RimCourt court;
  RimCourt::MissedShot();
  t_Player &p = Player[7];
  p.m_playerPhysic.m_speed = 7.0f;  // jogging after it
  Vec3 where;
  for (auto _ : state) {
    benchmark::DoNotOptimize(t_PickupSkill::FindIntercept(&p, &t_Ball::g_gameBall, where));
    benchmark::DoNotOptimize(where);
  }
}
BENCHMARK(BM_PickupInterceptSearch);

void BM_BlockBallPrediction(benchmark::State &state) {
  RimCourt court;
  t_Player &shooter = Player[0];
  shooter.m_personRecord.m_ball = &t_Ball::g_gameBall;
  t_Ball::g_gameBall.m_ai.m_holder = &shooter;
  shooter.m_action.SetActionJumpShot(1, SequenceInfo::Right);
  for (int i = 0; i < 3; ++i) shooter.m_model->Update(1.0f / 30.0f);
  for (auto _ : state) benchmark::DoNotOptimize(t_BlockShotSkill::PredictBallLocation(&shooter, 1));
  shooter.m_personRecord.m_ball = nullptr;
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
}
BENCHMARK(BM_BlockBallPrediction);

}  // namespace
