// The page, block and column arrangement of every storage format.
#include "platform/gs/memory.h"

#include <atomic>
#include <utility>

#include "platform/gs/gs_thread.h"
#include "platform/gs/regs.h"

namespace gs {
namespace {

// (Padded, so that vector loads of the last pixels stay inside the array.)
alignas(64) uint8_t s_vram[kVramBytes + 64];

// Block numbers inside a page. Formats whose page is wider than high (32-bit, PSMT8: 8 x 4 blocks)
// interleave x then y; the others (16-bit, PSMT4: 4 x 8 blocks) interleave y then x. Depth formats
// use the same orders with the halves of the page exchanged (block ^ 24).
uint32_t blockWide(uint32_t bx, uint32_t by) {
  return (bx & 1) | (by & 1) << 1 | (bx & 2) << 1 | (by & 2) << 2 | (bx & 4) << 2;
}
uint32_t blockTall(uint32_t bx, uint32_t by) {
  return (by & 1) | (bx & 1) << 1 | (by & 2) << 1 | (bx & 2) << 2 | (by & 4) << 2;
}

// Offsets inside a block (4 columns, each a quarter of the block's rows).
// 32-bit: a column is 8 x 2 words.
uint32_t column32(uint32_t x, uint32_t r) { return (x & 1) | r << 1 | (x & 6) << 1; }
uint32_t inBlock32(uint32_t x, uint32_t y) { return (y >> 1) * 16 + column32(x, y & 1); }
// 16-bit: a column is 16 x 2 halfwords; pixels x and x + 8 share a word.
uint32_t inBlock16(uint32_t x, uint32_t y) { return (y >> 1) * 32 + 2 * column32(x & 7, y & 1) + (x >> 3); }
// 8-bit: a column is 16 x 4 bytes; rows 2 and 3 take the bytes of the other half-group, and odd
// columns exchange the half-groups of rows 0 and 1 instead.
uint32_t inBlock8(uint32_t x, uint32_t y) {
  uint32_t col = y >> 2, r = y & 3;
  uint32_t xs = x ^ ((((r >> 1) ^ (col & 1)) & 1) ? 4 : 0);
  uint32_t k = xs & 3, g = xs >> 2;
  uint32_t base = (k & 1) * 4 + (k & 2) * 8 + (g & 1) * 32 + (g & 2);
  return col * 64 + base + (r & 1) * 8 + (r >> 1);
}
// 4-bit: a column is 32 x 4 nibbles, arranged like the 8-bit columns with groups of 8.
uint32_t inBlock4(uint32_t x, uint32_t y) {
  uint32_t col = y >> 2, r = y & 3;
  uint32_t xs = x ^ ((((r >> 1) ^ (col & 1)) & 1) ? 4 : 0);
  uint32_t k = xs & 7;
  uint32_t base = (k & 1) * 8 + (k & 2) * 16 + (k & 4) * 16 + 2 * (xs >> 3);
  return col * 128 + base + (r & 1) * 16 + (r >> 1);
}

enum class Family { Wide32, Tall16, Wide8, Tall4 };

struct Table {
  uint32_t v[128 * 128];
};

// Fills the page table of a format family with block order `blocks` (xor `blockXor`).
void build(Table& t, Family f, uint32_t blockXor) {
  uint32_t pw, ph, bw, bh, units;
  uint32_t (*inBlock)(uint32_t, uint32_t);
  uint32_t (*blocks)(uint32_t, uint32_t);
  switch (f) {
    case Family::Wide32: pw = 64, ph = 32, bw = 8, bh = 8, units = 64, inBlock = inBlock32, blocks = blockWide; break;
    case Family::Tall16: pw = 64, ph = 64, bw = 16, bh = 8, units = 128, inBlock = inBlock16, blocks = blockTall; break;
    case Family::Wide8: pw = 128, ph = 64, bw = 16, bh = 16, units = 256, inBlock = inBlock8, blocks = blockWide; break;
    default: pw = 128, ph = 128, bw = 32, bh = 16, units = 512, inBlock = inBlock4, blocks = blockTall; break;
  }
  for (uint32_t y = 0; y < ph; ++y)
    for (uint32_t x = 0; x < pw; ++x) {
      uint32_t block = blocks(x / bw, y / bh) ^ blockXor;
      t.v[y * pw + x] = block * units + inBlock(x % bw, y % bh);
    }
}

// Column offsets of a 64-wide page table (see columnOffsets), or empty when the table does not split
// into a row part and a column part.
struct Columns {
  uint32_t v[2048 + 8];
  bool valid = false;
  void build(const Table& t, uint32_t pageHeight, uint32_t unitsPerPage) {
    valid = true;
    for (uint32_t y = 0; y < pageHeight; ++y)
      for (uint32_t x = 0; x < 64; ++x) valid = valid && t.v[y * 64 + x] == t.v[y * 64] + t.v[x] - t.v[0];
    for (uint32_t x = 0; x < 2048 + 8; ++x) v[x] = (x >> 6) * unitsPerPage + t.v[x & 63] - t.v[0];
  }
};

struct Layouts {
  Table t32, t16, t8, t4, tz32, tz16;
  Columns c32, c16, cz32, cz16;
  Layout ct32, ct24, ct16, ct16s, t8l, t4l, t8h, t4hl, t4hh, z32, z24, z16, z16s;
  Layouts() {
    build(t32, Family::Wide32, 0);
    build(t16, Family::Tall16, 0);
    build(t8, Family::Wide8, 0);
    build(t4, Family::Tall4, 0);
    build(tz32, Family::Wide32, 24);
    build(tz16, Family::Tall16, 24);
    c32.build(t32, 32, 2048);
    c16.build(t16, 64, 4096);
    cz32.build(tz32, 32, 2048);
    cz16.build(tz16, 64, 4096);
    // PSMCT16S keeps the PSMCT16 block order here, so that the sub-page sizes the surface code
    // computes for 16-bit formats hold for it too.
    ct32 = {PSMCT32, 32, Unit::Word, 6, 5, 0, 3, 3, t32.v};
    ct24 = {PSMCT24, 24, Unit::Word24, 6, 5, 0, 3, 3, t32.v};
    ct16 = {PSMCT16, 16, Unit::Half, 6, 6, 1, 4, 3, t16.v};
    ct16s = {PSMCT16S, 16, Unit::Half, 6, 6, 1, 4, 3, t16.v};
    t8l = {PSMT8, 8, Unit::Byte, 7, 6, 2, 4, 4, t8.v};
    t4l = {PSMT4, 4, Unit::Nibble, 7, 7, 3, 5, 4, t4.v};
    t8h = {PSMT8H, 8, Unit::HiByte, 6, 5, 0, 3, 3, t32.v};
    t4hl = {PSMT4HL, 4, Unit::HiNibbleLo, 6, 5, 0, 3, 3, t32.v};
    t4hh = {PSMT4HH, 4, Unit::HiNibbleHi, 6, 5, 0, 3, 3, t32.v};
    z32 = {PSMZ32, 32, Unit::Word, 6, 5, 0, 3, 3, tz32.v};
    z24 = {PSMZ24, 24, Unit::Word24, 6, 5, 0, 3, 3, tz32.v};
    z16 = {PSMZ16, 16, Unit::Half, 6, 6, 1, 4, 3, tz16.v};
    z16s = {PSMZ16S, 16, Unit::Half, 6, 6, 1, 4, 3, tz16.v};
  }
};

const Layouts& layouts() {
  static const Layouts l;
  return l;
}

uint64_t s_pageGen[kPages];
std::atomic<uint64_t> s_memGen{1};

}  // namespace

uint8_t* vram() { gsThreadSync(); return s_vram; }

const Layout* layoutFor(uint32_t psm) {
  const Layouts& l = layouts();
  switch (psm) {
    case PSMCT32: return &l.ct32;
    case PSMCT24: return &l.ct24;
    case PSMCT16: return &l.ct16;
    case PSMCT16S: return &l.ct16s;
    case PSMT8: return &l.t8l;
    case PSMT4: return &l.t4l;
    case PSMT8H: return &l.t8h;
    case PSMT4HL: return &l.t4hl;
    case PSMT4HH: return &l.t4hh;
    case PSMZ32: return &l.z32;
    case PSMZ24: return &l.z24;
    case PSMZ16: return &l.z16;
    case PSMZ16S: return &l.z16s;
    default: return nullptr;
  }
}

const uint32_t* columnOffsets(const Layout& l) {
  const Layouts& all = layouts();
  for (auto [table, columns] : {std::pair{all.t32.v, &all.c32}, std::pair{all.t16.v, &all.c16},
                                std::pair{all.tz32.v, &all.cz32}, std::pair{all.tz16.v, &all.cz16}})
    if (l.table == table) return columns->valid ? columns->v : nullptr;
  return nullptr;
}

bool isKnownPsm(uint32_t psm) { return layoutFor(psm) != nullptr; }

uint32_t blockInPage(uint32_t psm, uint32_t bx, uint32_t by) {
  const Layout* l = layoutFor(psm);
  if (!l) return 0;
  // The offset of the block's first pixel, divided by the block size, is its number.
  uint32_t off = l->table[((by << l->blockShiftY) << l->pageShiftX) | (bx << l->blockShiftX)];
  return off / l->unitsPerBlock();
}

bool PageSet::any() const {
  for (uint64_t b : bits)
    if (b) return true;
  return false;
}
bool PageSet::intersects(const PageSet& o) const {
  for (int i = 0; i < 8; ++i)
    if (bits[i] & o.bits[i]) return true;
  return false;
}
void PageSet::merge(const PageSet& o) {
  for (int i = 0; i < 8; ++i) bits[i] |= o.bits[i];
}

void addRectPages(PageSet& set, uint32_t psm, uint32_t bp, uint32_t bw, uint32_t x0, uint32_t y0, uint32_t x1,
                  uint32_t y1) {
  const Layout* l = layoutFor(psm);
  if (!l || x1 <= x0 || y1 <= y0) return;
  uint32_t ppr = l->pagesPerRow(bw);
  uint32_t px0 = x0 >> l->pageShiftX, px1 = (x1 - 1) >> l->pageShiftX;
  uint32_t py0 = y0 >> l->pageShiftY, py1 = (y1 - 1) >> l->pageShiftY;
  // More than the whole memory is the whole memory.
  if (uint64_t(px1 - px0 + 1) * (py1 - py0 + 1) >= kPages) {
    for (uint64_t& b : set.bits) b = ~uint64_t(0);
    return;
  }
  for (uint32_t py = py0; py <= py1; ++py)
    for (uint32_t px = px0; px <= px1; ++px) {
      uint32_t block = bp + 32 * (px + py * ppr);
      set.set((block / 32) % kPages);
      if (block % 32) set.set((block / 32 + 1) % kPages);   // a base inside a page spills into the next
    }
}

void notePagesWritten(const PageSet& set) {
  gsThreadSync();
  for (uint32_t i = 0; i < kPages / 64; ++i)
    for (uint64_t b = set.bits[i]; b; b &= b - 1) {
      const uint32_t page = i * 64 + uint32_t(__builtin_ctzll(b));
      uint32_t* const gens = blockGenerations() + page * (kPageBytes / kBlockBytes);
      for (uint32_t k = 0; k < kPageBytes / kBlockBytes; ++k) ++gens[k];
    }
  notePagesWrittenByBlocks(set);
}
void notePagesWrittenByBlocks(const PageSet& set) {
  gsThreadSync();
  for (uint32_t i = 0; i < kPages / 64; ++i)
    for (uint64_t b = set.bits[i]; b; b &= b - 1) ++s_pageGen[i * 64 + uint32_t(__builtin_ctzll(b))];
  s_memGen.fetch_add(1, std::memory_order_relaxed);
}
uint64_t pageGeneration(uint32_t page) { gsThreadSync(); return s_pageGen[page % kPages]; }
uint64_t pageSetGeneration(const PageSet& set) {
  gsThreadSync();
  uint64_t sum = 0;
  for (uint32_t i = 0; i < kPages / 64; ++i)
    for (uint64_t b = set.bits[i]; b; b &= b - 1) sum += s_pageGen[i * 64 + uint32_t(__builtin_ctzll(b))];
  return sum;
}
uint64_t memoryGeneration() { gsThreadSync(); return s_memGen.load(std::memory_order_relaxed); }

}  // namespace gs
