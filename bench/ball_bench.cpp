// The ball's per-tick physics and a shot's flight prediction (built in one frame when a shot
// leaves the hand; it must stay well inside the frame, at most 0.2 ms).
#include <benchmark/benchmark.h>

#include "game/ai/ball.h"
#include "game/viewer/court/baskets.h"

namespace {

// A jump shot off the front of the rim from 199 in: rim contacts, a long rebound, rolling.
void ShootAtFrontRim(t_Ball &ball) {
  t_BallPhysic &b = ball.m_physic;
  b.ResetBall();
  b.m_position = b.m_previousPosition = Vec3(300.0f, 100.0f, 0.0f);
  b.m_onFloor = 0;
  b.CalculateJumpShot(Vec3(491.0f, 120.0f, 0.0f));
}

void BM_BallTick(benchmark::State &state) {
  static t_Ball ball;
  ball.Init(nullptr);
  ball.m_physic.m_soundAndSpin = ball.m_physic.m_basketAnimation = 0;
  int tick = 0;
  for (auto _ : state) {
    if (tick++ % 120 == 0) ShootAtFrontRim(ball);
    ball.m_physic.Update();
    benchmark::DoNotOptimize(ball.m_physic.m_position);
  }
}
BENCHMARK(BM_BallTick);

void BM_ShotFlightTable(benchmark::State &state) {
  static t_Ball ball;
  ball.Init(nullptr);
  ShootAtFrontRim(ball);
  for (auto _ : state) {
    ball.m_flight.CopyPhysic(&ball.m_physic);
    ball.m_flight.BuildFlightTable(true);
    benchmark::DoNotOptimize(ball.m_flight.m_positions[255]);
  }
  state.counters["rim"] = ball.m_flight.m_rim;
  state.counters["entries"] = ball.m_flight.m_lastTick + 1;
  g_baskets = Baskets();
}
BENCHMARK(BM_ShotFlightTable)->Unit(benchmark::kMicrosecond);

}  // namespace
