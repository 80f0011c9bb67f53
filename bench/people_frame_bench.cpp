// The people and ball subsystem's share of a frame in a running attract match: both player and
// referee passes with the contact test between them, the balls' updates, and the animated models
// (10 court players, 3 referees, 7 bench players a frame, 2 table announcers, the ball). The rest of
// the frame (match state, teams) runs untimed between iterations, so the match moves on as it
// would: the walk to the centre circle, the toss, the tip and play; every 1800 frames the match
// starts again.
#include <benchmark/benchmark.h>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/collision.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/ai/team.h"
#include "game/main/gameinit.h"
#include "game/main/model.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/FrameViewer.h"
#include "platform/host/settings.h"

namespace {

enum Part { Whole = 0, Passes = 1, Balls = 2, Models = 3 };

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

void BM_PeopleFrame(benchmark::State &state) {
  const int part = int(state.range(0));
  StartMatch();
  Restart();
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (++frame % 1800 == 0) Restart();
    ++FrameViewer::s_frame;
    GameState.Update();
    Team[0].Update();
    Team[1].Update();
    state.ResumeTiming();
    if (part == Whole || part == Passes) {
      t_Player::ProcessPlayers(true);
      RefereeMgr::ProcessReferees(true);
      g_collisionDetection.TestCollision();
      t_Player::ProcessPlayers(false);
      RefereeMgr::ProcessReferees(false);
    }
    if (part == Whole || part == Balls) {
      for (int i = 0; i <= t_Ball::g_maxActive && i <= t_Ball::kExtraBalls; ++i) t_Ball::GetBall(i).PreUpdate();
      for (int i = 0; i <= t_Ball::g_maxActive && i <= t_Ball::kExtraBalls; ++i) t_Ball::GetBall(i).PostUpdate();
    }
    if (part == Whole || part == Models) AdvanceModels(BaseViewer::s_deltaTime);
    benchmark::DoNotOptimize(Player[0].m_playerPhysic.m_position);
    state.PauseTiming();
    Basket.Update();
    state.ResumeTiming();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PeopleFrame)->ArgName("part")->Arg(Whole)->Arg(Passes)->Arg(Balls)->Arg(Models)->Unit(benchmark::kMicrosecond);

}  // namespace
