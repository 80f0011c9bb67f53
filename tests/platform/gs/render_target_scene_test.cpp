// A random scene of render targets drawn and sampled in turn (in pieces, again and again, uploaded
// over between, read in other formats, as mip levels, under every wrap mode, and drawn into while
// sampled) gives the same local memory, byte for byte, with one raster thread and with many, where
// batches drawing a target may still be in flight when it is sampled or written.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/raster.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// Targets, by page: A 256 x 128 CT32 at 200 (16 pages), B 128 x 128 CT16 at 230 (4 pages), a mip
// chain C of CT32 64 x 64, 32 x 32, 16 x 16 at 240, 242 and 243; a CLUT at 250; depth at 400.
struct Target {
  uint32_t fbp, fbw, psm, w, h;
};
constexpr Target kA{200, 4, gs::PSMCT32, 256, 128}, kB{230, 2, gs::PSMCT16, 128, 128};
constexpr Target kC[3] = {{240, 1, gs::PSMCT32, 64, 64}, {242, 1, gs::PSMCT32, 32, 32}, {243, 1, gs::PSMCT32, 16, 16}};

void drawInto(std::mt19937& rng, Packet& p, const Target& t, uint32_t count, bool textured) {
  p.ad(gs::FRAME_1, gs::makeFrame(t.fbp, t.fbw, t.psm, 0))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, t.w - 1, 0, t.h - 1));
  for (uint32_t i = 0; i < count; ++i) {
    const bool sprite = rng() % 2;
    p.ad(gs::PRIM, gs::makePrim(sprite ? gs::PRIM_SPRITE : gs::PRIM_TRIANGLE, true, textured, false, rng() % 2,
                                false, true, 0));
    for (uint32_t v = 0; v < (sprite ? 2u : 3u); ++v)
      p.ad(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, rng() % 256))
          .ad(gs::UV, gs::makeUv(rng() % 4096, rng() % 2048))
          .ad(gs::XYZ2, gs::makeXyz(px(rng() % (t.w + 8)) + rng() % 16, px(rng() % (t.h + 8)) + rng() % 16, 0));
  }
}

// Samples a target (or one level chain) into the frame or into another target.
void sample(std::mt19937& rng, Packet& p, uint64_t tex0, bool mip, const Target& into, uint32_t count) {
  const uint32_t wms = rng() % 4, wmt = rng() % 4;
  p.ad(gs::TEX0_1, tex0)
      .ad(gs::TEX1_1, gs::makeTex1(0, mip ? 2 : 0, rng() % 2, mip ? 2 + rng() % 4 : rng() % 2, 0, 0,
                                    int(rng() % 64) - 32))
      .ad(gs::MIPTBP1_1, gs::makeMiptbp(kC[1].fbp * 32, 1, kC[2].fbp * 32, 1, 0, 1))
      .ad(gs::CLAMP_1, gs::makeClamp(wms, wmt, rng() % 64, 64 + rng() % 128, rng() % 64, 64 + rng() % 64));
  p.ad(gs::FRAME_1, gs::makeFrame(into.fbp, into.fbw, into.psm, 0))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, into.w - 1, 0, into.h - 1));
  for (uint32_t i = 0; i < count; ++i) {
    const bool fst = rng() % 2, sprite = rng() % 2;
    p.ad(gs::PRIM, gs::makePrim(sprite ? gs::PRIM_SPRITE : gs::PRIM_TRIANGLE, true, true, false, false, false, fst, 0));
    for (uint32_t v = 0; v < (sprite ? 2u : 3u); ++v) {
      const float q = 0.5f + float(rng() % 100) / 50.0f;
      p.ad(gs::ST, gs::makeSt(float(int(rng() % 300) - 100) / 100.0f * q, float(int(rng() % 300) - 100) / 100.0f * q))
          .ad(gs::RGBAQ, gs::makeRgbaq(rng() % 256, rng() % 256, rng() % 256, 128, q))
          .ad(gs::UV, gs::makeUv(rng() % 8192, rng() % 4096))
          .ad(gs::XYZ2, gs::makeXyz(px(rng() % (into.w + 8)) + rng() % 16, px(rng() % (into.h + 8)) + rng() % 16, 0));
    }
  }
}

std::vector<ee::Qword> targetScene(uint32_t seed) {
  std::mt19937 rng(seed);
  Packet p;
  const Target frame{0, 10, gs::PSMCT32, 640, 448};
  p.ad(gs::XYOFFSET_1, 0)
      .ad(gs::PRMODECONT, 1)
      .ad(gs::ZBUF_1, gs::makeZbuf(400, gs::PSMZ32, true))
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 1))
      .ad(gs::ALPHA_1, gs::makeAlpha(0, 1, 0, 1, 0))
      .ad(gs::TEXA, gs::makeTexa(0x40, true, 0x80));
  std::vector<uint32_t> clut(256);
  for (auto& c : clut) c = rng();
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, 250 * 32, 1, gs::PSMCT32))
      .ad(gs::TRXPOS, 0)
      .ad(gs::TRXREG, gs::makeTrxreg(16, 16))
      .ad(gs::TRXDIR, 0)
      .image(clut.data(), clut.size() * 4);
  const Target all[] = {kA, kB, kC[0], kC[1], kC[2]};
  for (int step = 0; step < 120; ++step) {
    switch (rng() % 8) {
      case 0:
      case 1: drawInto(rng, p, all[rng() % 5], 1 + rng() % 6, false); break;
      case 2: sample(rng, p, gs::makeTex0(kA.fbp * 32, kA.fbw, kA.psm, 8, 7, 1, rng() % 4), false,
                     rng() % 2 ? frame : kB, 1 + rng() % 4); break;
      case 3: sample(rng, p, gs::makeTex0(kB.fbp * 32, kB.fbw, kB.psm, 7, 7, rng() % 2, rng() % 4), false,
                     rng() % 2 ? frame : kA, 1 + rng() % 4); break;
      case 4: sample(rng, p, gs::makeTex0(kC[0].fbp * 32, 1, gs::PSMCT32, 6, 6, 1, rng() % 4), true, frame,
                     1 + rng() % 4); break;
      case 5: {   // A's words read as 8-bit indices, or A as a level wider than its buffer's row
        const bool indexed = rng() % 2;
        sample(rng, p,
               indexed ? gs::makeTex0(kA.fbp * 32, kA.fbw, gs::PSMT8H, 8, 7, 1, 0, 250 * 32, gs::PSMCT32, 0, 0, 1)
                       : gs::makeTex0(kA.fbp * 32, kA.fbw, kA.psm, 9, 7, 1, 0),
               false, frame, 1 + rng() % 3);
        break;
      }
      case 6: {   // an upload over part of a target
        const Target& t = all[rng() % 5];
        const uint32_t w = 8 << (rng() % 3), h = 1 + rng() % 8, x = rng() % (t.w - w + 1) & ~7u, y = rng() % (t.h - h);
        std::vector<uint8_t> bytes(size_t(w) * h * 4);
        for (auto& b : bytes) b = uint8_t(rng());
        p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, t.fbp * 32, t.fbw, t.psm))
            .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, x, y))
            .ad(gs::TRXREG, gs::makeTrxreg(w, h))
            .ad(gs::TRXDIR, 0)
            .image(bytes.data(), bytes.size() / (t.psm == gs::PSMCT16 ? 2 : 1));
        break;
      }
      default:   // A drawn into while it is sampled
        p.ad(gs::TEX0_1, gs::makeTex0(kA.fbp * 32, kA.fbw, kA.psm, 8, 7, 1, rng() % 4))
            .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0))
            .ad(gs::CLAMP_1, gs::makeClamp(rng() % 4, rng() % 4, 0, 200, 0, 100));
        drawInto(rng, p, kA, 1 + rng() % 4, true);
        break;
    }
  }
  return p.data();
}

std::vector<uint8_t> draw(unsigned threads, const std::vector<ee::Qword>& packet) {
  gstest::startOverNoise(threads);
  gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
  return gstest::drawnBytes();
}

TEST(RenderTargetScene, EveryThreadCountDrawsTheSameBytes) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const std::vector<ee::Qword> packet = targetScene(seed);
    const std::vector<uint8_t> reference = draw(1, packet);
    // The targets were drawn and sampled into the frame.
    size_t framePixels = 0;
    for (size_t i = 0; i < 640 * 448 * 4; i += 4) framePixels += reference[i] != 0 || reference[i + 1] != 0;
    EXPECT_GT(framePixels, 640u * 448 / 8);
    for (unsigned threads : {4u, 16u}) {
      const std::vector<uint8_t> got = draw(threads, packet);
      size_t firstDiff = 0;
      while (firstDiff < got.size() && got[firstDiff] == reference[firstDiff]) ++firstDiff;
      EXPECT_EQ(firstDiff, got.size()) << threads << " threads: first difference at byte " << firstDiff;
    }
  }
}

}  // namespace
