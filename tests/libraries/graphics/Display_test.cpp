/*
 * Checks the display's set-up and frame flipping through the GS registers, the environments it
 * builds and the picture scanned out. A test gets a display from make(), sets a mode and then
 * flips or redirects drawing. Setting the mode lays out two frame buffers, a depth buffer and the
 * surface cache in graphics memory, and the later checks build on that layout. The display and
 * cache pointers are global, so the fixture saves and restores them.
 */
#include "libraries/graphics/Display.h"

#include <gtest/gtest.h>

#include <cstring>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "platform/gs/display.h"
#include "platform/gs/gs.h"
#include "platform/gs/memory.h"
#include "platform/gs/regs.h"
#include "tests/platform/ee/transport_util.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  // Drawn on the calling thread: no rasteriser threads outlive the test (a later death test forks).
  void SetUp() override {
    gs::setRasterThreads(1);
    transport_test::resetTransport();
    gs::reset();
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
    // A display made by a test installs its own surface cache in the global pointer, so the
    // earlier values are kept here for TearDown().
    m_savedDisplay = IeDisplay::s_instance;
    m_savedCache = IeSurfaceCache::s_instance;
  }
  void TearDown() override {
    gs::setRasterThreads(0);
    // The display is destroyed before the globals are put back, so nothing its destructor does to
    // them can outlast the test.
    m_display.reset();
    IeDisplay::s_instance = m_savedDisplay;
    IeSurfaceCache::s_instance = m_savedCache;
  }
  IeDisplay &make(IeDisplay::FrameMode mode = IeDisplay::FrameMode2, IeDisplay::VideoSignal signal = IeDisplay::NTSC) {
    m_bitmaps.clear();
    // The old display has to be gone before the new one is built. With the assignment alone, the
    // new one would be constructed first and the old destructor would run after it, while both
    // share the global pointers. References and bitmaps from an earlier make() are dead after this
    // call.
    m_display.reset();
    m_display = std::make_unique<IeDisplay>(mode, signal, true, true);
    return *m_display;
  }
  // The picture scan-out shows now.
  static gs::Picture picture() {
    // Scan-out reads graphics memory directly, so pending drawing must be finished first.
    gs::finish();
    gs::Picture p;
    gs::scanOut(p, 0);
    return p;
  }
  IeBitmap *bitmap(int w, int h, int psm) {
    m_bitmaps.push_back(std::make_unique<IeBitmap>(w, h, psm, 0, 0));
    return m_bitmaps.back().get();
  }

  std::unique_ptr<IeDisplay> m_display;
  std::vector<std::unique_ptr<IeBitmap>> m_bitmaps;  // go before the display (and its cache)
  IeDisplay *m_savedDisplay = nullptr;
  IeSurfaceCache *m_savedCache = nullptr;
};

TEST_F(DisplayTest, BackgroundColourFillsThePictureAfterTheNextFlip) {
  IeDisplay &d = make();
  d.setBackgroundColor(ColorRGBA(1.0f, 0.0f, 1.0f, 1.0f));
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  d.vsync();
  d.flip();
  const gs::Picture p = picture();
  ASSERT_EQ(p.width, 640u);
  ASSERT_EQ(p.height, 448u);
  // The flicker filter blends each line with the next one a pixel to the left: the first column and
  // the last line meet the (black) border, everything else is the clear colour exactly.
  int wrong = 0;
  for (uint32_t y = 0; y + 1 < p.height; ++y)
    for (uint32_t x = 1; x < p.width; ++x) wrong += (p.rgba[y * p.width + x] & 0xFFFFFF) != 0xFF00FFu;
  EXPECT_EQ(wrong, 0);
  // In the first column only one read circuit has a picture. Its weight is 0x88 of 0xFF, so 0xFF
  // becomes 0x88 over the black border.
  EXPECT_EQ(p.rgba[0] & 0xFFFFFF, 0x880088u);
}

TEST_F(DisplayTest, BuffersLieInWholePagesAndTheCacheStartsAboveThem) {
  IeDisplay &d = make();
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  EXPECT_EQ(d.frameSurface(0)->address, 0);
  // Addresses count blocks of 256 bytes, 32 to a page. A 640 x 448 buffer of 16 bits takes 573440
  // bytes, which is exactly 70 pages of 8192.
  EXPECT_EQ(d.frameSurface(1)->address, 70 * 32);
  EXPECT_EQ(d.depthSurface()->address, 140 * 32);
  // Three buffers of 70 pages: 210 * 32 = 6720, the first block the cache may use.
  EXPECT_EQ(d.surfaceCache()->frameTop(), 6720);
  EXPECT_EQ(IeSurfaceCache::s_instance, d.surfaceCache());
  // The register field counts pages, not blocks, so it holds 70 where the surface address is 2240.
  EXPECT_EQ(gs::field(d.doubleBuffer().draw[0].frame.data, 0, 9), 70u);  // drawn while buffer 0 is shown
  EXPECT_EQ(gs::field(d.doubleBuffer().draw[1].zbuf.data, 0, 9), 140u);
  EXPECT_TRUE(d.depthTestEnabled());
  EXPECT_EQ(d.depthTestMethod(), 3);
  EXPECT_EQ(d.zbuffDepth(), 16);
  EXPECT_FLOAT_EQ(d.aspect(), 640.0f / 448.0f);
}

TEST_F(DisplayTest, RenderSurfaceFollowsTheFrameCounter) {
  IeDisplay &d = make();
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  d.reset();
  d.start();
  for (int flip = 0; flip < 4; ++flip) {
    d.vsync();
    d.flip();
    // The first flip after reset() and start() leaves the counter at 0, so it equals the loop
    // index.
    EXPECT_EQ(d.frameCounter(), flip);
    // An odd counter draws into frame surface 0 (buffer 1 on screen), an even one into 1.
    EXPECT_EQ(d.renderSurface(), d.frameSurface((d.frameCounter() & 1) ? 0 : 1)) << flip;
    // The page shown must be the one not being drawn. With counter 1, drawing goes to page 0 and
    // page 70 is on screen.
    EXPECT_EQ(gs::field(gs::readPrivileged(gs::GS_DISPFB1), 0, 9), (d.frameCounter() & 1) ? 70u : 0u);
  }
}

TEST_F(DisplayTest, FlickerFilterShowsTwoLinesBlended) {
  IeDisplay &d = make();
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  d.flip();
  const uint64_t pmode = gs::readPrivileged(gs::GS_PMODE), fb1 = gs::readPrivileged(gs::GS_DISPFB1),
                 fb2 = gs::readPrivileged(gs::GS_DISPFB2), d1 = gs::readPrivileged(gs::GS_DISPLAY1),
                 d2 = gs::readPrivileged(gs::GS_DISPLAY2);
  // Both read circuits are on, and they show the same buffer. The offsets checked below are what
  // make the blend.
  EXPECT_EQ(pmode & 3, 3u);
  EXPECT_EQ(gs::field(pmode, 8, 8), 0x88u);
  EXPECT_EQ(gs::field(fb1, 0, 9), gs::field(fb2, 0, 9));
  EXPECT_EQ(gs::field(fb2, 43, 11), 1u);  // one line lower
  // Horizontal positions count video clocks, and a pixel at 640 wide lasts 4 of them, so this is a
  // shift of one pixel.
  EXPECT_EQ(gs::field(d2, 0, 12), gs::field(d1, 0, 12) + 4);
  // Starting one line lower in the buffer leaves one line fewer to show, or the circuit would read
  // past the last line.
  EXPECT_EQ(gs::field(d2, 44, 11), gs::field(d1, 44, 11) - 1);
}

TEST_F(DisplayTest, DisplayModesTheVideoModeRefuses) {
  struct Case {
    IeDisplay::VideoSignal signal;
    short w, h, color, depth;
    bool accepted;
  } cases[] = {
      {IeDisplay::NTSC, 720, 576, 16, 16, false}, {IeDisplay::PAL, 720, 576, 16, 16, true},
      {IeDisplay::NTSC, 640, 448, 8, 16, false},  {IeDisplay::NTSC, 640, 448, 32, 20, false},
      {IeDisplay::NTSC, 640, 449, 16, 16, false}, {IeDisplay::NTSC, 640, 448, 32, 24, true},
  };
  for (const Case &c : cases) {
    IeDisplay &d = make(IeDisplay::FrameMode2, c.signal);
    EXPECT_EQ(d.setDisplayMode(c.w, c.h, c.color, c.depth, true), c.accepted) << c.w << "x" << c.h << " " << c.color;
  }
}

TEST_F(DisplayTest, SixteenBitColourDithersAndThirtyTwoSendsNoDitherPacket) {
  for (short bits : {16, 32}) {
    IeDisplay &d = make();
    // Created after the display, so the log holds only what setDisplayMode() sends.
    transport_test::GsLog log;
    ASSERT_TRUE(d.setDisplayMode(640, 448, bits, 16, true));
    int dimx = 0;
    for (const auto &[reg, value] : log.writes)
      if (reg == gs::DIMX) {
        ++dimx;
        EXPECT_EQ(value, 0x4253061753421706ull);
      }
    // In 32-bit mode the register must not be written at all; sending a zero matrix would fail
    // too.
    EXPECT_EQ(dimx, bits == 16 ? 1 : 0) << bits;
    EXPECT_EQ(d.ditherEnv().dimx.data, bits == 16 ? 0x4253061753421706ull : 0u);
    EXPECT_EQ(d.doubleBuffer().draw[0].dthe.data, bits == 16 ? 1u : 0u);
  }
}

TEST_F(DisplayTest, BackgroundColourChannelsAreClampedBytes) {
  IeDisplay &d = make();
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  d.setBackgroundColor(ColorRGBA(2.0f, 0.5f, -1.0f, 1.0f));
  const uint64_t rgbaq = d.doubleBuffer().clear[1].rgbaq.data;
  EXPECT_EQ(gs::field(rgbaq, 0, 8), 255u);
  // 0.5 * 255 = 127.5 is cut down to 127, not rounded up.
  EXPECT_EQ(gs::field(rgbaq, 8, 8), 127u);
  EXPECT_EQ(gs::field(rgbaq, 16, 8), 0u);
  // Alpha uses another scale than the colours: 1.0 becomes 128, which the GS takes as one.
  EXPECT_EQ(gs::field(rgbaq, 24, 8), 128u);
  d.clearOnFlip(false);  // depth only: every pixel fails an alpha test that keeps depth
  EXPECT_EQ(d.doubleBuffer().clear[0].testClear.data, gs::makeTest(true, 0, 0, 2, false, false, true, 1));
}

TEST_F(DisplayTest, FrameModeHasHalfHeightBuffersOnlyWhileTheDisplayIsTheTarget) {
  IeDisplay &d = make(IeDisplay::FrameMode0);
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  EXPECT_EQ(d.frameSurface(0)->height, 224);
  EXPECT_TRUE(d.inFrameMode());
  IeBitmap *target = bitmap(64, 64, gs::PSMCT32);
  ASSERT_TRUE(d.setRenderSurface(target, 0, 0, nullptr));
  EXPECT_FALSE(d.inFrameMode());
  d.restoreRenderSurface(nullptr);
  EXPECT_TRUE(d.inFrameMode());
  IeDisplay &full = make(IeDisplay::FrameMode2);
  ASSERT_TRUE(full.setDisplayMode(640, 448, 16, 16, true));
  EXPECT_FALSE(full.inFrameMode());
}

TEST_F(DisplayTest, IndexedRenderSurfaceIsRefused) {
  IeDisplay &d = make();
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  IeSurface *before = d.renderSurface();
  IeBitmap *indexed = bitmap(64, 64, gs::PSMT8);
  EXPECT_FALSE(d.setRenderSurface(indexed, 0, 0, nullptr));
  // A refusal must change nothing: drawing stays on the display's surface, and the bitmap is not
  // marked as a render target.
  EXPECT_EQ(d.renderSurface(), before);
  EXPECT_EQ(indexed->flags() & IeBitmap::RenderTarget, 0u);
}

TEST_F(DisplayTest, DrawingIntoASubPageSurfaceStaysInItsBlocks) {
  IeDisplay &d = make();
  ASSERT_TRUE(d.setDisplayMode(640, 448, 16, 16, true));
  // Two 16 x 16 PSMCT32 surfaces (4 blocks each) side by side in one page.
  IeSurface first(SurfaceTexture, 16, 16, gs::PSMCT32), second(SurfaceTexture, 16, 16, gs::PSMCT32);
  first.setVramAddr(8000);
  // Block 8000 opens page 250, since 250 * 32 = 8000. Blocks 4 to 7 of a PSMCT32 page form the 16
  // x 16 square to the right of blocks 0 to 3.
  second.setVramAddr(8004);
  GsFrameEnv env;
  d.setDrawContext(&env, &second, 0, 0, false);
  // A frame address can only name a whole page, so both surfaces get page 250. The scissor and the
  // offset have to carry the shift to block 4.
  EXPECT_EQ(gs::field(env.frame.data, 0, 9), 8000u / 32);
  EXPECT_EQ(gs::field(env.scissor.data, 0, 11), 16u);  // block 4 starts 16 pixels across
  EXPECT_EQ(gs::field(env.scissor.data, 16, 11), 31u);
  // Coordinate 2048 stands for the surface's centre, which is 16 + 8 = 24 pixels into the page.
  // The factor 16 is the fixed point's 4 fraction bits. The sprite's left edge at 2048 - 8 thus
  // lands on pixel 16.
  EXPECT_EQ(gs::field(env.xyoffset.data, 0, 16), (2048u - 24) * 16);
  // A sprite over the whole surface, in the surface's own coordinates.
  gstest::Packet p;
  p.ad(gs::FRAME_1, env.frame.data)
      .ad(gs::XYOFFSET_1, env.xyoffset.data)
      .ad(gs::SCISSOR_1, env.scissor.data)
      .ad(gs::TEST_1, gs::makeTest(false, 0, 0, 0, false, false, false, 1))
      .ad(gs::DTHE, 0)
      .ad(gs::PRIM, gs::PRIM_SPRITE)
      .ad(gs::RGBAQ, gs::makeRgbaq(10, 20, 30, 40))
      .ad(gs::XYZ2, gs::makeXyz((2048 - 8) * 16, (2048 - 8) * 16, 0))
      .ad(gs::XYZ2, gs::makeXyz((2048 + 8) * 16, (2048 + 8) * 16, 0));
  p.send();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Red sits in the lowest byte, so 10, 20, 30, 40 read back as 0x281E140A. The neighbour must
      // still hold the zeros from SetUp().
      EXPECT_EQ(gstest::pixel(8004, 1, gs::PSMCT32, uint32_t(x), uint32_t(y)), 0x281E140Au);
      EXPECT_EQ(gstest::pixel(8000, 1, gs::PSMCT32, uint32_t(x), uint32_t(y)), 0u);
    }
}

}  // namespace
