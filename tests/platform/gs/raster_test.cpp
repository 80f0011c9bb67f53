// Drawing through PATH3 packets, compared pixel for pixel with images worked out by hand.
//
// The frame is a PSMCT32 buffer at block 0 (64 pixels wide) unless a case says otherwise; the depth
// buffer sits at page 64. Coordinates are 12.4 with no offset, so pixel x's centre is at 16x + 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/gs/raster.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;
using gs::makeAlpha;
using gs::makePrim;

constexpr uint32_t kZbp = 64;                 // depth buffer page
constexpr uint32_t kTex = 128 * 32;           // texture area (block)

uint32_t rgba8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | g << 8 | b << 16 | a << 24; }

// Every case runs twice: drawn on the calling thread, and cut into tiles drawn by four workers.
class Draw : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    gs::setRasterThreads(GetParam() ? 4 : 1);
    gs::rasterSetParallelArea(GetParam() ? 0 : 32 * 1024);
    gs::reset();
    gs::gifReset();
    gs::gifSetMaskPath3(false);
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
    Packet p;
    env(p);
    p.send();
  }
  // The default drawing environment of these tests.
  void TearDown() override {
    gs::setRasterThreads(0);
    gs::rasterSetParallelArea(32 * 1024);
  }
  static void env(Packet& p) {
    p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0))
        .ad(gs::ZBUF_1, gs::makeZbuf(kZbp, gs::PSMZ32, true))
        .ad(gs::XYOFFSET_1, 0)
        .ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63))
        .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 1))
        .ad(gs::PRMODECONT, 1)
        .ad(gs::COLCLAMP, 1)
        .ad(gs::ALPHA_1, 0)
        .ad(gs::DTHE, 0);
  }
  static void sprite(Packet& p, double x0, double y0, double x1, double y1, uint32_t color, uint32_t z = 0,
                     uint64_t extraPrim = 0) {
    p.ad(gs::PRIM, gs::PRIM_SPRITE | extraPrim)
        .ad(gs::RGBAQ, uint64_t(color) | 0x3F800000ull << 32)
        .ad(gs::XYZ2, gs::makeXyz(px(x0), px(y0), z))
        .ad(gs::XYZ2, gs::makeXyz(px(x1), px(y1), z));
  }
  static uint32_t at(uint32_t x, uint32_t y) { return pixel(0, 1, gs::PSMCT32, x, y); }
  static uint32_t zAt(uint32_t x, uint32_t y) { return pixel(kZbp * 32, 1, gs::PSMZ32, x, y); }
  // Compares the w x h corner of the frame with `expected`, reporting the first differences.
  static void expectImage(uint32_t w, uint32_t h, const std::function<uint32_t(uint32_t, uint32_t)>& expected) {
    int bad = 0;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        uint32_t got = at(x, y), want = expected(x, y);
        if (got != want && bad++ < 8) ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " want " << want;
      }
  }
  // Additive blending (Cs * FIX + Cd), so that a pixel drawn twice shows it.
  static void additive(Packet& p) { p.ad(gs::ALPHA_1, makeAlpha(0, 2, 2, 1, 128)); }
  static void triangle(Packet& p, const std::array<std::array<double, 2>, 3>& v, uint32_t color, uint64_t attr) {
    p.ad(gs::PRIM, gs::PRIM_TRIANGLE | attr).ad(gs::RGBAQ, color);
    for (auto& c : v) p.ad(gs::XYZ2, gs::makeXyz(px(c[0]), px(c[1]), 0));
  }
};

const uint64_t kAbe = uint64_t(1) << 6, kIip = uint64_t(1) << 3, kTme = uint64_t(1) << 4, kFge = uint64_t(1) << 5,
               kFst = uint64_t(1) << 8;

TEST_P(Draw, TrianglesSharingAnEdgeDrawEachPixelOnce) {
  // The square (0.5, 0.5)-(4.5, 4.5) has every edge through pixel centres: the left and top ones
  // count, the right and bottom ones do not, and the diagonal belongs to one triangle only.
  for (bool fan : {false, true}) {
    SCOPED_TRACE(fan ? "fan around the centre" : "two triangles");
    SetUp();
    Packet p;
    additive(p);
    const uint32_t c = rgba8(10, 20, 30, 0);
    if (!fan) {
      triangle(p, {{{0.5, 0.5}, {4.5, 0.5}, {4.5, 4.5}}}, c, kAbe);
      triangle(p, {{{0.5, 0.5}, {4.5, 4.5}, {0.5, 4.5}}}, c, kAbe);
    } else {
      p.ad(gs::PRIM, gs::PRIM_TRIANGLE_FAN | kAbe).ad(gs::RGBAQ, c);
      for (auto xy : {std::array<double, 2>{2.5, 2.5}, {0.5, 0.5}, {4.5, 0.5}, {4.5, 4.5}, {0.5, 4.5}, {0.5, 0.5}})
        p.ad(gs::XYZ2, gs::makeXyz(px(xy[0]), px(xy[1]), 0));
    }
    p.send();
    expectImage(8, 8, [&](uint32_t x, uint32_t y) { return x < 4 && y < 4 ? rgba8(10, 20, 30, 0) : 0u; });
  }
}

TEST_P(Draw, EdgesThroughCentresFollowTheTopLeftRule) {
  // Hypotenuse x + y = 8 passes through the centres with x + y = 7: a right edge, not drawn.
  for (bool reversed : {false, true}) {
    SetUp();
    Packet p;
    if (reversed) triangle(p, {{{0, 0}, {0, 8}, {8, 0}}}, rgba8(255, 255, 255, 128), 0);
    else triangle(p, {{{0, 0}, {8, 0}, {0, 8}}}, rgba8(255, 255, 255, 128), 0);
    p.send();
    expectImage(10, 10, [](uint32_t x, uint32_t y) { return x + y <= 6 ? rgba8(255, 255, 255, 128) : 0u; });
  }
}

TEST_P(Draw, GouraudInterpolatesAtPixelCentres) {
  Packet p;
  p.ad(gs::PRIM, gs::PRIM_TRIANGLE | kIip);
  p.ad(gs::RGBAQ, rgba8(0, 0, 0, 128)).ad(gs::XYZ2, gs::makeXyz(0, 0, 0));
  p.ad(gs::RGBAQ, rgba8(128, 0, 0, 128)).ad(gs::XYZ2, gs::makeXyz(px(16), 0, 0));
  p.ad(gs::RGBAQ, rgba8(0, 128, 0, 128)).ad(gs::XYZ2, gs::makeXyz(0, px(16), 0));
  p.send();
  // Red grows 8 a pixel across, green 8 a pixel down; the centre of pixel x is at x + 0.5.
  expectImage(17, 17, [](uint32_t x, uint32_t y) { return x + y <= 14 ? rgba8(8 * x + 4, 8 * y + 4, 0, 128) : 0u; });
}

TEST_P(Draw, FlatTrianglesTakeTheLastVertexColour) {
  Packet p;
  p.ad(gs::PRIM, gs::PRIM_TRIANGLE);
  p.ad(gs::RGBAQ, rgba8(1, 2, 3, 4)).ad(gs::XYZ2, gs::makeXyz(0, 0, 0));
  p.ad(gs::RGBAQ, rgba8(5, 6, 7, 8)).ad(gs::XYZ2, gs::makeXyz(px(16), 0, 0));
  p.ad(gs::RGBAQ, rgba8(9, 10, 11, 12)).ad(gs::XYZ2, gs::makeXyz(0, px(16), 0));
  p.send();
  EXPECT_EQ(at(0, 0), rgba8(9, 10, 11, 12));
  EXPECT_EQ(at(10, 2), rgba8(9, 10, 11, 12));
}

TEST_P(Draw, XyzfWithTheNoKickBitQueuesWithoutDrawing) {
  // Strip v0 (0,0), v1 (0,8), v2 (8,0) without kick, v3 (8,8): only (v1, v2, v3) is drawn, and its
  // diagonal (through centres with x + y = 7) is its left edge.
  Packet p;
  p.packed(4, 2, 0x41,
           {rgba(50, 60, 70, 80), xyzf(0, 0, 0, 0), rgba(50, 60, 70, 80), xyzf(0, px(8), 0, 0),
            rgba(50, 60, 70, 80), xyzf(px(8), 0, 0, 0, true), rgba(50, 60, 70, 80), xyzf(px(8), px(8), 0, 0)},
           true, gs::PRIM_TRIANGLE_STRIP);
  // A lone triangle whose last vertex does not kick draws nothing.
  p.packed(3, 1, 0x4, {xyzf(px(20), px(20), 0, 0), xyzf(px(30), px(20), 0, 0), xyzf(px(20), px(30), 0, 0, true)},
           true, gs::PRIM_TRIANGLE);
  p.send();
  expectImage(32, 32, [](uint32_t x, uint32_t y) { return x < 8 && y < 8 && x + y >= 7 ? rgba8(50, 60, 70, 80) : 0u; });
}

TEST_P(Draw, SpritesCoverHalfOpenRectanglesInsideTheScissor) {
  Packet p;
  p.ad(gs::XYOFFSET_1, gs::makeXyoffset(2048 * 16, 2048 * 16)).ad(gs::SCISSOR_1, gs::makeScissor(2, 5, 3, 6));
  sprite(p, 2048, 2048, 2058, 2058, rgba8(1, 1, 1, 1));
  p.send();
  expectImage(12, 12, [](uint32_t x, uint32_t y) { return x >= 2 && x <= 5 && y >= 3 && y <= 6 ? rgba8(1, 1, 1, 1) : 0u; });
  // A sprite given right to left covers the same pixels.
  SetUp();
  Packet q;
  sprite(q, 7.5, 2.5, 3.5, 0.5, rgba8(2, 2, 2, 2));
  q.send();
  expectImage(10, 4, [](uint32_t x, uint32_t y) { return x >= 3 && x <= 6 && y <= 1 ? rgba8(2, 2, 2, 2) : 0u; });
}

TEST_P(Draw, ScanMaskLeavesEvenOrOddLines) {
  for (uint32_t msk : {2u, 3u}) {
    SetUp();
    Packet p;
    p.ad(gs::SCANMSK, msk);
    sprite(p, 0, 0, 4, 4, rgba8(7, 7, 7, 7));
    p.ad(gs::SCANMSK, 0);
    sprite(p, 4, 0, 6, 4, rgba8(8, 8, 8, 8));
    p.send();
    expectImage(8, 4, [&](uint32_t x, uint32_t y) {
      if (x >= 4) return x < 6 ? rgba8(8, 8, 8, 8) : 0u;
      return (y & 1) == (msk & 1) ? 0u : rgba8(7, 7, 7, 7);
    });
  }
}

TEST_P(Draw, LinesDrawOnePixelPerColumnAndPointsTheirPixel) {
  Packet p;
  p.ad(gs::PRIM, gs::PRIM_LINE).ad(gs::RGBAQ, rgba8(9, 9, 9, 9));
  p.ad(gs::XYZ2, gs::makeXyz(8, 8, 0)).ad(gs::XYZ2, gs::makeXyz(px(8.5), px(4.5), 0));
  p.ad(gs::PRIM, gs::PRIM_POINT).ad(gs::XYZ2, gs::makeXyz(px(3.7), px(9.2), 0));
  p.send();
  // Column x's centre x + 0.5 sits at y = 0.5 + x / 2.
  const int rowOf[8] = {0, 1, 1, 2, 2, 3, 3, 4};
  expectImage(12, 12, [&](uint32_t x, uint32_t y) {
    bool on = (x < 8 && int(y) == rowOf[x]) || (x == 3 && y == 9);
    return on ? rgba8(9, 9, 9, 9) : 0u;
  });
}

TEST_P(Draw, BlendingTakesHalfWithAlpha64) {
  Packet p;
  sprite(p, 0, 0, 4, 4, rgba8(0, 100, 200, 0));
  p.ad(gs::ALPHA_1, makeAlpha(0, 1, 0, 1, 0));   // (Cs - Cd) * As >> 7 + Cd
  sprite(p, 0, 0, 2, 4, rgba8(200, 100, 0, 64), 0, kAbe);
  p.send();
  EXPECT_EQ(at(1, 1), rgba8(100, 100, 100, 64));
  EXPECT_EQ(at(3, 1), rgba8(0, 100, 200, 0));
}

TEST_P(Draw, AdditiveBlendingSaturatesOnlyWithColclamp) {
  for (bool clamp : {true, false}) {
    SetUp();
    Packet p;
    sprite(p, 0, 0, 4, 4, rgba8(100, 100, 100, 0));
    p.ad(gs::ALPHA_1, makeAlpha(0, 2, 0, 1, 0)).ad(gs::COLCLAMP, clamp);   // Cs * As >> 7 + Cd
    sprite(p, 0, 0, 4, 4, rgba8(200, 50, 0, 128), 0, kAbe);
    p.send();
    EXPECT_EQ(at(2, 2), clamp ? rgba8(255, 150, 100, 128) : rgba8(300 & 255, 150, 100, 128));
  }
}

TEST_P(Draw, AlphaTestNotEqualZeroDropsTransparentPixels) {
  Packet p;
  p.ad(gs::TEST_1, gs::makeTest(true, 7, 0, 0, false, false, true, 1));
  sprite(p, 0, 0, 4, 4, rgba8(255, 0, 0, 0));
  sprite(p, 4, 0, 8, 4, rgba8(0, 255, 0, 5));
  p.send();
  EXPECT_EQ(at(1, 1), 0u);
  EXPECT_EQ(at(5, 1), rgba8(0, 255, 0, 5));
}

TEST_P(Draw, AlphaTestFailuresWriteWhatAfailAllows) {
  struct Case {
    uint32_t afail;
    uint32_t frame, z;
  };
  const uint32_t before = rgba8(10, 10, 10, 10), drawn = rgba8(200, 200, 200, 0x40);
  const Case cases[] = {{0, before, 100}, {1, drawn, 100}, {2, before, 500}, {3, rgba8(200, 200, 200, 10), 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.afail);
    SetUp();
    Packet p;
    p.ad(gs::ZBUF_1, gs::makeZbuf(kZbp, gs::PSMZ32, false));
    sprite(p, 0, 0, 4, 4, before, 100);
    p.ad(gs::TEST_1, gs::makeTest(true, 0, 0, c.afail, false, false, true, 1));   // alpha test NEVER
    sprite(p, 0, 0, 4, 4, drawn, 500);
    p.send();
    EXPECT_EQ(at(1, 1), c.frame);
    EXPECT_EQ(zAt(1, 1), c.z);
  }
}

TEST_P(Draw, DepthTestMethods) {
  struct Case {
    uint32_t ztst, z;
    bool drawn;
  };
  const Case cases[] = {{3, 1000, false}, {3, 1001, true}, {2, 1000, true}, {2, 999, false}, {0, 5000, false}, {1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ztst " << c.ztst << " z " << c.z);
    SetUp();
    Packet p;
    p.ad(gs::ZBUF_1, gs::makeZbuf(kZbp, gs::PSMZ32, false));
    sprite(p, 0, 0, 4, 4, rgba8(1, 1, 1, 1), 1000);
    p.ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, c.ztst));
    sprite(p, 0, 0, 4, 4, rgba8(2, 2, 2, 2), c.z);
    p.send();
    EXPECT_EQ(at(2, 2), c.drawn ? rgba8(2, 2, 2, 2) : rgba8(1, 1, 1, 1));
    EXPECT_EQ(zAt(2, 2), c.drawn ? c.z : 1000u);
  }
}

// Rows that start at every x of a row segment (16 pixels of a 16-bit buffer, 8 of a 32-bit one), with
// widths that start the next row at any lane of a batch, blended into a patterned frame over a
// patterned depth buffer: each covered pixel is read and written once, by its own depth test, and the
// pixels around keep their bits.
TEST_P(Draw, RowsAtEveryAlignmentReadAndWriteTheirOwnPixels) {
  struct Format {
    uint32_t fpsm, zpsm, zNew;
  };
  const uint32_t y0 = 3, y1 = 15;
  for (const Format& f : {Format{gs::PSMCT16, gs::PSMZ16, 0x8000}, Format{gs::PSMCT32, gs::PSMZ32, 0x80000000u}}) {
    const bool wide = f.fpsm == gs::PSMCT32;
    for (uint32_t x0 = 0; x0 < 16; ++x0)
      for (uint32_t width : {1u, 7u, 16u, 21u, 37u})
        for (bool blend : {true, false}) {   // (unblended: the frame's pixels are stored, not read)
          SCOPED_TRACE(testing::Message() << (wide ? "32" : "16") << "-bit, x0 " << x0 << " width " << width
                                          << (blend ? ", blended" : ""));
          SetUp();
          // The patterns go in as 32-bit or 16-bit colour; what they read as is taken back below.
          std::vector<uint32_t> pattern(64 * 64);
          for (uint32_t i = 0; i < pattern.size(); ++i) pattern[i] = (i * 2654435761u) ^ (i >> 3);
          const uint32_t upsm = wide ? gs::PSMCT32 : gs::PSMCT16;
          std::vector<uint16_t> half(pattern.begin(), pattern.end());
          const void* bytes = wide ? static_cast<const void*>(pattern.data()) : half.data();
          const size_t n = pattern.size() * (wide ? 4 : 2);
          upload(0, 1, upsm, 0, 0, 64, 64, bytes, n);
          std::rotate(pattern.begin(), pattern.begin() + 77, pattern.end());
          half.assign(pattern.begin(), pattern.end());
          upload(kZbp * 32, 1, upsm, 0, 0, 64, 64, bytes, n);
          uint32_t frame[24][64], depth[24][64];
          for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 64; ++x)
              frame[y][x] = pixel(0, 1, f.fpsm, x, y), depth[y][x] = pixel(kZbp * 32, 1, f.zpsm, x, y);
          Packet p;
          p.ad(gs::FRAME_1, gs::makeFrame(0, 1, f.fpsm, 0))
              .ad(gs::ZBUF_1, gs::makeZbuf(kZbp, f.zpsm, false))
              .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 3));
          additive(p);
          sprite(p, x0, y0, x0 + width, y1, rgba8(40, 80, 120, 0x80), f.zNew, blend ? kAbe : 0);
          p.send();
          int bad = 0;
          for (uint32_t y = 0; y < 24; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
              const bool covered = x >= x0 && x < x0 + width && y >= y0 && y < y1;
              const bool pass = covered && f.zNew > depth[y][x];
              uint32_t want = frame[y][x];
              if (pass && !blend) {
                want = wide ? 40u | 80u << 8 | 120u << 16 | 0x80u << 24 : 5u | 10u << 5 | 15u << 10 | 0x8000u;
              } else if (pass && wide) {
                const uint32_t c = frame[y][x];
                want = std::min(255u, 40 + (c & 255)) | std::min(255u, 80 + (c >> 8 & 255)) << 8 |
                       std::min(255u, 120 + (c >> 16 & 255)) << 16 | 0x80u << 24;
              } else if (pass) {
                const uint32_t c = frame[y][x];
                want = std::min(31u, 5 + (c & 31)) | std::min(31u, 10 + (c >> 5 & 31)) << 5 |
                       std::min(31u, 15 + (c >> 10 & 31)) << 10 | 0x8000u;
              }
              const uint32_t gotFrame = pixel(0, 1, f.fpsm, x, y), gotDepth = pixel(kZbp * 32, 1, f.zpsm, x, y);
              const uint32_t wantDepth = pass ? f.zNew : depth[y][x];
              if ((gotFrame != want || gotDepth != wantDepth) && bad++ < 4)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): frame " << std::hex << gotFrame << " want " << want
                              << ", depth " << gotDepth << " want " << wantDepth;
            }
        }
  }
}

TEST_P(Draw, DepthIsClampedToTheBufferFormatAndZmskKeepsIt) {
  Packet p;
  p.ad(gs::ZBUF_1, gs::makeZbuf(kZbp, gs::PSMZ16, false));
  sprite(p, 0, 0, 2, 2, rgba8(1, 1, 1, 1), 0x12345);
  p.ad(gs::ZBUF_1, gs::makeZbuf(kZbp, gs::PSMZ16, true));
  sprite(p, 2, 0, 4, 2, rgba8(1, 1, 1, 1), 0x22);
  p.send();
  EXPECT_EQ(pixel(kZbp * 32, 1, gs::PSMZ16, 1, 1), 0xFFFFu);
  EXPECT_EQ(pixel(kZbp * 32, 1, gs::PSMZ16, 3, 1), 0u);
}

TEST_P(Draw, FogBlendsTowardsTheFogColour) {
  struct Case {
    uint32_t fogr, fogg, fogb, f;
    uint32_t want;
  };
  // (F * C + (255 - F) * FOGCOL) >> 8 with C = (200, 100, 50).
  const Case cases[] = {{0, 0, 0, 128, rgba8(100, 50, 25, 128)},
                        {255, 0, 100, 128, rgba8(226, 50, 74, 128)},
                        {255, 255, 255, 255, rgba8(199, 99, 49, 128)}};
  for (const Case& c : cases) {
    SetUp();
    Packet p;
    p.ad(gs::FOGCOL, gs::makeFogcol(c.fogr, c.fogg, c.fogb)).ad(gs::PRIM, gs::PRIM_SPRITE | kFge);
    p.packed(2, 2, 0x41, {rgba(200, 100, 50, 128), xyzf(0, 0, 0, c.f), rgba(200, 100, 50, 128), xyzf(px(4), px(4), 0, c.f)});
    p.send();
    EXPECT_EQ(at(1, 1), c.want);
  }
}

TEST_P(Draw, DitherIntoSixteenBitFrames) {
  const int dm[4][4] = {{-2, 0, -1, 1}, {2, -4, 3, -3}, {-1, 1, -2, 0}, {3, -3, 2, -4}};
  for (bool dthe : {true, false}) {
    SetUp();
    Packet p;
    p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT16, 0)).ad(gs::DIMX, gs::makeDimx(dm)).ad(gs::DTHE, dthe);
    sprite(p, 0, 0, 8, 8, rgba8(104, 100, 7, 128));
    p.send();
    for (uint32_t y = 0; y < 8; ++y)
      for (uint32_t x = 0; x < 8; ++x) {
        int d = dthe ? dm[y & 3][x & 3] : 0;
        uint32_t r = uint32_t(std::clamp(104 + d, 0, 255)) >> 3, g = uint32_t(std::clamp(100 + d, 0, 255)) >> 3;
        uint32_t b = uint32_t(std::clamp(7 + d, 0, 255)) >> 3;
        EXPECT_EQ(pixel(0, 1, gs::PSMCT16, x, y), r | g << 5 | b << 10 | 0x8000u) << x << "," << y;
      }
  }
}

// Memory written while primitives wait to be drawn comes after them, also where they only read it: a
// masked depth buffer uploaded over (or copied into) is tested with the values from before.
TEST_P(Draw, WritesIntoAReadOnlyDepthBufferComeAfterThePrimitivesBefore) {
  const std::vector<uint32_t> far(64 * 64, 0x8000), near(64 * 64, 0);
  for (bool copy : {false, true}) {
    upload(kZbp * 32, 1, gs::PSMCT32, 0, 0, 64, 64, far.data(), far.size() * 4);
    upload(kTex, 1, gs::PSMCT32, 0, 0, 64, 64, near.data(), near.size() * 4);
    Packet p;
    p.ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 2));   // GEQUAL: fails against 0x8000
    sprite(p, 0, 0, 64, 64, rgba8(200, 100, 50, 128), 0x4000);
    if (copy) {
      p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(kTex, 1, gs::PSMCT32, kZbp * 32, 1, gs::PSMCT32))
          .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, 0, 0, 0))
          .ad(gs::TRXREG, gs::makeTrxreg(64, 64))
          .ad(gs::TRXDIR, 2);
      p.send();
    } else {
      p.send();
      upload(kZbp * 32, 1, gs::PSMCT32, 0, 0, 64, 64, near.data(), near.size() * 4);
    }
    gs::finish();
    expectImage(64, 64, [](uint32_t, uint32_t) { return 0u; });
  }
}

TEST_P(Draw, FrameMaskKeepsMaskedBits) {
  Packet p;
  sprite(p, 0, 0, 2, 2, rgba8(1, 2, 3, 4));
  p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0xFF00FF00));
  sprite(p, 0, 0, 2, 2, rgba8(100, 100, 100, 100));
  p.send();
  EXPECT_EQ(at(0, 0), rgba8(100, 2, 100, 4));
}

TEST_P(Draw, TwentyFourAndSixteenBitFramesKeepTheirFormats) {
  Packet p;
  sprite(p, 0, 0, 2, 2, rgba8(1, 2, 3, 0x77));
  p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT24, 0));
  sprite(p, 0, 0, 2, 2, rgba8(9, 8, 7, 0x11));
  p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT16, 0));
  sprite(p, 0, 0, 1, 1, rgba8(0xF8, 0x08, 0x80, 0x80));
  p.send();
  EXPECT_EQ(at(1, 1), rgba8(9, 8, 7, 0x77));   // the top byte survives a 24-bit draw
  EXPECT_EQ(pixel(0, 1, gs::PSMCT16, 0, 0), 0x1Fu | 1u << 5 | 0x10u << 10 | 0x8000u);
}

TEST_P(Draw, SecondContextAndPrmodeAttributes) {
  Packet p;
  p.ad(gs::FRAME_2, gs::makeFrame(40, 1, gs::PSMCT32, 0))
      .ad(gs::SCISSOR_2, gs::makeScissor(0, 63, 0, 63))
      .ad(gs::TEST_2, gs::makeTest(false, 1, 0, 0, false, false, true, 1))
      .ad(gs::ZBUF_2, gs::makeZbuf(kZbp, gs::PSMZ32, true))
      .ad(gs::XYOFFSET_2, 0);
  sprite(p, 0, 0, 2, 2, rgba8(5, 5, 5, 5), 0, uint64_t(1) << 9);   // PRIM.CTXT 1
  // PRMODECONT 0: attributes come from PRMODE (blending on, context 1) whatever PRIM says.
  sprite(p, 0, 0, 2, 2, rgba8(100, 0, 0, 128));
  p.ad(gs::PRMODECONT, 0).ad(gs::PRMODE, kAbe).ad(gs::ALPHA_1, makeAlpha(0, 2, 2, 1, 128));
  sprite(p, 0, 0, 2, 2, rgba8(20, 0, 0, 128), 0, uint64_t(1) << 9);
  p.send();
  EXPECT_EQ(pixel(40 * 32, 1, gs::PSMCT32, 1, 1), rgba8(5, 5, 5, 5));
  EXPECT_EQ(at(1, 1), rgba8(120, 0, 0, 128));
}

// Each vertex takes the window offset in force when it comes: after a new XYOFFSET (also between a
// sprite's two vertices), and the other context's after PRIM.CTXT, or PRMODE's with PRMODECONT.AC 0.
TEST_P(Draw, EachVertexTakesTheOffsetInForceWhenItComes) {
  const uint32_t a = rgba8(10, 0, 0, 128), b = rgba8(0, 20, 0, 128), c = rgba8(0, 0, 30, 128), d = rgba8(40, 40, 0, 128),
                 e = rgba8(50, 0, 50, 128);
  Packet p;
  p.ad(gs::FRAME_2, gs::makeFrame(0, 1, gs::PSMCT32, 0))
      .ad(gs::SCISSOR_2, gs::makeScissor(0, 63, 0, 63))
      .ad(gs::TEST_2, gs::makeTest(false, 1, 0, 0, false, false, true, 1))
      .ad(gs::ZBUF_2, gs::makeZbuf(kZbp, gs::PSMZ32, true))
      .ad(gs::XYOFFSET_2, gs::makeXyoffset(px(8), 0));
  sprite(p, 10, 0, 12, 2, a);
  p.ad(gs::XYOFFSET_1, gs::makeXyoffset(px(4), 0));
  sprite(p, 10, 2, 12, 4, b);
  sprite(p, 10, 4, 12, 6, c, 0, uint64_t(1) << 9);   // PRIM.CTXT 1
  p.ad(gs::PRMODECONT, 0).ad(gs::PRMODE, uint64_t(1) << 9);
  sprite(p, 10, 6, 12, 8, d);                        // context 2 from PRMODE
  p.ad(gs::PRMODECONT, 1);
  p.ad(gs::PRIM, gs::PRIM_SPRITE).ad(gs::RGBAQ, e).ad(gs::XYZ2, gs::makeXyz(px(20), px(10), 0));
  p.ad(gs::XYOFFSET_1, 0).ad(gs::XYZ2, gs::makeXyz(px(22), px(12), 0));   // pixels 16..21
  p.send();
  expectImage(24, 12, [&](uint32_t x, uint32_t y) {
    if (y < 2) return x >= 10 && x < 12 ? a : 0u;
    if (y < 4) return x >= 6 && x < 8 ? b : 0u;
    if (y < 6) return x >= 2 && x < 4 ? c : 0u;
    if (y < 8) return x >= 2 && x < 4 ? d : 0u;
    if (y >= 10) return x >= 16 && x < 22 ? e : 0u;
    return 0u;
  });
}

// ---- texturing -------------------------------------------------------------------------------

class Textured : public Draw {
 protected:
  // A textured sprite over pixels [x0, x1) x [y0, y1) with UV (in texels) u0..u1, v0..v1.
  static void uvSprite(Packet& p, double x0, double y0, double x1, double y1, double u0, double v0, double u1,
                       double v1, uint32_t color = rgba8(128, 128, 128, 128)) {
    p.ad(gs::PRIM, gs::PRIM_SPRITE | kTme | kFst)
        .ad(gs::RGBAQ, color)
        .ad(gs::UV, gs::makeUv(px(u0), px(v0)))
        .ad(gs::XYZ2, gs::makeXyz(px(x0), px(y0), 0))
        .ad(gs::UV, gs::makeUv(px(u1), px(v1)))
        .ad(gs::XYZ2, gs::makeXyz(px(x1), px(y1), 0));
  }
  static void uploadCt32(uint32_t bp, uint32_t w, uint32_t h, const std::vector<uint32_t>& texels) {
    upload(bp, 1, gs::PSMCT32, 0, 0, w, h, texels.data(), texels.size() * 4);
  }
};

TEST_P(Textured, EightBitSpriteLooksUpItsCsm1Palette) {
  std::vector<uint8_t> texels(256);
  for (uint32_t i = 0; i < 256; ++i) texels[i] = uint8_t(i);
  upload(kTex, 2, gs::PSMT8, 0, 0, 16, 16, texels.data(), texels.size());
  auto color = [](uint32_t i) { return rgba8(i, 255 - i, (i * 7) & 255, 0x80); };
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 256; ++i) palette[(i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1)] = color(i);
  uploadCt32(kTex + 64, 16, 16, palette);
  Packet p;
  p.ad(gs::TEX0_1, gs::makeTex0(kTex, 2, gs::PSMT8, 4, 4, 1, 1, kTex + 64, gs::PSMCT32, 0, 0, 1));
  uvSprite(p, 0, 0, 16, 16, 0, 0, 16, 16);
  p.send();
  EXPECT_EQ(at(8, 0), color(8));
  expectImage(16, 16, [&](uint32_t x, uint32_t y) { return color(x + 16 * y); });
}

TEST_P(Textured, FourBitTextureUsesCsaAndReloadsOnlyWhenCbpChanges) {
  std::vector<uint8_t> texels(8 * 8 / 2, 0x21);   // texel 1, then 2
  upload(kTex, 1, gs::PSMT4, 0, 0, 8, 8, texels.data(), texels.size());
  std::vector<uint32_t> first(16), second(16);
  for (uint32_t i = 0; i < 16; ++i) first[i] = rgba8(i, 0, 0, 0x80), second[i] = rgba8(0, i, 0, 0x80);
  uploadCt32(kTex + 64, 8, 2, first);
  const auto tex0 = [](uint32_t cbp) { return gs::makeTex0(kTex, 1, gs::PSMT4, 3, 3, 1, 1, cbp, gs::PSMCT32, 0, 0, 4); };
  Packet p;
  p.ad(gs::TEX0_1, tex0(kTex + 64));
  uvSprite(p, 0, 0, 2, 1, 0, 0, 2, 1);
  p.send();
  EXPECT_EQ(at(0, 0), rgba8(1, 0, 0, 0x80));
  EXPECT_EQ(at(1, 0), rgba8(2, 0, 0, 0x80));
  // New palette at the same address: CLD 4 with an unchanged CBP keeps the loaded CLUT...
  uploadCt32(kTex + 64, 8, 2, second);
  Packet q;
  q.ad(gs::TEX0_1, tex0(kTex + 64));
  uvSprite(q, 0, 1, 2, 2, 0, 0, 2, 1);
  // ...until CBP moves away and back.
  q.ad(gs::TEX0_1, tex0(0)).ad(gs::TEX0_1, tex0(kTex + 64));
  uvSprite(q, 0, 2, 2, 3, 0, 0, 2, 1);
  q.send();
  EXPECT_EQ(at(0, 1), rgba8(1, 0, 0, 0x80));
  EXPECT_EQ(at(0, 2), rgba8(0, 1, 0, 0x80));
}

// The same TEX0 written again reloads its CLUT from memory written since (the texels' own pages
// untouched): the next primitive samples the new palette.
TEST_P(Textured, ASameTex0ReloadingItsClutDrawsTheNewPalette) {
  std::vector<uint8_t> texels(8 * 8 / 2, 0x21);   // texel 1, then 2
  upload(kTex, 1, gs::PSMT4, 0, 0, 8, 8, texels.data(), texels.size());
  std::vector<uint32_t> first(16), second(16);
  for (uint32_t i = 0; i < 16; ++i) first[i] = rgba8(i, 0, 0, 0x80), second[i] = rgba8(0, i, 0, 0x80);
  uploadCt32(kTex + 64, 8, 2, first);
  const uint64_t tex0 = gs::makeTex0(kTex, 1, gs::PSMT4, 3, 3, 1, 1, kTex + 64, gs::PSMCT32, 0, 0, 1);
  Packet p;
  p.ad(gs::TEX0_1, tex0);
  uvSprite(p, 0, 0, 2, 1, 0, 0, 2, 1);
  p.send();
  uploadCt32(kTex + 64, 8, 2, second);
  Packet q;
  q.ad(gs::TEX0_1, tex0);
  uvSprite(q, 0, 1, 2, 2, 0, 0, 2, 1);
  q.send();
  EXPECT_EQ(at(0, 0), rgba8(1, 0, 0, 0x80));
  EXPECT_EQ(at(0, 1), rgba8(0, 1, 0, 0x80));
}

TEST_P(Textured, BilinearSamplesTheMidpointOfTwoTexels) {
  uploadCt32(kTex, 2, 2, {rgba8(200, 0, 100, 128), rgba8(0, 100, 50, 0), rgba8(9, 9, 9, 9), rgba8(9, 9, 9, 9)});
  Packet p;
  p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 1, 1, 1, 1))
      .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0))
      .ad(gs::CLAMP_1, gs::makeClamp(1, 1));
  // Pixel 0's centre samples u = 1.0 (between the texel centres 0.5 and 1.5) and v = 0.5 (row 0).
  uvSprite(p, 0, 0, 1, 1, 0.5, 0, 1.5, 1);
  p.send();
  EXPECT_EQ(at(0, 0), rgba8(100, 50, 75, 64));
}

TEST_P(Textured, MipLevelSelection) {
  const uint32_t red = rgba8(255, 0, 0, 128), green = rgba8(0, 128, 0, 128), blue = rgba8(0, 0, 255, 128);
  struct Case {
    const char* name;
    uint32_t lcm, mmin;
    int k;
    float q;
    uint32_t want;
  };
  const Case cases[] = {
      {"fixed level 1", 1, 2, 16, 1.0f, green},
      {"fixed level 0 magnifies", 1, 2, 0, 1.0f, red},
      {"from Q: 1/Q = 4 gives level 2", 0, 2, 0, 0.25f, blue},
      {"beyond the last level", 1, 2, 40, 1.0f, blue},
      {"between levels 1 and 2", 1, 5, 24, 1.0f, rgba8(0, 64, 127, 128)},
      {"level 1.5 without blending rounds to level 2", 1, 4, 24, 1.0f, blue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    uploadCt32(kTex, 8, 8, std::vector<uint32_t>(64, red));
    uploadCt32(kTex + 32, 4, 4, std::vector<uint32_t>(16, green));
    uploadCt32(kTex + 64, 2, 2, std::vector<uint32_t>(4, blue));
    Packet p;
    p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 3, 3, 1, 1))
        .ad(gs::TEX1_1, gs::makeTex1(c.lcm, 2, 0, c.mmin, 0, 0, c.k))
        .ad(gs::MIPTBP1_1, gs::makeMiptbp(kTex + 32, 1, kTex + 64, 1, 0, 0));
    p.ad(gs::PRIM, gs::PRIM_SPRITE | kTme)
        .ad(gs::RGBAQ, rgba8(128, 128, 128, 128) | uint64_t(gs::floatBits(c.q)) << 32)
        .ad(gs::ST, gs::makeSt(0, 0))
        .ad(gs::XYZ2, gs::makeXyz(0, 0, 0))
        .ad(gs::ST, gs::makeSt(c.q, c.q))
        .ad(gs::XYZ2, gs::makeXyz(px(4), px(4), 0));
    p.send();
    EXPECT_EQ(at(1, 1), c.want);
  }
}

// Each level is striped: even columns one colour, odd columns another, so a sample on a texel edge
// tells nearest (the texel to its right) from bilinear (the mean of the two).
TEST_P(Textured, MinificationFilterWithinAndBetweenLevels) {
  const uint32_t even[3] = {rgba8(200, 0, 0, 128), rgba8(0, 160, 0, 128), rgba8(0, 0, 96, 128)};
  const uint32_t odd[3] = {rgba8(40, 0, 0, 128), rgba8(0, 32, 0, 128), rgba8(0, 0, 240, 128)};
  struct Case {
    uint32_t mmin;
    uint32_t want;
  };
  // The level of detail is fixed at 1.25: the nearest level is 1; blending takes 3/4 of level 1 and
  // 1/4 of level 2. The sample is at u = 4 texels of level 0: 2 of level 1, 1 of level 2 (all edges),
  // where nearest takes texels 4, 2 and 1.
  const Case cases[] = {
      {0, rgba8(200, 0, 0, 128)},     // nearest, level 0 only
      {1, rgba8(120, 0, 0, 128)},     // bilinear, level 0 only
      {2, rgba8(0, 160, 0, 128)},     // nearest in level 1
      {3, rgba8(0, 120, 60, 128)},    // nearest in levels 1 and 2, blended
      {4, rgba8(0, 96, 0, 128)},      // bilinear in level 1
      {5, rgba8(0, 72, 42, 128)},     // bilinear in levels 1 and 2, blended
  };
  const bool hasAvx2 = gs::rasterUseAvx2(true);
  for (bool avx2 : {false, true}) {
    if (avx2 && !hasAvx2) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(avx2 ? "AVX2" : "baseline") + ", MMIN " + std::to_string(c.mmin));
      SetUp();
      gs::rasterUseAvx2(avx2);
      const uint32_t size[3] = {8, 4, 2}, base[3] = {kTex, kTex + 32, kTex + 64};
      for (int l = 0; l < 3; ++l) {
        std::vector<uint32_t> texels(size[l] * size[l]);
        for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = (i % size[l]) % 2 ? odd[l] : even[l];
        uploadCt32(base[l], size[l], size[l], texels);
      }
      Packet p;
      p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 3, 3, 1, 1))
          .ad(gs::TEX1_1, gs::makeTex1(1, 2, 0, c.mmin, 0, 0, 20))
          .ad(gs::MIPTBP1_1, gs::makeMiptbp(kTex + 32, 1, kTex + 64, 1, 0, 0))
          .ad(gs::CLAMP_1, gs::makeClamp(1, 1));
      uvSprite(p, 0, 0, 1, 1, 3.5, 0, 4.5, 1);
      p.send();
      EXPECT_EQ(at(0, 0), c.want);
    }
  }
  gs::rasterUseAvx2(true);
}

TEST_P(Textured, LevelOfDetailFollowsQAcrossAPerspectiveQuad) {
  const uint32_t red = rgba8(255, 0, 0, 128), green = rgba8(0, 128, 0, 128), blue = rgba8(0, 0, 255, 128);
  uploadCt32(kTex, 8, 8, std::vector<uint32_t>(64, red));
  uploadCt32(kTex + 32, 4, 4, std::vector<uint32_t>(16, green));
  uploadCt32(kTex + 64, 2, 2, std::vector<uint32_t>(4, blue));
  Packet p;
  p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 3, 3, 1, 1))
      .ad(gs::TEX1_1, gs::makeTex1(0, 2, 0, 2, 0, 0, 0))   // LOD from Q, nearest level
      .ad(gs::MIPTBP1_1, gs::makeMiptbp(kTex + 32, 1, kTex + 64, 1, 0, 0));
  // Q falls from 1 at x = 0 to 0.25 at x = 16, so log2(1 / Q) passes 0.5 at the centre x = 6.25 and
  // 1.5 at x = 13.8.
  p.ad(gs::PRIM, gs::PRIM_TRIANGLE_STRIP | kTme).ad(gs::ST, gs::makeSt(0, 0));
  for (int corner = 0; corner < 4; ++corner) {
    float q = corner & 2 ? 0.25f : 1.0f;
    p.ad(gs::RGBAQ, uint64_t(gs::floatBits(q)) << 32)
        .ad(gs::XYZ2, gs::makeXyz(corner & 2 ? px(16) : 0, corner & 1 ? px(4) : 0, 0));
  }
  p.send();
  expectImage(16, 4, [&](uint32_t x, uint32_t) { return x <= 5 ? red : (x <= 13 ? green : blue); });
}

TEST_P(Textured, PerspectiveDividesByQ) {
  std::vector<uint32_t> texels(16);
  for (uint32_t i = 0; i < 16; ++i) texels[i] = rgba8(i, 0, 0, 128);
  uploadCt32(kTex, 4, 4, texels);
  Packet p;
  p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 2, 2, 1, 1));
  // S/Q = 0.625 and T/Q = 0.25 of a 4 x 4 texture: texel (2, 1).
  p.ad(gs::PRIM, gs::PRIM_SPRITE | kTme).ad(gs::RGBAQ, uint64_t(gs::floatBits(0.5f)) << 32);
  p.ad(gs::ST, gs::makeSt(0.3125f, 0.125f)).ad(gs::XYZ2, gs::makeXyz(0, 0, 0));
  p.ad(gs::ST, gs::makeSt(0.3125f, 0.125f)).ad(gs::XYZ2, gs::makeXyz(px(1), px(1), 0));
  p.send();
  EXPECT_EQ(at(0, 0), rgba8(6, 0, 0, 128));
}

TEST_P(Textured, WrapModes) {
  const uint32_t c[4] = {rgba8(1, 0, 0, 0), rgba8(2, 0, 0, 0), rgba8(3, 0, 0, 0), rgba8(4, 0, 0, 0)};
  struct Case {
    const char* name;
    uint64_t clamp;
    int texel[8];
  };
  const Case cases[] = {
      {"repeat", gs::makeClamp(0, 0), {0, 1, 2, 3, 0, 1, 2, 3}},
      {"clamp", gs::makeClamp(1, 1), {0, 1, 2, 3, 3, 3, 3, 3}},
      {"region clamp 1..2", gs::makeClamp(2, 1, 1, 2), {1, 1, 2, 2, 2, 2, 2, 2}},
      {"region repeat mask 1 fix 2", gs::makeClamp(3, 1, 1, 2), {2, 3, 2, 3, 2, 3, 2, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    uploadCt32(kTex, 4, 1, {c[0], c[1], c[2], c[3]});
    Packet p;
    p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 2, 0, 1, 1)).ad(gs::CLAMP_1, k.clamp);
    uvSprite(p, 0, 0, 8, 1, 0, 0, 8, 1);
    p.send();
    for (uint32_t x = 0; x < 8; ++x) EXPECT_EQ(at(x, 0), c[k.texel[x]]) << x;
  }
}

TEST_P(Textured, TextureFunctions) {
  // Texel (100, 200, 50, 64) under vertex colour (128, 64, 255, 100).
  struct Case {
    uint32_t tfx, tcc;
    uint32_t want;
  };
  const Case cases[] = {
      {0, 1, rgba8(100, 100, 99, 50)}, {0, 0, rgba8(100, 100, 99, 100)},
      {1, 1, rgba8(100, 200, 50, 64)},                   {1, 0, rgba8(100, 200, 50, 100)},
      {2, 1, rgba8(200, 200, 199, 164)},                 {2, 0, rgba8(200, 200, 199, 100)},
      {3, 1, rgba8(200, 200, 199, 64)},                  {3, 0, rgba8(200, 200, 199, 100)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "tfx " << c.tfx << " tcc " << c.tcc);
    SetUp();
    uploadCt32(kTex, 1, 1, {rgba8(100, 200, 50, 64)});
    Packet p;
    p.ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT32, 0, 0, c.tcc, c.tfx));
    uvSprite(p, 0, 0, 1, 1, 0, 0, 1, 1, rgba8(128, 64, 255, 100));
    p.send();
    EXPECT_EQ(at(0, 0), c.want);
  }
}

TEST_P(Textured, TexaGivesSixteenBitTexelsTheirAlpha) {
  const uint16_t texels[4] = {0x801F, 0x0000, 0x001F, 0x8000};
  upload(kTex, 1, gs::PSMCT16, 0, 0, 4, 1, texels, sizeof texels);
  Packet p;
  p.ad(gs::TEXA, gs::makeTexa(0x30, true, 0x70)).ad(gs::TEX0_1, gs::makeTex0(kTex, 1, gs::PSMCT16, 2, 0, 1, 1));
  uvSprite(p, 0, 0, 4, 1, 0, 0, 4, 1);
  p.send();
  EXPECT_EQ(at(0, 0), rgba8(0xF8, 0, 0, 0x70));
  EXPECT_EQ(at(1, 0), rgba8(0, 0, 0, 0));      // black without the alpha bit is transparent (AEM)
  EXPECT_EQ(at(2, 0), rgba8(0xF8, 0, 0, 0x30));
  EXPECT_EQ(at(3, 0), rgba8(0, 0, 0, 0x70));
}

TEST_P(Textured, RenderTargetsReadBackAsTextures) {
  // Drawn into a buffer at page 40 and sampled from it in the same packet.
  Packet p;
  p.ad(gs::FRAME_1, gs::makeFrame(40, 1, gs::PSMCT32, 0));
  sprite(p, 0, 0, 8, 8, rgba8(11, 22, 33, 44));
  sprite(p, 2, 2, 4, 4, rgba8(55, 66, 77, 88));
  p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)).ad(gs::TEX0_1, gs::makeTex0(40 * 32, 1, gs::PSMCT32, 3, 3, 1, 1));
  uvSprite(p, 0, 0, 8, 8, 0, 0, 8, 8);
  // Drawn again into the target after it was sampled: the first copy must not see it.
  p.ad(gs::FRAME_1, gs::makeFrame(40, 1, gs::PSMCT32, 0));
  sprite(p, 0, 0, 8, 8, rgba8(1, 1, 1, 1));
  p.send();
  expectImage(8, 8, [](uint32_t x, uint32_t y) {
    return x >= 2 && x < 4 && y >= 2 && y < 4 ? rgba8(55, 66, 77, 88) : rgba8(11, 22, 33, 44);
  });
}

TEST_P(Textured, SixteenBitFrameSampledAsAWideTexture) {
  // A 640-wide 16-bit frame (FBW 10) read as a 1024 x 512 PSMCT16 texture.
  Packet p;
  p.ad(gs::FRAME_1, gs::makeFrame(100, 10, gs::PSMCT16, 0)).ad(gs::SCISSOR_1, gs::makeScissor(0, 639, 0, 447));
  sprite(p, 600, 400, 601, 401, rgba8(0xF8, 0, 0xF8, 0x80));
  p.ad(gs::FRAME_1, gs::makeFrame(0, 1, gs::PSMCT32, 0)).ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63));
  p.ad(gs::TEXA, gs::makeTexa(0, false, 0x80)).ad(gs::TEX0_1, gs::makeTex0(100 * 32, 10, gs::PSMCT16, 10, 9, 1, 1));
  uvSprite(p, 0, 0, 2, 1, 599, 400, 601, 401);
  p.send();
  EXPECT_EQ(at(0, 0), 0u);
  EXPECT_EQ(at(1, 0), rgba8(0xF8, 0, 0xF8, 0x80));
}

// The same texels uploaded again (elsewhere, at another buffer width, with their blocks in another
// order, or one texel changed) sample as memory now holds them: decoded levels found again by what
// they were decoded from never show another texture's texels.
TEST_P(Textured, TexturesUploadedAgainSampleWhatMemoryHolds) {
  std::vector<uint32_t> tex(16 * 8), swapped(16 * 8), changed;
  for (uint32_t i = 0; i < 16 * 8; ++i) tex[i] = rgba8(i, 255 - i, i & 15 ? 7 : 9, 0x80);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 16; ++x) swapped[y * 16 + x] = tex[y * 16 + (x ^ 8)];   // the two 8 x 8 blocks
  changed = tex;
  changed[12] = rgba8(1, 2, 3, 4);
  struct Step {
    uint32_t bp, bw;
    const std::vector<uint32_t>* texels;
  };
  const Step steps[] = {{kTex, 1, &tex}, {kTex + 32, 1, &swapped}, {kTex + 32, 1, &tex},
                        {kTex, 1, &changed}, {kTex + 64, 2, &tex}, {kTex + 96, 1, &swapped}};
  for (uint32_t row = 0; row < std::size(steps); ++row) {
    const Step& s = steps[row];
    upload(s.bp, s.bw, gs::PSMCT32, 0, 0, 16, 8, s.texels->data(), s.texels->size() * 4);
    Packet p;
    p.ad(gs::TEX0_1, gs::makeTex0(s.bp, s.bw, gs::PSMCT32, 4, 3, 1, 1));
    uvSprite(p, 0, row, 16, row + 1, 0, 0, 16, 1);
    p.send();
  }
  expectImage(16, uint32_t(std::size(steps)), [&](uint32_t x, uint32_t y) { return (*steps[y].texels)[x]; });
}

const auto kModes = ::testing::Values(false, true);
std::string modeName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tiled" : "OneThread"; }
INSTANTIATE_TEST_SUITE_P(Modes, Draw, kModes, modeName);
INSTANTIATE_TEST_SUITE_P(Modes, Textured, kModes, modeName);

}  // namespace
