#pragma once

#include <cstdint>

#include "libraries/graphics/CacheBlock.h"

// Graphics memory above the frame buffers, carved into pools of fixed-size units (1, 2, 4, 8, 16
// and 32 pages, laid out one after the other) and a small-block area for surfaces under a page.
// The small area is split by purpose, counted from its size P in pages: the last 6 pages serve
// 1-block requests, the 14 before them 4-block requests, the 14 before those 16-block requests,
// and the pages below every other size.
class IeCachePoolAllocator {
 public:
  static constexpr int kPools = 6;  // 1, 2, 4, 8, 16 and 32-page units
  static constexpr int kNoPool = 6;
  static constexpr int kMaxSmallPages = 44;

  struct Pool {
    int16_t base = 0;        // blocks
    int16_t pages = 0;
    int16_t unitBlocks = 0;  // pages of a unit x 32
    int16_t units = 0;
    int16_t unused[2] = {};
    uint64_t freeMask = 0;   // bit i set: unit i free
    int16_t end() const { return int16_t(base + pages * 32); }
  };

  // Forgets every pool; the next pool starts at base.
  void setCacheBase(int16_t base);
  // unitPages >= 1: a pool of count units of that many pages at the cursor. Less: the small area of
  // count pages after the pools.
  void reservePagePool(int16_t unitPages, int16_t count);

  // The block's size is the request; on success its address is written.
  bool alloc(IeCacheBlock *block);
  // 64 pages or more, always at the start of the 32-page pool.
  bool allocLarge(IeCacheBlock *block);
  // Whole pages: the highest free unit of the pool of that page count.
  bool allocHigh(IeCacheBlock *block);
  // Claims the given range, which may run on into the pools that follow in memory. Fails when a
  // unit of the range is taken (what was claimed before stays claimed).
  bool allocArea(IeCacheBlock *block);
  void freeArea(IeCacheBlock *block);
  void free(IeCacheBlock *block);

  // The pool whose range holds the address, kNoPool when none.
  int16_t findPagePool(int16_t address) const;
  // Base and size in blocks of the pool of that unit size; 0 or less: the small area.
  int16_t poolAddress(int16_t unitPages) const;
  int16_t poolSize(int16_t unitPages) const;

  const Pool &pool(int index) const { return m_pools[index]; }
  int16_t blocksInUse() const { return m_inUse; }
  int16_t poolsEnd() const { return m_poolsEnd; }
  int16_t smallPages() const { return m_smallPages; }
  uint32_t smallMask(int page) const { return m_smallFree[page]; }

  // log2(n) when n is a power of two, else -1.
  static int pageIndex(int n);

 private:
  // The small area's page range [first, last) serving requests of r blocks.
  void smallRegion(int r, int &first, int &last) const;
  bool allocSmall(IeCacheBlock *block);
  // Pool index of a page count: the power of two that holds it (a count between two powers
  // takes the larger unit, so that the surface fits its unit).
  static int poolIndexFor(int pages);
  bool takeUnits(Pool &pool, int first, int count);
  // Calls step(pool, unit) for every unit the block's range covers, pool after pool; false when a
  // step refuses or the range runs past the last pool.
  template <typename Step>
  bool walkArea(const IeCacheBlock *block, Step step);

  Pool m_pools[kPools];
  int16_t m_smallBase = 0, m_smallPages = 0;
  uint32_t m_smallFree[kMaxSmallPages] = {};
  int16_t m_cacheBase = 0, m_poolsEnd = 0, m_cursor = 0, m_inUse = 0;
};

// Hands out space in a reserved range by moving a cursor and wrapping, for the textures a cache
// unit streams every frame: requests of 32 blocks or more from [base, boundary), smaller ones from
// [boundary, end). Every wrap raises that half's generation by 1, every flush both by 2.
class IeRollingCacheAllocator {
 public:
  void setCacheBase(int16_t base) { m_base = base; }
  void reservePagePool(int16_t firstPages, int16_t pages);
  // Always succeeds.
  bool alloc(IeCacheBlock *block);
  void flush();

  int16_t base() const { return m_base; }
  int16_t boundary() const { return m_boundary; }
  int16_t end() const { return m_end; }
  int16_t largeGeneration() const { return m_largeGen; }
  int16_t smallGeneration() const { return m_smallGen; }
  bool largeWrapped() const { return m_largeWrapped != 0; }
  bool smallWrapped() const { return m_smallWrapped != 0; }

 private:
  int16_t m_base = 6720;
  int16_t m_largeCursor = 6720;
  int16_t m_boundary = 15360;
  int16_t m_smallCursor = 15360;
  int16_t m_end = 16384;
  int16_t m_largeGen = 0, m_smallGen = 0;
  uint32_t m_largeWrapped = 0, m_smallWrapped = 0;
};

extern IeCachePoolAllocator s_cacheAllocator;
extern IeRollingCacheAllocator s_rollingCache;
