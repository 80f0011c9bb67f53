// The decal cache: a composition painted again is put back with the bytes and the GS registers its
// replay leaves, and a change to anything the composition reads paints it again.
#include "libraries/graphics/DecalCache.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "libraries/graphics/DecalStamp.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/TextureDecal.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/gs/gs_thread.h"
#include "platform/host/settings.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace rendgs_test {
namespace {

constexpr uint32_t kOwnColours = 0xFFFFFFFFu;

// A stamp with two recordings of the painting the test gives, from level 0 and from level 1, as a
// skin stamp has; `pass` picks the one replayed.
class RecordedStamp : public IeDecalStamp {
 public:
  using Paint = std::function<void(RecordedStamp &, unsigned level)>;
  void record(const Paint &paint) {
    IeBitmap *t = m_target->bitmap();
    for (unsigned level = 0; level < 2; ++level) {
      IeDisplayList &list = m_list[level];
      init();
      t->cache();
      s_rgs.beginDisplayList(list);
      initRenderState();
      paint(*this, level);
      drawMipmaps();
      const bool whole = s_baseDrawn;
      resetRenderState();
      s_rgs.endDisplayList(list);
      if (whole) list.markWhole();
      t->flush();
    }
  }
  void draw(IeRenderVU *renderer) override {
    if (renderer && !replayList()->empty()) renderer->drawDisplayList(*replayList());
  }
  IeDisplayList *replayList() override { return &m_list[pass]; }
  int pass = 0;

 private:
  IeDisplayList m_list[2];
};

class DecalCacheTest : public RenderGSTest {
 public:
  void SetUp() override {
    RenderGSTest::SetUp();
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeDecalStamp::setDecalColor(kOwnColours);
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    IeDecalCache::clear();
    IeDecalCache::s_stats = {};
    m_texture = new IeTextureDecal(2);
    m_texture->incRefCount();
    m_texture->create(64, 64, 2);
    for (int slot = 0; slot < 2; ++slot) {
      m_stamp[slot] = new RecordedStamp;
      m_texture->attachStampAt(m_stamp[slot], slot);
    }
    m_base = solid(64, 64, 0x80204060u);
    m_sheet = solid(32, 32, 0x80F0A000u);
  }
  void TearDown() override {
    IeDecalCache::clear();
    IeDecalCache::s_enabled = true;
    IeDecalCache::s_verify = false;
    m_texture->decRefCount();
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeDecalStamp::setDecalColor(kOwnColours);
    IeTextureDecal::s_renderBitmap = nullptr;
    m_vu.reset();
    RenderGSTest::TearDown();
  }
  // The base, a decal of the sheet over its middle, the mips.
  RecordedStamp::Paint usual(uint32_t decalColor = kOwnColours) {
    return [this, decalColor](RecordedStamp &s, unsigned level) {
      s.drawBase(m_base, level);
      IeDecalStamp::setDecalColor(decalColor);
      s.drawDecal(DecalRect{0, 0, 32, 32}, DecalRect{0.25f, 0.25f, 0.5f, 0.5f}, m_sheet);
      IeDecalStamp::setDecalColor(kOwnColours);
    };
  }
  // Slot `slot` repaints the texture, as a player's draw does; the levels its recording writes,
  // read back, then the end of the players (IeTextureDecal::flush) and, unless `inFlight`, the
  // cache's read-backs taken in.
  std::vector<uint32_t> paint(int slot = 0, bool inFlight = false) {
    m_texture->setActive(slot);
    m_texture->draw(m_vu.get());
    settle();
    std::vector<uint32_t> px;
    for (int level = m_stamp[slot]->pass; level <= 2; ++level) {
      IeSurface *s = IeSurfaceCache::s_instance->cachedSurface(m_texture->bitmap(), IeSurfaceCache::TextureSetId(level));
      EXPECT_NE(s, nullptr);
      if (!s) return {};
      std::vector<uint32_t> l(size_t(s->width) * size_t(s->height));
      EXPECT_TRUE(s->read(l.data()));
      px.insert(px.end(), l.begin(), l.end());
    }
    IeTextureDecal::flush();
    if (!inFlight) IeDecalCache::finishReads();
    return px;
  }
  void settle() {
    m_vu->finished();
    IeRenderVU::vifQueue().wait();
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
  }
  // The GS registers a later draw may read (vertex kicks and transfers aside).
  static std::vector<uint64_t> registers() {
    std::vector<uint64_t> r;
    for (unsigned reg = 0; reg < 0x80; ++reg) {
      const bool skip = reg == gs::XYZF2 || reg == gs::XYZ2 || reg == gs::XYZF3 || reg == gs::XYZ3 ||
                        (reg >= gs::BITBLTBUF && reg <= gs::HWREG);
      r.push_back(skip ? 0 : gs::readRegister(uint8_t(reg)));
    }
    return r;
  }

  std::unique_ptr<IeRenderVU> m_vu;
  IeTextureDecal *m_texture = nullptr;
  RecordedStamp *m_stamp[2] = {};
  IeBitmap *m_base = nullptr, *m_sheet = nullptr;
};

TEST_F(DecalCacheTest, APaintingSeenAgainIsPutBackWithTheBytesAndRegistersOfItsReplay) {
  m_stamp[0]->record(usual());
  m_stamp[1]->record(usual(0x80404040u));
  const std::vector<uint32_t> first = paint(0);
  const std::vector<uint64_t> afterReplay = registers();
  EXPECT_EQ(IeDecalCache::s_stats.misses, 1u);
  EXPECT_EQ(IeDecalCache::s_stats.stored, 1u);
  // The other slot paints over the target in between, and the registers are left otherwise.
  const std::vector<uint32_t> other = paint(1);
  ASSERT_NE(other, first);
  for (uint8_t reg : {gs::PRIM, gs::RGBAQ, gs::ST, gs::TEX0_1, gs::CLAMP_1, gs::TEX1_1, gs::XYOFFSET_1,
                      gs::PRMODECONT, gs::SCISSOR_1, gs::ALPHA_1, gs::TEST_1, gs::FRAME_1})
    gs::writeRegister(reg, 0x5A5A5A5Au);
  const std::vector<uint32_t> again = paint(0);
  EXPECT_EQ(IeDecalCache::s_stats.hits, 1u);
  EXPECT_EQ(again, first);
  const std::vector<uint64_t> afterHit = registers();
  for (size_t reg = 0; reg < afterHit.size(); ++reg) EXPECT_EQ(afterHit[reg], afterReplay[reg]) << "register " << reg;
  // Level 0 is not among what the level-1 recording writes: it keeps what was there.
  m_stamp[0]->pass = 1;
  const std::vector<uint32_t> fromLevel1 = paint(0);
  paint(1);
  EXPECT_EQ(paint(0), fromLevel1);
  EXPECT_EQ(IeDecalCache::s_stats.hits, 3u);
}

TEST_F(DecalCacheTest, AChangeToWhatThePaintingReadsPaintsItAgain) {
  struct Case {
    const char *what;
    std::function<void(DecalCacheTest &)> change;
  };
  const Case cases[] = {
      {"the base's pixels", [](DecalCacheTest &t) { t.m_base->setPixel(5, 5, 0x80FFFFFFu); }},
      {"the sheet's pixels", [](DecalCacheTest &t) { t.m_sheet->setPixel(16, 16, 0x80000000u); }},
      {"a new recording", [](DecalCacheTest &t) { t.m_stamp[0]->record(t.usual()); }},
      {"a new recording in another decal colour", [](DecalCacheTest &t) { t.m_stamp[0]->record(t.usual(0x80102030u)); }},
      {"the other level's recording", [](DecalCacheTest &t) { t.m_stamp[0]->pass = 1; }},
      {"the sheet elsewhere in graphics memory",
       [](DecalCacheTest &t) {
         t.m_sheet->flush();
         t.solid(32, 32, 0)->cache();
       }},
      {"the target elsewhere in graphics memory",
       [](DecalCacheTest &t) { t.bitmap(64, 64, gs::PSMCT32, 2, IeBitmap::RenderTarget | IeBitmap::NoPixels)->cache(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    IeDecalCache::clear();
    IeDecalCache::s_stats = {};
    m_stamp[0]->pass = 0;
    m_stamp[0]->record(usual());
    paint();
    paint();
    ASSERT_EQ(IeDecalCache::s_stats.hits, 1u);
    c.change(*this);
    const std::vector<uint32_t> changed = paint();
    EXPECT_EQ(IeDecalCache::s_stats.hits, 1u);
    EXPECT_EQ(IeDecalCache::s_stats.misses, 2u);
    IeDecalCache::s_enabled = false;
    EXPECT_EQ(changed, paint());
    IeDecalCache::s_enabled = true;
    // And kept from then on.
    paint();
    EXPECT_EQ(IeDecalCache::s_stats.hits, 2u);
  }
}

TEST_F(DecalCacheTest, APaintingThatDoesNotCoverItsTargetIsAlwaysReplayed) {
  m_stamp[0]->record([this](RecordedStamp &s, unsigned) {
    s.drawDecal(DecalRect{0, 0, 32, 32}, DecalRect{0.25f, 0.25f, 0.5f, 0.5f}, m_sheet);
  });
  for (int i = 0; i < 3; ++i) paint();
  EXPECT_EQ(IeDecalCache::s_stats.hits, 0u);
  EXPECT_EQ(IeDecalCache::s_stats.replayed, 3u);
  EXPECT_EQ(IeDecalCache::entriesInUse(), 0);
}

TEST_F(DecalCacheTest, TheBudgetKeepsTheMostRecentlyUsedPaintings) {
  m_stamp[0]->record(usual());
  m_stamp[1]->record(usual(0x80404040u));
  paint(0);
  const size_t one = IeDecalCache::bytesInUse();
  ASSERT_GT(one, 0u);
  paint(1);
  ASSERT_EQ(IeDecalCache::bytesInUse(), 2 * one);
  paint(0);  // slot 0's painting is now the more recent
  const size_t saved = IeDecalCache::budget();
  IeDecalCache::setBudget(one);
  EXPECT_EQ(IeDecalCache::entriesInUse(), 1);
  EXPECT_EQ(IeDecalCache::s_stats.evicted, 1u);
  paint(0);
  EXPECT_EQ(IeDecalCache::s_stats.hits, 2u);
  // Slot 1's comes back only by evicting slot 0's.
  paint(1);
  EXPECT_EQ(IeDecalCache::s_stats.misses, 3u);
  EXPECT_EQ(IeDecalCache::entriesInUse(), 1);
  EXPECT_LE(IeDecalCache::bytesInUse(), one);
  IeDecalCache::setBudget(saved);
}

TEST_F(DecalCacheTest, VerifyingReplaysAndComparesWhatWouldHaveBeenPutBack) {
  m_stamp[0]->record(usual());
  paint();
  IeDecalCache::s_verify = true;
  paint();
  paint();
  EXPECT_EQ(IeDecalCache::s_stats.verified, 2u);
  EXPECT_EQ(IeDecalCache::s_stats.mismatches, 0u);
  // The kept bytes spoilt behind the cache's back (the sheet changed without being marked): found.
  m_sheet->pixels()[(16 * 32 + 16) * 4] ^= 0xFF;
  m_sheet->flush();
  paint();
  EXPECT_EQ(IeDecalCache::s_stats.verified, 3u);
  EXPECT_EQ(IeDecalCache::s_stats.mismatches, 1u);
}

// The read-back of a replay is made by the GS in stream order: a repaint of the same painting before
// it is in replays (or puts back, once it is in), and either way the picture is the replay's.
TEST_F(DecalCacheTest, APaintingRepaintedBeforeItsReadBackIsInIsExact) {
  m_stamp[0]->record(usual());
  m_stamp[1]->record(usual(0x80404040u));
  IeDecalCache::s_enabled = false;
  const std::vector<uint32_t> want[2] = {paint(0), paint(1)};
  IeDecalCache::s_enabled = true;
  for (int round = 0; round < 4; ++round)
    for (int slot : {0, 1, 1, 0, 0}) EXPECT_EQ(paint(slot, /*inFlight=*/true), want[slot]) << round << " " << slot;
  IeDecalCache::finishReads();
  const IeDecalCache::Stats s = IeDecalCache::s_stats;
  EXPECT_EQ(s.misses, 2u);
  EXPECT_EQ(s.stored, 2u);
  EXPECT_EQ(s.hits + s.waiting + s.misses, 20u);
  // Verifying, with every read-back still out when the next repaint comes: none differs.
  IeDecalCache::s_verify = true;
  for (int round = 0; round < 4; ++round)
    for (int slot : {0, 1, 1, 0}) paint(slot, /*inFlight=*/true);
  IeDecalCache::finishReads();
  EXPECT_EQ(IeDecalCache::s_stats.verified, 16u);
  EXPECT_EQ(IeDecalCache::s_stats.mismatches, 0u);
}

// The GS thread stopped with a read-back queued: it is made first, and the painting is kept.
TEST_F(DecalCacheTest, AReadBackQueuedWhenTheGsThreadStopsIsKept) {
  m_stamp[0]->record(usual());
  const std::vector<uint32_t> first = paint(0, /*inFlight=*/true);
  gs::gsThreadStop();
  EXPECT_EQ(paint(0), first);
  EXPECT_EQ(IeDecalCache::s_stats.hits, 1u);
  EXPECT_EQ(IeDecalCache::s_stats.waiting, 0u);
}

// Without the GS thread the read-back is made at once.
TEST_F(DecalCacheTest, WithoutTheGsThreadTheReadBackIsMadeAtOnce) {
  host::Settings &settings = host::mutableSettings();
  const bool saved = settings.gsThread;
  settings.gsThread = false;
  m_stamp[0]->record(usual());
  const std::vector<uint32_t> first = paint(0, /*inFlight=*/true);
  EXPECT_EQ(IeDecalCache::s_stats.stored, 1u);
  EXPECT_EQ(paint(0, /*inFlight=*/true), first);
  EXPECT_EQ(IeDecalCache::s_stats.hits, 1u);
  settings.gsThread = saved;
}

}  // namespace
}  // namespace rendgs_test
