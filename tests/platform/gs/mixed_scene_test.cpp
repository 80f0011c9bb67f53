// A random scene that reaches every drawing path (each texture format, filter and mip mode, every
// blend, alpha and depth test, fog, dithering, frame and depth formats, primitives from one pixel to
// most of the screen) gives the same local memory, byte for byte, whatever the thread count and
// whichever pixel pipeline draws it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gs/raster.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

// Texture pages (block = page * 32): a CT32 level chain 64, 32, 16, 8 at 300..304; 32-bit words at
// 306 read as CT24, T8H, T4HL and T4HH; CT16 at 310; T8 at 312; T4 at 314; palettes at 320 (CT32, 256
// entries) and 321 (CT16, 256 entries).
constexpr uint32_t kPage = 32;

void uploadTextures() {
  std::mt19937 rng(77);
  for (uint32_t level = 0, size = 64; level < 4; ++level, size /= 2) {
    std::vector<uint32_t> t(size * size);
    for (auto& c : t) c = rng();
    upload((level ? 301 + level : 300) * kPage, 1, gs::PSMCT32, 0, 0, size, size, t.data(), t.size() * 4);
  }
  std::vector<uint32_t> words(64 * 64);
  for (auto& c : words) c = rng();
  upload(306 * kPage, 1, gs::PSMCT32, 0, 0, 64, 64, words.data(), words.size() * 4);
  std::vector<uint16_t> halves(64 * 64);
  for (auto& c : halves) c = uint16_t(rng());
  upload(310 * kPage, 1, gs::PSMCT16, 0, 0, 64, 64, halves.data(), halves.size() * 2);
  std::vector<uint8_t> bytes(64 * 64);
  for (auto& c : bytes) c = uint8_t(rng());
  upload(312 * kPage, 2, gs::PSMT8, 0, 0, 64, 64, bytes.data(), bytes.size());
  upload(314 * kPage, 2, gs::PSMT4, 0, 0, 64, 64, bytes.data(), bytes.size() / 2);
  std::vector<uint32_t> pal32(256);
  for (auto& c : pal32) c = rng();
  upload(320 * kPage, 1, gs::PSMCT32, 0, 0, 16, 16, pal32.data(), pal32.size() * 4);
  std::vector<uint16_t> pal16(256);
  for (auto& c : pal16) c = uint16_t(rng());
  upload(321 * kPage, 1, gs::PSMCT16, 0, 0, 16, 16, pal16.data(), pal16.size() * 2);
}

// A TEX0 value for one of the texture formats, with random function, CLUT and load fields.
uint64_t randomTex0(std::mt19937& rng, uint32_t& maxLevel) {
  const uint32_t tcc = rng() % 2, tfx = rng() % 4, cbp = (rng() % 2 ? 320 : 321) * kPage;
  const uint32_t cpsm = cbp == 320 * kPage ? gs::PSMCT32 : gs::PSMCT16, cld = 1 + rng() % 2;
  maxLevel = 0;
  switch (rng() % 9) {
    case 0: maxLevel = 3; return gs::makeTex0(300 * kPage, 1, gs::PSMCT32, 6, 6, tcc, tfx);
    case 1: return gs::makeTex0(306 * kPage, 1, gs::PSMCT24, 6, 6, tcc, tfx);
    case 2: return gs::makeTex0(310 * kPage, 1, gs::PSMCT16, 6, 6, tcc, tfx);
    case 3: return gs::makeTex0(310 * kPage, 1, gs::PSMCT16S, 6, 5, tcc, tfx);
    case 4: return gs::makeTex0(312 * kPage, 2, gs::PSMT8, 6, 6, tcc, tfx, cbp, cpsm, rng() % 2, 0, cld);
    case 5: return gs::makeTex0(314 * kPage, 2, gs::PSMT4, 6, 6, tcc, tfx, cbp, cpsm, rng() % 2, rng() % 16, cld);
    case 6: return gs::makeTex0(306 * kPage, 1, gs::PSMT8H, 6, 6, tcc, tfx, cbp, cpsm, 0, 0, cld);
    case 7: return gs::makeTex0(306 * kPage, 1, gs::PSMT4HL, 5, 6, tcc, tfx, cbp, cpsm, 0, rng() % 16, cld);
    default: return gs::makeTex0(306 * kPage, 1, gs::PSMT4HH, 6, 4, tcc, tfx, cbp, cpsm, 1, 0, cld);
  }
}

// sourceOver: every state blends the source over the frame by the source's alpha, (A, B, C, D) =
// (0, 1, 0, 1), whatever the other choices.
uint64_t randomAlpha(std::mt19937& rng, bool sourceOver) {
  const uint64_t alpha = gs::makeAlpha(rng() % 3, rng() % 3, rng() % 3, rng() % 3, rng() % 256);
  return sourceOver ? (alpha & ~uint64_t(0xFF)) | gs::makeAlpha(0, 1, 0, 1, 0) : alpha;
}

void randomState(std::mt19937& rng, Packet& p, bool sourceOver) {
  static const uint32_t frames[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMCT16S};
  static const uint32_t depths[] = {gs::PSMZ32, gs::PSMZ24, gs::PSMZ16, gs::PSMZ16S};
  const uint32_t fbmsk = rng() % 4 == 0 ? rng() & 0x0F0F0F0Fu : 0;
  p.ad(gs::FRAME_1, gs::makeFrame(0, 10, frames[rng() % 4], fbmsk))
      .ad(gs::ZBUF_1, gs::makeZbuf(140, depths[rng() % 4], rng() % 4 == 0))
      .ad(gs::TEST_1, gs::makeTest(rng() % 2, rng() % 8, rng() % 256, rng() % 4, false, false, rng() % 4 != 0, rng() % 4))
      .ad(gs::ALPHA_1, randomAlpha(rng, sourceOver))
      .ad(gs::PABE, rng() % 4 == 0)
      .ad(gs::FBA_1, rng() % 4 == 0)
      .ad(gs::COLCLAMP, rng() % 4 != 0)
      .ad(gs::DTHE, rng() % 2)
      .ad(gs::FOGCOL, gs::makeFogcol(rng() % 256, rng() % 256, rng() % 256))
      .ad(gs::TEXA, gs::makeTexa(rng() % 256, rng() % 2, rng() % 256));
  int dm[4][4];
  for (auto& row : dm)
    for (int& d : row) d = int(rng() % 8) - 4;
  p.ad(gs::DIMX, gs::makeDimx(dm));
  uint32_t maxLevel;
  p.ad(gs::TEX0_1, randomTex0(rng, maxLevel))
      .ad(gs::TEX1_1, gs::makeTex1(rng() % 2, rng() % (maxLevel + 1), rng() % 2, rng() % 6, 0, rng() % 4,
                                    int(rng() % 128) - 64))
      .ad(gs::MIPTBP1_1, gs::makeMiptbp(302 * kPage, 1, 303 * kPage, 1, 304 * kPage, 1))
      .ad(gs::CLAMP_1, gs::makeClamp(rng() % 4, rng() % 4, rng() % 64, rng() % 64, rng() % 64, rng() % 64));
  if (rng() % 5 == 0)
    p.ad(gs::SCISSOR_1, gs::makeScissor(rng() % 200, 400 + rng() % 240, rng() % 150, 300 + rng() % 148));
  else
    p.ad(gs::SCISSOR_1, gs::makeScissor(0, 639, 0, 447));
}

std::vector<ee::Qword> mixedScene(uint32_t seed, bool sourceOver = false) {
  std::mt19937 rng(seed);
  Packet p;
  p.ad(gs::XYOFFSET_1, gs::makeXyoffset((2048 - 320) * 16, (2048 - 224) * 16)).ad(gs::PRMODECONT, 1);
  // Sizes in pixels: one to four, a few dozen, or most of the screen.
  auto size = [&] {
    const uint32_t pick = rng() % 8;
    if (pick < 2) return 1 + int(rng() % 4);
    if (pick == 2) return 150 + int(rng() % 300);
    return 4 + int(rng() % 40);
  };
  for (int i = 0; i < 2000; ++i) {
    if (i % 20 == 0) randomState(rng, p, sourceOver);
    const uint64_t attr = uint64_t(rng() & 0x6F) << 3;   // IIP, TME, FGE, ABE, FST
    const int extent = size();
    const int cx = 2048 + int(rng() % 720) - 360, cy = 2048 + int(rng() % 520) - 260;
    auto vertex = [&] {
      const uint32_t x = uint32_t((cx + int(rng() % uint32_t(extent + 1)) - extent / 2) * 16 + int(rng() % 16));
      const uint32_t y = uint32_t((cy + int(rng() % uint32_t(extent + 1)) - extent / 2) * 16 + int(rng() % 16));
      p.ad(gs::RGBAQ, (rng() & 0xFFFFFFFFu) | uint64_t(gs::floatBits(0.2f + float(rng() % 200) / 50.0f)) << 32)
          .ad(gs::ST, gs::makeSt(float(int(rng() % 400) - 100) / 100.0f, float(int(rng() % 400) - 100) / 100.0f))
          .ad(gs::UV, gs::makeUv(rng() % 4096, rng() % 4096))
          .ad(gs::FOG, uint64_t(rng() & 255) << 56)
          .ad(gs::XYZ2, gs::makeXyz(x, y, rng()));
    };
    static const uint32_t kinds[] = {gs::PRIM_TRIANGLE,  gs::PRIM_TRIANGLE, gs::PRIM_TRIANGLE_STRIP,
                                     gs::PRIM_TRIANGLE_FAN, gs::PRIM_SPRITE, gs::PRIM_SPRITE,
                                     gs::PRIM_LINE,      gs::PRIM_LINE_STRIP, gs::PRIM_POINT};
    const uint32_t kind = kinds[rng() % 9];
    static const int vertices[] = {1, 2, 4, 3, 5, 5, 2};   // by primitive type
    p.ad(gs::PRIM, kind | attr);
    for (int v = 0; v < vertices[kind]; ++v) vertex();
    if (i == 1200) {   // a render target drawn and then sampled as a texture
      p.ad(gs::FRAME_1, gs::makeFrame(200, 4, gs::PSMCT32, 0)).ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, false, 1));
      p.ad(gs::PRIM, gs::PRIM_SPRITE).ad(gs::RGBAQ, 0x80204080).ad(gs::XYZ2, gs::makeXyz(1728 * 16, 1824 * 16, 0)).ad(gs::XYZ2, gs::makeXyz(1984 * 16, 1952 * 16, 0));
      p.ad(gs::FRAME_1, gs::makeFrame(0, 10, gs::PSMCT16, 0)).ad(gs::TEX0_1, gs::makeTex0(200 * 32, 4, gs::PSMCT32, 8, 7, 1, 1));
    }
  }
  return p.data();
}

std::vector<uint8_t> draw(unsigned threads, bool avx2, const std::vector<ee::Qword>& packet) {
  gs::rasterUseAvx2(avx2);
  gs::setRasterThreads(threads);
  gs::rasterSetParallelArea(0);
  gs::reset();
  gs::gifReset();
  gs::gifSetMaskPath3(false);
  gs::finish();
  std::memset(gs::vram(), 0, gs::kVramBytes);
  uploadTextures();
  gs::gifTransfer(gs::GifPath::Path3, packet.data(), uint32_t(packet.size()));
  gs::finish();
  std::vector<uint8_t> out(gs::vram(), gs::vram() + gs::kVramBytes);
  gs::rasterUseAvx2(true);
  gs::setRasterThreads(0);
  gs::rasterSetParallelArea(32 * 1024);
  return out;
}

// FNV-1a of the whole memory.
uint64_t digest(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

// Draws `packet` with every other pipeline and thread count and compares each with `reference`.
void expectEveryDrawMatches(const std::vector<ee::Qword>& packet, const std::vector<uint8_t>& reference) {
  const bool hasAvx2 = gs::rasterUseAvx2(true);
  for (bool avx2 : {false, true}) {
    if (avx2 && !hasAvx2) continue;
    for (unsigned threads : {1u, 4u, 16u}) {
      if (threads == 1 && !avx2) continue;
      const std::vector<uint8_t> got = draw(threads, avx2, packet);
      size_t firstDiff = 0;
      while (firstDiff < got.size() && got[firstDiff] == reference[firstDiff]) ++firstDiff;
      EXPECT_EQ(firstDiff, got.size()) << (avx2 ? "AVX2, " : "baseline, ") << threads
                                       << " threads: first difference at byte " << firstDiff;
    }
  }
}

TEST(MixedScene, EveryThreadCountAndPipelineDrawsTheSameBytes) {
  const std::vector<ee::Qword> packet = mixedScene(2718);
  const std::vector<uint8_t> reference = draw(1, false, packet);
  // The pixels the rasteriser has always drawn for this scene: faster drawing changes none of them.
  EXPECT_EQ(digest(reference), 0xe3faf53df6d215dbull);
  // The scene really drew: much of the visible frame is covered.
  size_t nonZero = 0;
  for (size_t i = 0; i < 640 * 448 * 2; ++i) nonZero += reference[i] != 0;
  EXPECT_GT(nonZero, 640u * 448 * 2 / 2);
  expectEveryDrawMatches(packet, reference);
}

// The usual blend, the source over the frame by the source's alpha, in every state of the scene.
TEST(MixedScene, SourceOverFrameBlendingDrawsTheSameBytes) {
  const std::vector<ee::Qword> packet = mixedScene(2718, true);
  const std::vector<uint8_t> reference = draw(1, false, packet);
  EXPECT_EQ(digest(reference), 0x5960d33e5d788e0aull);
  expectEveryDrawMatches(packet, reference);
}

}  // namespace
