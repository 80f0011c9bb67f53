// The arena's and the court's share of a frame over the match's own arena: a seeded headless attract
// run is played to its tip-off, then with the players, ball and referees hidden and the camera high
// behind a baseline, the frame's static pass (the arena's opaque groups), the court viewer's floor,
// lines and shadow passes (people, seats, stanchions) and the arena's alpha pass are repeated, the
// wait for the rasteriser included. Reported in milliseconds a frame.
#include <benchmark/benchmark.h>

#include "bench/attract_run.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/court/CourtViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "platform/gs/gs.h"
#include "tests/game/viewer/disc_scene.h"

namespace {

void BM_ArenaAndCourtPasses(benchmark::State &state) {
  StartSeededAttract(1015);
  gs::setRasterThreads(unsigned(state.range(0)));
  GameViewer &gv = g_gameViewer;
  gv.ShowPlayersAndBall(false);
  gv.ShowReferees(false);
  IeRenderVU &r = BaseViewer::s_rendVU;
  for (auto _ : state) {
    discscene::aim(BaseViewer::s_camera, {"", {-62, 14, 0}, {0, 2, 0}, 70});
    gv.DrawStatic();
    if (!gv.m_arena->m_bFloorFirst) gv.m_court->Draw();
    gv.m_arena->DrawAlpha();
    r.finished();
    IeRenderVU::vifQueue().wait();
    gs::finish();
  }
  gv.ShowPlayersAndBall(true);
  gv.ShowReferees(true);
  gs::setRasterThreads(0);
}
BENCHMARK(BM_ArenaAndCourtPasses)->ArgName("threads")->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
