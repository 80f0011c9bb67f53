// The replay buffer on the launched match's models: recording one frame, and showing one frame
// between two recorded ones (every model re-posed and stepped).
#include <benchmark/benchmark.h>

#include "game/main/gameinit.h"
#include "game/viewer/Replay.h"
#include "platform/host/settings.h"

namespace {

void launch() {
  static bool launched = false;
  if (launched) return;
  host::Settings &s = host::mutableSettings();
  s.headless = true;
  s.realTime = false;
  s.playMode = 1;
  static char prog[] = "hoopdemo";
  char *argv[] = {prog, nullptr};
  StartGame(1, argv);
  // Past the warm-ups (the buffer is lent to the uniform builder until then), the buffer filling.
  for (int i = 0; i < 100 && (Replay::g_replay.m_warmups || Replay::g_replay.m_frameCount < 130); ++i) RunFrameLoop(50);
  launched = true;
}

}  // namespace

static void BM_ReplayRecordFrame(benchmark::State &state) {
  launch();
  Replay &replay = Replay::g_replay;
  replay.m_recordEnabled = 1;
  for (auto _ : state) {
    replay.RecordFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReplayRecordFrame)->Unit(benchmark::kMicrosecond);

static void BM_ReplayPlayFrame(benchmark::State &state) {
  launch();
  Replay &replay = Replay::g_replay;
  replay.m_recordEnabled = 1;
  for (int i = 0; i < 130; ++i) replay.RecordFrame();
  replay.BeginReplay(false);
  int step = 0;
  for (auto _ : state) {
    replay.Seek(8 + 16 * (step++ % 100), Replay::SeekFromOldest);  // half-way between two frames
    replay.PlayFrame(-1.0f);
  }
  replay.EndReplay();
}
BENCHMARK(BM_ReplayPlayFrame)->Unit(benchmark::kMicrosecond);
