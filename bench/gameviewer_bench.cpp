// The game viewer's whole frame over a match scene: a seeded headless attract run is played to the
// middle of its first minute, then the viewer's frame (DrawStatic, Update, Draw, and the wait for
// the rasteriser) is repeated over that scene. Reported in milliseconds a frame: the three calls,
// and the drawing split by stage (scene traversal and packet building, vector-unit-0 skinning,
// DMA, VIF1 and vector-unit-1 programs, GIF and GS set-up, GS fill). BM_AttractFrame is the whole
// frame of the same run going on, so that the drawing's share of a frame can be read off;
// BM_AttractFrameStages is that frame again with the same split, for the scenes the match goes
// through (the camera moves, the players come near it and go), not one scene drawn over again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>

#include "bench/attract_run.h"
#include "game/main/gameinit.h"
#include "game/viewer/GameViewer.h"
#include "libraries/graphics/DecalCache.h"
#include "libraries/graphics/TextureDecal.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/raster.h"
#include "platform/host/frame_shares.h"
#include "platform/host/settings.h"
#include "platform/host/stage_clock.h"


namespace {

constexpr uint64_t kSceneFrame = 1200;  // tip-off done, ten players on the court in play

// The match played to the scene, once a process.
void startMatch() { StartSeededAttract(kSceneFrame); }

// The rasteriser's batches a frame and why each was closed, the textures composed on the GS (each
// person's jersey and skins, repainted into shared targets), and the stage clock's split.
// With --gs-thread on (HOOP_GS_THREAD=on), the times the main thread waited for the GS thread and
// the GS thread's own time a frame; gs_wait_ms is the main thread's time waiting.
void drawingCounters(benchmark::State &state, const gs::RasterStats &before, uint64_t repaintsBefore,
                     const IeDecalCache::Stats &decalsBefore, const gs::GsThreadStats &gsBefore, bool withScene) {
  const gs::RasterStats after = gs::rasterStats();
  const gs::GsThreadStats gsAfter = gs::gsThreadStats();
  const double frames = double(state.iterations());
  state.counters["gs_syncs"] = double(gsAfter.syncs - gsBefore.syncs) / frames;
  state.counters["gs_full_waits"] = double(gsAfter.fullWaits - gsBefore.fullWaits) / frames;
  state.counters["gs_read_waits"] = double(gsAfter.readWaits - gsBefore.readWaits) / frames;
  state.counters["gs_busy_ms"] = 1e-6 * double(gsAfter.busyNs - gsBefore.busyNs) / frames;
  state.counters["decal_repaints"] = double(IeTextureDecal::s_repaints - repaintsBefore) / frames;
  // Of those, the ones put back from main memory and the ones replayed and read back.
  state.counters["decal_hits"] = double(IeDecalCache::s_stats.hits - decalsBefore.hits) / frames;
  state.counters["decal_misses"] = double(IeDecalCache::s_stats.misses - decalsBefore.misses) / frames;
  state.counters["decal_waiting"] = double(IeDecalCache::s_stats.waiting - decalsBefore.waiting) / frames;
  state.counters["decal_cache_mb"] = double(IeDecalCache::bytesInUse()) / double(1 << 20);
  state.counters["batches"] = double(after.batches - before.batches) / frames;
  state.counters["tiled_batches"] = double(after.parallelBatches - before.parallelBatches) / frames;
  state.counters["frame_breaks"] = double(after.frameBreaks - before.frameBreaks) / frames;
  state.counters["full_breaks"] = double(after.fullBreaks - before.fullBreaks) / frames;
  state.counters["flush_breaks"] = double(after.flushBreaks - before.flushBreaks) / frames;
  state.counters["waits"] = double(after.waits - before.waits) / frames;
  for (int s = withScene ? 0 : 1; s < int(host::Stage::Count); ++s)
    state.counters[std::string(host::stageName(host::Stage(s))) + "_ms"] =
        host::stageTimes().seconds[s] * 1e3 / frames;
}

void viewerFrame(benchmark::State &state, unsigned rasterThreads) {
  startMatch();
  gs::setRasterThreads(rasterThreads);
  using Clock = std::chrono::steady_clock;
  double drawStatic = 0.0, update = 0.0, draw = 0.0;
  host::stageClockStart();
  const gs::RasterStats before = gs::rasterStats();
  const uint64_t repaints = IeTextureDecal::s_repaints;
  const IeDecalCache::Stats decals = IeDecalCache::s_stats;
  const gs::GsThreadStats gsBefore = gs::gsThreadStats();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    g_gameViewer.DrawStatic();
    const auto t1 = Clock::now();
    g_gameViewer.Update();
    const auto t2 = Clock::now();
    g_gameViewer.Draw();
    gs::finish();
    const auto t3 = Clock::now();
    drawStatic += std::chrono::duration<double>(t1 - t0).count();
    update += std::chrono::duration<double>(t2 - t1).count();
    draw += std::chrono::duration<double>(t3 - t2).count();
  }
  host::stageClockStop();
  drawingCounters(state, before, repaints, decals, gsBefore, true);
  const double frames = double(state.iterations());
  state.counters["DrawStatic_ms"] = drawStatic * 1e3 / frames;
  state.counters["Update_ms"] = update * 1e3 / frames;
  state.counters["Draw_ms"] = draw * 1e3 / frames;
  gs::setRasterThreads(0);
}

void BM_GameViewerFrame(benchmark::State &state) { viewerFrame(state, 0); }
void BM_GameViewerFrameOneRasterThread(benchmark::State &state) { viewerFrame(state, 1); }

// The whole frame of the loop (match, sound, drawing) as the run goes on from the scene.
void BM_AttractFrame(benchmark::State &state) {
  startMatch();
  for (auto _ : state) RunFrame();
}

// The loop's frame with the drawing split as above and each subsystem's share (the 3-D scene, the
// 2-D layer, the match, the display's start and end of frame). The stage clock's "scene" stage would
// hold the match and everything else outside the graphics path here, so it is left out: the 3-D
// scene's own traversal is scene3d_ms less its graphics stages.
void BM_AttractFrameStages(benchmark::State &state) {
  startMatch();
  host::stageClockStart();
  host::frameSharesStart();
  const gs::RasterStats before = gs::rasterStats();
  const uint64_t repaints = IeTextureDecal::s_repaints;
  const IeDecalCache::Stats decals = IeDecalCache::s_stats;
  const gs::GsThreadStats gsBefore = gs::gsThreadStats();
  for (auto _ : state) RunFrame();
  host::frameSharesStop();
  host::stageClockStop();
  drawingCounters(state, before, repaints, decals, gsBefore, false);
  const double frames = double(state.iterations());
  const std::pair<const char *, host::Share> shares[] = {{"scene3d_ms", host::Share::Scene3D},
                                                         {"layer2d_ms", host::Share::Overlay2D},
                                                         {"display_ms", host::Share::Display},
                                                         {"game_ms", host::Share::Game}};
  for (const auto &[name, share] : shares) state.counters[name] = host::frameShareSeconds(share) * 1e3 / frames;
}

BENCHMARK(BM_GameViewerFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);
BENCHMARK(BM_GameViewerFrameOneRasterThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_AttractFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);
BENCHMARK(BM_AttractFrameStages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace
