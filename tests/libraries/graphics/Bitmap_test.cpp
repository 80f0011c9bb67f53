/*
 * Checks bitmaps and palettes first as plain memory, then together with the surface cache that
 * places them in graphics memory. The first group compares values set through the pixel and entry
 * accessors with the raw bytes beneath them. The fixture tests follow a bitmap through cache(),
 * which gives it a surface set, and then read back, share or copy within that set.
 */
#include "libraries/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include "libraries/graphics/Palette.h"
#include "tests/libraries/graphics/surface_cache_fixture.h"

namespace {

using surface_test::SurfaceCacheTest;

// The cases fit halving with rounding up on the way in and doubling on the way out, with a stored
// 128 read as 0xFF. Alpha 1 is stored as 1 and returns as 2, so a round trip is not exact.
TEST(Bitmap, ThirtyTwoBitAlphaIsKeptInTheGsRange) {
  IeBitmap b(4, 4, gs::PSMCT32, 0, 0);
  struct Case {
    unsigned alphaIn, stored, alphaOut;
  } cases[] = {{255, 128, 0xFF}, {128, 64, 128}, {1, 1, 2}, {0, 0, 0}};
  for (const Case &c : cases) {
    b.setPixel(1, 2, 0x00332211u | c.alphaIn << 24);
    EXPECT_EQ(b.pixels()[(2 * 4 + 1) * 4 + 3], c.stored) << c.alphaIn;
    EXPECT_EQ(b.getPixel(1, 2), 0x00332211u | c.alphaOut << 24) << c.alphaIn;
  }
  b.pixels()[3] = 200;  // any stored byte of 128 or more reads as opaque
  EXPECT_EQ(b.getPixel(0, 0) >> 24, 0xFFu);
  EXPECT_NE(b.flags() & IeBitmap::Dirty, 0u);
}

// A 4-bit row of four pixels takes 2 bytes, so row 1 starts at byte 2, with the even x in the low
// half: 3 and 0xC give 0xC3. Wider pixels are stored low byte first: 16-bit pixel (1, 1) starts at
// byte 3 * 2 = 6.
TEST(Bitmap, PixelAccessByDepth) {
  IeBitmap four(4, 2, gs::PSMT4, 0, 0);
  four.setPixel(0, 1, 0x3);
  four.setPixel(1, 1, 0xC);
  EXPECT_EQ(four.pixels()[2], 0xC3);
  EXPECT_EQ(four.getPixel(0, 1), 0x3u);
  EXPECT_EQ(four.getPixel(1, 1), 0xCu);
  IeBitmap sixteen(2, 2, gs::PSMCT16, 0, 0), rgb(2, 2, gs::PSMCT24, 0, 0);
  sixteen.setPixel(1, 1, 0x8421);
  EXPECT_EQ(sixteen.pixels()[6], 0x21);
  EXPECT_EQ(sixteen.getPixel(1, 1), 0x8421u);
  rgb.setPixel(1, 0, 0x123456);
  EXPECT_EQ(rgb.pixels()[3], 0x56);
  EXPECT_EQ(rgb.getPixel(1, 0), 0x123456u);
}

TEST(Bitmap, CreateChecksFormatsAndClampsMips) {
  IeBitmap b;
  EXPECT_FALSE(b.create(16, 16, gs::PSMT8, IeBitmap::RenderTarget, 0));
  ASSERT_TRUE(b.create(64, 64, gs::PSMCT16, 0, 9));
  // 64 can be halved six times before it reaches 1, so the nine levels asked for become 6.
  EXPECT_EQ(b.mipCount(), 6);
  IeBitmap same(8, 8, gs::PSMCT32, 0, 0);
  uint8_t *pixels = same.pixels();
  // Creating again with the same size and format keeps the pixel buffer, while the flags are
  // replaced as a whole.
  ASSERT_TRUE(same.create(8, 8, gs::PSMCT32, IeBitmap::ColorKey | 0x30000, 0));
  EXPECT_EQ(same.pixels(), pixels);
  EXPECT_EQ(same.flags(), uint32_t(IeBitmap::ColorKey));  // the new flags' low 16 bits
}

TEST(Palette, EntriesByLogicalIndexAndStateSteps) {
  IePalette p(256, IePalette::Layout32);
  p.setEntry(8, 0xAABBCCDDu);
  EXPECT_EQ(p.getEntry(8), 0xAABBCCDDu);
  EXPECT_EQ(ulGetU32(p.entries() + 16 * 4), 0xAABBCCDDu);  // CSM1 order: bits 3 and 4 swapped
  EXPECT_EQ(p.getEntry(256), 0u);
  const uint32_t run[3] = {1, 2, 3};
  // Each entry of a run is mapped by itself, so neighbours can land far apart: 15 (01111) goes to
  // 23 (10111), but 16 (10000) goes to 8 (01000). A run that passes entry 255 is refused whole,
  // even the part that would fit.
  p.setEntries(15, 3, run);
  EXPECT_EQ(ulGetU32(p.entries() + 23 * 4), 1u);  // logical 15
  EXPECT_EQ(ulGetU32(p.entries() + 8 * 4), 2u);   // logical 16
  p.setEntries(255, 2, run);                      // past the end: nothing
  EXPECT_EQ(p.getEntry(255), 0u);
  IePalette small(16, IePalette::Layout16);
  small.setEntry(9, 0x1234);
  EXPECT_EQ(ulGetU16(small.entries() + 18), 0x1234);  // plain order
  IePalette copy(p);
  EXPECT_EQ(copy.getEntry(8), 0xAABBCCDDu);
  EXPECT_FALSE(p.create(17, 0));
  EXPECT_EQ(p.entryCount(), 256);

  EXPECT_EQ(p.flags() & IePalette::kDirty, IePalette::kDirty);
  // cached() advances the state it reports on, so these calls depend on their order. It returns
  // true just for the step from loaded to clean.
  EXPECT_FALSE(p.cached());  // modified -> loaded
  EXPECT_TRUE(p.cached());   // loaded -> clean
  EXPECT_FALSE(p.cached());  // stays clean
}

TEST(Bitmap, CloneBorrowsPixelsAndHoldsThePalette) {
  IeBitmap b(16, 16, gs::PSMT8, 0, 1);
  auto *palette = new IePalette(256, IePalette::Layout32);
  ASSERT_TRUE(b.attachPalette(palette));
  IeBitmap *c = b.clone();
  EXPECT_EQ(c->pixels(), b.pixels());
  EXPECT_EQ(c->mip(0), b.mip(0));
  EXPECT_NE(c->flags() & IeBitmap::BorrowedPixels, 0u);
  // One reference for each bitmap; deleting the clone gives back its own.
  EXPECT_EQ(palette->refCount(), 2);
  delete c;  // the pixels stay the source's
  EXPECT_EQ(palette->refCount(), 1);
  b.setPixel(0, 0, 7);
  EXPECT_EQ(b.getPixel(0, 0), 7u);
}

TEST_F(SurfaceCacheTest, CacheReportsWhatItLoaded) {
  IeBitmap *b = bitmap(16, 16, gs::PSMT4);
  EXPECT_TRUE(b->cache());
  EXPECT_EQ(b->palette()->flags() & IePalette::kDirty, 0u);
  EXPECT_FALSE(b->cache());
  b->palette()->setEntry(3, 0x11);
  b->markDirty();
  EXPECT_TRUE(b->cache());
  EXPECT_TRUE(holds(*b));
  IeBitmap shown(640, 448, gs::PSMCT16, IeBitmap::FrameBuffer0, 0);
  // False from cache() need not mean already loaded: this bitmap was not cached before, and
  // reserve() turns it down too.
  EXPECT_FALSE(shown.cache());
  EXPECT_EQ(shown.uploadSerial(), 1u);
  EXPECT_FALSE(shown.reserve());
}

TEST_F(SurfaceCacheTest, ReadSurfaceBringsGraphicsMemoryBack) {
  IeBitmap *target = bitmap(32, 32, gs::PSMCT32, 0, IeBitmap::RenderTarget | IeBitmap::NoPixels);
  ASSERT_EQ(target->pixels(), nullptr);
  // The bitmap starts with a surface but no pixel memory; readSurface has to provide the buffer as
  // well as fill it.
  ASSERT_TRUE(target->cache());
  // Draw stand-in: put a known picture into its surface.
  IeBitmap *source = bitmap(32, 32, gs::PSMCT32);
  target->surfaceSet()->base->load(source->pixels());
  target->readSurface();
  ASSERT_NE(target->pixels(), nullptr);
  EXPECT_EQ(target->flags() & IeBitmap::NoPixels, 0u);
  EXPECT_EQ(std::memcmp(target->pixels(), source->pixels(), 32 * 32 * 4), 0);
}

TEST_F(SurfaceCacheTest, SharedSurfaceUsesTheOwnersSetAndLeavesItRegistered) {
  IeBitmap *owner = bitmap(16, 16, gs::PSMCT32);
  IeBitmap *other = bitmap(16, 16, gs::PSMCT32);
  // Gives the bitmap a registration of its own, so that the count of 0 below shows sharing removed
  // it.
  ASSERT_TRUE(other->cache());
  other->shareSurface(owner);
  EXPECT_EQ(other->surfaceSet(), owner->surfaceSet());
  EXPECT_NE(other->flags() & IeBitmap::SharedSurface, 0u);
  EXPECT_EQ(m_cache->sets().count(other), 0u);  // its own registration was dropped
  EXPECT_EQ(owner->surfaceSet()->refCount, 2u);  // the sharer holds it too
  other->release();
  EXPECT_EQ(owner->surfaceSet()->refCount, 1u);
  EXPECT_EQ(m_cache->sets().count(owner), 1u);
  owner->shareSurface(nullptr);  // not sharing: nothing happens
  EXPECT_NE(owner->surfaceSet(), nullptr);
}

TEST_F(SurfaceCacheTest, PaletteBlitCopiesInsideTheClut) {
  IeBitmap *b = bitmap(16, 16, gs::PSMT8);
  ASSERT_TRUE(b->cache());
  // Copies an 8 by 2 block from column 0 to column 8. The check reads graphics memory, not the
  // palette's entries.
  EXPECT_TRUE(b->blitPalette(Point2I{0, 0}, Point2I{8, 0}, 8, 2, true));
  const IeSurface *clut = b->surfaceSet()->clut;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(gstest::pixel(uint32_t(clut->address), 1, gs::PSMCT32, uint32_t(x + 8), uint32_t(y)),
                gstest::pixel(uint32_t(clut->address), 1, gs::PSMCT32, uint32_t(x), uint32_t(y)));
  IeBitmap *direct = bitmap(16, 16, gs::PSMCT32);
  EXPECT_FALSE(direct->blitPalette(Point2I{0, 0}, Point2I{8, 0}, 8, 2, true));
}

}  // namespace
