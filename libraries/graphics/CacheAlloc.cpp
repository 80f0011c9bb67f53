/*
 * Hands out graphics memory, counted in blocks, in two ways. The pool allocator keeps a bit for
 * each free unit or small block. setCacheBase comes first, then reservePagePool for the page pools
 * from the largest unit down, then for the small area, since the lookups rely on that layout. An
 * allocation clears bits and writes the block's address; a release works the bits out again from
 * address and size, so neither may change in between. The rolling allocator keeps no bits: it
 * moves two cursors, each starting over at the end of its range.
 */
#include "libraries/graphics/CacheAlloc.h"

#include <bit>

IeCachePoolAllocator s_cacheAllocator;
IeRollingCacheAllocator s_rollingCache;

namespace {

// The small area's purposes, counted from its end in pages.
constexpr int kOnePages = 6, kFourPages = 14, kSixteenPages = 14;

int firstBitSet(uint64_t mask) { return mask ? std::countr_zero(mask) : 64; }
int firstBitSet(uint32_t mask) { return mask ? std::countr_zero(mask) : 32; }
// The highest set bit below count, -1 when none.
int lastBitSet(uint64_t mask, int count) {
  if (count < 64) mask &= (uint64_t(1) << count) - 1;
  return mask ? 63 - std::countl_zero(mask) : -1;
}
uint64_t unitBits(int first, int count) {
  const uint64_t run = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
  return first >= 64 ? 0 : run << first;
}

}  // namespace

int IeCachePoolAllocator::pageIndex(int n) {
  return n > 0 && std::has_single_bit(unsigned(n)) ? std::countr_zero(unsigned(n)) : -1;
}

int IeCachePoolAllocator::poolIndexFor(int pages) {
  // The bit width of pages - 1 rounds up to a power of two: 5 pages give width(4) = 3, the 8-page
  // pool, and 8 pages give width(7) = 3 as well. Above 32 pages the result is past the last pool.
  return pages <= 0 ? -1 : int(std::bit_width(unsigned(pages) - 1));
}

void IeCachePoolAllocator::setCacheBase(int16_t base) {
  m_cacheBase = m_poolsEnd = m_cursor = base;
  m_inUse = 0;
  for (Pool &p : m_pools) p = Pool{};
  m_smallBase = base;
  m_smallPages = 0;
  for (uint32_t &m : m_smallFree) m = 0;
}

void IeCachePoolAllocator::reservePagePool(int16_t unitPages, int16_t count) {
  if (unitPages >= 1) {
    const int index = pageIndex(unitPages);
    if (index < 0 || index >= kPools || count < 0 || count > 64) return;
    Pool &p = m_pools[index];
    p.base = m_cursor;
    p.pages = int16_t(count * unitPages);
    p.unitBlocks = int16_t(unitPages * 32);
    p.units = count;
    p.freeMask = unitBits(0, count);
    m_cursor = m_poolsEnd = int16_t(p.base + p.pages * 32);
    return;
  }
  const int pages = count < 0 ? 0 : (count > kMaxSmallPages ? kMaxSmallPages : count);
  // m_poolsEnd stays at the start of the small area, and free tells the two kinds of block apart
  // by it; a page pool reserved afterwards would move it.
  m_smallBase = m_poolsEnd;
  m_smallPages = int16_t(pages);
  for (int i = 0; i < kMaxSmallPages; ++i) m_smallFree[i] = i < pages ? ~0u : 0u;
  m_cursor = int16_t(m_smallBase + pages * 32);
}

bool IeCachePoolAllocator::takeUnits(Pool &pool, int first, int count) {
  const uint64_t bits = unitBits(first, count);
  // The end is checked apart from the mask because unitBits loses bits past 63, which the mask
  // alone would miss.
  if (first + count > pool.units || (pool.freeMask & bits) != bits) return false;
  pool.freeMask &= ~bits;
  return true;
}

void IeCachePoolAllocator::smallRegion(int r, int &first, int &last) const {
  const int P = m_smallPages;
  auto from = [P](int pagesFromEnd) { return P - pagesFromEnd < 0 ? 0 : P - pagesFromEnd; };
  // With P = 44 the borders are 38, 24 and 10, so pages 38 to 43 serve 1 block and pages 0 to 9
  // the odd sizes. A small P clamps borders to 0, and the 1-block region is the last to lose
  // pages.
  const int one = from(kOnePages), four = from(kOnePages + kFourPages),
            sixteen = from(kOnePages + kFourPages + kSixteenPages);
  switch (r) {
    case 1: first = one, last = P; break;
    case 4: first = four, last = one; break;
    case 16: first = sixteen, last = four; break;
    default: first = 0, last = sixteen; break;  // pages 0 to P - 35; none below 35 pages
  }
}

bool IeCachePoolAllocator::allocSmall(IeCacheBlock *block) {
  const int r = block->size % 32;
  if (r <= 0) return false;
  int first, last;
  smallRegion(r, first, last);
  for (int page = first; page < last; ++page) {
    const uint32_t mask = m_smallFree[page];
    if (!mask) continue;
    if (r == 1 || r == 4 || r == 16) {
      // A fixed-size page: the run starts at its lowest free block.
      const int offset = firstBitSet(mask);
      const uint32_t bits = (r == 1 ? 1u : (r == 4 ? 0xFu : 0xFFFFu)) << offset;
      if (offset + r > 32 || (mask & bits) != bits) return false;
      m_smallFree[page] &= ~bits;
      block->address = int16_t(m_smallBase + page * 32 + offset);
      return true;
    }
    const uint32_t run = (1u << r) - 1;
    // First fit at any offset within one page: for r = 5 and mask 0xFFFFFFE7 the free bits 0 to 2
    // are too short, and the run starts at 5.
    for (int offset = 0; offset <= 32 - r; ++offset)
      if ((mask & (run << offset)) == run << offset) {
        m_smallFree[page] &= ~(run << offset);
        block->address = int16_t(m_smallBase + page * 32 + offset);
        return true;
      }
  }
  return false;
}

// Below 32 blocks the small area serves the request. Otherwise the pool of the rounded page count
// decides alone if it has units, even when they are all taken. Without it a unit of the next
// larger pool is tried, then neighbours in the next smaller one. m_inUse grows by the size asked
// for, not by the unit taken.
bool IeCachePoolAllocator::alloc(IeCacheBlock *block) {
  const int s = block->size;
  if (s <= 0) return false;
  const int pages = s / 32;
  if (pages == 0) {
    if (!allocSmall(block)) return false;
    m_inUse = int16_t(m_inUse + s);
    return true;
  }
  // A page count between two powers of two takes the larger unit, so that the surface fits.
  const int p = poolIndexFor((s + 31) / 32);
  Pool *from = nullptr;
  int unit = -1;
  if (p < kPools && m_pools[p].units > 0) {
    from = &m_pools[p];
    unit = firstBitSet(from->freeMask);
    if (unit >= from->units) return false;
    from->freeMask &= ~unitBits(unit, 1);
  } else if (p + 1 < kPools && m_pools[p + 1].units > 0 && firstBitSet(m_pools[p + 1].freeMask) < m_pools[p + 1].units) {
    from = &m_pools[p + 1];
    unit = firstBitSet(from->freeMask);
    from->freeMask &= ~unitBits(unit, 1);
  } else {
    // Adjacent units of the pool of half the size.
    const int half = p - 1;
    if (half < 0 || half >= kPools || m_pools[half].units == 0) return false;
    Pool &pool = m_pools[half];
    // Rounding up gives 2 units here. 48 pages are 1536 blocks and p is 6, past the pools, so half
    // is the 32-page pool: (1536 + 1023) / 1024 = 2.
    const int n = (s + pool.unitBlocks - 1) / pool.unitBlocks;
    for (int start = 0; start < pool.units; ++start)
      if (takeUnits(pool, start, n)) {
        from = &pool;
        unit = start;
        break;
      }
    if (!from) return false;
  }
  block->address = int16_t(from->base + unit * from->unitBlocks);
  m_inUse = int16_t(m_inUse + s);
  return true;
}

bool IeCachePoolAllocator::allocLarge(IeCacheBlock *block) {
  Pool &pool = m_pools[kPools - 1];
  const int s = block->size;
  if (s <= 0 || pool.units == 0 || pool.pages * 32 < s) return false;
  const int n = (s + pool.unitBlocks - 1) / pool.unitBlocks;
  if (!takeUnits(pool, 0, n)) return false;
  block->address = pool.base;
  m_inUse = int16_t(m_inUse + s);
  return true;
}

// alloc takes the lowest free unit and this the highest, so the two fill a pool from opposite
// ends.
bool IeCachePoolAllocator::allocHigh(IeCacheBlock *block) {
  const int p = pageIndex(block->size / 32);
  if (p < 0 || p >= kPools || block->size % 32) return false;
  Pool &pool = m_pools[p];
  const int unit = lastBitSet(pool.freeMask, pool.units);
  if (unit < 0) return false;
  pool.freeMask &= ~unitBits(unit, 1);
  block->address = int16_t(pool.base + unit * pool.unitBlocks);
  m_inUse = int16_t(m_inUse + block->size);
  return true;
}

template <typename Step>
bool IeCachePoolAllocator::walkArea(const IeCacheBlock *block, Step step) {
  int address = block->address;
  const int end = block->address + block->size;
  int p = findPagePool(int16_t(address));
  if (p == kNoPool || block->size <= 0) return false;
  for (;;) {
    Pool &pool = m_pools[p];
    // The first pool is entered at the unit that holds the address, later ones at unit 0, which
    // holds while the pools lie in memory from the largest unit to the smallest.
    for (int u = (address - pool.base) / pool.unitBlocks; u < pool.units && pool.base + u * pool.unitBlocks < end; ++u)
      if (!step(pool, u)) return false;
    if (end <= pool.end()) return true;
    // The pool laid out next in memory is the next smaller one that has units.
    address = pool.end();
    do --p;
    while (p >= 0 && m_pools[p].units == 0);
    if (p < 0) return false;
  }
}

bool IeCachePoolAllocator::allocArea(IeCacheBlock *block) {
  // Checked whole before anything is marked, so that a refused claim leaves no units taken.
  if (!walkArea(block, [](Pool &pool, int u) { return (pool.freeMask & unitBits(u, 1)) != 0; })) return false;
  // Each pool the range reaches counts the whole request in use.
  const Pool *counted = nullptr;
  // The check above has passed these same units, so this walk reaches the end of the range. A
  // 1100-block range over two pools adds 2200, and freeArea takes the same 2200 off.
  walkArea(block, [&](Pool &pool, int u) {
    if (&pool != counted) m_inUse = int16_t(m_inUse + block->size), counted = &pool;
    pool.freeMask &= ~unitBits(u, 1);
    return true;
  });
  return true;
}

void IeCachePoolAllocator::freeArea(IeCacheBlock *block) {
  const Pool *counted = nullptr;
  walkArea(block, [&](Pool &pool, int u) {
    if (&pool != counted) m_inUse = int16_t(m_inUse - block->size), counted = &pool;
    pool.freeMask |= unitBits(u, 1);
    return true;
  });
}

void IeCachePoolAllocator::free(IeCacheBlock *block) {
  const int a = block->address, s = block->size;
  if (s <= 0) return;
  if (a < m_poolsEnd) {
    const int p = findPagePool(int16_t(a));
    if (p == kNoPool) return;
    Pool &pool = m_pools[p];
    const int unit = (a - pool.base) / pool.unitBlocks;
    // Matches the rounding in alloc: 1536 blocks in the 32-page pool give back 2 units. The mask
    // below drops bits at or past units, which would otherwise count as free units that don't
    // exist.
    const int count = s > pool.unitBlocks ? (s + pool.unitBlocks - 1) / pool.unitBlocks : 1;
    pool.freeMask |= unitBits(unit, count) & unitBits(0, pool.units);
  } else {
    const int page = (a - m_poolsEnd) / 32, bit = a % 32;
    if (page < 0 || page >= m_smallPages) return;
    const int P = m_smallPages;
    uint32_t mask;
    // The page decides how many bits return, with the same borders as smallRegion; only the pages
    // below them go by the block's size.
    if (page >= P - kOnePages)
      mask = 1;
    else if (page >= P - kOnePages - kFourPages)
      mask = 0xF;
    else if (page >= P - kOnePages - kFourPages - kSixteenPages)
      mask = 0xFFFF;
    else
      mask = s >= 32 ? ~0u : (1u << s) - 1;
    m_smallFree[page] |= mask << bit;
  }
  m_inUse = int16_t(m_inUse - s);
}

int16_t IeCachePoolAllocator::findPagePool(int16_t address) const {
  for (int p = 0; p < kPools; ++p) {
    const Pool &pool = m_pools[p];
    if (pool.units > 0 && address >= pool.base && address < pool.end()) return int16_t(p);
  }
  return kNoPool;
}

int16_t IeCachePoolAllocator::poolAddress(int16_t unitPages) const {
  if (unitPages <= 0) return m_smallBase;
  const int p = pageIndex(unitPages);
  return p >= 0 && p < kPools ? m_pools[p].base : 0;
}

int16_t IeCachePoolAllocator::poolSize(int16_t unitPages) const {
  if (unitPages <= 0) return int16_t(m_smallPages * 32);
  const int p = pageIndex(unitPages);
  return p >= 0 && p < kPools ? int16_t(m_pools[p].pages * 32) : 0;
}

// Reads m_base, so setCacheBase comes first. From base 6720, 270 and 32 pages give 6720 + 8640 =
// 15360 as boundary and 15360 + 1024 = 16384 as end.
void IeRollingCacheAllocator::reservePagePool(int16_t firstPages, int16_t pages) {
  m_boundary = int16_t(m_base + firstPages * 32);
  m_end = int16_t(m_boundary + pages * 32);
  flush();
}

bool IeRollingCacheAllocator::alloc(IeCacheBlock *block) {
  const bool small = block->size < 32;
  int16_t &cursor = small ? m_smallCursor : m_largeCursor;
  int16_t &generation = small ? m_smallGen : m_largeGen;
  const int16_t start = small ? m_boundary : m_base, end = small ? m_end : m_boundary;
  // A block that ends exactly at end still fits. With the large cursor at 15340 and boundary
  // 15360, 32 blocks would reach 15372, so the block goes to base and carries the raised
  // generation.
  if (cursor + block->size > end) {
    cursor = start;
    ++generation;
    (small ? m_smallWrapped : m_largeWrapped) = 1;
  }
  block->address = cursor;
  block->generation = generation;
  cursor = int16_t(cursor + block->size);
  return true;
}

void IeRollingCacheAllocator::flush() {
  m_largeCursor = m_base;
  m_smallCursor = m_boundary;
  // A flush puts earlier blocks at least 2 generations back, a step that a single wrap does not
  // make.
  m_largeGen = int16_t(m_largeGen + 2);
  m_smallGen = int16_t(m_smallGen + 2);
  m_largeWrapped = m_smallWrapped = 0;
}
