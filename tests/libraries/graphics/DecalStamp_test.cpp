/*
 * Checks how decal stamps paint into a texture decal's render target: where a decal lands, how a
 * wide source is cut into bands, how mip levels follow from the base, when a repaint happens and
 * how the decal colour acts. Mostly a TestStamp is attached to an IeTextureDecal, whose draw()
 * calls the stamp back when the target needs painting, and readLevel() then fetches the pixels.
 * The render GS object, the decal colour and the current render bitmap are static, so the fixture
 * resets them around the tests.
 */
#include "libraries/graphics/DecalStamp.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "libraries/graphics/TextureDecal.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace rendgs_test {
namespace {

// A stamp whose painting the test gives; it counts its repaints.
class TestStamp : public IeDecalStamp {
 public:
  explicit TestStamp(std::function<void(TestStamp &)> paint) : m_paint(std::move(paint)) {}
  void draw(IeRenderVU *) override {
    ++draws;
    // The paint callback runs between initRenderState() and resetRenderState(), inside one
    // start()/finished() pair, so a test's lambda holds drawing calls only. The band test calls a
    // draw method directly and has to repeat this bracket itself.
    init();
    s_rgs.start();
    initRenderState();
    m_paint(*this);
    resetRenderState();
    s_rgs.finished();
  }
  int draws = 0;

 private:
  std::function<void(TestStamp &)> m_paint;
};

class DecalStampTest : public RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    // Bound afresh to this test's display.
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeDecalStamp::setDecalColor(0xFFFFFFFFu);
  }
  void TearDown() override {
    IeDecalStamp::s_rgs.setDisplayTarget(nullptr);
    IeTextureDecal::s_renderBitmap = nullptr;
    RenderGSTest::TearDown();
  }
  // Level `level` of a 32-bit target, read back from graphics memory.
  static std::vector<uint32_t> readLevel(IeBitmap *target, int level) {
    // Drawing is still queued when draw() returns, so the queue is drained and the GS finished
    // before its memory is read.
    IeRenderGS::s_dmaQueue().sync();
    gs::finish();
    IeSurface *s = IeSurfaceCache::s_instance->cachedSurface(target, IeSurfaceCache::TextureSetId(level));
    EXPECT_NE(s, nullptr);
    if (!s) return {};
    std::vector<uint32_t> px(size_t(s->width) * size_t(s->height));
    EXPECT_TRUE(s->read(px.data()));
    return px;
  }
};

TEST_F(DecalStampTest, RegionDecalLandsWhereTheAnchorAndSizeSay) {
  IeBitmap *base = solid(256, 256, 0x80400000u), *sheet = solid(64, 64, 0x800000FFu);
  IeTextureDecal texture(1);
  texture.create(256, 256, 0);
  auto *stamp = new TestStamp([&](TestStamp &s) {
    s.drawBase(base, 0);
    // On a 256-pixel target 0.25 * 256 = 64 and 0.22 * 256 = 56.32. Row 56 has its centre at 56.5,
    // just inside, while row 120 has its centre at 120.5, just past the lower edge at 120.32.
    s.drawDecal(DecalRect{0, 0, 40, 64}, DecalRegion{0.25f, 0.22f, 0.25f, 0.0f}, sheet);
  });
  texture.attachStampAt(stamp, 0);
  texture.draw(nullptr);
  ASSERT_EQ(stamp->draws, 1);
  const std::vector<uint32_t> px = readLevel(texture.bitmap(), 0);
  ASSERT_EQ(px.size(), 256u * 256u);
  // 40 wide centred on x = 64, from y = 56.3 to 120.3: the pixel centres of columns 44..83 and
  // rows 56..119.
  int wrong = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const bool inside = x >= 44 && x < 84 && y >= 56 && y < 120;
      // The mask drops alpha, so only colour is compared. Wrong pixels are counted and checked
      // once, so a misplaced decal gives one failure instead of thousands.
      wrong += (px[size_t(y) * 256 + size_t(x)] & 0xFFFFFF) != (inside ? 0x0000FFu : 0x400000u);
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(DecalStampTest, BandsOfSixtyFourSourceTexels) {
  const struct {
    int width;
    // Sprites expected for the width: width / 64 rounded up, so 48 still needs 1 and 1024 needs
    // 16.
    unsigned bands;
  } cases[] = {{256, 4}, {48, 1}, {64, 1}, {128, 2}, {1024, 16}};
  IeTextureDecal texture(1);
  texture.create(64, 64, 0);
  TestStamp stamp([](TestStamp &) {});
  stamp.setTexture(&texture);
  IeDecalStamp::init();
  for (const auto &c : cases) {
    IeBitmap *source = solid(c.width, 16, 0x80FFFFFFu);
    IeDecalStamp::s_rgs.start();
    IeDecalStamp::initRenderState();
    IeDecalStamp::s_rgs.setRenderSurface(texture.bitmap(), 0, 0);
    stamp.drawQuadTx(DecalRect{0, 0, 64, 64}, source);
    // The expectation is per case and not a running total, so the sprite count has to start over
    // each time round the loop.
    EXPECT_EQ(IeDecalStamp::s_rgs.drawn(GsSprite), c.bands) << c.width;
    IeDecalStamp::resetRenderState();
    IeDecalStamp::s_rgs.finished();
  }
}

TEST_F(DecalStampTest, EachMipLevelIsABilinearHalfOfTheOneAbove) {
  IeBitmap *noise = bitmap(64, 64, gs::PSMCT32);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) noise->setPixel(x, y, 0x80000000u | (rng() & 0xFFFFFF));
  IeTextureDecal texture(1);
  texture.create(64, 64, 2);
  auto *stamp = new TestStamp([&](TestStamp &s) {
    s.drawBase(noise, 0);
    // Must follow drawBase(), since level 1 is made from the pixels of level 0.
    s.drawMipmaps();
  });
  texture.attachStampAt(stamp, 0);
  texture.draw(nullptr);
  std::vector<uint32_t> above = readLevel(texture.bitmap(), 0);
  // The base is the source exactly (nearest, same size).
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(above[size_t(i)] & 0xFFFFFF, noise->getPixel(i % 64, i / 64) & 0xFFFFFF) << i;
  // Every level, each drawn from the one above.
  for (int level = 1, w = 32; level <= 2; ++level, w /= 2) {
    const std::vector<uint32_t> px = readLevel(texture.bitmap(), level);
    ASSERT_EQ(px.size(), size_t(w) * size_t(w));
    int worst = 0;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 24; c += 8) {
          int sum = 0;
          // Adds the 2 x 2 block above this texel: d >> 1 picks the row and d & 1 the column. For
          // x = 3, y = 1 it reads columns 6 and 7 of rows 2 and 3.
          for (int d = 0; d < 4; ++d) sum += int(above[size_t(2 * y + (d >> 1)) * size_t(2 * w) + size_t(2 * x + (d & 1))] >> c & 0xFF);
          worst = std::max(worst, std::abs(int(px[size_t(y) * size_t(w) + size_t(x)] >> c & 0xFF) - sum / 4));
        }
    EXPECT_LE(worst, 2) << "level " << level;
    // The next level is compared with what was really drawn here, not with an ideal average, so
    // rounding errors do not add up from level to level.
    above = px;
  }
}

TEST_F(DecalStampTest, RepaintsOnlyWhenTheTargetWasReleasedOrMarked) {
  IeBitmap *base = solid(32, 32, 0x8000FF00u);
  IeTextureDecal texture(2);
  texture.create(32, 32, 0);
  auto *stamp = new TestStamp([&](TestStamp &s) { s.drawBase(base, 0); });
  // Slot 1 of 2 is used so that slot 0 stays empty for the setActive(0) check below.
  texture.attachStampAt(stamp, 1);
  EXPECT_EQ(texture.activeStamp(), stamp);
  EXPECT_EQ(texture.stampCount(), 1);
  texture.draw(nullptr);
  EXPECT_EQ(stamp->draws, 1);
  texture.draw(nullptr);  // resident and clean
  EXPECT_EQ(stamp->draws, 1);
  EXPECT_EQ(IeTextureDecal::s_renderBitmap, texture.bitmap());

  // The cache gives the set back; the next draw allocates and repaints it.
  IeTextureDecal::flush();
  EXPECT_EQ(IeTextureDecal::s_renderBitmap, nullptr);
  // Wipes the old picture, so the green pixel read back below can only come from the repaint.
  std::memset(gs::vram(), 0, gs::kVramBytes);
  texture.draw(nullptr);
  EXPECT_EQ(stamp->draws, 2);
  EXPECT_EQ(readLevel(texture.bitmap(), 0)[5 * 32 + 7] & 0xFFFFFF, 0x00FF00u);
  texture.setActive(0);  // empty: ignored
  EXPECT_EQ(texture.activeStamp(), stamp);
  texture.setActive(1);  // marks the target for repainting
  texture.draw(nullptr);
  EXPECT_EQ(stamp->draws, 3);
}

TEST_F(DecalStampTest, DecalColourDarkensUntilSetBackToWhite) {
  IeBitmap *base = solid(64, 64, 0x80000000u), *sheet = solid(16, 16, 0x80FFFFFFu);
  IeTextureDecal texture(1);
  texture.create(64, 64, 0);
  auto *stamp = new TestStamp([&](TestStamp &s) {
    s.drawBase(base, 0);
    IeDecalStamp::setDecalColor(0x801A1A1Au);
    // The destination's second value counts up from the bottom edge: 0.5 puts the decal in the
    // upper half and 0 in the lower. The 16 x 16 sheet is stretched to 32 x 32 pixels.
    s.drawDecal(DecalRect{0, 0, 16, 16}, DecalRect{0, 0.5f, 0.5f, 0.5f}, sheet);  // top left
    IeDecalStamp::setDecalColor(0xFFFFFFFFu);
    s.drawDecal(DecalRect{0, 0, 16, 16}, DecalRect{0.5f, 0, 0.5f, 0.5f}, sheet);  // bottom right
  });
  texture.attachStampAt(stamp, 0);
  texture.draw(nullptr);
  const std::vector<uint32_t> px = readLevel(texture.bitmap(), 0);
  const uint32_t dark = px[10 * 64 + 10], own = px[50 * 64 + 50];
  // The GS multiplies texel by colour with 0x80 as one: 255 * 26 / 128 gives 51.
  EXPECT_NEAR(int(dark & 0xFF), 0xFF * 0x1A / 0x80, 2);
  EXPECT_EQ(own & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[10 * 64 + 50] & 0xFFFFFF, 0u);  // untouched base
}

}  // namespace
}  // namespace rendgs_test
