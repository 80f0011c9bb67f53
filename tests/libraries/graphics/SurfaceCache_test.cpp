#include "libraries/graphics/SurfaceCache.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Texture.h"
#include "tests/libraries/graphics/surface_cache_fixture.h"

namespace {

using surface_test::SurfaceCacheTest;

TEST_F(SurfaceCacheTest, DisplayBuffersSitBelowThePools) {
  EXPECT_EQ(m_frame[0]->address, 0);
  EXPECT_EQ(m_frame[1]->address, 2240);
  EXPECT_EQ(m_depth->address, 4480);
  EXPECT_EQ(m_cache->frameTop(), 6720);
  struct Case {
    int16_t unitPages, address;
  } pools[] = {{32, 6720}, {8, 10816}, {4, 12608}, {2, 13632}, {1, 14528}, {0, 14912}};
  for (const Case &c : pools) EXPECT_EQ(s_cacheAllocator.poolAddress(c.unitPages), c.address) << c.unitPages;
  EXPECT_EQ(s_cacheAllocator.poolSize(16), 0);
  EXPECT_EQ(s_cacheAllocator.poolAddress(0) + s_cacheAllocator.poolSize(0), 16320);
}

TEST_F(SurfaceCacheTest, HigherFrameTopGetsTheSmallerLayoutAndAboveItNone) {
  m_cache->createSurface(SurfaceDepth, 640, 448, gs::PSMZ16);  // frame top 8960
  m_cache->flushCache();
  EXPECT_EQ(s_cacheAllocator.poolSize(8), 4 * 256);
  EXPECT_EQ(s_cacheAllocator.poolSize(0), 32 * 32);
  IeSurface *extra = m_cache->createSurface(SurfaceDepth, 64, 32, gs::PSMZ32);
  m_cache->flushCache();
  EXPECT_EQ(s_cacheAllocator.poolSize(32), 0);
  EXPECT_EQ(m_cache->createSurface(SurfaceTexture, 64, 64, gs::PSMCT32), nullptr);
  delete extra;
}

TEST_F(SurfaceCacheTest, CachedIndexedBitmapGivesItsRegisterValuesAndItsPixels) {
  IeBitmap *b = bitmap(64, 64, gs::PSMT8, 2);
  EXPECT_TRUE(b->cache());
  EXPECT_FALSE(b->cache());
  EXPECT_TRUE(holds(*b));
  const IeTextureSet *set = b->surfaceSet();
  sceGsTex0 t0{};
  t0.TFX = 1;
  sceGsTex1 t1{};
  t1.MMIN = 5;
  sceGsMiptbp1 m1{};
  sceGsMiptbp2 m2{};
  b->surfaceInfo(t0, t1, m1, m2);
  EXPECT_EQ(t0.TBP0, uint64_t(set->base->address));
  EXPECT_EQ(t0.TBW, 1u);
  EXPECT_EQ(t0.PSM, uint64_t(gs::PSMT8));
  EXPECT_EQ(t0.TW, 6u);
  EXPECT_EQ(t0.TH, 6u);
  EXPECT_EQ(t0.CBP, uint64_t(set->clut->address));
  EXPECT_EQ(t0.CPSM, uint64_t(gs::PSMCT32));
  EXPECT_EQ(t0.CLD, 4u);
  EXPECT_EQ(t0.TFX, 1u);  // the caller's
  EXPECT_EQ(t0.TCC, 0u);  // no alpha, no colour key
  EXPECT_EQ(t1.MXL, 2u);
  EXPECT_EQ(t1.MMIN, 5u);
  EXPECT_EQ(m1.TBP1, uint64_t(set->mips[0]->address));
  EXPECT_EQ(m1.TBP2, uint64_t(set->mips[1]->address));
  EXPECT_EQ(m1.TBP3, 0u);
  EXPECT_EQ(std::bit_cast<uint64_t>(m2), 0u);
  EXPECT_EQ(b->uploadSerial(), 1u);

  // A changed pixel goes again on the next cache; the serial stays.
  b->setPixel(3, 3, 0x5A);
  EXPECT_TRUE(b->cache());
  EXPECT_TRUE(holds(*b));
  EXPECT_EQ(b->uploadSerial(), 1u);
  b->flush();
  EXPECT_EQ(set->state, IeTextureSet::NotResident);
  EXPECT_TRUE(b->cache());
  EXPECT_EQ(b->uploadSerial(), 2u);
}

TEST_F(SurfaceCacheTest, DisplayBufferBitmapTexturesFromTheFrameSurface) {
  m_cache->setDisplaySurfaces(m_frame[0], m_frame[1], m_frame[1]);
  IeBitmap live(640, 448, gs::PSMCT16, IeBitmap::FrameBuffer1, 0);
  EXPECT_FALSE(live.cache());
  EXPECT_EQ(live.surfaceSet(), nullptr);
  IeSurfaceState s;
  ASSERT_TRUE(m_cache->surfaceState(&live, &s));
  const sceGsTex0 t0 = std::bit_cast<sceGsTex0>(s.tex0);
  EXPECT_EQ(t0.TBP0, 2240u);
  EXPECT_EQ(t0.TBW, 10u);
  EXPECT_EQ(t0.TW, 10u);  // 1024
  EXPECT_EQ(t0.TH, 9u);   // 512
  EXPECT_EQ(m_cache->cachedSurface(&live, IeSurfaceCache::Base), m_frame[1]);
  IeBitmap plain(8, 8, gs::PSMCT32, 0, 0);
  EXPECT_FALSE(m_cache->surfaceState(&plain, &s));
  EXPECT_EQ(s.tex0, 0u);
}

TEST_F(SurfaceCacheTest, OldestSearchPassesOverPendingSetsOnlyAbove10816) {
  // Eight-page sets (128 x 128 PSMCT32) fill the 8-page pool at 10816.
  IeBitmap *eight[8];
  for (IeBitmap *&b : eight) b = bitmap(128, 128, gs::PSMCT32);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(eight[i]->cache());
  m_cache->nextFrame();
  EXPECT_TRUE(m_cache->isCached(eight[0]));  // used in the frame being drawn
  ASSERT_TRUE(eight[7]->cache());
  EXPECT_EQ(eight[0]->surfaceSet()->state, IeTextureSet::Resident);
  EXPECT_EQ(eight[1]->surfaceSet()->state, IeTextureSet::NotResident);

  // Thirty-two-page sets lie below 10816: being used does not protect them.
  IeBitmap *big[5];
  for (IeBitmap *&b : big) b = bitmap(256, 256, gs::PSMCT32);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(big[i]->cache());
  m_cache->nextFrame();
  EXPECT_TRUE(m_cache->isCached(big[0]));
  ASSERT_TRUE(big[4]->cache());
  EXPECT_EQ(big[0]->surfaceSet()->state, IeTextureSet::NotResident);
  EXPECT_EQ(m_cache->pendingReleases(), 0);
}

TEST_F(SurfaceCacheTest, SubPageRequestsReleaseByTheirSize) {
  IeBitmap *sixteen = bitmap(32, 32, gs::PSMCT32);  // 16 blocks
  IeBitmap *two = bitmap(16, 16, gs::PSMCT16);      // 2 blocks, another size
  ASSERT_TRUE(sixteen->cache());
  ASSERT_TRUE(two->cache());
  m_cache->nextFrame();
  EXPECT_TRUE(m_cache->releaseCacheSet(16));
  EXPECT_EQ(sixteen->surfaceSet()->state, IeTextureSet::NotResident);
  EXPECT_EQ(two->surfaceSet()->state, IeTextureSet::Resident);

  // Among other sizes: exact, else the smallest larger, else the largest smaller.
  struct Case {
    std::vector<int> sizes;
    int request, released;
  } cases[] = {{{8, 20}, 12, 20}, {{8, 20, 14}, 12, 14}, {{8, 6}, 12, 8}, {{8, 12, 20}, 12, 12}};
  for (const Case &c : cases) {
    m_cache->flushCache();
    std::map<int, IeBitmap *> bySize;
    for (int size : c.sizes) {
      IeBitmap *b = bitmap(8, 8, gs::PSMCT32);
      b->registerSurface();
      b->surfaceSet()->base->size = int16_t(size);
      ASSERT_TRUE(b->cache());
      bySize[size] = b;
    }
    m_cache->nextFrame();
    EXPECT_TRUE(m_cache->releaseCacheSet(short(c.request)));
    for (auto &[size, b] : bySize)
      EXPECT_EQ(b->surfaceSet()->state == IeTextureSet::NotResident, size == c.released) << "size " << size;
  }
}

// Death tests run first, before the rasteriser's threads exist (the child's exit runs the program's
// exit handlers).
class SurfaceCacheDeathTest : public SurfaceCacheTest {};

TEST_F(SurfaceCacheDeathTest, ASurfaceThatCanNeverFitEndsTheProgramWithAFailureStatus) {
  // 512 x 512 PSMCT32 is 128 pages: no pool holds it.
  IeBitmap *huge = bitmap(512, 512, gs::PSMCT32);
  // The message goes to the debug console (standard output): seen here on the error stream.
  EXPECT_EXIT((dup2(STDERR_FILENO, STDOUT_FILENO), huge->cache()), ::testing::ExitedWithCode(1), "unable to allocate surface \\(w=512 h=512 d=32 size=4096");
}

TEST_F(SurfaceCacheTest, LargeRenderTargetBlockedByTheCacheUnitAreaIsRefused) {
  IeCacheUnit unit;
  unit.reserve(32, 0, true);  // 32-page halves, double-buffered: 2048 blocks
  ASSERT_TRUE(m_cache->allocCacheUnit(&unit));
  EXPECT_EQ(m_cache->cacheUnitArea().address, 6720 + 2048);
  EXPECT_EQ(m_cache->cacheUnitArea().size, 2048);
  IeBitmap *target = bitmap(512, 512, gs::PSMCT32, 0, IeBitmap::RenderTarget);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(target->cache());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("unable to allocate"), std::string::npos);
  EXPECT_EQ(target->surfaceSet()->state, IeTextureSet::NotResident);
  m_cache->flushCacheUnit();
  EXPECT_TRUE(target->cache());
  EXPECT_EQ(target->surfaceSet()->base->address, 6720);
}

TEST_F(SurfaceCacheTest, CacheUnitAreaHeldByALargeSurfaceIsRefusedAndNothingIsFreedLater) {
  IeCacheBlock crowd{0, 4096, 0};
  ASSERT_TRUE(m_cache->allocateLargeSurface(&crowd));
  IeCacheUnit unit;
  unit.reserve(32, 0, true);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(m_cache->allocCacheUnit(&unit));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("unable to claim"), std::string::npos);
  EXPECT_EQ(m_cache->currentCacheUnit(), nullptr);
  m_cache->flushCacheUnit();
  EXPECT_EQ(s_cacheAllocator.pool(5).freeMask, 0u);  // the large surface keeps its units
  m_cache->releaseLargeSurface(&crowd);
  EXPECT_EQ(s_cacheAllocator.pool(5).freeMask, 0xFu);
}

TEST_F(SurfaceCacheTest, ASixteenBitRenderTargetOfEightPagesClearsTheTopOfTheEightPagePool) {
  IeBitmap *top = nullptr;
  IeBitmap *eights[7];
  for (IeBitmap *&b : eights) {
    b = bitmap(128, 128, gs::PSMCT32);
    ASSERT_TRUE(b->cache());
    top = b;
  }
  IeBitmap *target = bitmap(128, 256, gs::PSMCT16, 0, IeBitmap::RenderTarget);  // 256 blocks
  ASSERT_TRUE(target->cache());
  EXPECT_EQ(top->surfaceSet()->state, IeTextureSet::NotResident);
  EXPECT_EQ(target->surfaceSet()->base->address, 10816 + 6 * 256);
}

// Random power-of-two textures cached in random order frame after frame: after every cache, every
// resident set still holds its own pixels and palette (nothing overlaps), and no pending set in the
// pools above 10816 is ever given up.
TEST_F(SurfaceCacheTest, SoakKeepsEveryResidentSetIntact) {
  const int psms[] = {gs::PSMCT32, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  std::vector<IeBitmap *> textures;
  for (int i = 0; i < 400; ++i) {
    const int w = 8 << (m_rng() % 6), h = 8 << (m_rng() % 6);
    textures.push_back(bitmap(w, h, psms[m_rng() % 4]));
  }
  // A set is read back again only after something wrote to its pages.
  std::map<const IeBitmap *, uint64_t> verified;
  auto generation = [](const IeTextureSet *set) {
    uint64_t g = 0;
    auto add = [&](const IeSurface *s) {
      if (!s) return;
      for (int page = s->address / 32; page <= (s->address + s->size - 1) / 32; ++page) g += gs::pageGeneration(uint32_t(page));
    };
    add(set->base);
    add(set->clut);
    return g;
  };
  int loads = 0, mismatches = 0;
  for (int frame = 0; frame < 300; ++frame) {
    m_cache->nextFrame();
    const int n = 1 + int(m_rng() % 4);
    for (int k = 0; k < n; ++k) {
      IeBitmap *b = textures[m_rng() % textures.size()];
      loads += b->cache();
      for (IeBitmap *t : textures) {
        const IeTextureSet *set = t->surfaceSet();
        if (!set || set->state != IeTextureSet::Resident) continue;
        const uint64_t g = generation(set);
        auto it = verified.find(t);
        if (it != verified.end() && it->second == g) continue;
        if (!holds(*t)) ++mismatches;
        verified[t] = g;
      }
    }
    ASSERT_EQ(mismatches, 0) << "frame " << frame;
  }
  EXPECT_EQ(m_cache->pendingReleases(), 0);
  EXPECT_GT(loads, 300);
}

}  // namespace

namespace surface_test {
namespace {

// Two switches of one 16 x 16 bitmap with two smaller levels, streamed through a double-buffered
// unit; the one added first is bit 0 of the mask whatever the switches' addresses.
class CacheUnitStream : public SurfaceCacheTest {
 protected:
  void SetUp() override {
    SurfaceCacheTest::SetUp();
    IeTextureSwitch *a = new IeTextureSwitch(1), *b = new IeTextureSwitch(1);
    // The higher address first: insertion order, not address order, gives the mask bits.
    if (a < b) std::swap(a, b);
    for (IeTextureSwitch *sw : {a, b}) {
      sw->incRefCount();
      auto *bitmap = new IeBitmap(16, 16, gs::PSMCT32, 0, 2);
      fill(*bitmap);
      sw->attachBitmapAt(bitmap, 0);
      m_unit.addTexture(sw);
    }
    m_first = a;
    m_second = b;
    ASSERT_TRUE(m_unit.reserve(2, 2, true));
    ASSERT_TRUE(m_unit.alloc());
  }
  void TearDown() override {
    m_unit.flush();
    m_first->decRefCount();
    m_second->decRefCount();
    SurfaceCacheTest::TearDown();
  }
  std::vector<uint32_t> listIds() const {
    std::vector<uint32_t> ids;
    for (int i = 0; i <= m_unit.transferCount(); ++i) ids.push_back(m_unit.transfers()[i].w[0] >> 28 & 7);
    return ids;
  }
  IeCacheUnit m_unit;
  IeTextureSwitch *m_first = nullptr, *m_second = nullptr;
};

TEST_F(CacheUnitStream, TheMaskFollowsTheOrderAddedAndOnlyChangedSetsAreSent) {
  ASSERT_EQ(m_unit.switches(), (std::vector<IeTextureSwitch *>{m_first, m_second}));
  EXPECT_EQ(m_unit.listCapacity(), 8);  // (2 x 3 levels + 2) quadwords
  m_first->setActive(0);
  m_second->setActive(0);
  // Far away: level 0 only where bit 0 asks for it.
  m_unit.cache(1000.0f, 1);
  EXPECT_EQ(m_first->bitmap()->flags() & IeBitmap::MipZeroSkipped, 0u);
  EXPECT_NE(m_second->bitmap()->flags() & IeBitmap::MipZeroSkipped, 0u);
  // Three levels of the first and two of the second, each a call of its upload, then the end.
  EXPECT_EQ(listIds(), (std::vector<uint32_t>{5, 5, 5, 5, 5, 7}));
  EXPECT_EQ(m_unit.levelZeroUploads(), 1);
  m_unit.waitCached();
  // The first's level 0 landed in the fill half, past its reserved address by the half size.
  const IeTextureSet *set = m_first->bitmap()->surfaceSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->state, IeTextureSet::Reserved);
  EXPECT_EQ(m_unit.fillOffset(), m_unit.halfSize());
  std::vector<uint8_t> back(16 * 16 * 4);
  IeSurface *base = set->base;
  const short reserved = short(base->address);
  base->setVramAddr(short(reserved + m_unit.fillOffset()));
  ASSERT_TRUE(base->read(back.data()));
  base->setVramAddr(reserved);
  EXPECT_EQ(std::memcmp(back.data(), m_first->bitmap()->pixels(), back.size()), 0);
  // Nothing changed since: nothing is queued, nothing counted.
  m_unit.cache(1000.0f, 1);
  EXPECT_EQ(m_unit.transferCount(), 0);
  EXPECT_EQ(m_unit.uploads(), 2);
}

}  // namespace
}  // namespace surface_test

namespace {

// A bitmap cached on one display's cache, then let go while another cache is in use: the first
// cache forgets it, and nothing of it is touched when that cache goes.
TEST_F(SurfaceCacheTest, ABitmapLetGoUnderAnotherCacheLeavesNoRegistrationBehind) {
  auto b = std::make_unique<IeBitmap>(64, 64, gs::PSMCT32, 0, 0);
  ASSERT_TRUE(b->cache());
  const IeBitmap *gone = b.get();
  ASSERT_EQ(m_cache->sets().count(gone), 1u);
  {
    IeSurfaceCache other;
    IeSurfaceCache::s_instance = &other;
    EXPECT_EQ(IeSurfaceCache::BySerial(m_cache->serial()), m_cache.get());
    b.reset();
    IeSurfaceCache::s_instance = m_cache.get();
  }
  EXPECT_EQ(m_cache->sets().count(gone), 0u);
  const uint32_t serial = m_cache->serial();
  m_cache.reset();
  EXPECT_EQ(IeSurfaceCache::BySerial(serial), nullptr);
}

}  // namespace
