// The shell's frame loop, headless and free-running: what 300 frames of a match cost, drawn, and
// without pictures as a headless run without captures plays it (the match and its sound alone).
#include <benchmark/benchmark.h>

#include "game/main/gameinit.h"
#include "platform/host/settings.h"

// The match starts once a process (a second start-up finds the first one's sound calls still
// outstanding); each run plays on from where the last one stopped, well inside the period.
static void headlessFrames(benchmark::State &state, bool pictures) {
  static bool started = false;
  host::Settings &s = host::mutableSettings();
  if (!started) {
    s.headless = true;
    s.realTime = false;
    s.playMode = 1;  // attract: nothing ends the match early
    static char prog[] = "hoopdemo";
    char *argv[] = {prog, nullptr};
    StartGame(1, argv);
    started = true;
  }
  s.pictures = pictures;
  for (auto _ : state) benchmark::DoNotOptimize(RunFrameLoop(300));
  state.counters["frames/s"] = benchmark::Counter(300.0 * double(state.iterations()), benchmark::Counter::kIsRate);
  s.pictures = true;
}

static void BM_HeadlessFrames300(benchmark::State &state) { headlessFrames(state, true); }
static void BM_PicturelessFrames300(benchmark::State &state) { headlessFrames(state, false); }
BENCHMARK(BM_HeadlessFrames300)->Unit(benchmark::kMicrosecond)->Iterations(1);
BENCHMARK(BM_PicturelessFrames300)->Unit(benchmark::kMicrosecond)->Iterations(20);
