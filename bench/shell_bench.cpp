// The shell's frame loop, headless and free-running: what 300 frames of a match cost.
#include <benchmark/benchmark.h>

#include "game/main/gameinit.h"
#include "platform/host/settings.h"

static void BM_HeadlessFrames300(benchmark::State &state) {
  host::Settings &s = host::mutableSettings();
  s.headless = true;
  s.realTime = false;
  s.playMode = 1;  // attract: nothing ends the match early
  static char prog[] = "hoopdemo";
  char *argv[] = {prog, nullptr};
  StartGame(1, argv);
  for (auto _ : state) benchmark::DoNotOptimize(RunFrameLoop(300));
  state.counters["frames/s"] = benchmark::Counter(300.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessFrames300)->Unit(benchmark::kMicrosecond);
