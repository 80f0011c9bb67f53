// Graphics memory as a texture cache: textures placed a second by the surface cache (random
// power-of-two textures cached in random order, frame after frame, as in the cache's soak test),
// and the throughput of one upload through the packet ring, in bytes a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/ee/heap.h"
#include "platform/gs/regs.h"

namespace {

struct Cache {
  IeSurfaceCache cache;
  IeSurface *buffers[3];
  IeSurfaceCache *saved = IeSurfaceCache::s_instance;
  Cache() {
    IeSurfaceCache::s_instance = &cache;
    buffers[0] = cache.createSurface(SurfaceFrame, 640, 448, gs::PSMCT16);
    buffers[1] = cache.createSurface(SurfaceFrame, 640, 448, gs::PSMCT16);
    buffers[2] = cache.createSurface(SurfaceDepth, 640, 448, gs::PSMZ16);
    cache.flushCache();
  }
  ~Cache() {
    for (IeSurface *s : buffers) delete s;
    IeSurfaceCache::s_instance = saved;
  }
};

void BM_TexturesPlaced(benchmark::State &state) {
  std::mt19937 rng(7);
  std::vector<std::unique_ptr<IeBitmap>> textures;
  {
    Cache c;  // the bitmaps leave the cache before it goes
    const int psms[] = {gs::PSMCT32, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
    for (int i = 0; i < 400; ++i) {
      auto b = std::make_unique<IeBitmap>(8 << (rng() % 6), 8 << (rng() % 6), psms[rng() % 4], 0, 0);
      if (b->kind() == IeBitmap::Indexed) b->attachPalette(new IePalette(b->depth() == 8 ? 256 : 16, 0));
      textures.push_back(std::move(b));
    }
    int64_t placed = 0, bytes = 0;
    for (auto _ : state) {
      c.cache.nextFrame();
      for (int k = 0; k < 4; ++k) {
        IeBitmap *b = textures[rng() % textures.size()].get();
        if (b->cache()) ++placed, bytes += b->pixelBytes();
      }
    }
    state.counters["placed/s"] = benchmark::Counter(double(placed), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(bytes);
    textures.clear();
  }
}
BENCHMARK(BM_TexturesPlaced);

void BM_Upload(benchmark::State &state) {
  const int side = int(state.range(0));
  const size_t bytes = size_t(side) * side * 4;
  auto *pixels = static_cast<uint8_t *>(ee::eeMemalign(128, bytes));
  for (size_t i = 0; i < bytes; ++i) pixels[i] = uint8_t(i * 31);
  IeSurface s(SurfaceTexture, short(side), short(side), gs::PSMCT32);
  s.setVramAddr(6720);
  for (auto _ : state) benchmark::DoNotOptimize(s.load(pixels));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
  ee::eeFree(pixels);
}
BENCHMARK(BM_Upload)->Arg(64)->Arg(256)->Arg(512);

}  // namespace
