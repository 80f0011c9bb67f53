// GS local memory: 4 MB in 512 pages of 8 KB, each page 32 blocks of 256 bytes, each block 4 columns.
//
// Every storage format is described once here, by its page size in pixels and a table that gives, for
// each pixel position inside a page, its offset in the page in the format's own units (words for the
// 32-bit and 24-bit formats and the formats that live in bits of 32-bit pixels, halfwords for 16-bit,
// bytes for PSMT8, nibbles for PSMT4). Transfers, texture reads and frame and depth access all address
// memory through these tables.
//
// A buffer pointer (FBP, TBP, DBP...) counts blocks; a pixel lies in page (x / page width) +
// (y / page height) * pages-per-row, whose first block is base + 32 * page (the base may lie inside a
// page: the block arithmetic is additive). Pages per row is the buffer width in 64-pixel units for
// formats whose page is 64 wide, half of it for the 128-wide pages of PSMT8 and PSMT4.
#pragma once

#include <cstdint>
#include <type_traits>

namespace gs {

constexpr uint32_t kVramBytes = 4 * 1024 * 1024;
constexpr uint32_t kPageBytes = 8192;
constexpr uint32_t kBlockBytes = 256;
constexpr uint32_t kPages = kVramBytes / kPageBytes;      // 512
constexpr uint32_t kBlocks = kVramBytes / kBlockBytes;    // 16384

uint8_t* vram();   // the 4 MB, 64-byte aligned

// How a format's pixels are stored.
enum class Unit : uint8_t { Word, Word24, Half, Byte, Nibble, HiByte, HiNibbleLo, HiNibbleHi };

struct Layout {
  uint8_t psm;
  uint8_t bits;          // significant bits per pixel (24 for PSMCT24, 8 for PSMT8H...)
  Unit unit;
  uint8_t pageShiftX;    // log2 page width
  uint8_t pageShiftY;    // log2 page height
  uint8_t unitShift;     // log2 of units per word: 0 words, 1 halfwords, 2 bytes, 3 nibbles
  uint8_t blockShiftX;   // log2 block width
  uint8_t blockShiftY;   // log2 block height
  const uint32_t* table; // [y * pageWidth + x] -> offset in the page, in units
  uint32_t pageWidth() const { return 1u << pageShiftX; }
  uint32_t pageHeight() const { return 1u << pageShiftY; }
  uint32_t unitsPerBlock() const { return 64u << unitShift; }
  uint32_t unitsPerPage() const { return 2048u << unitShift; }
  uint32_t unitMask() const { return (kVramBytes / 4 << unitShift) - 1; }
  uint32_t pagesPerRow(uint32_t bw) const {
    uint32_t n = pageShiftX == 7 ? bw >> 1 : bw;
    return n ? n : 1;
  }
  // The address split for walks along a row: the row's part found once, then each pixel's part.
  struct Row {
    uint32_t base;            // unit address of the row's first page, before the mask
    const uint32_t* table;    // the page table's row
  };
  Row row(uint32_t bp, uint32_t bw, uint32_t y) const {
    return {bp * unitsPerBlock() + (y >> pageShiftY) * pagesPerRow(bw) * unitsPerPage(),
            table + ((y & (pageHeight() - 1)) << pageShiftX)};
  }
  uint32_t address(const Row& r, uint32_t x) const {
    return (r.base + (x >> pageShiftX) * unitsPerPage() + r.table[x & (pageWidth() - 1)]) & unitMask();
  }
  // Unit address of pixel (x, y) of the buffer at block `bp` with width `bw` (64-pixel units).
  uint32_t address(uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) const { return address(row(bp, bw, y), x); }
  // Memory page holding unit address `a`.
  uint32_t pageOf(uint32_t a) const { return (a >> (11 + unitShift)) & (kPages - 1); }
};

// The layout of `psm`, or null for a code the GS does not know.
const Layout* layoutFor(uint32_t psm);

// For a layout whose pages are 64 pixels wide and whose page table is the sum of a part that depends
// on the row and a part that depends on the column (every frame and depth format): the unit offset of
// column x (0..2047, and 8 more for reads past a row's end) from the start of its row,
// (x / 64) * unitsPerPage + table[x % 64] - table[0]. Then pixel
// (x, y) lies at (bp * unitsPerBlock + (y >> pageShiftY) * pagesPerRow * unitsPerPage +
// table[(y % pageHeight) * 64] + columnOffsets[x]) & unitMask. Null for other layouts.
const uint32_t* columnOffsets(const Layout& l);
bool isKnownPsm(uint32_t psm);

// Block number of block (bx, by) inside a page, for a format of that family (32-bit, 16-bit, Z...).
uint32_t blockInPage(uint32_t psm, uint32_t bx, uint32_t by);

// Raw pixel access at a unit address (the stored bits, without any conversion), for a unit kind
// known at compile time.
template <Unit U>
inline uint32_t readUnitAs(const uint8_t* m, uint32_t a) {
  if constexpr (U == Unit::Word) return reinterpret_cast<const uint32_t*>(m)[a];
  else if constexpr (U == Unit::Word24) return reinterpret_cast<const uint32_t*>(m)[a] & 0xFFFFFF;
  else if constexpr (U == Unit::Half) return reinterpret_cast<const uint16_t*>(m)[a];
  else if constexpr (U == Unit::Byte) return m[a];
  else if constexpr (U == Unit::Nibble) return (m[a >> 1] >> ((a & 1) * 4)) & 0xF;
  else if constexpr (U == Unit::HiByte) return m[a * 4 + 3];
  else if constexpr (U == Unit::HiNibbleLo) return m[a * 4 + 3] & 0xF;
  else return m[a * 4 + 3] >> 4;
}
template <Unit U>
inline void writeUnitAs(uint8_t* m, uint32_t a, uint32_t v) {
  if constexpr (U == Unit::Word) {
    reinterpret_cast<uint32_t*>(m)[a] = v;
  } else if constexpr (U == Unit::Word24) {
    uint32_t& w = reinterpret_cast<uint32_t*>(m)[a];
    w = (w & 0xFF000000) | (v & 0xFFFFFF);
  } else if constexpr (U == Unit::Half) {
    reinterpret_cast<uint16_t*>(m)[a] = uint16_t(v);
  } else if constexpr (U == Unit::Byte) {
    m[a] = uint8_t(v);
  } else if constexpr (U == Unit::Nibble) {
    uint8_t& b = m[a >> 1];
    b = (a & 1) ? uint8_t((b & 0x0F) | (v << 4)) : uint8_t((b & 0xF0) | (v & 0xF));
  } else if constexpr (U == Unit::HiByte) {
    m[a * 4 + 3] = uint8_t(v);
  } else if constexpr (U == Unit::HiNibbleLo) {
    m[a * 4 + 3] = uint8_t((m[a * 4 + 3] & 0xF0) | (v & 0xF));
  } else {
    m[a * 4 + 3] = uint8_t((m[a * 4 + 3] & 0x0F) | (v << 4));
  }
}

// Calls f(std::integral_constant<Unit, u>{}), so that a loop over many units is compiled once a kind.
template <class F>
inline decltype(auto) withUnit(Unit u, F&& f) {
  switch (u) {
    case Unit::Word: return f(std::integral_constant<Unit, Unit::Word>{});
    case Unit::Word24: return f(std::integral_constant<Unit, Unit::Word24>{});
    case Unit::Half: return f(std::integral_constant<Unit, Unit::Half>{});
    case Unit::Byte: return f(std::integral_constant<Unit, Unit::Byte>{});
    case Unit::Nibble: return f(std::integral_constant<Unit, Unit::Nibble>{});
    case Unit::HiByte: return f(std::integral_constant<Unit, Unit::HiByte>{});
    case Unit::HiNibbleLo: return f(std::integral_constant<Unit, Unit::HiNibbleLo>{});
    case Unit::HiNibbleHi: break;
  }
  return f(std::integral_constant<Unit, Unit::HiNibbleHi>{});
}

inline uint32_t readUnit(const Layout& l, uint32_t a) {
  return withUnit(l.unit, [&](auto u) { return readUnitAs<decltype(u)::value>(vram(), a); });
}
inline void writeUnit(const Layout& l, uint32_t a, uint32_t v) {
  withUnit(l.unit, [&](auto u) { writeUnitAs<decltype(u)::value>(vram(), a, v); });
}

// Which memory pages a rectangle of a buffer touches.
struct PageSet {
  uint64_t bits[kPages / 64] = {};
  void set(uint32_t page) { bits[(page / 64) & 7] |= uint64_t(1) << (page % 64); }
  bool test(uint32_t page) const { return bits[(page / 64) & 7] >> (page % 64) & 1; }
  bool any() const;
  bool intersects(const PageSet& o) const;
  void merge(const PageSet& o);
  void clear() { *this = PageSet{}; }
};
// Adds the pages of the rectangle [x0, x1) x [y0, y1) of the buffer (bp, bw, psm) to `set`.
void addRectPages(PageSet& set, uint32_t psm, uint32_t bp, uint32_t bw, uint32_t x0, uint32_t y0, uint32_t x1,
                  uint32_t y1);

// Write generations: every write to a page raises its count, so cached decodings of memory can tell
// whether they are still current. Each block keeps a count too, raised with its page's by
// notePagesWritten; a writer that knows which blocks it changed raises theirs itself (through
// blockGenerations) and then notes the pages with notePagesWrittenByBlocks, so that a block left as
// it was keeps its count while others in its page change.
void notePagesWritten(const PageSet& set);
void notePagesWrittenByBlocks(const PageSet& set);
inline uint32_t* blockGenerations() {   // [kBlocks]
  static uint32_t gens[kBlocks];
  return gens;
}
inline uint32_t blockOf(const Layout& l, uint32_t a) { return (a >> (6 + l.unitShift)) & (kBlocks - 1); }
uint64_t pageGeneration(uint32_t page);
// The sum of the pages' write counts: it changes whenever one of them is written.
uint64_t pageSetGeneration(const PageSet& set);
uint64_t memoryGeneration();   // raised by every notePagesWritten

}  // namespace gs
