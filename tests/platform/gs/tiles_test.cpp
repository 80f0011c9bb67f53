// A busy scene drawn on one thread and on many gives the same local memory, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "platform/gs/raster.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// Sends what the packet holds and, given a rest, lets the drawing threads fall asleep.
void restAfter(Packet& p, std::chrono::microseconds rest) {
  if (!rest.count()) return;
  p.send();
  std::this_thread::sleep_for(rest);
}

// Sends what the packet holds, waits for the drawing and returns local memory.
std::vector<uint8_t> memoryAfter(Packet& p) {
  p.send();
  gs::finish();
  return std::vector<uint8_t>(gs::vram(), gs::vram() + gs::kVramBytes);
}

// The GS as after a reset, with `threads` drawing threads and local memory cleared.
void freshGs(unsigned threads) {
  gs::setRasterThreads(threads);
  gs::reset();
  gs::gifReset();
  gs::gifSetMaskPath3(false);
  gs::finish();
  std::memset(gs::vram(), 0, gs::kVramBytes);
}

// Textures at page 300 (64 x 64 PSMCT32, with mips 32 and 16) and page 320 (PSMT8 with its palette).
void uploadTextures(std::mt19937& rng) {
  for (uint32_t level = 0, size = 64; level < 3; ++level, size /= 2) {
    std::vector<uint32_t> t(size * size);
    for (auto& c : t) c = rng() & 0x80FFFFFFu;
    upload(300 * 32 + level * 64, 1, gs::PSMCT32, 0, 0, size, size, t.data(), t.size() * 4);
  }
  std::vector<uint8_t> idx(64 * 64);
  for (auto& i : idx) i = uint8_t(rng());
  upload(320 * 32, 2, gs::PSMT8, 0, 0, 64, 64, idx.data(), idx.size());
  std::vector<uint32_t> pal(256);
  for (auto& c : pal) c = rng() & 0x80FFFFFFu;
  upload(330 * 32, 1, gs::PSMCT32, 0, 0, 16, 16, pal.data(), pal.size() * 4);
}

// With `small`, the primitives are 2 to 11 pixels across (a few hundred a batch, many across a tile's
// side); else 8 to 308.
std::vector<ee::Qword> scene(std::mt19937& rng, bool small = false) {
  const int dm[4][4] = {{-2, 0, -1, 1}, {2, -4, 3, -3}, {-1, 1, -2, 0}, {3, -3, 2, -4}};
  Packet p;
  p.ad(gs::FRAME_1, gs::makeFrame(0, 10, gs::PSMCT16, 0))
      .ad(gs::ZBUF_1, gs::makeZbuf(140, gs::PSMZ16, false))
      .ad(gs::XYOFFSET_1, gs::makeXyoffset((2048 - 320) * 16, (2048 - 224) * 16))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 639, 0, 447))
      .ad(gs::PRMODECONT, 1)
      .ad(gs::COLCLAMP, 1)
      .ad(gs::DTHE, 1)
      .ad(gs::DIMX, gs::makeDimx(dm))
      .ad(gs::TEXA, gs::makeTexa(0, false, 0x80))
      .ad(gs::FOGCOL, gs::makeFogcol(40, 80, 120))
      .ad(gs::MIPTBP1_1, gs::makeMiptbp(300 * 32 + 64, 1, 300 * 32 + 128, 1, 0, 0));
  auto coord = [&](int range, int centre) { return uint32_t((centre + int(rng() % uint32_t(range)) - range / 2) * 16 + int(rng() % 16)); };
  for (int i = 0; i < 3000; ++i) {
    uint32_t kind = rng() % 8;
    if (i % 50 == 0) {
      p.ad(gs::TEST_1, gs::makeTest(rng() % 2, 5, 0x20, rng() % 4, false, false, true, 2 + rng() % 2))
          .ad(gs::ALPHA_1, gs::makeAlpha(rng() % 3, rng() % 3, rng() % 3, rng() % 3, rng() % 256));
      if (rng() % 2)
        p.ad(gs::TEX0_1, gs::makeTex0(300 * 32, 1, gs::PSMCT32, 6, 6, rng() % 2, rng() % 4))
            .ad(gs::TEX1_1, gs::makeTex1(0, 2, rng() % 2, rng() % 6, 0, 0, int(rng() % 32) - 16));
      else
        p.ad(gs::TEX0_1, gs::makeTex0(320 * 32, 2, gs::PSMT8, 6, 6, 1, rng() % 4, 330 * 32, gs::PSMCT32, 0, 0, 4))
            .ad(gs::TEX1_1, gs::makeTex1(1, 0, 1, 1, 0, 0, 0));
      p.ad(gs::CLAMP_1, gs::makeClamp(rng() % 2, rng() % 2));
    }
    uint64_t attr = uint64_t(rng() & 0x6F) << 3;   // IIP, TME, FGE, ABE, FST
    int size = 8 + int(rng() % (kind == 0 ? 300 : 60));
    if (small) size = 2 + size % 10;
    int cx = 2048 + int(rng() % 700) - 350, cy = 2048 + int(rng() % 500) - 250;
    auto vertex = [&](bool sprite) {
      p.ad(gs::RGBAQ, (rng() & 0xFFFFFFFFu) | uint64_t(gs::floatBits(0.25f + float(rng() % 100) / 50.0f)) << 32)
          .ad(gs::ST, gs::makeSt(float(rng() % 100) / 50.0f, float(rng() % 100) / 50.0f))
          .ad(gs::UV, gs::makeUv(rng() % 2048, rng() % 2048))
          .ad(gs::FOG, uint64_t(rng() & 255) << 56)
          .ad(gs::XYZ2, gs::makeXyz(coord(size, cx), coord(size, cy), sprite ? 0x8000 : rng() & 0xFFFF));
    };
    if (kind <= 4) {
      p.ad(gs::PRIM, gs::PRIM_TRIANGLE | attr);
      for (int v = 0; v < 3; ++v) vertex(false);
    } else if (kind == 5) {
      p.ad(gs::PRIM, gs::PRIM_TRIANGLE_STRIP | attr);
      for (int v = 0; v < 6; ++v) vertex(false);
    } else if (kind == 6) {
      p.ad(gs::PRIM, gs::PRIM_SPRITE | attr);
      for (int v = 0; v < 2; ++v) vertex(true);
    } else {
      p.ad(gs::PRIM, gs::PRIM_LINE_STRIP | attr);
      for (int v = 0; v < 4; ++v) vertex(false);
    }
    if (i == 1500) {   // a render target in the middle, sampled afterwards
      p.ad(gs::FRAME_1, gs::makeFrame(200, 4, gs::PSMCT32, 0)).ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1));
      p.ad(gs::PRIM, gs::PRIM_SPRITE).ad(gs::RGBAQ, 0x80204080).ad(gs::XYZ2, gs::makeXyz(1728 * 16, 1824 * 16, 0)).ad(gs::XYZ2, gs::makeXyz(1984 * 16, 1952 * 16, 0));
      p.ad(gs::FRAME_1, gs::makeFrame(0, 10, gs::PSMCT16, 0)).ad(gs::TEX0_1, gs::makeTex0(200 * 32, 4, gs::PSMCT32, 8, 7, 1, 1));
    }
  }
  return p.data();
}

std::vector<uint8_t> draw(unsigned threads, const std::vector<ee::Qword>& packet) {
  freshGs(threads);
  std::mt19937 rng(99);
  uploadTextures(rng);
  gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
  gs::finish();
  return std::vector<uint8_t>(gs::vram(), gs::vram() + gs::kVramBytes);
}

TEST(Tiles, OneThreadAndManyDrawTheSameBytes) {
  std::mt19937 rng(1234);
  const std::vector<ee::Qword> packet = scene(rng);
  const std::vector<uint8_t> one = draw(1, packet);
  const uint64_t parallelBefore = gs::rasterStats().parallelBatches;
  const std::vector<uint8_t> many = draw(8, packet);
  EXPECT_GT(gs::rasterStats().parallelBatches, parallelBefore);
  gs::setRasterThreads(0);
  size_t firstDiff = 0;
  while (firstDiff < one.size() && one[firstDiff] == many[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, one.size()) << "first difference at byte " << firstDiff;
  // The scene really drew: much of the visible frame is covered.
  size_t nonZero = 0;
  for (size_t i = 0; i < 640 * 448 * 2; ++i) nonZero += one[i] != 0;
  EXPECT_GT(nonZero, 640u * 448 * 2 / 4);
}

TEST(Tiles, BothPixelPipelinesDrawTheSameBytes) {
  std::mt19937 rng(4321);
  const std::vector<ee::Qword> packet = scene(rng);
  if (!gs::rasterUseAvx2(true)) GTEST_SKIP() << "no AVX2 here";
  const std::vector<uint8_t> avx2 = draw(4, packet);
  gs::rasterUseAvx2(false);
  const std::vector<uint8_t> baseline = draw(4, packet);
  gs::rasterUseAvx2(true);
  gs::setRasterThreads(0);
  EXPECT_TRUE(avx2 == baseline);
}

// A bilinear texture of random texels stepped 17/16 of a texel a pixel across and 19/16 down, so
// that the pixels take every pair of fractions, repeated and clamped at the edges, the coordinates
// given as texels (UV) or as ST with Q = 1: both pipelines' filters give the same bytes.
TEST(Tiles, BothPixelPipelinesFilterEveryFractionAlike) {
  if (!gs::rasterUseAvx2(true)) GTEST_SKIP() << "no AVX2 here";
  auto drawFiltered = [](uint32_t wrap, bool st) {
    freshGs(1);
    std::mt19937 rng(17);
    std::vector<uint32_t> t(64 * 64);
    for (auto& c : t) c = rng();
    upload(300 * 32, 1, gs::PSMCT32, 0, 0, 64, 64, t.data(), t.size() * 4);
    Packet p;
    p.ad(gs::FRAME_1, gs::makeFrame(0, 2, gs::PSMCT32, 0))
        .ad(gs::XYOFFSET_1, 0)
        .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 127))
        .ad(gs::PRMODECONT, 1)
        .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1))
        .ad(gs::TEX0_1, gs::makeTex0(300 * 32, 1, gs::PSMCT32, 6, 6, 1, 1))
        .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0))
        .ad(gs::CLAMP_1, gs::makeClamp(wrap, wrap))
        .ad(gs::PRIM, gs::PRIM_TRIANGLE_STRIP | (1u << 4) | (st ? 0u : 1u << 8));
    for (uint32_t c = 0; c < 4; ++c) {
      const uint32_t x = c & 2 ? 128 : 0, y = c & 1 ? 128 : 0;
      const uint32_t u = x * 17 + 3, v = y * 19 + 5;   // (1/16 texels)
      if (st) p.ad(gs::RGBAQ, gs::makeRgbaq(128, 128, 128, 128, 1.0f)).ad(gs::ST, gs::makeSt(u / 1024.0f, v / 1024.0f));
      else p.ad(gs::UV, gs::makeUv(u, v));
      p.ad(gs::XYZ2, gs::makeXyz(x * 16, y * 16, 0));
    }
    return memoryAfter(p);
  };
  for (const auto& [wrap, st] : {std::pair{0u, false}, {1u, false}, {0u, true}, {1u, true}}) {
    SCOPED_TRACE(testing::Message() << (wrap ? "clamped" : "repeated") << (st ? ", ST" : ", UV"));
    const std::vector<uint8_t> avx2 = drawFiltered(wrap, st);
    gs::rasterUseAvx2(false);
    const std::vector<uint8_t> baseline = drawFiltered(wrap, st);
    gs::rasterUseAvx2(true);
    EXPECT_TRUE(avx2 == baseline);
    size_t drawn = 0;   // (the frame's 128 x 128 pixels, at page 0)
    for (size_t i = 0; i < 128 * 128 * 4; ++i) drawn += avx2[i] != 0;
    EXPECT_GT(drawn, 128u * 128 * 3);
  }
  gs::setRasterThreads(0);
}

// MODULATE triangles, Gouraud and flat, over a frame of random bytes, in each frame format, with and
// without the texture's alpha, unblended, blended source over frame and blended with FIX: drawn
// without an alpha test (shaded, textured and written in one pass) and with one that always passes
// (stage by stage), in both pipelines, they give the same bytes. The colours go past 128, so the
// products saturate.
TEST(Tiles, TexturesInOnePassDrawAsStageByStage) {
  struct Case {
    uint32_t fpsm;
    bool dither;
    uint32_t tfx, tcc;
    int blend;   // 0 none, 1 source over frame, 2 (frame - source) FIX + source
    bool gouraud, fog;
  };
  std::vector<Case> cases;
  for (const auto& [fpsm, dither] : {std::pair{gs::PSMCT32, false}, {gs::PSMCT24, false}, {gs::PSMCT16, true}})
    for (uint32_t tfx = 0; tfx < 4; ++tfx)
      for (uint32_t tcc : {0u, 1u})
        for (int blend : {0, 1, 2})
          for (bool gouraud : {true, false})
            for (bool fog : {false, true}) cases.push_back({fpsm, dither, tfx, tcc, blend, gouraud, fog});
  const bool hasAvx2 = gs::rasterUseAvx2(true);
  auto drawCase = [](const Case& c, bool alphaTest) {
    freshGs(1);
    std::mt19937 rng(23);
    for (size_t i = 0; i < 128 * 128 * 4; ++i) gs::vram()[i] = uint8_t(rng());
    std::vector<uint32_t> t(64 * 64);
    for (auto& texel : t) texel = rng();
    upload(300 * 32, 1, gs::PSMCT32, 0, 0, 64, 64, t.data(), t.size() * 4);
    const int dm[4][4] = {{-2, 0, -1, 1}, {2, -4, 3, -3}, {-1, 1, -2, 0}, {3, -3, 2, -4}};
    Packet p;
    p.ad(gs::FRAME_1, gs::makeFrame(0, 2, c.fpsm, 0))
        .ad(gs::XYOFFSET_1, 0)
        .ad(gs::SCISSOR_1, gs::makeScissor(0, 127, 0, 127))
        .ad(gs::PRMODECONT, 1)
        .ad(gs::DTHE, c.dither ? 1 : 0)
        .ad(gs::DIMX, gs::makeDimx(dm))
        .ad(gs::COLCLAMP, 1)
        .ad(gs::TEST_1, gs::makeTest(alphaTest, 1, 0, 0, false, false, false, 1))
        .ad(gs::ALPHA_1, c.blend == 2 ? gs::makeAlpha(1, 0, 2, 0, 0x50) : gs::makeAlpha(0, 1, 0, 1, 0))
        .ad(gs::TEX0_1, gs::makeTex0(300 * 32, 1, gs::PSMCT32, 6, 6, c.tcc, c.tfx))
        .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0))
        .ad(gs::CLAMP_1, gs::makeClamp(0, 0))
        .ad(gs::FOGCOL, gs::makeFogcol(200, 30, 140))
        .ad(gs::PRIM, gs::PRIM_TRIANGLE | (c.gouraud ? 1u << 3 : 0u) | (1u << 4) | (c.fog ? 1u << 5 : 0u) |
                          (c.blend ? 1u << 6 : 0u));
    for (int i = 0; i < 3 * 40; ++i) {
      const uint32_t x = rng() % (128 * 16), y = rng() % (128 * 16);
      p.ad(gs::RGBAQ, gs::makeRgbaq(rng() & 255, rng() & 255, rng() & 255, rng() & 255, 1.0f))
          .ad(gs::ST, gs::makeSt(float(x) / 1000.0f, float(y) / 900.0f))
          .ad(gs::XYZF2, gs::makeXyzf(x, y, 0, rng() & 255));
    }
    return memoryAfter(p);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.fpsm << " tfx " << c.tfx << " tcc " << c.tcc << " blend "
                                    << c.blend << (c.gouraud ? " Gouraud" : " flat") << (c.fog ? " fog" : ""));
    gs::rasterUseAvx2(false);
    const std::vector<uint8_t> staged = drawCase(c, true);
    for (bool avx2 : {false, true}) {
      if (avx2 && !hasAvx2) continue;
      gs::rasterUseAvx2(avx2);
      EXPECT_TRUE(drawCase(c, false) == staged) << (avx2 ? "AVX2" : "baseline");
    }
  }
  gs::rasterUseAvx2(true);
  gs::setRasterThreads(0);
}

}  // namespace

namespace {

TEST(Tiles, EveryThreadCountAndPipelineDrawsTheSameBytes) {
  std::mt19937 rng(5678);
  const std::vector<ee::Qword> packet = scene(rng);
  gs::rasterUseAvx2(false);
  const std::vector<uint8_t> reference = draw(1, packet);
  const bool hasAvx2 = gs::rasterUseAvx2(true);
  for (bool avx2 : {false, true}) {
    if (avx2 && !hasAvx2) continue;
    gs::rasterUseAvx2(avx2);
    for (unsigned threads : {1u, 4u, 16u})
      EXPECT_TRUE(draw(threads, packet) == reference) << (avx2 ? "AVX2, " : "baseline, ") << threads << " threads";
  }
  gs::rasterUseAvx2(true);
  gs::setRasterThreads(0);
}

// Batches of small primitives: one thread draws each primitive whole, in turn, and many split them
// into tiles (or hand each batch to one worker, which draws it whole too).
TEST(Tiles, SmallPrimitivesDrawnWholeOrInTilesDrawTheSameBytes) {
  std::mt19937 rng(2468);
  const std::vector<ee::Qword> packet = scene(rng, true);
  const std::vector<uint8_t> reference = draw(1, packet);
  const bool hasAvx2 = gs::rasterUseAvx2(true);
  for (bool avx2 : {false, true}) {
    if (avx2 && !hasAvx2) continue;
    gs::rasterUseAvx2(avx2);
    for (uint64_t area : {uint64_t(32 * 1024), uint64_t(0)}) {
      gs::rasterSetParallelArea(area);
      EXPECT_TRUE(draw(16, packet) == reference) << (avx2 ? "AVX2, " : "baseline, ") << "parallel area " << area;
    }
  }
  gs::rasterSetParallelArea(32 * 1024);
  gs::rasterUseAvx2(true);
  gs::setRasterThreads(0);
}

}  // namespace

namespace {

// Small batches that read what an earlier one drew: three render targets drawn in turn, each sampling
// the one drawn two batches before (which may still be drawing) or, every fourth, the one drawn just
// before (still being recorded, while the one before it may be drawing), with uploads into the one
// drawn last but one; every batch changes the frame, so each is drawn apart. With a `rest` after each
// batch the workers have fallen asleep by the time the next one comes.
std::vector<uint8_t> pingPong(unsigned threads, std::chrono::microseconds rest = {}) {
  freshGs(threads);
  std::mt19937 rng(31);
  constexpr uint32_t kTargets[3] = {200, 240, 280};   // pages of three 256 x 128 PSMCT32 buffers
  std::vector<uint32_t> texels(256 * 128);
  for (uint32_t page : kTargets) {
    for (auto& c : texels) c = rng();
    upload(page * 32, 4, gs::PSMCT32, 0, 0, 256, 128, texels.data(), texels.size() * 4);
  }
  Packet p;
  p.ad(gs::XYOFFSET_1, gs::makeXyoffset(2048 * 16, 2048 * 16))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 255, 0, 127))
      .ad(gs::PRMODECONT, 1)
      .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1))
      .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0));
  for (int i = 0; i < 300; ++i) {
    const uint32_t to = kTargets[i % 3], from = kTargets[(i + 1) % 3], before = kTargets[(i + 2) % 3];
    p.ad(gs::FRAME_1, gs::makeFrame(to, 4, gs::PSMCT32, 0))
        .ad(gs::TEX0_1, gs::makeTex0((i % 4 == 3 ? before : from) * 32, 4, gs::PSMCT32, 8, 7, 1, 0));
    const uint32_t x = rng() % 200, y = rng() % 80, w = 8 + rng() % 48, h = 8 + rng() % 48;
    const uint32_t u = rng() % 256, v = rng() % 128;
    p.ad(gs::PRIM, gs::PRIM_SPRITE | 0x150)   // textured, blended, UV
        .ad(gs::ALPHA_1, gs::makeAlpha(0, 1, 2, 1, rng() % 256))
        .ad(gs::RGBAQ, rng() | 0x40404040u)
        .ad(gs::UV, gs::makeUv(u * 16, v * 16))
        .ad(gs::XYZ2, gs::makeXyz(px(2048 + x), px(2048 + y), 0))
        .ad(gs::UV, gs::makeUv((u + w) * 16 + rng() % 16, (v + h) * 16 + rng() % 16))
        .ad(gs::XYZ2, gs::makeXyz(px(2048 + x + w), px(2048 + y + h), 0));
    p.ad(gs::PRIM, gs::PRIM_TRIANGLE).ad(gs::RGBAQ, rng());
    for (int k = 0; k < 3; ++k) p.ad(gs::XYZ2, gs::makeXyz(px(2048 + rng() % 256), px(2048 + rng() % 128), 0));
    if (i % 25 == 24) {   // an upload over pixels the batch before drew
      p.send();
      std::vector<uint32_t> patch(16 * 16);
      for (auto& c : patch) c = rng();
      upload(before * 32, 4, gs::PSMCT32, rng() % 240, rng() % 112, 16, 16, patch.data(), patch.size() * 4);
    }
    restAfter(p, rest);
  }
  return memoryAfter(p);
}

TEST(Tiles, SmallBatchesDrawnApartKeepTheirOrder) {
  const std::vector<uint8_t> one = pingPong(1);
  const uint64_t batchesBefore = gs::rasterStats().batches;
  const std::vector<uint8_t> many = pingPong(8);
  EXPECT_GE(gs::rasterStats().batches - batchesBefore, 300u);
  gs::setRasterThreads(0);
  size_t firstDiff = 0;
  while (firstDiff < one.size() && one[firstDiff] == many[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, one.size()) << "first difference at byte " << firstDiff;
}

// A batch handed over part way (here by `finish`) goes on in the next one with the state it had, the
// registers not written again: three states, each flushed after its first triangles.
std::vector<uint8_t> flushedStates(unsigned threads, bool flushes) {
  freshGs(threads);
  std::mt19937 rng(7);
  Packet p;
  p.ad(gs::FRAME_1, gs::makeFrame(0, 4, gs::PSMCT32, 0))
      .ad(gs::XYOFFSET_1, gs::makeXyoffset(2048 * 16, 2048 * 16))
      .ad(gs::SCISSOR_1, gs::makeScissor(0, 255, 0, 255));
  const uint64_t alphas[3] = {gs::makeAlpha(0, 1, 0, 1, 0), gs::makeAlpha(0, 2, 2, 1, 0x40), gs::makeAlpha(1, 0, 0, 2, 0)};
  for (int s = 0; s < 3; ++s) {
    p.ad(gs::TEST_1, gs::makeTest(s == 2, 4, 0x40, 0, false, false, false, 1))
        .ad(gs::ALPHA_1, alphas[s])
        .ad(gs::PRIM, gs::PRIM_TRIANGLE | uint64_t(s) << 3 | uint64_t(s > 0) << 6);   // IIP, ABE
    for (int half = 0; half < 2; ++half) {
      for (int t = 0; t < 20; ++t)
        for (int v = 0; v < 3; ++v)
          p.ad(gs::RGBAQ, rng() & 0xFFFFFFFFu).ad(gs::XYZ2, gs::makeXyz((2048 + rng() % 256) * 16, (2048 + rng() % 256) * 16, 0));
      if (half == 0 && flushes) {
        p.send();
        gs::finish();
      }
    }
  }
  return memoryAfter(p);
}

TEST(Tiles, ABatchGoesOnAfterAFlushWithTheStateItHad) {
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(flushedStates(threads, true) == flushedStates(threads, false));
  }
  gs::setRasterThreads(0);
}

// Batches that come after the workers have gone to sleep are taken up all the same, whether one
// worker draws each (small) or all of them tile it (the first one woken wakes the rest).
TEST(Tiles, BatchesAfterTheWorkersSleptAreDrawnTheSame) {
  const std::vector<uint8_t> one = pingPong(1);
  for (uint64_t area : {uint64_t(32 * 1024), uint64_t(0)}) {
    gs::rasterSetParallelArea(area);
    EXPECT_TRUE(pingPong(8, std::chrono::microseconds(400)) == one) << "parallel area " << area;
  }
  gs::rasterSetParallelArea(32 * 1024);
  gs::setRasterThreads(0);
}

}  // namespace

namespace {

// Batches into one frame buffer that follow each other closely, as a game frame draws its figures:
// each figure first composes its texture in a small target (drawn at once, since it is sampled right
// away), then draws blended, depth-tested triangles into the shared frame over the figure before it.
// Every few figures something else joins in: a batch into a second frame buffer that shares the depth
// buffer, an upload over the frame, a large batch over the whole screen. Blending makes the order of
// the batches on a pixel visible in the bytes.
std::vector<uint8_t> figures(unsigned threads, std::chrono::microseconds rest = {}) {
  freshGs(threads);
  std::mt19937 rng(77);
  std::vector<uint32_t> texels(64 * 64);
  for (auto& c : texels) c = rng() & 0x80FFFFFFu;
  upload(320 * 32, 1, gs::PSMCT32, 0, 0, 64, 64, texels.data(), texels.size() * 4);
  constexpr uint32_t kTargets[2] = {300, 304};   // pages of two 64 x 64 PSMCT32 targets
  const uint64_t frame = gs::makeFrame(0, 10, gs::PSMCT16, 0), other = gs::makeFrame(220, 10, gs::PSMCT16, 0);
  Packet p;
  p.ad(gs::XYOFFSET_1, gs::makeXyoffset((2048 - 320) * 16, (2048 - 224) * 16))
      .ad(gs::PRMODECONT, 1)
      .ad(gs::TEX1_1, gs::makeTex1(0, 0, 1, 1, 0, 0, 0))
      .ad(gs::ZBUF_1, gs::makeZbuf(140, gs::PSMZ16, false));
  auto screen = [&](uint32_t x, uint32_t y, uint32_t z) { return gs::makeXyz(px(2048 - 320 + x), px(2048 - 224 + y), z); };
  int cx = 100, cy = 200;
  for (int i = 0; i < 120; ++i) {
    // The figure's texture: a blended sprite or two over last time's picture in its target.
    const uint32_t target = kTargets[i % 2];
    p.ad(gs::FRAME_1, gs::makeFrame(target, 1, gs::PSMCT32, 0))
        .ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 63))
        .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1))
        .ad(gs::TEX0_1, gs::makeTex0(320 * 32, 1, gs::PSMCT32, 6, 6, 1, 0))
        .ad(gs::ALPHA_1, gs::makeAlpha(0, 1, 2, 1, 0x40 + rng() % 64));
    for (int s = 0, n = 1 + int(rng() % 2); s < n; ++s) {
      const uint32_t x = rng() % 48, y = rng() % 48;
      p.ad(gs::PRIM, gs::PRIM_SPRITE | 0x150)
          .ad(gs::RGBAQ, rng() | 0x40404040u)
          .ad(gs::UV, gs::makeUv(rng() % 1024, rng() % 1024))
          .ad(gs::XYZ2, gs::makeXyz(px(2048 + x), px(2048 + y), 0))
          .ad(gs::UV, gs::makeUv(rng() % 1024, rng() % 1024))
          .ad(gs::XYZ2, gs::makeXyz(px(2048 + x + 8 + rng() % 16), px(2048 + y + 8 + rng() % 16), 0));
    }
    // The figure, textured from its target, over and under the one before (it moves a little).
    cx = std::clamp(cx + int(rng() % 41) - 20, 40, 600), cy = std::clamp(cy + int(rng() % 41) - 20, 40, 400);
    p.ad(gs::FRAME_1, (i % 7 == 6) ? other : frame)
        .ad(gs::SCISSOR_1, gs::makeScissor(0, 639, 0, 447))
        .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 2))
        .ad(gs::TEX0_1, gs::makeTex0(target * 32, 1, gs::PSMCT32, 6, 6, 1, 0));
    for (int t = 0, n = 4 + int(rng() % 20); t < n; ++t) {
      p.ad(gs::PRIM, gs::PRIM_TRIANGLE | 0x158);   // Gouraud, textured, blended, UV
      for (int k = 0; k < 3; ++k)
        p.ad(gs::RGBAQ, rng() | 0x30303030u)
            .ad(gs::UV, gs::makeUv(rng() % 1024, rng() % 1024))
            .ad(gs::XYZ2, screen(uint32_t(cx - 40 + int(rng() % 80)), uint32_t(cy - 40 + int(rng() % 80)), rng() & 0xFFFF));
    }
    if (i % 10 == 9) {   // an upload over where the figures are
      p.send();
      std::vector<uint16_t> patch(32 * 16);
      for (auto& c : patch) c = uint16_t(rng());
      upload(0, 10, gs::PSMCT16, uint32_t(std::clamp(cx - 16, 0, 600)), uint32_t(std::clamp(cy - 8, 0, 430)), 32, 16,
             patch.data(), patch.size() * 2);
    }
    if (i % 15 == 14) {   // a large batch over the whole frame, tiled
      p.ad(gs::FRAME_1, frame).ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 1));
      p.ad(gs::PRIM, gs::PRIM_SPRITE | 0x40)   // blended
          .ad(gs::RGBAQ, 0x20102030u | rng() % 0x40)
          .ad(gs::XYZ2, screen(0, 0, 0))
          .ad(gs::XYZ2, screen(640, 448, 0));
    }
    restAfter(p, rest);
  }
  return memoryAfter(p);
}

// A small batch goes in after the batches still drawing that share its pages, and its tiles wait
// for theirs; whatever reads or writes those pages meanwhile waits for all of them.
TEST(Tiles, SmallBatchesOnOneFrameQueuedTogetherKeepTheirOrder) {
  const std::vector<uint8_t> one = figures(1);
  for (unsigned threads : {4u, 16u}) {
    const uint64_t queuedBefore = gs::rasterStats().queued;
    const std::vector<uint8_t> many = figures(threads);
    EXPECT_GT(gs::rasterStats().queued, queuedBefore) << threads << " threads";
    size_t firstDiff = 0;
    while (firstDiff < one.size() && one[firstDiff] == many[firstDiff]) ++firstDiff;
    EXPECT_EQ(firstDiff, one.size()) << threads << " threads: first difference at byte " << firstDiff;
  }
  // With the workers asleep between batches (the batch queued behind is taken up by whoever finishes
  // the one before it, without a wake-up).
  EXPECT_TRUE(figures(8, std::chrono::microseconds(300)) == one);
  gs::setRasterThreads(0);
}

}  // namespace
