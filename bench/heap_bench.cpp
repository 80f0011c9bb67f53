// Benchmarks of the platform core.
#include <benchmark/benchmark.h>

#include "platform/ee/heap.h"

// Times one eeMalloc with its matching eeFree, so no benchmark block outlives its iteration.
static void BM_HeapAllocFree(benchmark::State &state) {
  for (auto _ : state) {
    void *p = ee::eeMalloc(size_t(state.range(0)));
    benchmark::DoNotOptimize(p);
    ee::eeFree(p);
  }
}
BENCHMARK(BM_HeapAllocFree)->Arg(64)->Arg(4096);
