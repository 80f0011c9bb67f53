// The match flow's share of a frame in a running attract match: the state machine with its
// clocks and deciders, both teams' summaries, both referee passes and the rule checks. The players,
// the contacts and the balls run untimed between them, so the match moves on as it would: the
// walk to the centre circle, the toss, the tip and a whole period of play, then the break.
#include <benchmark/benchmark.h>

#include "game/ai/ball.h"
#include "game/ai/collision.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/rules.h"
#include "game/ai/team.h"
#include "game/main/gameinit.h"
#include "game/viewer/FrameViewer.h"
#include "platform/host/settings.h"

namespace {

constexpr int kPeriodFrames = 10500;  // the pre-game, the tip-off and a five-minute period

void StartMatch() {
  static bool started = false;
  if (started) return;
  host::Settings &s = host::mutableSettings();
  s.headless = true;
  s.realTime = false;
  s.playMode = 1;  // attract: the computer plays both sides
  static char prog[] = "hoopdemo";
  char *argv[] = {prog, nullptr};
  StartGame(1, argv);
  started = true;
}

void Restart() {
  ReInitGame(false);
  GameState.SetGamePause(false);
}

void BM_MatchFlowFrame(benchmark::State &state) {
  StartMatch();
  Restart();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % kPeriodFrames == 0) {
      state.PauseTiming();
      Restart();
      state.ResumeTiming();
    }
    GameState.Update();
    Team[0].Update();
    Team[1].Update();
    state.PauseTiming();
    ++FrameViewer::s_frame;
    t_Player::ProcessPlayers(true);
    state.ResumeTiming();
    RefereeMgr::ProcessReferees(true);
    state.PauseTiming();
    g_collisionDetection.TestCollision();
    t_Player::ProcessPlayers(false);
    state.ResumeTiming();
    RefereeMgr::ProcessReferees(false);
    state.PauseTiming();
    for (int i = 0; i <= t_Ball::g_maxActive && i <= t_Ball::kExtraBalls; ++i) t_Ball::GetBall(i).PreUpdate();
    state.ResumeTiming();
    GameRules.Update();
    state.PauseTiming();
    for (int i = 0; i <= t_Ball::g_maxActive && i <= t_Ball::kExtraBalls; ++i) t_Ball::GetBall(i).PostUpdate();
    state.ResumeTiming();
    benchmark::DoNotOptimize(GameState.m_state);
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchFlowFrame)->Iterations(kPeriodFrames - 1)->Unit(benchmark::kMicrosecond);

}  // namespace
