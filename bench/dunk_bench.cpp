// The dunk and lay-up tables on the stand-in disc's clips: measuring all ten groups at start-up,
// and one dunk and one lay-up choice for a ball holder near the rim.
#include <benchmark/benchmark.h>

#include "bench/court_bench_fixture.h"
#include "game/ai/dunk.h"
#include "game/ai/layup.h"

namespace {

// Player 4 (a big player) 60 in straight out from the rim, with every dunk and lay-up category.
t_Player &Holder() {
  t_Player &p = Player[4];
  overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = 0xDF;
  const Vec3 rim = t_Basket::GetPosition();
  p.m_playerPhysic.m_position = Vec3(rim.x + 60.0f * -float(t_Basket::GetDirection()), 0.0f, 0.0f);
  p.m_playerPhysic.m_facing = t_Basket::GetPlayerDirection(&p);
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  return p;
}

void BM_SpecialAnimInit(benchmark::State &state) {
  RimCourt court;
  for (auto _ : state) {
    SpecialAnim.Init();
    benchmark::DoNotOptimize(SpecialAnim.m_dunk.m_count);
  }
}
BENCHMARK(BM_SpecialAnimInit)->Unit(benchmark::kMillisecond);

void BM_DunkChoice(benchmark::State &state) {
  RimCourt court;
  t_Player &p = Holder();
  for (auto _ : state) benchmark::DoNotOptimize(DunkSkill.GetRandomNormalDunk(&p, 31));
}
BENCHMARK(BM_DunkChoice);

void BM_LayupChoice(benchmark::State &state) {
  RimCourt court;
  t_Player &p = Holder();
  for (auto _ : state) benchmark::DoNotOptimize(LayupSkill.GetRandomLayup(&p, false));
}
BENCHMARK(BM_LayupChoice);

}  // namespace
