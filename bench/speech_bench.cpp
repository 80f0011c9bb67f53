// The disc build's speech file: every phrase of the seven tables, the commentators' spoken from their
// phrase source, written in the driver's format.
#include <benchmark/benchmark.h>

#include "tools/discmaker/speech_writer.h"

static void BM_SpeechFile(benchmark::State &state) {
  size_t bytes = 0;
  for (auto _ : state) {
    dm::Bytes b = dm::speechFile();
    bytes = b.size();
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_SpeechFile)->Unit(benchmark::kMillisecond);
