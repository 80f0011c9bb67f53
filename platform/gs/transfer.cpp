// Host-to-local, local-to-host and local-to-local transfers.
//
// Pixels travel row by row from (x, y) of the rectangle, packed at the format's transfer size: 32,
// 24, 16, 8 or 4 bits, low bits first (two 4-bit pixels to a byte, the first in the low nibble).
// Coordinates wrap at 2048.
#include "platform/gs/transfer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

#include <immintrin.h>

#include "platform/gs/display.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/memory.h"
#include "platform/gs/raster.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"
#include "platform/host_alloc.h"

namespace gs {
namespace {

uint32_t transferBits(uint32_t psm) {
  switch (psm) {
    case PSMCT32: case PSMZ32: return 32;
    case PSMCT24: case PSMZ24: return 24;
    case PSMCT16: case PSMCT16S: case PSMZ16: case PSMZ16S: return 16;
    case PSMT8: case PSMT8H: return 8;
    case PSMT4: case PSMT4HL: case PSMT4HH: return 4;
    default: return 0;
  }
}

struct Rect {
  const Layout* layout = nullptr;
  uint32_t bp = 0, bw = 0, x = 0, y = 0;
};

struct Transfer {
  uint32_t dir = 3;                // 3: none active
  Rect r;
  uint32_t w = 0, h = 0, bits = 0;
  uint32_t cx = 0, cy = 0;         // next pixel, relative to the rectangle
  uint64_t acc = 0;                // bits carried between calls
  uint32_t accBits = 0;
  PageSet pages;
  PageSet changed;                 // pages whose bytes this write changed
  bool done() const { return cy >= h; }
  uint32_t address() const { return r.layout->address(r.bp, r.bw, (r.x + cx) & 2047, (r.y + cy) & 2047); }
  void advance() {
    if (++cx == w) cx = 0, ++cy;
  }
};

Transfer s_xfer;

// Stores a unit and, when the stored bits differ from what memory held, marks its page in `changed`
// and raises its block's write count: a page written again with the bytes it holds keeps its write
// count, and so do the levels decoded from it.
template <Unit U>
inline void storeUnit(const Layout& l, uint8_t* m, uint32_t a, uint32_t v, PageSet& changed) {
  const uint32_t before = readUnitAs<U>(m, a);
  writeUnitAs<U>(m, a, v);
  const uint32_t page = l.pageOf(a), differs = readUnitAs<U>(m, a) != before;
  changed.bits[page / 64] |= uint64_t(differs) << (page % 64);
  blockGenerations()[blockOf(l, a)] += differs;
}

// Whole columns at a time. A column is 64 bytes of a block holding `rows` of its rows (32-bit and
// 24-bit 8 x 2, 16-bit 16 x 2, 8-bit 16 x 4 pixels); its bytes are a fixed rearrangement of four
// 16-byte pieces of its rows' data, which byte shuffles do a lane at a time. A row's data is one or two
// pieces (the two of a 24-bit row overlap by 8 bytes); bytes no pixel stores (the top byte of a 24-bit
// pixel) keep what memory held. Built from the page table and checked against every pixel of it, for
// the formats whose pixels are whole bytes stored alone.
struct ColumnShuffle {
  bool valid = false, keeps = false;   // keeps: some bytes of a column are left as they were
  bool blocks = true;                  // column c of a block holds its rows 4c/rows.. (bytes 64c..)
  // Every column holds two rows of 8 words (or 24-bit pixels) whose words alternate between the rows
  // two at a time: words 0-1 row 0, 2-3 row 1, 4-5 row 0...
  bool pairs = false;
  uint32_t rows = 0, blockW = 0, dataBytes = 0, storeBytes = 0;
  uint32_t pieceRow[4] = {}, pieceOffset[4] = {};   // where each piece starts in the column's data
  alignas(16) uint8_t mask[4][4][4][16];   // [column in block][output lane][input piece][byte]
  alignas(16) uint8_t keep[4][4][16];      // [column in block][output lane][byte]: 0xFF where memory stays
  // The same with two lanes side by side, for shuffles of 32 bytes: [column][lanes 0-1 or 2-3]...
  alignas(32) uint8_t mask2[4][2][4][32];
  alignas(32) uint8_t keep2[4][2][32];
  size_t rowBytes(uint32_t w) const { return size_t(w) * dataBytes; }
  size_t dataAt(uint32_t x) const { return size_t(x) * dataBytes; }     // of pixel x in its row's data
  size_t byteOf(uint32_t a) const { return size_t(a) * storeBytes; }    // of unit address a in memory
  // Where each piece of a column's data starts, from its first row's, with `rowBytes` a row.
  void piecesAt(size_t rowBytes, size_t at[4]) const {
    for (uint32_t i = 0; i < 4; ++i) at[i] = pieceRow[i] * rowBytes + pieceOffset[i];
  }
  explicit ColumnShuffle(const Layout& l) {
    if (l.unit != Unit::Word && l.unit != Unit::Word24 && l.unit != Unit::Half && l.unit != Unit::Byte) return;
    storeBytes = 4u >> l.unitShift;
    dataBytes = l.unit == Unit::Word24 ? 3 : storeBytes;
    blockW = 1u << l.blockShiftX;
    const uint32_t blockH = 1u << l.blockShiftY;
    rows = blockH / 4;
    const uint32_t unitsPerColumn = 16u << l.unitShift, rowBytes = blockW * dataBytes;
    if (rows * blockW * storeBytes != 64 || 4 % rows != 0) return;
    const uint32_t piecesPerRow = 4 / rows;
    if (rowBytes < 16 || rowBytes > 16 * piecesPerRow) return;
    for (uint32_t i = 0; i < 4; ++i)
      pieceRow[i] = i / piecesPerRow, pieceOffset[i] = std::min((i % piecesPerRow) * 16, rowBytes - 16);
    std::memset(mask, 0x80, sizeof mask);
    bool set[4][64] = {};
    pairs = (l.unit == Unit::Word || l.unit == Unit::Word24) && rows == 2 && blockW == 8;
    for (uint32_t y = 0; y < l.pageHeight(); ++y)
      for (uint32_t x = 0; x < l.pageWidth(); ++x) {
        const uint32_t c = (y % blockH) / rows, r = y % rows, off = l.table[(y << l.pageShiftX) + x];
        const uint32_t out = (off & (unitsPerColumn - 1)) * storeBytes;
        // Every pixel of a column lies in the column of its first one.
        const uint32_t first = l.table[((y - r) << l.pageShiftX) + x - x % blockW];
        if (off / unitsPerColumn != first / unitsPerColumn) return;
        blocks = blocks && (off % l.unitsPerBlock()) / unitsPerColumn == c;
        const uint32_t xb = x % blockW;
        pairs = pairs && off % unitsPerColumn == ((xb & 1) | r << 1 | (xb & 6) << 1);
        for (uint32_t k = 0; k < dataBytes; ++k) {
          const uint32_t b = (x % blockW) * dataBytes + k;
          const uint32_t piece = r * piecesPerRow + std::min(b / 16, piecesPerRow - 1);
          const uint8_t in = uint8_t(b - pieceOffset[piece]);
          uint8_t& m = mask[c][(out + k) / 16][piece][(out + k) % 16];
          if (!set[c][out + k]) set[c][out + k] = true, m = in;
          else if (m != in) return;   // not the same arrangement in every block
        }
      }
    for (uint32_t c = 0; c < 4; ++c)
      for (uint32_t b = 0; b < 64; ++b) {
        keep[c][b / 16][b % 16] = set[c][b] ? 0 : 0xFF;
        keeps = keeps || !set[c][b];
        keep2[c][b / 32][b % 32] = keep[c][b / 16][b % 16];
        for (uint32_t i = 0; i < 4; ++i) mask2[c][b / 32][i][b % 32] = mask[c][b / 16][i][b % 16];
      }
    valid = true;
  }
};

// The arrangement for a format, or null when its columns are not written whole.
const ColumnShuffle* columnShuffle(const Layout& l) {
  struct All {
    std::optional<ColumnShuffle> v[64];
    All() {
      if (!__builtin_cpu_supports("ssse3")) return;
      for (uint32_t psm = 0; psm < 64; ++psm)
        if (const Layout* l = layoutFor(psm)) v[psm].emplace(*l);
    }
  };
  static const All all;
  const std::optional<ColumnShuffle>& c = all.v[l.psm & 63];
  return c && c->valid ? &*c : nullptr;
}

// Writes `groups` times the rectangle's `cs.rows` rows from row y0 (a column's first), `w` pixels of
// whole blocks from its left edge, taking them from `data`, `rowBytes` a row.
__attribute__((target("ssse3"))) void writeColumns(const ColumnShuffle& cs, const Layout& l, const Rect& r,
                                                   uint32_t w, uint32_t y0, uint32_t groups, const uint8_t* data,
                                                   size_t rowBytes, PageSet& changed) {
  uint8_t* m = vram();
  const uint32_t unitsPerColumn = 16u << l.unitShift;
  size_t pieceAt[4];
  for (uint32_t i = 0; i < 4; ++i) pieceAt[i] = cs.pieceRow[i] * rowBytes + cs.pieceOffset[i];
  for (uint32_t g = 0; g < groups; ++g, data += cs.rows * rowBytes) {
    const uint32_t y = (y0 + g * cs.rows) & 2047;
    const Layout::Row row = l.row(r.bp, r.bw, y);
    const uint32_t c = (y & ((1u << l.blockShiftY) - 1)) / cs.rows;
    const __m128i* mask = reinterpret_cast<const __m128i*>(cs.mask[c]);
    const __m128i* keep = reinterpret_cast<const __m128i*>(cs.keep[c]);
    for (uint32_t x = 0; x < w; x += cs.blockW) {
      const uint8_t* src = data + size_t(x) * cs.dataBytes;
      __m128i in[4];
#pragma GCC unroll 4
      for (uint32_t i = 0; i < 4; ++i) in[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + pieceAt[i]));
      const uint32_t a = l.address(row, r.x + x) & ~(unitsPerColumn - 1);
      __m128i* dst = reinterpret_cast<__m128i*>(m + size_t(a) * cs.storeBytes);
      __m128i same = _mm_set1_epi8(-1);
#pragma GCC unroll 4
      for (uint32_t lane = 0; lane < 4; ++lane) {
        const __m128i* k = mask + lane * 4;
        __m128i v = _mm_or_si128(_mm_shuffle_epi8(in[0], _mm_load_si128(k)), _mm_shuffle_epi8(in[1], _mm_load_si128(k + 1)));
        v = _mm_or_si128(v, _mm_or_si128(_mm_shuffle_epi8(in[2], _mm_load_si128(k + 2)),
                                         _mm_shuffle_epi8(in[3], _mm_load_si128(k + 3))));
        const __m128i old = _mm_load_si128(dst + lane);
        if (cs.keeps) v = _mm_or_si128(v, _mm_and_si128(old, _mm_load_si128(keep + lane)));
        same = _mm_and_si128(same, _mm_cmpeq_epi8(v, old));
        _mm_store_si128(dst + lane, v);
      }
      if (_mm_movemask_epi8(same) != 0xFFFF) changed.set(l.pageOf(a)), ++blockGenerations()[blockOf(l, a)];
    }
  }
}

// 4-bit columns: 64 bytes holding 4 rows of 32 pixels (16 bytes of data a row). The rows' pixels are
// spread a byte each over eight registers, two a row, from which byte shuffles gather the low and
// the high nibbles of each 16 bytes of the column. Built from the page table and checked against
// every pixel of it.
struct NibbleShuffle {
  static constexpr uint32_t rows = 4, blockW = 32;
  bool valid = false, blocks = true;   // blocks: as for ColumnShuffle
  alignas(16) uint8_t mask[4][4][2][8][16];   // [column in block][output lane][low/high nibble][register][byte]
  alignas(32) uint8_t mask2[4][2][2][8][32];  // the same with two lanes side by side: [lanes 0-1 or 2-3]...
  explicit NibbleShuffle(const Layout& l) {
    if (l.unit != Unit::Nibble || (1u << l.blockShiftX) != blockW || (1u << l.blockShiftY) != 4 * rows) return;
    const uint32_t blockH = 4 * rows, unitsPerColumn = 128;
    std::memset(mask, 0x80, sizeof mask);
    bool set[4][128] = {};
    for (uint32_t y = 0; y < l.pageHeight(); ++y)
      for (uint32_t x = 0; x < l.pageWidth(); ++x) {
        const uint32_t c = (y % blockH) / rows, r = y % rows, off = l.table[(y << l.pageShiftX) + x];
        const uint32_t out = off & (unitsPerColumn - 1), in = r * blockW + x % blockW;
        const uint32_t first = l.table[((y - r) << l.pageShiftX) + x - x % blockW];
        if (off / unitsPerColumn != first / unitsPerColumn) return;
        blocks = blocks && (off % l.unitsPerBlock()) / unitsPerColumn == c;
        uint8_t& m = mask[c][out / 32][out & 1][in / 16][(out % 32) / 2];
        if (!set[c][out]) set[c][out] = true, m = uint8_t(in % 16);
        else if (m != in % 16) return;
      }
    for (const auto& column : set)
      for (bool b : column)
        if (!b) return;
    for (uint32_t c = 0; c < 4; ++c)
      for (uint32_t lane = 0; lane < 4; ++lane)
        for (uint32_t h = 0; h < 2; ++h)
          for (uint32_t i = 0; i < 8; ++i)
            std::memcpy(mask2[c][lane / 2][h][i] + (lane % 2) * 16, mask[c][lane][h][i], 16);
    valid = true;
  }
  static size_t rowBytes(uint32_t w) { return w / 2; }
  static size_t dataAt(uint32_t x) { return x / 2; }
  static size_t byteOf(uint32_t a) { return a / 2; }
  static void piecesAt(size_t rowBytes, size_t at[4]) {   // a column's data is its four rows
    for (uint32_t i = 0; i < 4; ++i) at[i] = i * rowBytes;
  }
};

const NibbleShuffle* nibbleShuffle(const Layout& l) {
  static const std::optional<NibbleShuffle> t4 = [] {
    std::optional<NibbleShuffle> v;
    if (__builtin_cpu_supports("ssse3")) v.emplace(*layoutFor(PSMT4));
    return v;
  }();
  return l.psm == PSMT4 && t4 && t4->valid ? &*t4 : nullptr;
}

__attribute__((target("ssse3"))) void writeColumns(const NibbleShuffle& ns, const Layout& l, const Rect& r,
                                                   uint32_t w, uint32_t y0, uint32_t groups, const uint8_t* data,
                                                   size_t rowBytes, PageSet& changed) {
  uint8_t* m = vram();
  const __m128i low = _mm_set1_epi8(0x0F);
  for (uint32_t g = 0; g < groups; ++g, data += ns.rows * rowBytes) {
    const uint32_t y = (y0 + g * ns.rows) & 2047;
    const Layout::Row row = l.row(r.bp, r.bw, y);
    const uint32_t c = (y & ((1u << l.blockShiftY) - 1)) / ns.rows;
    for (uint32_t x = 0; x < w; x += ns.blockW) {
      const uint8_t* src = data + x / 2;
      __m128i px[8];
#pragma GCC unroll 4
      for (uint32_t i = 0; i < 4; ++i) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * rowBytes));
        const __m128i lo = _mm_and_si128(in, low), hi = _mm_and_si128(_mm_srli_epi16(in, 4), low);
        px[2 * i] = _mm_unpacklo_epi8(lo, hi);
        px[2 * i + 1] = _mm_unpackhi_epi8(lo, hi);
      }
      const uint32_t a = l.address(row, r.x + x) & ~127u;
      __m128i* dst = reinterpret_cast<__m128i*>(m + a / 2);
      __m128i same = _mm_set1_epi8(-1);
#pragma GCC unroll 4
      for (uint32_t lane = 0; lane < 4; ++lane) {
        __m128i nib[2];
#pragma GCC unroll 2
        for (uint32_t h = 0; h < 2; ++h) {
          const __m128i* k = reinterpret_cast<const __m128i*>(ns.mask[c][lane][h]);
          __m128i v = _mm_shuffle_epi8(px[0], _mm_load_si128(k));
#pragma GCC unroll 7
          for (uint32_t i = 1; i < 8; ++i) v = _mm_or_si128(v, _mm_shuffle_epi8(px[i], _mm_load_si128(k + i)));
          nib[h] = v;
        }
        // The high nibbles are below 16: shifting the 16-bit lanes carries nothing into the next byte.
        const __m128i v = _mm_or_si128(nib[0], _mm_slli_epi16(nib[1], 4));
        same = _mm_and_si128(same, _mm_cmpeq_epi8(v, _mm_load_si128(dst + lane)));
        _mm_store_si128(dst + lane, v);
      }
      if (_mm_movemask_epi8(same) != 0xFFFF) changed.set(l.pageOf(a)), ++blockGenerations()[blockOf(l, a)];
    }
  }
}

// The AVX2 writers. A kernel makes column c of a block (64 bytes, two registers) from the column's
// data at `src`; `old` is what memory holds there, for the bytes no pixel stores. The walkers compare
// what a block or column holds with what it is to hold and store only when they differ, so that
// memory left as it was is not written (its cache lines stay clean, and other cores keep their copies).

// Any column arrangement, through the byte shuffles: the data's four pieces (`at` from `src`), each in
// both halves of a register.
struct ShuffleKernel {
  static constexpr bool kByColumn = false;   // a block's registers are made before they are compared
  const ColumnShuffle& cs;
  size_t at[4];
  ShuffleKernel(const ColumnShuffle& s, size_t rowBytes) : cs(s) { cs.piecesAt(rowBytes, at); }
  __attribute__((target("avx2"))) void column(uint32_t c, const uint8_t* src, const __m256i* old, __m256i v[2]) const {
    __m256i in[4];
#pragma GCC unroll 4
    for (uint32_t i = 0; i < 4; ++i)
      in[i] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at[i])));
#pragma GCC unroll 2
    for (uint32_t p = 0; p < 2; ++p) {
      const __m256i* k = reinterpret_cast<const __m256i*>(cs.mask2[c][p]);
      __m256i x = _mm256_or_si256(_mm256_shuffle_epi8(in[0], _mm256_load_si256(k)),
                                  _mm256_shuffle_epi8(in[1], _mm256_load_si256(k + 1)));
      x = _mm256_or_si256(x, _mm256_or_si256(_mm256_shuffle_epi8(in[2], _mm256_load_si256(k + 2)),
                                             _mm256_shuffle_epi8(in[3], _mm256_load_si256(k + 3))));
      if (cs.keeps)
        x = _mm256_or_si256(x, _mm256_and_si256(_mm256_load_si256(old + p),
                                                _mm256_load_si256(reinterpret_cast<const __m256i*>(cs.keep2[c][p]))));
      v[p] = x;
    }
  }
};

// 32-bit and 24-bit columns of two rows of 8 pixels whose words alternate between the rows two at a
// time (ColumnShuffle::pairs): the rows' 64-bit pieces interleaved. 24-bit rows (24 bytes) are first
// spread to a word a pixel, the top bytes kept from memory.
template <bool k24>
struct PairKernel {
  static constexpr bool kByColumn = false;
  size_t rowBytes;
  __attribute__((target("avx2"))) static __m256i row(const uint8_t* p) {
    if constexpr (!k24) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    // Bytes 0-15 and 8-23: pixels 0-3 from the low half's bytes 0-11, pixels 4-7 from the high
    // half's bytes 4-15.
    const __m256i in = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)), 1);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,   //
                                            4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
    return _mm256_shuffle_epi8(in, spread);
  }
  __attribute__((target("avx2"))) void column(uint32_t, const uint8_t* src, const __m256i* old, __m256i v[2]) const {
    const __m256i a = row(src), b = row(src + rowBytes);
    const __m256i lo = _mm256_unpacklo_epi64(a, b), hi = _mm256_unpackhi_epi64(a, b);
    v[0] = _mm256_permute2x128_si256(lo, hi, 0x20);
    v[1] = _mm256_permute2x128_si256(lo, hi, 0x31);
    if constexpr (k24) {
      const __m256i top = _mm256_set1_epi32(int32_t(0xFF000000u));
      v[0] = _mm256_or_si256(v[0], _mm256_and_si256(_mm256_load_si256(old), top));
      v[1] = _mm256_or_si256(v[1], _mm256_and_si256(_mm256_load_si256(old + 1), top));
    }
  }
};

// 4-bit columns: the four rows of 16 bytes (`at` from `src`) spread a pixel to a byte over eight
// registers, each in both halves of a 32-byte one, gathered into low and high nibbles.
struct NibbleKernel {
  static constexpr bool kByColumn = true;   // eight registers of pixels a column: compared a column at a time
  const NibbleShuffle& ns;
  size_t at[4];
  NibbleKernel(const NibbleShuffle& s, size_t rowBytes) : ns(s) { ns.piecesAt(rowBytes, at); }
  __attribute__((target("avx2"))) void column(uint32_t c, const uint8_t* src, const __m256i*, __m256i v[2]) const {
    const __m128i low = _mm_set1_epi8(0x0F);
    __m256i px[8];
#pragma GCC unroll 4
    for (uint32_t i = 0; i < 4; ++i) {
      const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at[i]));
      const __m128i lo = _mm_and_si128(in, low), hi = _mm_and_si128(_mm_srli_epi16(in, 4), low);
      px[2 * i] = _mm256_broadcastsi128_si256(_mm_unpacklo_epi8(lo, hi));
      px[2 * i + 1] = _mm256_broadcastsi128_si256(_mm_unpackhi_epi8(lo, hi));
    }
#pragma GCC unroll 2
    for (uint32_t p = 0; p < 2; ++p) {
      __m256i nib[2];
#pragma GCC unroll 2
      for (uint32_t h = 0; h < 2; ++h) {
        const __m256i* k = reinterpret_cast<const __m256i*>(ns.mask2[c][p][h]);
        __m256i x = _mm256_shuffle_epi8(px[0], _mm256_load_si256(k));
#pragma GCC unroll 7
        for (uint32_t i = 1; i < 8; ++i) x = _mm256_or_si256(x, _mm256_shuffle_epi8(px[i], _mm256_load_si256(k + i)));
        nib[h] = x;
      }
      // The high nibbles are below 16: shifting the 16-bit lanes carries nothing into the next byte.
      v[p] = _mm256_or_si256(nib[0], _mm256_slli_epi16(nib[1], 4));
    }
  }
};

// Stores the `n` registers `v` at `dst` if what it holds differs from them; returns whether it did.
template <uint32_t n>
__attribute__((target("avx2"))) inline bool storeIfChanged(const __m256i (&v)[n], uint8_t* dst) {
  __m256i* out = reinterpret_cast<__m256i*>(dst);
  __m256i same = _mm256_cmpeq_epi8(v[0], _mm256_load_si256(out));
#pragma GCC unroll 8
  for (uint32_t i = 1; i < n; ++i) same = _mm256_and_si256(same, _mm256_cmpeq_epi8(v[i], _mm256_load_si256(out + i)));
  if (uint32_t(_mm256_movemask_epi8(same)) == 0xFFFFFFFFu) return false;
#pragma GCC unroll 8
  for (uint32_t i = 0; i < n; ++i) _mm256_store_si256(out + i, v[i]);
  return true;
}

// Writes `groups` times the rectangle's `cs.rows` rows from row y0 (a column's first), `w` pixels of
// whole blocks from its left edge, taking them from `data`, `rowBytes` a row.
template <class Shuffle, class Kernel>
__attribute__((target("avx2"))) void writeColumnsAvx2(const Shuffle& cs, const Kernel& k, const Layout& l,
                                                      const Rect& r, uint32_t w, uint32_t y0, uint32_t groups,
                                                      const uint8_t* data, size_t rowBytes, PageSet& changed) {
  uint8_t* m = vram();
  uint32_t* const gens = blockGenerations();
  const uint32_t unitsPerColumn = 16u << l.unitShift;
  for (uint32_t g = 0; g < groups; ++g, data += cs.rows * rowBytes) {
    const uint32_t y = (y0 + g * cs.rows) & 2047;
    const Layout::Row row = l.row(r.bp, r.bw, y);
    const uint32_t c = (y & ((1u << l.blockShiftY) - 1)) / cs.rows;
    for (uint32_t x = 0; x < w; x += cs.blockW) {
      const uint32_t a = l.address(row, r.x + x) & ~(unitsPerColumn - 1);
      uint8_t* dst = m + cs.byteOf(a);
      __m256i v[2];
      k.column(c, data + cs.dataAt(x), reinterpret_cast<const __m256i*>(dst), v);
      if (storeIfChanged(v, dst)) changed.set(l.pageOf(a)), ++gens[blockOf(l, a)];
    }
  }
}

// Writes `bands` rows of blocks from row y0 (a block's first), `w` pixels of whole blocks from the
// rectangle's left edge, a block at a time: its four columns lie one after another in memory. The
// blocks' places are found once a row of blocks, the next row's with them, so that the blocks a few
// ahead are fetched while this one is written (the memory written is mostly out of the nearer caches,
// and its order within a page defeats the prefetcher).
template <class Shuffle, class Kernel>
__attribute__((target("avx2"))) void writeBlocksAvx2(const Shuffle& cs, const Kernel& k, const Layout& l,
                                                     const Rect& r, uint32_t w, uint32_t y0, uint32_t bands,
                                                     const uint8_t* data, size_t rowBytes, PageSet& changed) {
  constexpr uint32_t kAhead = 3;   // blocks
  uint8_t* m = vram();
  uint32_t* const gens = blockGenerations();
  const uint32_t blockH = 1u << l.blockShiftY, unitsPerBlock = l.unitsPerBlock(), n = w / cs.blockW;
  const size_t columnData = cs.rows * rowBytes, bandData = blockH * rowBytes;
  const size_t perBlock = blockH * cs.dataAt(cs.blockW);   // data bytes a block takes
  // Unit addresses of the blocks of a row of blocks, this one's and the next's (w <= 2048 and blocks
  // are at least 8 wide). A row's pixels lie in pages at the row's base plus the page's table entry.
  uint32_t places[2][256];
  auto find = [&](uint32_t band, uint32_t* out) {
    const Layout::Row row = l.row(r.bp, r.bw, (y0 + band * blockH) & 2047);
    for (uint32_t i = 0; i < n; ++i) out[i] = l.address(row, r.x + i * cs.blockW) & ~(unitsPerBlock - 1);
  };
  auto fetch = [&](uint32_t a) {
    const uint8_t* p = m + cs.byteOf(a);
    for (uint32_t b = 0; b < kBlockBytes; b += 64) _mm_prefetch(reinterpret_cast<const char*>(p + b), _MM_HINT_T0);
  };
  // The data too, a row of blocks and a few blocks' worth ahead: it was queued a moment ago by
  // another thread, so it is mostly in another core's cache.
  const uint8_t* const end = data + bands * bandData;
  const uint8_t* dataAhead = data;
  auto fetchData = [&](size_t bytes) {
    for (const uint8_t* e = std::min(end, dataAhead + bytes); dataAhead < e; dataAhead += 64)
      _mm_prefetch(reinterpret_cast<const char*>(dataAhead), _MM_HINT_T0);
  };
  fetchData(bandData + kAhead * perBlock);
  find(0, places[0]);
  for (uint32_t i = 0; i < std::min(kAhead, n); ++i) fetch(places[0][i]);
  for (uint32_t b = 0; b < bands; ++b, data += bandData) {
    const uint32_t* const here = places[b & 1];
    uint32_t* const next = places[~b & 1];
    const bool more = b + 1 < bands;
    if (more) find(b + 1, next);
    // (Rows of fewer blocks than the fetches run ahead are fetched whole.)
    if (more && n < kAhead)
      for (uint32_t i = 0; i < n; ++i) fetch(next[i]);
    for (uint32_t i = 0; i < n; ++i) {
      if (i + kAhead < n) fetch(here[i + kAhead]);
      else if (more && i + kAhead - n < n) fetch(next[i + kAhead - n]);
      fetchData(perBlock);
      const uint32_t a = here[i];
      uint8_t* const dst = m + cs.byteOf(a);
      const uint8_t* const src = data + cs.dataAt(i * cs.blockW);
      const __m256i* const old = reinterpret_cast<const __m256i*>(dst);
      bool differs = false;
      if constexpr (Kernel::kByColumn) {
#pragma GCC unroll 4
        for (uint32_t c = 0; c < 4; ++c) {
          __m256i v[2];
          k.column(c, src + c * columnData, old + 2 * c, v);
          differs |= storeIfChanged(v, dst + c * 64);
        }
      } else {
        __m256i v[8];
#pragma GCC unroll 4
        for (uint32_t c = 0; c < 4; ++c) k.column(c, src + c * columnData, old + 2 * c, v + 2 * c);
        differs = storeIfChanged(v, dst);
      }
      if (differs) changed.set(l.pageOf(a)), ++gens[blockOf(l, a)];
    }
  }
}

// The walkers with the kernel for a shuffle.
template <class Shuffle, class F>
void withKernel(const Shuffle& cs, size_t rowBytes, F&& f) {
  if constexpr (std::is_same_v<Shuffle, NibbleShuffle>) {
    f(NibbleKernel(cs, rowBytes));
  } else {
    if (cs.pairs && cs.dataBytes == 4) return f(PairKernel<false>{rowBytes});
    if (cs.pairs && cs.dataBytes == 3) return f(PairKernel<true>{rowBytes});
    f(ShuffleKernel(cs, rowBytes));
  }
}
// Takes whole columns from the data when the transfer stands at the start of a row that begins a
// column, its rectangle spans whole blocks without wrapping and the data holds the column's rows.
// Returns the bytes taken (0 when it cannot).
template <class Shuffle>
size_t writeWholeColumns(Transfer& t, const Shuffle* cs, const uint8_t* data, size_t bytes) {
  const Layout& l = *t.r.layout;
  if (!cs || t.cx != 0 || t.accBits != 0) return 0;
  if (t.r.x % cs->blockW != 0 || t.w % cs->blockW != 0 || t.r.x + t.w > 2048) return 0;
  const size_t rowBytes = cs->rowBytes(t.w);
  const uint32_t y = (t.r.y + t.cy) & 2047;
  // (Rows of a column's count divide 2048: the rows after a column's first start columns too.)
  if (y % cs->rows != 0) return 0;
  uint32_t groups = uint32_t(std::min<size_t>((t.h - t.cy) / cs->rows, bytes / (cs->rows * rowBytes)));
  if (!groups) return 0;
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (!avx2) {
    writeColumns(*cs, l, t.r, t.w, y, groups, data, rowBytes, t.changed);
    t.cy += groups * cs->rows;
    return groups * cs->rows * rowBytes;
  }
  // Whole rows of blocks a block at a time; the rows before the first such row a column at a time.
  const uint32_t blockH = 1u << l.blockShiftY, inBlock = y & (blockH - 1);
  if (cs->blocks && inBlock == 0 && groups >= 4) {
    const uint32_t bands = groups / 4;
    withKernel(*cs, rowBytes, [&](const auto& k) { writeBlocksAvx2(*cs, k, l, t.r, t.w, y, bands, data, rowBytes, t.changed); });
    t.cy += bands * blockH;
    return bands * blockH * rowBytes;
  }
  if (cs->blocks && inBlock != 0) groups = std::min(groups, (blockH - inBlock) / cs->rows);
  withKernel(*cs, rowBytes, [&](const auto& k) { writeColumnsAvx2(*cs, k, l, t.r, t.w, y, groups, data, rowBytes, t.changed); });
  t.cy += groups * cs->rows;
  return groups * cs->rows * rowBytes;
}

// Calls f(x, address) for the n pixels from column x0 of `row`, a page at a time: inside a page the
// address is the page's first unit plus the page table's entry.
template <class F>
void forRowPixels(const Layout& l, const Layout::Row& row, uint32_t x0, uint32_t n, F&& f) {
  const uint32_t pw = l.pageWidth();
  for (uint32_t k = 0; k < n;) {
    const uint32_t x = (x0 + k) & 2047, inPage = x & (pw - 1);
    const uint32_t span = std::min(n - k, pw - inPage);
    const uint32_t page = (row.base + (x >> l.pageShiftX) * l.unitsPerPage()) & l.unitMask();
    if (page + l.unitsPerPage() <= l.unitMask() + 1) {
      const uint32_t* table = row.table + inPage;
      for (uint32_t i = 0; i < span; ++i) f(k + i, page + table[i]);
    } else {   // a page that starts inside a block wraps past the end of memory
      for (uint32_t i = 0; i < span; ++i) f(k + i, l.address(row, x + i));
    }
    k += span;
  }
}

// Whole pixels straight from the data, while the carried bits are empty: along the current row only,
// as many as the data holds (4-bit pixels two to a byte, so a row that ends inside a byte leaves it to
// the carried path). Returns the bytes taken.
template <Unit U>
size_t writeWhole(Transfer& t, const uint8_t* data, size_t bytes) {
  const Layout& l = *t.r.layout;
  uint8_t* m = vram();
  const Layout::Row row = l.row(t.r.bp, t.r.bw, (t.r.y + t.cy) & 2047);
  const uint32_t x0 = t.r.x + t.cx;
  uint32_t n;
  size_t taken;
  if constexpr (U == Unit::Nibble || U == Unit::HiNibbleLo || U == Unit::HiNibbleHi) {
    const size_t pairs = std::min<size_t>((t.w - t.cx) / 2, bytes);
    n = uint32_t(pairs * 2);
    forRowPixels(l, row, x0, n,
                 [&](uint32_t k, uint32_t a) { storeUnit<U>(l, m, a, (data[k / 2] >> (k & 1) * 4) & 0xF, t.changed); });
    taken = pairs;
  } else {
    constexpr uint32_t size = U == Unit::Word ? 4 : U == Unit::Word24 ? 3 : U == Unit::Half ? 2 : 1;
    n = uint32_t(std::min<size_t>(t.w - t.cx, bytes / size));
    forRowPixels(l, row, x0, n, [&](uint32_t k, uint32_t a) {
      const uint8_t* p = data + size_t(k) * size;
      uint32_t v = p[0];
      if constexpr (size > 1) v |= uint32_t(p[1]) << 8;
      if constexpr (size > 2) v |= uint32_t(p[2]) << 16;
      if constexpr (size > 3) v |= uint32_t(p[3]) << 24;
      storeUnit<U>(l, m, a, v, t.changed);
    });
    taken = size_t(n) * size;
  }
  t.cx += n;
  if (t.cx == t.w) t.cx = 0, ++t.cy;
  return taken;
}

// Whole pixels of the current row straight into `dst`, while the carried bits are empty: as many as
// `bytes` holds (4-bit pixels two to a byte, so a row that ends inside a byte leaves it to the carried
// path). Returns the bytes produced.
template <Unit U>
size_t readWhole(Transfer& t, uint8_t* dst, size_t bytes) {
  const Layout& l = *t.r.layout;
  const uint8_t* m = vram();
  const Layout::Row row = l.row(t.r.bp, t.r.bw, (t.r.y + t.cy) & 2047);
  const uint32_t x0 = t.r.x + t.cx;
  uint32_t n;
  size_t made;
  if constexpr (U == Unit::Nibble || U == Unit::HiNibbleLo || U == Unit::HiNibbleHi) {
    const size_t pairs = std::min<size_t>((t.w - t.cx) / 2, bytes);
    n = uint32_t(pairs * 2);
    forRowPixels(l, row, x0, n, [&](uint32_t k, uint32_t a) {
      const uint32_t v = readUnitAs<U>(m, a);
      if (k & 1) dst[k / 2] = uint8_t(dst[k / 2] | v << 4);
      else dst[k / 2] = uint8_t(v);
    });
    made = pairs;
  } else {
    constexpr uint32_t size = U == Unit::Word ? 4 : U == Unit::Word24 ? 3 : U == Unit::Half ? 2 : 1;
    n = uint32_t(std::min<size_t>(t.w - t.cx, bytes / size));
    forRowPixels(l, row, x0, n, [&](uint32_t k, uint32_t a) {
      const uint32_t v = readUnitAs<U>(m, a);
      uint8_t* p = dst + size_t(k) * size;
      p[0] = uint8_t(v);
      if constexpr (size > 1) p[1] = uint8_t(v >> 8);
      if constexpr (size > 2) p[2] = uint8_t(v >> 16);
      if constexpr (size > 3) p[3] = uint8_t(v >> 24);
    });
    made = size_t(n) * size;
  }
  t.cx += n;
  if (t.cx == t.w) t.cx = 0, ++t.cy;
  return made;
}

// Host data into the rectangle: whole pixels where the data is aligned to them, else through the
// carried bits a byte at a time (a pixel split between two calls, or a 4-bit row ending mid-byte).
template <Unit U>
void writePixels(Transfer& t, const uint8_t* data, size_t bytes) {
  const Layout& l = *t.r.layout;
  uint8_t* m = vram();
  const uint32_t bits = t.bits;
  const uint64_t mask = (uint64_t(1) << bits) - 1;
  size_t i = 0;
  while (i < bytes && !t.done()) {
    if constexpr (U == Unit::Word || U == Unit::Word24 || U == Unit::Half || U == Unit::Byte || U == Unit::Nibble) {
      size_t columns;
      if constexpr (U == Unit::Nibble) columns = writeWholeColumns(t, nibbleShuffle(l), data + i, bytes - i);
      else columns = writeWholeColumns(t, columnShuffle(l), data + i, bytes - i);
      i += columns;
      if (columns) continue;
    }
    if (t.accBits == 0) {
      const size_t taken = writeWhole<U>(t, data + i, bytes - i);
      i += taken;
      if (taken) continue;
    }
    t.acc |= uint64_t(data[i++]) << t.accBits;
    t.accBits += 8;
    while (t.accBits >= bits && !t.done()) {
      const Layout::Row row = l.row(t.r.bp, t.r.bw, (t.r.y + t.cy) & 2047);
      storeUnit<U>(l, m, l.address(row, (t.r.x + t.cx) & 2047), uint32_t(t.acc & mask), t.changed);
      t.acc >>= bits;
      t.accBits -= bits;
      t.advance();
    }
  }
}

void rectPages(PageSet& set, const Rect& r, uint32_t w, uint32_t h) {
  if (r.x + w > 2048 || r.y + h > 2048) {   // wraps around the coordinate space
    for (uint64_t& b : set.bits) b = ~uint64_t(0);
    return;
  }
  addRectPages(set, r.layout->psm, r.bp, r.bw, r.x, r.y, r.x + w, r.y + h);
}

// A local-to-local copy's fields.
struct Copy {
  Rect src, dst;
  uint32_t w, h, dir;
};

// Copies in the order TRXPOS.DIR gives (so overlapping copies behave as the hardware's), adding the
// pages whose bytes changed to `changed`.
void copyPixels(const Copy& c, PageSet& changed) {
  const Rect &src = c.src, &dst = c.dst;
  const bool rightToLeft = c.dir == 2 || c.dir == 3, bottomUp = c.dir == 1 || c.dir == 3;
  uint8_t* m = vram();
  withUnit(dst.layout->unit, [&](auto u) {
    for (uint32_t j = 0; j < c.h; ++j) {
      uint32_t y = bottomUp ? c.h - 1 - j : j;
      for (uint32_t i = 0; i < c.w; ++i) {
        uint32_t x = rightToLeft ? c.w - 1 - i : i;
        uint32_t v = readUnit(*src.layout, src.layout->address(src.bp, src.bw, (src.x + x) & 2047, (src.y + y) & 2047));
        storeUnit<decltype(u)::value>(*dst.layout, m,
                                      dst.layout->address(dst.bp, dst.bw, (dst.x + x) & 2047, (dst.y + y) & 2047), v,
                                      changed);
      }
    }
  });
}

// A copy queued behind the batches using its pages runs from its fields, carried as its data.
void copyLater(void*, const uint8_t* data, size_t, PageSet& changed) {
  Copy c;
  std::memcpy(static_cast<void*>(&c), data, sizeof c);
  copyPixels(c, changed);
}
void copyReaped(void*) {}

void copyLocal(const Rect& src, const Rect& dst, uint32_t w, uint32_t h, uint32_t dir) {
  const Copy c{src, dst, w, h, dir};
  PageSet reads, writes;
  rectPages(reads, src, w, h);
  rectPages(writes, dst, w, h);
  static_assert(std::is_trivially_copyable_v<Copy>);
  if (host::settings().headless && rasterWriteLaterOn() &&
      rasterWriteLater({&copyLater, &copyReaped, nullptr}, writes, reads, reinterpret_cast<const uint8_t*>(&c), sizeof c))
    return;
  PageSet pages = reads;
  pages.merge(writes);
  rasterFlushIfTouches(pages);
  PageSet changed;
  copyPixels(c, changed);
  if (changed.any()) notePagesWrittenByBlocks(changed);
}

// A host-to-local transfer whose pieces are queued behind the batches using its pages: its state moves
// on with the pieces as they are written, and comes back to s_xfer once the last one is done (while
// pieces are queued, every later one of the same transfer goes behind them).
struct LaterTransfer {
  Transfer t;
  unsigned pieces = 0;
  bool current = true;   // s_xfer stands for this transfer (no TRXDIR since)
};
LaterTransfer* s_later = nullptr;
LaterTransfer* s_spare = nullptr;   // one kept for the next, since most pieces are not queued

void writeLater(void* context, const uint8_t* data, size_t bytes, PageSet& changed) {
  Transfer& t = static_cast<LaterTransfer*>(context)->t;
  if (t.done()) return;
  t.changed.clear();
  withUnit(t.r.layout->unit, [&](auto u) { writePixels<decltype(u)::value>(t, data, bytes); });
  changed.merge(t.changed);
}
void writeReaped(void* context) {
  LaterTransfer* later = static_cast<LaterTransfer*>(context);
  if (--later->pieces) return;
  if (later->current) s_xfer = later->t, s_later = nullptr;
  later->~LaterTransfer();
  if (!s_spare) s_spare = later;
  else host::Allocator<LaterTransfer>().deallocate(later, 1);
}
// The queued pieces of the transfer s_xfer stood for belong to no transfer now.
void dropLater() {
  if (s_later) s_later->current = false, s_later = nullptr;
}

// Queues a piece of host data behind the batches using the transfer's pages; false when it is to be
// written here, once they are drawn.
bool queuePiece(const uint8_t* data, size_t bytes) {
  // (A window shows a transfer's pages as they are written.)
  if (!host::settings().headless || !rasterWriteLaterOn()) return false;
  LaterTransfer* later = s_later;
  if (!later) {
    void* room = s_spare ? s_spare : host::Allocator<LaterTransfer>().allocate(1);
    s_spare = nullptr;
    later = s_later = ::new (room) LaterTransfer{s_xfer};
  }
  ++later->pieces;   // held meanwhile: queuing may finish the pieces before this one
  const bool queued = rasterWriteLater({&writeLater, &writeReaped, later}, s_xfer.pages, PageSet{}, data, bytes);
  if (!queued) writeReaped(later);   // (with no piece left, s_xfer takes its state back)
  return queued;
}

}  // namespace

uint64_t transferBytes(uint32_t psm, uint32_t w, uint32_t h) {
  return (uint64_t(w) * h * transferBits(psm) + 7) / 8;
}

void transferStart(uint32_t xdir, uint64_t bitbltbuf, uint64_t trxpos, uint64_t trxreg) {
  gsThreadSync();
  dropLater();
  s_xfer = Transfer{};
  xdir &= 3;
  uint32_t w = field(trxreg, 0, 12), h = field(trxreg, 32, 12);
  Rect src{layoutFor(field(bitbltbuf, 24, 6)), field(bitbltbuf, 0, 14), field(bitbltbuf, 16, 6),
           field(trxpos, 0, 11), field(trxpos, 16, 11)};
  Rect dst{layoutFor(field(bitbltbuf, 56, 6)), field(bitbltbuf, 32, 14), field(bitbltbuf, 48, 6),
           field(trxpos, 32, 11), field(trxpos, 48, 11)};
  if (xdir == 3 || w == 0 || h == 0) return;
  if (xdir == 2) {
    if (src.layout && dst.layout) copyLocal(src, dst, w, h, field(trxpos, 59, 2));
    return;
  }
  const Rect& r = xdir == 0 ? dst : src;
  if (!r.layout) return;   // a format the GS does not know moves nothing
  s_xfer.dir = xdir;
  s_xfer.r = r;
  s_xfer.w = w;
  s_xfer.h = h;
  s_xfer.bits = transferBits(r.layout->psm);
  // Without pictures a write to local memory moves only its place (transferWrite): no page is touched.
  if (xdir == 0 && !host::settings().pictures) return;
  rectPages(s_xfer.pages, r, w, h);
  if (xdir == 1) rasterFlushIfWrites(s_xfer.pages);
}

void transferWrite(const uint8_t* data, size_t bytes) {
  gsThreadSync();
  Transfer& t = s_xfer;
  if (t.dir != 0) return;
  // While pieces are queued, s_xfer's place is theirs to move: the next piece goes behind them.
  if (!s_later) {
    if (t.done()) return;
    if (!host::settings().pictures && t.w && t.bits) {
      // Nothing is drawn from memory: only the transfer's place moves on, pixel by pixel.
      const uint64_t units = (uint64_t(t.accBits) + 8 * uint64_t(bytes)) / t.bits;
      const uint64_t left = uint64_t(t.h - t.cy) * t.w - t.cx;
      const uint64_t n = units < left ? units : left;
      const uint64_t at = uint64_t(t.cy) * t.w + t.cx + n;
      t.cy = uint32_t(at / t.w);
      t.cx = uint32_t(at % t.w);
      t.accBits = uint32_t((uint64_t(t.accBits) + 8 * uint64_t(bytes)) - n * t.bits);
      if (t.done() || t.accBits >= 64) t.accBits = 0, t.acc = 0;
      return;
    }
  }
  if (queuePiece(data, bytes)) return;
  // (This waits for the queued pieces too: s_xfer is then where they left it.)
  rasterFlushIfTouches(t.pages);
  if (t.done()) return;
  t.changed.clear();
  withUnit(t.r.layout->unit, [&](auto u) { writePixels<decltype(u)::value>(t, data, bytes); });
  if (t.changed.any()) notePagesWrittenByBlocks(t.changed);
  if (t.done()) displayTransferDone(t.pages);
}

size_t transferRead(uint8_t* dst, size_t bytes) {
  gsThreadSync();
  Transfer& t = s_xfer;
  if (t.dir != 1) return 0;
  rasterFlushIfWrites(t.pages);
  // Whole pixels where the carried bits are empty, else a byte at a time through them (a pixel split
  // between two calls, or a 4-bit row ending mid-byte).
  size_t n = 0;
  withUnit(t.r.layout->unit, [&](auto u) {
    constexpr Unit U = decltype(u)::value;
    while (n < bytes) {
      if (t.accBits == 0 && !t.done()) {
        const size_t made = readWhole<U>(t, dst + n, bytes - n);
        n += made;
        if (made) continue;
      }
      while (t.accBits < 8 && !t.done()) {
        t.acc |= uint64_t(readUnitAs<U>(vram(), t.address())) << t.accBits;
        t.accBits += t.bits;
        t.advance();
      }
      if (t.accBits == 0) break;
      dst[n++] = uint8_t(t.acc);
      t.acc >>= 8;
      t.accBits = t.accBits >= 8 ? t.accBits - 8 : 0;
    }
  });
  return n;
}

void transferReset() {
  gsThreadSync();
  dropLater();
  s_xfer = Transfer{};
}

}  // namespace gs
