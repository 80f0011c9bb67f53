// Decoded texture levels against the memory they were read from, texel by texel, for every format,
// over bases inside a page, levels wider than their buffer and buffers that wrap past the end of
// memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/gs/texture.h"
#include "platform/gs/transfer.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

class TextureLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    gs::reset();
    gs::textureCacheClear();
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < gs::kVramBytes; ++i) gs::vram()[i] = uint8_t(rng() >> 7);
    for (uint16_t& h : gs::clutBuffer().half) h = uint16_t(rng());
  }
  void TearDown() override { gs::textureCacheClear(); }
};

// What texel (x, y) must decode to: the stored bits, expanded as the format says.
uint32_t expected(const gs::Layout& l, uint32_t tbp, uint32_t tbw, uint32_t x, uint32_t y, uint64_t texa) {
  const uint32_t raw = gs::readUnit(l, l.address(tbp, tbw, x, y));
  switch (l.unit) {
    case gs::Unit::Word: return raw;
    case gs::Unit::Word24: return gs::expand24(raw, texa);
    case gs::Unit::Half: return gs::expand16(raw, texa);
    default: {   // indexed, with a 32-bit CLUT at CSA 0
      const gs::ClutBuffer& c = gs::clutBuffer();
      return uint32_t(c.half[raw]) | uint32_t(c.half[256 + raw]) << 16;
    }
  }
}

// Every texel of a decoded level against what memory holds (the first three that differ reported).
void expectLevelHoldsMemory(const gs::TexLevel& level, const gs::Layout& l, uint32_t tbp, uint32_t tbw,
                            uint32_t w, uint32_t h, uint64_t texa) {
  ASSERT_EQ(level.width, w);
  ASSERT_EQ(level.height, h);
  ASSERT_GE(level.texels.size(), size_t(w) * h);
  uint32_t wrong = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      if (level.texels[size_t(y) * w + x] != expected(l, tbp, tbw, x, y, texa) && ++wrong <= 3)
        ADD_FAILURE() << "texel (" << x << ", " << y << ")";
  EXPECT_EQ(wrong, 0u);
}

TEST_F(TextureLevel, EveryFormatDecodesWhatMemoryHolds) {
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMCT16S, gs::PSMT8,
                              gs::PSMT4,   gs::PSMT8H,  gs::PSMT4HL, gs::PSMT4HH,  gs::PSMZ32};
  struct Case {
    uint32_t tbp, tbw, tw, th;
    const char* what;
  };
  const Case cases[] = {
      {64 * 32, 4, 8, 6, "as wide as its buffer"},
      {100 * 32 + 7, 2, 9, 8, "wider than its buffer, base inside a page"},
      {70 * 32, 10, 10, 9, "a 1024 x 512 level over a 640-wide frame"},
      {16383 - 40, 1, 8, 8, "wrapping past the end of memory"},
      {3 * 32, 0, 7, 7, "buffer width 0"},
      {5 * 32 + 3, 1, 2, 3, "smaller than a block"},
      {9 * 32, 1, 0, 0, "one texel"},
      {12 * 32, 1, 6, 0, "one row"},
  };
  const uint64_t texa = 0x00000060'000080A0ull;
  for (uint32_t psm : formats)
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "psm " << psm << ": " << c.what);
      const gs::Layout& l = *gs::layoutFor(psm);
      const uint32_t w = 1u << c.tw, h = 1u << c.th;
      const uint64_t tex0 = gs::makeTex0(c.tbp, c.tbw, psm, c.tw, c.th, 1, 0);
      const auto level = gs::textureLevel(c.tbp, c.tbw, psm, w, h, tex0, texa);
      expectLevelHoldsMemory(*level, l, c.tbp, c.tbw, w, h, texa);
    }
}

// A plain decoding of texel (x, y), written from the layout's address function and the TEXA and CLUT
// rules: the stored bits, a 16-bit or 24-bit colour given TEXA's alpha, an index looked up in `clut`
// (the CLUT buffer's halfwords) as CPSM and CSA say.
struct Reference {
  const gs::Layout& l;
  uint32_t tbp, tbw, cpsm, csa;
  uint32_t ta0, ta1;
  bool aem;
  const uint16_t* clut;
  uint32_t half(uint32_t c) const {
    const uint32_t rgb = (c & 31) << 3 | ((c >> 5) & 31) << 11 | ((c >> 10) & 31) << 19;
    return rgb | ((c & 0x8000) ? ta1 : (aem && (c & 0x7FFF) == 0) ? 0 : ta0) << 24;
  }
  uint32_t operator()(uint32_t x, uint32_t y) const {
    const uint32_t raw = gs::readUnit(l, l.address(tbp, tbw, x, y));
    switch (l.unit) {
      case gs::Unit::Word: return raw;
      case gs::Unit::Word24: return raw | ((aem && raw == 0) ? 0 : ta0) << 24;
      case gs::Unit::Half: return half(raw);
      default: break;
    }
    const bool big = l.bits == 8;
    if (cpsm == gs::PSMCT16 || cpsm == gs::PSMCT16S) return half(clut[big ? raw : csa * 16 + raw]);
    const uint32_t i = big ? raw : (csa & 15) * 16 + raw;
    return clut[i] | uint32_t(clut[256 + i]) << 16;
  }
};

// Every format decoded by both the 256-bit and the baseline loops against the plain decoding, texel
// by texel: sizes from 8 x 8 to 1024 x 512, buffers narrower and wider than the level, bases inside a
// page, levels running past the end of memory, both CLUT formats loaded both ways, TEXA's rules, and
// large levels patched after a write to one of their pages.
TEST_F(TextureLevel, EveryFormatDecodesAsThePlainReadingOnBothPaths) {
  std::mt19937 rng(23);
  // A quarter of the bytes zero, so that black 16-bit and 24-bit colours (AEM) come up often.
  for (uint32_t i = 0; i < gs::kVramBytes; ++i) gs::vram()[i] = rng() % 4 ? uint8_t(rng()) : 0;
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMCT16S, gs::PSMT8,
                              gs::PSMT4,   gs::PSMT8H,  gs::PSMT4HL, gs::PSMT4HH};
  struct Shape {
    uint32_t tbp, tbw, tw, th;
    const char* what;
  };
  const Shape shapes[] = {
      {64 * 32, 1, 3, 3, "8 x 8"},
      {65 * 32 + 5, 1, 4, 4, "16 x 16, base inside a page"},
      {66 * 32 + 2, 1, 6, 6, "64 x 64 in a 64-wide buffer"},
      {80 * 32 + 3, 4, 5, 7, "32 x 128 in a 256-wide buffer"},
      {100 * 32 + 9, 2, 9, 6, "512 x 64 over a 128-wide buffer"},
      {16383 - 70, 2, 7, 7, "128 x 128 running past the end of memory"},
      {120 * 32, 8, 9, 8, "512 x 256 as wide as its buffer"},
      {70 * 32, 10, 10, 9, "1024 x 512 over a 640-wide frame"},
  };
  struct Colours {
    uint32_t cpsm, csm, csa, ta0, ta1;
    bool aem;
  };
  const Colours colours[] = {
      {gs::PSMCT32, 0, 0, 0x80, 0x00, false},
      {gs::PSMCT16, 0, 21, 0x40, 0xFF, true},
      {gs::PSMCT16S, 1, 3, 0x00, 0x80, false},
      {gs::PSMCT32, 1, 5, 0x7F, 0x01, true},
  };
  for (const bool avx2 : {false, true}) {
    gs::textureDecodeUseAvx2(avx2);
    for (const uint32_t psm : formats) {
      const gs::Layout& l = *gs::layoutFor(psm);
      const bool indexed = l.unit != gs::Unit::Word && l.unit != gs::Unit::Word24 && l.unit != gs::Unit::Half;
      for (uint32_t s = 0; s < std::size(shapes); ++s)
        for (uint32_t k = 0; k < (indexed ? 4u : 2u); ++k) {
          const Shape& sh = shapes[s];
          const Colours& c = colours[indexed ? k : (k + s) % 2];
          SCOPED_TRACE(::testing::Message() << (avx2 ? "256-bit" : "baseline") << ", psm " << psm << ", "
                                            << sh.what << ", cpsm " << c.cpsm << " csm " << c.csm);
          gs::textureCacheClear();
          const uint64_t tex0 = gs::makeTex0(sh.tbp, sh.tbw, psm, sh.tw, sh.th, 1, 0, 300 * 32 + k, c.cpsm,
                                             c.csm, c.csa, 1);
          const uint64_t texa = gs::makeTexa(c.ta0, c.aem, c.ta1);
          if (indexed) gs::clutWrite(tex0, 2 | 1 << 6 | uint64_t(9) << 12);
          uint16_t clut[512];
          std::memcpy(clut, gs::clutBuffer().half, sizeof clut);
          const Reference ref{l, sh.tbp, sh.tbw, c.cpsm, c.csa, c.ta0, c.ta1, c.aem, clut};
          const uint32_t w = 1u << sh.tw, h = 1u << sh.th;
          auto expectPlain = [&](const gs::TexLevel& level) {
            ASSERT_EQ(level.width, w);
            ASSERT_EQ(level.height, h);
            uint32_t wrong = 0;
            for (uint32_t y = 0; y < h; ++y)
              for (uint32_t x = 0; x < w; ++x)
                if (level.texels[size_t(y) * w + x] != ref(x, y) && ++wrong <= 3)
                  ADD_FAILURE() << "texel (" << x << ", " << y << ")";
            EXPECT_EQ(wrong, 0u);
          };
          expectPlain(*gs::textureLevel(sh.tbp, sh.tbw, psm, w, h, tex0, texa));
          if (size_t(w) * h >= 64 * 1024) {   // patched where one page was written
            const uint32_t page = (sh.tbp / 32 + 3) % gs::kPages;
            for (uint32_t i = 0; i < gs::kPageBytes; ++i) gs::vram()[size_t(page) * gs::kPageBytes + i] ^= uint8_t(rng());
            gs::PageSet pages;
            pages.set(page);
            gs::notePagesWritten(pages);
            expectPlain(*gs::textureLevel(sh.tbp, sh.tbw, psm, w, h, tex0, texa));
          }
        }
    }
  }
  gs::textureDecodeUseAvx2(true);
}

// A place whose picture is new every time (a render target) stops being looked for by its blocks and
// is looked for again now and then: whichever way, each level holds what memory holds, also when the
// picture comes back to one decoded before.
TEST_F(TextureLevel, PicturesNewEachTimeDecodeWhatMemoryHolds) {
  const uint32_t tbp = 200 * 32, psm = gs::PSMCT16;
  const gs::Layout& l = *gs::layoutFor(psm);
  const uint64_t tex0 = gs::makeTex0(tbp, 1, psm, 6, 6, 1, 0), texa = 0x00000080'00000080ull;
  gs::PageSet page;
  page.set(200);
  uint8_t* first = gs::vram() + size_t(tbp) * gs::kBlockBytes;
  const uint8_t original = *first;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    *first = round % 5 == 4 ? original : uint8_t(original ^ (round + 1));
    gs::notePagesWritten(page);
    const auto level = gs::textureLevel(tbp, 1, psm, 64, 64, tex0, texa);
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x)
        ASSERT_EQ(level->texels[y * 64 + x], expected(l, tbp, 1, x, y, texa)) << x << ", " << y;
  }
}

// A CLUT load reads each entry where the layout puts it: CSM1's 16 x 16 block (index bits 3 and 4
// exchanged) or 8 x 2 one, CSM2's line of a buffer, 32-bit and 16-bit entries, CSA placing 16
// entries, and CLUTs whose blocks run past the end of memory.
TEST_F(TextureLevel, ClutLoadsReadEveryEntryWhereTheLayoutPutsIt) {
  struct Case {
    uint32_t psm, cpsm, cbp, csm, csa, cbw, cou, cov;
  };
  const Case cases[] = {
      {gs::PSMT8, gs::PSMCT32, 200 * 32 + 5, 0, 0, 0, 0, 0}, {gs::PSMT8, gs::PSMCT16, 200 * 32, 0, 0, 0, 0, 0},
      {gs::PSMT8, gs::PSMCT16S, 16383, 0, 0, 0, 0, 0},       {gs::PSMT8H, gs::PSMCT32, 16382, 0, 0, 0, 0, 0},
      {gs::PSMT4, gs::PSMCT32, 16383, 0, 7, 0, 0, 0},         {gs::PSMT4, gs::PSMCT16, 300 * 32 + 3, 0, 21, 0, 0, 0},
      {gs::PSMT4HL, gs::PSMCT32, 40 * 32, 0, 15, 0, 0, 0},    {gs::PSMT8, gs::PSMCT32, 100 * 32, 1, 0, 4, 3, 37},
      {gs::PSMT4, gs::PSMCT16, 100 * 32, 1, 5, 10, 2, 5},     {gs::PSMT4, gs::PSMCT32, 16380, 1, 3, 1, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "psm " << c.psm << " cpsm " << c.cpsm << " cbp " << c.cbp << " csm " << c.csm);
    const uint64_t tex0 = gs::makeTex0(0, 1, c.psm, 4, 4, 1, 0, c.cbp, c.cpsm, c.csm, c.csa, 1);
    const uint64_t texclut = c.cbw | c.cou << 6 | uint64_t(c.cov) << 12;
    gs::clutWrite(tex0, texclut);
    const bool c16 = c.cpsm != gs::PSMCT32;
    const gs::Layout& l = *gs::layoutFor(c16 ? c.cpsm : uint32_t(gs::PSMCT32));
    const bool big = c.psm == gs::PSMT8 || c.psm == gs::PSMT8H;
    const gs::ClutBuffer& buf = gs::clutBuffer();
    for (uint32_t i = 0; i < (big ? 256u : 16u); ++i) {
      uint32_t x = c.cou * 16 + i, y = c.cov;
      if (c.csm == 0) {
        const uint32_t p = big ? (i & ~0x18u) | (i & 8) << 1 | (i & 16) >> 1 : i;
        x = big ? p & 15 : p & 7, y = big ? p >> 4 : p >> 3;
      }
      const uint32_t v = gs::readUnit(l, l.address(c.cbp, c.csm ? c.cbw : 1, x, y));
      if (c16) {
        ASSERT_EQ(buf.half[big ? i : (c.csa * 16 + i) & 511], v) << "entry " << i;
      } else {
        const uint32_t idx = big ? i : ((c.csa & 15) * 16 + i) & 255;
        ASSERT_EQ(buf.half[idx], v & 0xFFFF) << "entry " << i;
        ASSERT_EQ(buf.half[256 + idx], v >> 16) << "entry " << i;
      }
    }
  }
}

// The CLUT buffer entries a CSM1 load of `tex0` must give from memory as it is now.
void expectClutHoldsMemory(uint64_t tex0) {
  const uint32_t psm = uint32_t(tex0 >> 20 & 63), cbp = uint32_t(tex0 >> 37 & 0x3FFF);
  const uint32_t cpsm = uint32_t(tex0 >> 51 & 15), csa = uint32_t(tex0 >> 56 & 31);
  const bool c16 = cpsm == gs::PSMCT16 || cpsm == gs::PSMCT16S, big = psm == gs::PSMT8;
  const gs::Layout& l = *gs::layoutFor(c16 ? cpsm : uint32_t(gs::PSMCT32));
  const gs::ClutBuffer& buf = gs::clutBuffer();
  for (uint32_t i = 0; i < (big ? 256u : 16u); ++i) {
    const uint32_t p = big ? (i & ~0x18u) | (i & 8) << 1 | (i & 16) >> 1 : i;
    const uint32_t v = gs::readUnit(l, l.address(cbp, 1, big ? p & 15 : p & 7, big ? p >> 4 : p >> 3));
    if (c16) {
      ASSERT_EQ(buf.half[big ? i : (csa * 16 + i) & 511], v) << "entry " << i;
    } else {
      const uint32_t idx = big ? i : ((csa & 15) * 16 + i) & 255;
      ASSERT_EQ(buf.half[idx] | uint32_t(buf.half[256 + idx]) << 16, v) << "entry " << i;
    }
  }
}

// A CLUT loaded again with the same fields reads what memory holds now: after a byte of one entry
// changed (in each of the blocks it lies in, by upload or by drawing), after other CLUTs were loaded
// into the same entries in between, and when its blocks run past the end of memory.
TEST_F(TextureLevel, ClutsLoadedAgainReadWhatMemoryHoldsNow) {
  struct Case {
    uint32_t psm, cpsm, cbp, csa;
  };
  const Case cases[] = {
      {gs::PSMT8, gs::PSMCT32, 200 * 32 + 4, 0}, {gs::PSMT8, gs::PSMCT16, 200 * 32 + 6, 0},
      {gs::PSMT8, gs::PSMCT32, 16382, 0},        {gs::PSMT4, gs::PSMCT32, 210 * 32, 7},
      {gs::PSMT4, gs::PSMCT16S, 16383, 21},
  };
  std::mt19937 rng(13);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "psm " << c.psm << " cpsm " << c.cpsm << " cbp " << c.cbp);
    const uint64_t tex0 = gs::makeTex0(0, 1, c.psm, 4, 4, 1, 0, c.cbp, c.cpsm, 0, c.csa, 1);
    const uint32_t blocks = c.psm == gs::PSMT4 ? 1 : c.cpsm == gs::PSMCT32 ? 4 : 2;
    gs::clutWrite(tex0, 0);
    expectClutHoldsMemory(tex0);
    for (uint32_t k = 0; k < blocks; ++k)
      for (bool drawn : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "block " << k << (drawn ? ", drawn" : ", uploaded"));
        const uint32_t block = (c.cbp + k) & (gs::kBlocks - 1);
        uint8_t& byte = gs::vram()[size_t(block) * gs::kBlockBytes + rng() % gs::kBlockBytes];
        if (drawn) {
          byte = uint8_t(byte + 1);
          gs::PageSet pages;
          pages.set(block / 32);
          gs::notePagesWritten(pages);
        } else {
          // The same byte through a transfer: the 32-bit pixel of the block (8 x 8 of them) holding it.
          const uint32_t at = uint32_t(&byte - gs::vram());
          const gs::Layout& l32 = *gs::layoutFor(gs::PSMCT32);
          for (uint32_t py = 0; py < 8; ++py)
            for (uint32_t px = 0; px < 8; ++px)
              if (l32.address(block, 1, px, py) == at / 4) {
                const uint32_t v = gs::readUnit(l32, at / 4) ^ 0x5Au << (at % 4 * 8);
                const uint8_t data[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
                upload(block, 1, gs::PSMCT32, px, py, 1, 1, data, 4);
              }
        }
        gs::clutWrite(tex0, 0);
        expectClutHoldsMemory(tex0);
      }
    // Other CLUTs into the same entries, then this one again.
    gs::clutWrite(gs::makeTex0(0, 1, c.psm, 4, 4, 1, 0, 300 * 32, c.cpsm, 0, c.csa, 1), 0);
    gs::clutWrite(gs::makeTex0(0, 1, gs::PSMT8, 4, 4, 1, 0, 310 * 32, gs::PSMCT32, 0, 0, 1), 0);
    gs::clutWrite(tex0, 0);
    expectClutHoldsMemory(tex0);
    // Again at once (the entries already in place), and after the CLUT buffer was written directly.
    gs::clutWrite(tex0, 0);
    expectClutHoldsMemory(tex0);
    std::fill(std::begin(gs::clutBuffer().half), std::end(gs::clutBuffer().half), uint16_t(0xBEEF));
    gs::clutWrite(tex0, 0);
    expectClutHoldsMemory(tex0);
  }
}

// A level whose memory was written in a page or two again holds what memory holds, the written
// tiles and the kept ones alike, also over a base inside a page and a level wider than its buffer.
TEST_F(TextureLevel, PartlyWrittenLevelsHoldWhatMemoryHolds) {
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT16, gs::PSMT8, gs::PSMT4, gs::PSMT8H};
  struct Case {
    uint32_t tbp, tbw, tw, th;
    const char* what;
  };
  const Case cases[] = {
      {64 * 32, 8, 9, 9, "as wide as its buffer"},
      {100 * 32 + 7, 4, 8, 8, "base inside a page"},
      {70 * 32, 10, 10, 9, "a 1024 x 512 level over a 640-wide frame"},
  };
  const uint64_t texa = 0x00000060'000080A0ull;
  std::mt19937 rng(5);
  for (uint32_t psm : formats)
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "psm " << psm << ": " << c.what);
      const gs::Layout& l = *gs::layoutFor(psm);
      const uint32_t w = 1u << c.tw, h = 1u << c.th;
      const uint64_t tex0 = gs::makeTex0(c.tbp, c.tbw, psm, c.tw, c.th, 1, 0);
      gs::textureLevel(c.tbp, c.tbw, psm, w, h, tex0, texa);
      // Two pages the level reads: one near its start, one further in.
      gs::PageSet pages;
      for (uint32_t page : {c.tbp / 32 + 1, c.tbp / 32 + 9}) {
        pages.set(page);
        for (uint32_t i = 0; i < gs::kPageBytes; ++i) gs::vram()[size_t(page) * gs::kPageBytes + i] = uint8_t(rng());
      }
      gs::notePagesWritten(pages);
      const auto level = gs::textureLevel(c.tbp, c.tbw, psm, w, h, tex0, texa);
      expectLevelHoldsMemory(*level, l, c.tbp, c.tbw, w, h, texa);
    }
}

// A large level patched after writes to its memory, while earlier decodings of it are still held
// (by primitives waiting to draw) or let go: every level handed out holds what memory held when it was
// handed out, and keeps holding it while it is held, whichever earlier decoding the next one is made
// from (a copy of the last, the one before it patched again, or the last patched where it lies).
TEST_F(TextureLevel, PatchedLevelsLeaveTheLevelsStillHeldAlone) {
  const uint32_t tbp = 64 * 32, tbw = 8, tw = 9, th = 9, w = 1u << tw, h = 1u << th;
  const uint64_t texa = 0x00000060'000080A0ull;
  std::mt19937 rng(9);
  auto writePage = [&](uint32_t page) {
    for (uint32_t i = 0; i < gs::kPageBytes; ++i) gs::vram()[size_t(page) * gs::kPageBytes + i] = uint8_t(rng());
    gs::PageSet pages;
    pages.set(page);
    gs::notePagesWritten(pages);
  };
  for (uint32_t psm : {gs::PSMCT32, gs::PSMCT16, gs::PSMT8}) {
    SCOPED_TRACE(::testing::Message() << "psm " << psm);
    gs::textureCacheClear();
    const gs::Layout& l = *gs::layoutFor(psm);
    const uint64_t tex0 = gs::makeTex0(tbp, tbw, psm, tw, th, 1, 0);
    auto level = [&] { return gs::textureLevel(tbp, tbw, psm, w, h, tex0, texa); };
    auto first = level();
    const auto firstTexels = first->texels;
    writePage(tbp / 32 + 1);
    auto second = level();   // the first still held
    EXPECT_NE(second, first);
    EXPECT_EQ(first->texels, firstTexels);
    expectLevelHoldsMemory(*second, l, tbp, tbw, w, h, texa);
    const auto secondTexels = second->texels;
    first.reset();
    writePage(tbp / 32 + 9);
    auto third = level();   // the second held, the first let go
    EXPECT_EQ(second->texels, secondTexels);
    expectLevelHoldsMemory(*third, l, tbp, tbw, w, h, texa);
    const auto thirdTexels = third->texels;
    second.reset();
    writePage(tbp / 32 + 30);
    auto fourth = level();   // the third held, the second let go: written since it, two pages
    EXPECT_EQ(third->texels, thirdTexels);
    expectLevelHoldsMemory(*fourth, l, tbp, tbw, w, h, texa);
    third.reset();
    fourth.reset();
    writePage(tbp / 32 + 1);
    expectLevelHoldsMemory(*level(), l, tbp, tbw, w, h, texa);   // nothing held
    writePage(tbp / 32 + 20);
    expectLevelHoldsMemory(*level(), l, tbp, tbw, w, h, texa);
  }
}

// Switching between two textures and back must give what memory and the CLUT buffer hold now: a
// CLUT loaded in between, a CLUT slot chosen by CSA, or a write to the first texture's pages (after
// both were looked up once, so each is found again the cheap way).
TEST_F(TextureLevel, SwitchingBackSeesWhatChangedInBetween) {
  struct Case {
    uint32_t psm, cpsm;
    const char* change;
  };
  const Case cases[] = {
      {gs::PSMT8, gs::PSMCT32, "clut load"},  {gs::PSMT8, gs::PSMCT16, "clut load"},
      {gs::PSMT4, gs::PSMCT32, "clut load"},  {gs::PSMT4, gs::PSMCT16, "clut load"},
      {gs::PSMT4, gs::PSMCT32, "csa"},        {gs::PSMT4, gs::PSMCT16, "csa"},
      {gs::PSMT8, gs::PSMCT32, "page write"}, {gs::PSMCT16, gs::PSMCT32, "page write"},
  };
  const uint32_t tbpA = 64 * 32, tbpB = 120 * 32, cbp = 300 * 32;
  const uint64_t texa = 0x00000060'000080A0ull;
  std::mt19937 rng(9);
  auto randomPage = [&](uint32_t page) {
    for (uint32_t i = 0; i < gs::kPageBytes; ++i) gs::vram()[size_t(page) * gs::kPageBytes + i] = uint8_t(rng());
    gs::PageSet set;
    set.set(page);
    gs::notePagesWritten(set);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "psm " << c.psm << " cpsm " << c.cpsm << ": " << c.change);
    const bool csa = std::strcmp(c.change, "csa") == 0;
    const uint64_t load = gs::makeTex0(tbpA, 1, c.psm, 6, 6, 1, 0, cbp, c.cpsm, 0, 0, 1);
    const uint64_t a = gs::makeTex0(tbpA, 1, c.psm, 6, 6, 1, 0, cbp, c.cpsm, 0, 0, 0);
    const uint64_t b = gs::makeTex0(tbpB, 1, c.psm, 6, 6, 1, 0, cbp, c.cpsm, 0, 0, 0);
    const uint64_t again = csa ? gs::makeTex0(tbpA, 1, c.psm, 6, 6, 1, 0, cbp, c.cpsm, 0, 3, 0) : a;
    randomPage(cbp / 32);
    gs::clutWrite(load, 0);
    for (int i = 0; i < 2; ++i) {
      gs::textureLevel(tbpA, 1, c.psm, 64, 64, a, texa);
      gs::textureLevel(tbpB, 1, c.psm, 64, 64, b, texa);
    }
    if (std::strcmp(c.change, "clut load") == 0) {
      randomPage(cbp / 32);
      gs::clutWrite(load, 0);
    } else if (!csa) {
      randomPage(tbpA / 32);
    }
    const auto level = gs::textureLevel(tbpA, 1, c.psm, 64, 64, again, texa);
    const gs::ClutBuffer clut = gs::clutBuffer();
    const gs::Layout& l = *gs::layoutFor(c.psm);
    const uint32_t slot = csa ? 3 : 0;
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        const uint32_t raw = gs::readUnit(l, l.address(tbpA, 1, x, y));
        uint32_t want;
        if (l.unit == gs::Unit::Half) {
          want = gs::expand16(raw, texa);
        } else if (c.cpsm == gs::PSMCT16) {
          want = gs::expand16(clut.half[c.psm == gs::PSMT8 ? raw : (slot * 16 + raw) & 511], texa);
        } else {
          const uint32_t idx = c.psm == gs::PSMT8 ? raw : (slot * 16 + raw) & 255;
          want = uint32_t(clut.half[idx]) | uint32_t(clut.half[256 + idx]) << 16;
        }
        if (level->texels[y * 64 + x] != want && ++wrong <= 3) ADD_FAILURE() << "texel (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0u);
  }
}

// What an indexed texel must decode to under the CLUT buffer as it is now.
uint32_t expectedIndexed(uint32_t psm, uint32_t cpsm, uint32_t csa, uint32_t raw, uint64_t texa) {
  const gs::ClutBuffer& clut = gs::clutBuffer();
  const bool eight = psm == gs::PSMT8;
  if (cpsm == gs::PSMCT16) return gs::expand16(clut.half[eight ? raw : (csa * 16 + raw) & 511], texa);
  const uint32_t idx = eight ? raw : ((csa & 15) * 16 + raw) & 255;
  return uint32_t(clut.half[idx]) | uint32_t(clut.half[256 + idx]) << 16;
}

// Every texel of a 64 x 64 indexed level at `tbp` (TBW 1) as the CLUT buffer decodes it now.
template <class Level>
void expectIndexedLevel(const Level& level, uint32_t tbp, uint32_t psm, uint32_t cpsm, uint32_t csa, uint64_t texa) {
  const gs::Layout& l = *gs::layoutFor(psm);
  uint32_t wrong = 0;
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) {
      const uint32_t want = expectedIndexed(psm, cpsm, csa, gs::readUnit(l, l.address(tbp, 1, x, y)), texa);
      if (level->texels[y * 64 + x] != want && ++wrong <= 3) ADD_FAILURE() << "texel (" << x << ", " << y << ")";
    }
  EXPECT_EQ(wrong, 0u);
}

// A level is found again while the CLUT entries its palette came from hold what they held, also after
// other entries changed and when entries changed and were set back; a change to one entry it uses
// (either half of a 32-bit entry, the slot CSA picks) gives a level with the new colour.
TEST_F(TextureLevel, PaletteEntriesDecideWhetherALevelIsFoundAgain) {
  struct Case {
    uint32_t psm, cpsm, csa, half;   // the CLUT buffer halfword changed
    bool used;
  };
  const Case cases[] = {
      {gs::PSMT8, gs::PSMCT32, 0, 17, true},         {gs::PSMT8, gs::PSMCT32, 0, 256 + 200, true},
      {gs::PSMT8, gs::PSMCT16, 0, 255, true},        {gs::PSMT8, gs::PSMCT16, 0, 300, false},
      {gs::PSMT4, gs::PSMCT32, 3, 3 * 16 + 5, true}, {gs::PSMT4, gs::PSMCT32, 3, 256 + 3 * 16 + 15, true},
      {gs::PSMT4, gs::PSMCT32, 3, 4 * 16, false},    {gs::PSMT4, gs::PSMCT32, 19, 3 * 16, true},
      {gs::PSMT4, gs::PSMCT16, 20, 20 * 16 + 15, true}, {gs::PSMT4, gs::PSMCT16, 20, 21 * 16, false},
      {gs::PSMT4, gs::PSMCT16, 3, 256 + 3 * 16, false},
  };
  const uint32_t tbp = 64 * 32;
  const uint64_t texa = 0x00000060'000080A0ull;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "psm " << c.psm << " cpsm " << c.cpsm << " csa " << c.csa << " half "
                                      << c.half);
    const uint64_t tex0 = gs::makeTex0(tbp, 1, c.psm, 6, 6, 1, 0, 0, c.cpsm, 0, c.csa, 0);
    const auto first = gs::textureLevel(tbp, 1, c.psm, 64, 64, tex0, texa);
    const uint16_t was = gs::clutBuffer().half[c.half];
    gs::clutBuffer().half[c.half] = uint16_t(was ^ 0x5A5A);
    const auto changed = gs::textureLevel(tbp, 1, c.psm, 64, 64, tex0, texa);
    if (c.used) {
      EXPECT_NE(changed, first);
      expectIndexedLevel(changed, tbp, c.psm, c.cpsm, c.csa, texa);
    } else {
      EXPECT_EQ(changed, first);
    }
    gs::clutBuffer().half[c.half] = was;
    EXPECT_EQ(gs::textureLevel(tbp, 1, c.psm, 64, 64, tex0, texa), first);
  }
}

// A texture written again with the bytes it held (uploaded again to the same place) is found again;
// one texel different and its level is decoded from memory again.
TEST_F(TextureLevel, TextureWrittenAgainWithTheSameBytesIsFoundAgain) {
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  const uint32_t tbp = 90 * 32;
  const uint64_t texa = 0x00000060'000080A0ull;
  for (uint32_t psm : formats) {
    SCOPED_TRACE(::testing::Message() << "psm " << psm);
    const gs::Layout& l = *gs::layoutFor(psm);
    const uint64_t tex0 = gs::makeTex0(tbp, 1, psm, 6, 6, 1, 0);
    gs::PageSet pages;
    gs::addRectPages(pages, psm, tbp, 1, 0, 0, 64, 64);
    const auto first = gs::textureLevel(tbp, 1, psm, 64, 64, tex0, texa);
    gs::notePagesWritten(pages);
    EXPECT_EQ(gs::textureLevel(tbp, 1, psm, 64, 64, tex0, texa), first);
    const uint32_t a = l.address(tbp, 1, 37, 41);
    gs::writeUnit(l, a, gs::readUnit(l, a) ^ 1);
    gs::notePagesWritten(pages);
    const auto again = gs::textureLevel(tbp, 1, psm, 64, 64, tex0, texa);
    EXPECT_NE(again, first);
    uint32_t wrong = 0;
    for (uint32_t y = 0; y < 64; ++y)
      for (uint32_t x = 0; x < 64; ++x) {
        const uint32_t raw = gs::readUnit(l, l.address(tbp, 1, x, y));
        const uint32_t want = l.unit == gs::Unit::Word   ? raw
                              : l.unit == gs::Unit::Half ? gs::expand16(raw, texa)
                                                         : expectedIndexed(psm, gs::PSMCT32, 0, raw, texa);
        if (again->texels[y * 64 + x] != want && ++wrong <= 3) ADD_FAILURE() << "texel (" << x << ", " << y << ")";
      }
    EXPECT_EQ(wrong, 0u);
  }
}

// TEXA's alpha rules over whole blocks of 16-bit and 24-bit colours: the top bit's alpha, black
// taken as transparent only with AEM, and the bits around each colour field.
TEST_F(TextureLevel, SixteenAndTwentyFourBitTexelsTakeTexaAlpha) {
  const uint32_t colours16[] = {0x0000, 0x8000, 0x7FFF, 0xFFFF, 0x0001, 0x801F, 0x7C00, 0x03E0, 0x8400, 0x0020};
  const uint32_t colours24[] = {0x000000, 0xFF000000, 0x000001, 0xFFFFFF, 0x12800000, 0x00FF00, 0x800000, 0x7F7F7F};
  struct Case {
    uint32_t psm;
    uint64_t texa;
  };
  const Case cases[] = {{gs::PSMCT16, 0x00000060'000080A0ull}, {gs::PSMCT16, 0x000000F0'00000011ull},
                        {gs::PSMCT16S, 0x00000060'000080A0ull}, {gs::PSMCT24, 0x00000060'000080A0ull},
                        {gs::PSMCT24, 0x000000F0'00000011ull}};
  const uint32_t tbp = 150 * 32, w = 32, h = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "psm " << c.psm << " texa " << std::hex << c.texa);
    const gs::Layout& l = *gs::layoutFor(c.psm);
    const bool sixteen = l.unit == gs::Unit::Half;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t i = (y * 7 + x * 3) % (sixteen ? 10 : 8);
        gs::writeUnit(l, l.address(tbp, 1, x, y), sixteen ? colours16[i] : colours24[i]);
      }
    gs::PageSet pages;
    gs::addRectPages(pages, c.psm, tbp, 1, 0, 0, w, h);
    gs::notePagesWritten(pages);
    const auto level = gs::textureLevel(tbp, 1, c.psm, w, h, gs::makeTex0(tbp, 1, c.psm, 5, 4, 1, 0), c.texa);
    expectLevelHoldsMemory(*level, l, tbp, 1, w, h, c.texa);
  }
}

// Every page's write count, and the count of all writes.
struct Generations {
  uint64_t page[gs::kPages];
  uint64_t memory;
  Generations() {
    for (uint32_t p = 0; p < gs::kPages; ++p) page[p] = gs::pageGeneration(p);
    memory = gs::memoryGeneration();
  }
};

// Host data into a rectangle: through the GIF in one packet, or straight to the transfer `chunk`
// bytes at a time.
void sendRect(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
              const std::vector<uint8_t>& data, size_t chunk) {
  if (!chunk) return upload(bp, bw, psm, x, y, w, h, data.data(), data.size());
  gs::transferStart(0, gs::makeBitbltbuf(0, 0, 0, bp, bw, psm), gs::makeTrxpos(0, 0, x, y), gs::makeTrxreg(w, h));
  for (size_t i = 0; i < data.size(); i += chunk) gs::transferWrite(data.data() + i, std::min(chunk, data.size() - i));
}

// An upload of the bytes memory already holds leaves every page's write count alone, so the levels
// read from them are found again as they are; one pixel different, anywhere in the rectangle, raises
// the count of that pixel's page and the level then holds the new pixel. Uploads a column at a
// time, a pixel at a time and split across writes.
TEST_F(TextureLevel, UploadsOfTheBytesMemoryHoldsKeepItsLevels) {
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMT8,
                              gs::PSMT4,   gs::PSMT8H,  gs::PSMT4HH, gs::PSMZ32};
  struct Place {
    uint32_t x, y, w, h;
    size_t chunk;
    const char* what;
  };
  const Place places[] = {{0, 0, 64, 64, 0, "whole blocks"},
                          {3, 5, 45, 27, 0, "pixel by pixel"},
                          {0, 0, 64, 64, 7, "whole blocks, 7 bytes a write"},
                          {32, 16, 32, 48, 5, "pixel by pixel, 5 bytes a write"}};
  const uint32_t tbp = 120 * 32, tbw = 1;
  const uint64_t texa = 0x00000060'000080A0ull;
  for (uint32_t psm : formats)
    for (const Place& at : places) {
      const gs::Layout& l = *gs::layoutFor(psm);
      const uint64_t tex0 = gs::makeTex0(tbp, tbw, psm, 6, 6, 1, 0);
      const uint32_t bits = uint32_t(gs::transferBytes(psm, 2, 1) * 4), n = at.w * at.h;
      for (uint32_t changed : {0u, n / 2 + 3, n - 1}) {
        SCOPED_TRACE(::testing::Message() << "psm " << psm << ", " << at.what << ", pixel " << changed);
        std::vector<uint8_t> data =
            download(tbp, tbw, psm, at.x, at.y, at.w, at.h, size_t(gs::transferBytes(psm, at.w, at.h)));
        const auto first = gs::textureLevel(tbp, tbw, psm, 64, 64, tex0, texa);
        const Generations before;
        sendRect(tbp, tbw, psm, at.x, at.y, at.w, at.h, data, at.chunk);
        const Generations same;
        EXPECT_EQ(same.memory, before.memory);
        for (uint32_t p = 0; p < gs::kPages; ++p) ASSERT_EQ(same.page[p], before.page[p]) << "page " << p;
        EXPECT_EQ(gs::textureLevel(tbp, tbw, psm, 64, 64, tex0, texa), first);

        data[size_t(changed) * bits / 8] ^= uint8_t(1u << (size_t(changed) * bits % 8));
        sendRect(tbp, tbw, psm, at.x, at.y, at.w, at.h, data, at.chunk);
        const uint32_t x = at.x + changed % at.w, y = at.y + changed / at.w;
        const uint32_t page = l.pageOf(l.address(tbp, tbw, x, y));
        EXPECT_GT(gs::pageGeneration(page), before.page[page]);
        const auto again = gs::textureLevel(tbp, tbw, psm, 64, 64, tex0, texa);
        EXPECT_NE(again, first);
        expectLevelHoldsMemory(*again, l, tbp, tbw, 64, 64, texa);
      }
    }
}

// The same for local-to-local copies: one onto a copy of itself leaves the counts alone, one that
// changes a pixel raises its page's.
TEST_F(TextureLevel, LocalCopiesOfWhatTheDestinationHoldsKeepItsLevels) {
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  const uint32_t src = 60 * 32, dst = 140 * 32;
  for (uint32_t psm : formats) {
    SCOPED_TRACE(::testing::Message() << "psm " << psm);
    const gs::Layout& l = *gs::layoutFor(psm);
    const uint64_t tex0 = gs::makeTex0(dst, 1, psm, 5, 5, 1, 0);
    auto copy = [&] {
      gs::transferStart(2, gs::makeBitbltbuf(src, 1, psm, dst, 1, psm), gs::makeTrxpos(0, 0, 0, 0),
                        gs::makeTrxreg(32, 32));
    };
    copy();
    const auto first = gs::textureLevel(dst, 1, psm, 32, 32, tex0, 0);
    const Generations before;
    copy();
    EXPECT_EQ(gs::memoryGeneration(), before.memory);
    EXPECT_EQ(gs::textureLevel(dst, 1, psm, 32, 32, tex0, 0), first);
    const uint32_t a = l.address(src, 1, 17, 30);
    gs::writeUnit(l, a, gs::readUnit(l, a) ^ 1);
    copy();
    EXPECT_GT(gs::pageGeneration(l.pageOf(l.address(dst, 1, 17, 30))), before.page[l.pageOf(l.address(dst, 1, 17, 30))]);
    const auto again = gs::textureLevel(dst, 1, psm, 32, 32, tex0, 0);
    EXPECT_NE(again, first);
    expectLevelHoldsMemory(*again, l, dst, 1, 32, 32, 0);
  }
}

// A level whose page it shares with another texture: uploads to the other one (new bytes each time)
// leave the level found again as it was; a pixel of its own changed by an upload (whole columns or a
// pixel at a time), by a local copy or by drawing (its page noted written as a whole), and it holds
// the new memory.
TEST_F(TextureLevel, WritesBesideALevelInItsPagesKeepIt) {
  const uint32_t formats[] = {gs::PSMCT32, gs::PSMCT16, gs::PSMT8, gs::PSMT4};
  enum class Change { UploadColumns, UploadPixels, Copy, Drawing };
  const uint32_t tbp = 200 * 32, other = 80 * 32;
  std::mt19937 rng(3);
  for (uint32_t psm : formats)
    for (Change change : {Change::UploadColumns, Change::UploadPixels, Change::Copy, Change::Drawing}) {
      SCOPED_TRACE(::testing::Message() << "psm " << psm << ", change " << int(change));
      gs::textureCacheClear();
      const gs::Layout& l = *gs::layoutFor(psm);
      const uint64_t tex0 = gs::makeTex0(tbp, 1, psm, 5, 5, 1, 0);
      std::vector<uint8_t> bytes(gs::transferBytes(psm, 32, 32));
      auto fresh = [&] {
        for (uint8_t& b : bytes) b = uint8_t(rng());
        return bytes;
      };
      sendRect(tbp, 1, psm, 0, 0, 32, 32, fresh(), 0);
      const std::vector<uint8_t> own = bytes;
      const auto first = gs::textureLevel(tbp, 1, psm, 32, 32, tex0, 0);
      for (int i = 0; i < 3; ++i) {
        const uint64_t page = gs::pageGeneration(l.pageOf(l.address(tbp, 1, 0, 0)));
        sendRect(tbp, 1, psm, 32, 0, 32, 32, fresh(), 0);
        ASSERT_GT(gs::pageGeneration(l.pageOf(l.address(tbp, 1, 0, 0))), page);
        EXPECT_EQ(gs::textureLevel(tbp, 1, psm, 32, 32, tex0, 0), first);
      }
      const uint32_t a = l.address(tbp, 1, 9, 21);
      std::vector<uint8_t> changed = own;
      changed[gs::transferBytes(psm, 32, 21) + gs::transferBytes(psm, 9, 1)] ^= 0x11;
      switch (change) {
        case Change::UploadColumns: sendRect(tbp, 1, psm, 0, 0, 32, 32, changed, 0); break;
        case Change::UploadPixels: sendRect(tbp, 1, psm, 0, 0, 32, 32, changed, 1); break;
        case Change::Copy:
          sendRect(other, 1, psm, 0, 0, 32, 32, changed, 0);
          gs::transferStart(2, gs::makeBitbltbuf(other, 1, psm, tbp, 1, psm), gs::makeTrxpos(0, 0, 0, 0),
                            gs::makeTrxreg(32, 32));
          break;
        case Change::Drawing: {
          gs::writeUnit(l, a, gs::readUnit(l, a) ^ 1);
          gs::PageSet pages;
          pages.set(l.pageOf(a));
          gs::notePagesWritten(pages);
          break;
        }
      }
      const auto again = gs::textureLevel(tbp, 1, psm, 32, 32, tex0, 0);
      EXPECT_NE(again, first);
      expectLevelHoldsMemory(*again, l, tbp, 1, 32, 32, 0);
    }
}

// A level found again after a write that left its bytes as they were (its blocks compared once and
// their write counts noted then), then one texel in its last block row written through each way
// memory is written: an upload, a local copy, a sprite drawn into it as a render target. Each gives
// what memory holds; a sprite drawn in the colour the texels hold leaves the level as it was.
TEST_F(TextureLevel, LevelsCheckedOnceSeeTheNextWrite) {
  enum class Way { Upload, Copy, Drawn, DrawnSameColour };
  const uint32_t tbp = 200 * 32, other = 80 * 32, psm = gs::PSMCT32;
  const gs::Layout& l = *gs::layoutFor(psm);
  const uint64_t tex0 = gs::makeTex0(tbp, 1, psm, 6, 5, 1, 0);   // 64 x 32: the whole of page 200
  auto level = [&] { return gs::textureLevel(tbp, 1, psm, 64, 32, tex0, 0); };
  auto draw = [&](uint32_t colour) {
    Packet p;
    p.ad(gs::FRAME_1, gs::makeFrame(tbp / 32, 1, psm, 0))
        .ad(gs::ZBUF_1, gs::makeZbuf(300, gs::PSMZ32, true))
        .ad(gs::XYOFFSET_1, 0)
        .ad(gs::SCISSOR_1, gs::makeScissor(0, 63, 0, 31))
        .ad(gs::TEST_1, gs::makeTest(false, 1, 0, 0, false, false, true, 1))
        .ad(gs::PRMODECONT, 1)
        .ad(gs::ALPHA_1, 0)
        .ad(gs::DTHE, 0)
        .ad(gs::PRIM, gs::PRIM_SPRITE)
        .ad(gs::RGBAQ, uint64_t(colour) | 0x3F800000ull << 32)
        .ad(gs::XYZ2, gs::makeXyz(px(60), px(29), 0))
        .ad(gs::XYZ2, gs::makeXyz(px(61), px(30), 0));
    p.send();
    gs::finish();
  };
  for (Way way : {Way::Upload, Way::Copy, Way::Drawn, Way::DrawnSameColour}) {
    SCOPED_TRACE(::testing::Message() << "way " << int(way));
    gs::textureCacheClear();
    const auto first = level();
    gs::PageSet page;
    page.set(tbp / 32);
    gs::notePagesWritten(page);   // drawn over, every byte as it was
    ASSERT_EQ(level(), first);
    const uint32_t held = pixel(tbp, 1, psm, 60, 29), changed = held ^ 0x00400000;
    switch (way) {
      case Way::Upload: upload(tbp, 1, psm, 60, 29, 1, 1, &changed, 4); break;
      case Way::Copy:
        upload(other, 1, psm, 0, 0, 1, 1, &changed, 4);
        gs::transferStart(2, gs::makeBitbltbuf(other, 1, psm, tbp, 1, psm), gs::makeTrxpos(0, 0, 60, 29),
                          gs::makeTrxreg(1, 1));
        break;
      case Way::Drawn: draw(changed); break;
      case Way::DrawnSameColour: draw(held); break;
    }
    const auto again = level();
    if (way == Way::DrawnSameColour) {
      EXPECT_EQ(again, first);
    } else {
      EXPECT_EQ(pixel(tbp, 1, psm, 60, 29), changed);
      EXPECT_NE(again, first);
    }
    expectLevelHoldsMemory(*again, l, tbp, 1, 64, 32, 0);
  }
}

// CLUT loads between two looks at one indexed texture: the texture's level is found again when the
// CLUT entries it reads hold what they held (the same CLUT loaded again, after others, or no load at
// all), and holds the new colours when they changed: its CLUT's memory written and loaded again,
// another CLUT loaded into the entries it reads, CSA or CLD choosing otherwise, a CSM2 load, the
// CLUT buffer written directly.
TEST_F(TextureLevel, ClutLoadsBetweenLooksDecideWhetherALevelIsFoundAgain) {
  const uint32_t tbp = 64 * 32, a = 300 * 32, b = 310 * 32;
  struct Case {
    const char* what;
    uint32_t psm, cpsm, csa;
    std::function<void(uint32_t psm, uint32_t cpsm, uint32_t csa)> between;
    bool foundAgain;
  };
  auto load = [](uint32_t psm, uint32_t cbp, uint32_t cpsm, uint32_t csa, uint32_t cld, uint32_t csm = 0) {
    gs::writeRegister(gs::TEX0_1, gs::makeTex0(tbp, 1, psm, 6, 6, 1, 0, cbp, cpsm, csm, csa, cld));
  };
  auto poke = [](uint32_t cbp, uint32_t cpsm) {   // one entry of the CLUT at cbp changed by an upload
    const uint32_t v = pixel(cbp, 1, cpsm, 3, 1) ^ 0x0101;
    upload(cbp, 1, cpsm, 3, 1, 1, 1, &v, cpsm == gs::PSMCT16 ? 2 : 4);
  };
  const Case cases[] = {
      {"no load", gs::PSMT8, gs::PSMCT32, 0, [&](uint32_t, uint32_t, uint32_t) {}, true},
      {"the same CLUT again", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, a, c, s, 1); }, true},
      {"another CLUT, then the first again", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, b, c, s, 1), load(p, a, c, s, 1); }, true},
      {"another CLUT", gs::PSMT8, gs::PSMCT16, 0, [&](uint32_t p, uint32_t c, uint32_t s) { load(p, b, c, s, 1); },
       false},
      {"its memory written, loaded again", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) { poke(a, c), load(p, a, c, s, 1); }, false},
      {"its memory written, not loaded", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) { poke(a, c), load(p, a, c, s, 0); }, true},
      {"CLD 4 at the address loaded last", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, a, c, s, 2), poke(a, c), load(p, a, c, s, 4); }, true},
      {"CLD 5 at another address", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, a, c, s, 3), load(p, b, c, s, 5); }, false},
      {"16 entries loaded into its CSA", gs::PSMT4, gs::PSMCT32, 3,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, b, c, s, 1); }, false},
      {"16 entries loaded at another CSA", gs::PSMT4, gs::PSMCT32, 3,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, b, c, s + 1, 1); }, true},
      {"another CLUT into its CSA, then its own again", gs::PSMT4, gs::PSMCT16, 20,
       [&](uint32_t p, uint32_t c, uint32_t s) { load(p, b, c, s, 1), load(p, a, c, s, 1); }, true},
      {"16 entries into a 256-entry CLUT", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t, uint32_t c, uint32_t) { load(gs::PSMT4, b, c, 5, 1); }, false},
      {"a CSM2 line", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t p, uint32_t c, uint32_t s) {
         gs::writeRegister(gs::TEXCLUT, 1 | 2 << 6 | 5 << 12);
         load(p, b, c, s, 1, 1);
       },
       false},
      {"the CLUT buffer written", gs::PSMT8, gs::PSMCT32, 0,
       [&](uint32_t, uint32_t, uint32_t) { gs::clutBuffer().half[256 + 77] ^= 0x0800; }, false},
  };
  const uint64_t texa = 0x00000060'000080A0ull;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gs::textureCacheClear();
    const uint64_t tex0 = gs::makeTex0(tbp, 1, c.psm, 6, 6, 1, 0, a, c.cpsm, 0, c.csa, 0);
    auto look = [&] { return gs::textureLevel(tbp, 1, c.psm, 64, 64, tex0, texa); };
    load(c.psm, a, c.cpsm, c.csa, 1);
    const auto first = look();
    ASSERT_EQ(look(), first);
    c.between(c.psm, c.cpsm, c.csa);
    const auto again = look();
    EXPECT_EQ(again == first, c.foundAgain);
    expectIndexedLevel(again, tbp, c.psm, c.cpsm, c.csa, texa);
  }
}

// A large level drawn anew every time (a render target sampled as a texture), every page of it
// written between looks, while the levels handed out before are held or let go: each holds what
// memory held when it was handed out, also when the next one is decoded into the memory of one let go.
TEST_F(TextureLevel, LevelsDecodedAnewLeaveTheLevelsStillHeldAlone) {
  const uint32_t tbp = 64 * 32, tbw = 4, psm = gs::PSMCT32, w = 256, h = 256;
  const gs::Layout& l = *gs::layoutFor(psm);
  const uint64_t tex0 = gs::makeTex0(tbp, tbw, psm, 8, 8, 1, 0);
  gs::PageSet pages;
  gs::addRectPages(pages, psm, tbp, tbw, 0, 0, w, h);
  std::mt19937 rng(4);
  std::vector<std::pair<std::shared_ptr<const gs::TexLevel>, std::vector<uint32_t, gs::UnsetAllocator<uint32_t>>>> held;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    for (uint32_t p = 0; p < gs::kPages; ++p)
      if (pages.test(p))
        for (uint32_t i = 0; i < gs::kPageBytes; i += 61) gs::vram()[size_t(p) * gs::kPageBytes + i] = uint8_t(rng());
    gs::notePagesWritten(pages);
    auto level = gs::textureLevel(tbp, tbw, psm, w, h, tex0, 0);
    expectLevelHoldsMemory(*level, l, tbp, tbw, w, h, 0);
    for (const auto& [before, texels] : held) EXPECT_EQ(before->texels, texels);
    if (round % 3 == 0) held.clear();   // let go: the next may be decoded into them
    if (round % 2 == 0) held.emplace_back(level, level->texels);
  }
}


// A place whose picture is new each time (so its levels are no longer looked for by their blocks),
// then written between looks: beside the level in its pages (the level found again when it is small
// enough to keep its bytes), into one of its blocks, or, for indexed formats, a CLUT loaded between
// looks. Every level handed out matches a fresh decode of memory as it is then.
TEST_F(TextureLevel, PicturesNewEachTimeSeeWritesBesideAndIntoThem) {
  struct Case {
    uint32_t psm, tw, th;
    bool keepsBytes;   // small enough to be found again after a write beside it
  };
  const Case cases[] = {
      {gs::PSMCT32, 5, 5, true},  {gs::PSMCT16, 6, 5, true}, {gs::PSMT8, 7, 7, true},
      {gs::PSMT4, 6, 6, true},    {gs::PSMT8, 8, 8, true},   {gs::PSMCT32, 8, 8, false},
  };
  enum class Write { Beside, Into, Clut };
  const uint32_t tbp = 200 * 32, clutA = 300 * 32, clutB = 310 * 32;
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    const gs::Layout& l = *gs::layoutFor(c.psm);
    const bool indexed = c.psm == gs::PSMT8 || c.psm == gs::PSMT4;
    const uint32_t w = 1u << c.tw, h = 1u << c.th, tbw = std::max(1u, w / 64);
    uint32_t cbp = clutA;
    auto tex0 = [&] { return gs::makeTex0(tbp, tbw, c.psm, c.tw, c.th, 1, 0, cbp, gs::PSMCT32, 0, 0, 1); };
    auto look = [&] {
      if (indexed) gs::clutWrite(tex0(), 0);
      return gs::textureLevel(tbp, tbw, c.psm, w, h, tex0(), 0);
    };
    // The level's blocks and the pages they lie in.
    std::vector<uint32_t> blocks;
    gs::PageSet pages;
    for (uint32_t y = 0; y < h; y += 1u << l.blockShiftY)
      for (uint32_t x = 0; x < w; x += 1u << l.blockShiftX) {
        const uint32_t a = l.address(tbp, tbw, x, y);
        blocks.push_back(gs::blockOf(l, a));
        pages.set(l.pageOf(a));
      }
    auto ownBlock = [&](uint32_t b) { return std::find(blocks.begin(), blocks.end(), b) != blocks.end(); };
    auto scribble = [&](uint32_t block) {
      for (uint32_t i = 0; i < gs::kBlockBytes; ++i) gs::vram()[size_t(block) * gs::kBlockBytes + i] = uint8_t(rng());
      gs::notePagesWritten(pages);
    };
    auto expectFresh = [&](const std::shared_ptr<const gs::TexLevel>& level) {
      const std::vector<uint32_t> texels(level->texels.begin(), level->texels.begin() + size_t(w) * h);
      gs::textureCacheClear();
      const auto fresh = look();
      EXPECT_EQ(texels, std::vector<uint32_t>(fresh->texels.begin(), fresh->texels.begin() + size_t(w) * h));
    };
    for (Write write : {Write::Beside, Write::Into, Write::Clut}) {
      if (write == Write::Clut && !indexed) continue;
      SCOPED_TRACE(::testing::Message() << "psm " << c.psm << ", " << w << " x " << h << ", write " << int(write));
      gs::textureCacheClear();
      cbp = clutA;
      // New bytes in every block three times: the place stops being looked for by its blocks.
      std::vector<std::shared_ptr<const gs::TexLevel>> held;
      for (int round = 0; round < 3; ++round) {
        for (uint32_t b : blocks) scribble(b);
        held.push_back(look());
      }
      for (uint32_t b : blocks) scribble(b);
      const auto first = look();
      switch (write) {
        case Write::Beside: {
          uint32_t beside = blocks[0];
          for (uint32_t p = 0; p < gs::kPages && beside == blocks[0]; ++p)
            if (pages.test(p))
              for (uint32_t b = p * 32; b < p * 32 + 32; ++b)
                if (!ownBlock(b)) {
                  beside = b;
                  break;
                }
          if (beside != blocks[0]) scribble(beside);
          else gs::notePagesWritten(pages);   // (the level fills its pages: drawn over as it was)
          break;
        }
        case Write::Into: {
          const uint32_t b = blocks[rng() % blocks.size()];
          gs::vram()[size_t(b) * gs::kBlockBytes + rng() % gs::kBlockBytes] ^= 0x24;
          gs::notePagesWritten(pages);
          break;
        }
        case Write::Clut: cbp = clutB; break;
      }
      const auto again = look();
      if (write == Write::Beside && c.keepsBytes) {
        EXPECT_EQ(again, first);
      } else if (write != Write::Beside) {
        EXPECT_NE(again, first);
      }
      expectFresh(again);
    }
  }
}

// Textures alike in most of their blocks, each uploaded to a place of its own and then all in turn to
// one other place: each is found again there by its blocks (the level decoded at its own place handed
// out again) and holds what memory holds.
TEST_F(TextureLevel, TexturesAlikeInMostBlocksAreEachFoundAgain) {
  const uint32_t psm = gs::PSMCT32, shared = 240 * 32;
  const gs::Layout& l = *gs::layoutFor(psm);
  std::mt19937 rng(9);
  std::vector<uint8_t> a(gs::transferBytes(psm, 64, 64));
  for (uint8_t& b : a) b = uint8_t(rng());
  // Each differs from the first in one texel of one block: its first, its last, one in the middle.
  std::vector<std::vector<uint8_t>> textures(4, a);
  textures[1][0] ^= 0x10;
  textures[2][a.size() - 1] ^= 0x10;
  textures[3][gs::transferBytes(psm, 64, 28) + gs::transferBytes(psm, 36, 1)] ^= 0x10;
  auto look = [&](uint32_t tbp, const std::vector<uint8_t>& texture) {
    sendRect(tbp, 1, psm, 0, 0, 64, 64, texture, 0);
    const auto level = gs::textureLevel(tbp, 1, psm, 64, 64, gs::makeTex0(tbp, 1, psm, 6, 6, 1, 0), 0);
    expectLevelHoldsMemory(*level, l, tbp, 1, 64, 64, 0);
    return level;
  };
  std::vector<std::shared_ptr<const gs::TexLevel>> own;
  for (size_t t = 0; t < textures.size(); ++t) own.push_back(look(uint32_t(200 + 2 * t) * 32, textures[t]));
  for (int round = 0; round < 2; ++round)
    for (size_t t = 0; t < textures.size(); ++t) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", texture " << t);
      EXPECT_EQ(look(shared, textures[t]), own[t]);
    }
}

}  // namespace
