// A surface cache over the display's layout (two 640 x 448 16-bit frame buffers and a 16-bit depth
// buffer, frame top 6720), with bitmaps whose pixels and palettes are random.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/CacheAlloc.h"
#include "libraries/graphics/Palette.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "tests/platform/ee/transport_util.h"
#include "tests/platform/gs/gs_fixture.h"
#include "libraries/utilities/bytes.h"

namespace surface_test {

class SurfaceCacheTest : public ::testing::Test {
 protected:
  // Drawn on the calling thread: no rasteriser threads outlive the test (a later death test forks).
  void SetUp() override {
    gs::setRasterThreads(1);
    transport_test::resetTransport();
    gs::reset();
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
    IeSurface::setSyncMode(IeSurface::SyncImmediate);
    IeSurface::s_cacheUnit = nullptr;
    m_saved = IeSurfaceCache::s_instance;
    m_cache = std::make_unique<IeSurfaceCache>();
    IeSurfaceCache::s_instance = m_cache.get();
    m_frame[0] = m_cache->createSurface(SurfaceFrame, 640, 448, gs::PSMCT16);
    m_frame[1] = m_cache->createSurface(SurfaceFrame, 640, 448, gs::PSMCT16);
    m_depth = m_cache->createSurface(SurfaceDepth, 640, 448, gs::PSMZ16);
    m_cache->flushCache();
  }
  void TearDown() override {
    gs::setRasterThreads(0);
    m_bitmaps.clear();
    delete m_frame[0];
    delete m_frame[1];
    delete m_depth;
    m_cache.reset();
    IeSurfaceCache::s_instance = m_saved;  // the program's own (the display's)
  }

  // A bitmap filled from the generator; indexed formats get a palette (32-bit entries).
  IeBitmap *bitmap(int w, int h, int psm, int mips = 0, uint32_t flags = 0) {
    auto b = std::make_unique<IeBitmap>(w, h, psm, int(flags), mips);
    fill(*b);
    if (b->kind() == IeBitmap::Indexed) {
      auto *palette = new IePalette(b->depth() == 8 ? 256 : 16, IePalette::Layout32);
      for (int i = 0; i < palette->byteSize(); ++i) palette->entries()[i] = uint8_t(m_rng());
      b->attachPalette(palette);
    }
    m_bitmaps.push_back(std::move(b));
    return m_bitmaps.back().get();
  }
  void fill(IeBitmap &b) {
    if (b.pixels())
      for (int i = 0; i < b.pixelBytes(); ++i) b.pixels()[i] = uint8_t(m_rng());
    int bytes = b.pixelBytes();
    for (int k = 0; k < b.mipCount(); ++k) {
      bytes >>= 2;
      for (int i = 0; i < bytes; ++i) b.mip(k)[i] = uint8_t(m_rng());
    }
  }
  // Whether graphics memory holds the bitmap's base level, levels and palette.
  static bool holds(const IeBitmap &b) {
    const IeTextureSet *set = b.surfaceSet();
    if (!set || set->state != IeTextureSet::Resident) return false;
    auto same = [](IeSurface *s, const void *data, int bytes) {
      std::vector<uint8_t> back(size_t(bytes) + 16);
      return s->read(back.data()) && std::memcmp(back.data(), data, size_t(bytes)) == 0;
    };
    if (!same(set->base, b.pixels(), b.pixelBytes())) return false;
    int bytes = b.pixelBytes();
    for (int k = 0; k < set->mipCount; ++k) {
      bytes >>= 2;
      if (bytes >= 16 && !same(set->mips[k], b.mip(k), bytes)) return false;
    }
    return !set->clut || same(set->clut, b.palette()->entries(), b.palette()->byteSize());
  }

  std::unique_ptr<IeSurfaceCache> m_cache;
  IeSurfaceCache *m_saved = nullptr;
  IeSurface *m_frame[2] = {}, *m_depth = nullptr;
  std::vector<std::unique_ptr<IeBitmap>> m_bitmaps;
  std::mt19937 m_rng{1234};
};

}  // namespace surface_test
