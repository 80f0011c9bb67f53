// A camera view's whole step (look-at processing, the three physics, the camera space and the
// scene camera), and the dissolve's per-frame work on the game side.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/viewer/camera/CameraView.h"
#include "game/viewer/camera/Disolve.h"
#include "libraries/graphics/RenderVU.h"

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

}  // namespace
