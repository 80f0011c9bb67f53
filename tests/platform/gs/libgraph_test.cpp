// The graphics library: double buffering, clears, scan-out of the display registers, read-back and
// PNG captures.
#include "platform/gs/libgraph.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gs/display.h"
#include "platform/host/png.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"
#include "platform/host/window.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// Each test starts from the same state: no window, no captures, the graphics library reset to
// interlaced NTSC field mode, path 3 unmasked and local memory all zero. Tests may change the host
// settings freely, since they are saved before the first change and put back in TearDown.
class LibGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = host::settings();
    host::mutableSettings().headless = true;
    host::mutableSettings().captureDir.clear();
    sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FIELD);
    gs::gifSetMaskPath3(false);
    // Drawing still pending from an earlier test has to be done before the memset, or it could
    // land in the cleared memory.
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
  }
  void TearDown() override { host::mutableSettings() = saved_; }
  host::Settings saved_;
};

TEST_F(LibGraph, DoubleBufferLayoutMatchesTheFrameTop) {
  sceGsDBuff db;
  ASSERT_EQ(sceGsSetDefDBuff(&db, gs::PSMCT16, 640, 448, 3, gs::PSMZ16, 1), 0);
  // 70 pages a 640 x 448 16-bit buffer: buffers at pages 0 and 70, depth at 140 (frame top 6720 blocks).
  EXPECT_EQ(gs::field(db.disp[0].dispfb, 0, 9), 0u);
  EXPECT_EQ(gs::field(db.disp[1].dispfb, 0, 9), 70u);
  // disp[i] and draw[i] name opposite buffers: disp[0] shows page 0 while draw[0] draws at page
  // 70, and the other pair is reversed.
  EXPECT_EQ(gs::field(db.draw[0].frame.data, 0, 9), 70u);
  EXPECT_EQ(gs::field(db.draw[1].frame.data, 0, 9), 0u);
  EXPECT_EQ(gs::field(db.draw[0].zbuf.data, 0, 9), 140u);
  EXPECT_EQ(gs::field(db.draw[0].test.data, 17, 2), 3u);   // GREATER
  // The offset centres the buffer on (2048, 2048) in sixteenths of a pixel: x is (2048 - 320) * 16
  // = 27648 and y is (2048 - 224) * 16 = 29184.
  EXPECT_EQ(db.draw[0].xyoffset.data, gs::makeXyoffset((2048 - 320) * 16, (2048 - 224) * 16));
  EXPECT_EQ(gs::field(db.disp[0].display, 23, 4), 3u);     // 4 video clocks a pixel
  // The field holds the height less one, so 448 lines read back as 447.
  EXPECT_EQ(gs::field(db.disp[0].display, 44, 11), 447u);
}

TEST_F(LibGraph, SwapShowsOneBufferAndClearsTheOther) {
  sceGsDBuff db;
  sceGsSetDefDBuff(&db, gs::PSMCT16, 640, 448, 3, gs::PSMZ16, 1);
  // Dither adds -4 to 3 to each channel before it is cut to five bits. Magenta can't change under
  // it: 255 - 4 = 251 still gives 31, 0 + 3 still gives 0, and sums outside 0 to 255 clamp.
  const int dm[4][4] = {{-2, 0, -1, 1}, {2, -4, 3, -3}, {-1, 1, -2, 0}, {3, -3, 2, -4}};
  for (auto& c : db.clear) c.rgbaq.data = gs::makeRgbaq(255, 0, 255, 128);
  for (auto& d : db.draw) d.dthe.data = 1;
  Packet p;
  p.ad(gs::DIMX, gs::makeDimx(dm));
  p.send();
  host::TraceCapture trace;
  sceGsSwapDBuff(&db, 0);   // shows buffer 0, clears buffer 1
  EXPECT_EQ(trace.linesStartingWith("sceGsSwapDBuff(0)").size(), 1u);
  EXPECT_EQ(trace.linesStartingWith("GS DISPFB2=").size(), 1u);
  EXPECT_EQ(gs::readPrivileged(gs::GS_DISPFB2), db.disp[0].dispfb);
  EXPECT_EQ(gs::readRegister(gs::FRAME_1), db.draw[0].frame.data);
  EXPECT_EQ(gs::readRegister(gs::TEST_1), db.draw[0].test.data);   // put back after the clear
  // The base is in blocks, 32 a page, so page 70 is 2240. Red 31 and blue 31 << 10 make 0x7C1F;
  // the mask drops the alpha bit. The last pixel is read to show that the clear reaches the far
  // corner.
  EXPECT_EQ(pixel(70 * 32, 10, gs::PSMCT16, 639, 447) & 0x7FFF, 0x7C1Fu);
  // The buffer on display must keep the zeros from SetUp.
  EXPECT_EQ(pixel(0, 10, gs::PSMCT16, 10, 10), 0u);
  sceGsSwapDBuff(&db, 1);   // shows buffer 1: flat magenta whatever the dither
  gs::Picture pic;
  gs::scanOut(pic, 0);
  ASSERT_EQ(pic.width, 640u);
  ASSERT_EQ(pic.height, 448u);
  // A five-bit 31 comes out of the scan as a full 255, with alpha set to 0xFF.
  for (uint32_t c : pic.rgba) ASSERT_EQ(c, 0xFFFF00FFu);
}

TEST_F(LibGraph, FlickerFilterBlendsTwoCircuitsOneLineApart) {
  // Rows of a 640 x 8 CT32 buffer alternate white and black.
  std::vector<uint32_t> rows(640 * 8);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 640; ++x) rows[y * 640 + x] = (y % 2 == 0) ? 0xFFFFFFu : 0;
  upload(0, 10, gs::PSMCT32, 0, 0, 640, 8, rows.data(), rows.size() * 4);
  sceGsDispEnv env;
  sceGsSetDefDispEnv(&env, gs::PSMCT32, 640, 8, 0, 0);
  gs::writePrivileged(gs::GS_PMODE, gs::makePmode(true, true, 1, 0, 0, 0x88));
  gs::writePrivileged(gs::GS_DISPFB1, env.dispfb);
  gs::writePrivileged(gs::GS_DISPLAY1, env.display);
  // Circuit 2 reads the same buffer from one line further down. The OR works because the
  // environment was built with a zero offset.
  gs::writePrivileged(gs::GS_DISPFB2, env.dispfb | gs::makeDispfb(0, 0, 0, 0, 1));
  // One pixel is 4 video clocks, hence DX + 4. DH goes from 7 to 6, which is 7 lines, so the
  // subtraction borrows nothing from the next field.
  gs::writePrivileged(gs::GS_DISPLAY2, env.display + 4 - (uint64_t(1) << 44));   // DX + 4, DH - 1
  gs::writePrivileged(gs::GS_BGCOLOR, gs::makeBgcolor(0, 0, 0));
  gs::Picture pic;
  gs::scanOut(pic, 0);
  ASSERT_EQ(pic.width, 640u);
  ASSERT_EQ(pic.height, 8u);
  auto at = [&](uint32_t x, uint32_t y) { return pic.rgba[y * 640 + x] & 0xFF; };
  // a = 0x88 / 255: out(x, y) = a fb(x, y) + (1 - a) fb(x - 1, y + 1).
  EXPECT_EQ(at(5, 0), 136u);   // white over black
  EXPECT_EQ(at(5, 1), 119u);   // black over white
  EXPECT_EQ(at(0, 0), 136u);   // circuit 2 starts one pixel right: the background shows under it
  EXPECT_EQ(at(5, 7), 0u);     // circuit 2 ends a line early
}

TEST_F(LibGraph, FrameModeWeavesFields) {
  // Replaces the field mode chosen in SetUp, before the display environment is built.
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  std::vector<uint32_t> lines(64 * 4, 0x0000FFu);
  upload(0, 1, gs::PSMCT32, 0, 0, 64, 4, lines.data(), lines.size() * 4);
  sceGsDispEnv env;
  sceGsSetDefDispEnv(&env, gs::PSMCT32, 64, 4, 0, 0);
  gs::writePrivileged(gs::GS_PMODE, env.pmode);
  gs::writePrivileged(gs::GS_SMODE2, env.smode2);
  gs::writePrivileged(gs::GS_DISPFB2, env.dispfb);
  gs::writePrivileged(gs::GS_DISPLAY2, env.display);
  gs::Picture pic;
  gs::scanOut(pic, 1);   // odd field: red on odd lines
  std::fill(lines.begin(), lines.end(), 0x00FF00u);
  upload(0, 1, gs::PSMCT32, 0, 0, 64, 4, lines.data(), lines.size() * 4);
  // The same Picture goes to both scans: this one must fill the even lines and leave the red odd
  // ones, so two fields of 4 lines make a picture of 8.
  gs::scanOut(pic, 0);   // even field: green on even lines
  ASSERT_EQ(pic.height, 8u);
  for (uint32_t y = 0; y < 8; ++y) EXPECT_EQ(pic.rgba[y * 64 + 3], y % 2 ? 0xFF0000FFu : 0xFF00FF00u) << y;
}

TEST_F(LibGraph, HalfOffsetMovesDrawingHalfAPixelDown) {
  sceGsDBuff db;
  sceGsSetDefDBuff(&db, gs::PSMCT32, 640, 224, 3, gs::PSMZ32, 0);
  sceGsSetHalfOffset(&db.draw[1], 0x800, 0x800, 1);
  // The last argument 1 adds 8 to y, half a pixel in sixteenths: 30976 becomes 30984. x stays as
  // it was.
  EXPECT_EQ(db.draw[1].xyoffset.data, gs::makeXyoffset((2048 - 320) * 16, (2048 - 112) * 16 + 8));
  sceGsSetHalfOffset(&db.draw[1], 0x800, 0x800, 0);
  // The offset is worked out afresh from the centre, so passing 0 gives the default again and
  // calls don't add up.
  EXPECT_EQ(db.draw[1].xyoffset.data, db.draw[0].xyoffset.data);
}

TEST_F(LibGraph, PutDrawEnvSendsEvenWhilePath3IsMasked) {
  sceGsDBuff db;
  sceGsSetDefDBuff(&db, gs::PSMCT32, 320, 224, 2, gs::PSMZ24, 0);
  gs::gifSetMaskPath3(true);
  EXPECT_EQ(sceGsPutDrawEnv(&db.draw[1]), 0);
  // The call must leave the mask as it found it.
  EXPECT_TRUE(gs::gifPath3Masked());
  gs::gifSetMaskPath3(false);
  EXPECT_EQ(gs::readRegister(gs::SCISSOR_1), gs::makeScissor(0, 319, 0, 223));
  EXPECT_EQ(gs::readRegister(gs::ZBUF_1), db.draw[1].zbuf.data);
}

TEST_F(LibGraph, StoreImageReadsARectangleBack) {
  std::vector<uint32_t> src(24 * 8);
  // Every byte of a pixel equals its index, 0 to 191, so a misplaced pixel shows up as a mismatch.
  for (uint32_t i = 0; i < src.size(); ++i) src[i] = i * 0x01010101u;
  upload(640, 2, gs::PSMCT32, 5, 3, 24, 8, src.data(), src.size() * 4);
  sceGsStoreImage si;
  sceGsSetDefStoreImage(&si, 640, 2, gs::PSMCT32, 5, 3, 24, 8);
  // 24 * 8 pixels of 4 bytes are 768 bytes, or 48 quadwords of 16.
  EXPECT_EQ(si.qwc, 48u);
  std::vector<uint32_t> dst(24 * 8 + 1, 0xDEADBEEF);
  EXPECT_EQ(sceGsExecStoreImage(&si, dst.data() + 1), 0);   // any alignment
  EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin() + 1));
  sceGsSetDefStoreImage(&si, 640, 2, 0x3F, 0, 0, 4, 4);
  // 0x3F is no pixel format, so the read-back is refused with -1.
  EXPECT_EQ(sceGsExecStoreImage(&si, dst.data()), -1);
}

TEST_F(LibGraph, CapturesTheDisplayedFrameAsPng) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "gs_capture_test";
  // A directory left by an earlier run would fail the check that frame 4 writes nothing.
  std::filesystem::remove_all(dir);
  host::mutableSettings().captureDir = dir.string();
  host::mutableSettings().captureAt = {5};
  host::mutableSettings().captureEvery = 0;
  sceGsDBuff db;
  sceGsSetDefDBuff(&db, gs::PSMCT32, 64, 32, 0, gs::PSMZ32, 1);
  for (auto& c : db.clear) c.rgbaq.data = gs::makeRgbaq(10, 200, 30, 128);
  sceGsSwapDBuff(&db, 0);
  // After two swaps both buffers hold the clear colour, so the capture finds it in the one shown.
  sceGsSwapDBuff(&db, 1);
  const uint64_t frameBefore = host::traceFrame();
  host::setTraceFrame(4);
  sceGsSyncV(0);
  EXPECT_FALSE(std::filesystem::exists(dir));
  host::setTraceFrame(5);
  sceGsSyncV(0);
  sceGsSyncV(0);   // the same frame is written once
  // Put back before the ASSERT below, which would leave the test early on failure.
  host::setTraceFrame(frameBefore);
  std::vector<uint32_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(host::readPng(gs::captureFileName(dir.string(), 5), px, w, h), "");
  EXPECT_EQ(w, 64u);
  EXPECT_EQ(h, 32u);
  // Bytes run alpha, blue, green, red from the top: 0xFF, 30, 200, 10.
  EXPECT_EQ(px[17 * 64 + 40], 0xFF1EC80Au);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
}

// Under an X server (xvfb-run), a test pattern drawn through the GS shows in the window; the
// screenshot goes to $HOOP_GS_WINDOW_SHOT when set.
TEST_F(LibGraph, WindowShowsTheTestPattern) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  host::mutableSettings().headless = false;
  host::mutableSettings().scale = 1;
  sceGsDBuff db;
  sceGsSetDefDBuff(&db, gs::PSMCT32, 320, 224, 0, gs::PSMZ32, 0);
  sceGsSwapDBuff(&db, 1);   // shows buffer 1, draws into buffer 0
  // Colour bars with a grey ramp below.
  const uint32_t bars[8] = {0xFFFFFF, 0x00FFFF, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0xFF0000, 0x000000};
  Packet p;
  for (int i = 0; i < 8; ++i) {
    // Eight bars of 40 pixels fill the 320 across, starting at the window's left edge, 2048 - 160.
    uint32_t x0 = (2048 - 160 + 40 * i) * 16, y0 = (2048 - 112) * 16;
    p.ad(gs::PRIM, gs::PRIM_SPRITE).ad(gs::RGBAQ, bars[i] | 0x80000000u);
    p.ad(gs::XYZ2, gs::makeXyz(x0, y0, 0)).ad(gs::XYZ2, gs::makeXyz(x0 + 40 * 16, y0 + 150 * 16, 0));
  }
  // Bit 3 turns on Gouraud shading, which makes the ramp from the corner colours.
  p.ad(gs::PRIM, gs::PRIM_TRIANGLE_STRIP | (1 << 3));
  for (uint32_t corner = 0; corner < 4; ++corner) {
    // Bit 1 of the corner picks right or left and bit 0 bottom or top, the zigzag order a strip
    // needs. The top, 2048 + 38, is 150 lines below the window's top edge, exactly where the bars
    // end.
    uint32_t x = corner & 2 ? 2048 + 160 : 2048 - 160, y = corner & 1 ? 2048 + 112 : 2048 + 38;
    p.ad(gs::RGBAQ, corner & 2 ? 0x80FFFFFFu : 0x80000000u).ad(gs::XYZ2, gs::makeXyz(x * 16, y * 16, 0));
  }
  p.send();
  sceGsSwapDBuff(&db, 0);   // show buffer 0
  sceGsSyncV(0);
  ASSERT_TRUE(host::windowIsOpen());
  std::vector<uint32_t> shot;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(host::windowScreenshot(shot, w, h));
  ASSERT_EQ(w, 320u);
  ASSERT_EQ(h, 224u);
  // Row 60 lies within the bars and x = 20 + 40 * i is the middle of bar i; at scale 1 a window
  // pixel is a buffer pixel.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shot[60 * w + 20 + 40 * i] & 0xFFFFFF, bars[i]) << "bar " << i;
  if (const char* out = std::getenv("HOOP_GS_WINDOW_SHOT")) {
    EXPECT_EQ(host::writePng(out, shot.data(), w, h), "");
  }
  host::windowClose();
}

}  // namespace
