// Local-memory layouts and transfers: the tables, the block numbering the surface code relies on,
// and host-local-host round trips of every storage format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/gs/transfer.h"
#include "tests/platform/gs/gs_fixture.h"

namespace {

using namespace gstest;

const uint32_t kAllFormats[] = {gs::PSMCT32, gs::PSMCT24, gs::PSMCT16, gs::PSMCT16S, gs::PSMT8,  gs::PSMT4, gs::PSMT8H,
                                gs::PSMT4HL, gs::PSMT4HH, gs::PSMZ32,  gs::PSMZ24,   gs::PSMZ16, gs::PSMZ16S};

class Memory : public ::testing::Test {
 protected:
  void SetUp() override {
    gs::reset();
    gs::gifReset();
    gs::gifSetMaskPath3(false);
    gs::finish();
    std::memset(gs::vram(), 0, gs::kVramBytes);
  }
};

TEST_F(Memory, EveryPageTableIsAPermutation) {
  for (uint32_t psm : kAllFormats) {
    SCOPED_TRACE(psm);
    const gs::Layout& l = *gs::layoutFor(psm);
    const uint32_t n = l.pageWidth() * l.pageHeight();
    ASSERT_EQ(n, l.unitsPerPage());
    std::vector<bool> seen(n);
    for (uint32_t i = 0; i < n; ++i) {
      ASSERT_LT(l.table[i], n);
      EXPECT_FALSE(seen[l.table[i]]) << "offset " << l.table[i] << " twice";
      seen[l.table[i]] = true;
    }
  }
}

TEST_F(Memory, BlockNumbersInsideAPage) {
  struct Case {
    uint32_t psm, bx, by, block;
  };
  const Case cases[] = {
      {gs::PSMCT32, 1, 0, 1},  {gs::PSMCT32, 0, 1, 2},  {gs::PSMCT32, 2, 0, 4},  {gs::PSMCT32, 4, 0, 16},
      {gs::PSMCT32, 7, 3, 31}, {gs::PSMCT16, 1, 0, 2},  {gs::PSMCT16, 0, 1, 1},  {gs::PSMCT16, 0, 4, 16},
      {gs::PSMCT16, 3, 7, 31}, {gs::PSMCT16S, 0, 2, 4}, {gs::PSMT8, 1, 0, 1},    {gs::PSMT8, 4, 0, 16},
      {gs::PSMT4, 1, 0, 2},    {gs::PSMT4, 0, 4, 16},   {gs::PSMZ32, 0, 0, 24},  {gs::PSMZ32, 4, 2, 0},
      {gs::PSMZ16, 0, 0, 24},  {gs::PSMZ16, 2, 4, 0},   {gs::PSMT8H, 2, 1, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gs::blockInPage(c.psm, c.bx, c.by), c.block) << "psm " << c.psm << " (" << c.bx << ", " << c.by << ")";
}

// The highest block a w x h rectangle at block 0 touches, plus one: the size the surface code computes.
uint32_t blocksTouched(uint32_t psm, uint32_t bw, uint32_t w, uint32_t h) {
  const gs::Layout& l = *gs::layoutFor(psm);
  uint32_t top = 0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) top = std::max(top, l.address(0, bw, x, y) / l.unitsPerBlock());
  return top + 1;
}

TEST_F(Memory, RectanglesTouchTheBlocksTheSurfaceSizesAssume) {
  EXPECT_EQ(blocksTouched(gs::PSMCT16, 10, 640, 448), 2240u);
  EXPECT_EQ(blocksTouched(gs::PSMCT32, 1, 32, 8), 6u);
  EXPECT_EQ(blocksTouched(gs::PSMCT32, 1, 16, 32), 12u);
  EXPECT_EQ(blocksTouched(gs::PSMCT16, 1, 32, 64), 24u);
  EXPECT_EQ(blocksTouched(gs::PSMCT16S, 1, 32, 32), 8u);
  EXPECT_EQ(blocksTouched(gs::PSMT8, 1, 64, 64), 16u);
  EXPECT_EQ(blocksTouched(gs::PSMT8, 1, 16, 8), 1u);
  EXPECT_EQ(blocksTouched(gs::PSMCT32, 2, 128, 128), 256u);
  EXPECT_EQ(blocksTouched(gs::PSMT4, 2, 128, 128), 32u);
}

// Local-to-host reads taken in pieces of any size (a pixel split between two of them, a 4-bit row
// ending inside a byte) give the stored pixels packed in transfer order, rows wrapping past 2048.
TEST_F(Memory, ReadsInPiecesOfAnySizeGiveThePixelsPacked) {
  std::mt19937 rng(17);
  for (uint32_t i = 0; i < gs::kVramBytes; ++i) gs::vram()[i] = uint8_t(rng() >> 5);
  struct Place {
    uint32_t x, y, w, h;
  };
  const uint32_t bp = 7 * 32 + 3, bw = 3;
  for (uint32_t psm : kAllFormats)
    for (const Place& at : {Place{3, 2, 37, 5}, Place{2040, 7, 19, 3}})
      for (size_t piece : {size_t(1), size_t(3), size_t(5), size_t(16), size_t(1) << 20}) {
        SCOPED_TRACE(::testing::Message() << "psm " << psm << " at x " << at.x << ", pieces of " << piece);
        const gs::Layout& l = *gs::layoutFor(psm);
        const size_t bytes = size_t(gs::transferBytes(psm, at.w, at.h));
        const uint32_t bits = uint32_t(gs::transferBytes(psm, 8, 1));   // bytes for 8 pixels: bits a pixel
        std::vector<uint8_t> want(bytes, 0);
        for (uint32_t y = 0, i = 0; y < at.h; ++y)
          for (uint32_t x = 0; x < at.w; ++x, ++i) {
            const uint64_t v = gs::readUnit(l, l.address(bp, bw, (at.x + x) & 2047, at.y + y));
            for (uint32_t b = 0; b < bits; ++b)
              if (v >> b & 1) want[(uint64_t(i) * bits + b) / 8] |= uint8_t(1u << ((uint64_t(i) * bits + b) % 8));
          }
        gs::transferStart(1, gs::makeBitbltbuf(bp, bw, psm, 0, 0, 0), gs::makeTrxpos(at.x, at.y, 0, 0),
                          gs::makeTrxreg(at.w, at.h));
        std::vector<uint8_t> got(bytes + 8, 0xEE);
        size_t n = 0;
        while (n < got.size()) {
          const size_t made = gs::transferRead(got.data() + n, std::min(piece, got.size() - n));
          if (!made) break;
          n += made;
        }
        EXPECT_EQ(n, bytes);
        got.resize(bytes);
        EXPECT_EQ(got, want);
      }
}

TEST_F(Memory, EveryFormatRoundTripsAtOddOffsets) {
  std::mt19937 rng(7);
  // An outer 45 x 27 rectangle at (1, 2), then an inner 37 x 19 one at (3, 5) of the same buffer,
  // whose base lies inside a page.
  const uint32_t bp = 3 * 32 + 5, bw = 2;
  for (uint32_t psm : kAllFormats) {
    SCOPED_TRACE(psm);
    const size_t outerBytes = gs::transferBytes(psm, 45, 27), innerBytes = gs::transferBytes(psm, 37, 19);
    std::vector<uint8_t> outer(outerBytes), inner(innerBytes);
    for (auto& b : outer) b = uint8_t(rng());
    for (auto& b : inner) b = uint8_t(rng());
    const uint32_t bits = uint32_t(innerBytes * 8 / (37 * 19));
    if (bits == 4) outer.back() &= 0x0F, inner.back() &= 0x0F;   // an odd pixel count leaves half a byte
    upload(bp, bw, psm, 1, 2, 45, 27, outer.data(), outer.size());
    upload(bp, bw, psm, 3, 5, 37, 19, inner.data(), inner.size());
    EXPECT_EQ(download(bp, bw, psm, 3, 5, 37, 19, innerBytes), inner);
    // Pixels of the outer rectangle outside the inner one are untouched: compare pixel by pixel.
    std::vector<uint8_t> back = download(bp, bw, psm, 1, 2, 45, 27, outerBytes);
    auto pixelOf = [&](const std::vector<uint8_t>& v, uint32_t i) -> uint32_t {
      uint64_t bit = uint64_t(i) * (bits == 4 ? 4 : bits);
      uint32_t value = 0;
      std::memcpy(&value, v.data() + bit / 8, std::min<size_t>(4, v.size() - bit / 8));
      value >>= bit % 8;
      return bits == 32 ? value : value & ((1u << (bits == 4 ? 4 : bits)) - 1);
    };
    int bad = 0;
    for (uint32_t y = 0; y < 27; ++y)
      for (uint32_t x = 0; x < 45; ++x) {
        bool in = x >= 2 && x < 39 && y >= 3 && y < 22;
        uint32_t want = in ? pixelOf(inner, (y - 3) * 37 + (x - 2)) : pixelOf(outer, y * 45 + x);
        if (pixelOf(back, y * 45 + x) != want && bad++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
  }
}

// Data split at any byte (a pixel across two writes, a 4-bit row ending inside a byte) lands where it
// does in one write, also in a rectangle that wraps past the right edge of the coordinate space.
// Rectangles of whole blocks (written a column at a time where the data holds a column's rows) too:
// one starting and ending inside a column's rows, one wrapping past the bottom edge.
TEST_F(Memory, DataSplitAtAnyByteLandsAsInOneWrite) {
  struct Place {
    uint32_t x, y, w, h;
  };
  const Place places[] = {{1, 2, 45, 27}, {2040, 3, 13, 5}, {64, 16, 128, 64}, {32, 6, 64, 21}, {0, 2040, 64, 16}};
  const size_t chunks[] = {1, 3, 7, 10, 64, 1000};
  std::mt19937 rng(11);
  std::vector<uint8_t> whole(gs::kVramBytes);
  for (uint32_t psm : kAllFormats)
    for (const Place& at : places) {
      SCOPED_TRACE(testing::Message() << "psm " << psm << " at " << at.x);
      const uint32_t bp = 2 * 32 + 3, bw = 4;
      const uint64_t bitbltbuf = gs::makeBitbltbuf(0, 0, 0, bp, bw, psm);
      const uint64_t trxpos = gs::makeTrxpos(0, 0, at.x, at.y), trxreg = gs::makeTrxreg(at.w, at.h);
      std::vector<uint8_t> data(gs::transferBytes(psm, at.w, at.h) + 5);   // more than the rectangle takes
      for (auto& b : data) b = uint8_t(rng());
      std::memset(gs::vram(), 0x5A, gs::kVramBytes);
      gs::transferStart(0, bitbltbuf, trxpos, trxreg);
      gs::transferWrite(data.data(), data.size());
      std::memcpy(whole.data(), gs::vram(), gs::kVramBytes);
      for (size_t chunk : chunks) {
        std::memset(gs::vram(), 0x5A, gs::kVramBytes);
        gs::transferStart(0, bitbltbuf, trxpos, trxreg);
        for (size_t i = 0; i < data.size(); i += chunk)
          gs::transferWrite(data.data() + i, std::min(chunk, data.size() - i));
        EXPECT_EQ(std::memcmp(gs::vram(), whole.data(), gs::kVramBytes), 0) << "chunks of " << chunk;
      }
      // The one write put each pixel where the layout says.
      const gs::Layout& l = *gs::layoutFor(psm);
      const uint32_t bits = uint32_t(gs::transferBytes(psm, 2, 1) * 4);
      std::memcpy(gs::vram(), whole.data(), gs::kVramBytes);
      int bad = 0;
      for (uint32_t i = 0; i < at.w * at.h; ++i) {
        const uint64_t bit = uint64_t(i) * bits;
        uint32_t want = 0;
        std::memcpy(&want, data.data() + bit / 8, 4);
        want = bits == 32 ? want >> (bit % 8) : (want >> (bit % 8)) & ((1u << bits) - 1);
        const uint32_t x = (at.x + i % at.w) & 2047, y = (at.y + i / at.w) & 2047;
        if (gs::readUnit(l, l.address(bp, bw, x, y)) != want && bad++ < 3) ADD_FAILURE() << "pixel " << i;
      }
    }
}

// Rectangles of whole blocks are written a block or a column at a time, the rest pixel by pixel: each
// place lands as the data fed a byte at a time does (through the pixel path), and a write that changes
// a few pixels raises the counts of exactly the blocks and pages whose bytes changed. Places: whole
// pages, blocks crossing pages, a base inside a page, starts and widths off the block grid, starts
// inside a block's rows and inside a column's, a last row of blocks or columns left partial, a
// rectangle wrapping past the bottom edge, a rectangle one or two blocks wide.
TEST_F(Memory, BlockWritesLandAsPixelWritesAndCountWhatChanged) {
  struct Place {
    uint32_t bp, bw, x, y, w, h;
  };
  const Place places[] = {{0, 2, 0, 0, 128, 128},    {5 * 32, 4, 64, 32, 128, 64}, {3 * 32 + 5, 3, 32, 16, 96, 48},
                          {2 * 32, 4, 8, 8, 40, 24},   {2 * 32, 4, 0, 4, 64, 36},    {2 * 32, 4, 32, 2, 64, 31},
                          {2 * 32, 4, 4, 16, 60, 32},  {2 * 32, 4, 64, 16, 61, 32},  {2 * 32, 4, 0, 2032, 64, 32},
                          {7 * 32, 1, 0, 0, 64, 17},   {2 * 32, 4, 32, 0, 32, 64}};
  std::mt19937 rng(23);
  std::vector<uint8_t> whole(gs::kVramBytes), before(gs::kVramBytes), noise(gs::kVramBytes);
  for (auto& b : noise) b = uint8_t(rng());
  std::vector<uint32_t> gens(gs::kBlocks);
  std::vector<uint64_t> pages(gs::kPages);
  for (uint32_t psm : kAllFormats)
    for (const Place& at : places) {
      SCOPED_TRACE(testing::Message() << "psm " << psm << " at " << at.x << ", " << at.y << " " << at.w << " x " << at.h);
      const uint64_t bitbltbuf = gs::makeBitbltbuf(0, 0, 0, at.bp, at.bw, psm);
      const uint64_t trxpos = gs::makeTrxpos(0, 0, at.x, at.y), trxreg = gs::makeTrxreg(at.w, at.h);
      std::vector<uint8_t> data(gs::transferBytes(psm, at.w, at.h));
      for (auto& b : data) b = uint8_t(rng());
      std::memcpy(gs::vram(), noise.data(), gs::kVramBytes);
      gs::transferStart(0, bitbltbuf, trxpos, trxreg);
      for (uint8_t b : data) gs::transferWrite(&b, 1);
      std::memcpy(whole.data(), gs::vram(), gs::kVramBytes);
      std::memcpy(gs::vram(), noise.data(), gs::kVramBytes);
      gs::transferStart(0, bitbltbuf, trxpos, trxreg);
      gs::transferWrite(data.data(), data.size());
      ASSERT_EQ(std::memcmp(gs::vram(), whole.data(), gs::kVramBytes), 0);
      // The same data again, but for a few bytes: it lands as it does a byte at a time.
      std::memcpy(before.data(), gs::vram(), gs::kVramBytes);
      for (int k = 0; k < 3; ++k) data[rng() % data.size()] ^= uint8_t(1 + rng() % 255);
      gs::transferStart(0, bitbltbuf, trxpos, trxreg);
      for (uint8_t b : data) gs::transferWrite(&b, 1);
      std::memcpy(whole.data(), gs::vram(), gs::kVramBytes);
      std::memcpy(gs::vram(), before.data(), gs::kVramBytes);
      std::memcpy(gens.data(), gs::blockGenerations(), gs::kBlocks * 4);
      for (uint32_t p = 0; p < gs::kPages; ++p) pages[p] = gs::pageGeneration(p);
      gs::transferStart(0, bitbltbuf, trxpos, trxreg);
      gs::transferWrite(data.data(), data.size());
      ASSERT_EQ(std::memcmp(gs::vram(), whole.data(), gs::kVramBytes), 0);
      int bad = 0;
      for (uint32_t b = 0; b < gs::kBlocks; ++b) {
        const bool differs = std::memcmp(gs::vram() + b * gs::kBlockBytes, before.data() + b * gs::kBlockBytes,
                                         gs::kBlockBytes) != 0;
        if (differs != (gs::blockGenerations()[b] != gens[b]) && bad++ < 3) ADD_FAILURE() << "block " << b;
      }
      for (uint32_t p = 0; p < gs::kPages; ++p) {
        const bool differs = std::memcmp(gs::vram() + p * gs::kPageBytes, before.data() + p * gs::kPageBytes,
                                         gs::kPageBytes) != 0;
        if (differs != (gs::pageGeneration(p) != pages[p]) && bad++ < 6) ADD_FAILURE() << "page " << p;
      }
    }
}

TEST_F(Memory, HighBitFormatsShareWordsWithTwentyFourBitPixels) {
  std::vector<uint8_t> rgb(8 * 8 * 3), hi(8 * 8), lo4(8 * 8 / 2), hi4(8 * 8 / 2);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
  for (size_t i = 0; i < hi.size(); ++i) hi[i] = uint8_t(0xA0 + i);
  upload(0, 1, gs::PSMCT24, 0, 0, 8, 8, rgb.data(), rgb.size());
  upload(0, 1, gs::PSMT8H, 0, 0, 8, 8, hi.data(), hi.size());
  std::vector<uint8_t> words = download(0, 1, gs::PSMCT32, 0, 0, 8, 8, 8 * 8 * 4);
  for (size_t i = 0; i < 64; ++i) {
    ASSERT_EQ(words[i * 4 + 3], hi[i]);
    ASSERT_EQ(words[i * 4 + 0], rgb[i * 3 + 0]);
    ASSERT_EQ(words[i * 4 + 2], rgb[i * 3 + 2]);
  }
  // 24-bit pixels written over them (a whole block, taken a column at a time) keep the top bytes.
  for (auto& b : rgb) b = uint8_t(~b);
  upload(0, 1, gs::PSMCT24, 0, 0, 8, 8, rgb.data(), rgb.size());
  words = download(0, 1, gs::PSMCT32, 0, 0, 8, 8, 8 * 8 * 4);
  for (size_t i = 0; i < 64; ++i) {
    ASSERT_EQ(words[i * 4 + 3], hi[i]);
    ASSERT_EQ(words[i * 4 + 1], rgb[i * 3 + 1]);
  }
  // The two 4-bit halves of the top byte are separate formats.
  std::fill(lo4.begin(), lo4.end(), 0x55);
  std::fill(hi4.begin(), hi4.end(), 0x99);
  upload(0, 1, gs::PSMT4HL, 0, 0, 8, 8, lo4.data(), lo4.size());
  upload(0, 1, gs::PSMT4HH, 0, 0, 8, 8, hi4.data(), hi4.size());
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 3, 3) >> 24, 0x95u);
}

TEST_F(Memory, ShortTransfersLeaveTheRestAndANewDirectionAbandonsThem) {
  const std::vector<uint32_t> ones(16, 0x11111111u), twos(8, 0x22222222u);
  upload(0, 1, gs::PSMCT32, 0, 0, 4, 4, ones.data(), 64);
  // Half the data of a 4 x 4 rectangle, then a transfer elsewhere: rows 2 and 3 keep their ones.
  upload(0, 1, gs::PSMCT32, 0, 0, 4, 4, twos.data(), 32);
  upload(0, 1, gs::PSMCT32, 8, 0, 1, 1, twos.data(), 4);
  Packet p;
  p.image(twos.data(), 32);   // data after the transfer was abandoned goes nowhere
  p.send();
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 3, 1), 0x22222222u);
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 0, 2), 0x11111111u);
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 8, 0), 0x22222222u);
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 9, 0), 0u);
}

TEST_F(Memory, HwregFeedsTheTransfer) {
  Packet p;
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 0, 0, 0, 1, gs::PSMCT32))
      .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, 5, 5))
      .ad(gs::TRXREG, gs::makeTrxreg(2, 1))
      .ad(gs::TRXDIR, 0)
      .ad(gs::HWREG, 0xBBBBBBBB'AAAAAAAAull);
  p.send();
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 5, 5), 0xAAAAAAAAu);
  EXPECT_EQ(pixel(0, 1, gs::PSMCT32, 6, 5), 0xBBBBBBBBu);
}

TEST_F(Memory, LocalCopiesFollowTheirDirection) {
  const std::vector<uint32_t> row = {1, 2, 3, 4, 5};
  // dir 0 copies left to right, so shifting a row right by one repeats its first pixel; dir 2 copies
  // right to left and shifts it.
  struct Case {
    uint32_t dir;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {{0, {1, 1, 1, 1, 1}}, {2, {1, 1, 2, 3, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    upload(0, 1, gs::PSMCT32, 0, 0, 5, 1, row.data(), 20);
    Packet p;
    p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(0, 1, gs::PSMCT32, 0, 1, gs::PSMCT32))
        .ad(gs::TRXPOS, gs::makeTrxpos(0, 0, 1, 0, c.dir))
        .ad(gs::TRXREG, gs::makeTrxreg(4, 1))
        .ad(gs::TRXDIR, 2);
    p.send();
    for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(pixel(0, 1, gs::PSMCT32, x, 0), c.want[x]) << x;
  }
  // Between buffers and formats of the same size: a palette block moved to another page.
  const std::vector<uint32_t> pal = {7, 8, 9, 10};
  upload(32, 1, gs::PSMCT32, 0, 2, 4, 1, pal.data(), 16);
  Packet p;
  p.ad(gs::BITBLTBUF, gs::makeBitbltbuf(32, 1, gs::PSMCT32, 64, 1, gs::PSMZ32))
      .ad(gs::TRXPOS, gs::makeTrxpos(0, 2, 0, 0))
      .ad(gs::TRXREG, gs::makeTrxreg(4, 1))
      .ad(gs::TRXDIR, 2);
  p.send();
  EXPECT_EQ(pixel(64, 1, gs::PSMZ32, 3, 0), 10u);
}

}  // namespace
