// A camera view's whole step (look-at processing, the three physics, the camera space and the
// scene camera), and the dissolve's per-frame work on the game side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "game/ai/ball.h"
#include "game/ai/cammgr.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/camera/CameraView.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/gs/gs.h"

namespace {

class BallView : public CameraView {
 public:
  void UpdateTarget(Vec3 &t) override { t = ball; }
  Vec3 ball{0, 40, 0};
};

// One frame of the live view following a moving ball, with a glide running for the first frames
// of every second.
void BM_CameraViewStep(benchmark::State &state) {
  BallView a, b;
  for (int row = 0; row <= 8; ++row) {
    a.AddInstance(CameraView::s_CamTable[row]);
    b.AddInstance(CameraView::s_CamTable[row]);
  }
  a.Select(state.range(0));
  a.ComputeDelta(true);
  int frame = 0;
  BallView *live = &a;
  for (auto _ : state) {
    const float t = float(frame) * 0.05f;
    live->ball = {300 * std::sin(t), 40 + 20 * std::fabs(std::sin(3 * t)), 150 * std::cos(t)};
    if (++frame % 30 == 0) {
      live = live == &a ? &b : &a;
      live->ball = (live == &a ? &b : &a)->ball;
      live->Select(int(state.range(0)));
      live->ComputeDelta(false);
    }
    live->Update(false, true);
    benchmark::DoNotOptimize(CameraView::s_finalPhys.m_pos);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CameraViewStep)->Arg(0)->Arg(3)->Arg(7)->Arg(8);

// Mode 1 captures at every draw: the shrink into the capture bitmap and the full-screen quad.
void BM_DisolveEchoFrame(benchmark::State &state) {
  Disolve disolve;
  disolve.Init();
  IeRenderVU render;
  disolve.SetMode(Disolve::DisolveEcho);
  for (auto _ : state) {
    if (!disolve.IsActive()) disolve.Start(1.0f, 1.0f, 0.0f);
    render.clearCalls();
    disolve.Update();
    disolve.Draw(&render);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisolveEchoFrame);

// The same frame on the GS stand-in: a cleared picture (argument 0), and with the echo drawn over
// it (1): the shrink of the shown picture into the 256 x 128 capture, and the stretch back over the
// screen. The difference is what mode 1 costs a frame. Argument 2 is the capture pass alone (the
// shrink, without the stretch back): its difference from 0 is the capture's own cost.
void BM_DisolveEchoOnTheGs(benchmark::State &state) {
  IeDisplay *const savedDisplay = IeDisplay::s_instance;
  IeSurfaceCache *const savedCache = IeSurfaceCache::s_instance;
  {
    IeDisplay display(IeDisplay::FrameMode2, IeDisplay::NTSC, true, false);
    if (!display.setDisplayMode(640, 448, 16, 16, true)) {
      state.SkipWithError("no display");
      return;
    }
    display.reset();
    display.start();
    display.setBackgroundColor(ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    IeRenderVU render;
    render.setDisplayTarget(&display);
    render.initialize();
    Disolve disolve;
    disolve.Init();
    disolve.SetMode(Disolve::DisolveEcho);
    for (auto _ : state) {
      if (state.range(0) && !disolve.IsActive()) disolve.Start(1.0f, 1.0f, 0.0f);
      display.vsync();
      display.flip();
      render.start();
      BaseViewer::s_camera.setRenderView(&render);
      if (state.range(0) == 2) {
        disolve.Aquire(&render, false, false);
      } else {
        disolve.Update();
        disolve.Draw(&render);
      }
      render.finished();
      IeRenderVU::vifQueue().wait();
      gs::finish();
    }
    state.SetItemsProcessed(state.iterations());
    render.flushQueue(true);
  }
  IeDisplay::s_instance = savedDisplay;
  IeSurfaceCache::s_instance = savedCache;
}
BENCHMARK(BM_DisolveEchoOnTheGs)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The director's whole frame in live play: the posted events (a loose ball, dropped in the game
// camera, and an inbound marked pending) and the game camera's step after a moving ball holder,
// with a preset change, glided to, every 90 frames.
void BM_CamMgrFrame(benchmark::State &state) {
  std::memset(overlay, 0, sizeof *overlay);
  for (int t = 0; t < kTeams; ++t)
    for (int k = 0; k < kStarters; ++k) overlay->m_teamInfo[t].m_lineup[k] = int16_t(k);
  for (int p = 0; p < 9; ++p) {
    Options->m_option[LowmemGameOptions::CameraZoom + p] = 32;
    Options->m_option[LowmemGameOptions::CameraTilt + p] = 32;
    Options->m_option[LowmemGameOptions::CameraCloseUp + p] = 1;
  }
  PlayerModel::s_numPlayers = kPlayers;
  PlayerModel::s_numPlayersPerTeam = 5;
  GameState.Init();
  GameState.m_state = t_GameState::InPlay;
  GameState.m_offenseTeam = 0;
  t_Player::InitPlayers(false);
  t_Ball &ball = t_Ball::g_gameBall;
  ball.m_ai.m_holder = &Player[0];
  CameraMgr.Init();
  CameraMgr.Update();
  CameraMgr.SnapTo(CamMgr::CamGame);
  const int presets[] = {0, 3, 6, 8};
  int frame = 0;
  for (auto _ : state) {
    const float t = float(frame) * 0.05f;
    Player[0].m_playerPhysic.m_position = Vec3(400 * std::sin(t), 0, 200 * std::cos(t));
    if (++frame % 90 == 0) Options->m_option[LowmemGameOptions::CameraPreset] = uint8_t(presets[(frame / 90) % 4]);
    CameraMgr.PostEvent(CamEvLooseBall);
    CameraMgr.PostEvent(CamEvInbound);
    CameraMgr.Update();
    benchmark::DoNotOptimize(CameraView::s_finalPhys.m_pos);
  }
  ball.m_ai.m_holder = nullptr;
  CameraMgr.m_inboundPending = 0;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CamMgrFrame);

}  // namespace
