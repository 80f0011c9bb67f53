// Render targets sampled where they lie in local memory, while the batches drawing them may still be
// in flight, give the same bytes as the same targets decoded once their drawing is done: a target
// drawn, sampled, uploaded over, drawn again and sampled again, under every wrap mode and both
// filters, for each colour format read in place, two targets sharing one page, a target holding the
// depth buffer of the primitives sampling it, a mip chain, and primitives drawing into the level they
// sample or beside it under one scissor.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/gs/raster.h"
#include "platform/gs/texture.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// The target T (64 x 64 at page 300, buffer width 1), the frame sampled into (128 x 128 CT32 at page
// 100), and page 320 holding two 16 x 16 CT32 targets side by side: X at its pixels (0, 0) and Y at
// (16, 0), blocks 0 to 3 and 4 to 7 of the page; a 128 x 128 buffer at page 340 whose halves are
// target and frame in turn.
// Levels 1 and 2 of a mip chain whose level 0 is T: 32 x 32 at page 360, 16 x 16 at page 361.
constexpr uint32_t kTarget = 300, kFrame = 100, kShared = 320, kBoth = 340, kChain = 360;

// Untextured shapes around the rectangle (x0, y0, w, h), into the frame and scissor set.
void drawShapes(std::mt19937& rng, Packet& p, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const bool sprite = rng() % 2;
    p.ad(gs::PRIM, gs::makePrim(sprite ? gs::PRIM_SPRITE : gs::PRIM_TRIANGLE, true, false, false, false, false, true, 0));
    const bool black = rng() % 4 == 0;   // (TEXA's rule for black texels)
    for (uint32_t v = 0; v < (sprite ? 2u : 3u); ++v)
      p.ad(gs::RGBAQ, black ? gs::makeRgbaq(0, 0, 0, rng() % 2 * 128) : gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, rng() % 256))
          .ad(gs::XYZ2, gs::makeXyz(px(x0 + rng() % (w + 4)) + rng() % 16, px(y0 + rng() % (h + 4)) + rng() % 16, 0));
  }
}
void drawPieces(std::mt19937& rng, Packet& p, uint32_t fbp, uint32_t psm, uint32_t x0, uint32_t y0, uint32_t w,
                uint32_t h, uint32_t count) {
  p.ad(gs::FRAME_1, gs::makeFrame(fbp, 1, psm, 0)).ad(gs::SCISSOR_1, gs::makeScissor(x0, x0 + w - 1, y0, y0 + h - 1));
  drawShapes(rng, p, x0, y0, w, h, count);
}

// Samples a level into the frame: sprites and triangles, texel and perspective coordinates, MODULATE
// (the one-pass route) and DECAL.
// With `mxl`, the levels of a chain blended (or the nearest one taken) by each pixel's level of detail.
void sampleInto(std::mt19937& rng, Packet& p, uint64_t tex0, uint32_t wms, uint32_t wmt, bool bilinear, uint32_t count,
                uint32_t mxl = 0) {
  const uint32_t mmin = mxl ? 2 + rng() % 4 : bilinear;
  p.ad(gs::TEX0_1, tex0 | uint64_t(rng() % 2) << 35)
      .ad(gs::TEX1_1, gs::makeTex1(0, mxl, bilinear, mmin, 0, 0, mxl ? int(rng() % 3) * 16 : 0))
      .ad(gs::CLAMP_1, gs::makeClamp(wms, wmt, rng() % 32, rng() % 64, rng() % 32, rng() % 64))
      .ad(gs::FRAME_1, gs::makeFrame(kFrame, 2, gs::PSMCT32, 0))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 127));
  for (uint32_t i = 0; i < count; ++i) {
    const bool fst = rng() % 2, sprite = rng() % 2;
    p.ad(gs::PRIM, gs::makePrim(sprite ? gs::PRIM_SPRITE : gs::PRIM_TRIANGLE, true, true, false, rng() % 2, false, fst, 0));
    for (uint32_t v = 0; v < (sprite ? 2u : 3u); ++v) {
      const float q = 0.5f + float(rng() % 100) / 50.0f;
      p.ad(gs::ST, gs::makeSt(float(int(rng() % 300) - 100) / 100.0f * q, float(int(rng() % 300) - 100) / 100.0f * q))
          .ad(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, rng() % 256, q))
          .ad(gs::UV, gs::makeUv(rng() % 2048, rng() % 2048))
          .ad(gs::XYZ2, gs::makeXyz(px(rng() % 136) + rng() % 16, px(rng() % 136) + rng() % 16, 0));
    }
  }
}

void uploadOver(std::mt19937& rng, Packet& p, uint32_t bp, uint32_t psm, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  std::vector<uint8_t> bytes(size_t(w) * h * (psm == gs::PSMCT16 ? 2 : 4));
  for (auto& b : bytes) b = uint8_t(rng());
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, bp, 1, psm == gs::PSMCT16 ? psm : uint32_t(gs::PSMCT32)))
      .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, x, y))
      .ad(gs::TRXREG, gs::makeTrxreg(w, h))
      .ad(gs::TRXDIR, 0)
      .image(bytes.data(), bytes.size());
}

std::vector<ee::Qword> scene(uint32_t psm) {
  std::mt19937 rng(psm + 11);
  Packet p;
  p.ad(gs::XYOFFSET_1, 0)
      .ad(gs::PRMODECONT, 1)
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1))
      .ad(gs::ALPHA_1, gs::makeAlpha(0, 1, 0, 1, 0))
      .ad(gs::TEXA, gs::makeTexa(0x40, true, 0x90));
  const uint64_t target = gs::makeTex0(kTarget * 32, 1, psm, 6, 6, 1, 0);
  for (uint32_t wrap = 0; wrap < 16; ++wrap)
    for (bool bilinear : {false, true}) {
      const uint32_t wms = wrap & 3, wmt = wrap >> 2;
      drawPieces(rng, p, kTarget, psm, 0, 0, 64, 64, 3);
      sampleInto(rng, p, target, wms, wmt, bilinear, 3);
      drawPieces(rng, p, kTarget, psm, 0, 0, 64, 64, 2);
      uploadOver(rng, p, kTarget * 32, psm, 8 * (rng() % 4), rng() % 32, 16, 1 + rng() % 8);
      sampleInto(rng, p, target, wms, wmt, bilinear, 2);
      drawPieces(rng, p, kTarget, psm, 0, 0, 64, 64, 2);
      sampleInto(rng, p, target, wms, wmt, bilinear, 2);
      // X and Y share a page: each sampled while the other is drawn.
      drawPieces(rng, p, kShared, gs::PSMCT32, 0, 0, 16, 16, 2);
      drawPieces(rng, p, kShared, gs::PSMCT32, 16, 0, 16, 16, 2);
      sampleInto(rng, p, gs::makeTex0(kShared * 32, 1, gs::PSMCT32, 4, 4, 1, 0), wms, wmt, bilinear, 2);
      drawPieces(rng, p, kShared, gs::PSMCT32, 0, 0, 16, 16, 1);
      sampleInto(rng, p, gs::makeTex0(kShared * 32 + 4, 1, gs::PSMCT32, 4, 4, 1, 0), wms, wmt, bilinear, 2);
      uploadOver(rng, p, kShared * 32, gs::PSMCT32, 16, 0, 8, 4);
      sampleInto(rng, p, gs::makeTex0(kShared * 32 + 4, 1, gs::PSMCT32, 4, 4, 1, 0), wms, wmt, bilinear, 1);
      // Y sampled into X, X into the frame.
      p.ad(gs::TEX0_1, gs::makeTex0(kShared * 32 + 4, 1, gs::PSMCT32, 4, 4, 1, 0))
          .ad(gs::TEX1_1, gs::makeTex1(0, 0, bilinear, bilinear, 0, 0, 0))
          .ad(gs::CLAMP_1, gs::makeClamp(wms, wmt, 3, 12, 2, 9))
          .ad(gs::FRAME_1, gs::makeFrame(kShared, 1, gs::PSMCT32, 0))
          .ad(gs::SCISSOR_1, gs::makeScissor(0, 15, 0, 15))
          .ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, true, 0))
          .ad(gs::UV, gs::makeUv(0, 0))
          .ad(gs::XYZ2, gs::makeXyz(0, 0, 0))
          .ad(gs::UV, gs::makeUv(16 * 16, 16 * 16))
          .ad(gs::XYZ2, gs::makeXyz(px(16), px(16), 0));
      sampleInto(rng, p, gs::makeTex0(kShared * 32, 1, gs::PSMCT32, 4, 4, 1, 0), wms, wmt, bilinear, 1);
      // T's pages holding the depth buffer of the primitives sampling it: written (each primitive sees
      // the bytes before it) or masked (only read).
      for (bool zmsk : {false, true}) {
        drawPieces(rng, p, kTarget, psm, 0, 0, 64, 64, 2);
        p.ad(gs::TEX0_1, target)
            .ad(gs::TEX1_1, gs::makeTex1(0, 0, bilinear, bilinear, 0, 0, 0))
            .ad(gs::CLAMP_1, gs::makeClamp(wms, wmt, rng() % 32, rng() % 64, rng() % 32, rng() % 64))
            .ad(gs::FRAME_1, gs::makeFrame(kFrame, 2, gs::PSMCT32, 0))
            .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 31))
            .ad(gs::ZBUF_1, gs::makeZbuf(kTarget, gs::PSMZ32, zmsk))
            .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 1));
        for (int k = 0; k < 3; ++k) {
          p.ad(gs::PRIM, gs::makePrim(gs::PRIM_TRIANGLE, true, true, false, false, false, true, 0));
          for (uint32_t v = 0; v < 3; ++v)
            p.ad(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, rng() % 256))
                .ad(gs::UV, gs::makeUv(16 * (127 - rng() % 128), 16 * (31 - rng() % 32)))
                .ad(gs::XYZ2, gs::makeXyz(px(rng() % 136), px(rng() % 40), uint32_t(rng())));
        }
        p.ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1));
      }
      // One buffer, its top half sampled into its bottom half while the top is drawn, then the top
      // drawn again by the next primitives of the same buffer.
      for (int again = 0; again < 2; ++again) {
        p.ad(gs::FRAME_1, gs::makeFrame(kBoth, 2, psm, 0)).ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 63));
        drawShapes(rng, p, 0, 0, 128, 64, 2);
        p.ad(gs::TEX0_1, gs::makeTex0(kBoth * 32, 2, psm, 7, 6, 1, rng() % 2))
            .ad(gs::TEX1_1, gs::makeTex1(0, 0, bilinear, bilinear, 0, 0, 0))
            .ad(gs::CLAMP_1, gs::makeClamp(wms, wmt, rng() % 32, rng() % 64, rng() % 32, rng() % 64))
            .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 64, 127))
            .ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, true, 0))
            .ad(gs::UV, gs::makeUv(rng() % 64, rng() % 64))
            .ad(gs::XYZ2, gs::makeXyz(px(rng() % 16), px(56 + rng() % 16), 0))
            .ad(gs::UV, gs::makeUv(16 * (64 + rng() % 128), 16 * (32 + rng() % 64)))
            .ad(gs::XYZ2, gs::makeXyz(px(96 + rng() % 40), px(100 + rng() % 36), 0));
        p.ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 63));
        drawShapes(rng, p, 0, 0, 128, 64, 2);
      }
      // A chain whose levels are drawn while it is sampled, then sampled by primitives drawing into
      // its last level or beside it.
      p.ad(gs::MIPTBP1_1, gs::makeMiptbp(kChain * 32, 1, (kChain + 1) * 32, 1, 0, 0));
      for (int again = 0; again < 2; ++again) {
        drawPieces(rng, p, kTarget, psm, 0, 0, 64, 64, 1);
        drawPieces(rng, p, kChain, psm, 0, 0, 32, 32, 2);
        sampleInto(rng, p, target, wms, wmt, bilinear, 2, 2);
        drawPieces(rng, p, kChain + 1, psm, 0, 0, 16, 16, 2);
        sampleInto(rng, p, target, wms, wmt, bilinear, 2, 2);
      }
      p.ad(gs::TEX0_1, target)
          .ad(gs::TEX1_1, gs::makeTex1(0, 2, bilinear, bilinear ? 5 : 3, 0, 0, 16))
          .ad(gs::FRAME_1, gs::makeFrame(kChain + 1, 1, psm, 0))
          .ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63));
      for (int k = 0; k < 6; ++k) {
        const uint32_t y0 = rng() % 2 ? rng() % 12 : 32 + rng() % 24, x0 = rng() % 48;
        p.ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, false, 0));
        for (uint32_t v = 0; v < 2; ++v)
          p.ad(gs::ST, gs::makeSt(float(rng() % 100) / 100.0f, float(rng() % 100) / 100.0f))
              .ad(gs::RGBAQ, gs::makeRgbaq(128, 128, 128, 128, 0.25f + float(rng() % 100) / 40.0f))
              .ad(gs::XYZ2, gs::makeXyz(px(x0 + v * (4 + rng() % 16)), px(y0 + v * (4 + rng() % 8)), 0));
      }
      // Level 2 drawn over itself a row down (each pixel samples the one above it).
      p.ad(gs::TEX1_1, gs::makeTex1(1, 2, false, 2, 0, 0, 32))
          .ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, false, 0))
          .ad(gs::ST, gs::makeSt(0.0f, -1.0f / 16.0f))
          .ad(gs::RGBAQ, gs::makeRgbaq(128, 128, 128, 128, 1.0f))
          .ad(gs::XYZ2, gs::makeXyz(0, 0, 0))
          .ad(gs::ST, gs::makeSt(1.0f, 15.0f / 16.0f))
          .ad(gs::RGBAQ, gs::makeRgbaq(128, 128, 128, 128, 1.0f))
          .ad(gs::XYZ2, gs::makeXyz(px(16), px(16), 0));
      // The same buffer under a scissor over all of it: primitives below the top half sample it in
      // place, those reaching into it take it decoded, each seeing what the ones before it drew.
      p.ad(gs::FRAME_1, gs::makeFrame(kBoth, 2, psm, 0)).ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 63));
      drawShapes(rng, p, 0, 0, 128, 64, 2);
      p.ad(gs::TEX0_1, gs::makeTex0(kBoth * 32, 2, psm, 7, 6, 1, rng() % 2))
          .ad(gs::TEX1_1, gs::makeTex1(0, 0, bilinear, bilinear, 0, 0, 0))
          .ad(gs::CLAMP_1, gs::makeClamp(wms, wmt, rng() % 32, rng() % 64, rng() % 32, rng() % 64))
          .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 127));
      for (int k = 0; k < 8; ++k) {
        const bool into = rng() % 3 == 0;
        const uint32_t y0 = into ? rng() % 56 : 64 + rng() % 48, x0 = rng() % 96;
        p.ad(gs::PRIM, gs::makePrim(gs::PRIM_SPRITE, false, true, false, false, false, true, 0))
            .ad(gs::UV, gs::makeUv(16 * (rng() % 128), 16 * (rng() % 64)))
            .ad(gs::XYZ2, gs::makeXyz(px(x0), px(y0), 0))
            .ad(gs::UV, gs::makeUv(16 * (rng() % 128), 16 * (rng() % 64)))
            .ad(gs::XYZ2, gs::makeXyz(px(x0 + 8 + rng() % 32), px(y0 + 4 + rng() % 16), 0));
      }
    }
  return p.data();
}

struct Drawn {
  std::vector<uint8_t> bytes;
  uint64_t inPlaceBatches;
};

Drawn draw(const std::vector<ee::Qword>& packet, bool inPlace, unsigned threads, bool avx2) {
  const bool wasInPlace = gs::textureInPlaceOn();
  gs::rasterUseAvx2(avx2);
  gs::textureSetInPlace(inPlace);
  gstest::startOverNoise(threads);
  const uint64_t before = gs::rasterStats().inPlace;
  gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
  Drawn d;
  d.bytes = gstest::drawnBytes();
  d.inPlaceBatches = gs::rasterStats().inPlace - before;
  gs::textureSetInPlace(wasInPlace);
  gs::rasterUseAvx2(true);
  return d;
}

TEST(InPlaceTexture, TargetsSampledInPlaceGiveTheBytesOfTheirDecoding) {
  for (uint32_t psm : {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16}) {
    const std::vector<ee::Qword> packet = scene(psm);
    for (bool avx2 : {false, true}) {
      const Drawn reference = draw(packet, false, 1, avx2);
      EXPECT_EQ(reference.inPlaceBatches, 0u);
      for (unsigned threads : {1u, 4u, 16u}) {
        SCOPED_TRACE(::testing::Message() << "psm " << psm << (avx2 ? " avx2 " : " baseline ") << threads << " threads");
        const Drawn got = draw(packet, true, threads, avx2);
        EXPECT_GT(got.inPlaceBatches, 0u);
        size_t firstDiff = 0;
        while (firstDiff < got.bytes.size() && got.bytes[firstDiff] == reference.bytes[firstDiff]) ++firstDiff;
        EXPECT_EQ(firstDiff, got.bytes.size()) << "first difference at byte " << firstDiff << " (page "
                                               << firstDiff / 8192 << ")";
      }
    }
  }
}

}  // namespace
