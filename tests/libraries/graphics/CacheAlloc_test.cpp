#include "libraries/graphics/CacheAlloc.h"

#include <gtest/gtest.h>

namespace {

// The layout the surface cache uses below frame top 6720: pools of 32, 16 (none), 8, 4, 2 and 1
// pages, then 44 small pages.
IeCachePoolAllocator standardLayout() {
  IeCachePoolAllocator a;
  a.setCacheBase(6720);
  const int16_t units[6] = {4, 0, 7, 8, 14, 12};
  for (int i = 0; i < 6; ++i) a.reservePagePool(int16_t(32 >> i), units[i]);
  a.reservePagePool(0, 44);
  return a;
}

IeCacheBlock request(int size) { return IeCacheBlock{0, int16_t(size), 0}; }

TEST(CacheAlloc, PoolsAreLaidOutInCallOrder) {
  IeCachePoolAllocator a = standardLayout();
  struct Case {
    int16_t unitPages, address, size;
  } cases[] = {{32, 6720, 4096}, {16, 10816, 0}, {8, 10816, 1792}, {4, 12608, 1024},
               {2, 13632, 896},  {1, 14528, 384}, {0, 14912, 1408}};
  for (const Case &c : cases) {
    EXPECT_EQ(a.poolAddress(c.unitPages), c.address) << c.unitPages;
    EXPECT_EQ(a.poolSize(c.unitPages), c.size) << c.unitPages;
  }
  EXPECT_EQ(a.findPagePool(6720), 5);
  EXPECT_EQ(a.findPagePool(10816), 3);  // the empty 16-page pool holds nothing
  EXPECT_EQ(a.findPagePool(14911), 0);
  EXPECT_EQ(a.findPagePool(14912), IeCachePoolAllocator::kNoPool);
}

TEST(CacheAlloc, PageRequestsTakeTheLowestFreeUnit) {
  IeCachePoolAllocator a = standardLayout();
  IeCacheBlock b1 = request(256), b2 = request(256), one = request(32);
  ASSERT_TRUE(a.alloc(&b1));
  ASSERT_TRUE(a.alloc(&b2));
  ASSERT_TRUE(a.alloc(&one));
  EXPECT_EQ(b1.address, 10816);
  EXPECT_EQ(b2.address, 10816 + 256);
  EXPECT_EQ(one.address, 14528);
  EXPECT_EQ(a.blocksInUse(), 256 + 256 + 32);
  a.free(&b1);
  IeCacheBlock again = request(256);
  ASSERT_TRUE(a.alloc(&again));
  EXPECT_EQ(again.address, 10816);
  // allocHigh takes the top unit of the pool.
  IeCacheBlock high = request(256);
  ASSERT_TRUE(a.allocHigh(&high));
  EXPECT_EQ(high.address, 10816 + 6 * 256);
}

TEST(CacheAlloc, SixteenPagesWithoutTheirPoolUseThe32PagePoolThenTwoEightPageUnits) {
  IeCachePoolAllocator a = standardLayout();
  IeCacheBlock big[4];
  for (IeCacheBlock &b : big) {
    b = request(1024);
    ASSERT_TRUE(a.alloc(&b));
  }
  IeCacheBlock first8 = request(256);
  ASSERT_TRUE(a.alloc(&first8));  // unit 0 of the 8-page pool taken
  IeCacheBlock sixteen = request(512);
  ASSERT_TRUE(a.alloc(&sixteen));
  EXPECT_EQ(sixteen.address, 10816 + 256);  // units 1 and 2
  IeCacheBlock next8 = request(256);
  ASSERT_TRUE(a.alloc(&next8));
  EXPECT_EQ(next8.address, 10816 + 3 * 256);
  a.free(&sixteen);
  EXPECT_EQ(a.pool(3).freeMask & 0x6, 0x6u);  // both units back
}

TEST(CacheAlloc, PageCountsBetweenPowersOfTwoTakeTheLargerUnit) {
  // 64 x 48 PSMCT32 is 48 blocks: one page would be too small for it.
  IeCachePoolAllocator a = standardLayout();
  IeCacheBlock odd = request(48), next = request(64);
  ASSERT_TRUE(a.alloc(&odd));
  ASSERT_TRUE(a.alloc(&next));
  EXPECT_EQ(odd.address, 13632);
  EXPECT_GE(next.address, odd.address + 48);
}

TEST(CacheAlloc, SmallAreaRequestsGoToTheirRegions) {
  IeCachePoolAllocator a = standardLayout();
  const int base = 14912;
  IeCacheBlock one = request(1), four = request(4), sixteen = request(16), other = request(2);
  ASSERT_TRUE(a.alloc(&one));
  ASSERT_TRUE(a.alloc(&four));
  ASSERT_TRUE(a.alloc(&sixteen));
  ASSERT_TRUE(a.alloc(&other));
  EXPECT_EQ(one.address, base + 38 * 32);
  EXPECT_EQ(four.address, base + 24 * 32);
  EXPECT_EQ(sixteen.address, base + 10 * 32);
  EXPECT_EQ(other.address, base);
  // Freed blocks come back with their region's mask.
  a.free(&four);
  a.free(&other);
  EXPECT_EQ(a.smallMask(24), ~0u);
  EXPECT_EQ(a.smallMask(0), ~0u);
  EXPECT_EQ(a.blocksInUse(), 1 + 16);
}

TEST(CacheAlloc, FourBlockRequestStartsAtTheLowestFreeBlock) {
  IeCachePoolAllocator a = standardLayout();
  // Take blocks 0-3 of the first 4-block page.
  IeCacheBlock first = request(4), second = request(4);
  ASSERT_TRUE(a.alloc(&first));
  EXPECT_EQ(a.smallMask(24), 0xFFFFFFF0u);
  ASSERT_TRUE(a.alloc(&second));
  EXPECT_EQ(second.address, 14912 + 24 * 32 + 4);
}

TEST(CacheAlloc, SmallAreaUnder35PagesHasNoRegionForOtherSizes) {
  IeCachePoolAllocator a;
  a.setCacheBase(8000);
  a.reservePagePool(1, 8);
  a.reservePagePool(0, 32);
  IeCacheBlock other = request(2), sixteen = request(16);
  EXPECT_FALSE(a.alloc(&other));
  ASSERT_TRUE(a.alloc(&sixteen));
  EXPECT_EQ(sixteen.address, a.poolAddress(0));  // its region begins at page 0
}

TEST(CacheAlloc, LargeSurfacesStartAtThe32PagePoolBase) {
  IeCachePoolAllocator a = standardLayout();
  IeCacheBlock large = request(2048);
  ASSERT_TRUE(a.allocLarge(&large));
  EXPECT_EQ(large.address, 6720);
  a.free(&large);
  // Unit 0 taken: a 2048-block surface fails even though units 2 and 3 are free.
  IeCacheBlock unit = request(1024);
  ASSERT_TRUE(a.alloc(&unit));
  IeCacheBlock again = request(2048);
  EXPECT_FALSE(a.allocLarge(&again));
  IeCacheBlock tooLarge = request(8192);
  a.free(&unit);
  EXPECT_FALSE(a.allocLarge(&tooLarge));
}

TEST(CacheAlloc, AreaClaimRunsIntoTheNextPoolAndIsAllOrNothing) {
  IeCachePoolAllocator a = standardLayout();
  IeCacheBlock area{int16_t(6720 + 2048), 2048 + 512, 0};
  ASSERT_TRUE(a.allocArea(&area));
  EXPECT_EQ(a.pool(5).freeMask, 0x3u);  // units 2 and 3 of the 32-page pool
  EXPECT_EQ(a.pool(3).freeMask, 0x7Cu);  // and the first two 8-page units
  EXPECT_EQ(a.blocksInUse(), 2 * (2048 + 512));  // each pool counts the request
  a.freeArea(&area);
  EXPECT_EQ(a.pool(5).freeMask, 0xFu);
  EXPECT_EQ(a.pool(3).freeMask, 0x7Fu);
  EXPECT_EQ(a.blocksInUse(), 0);

  IeCacheBlock taken = request(256);
  ASSERT_TRUE(a.alloc(&taken));
  ASSERT_TRUE(a.alloc(&taken));  // units 0 and 1 of the 8-page pool
  EXPECT_FALSE(a.allocArea(&area));
  EXPECT_EQ(a.pool(5).freeMask, 0xFu);  // a refused claim leaves nothing taken
}

TEST(CacheAlloc, RollingAllocatorWrapsEachHalfAndFlushBumpsBoth) {
  IeRollingCacheAllocator r;
  r.setCacheBase(8768);
  r.reservePagePool(32, 8);
  EXPECT_EQ(r.boundary(), 8768 + 1024);
  EXPECT_EQ(r.end(), 8768 + 1024 + 256);
  const int16_t g0 = r.largeGeneration(), s0 = r.smallGeneration();
  IeCacheBlock a{0, 640, 0}, b{0, 640, 0}, small{0, 16, 0};
  ASSERT_TRUE(r.alloc(&a));
  EXPECT_EQ(a.address, 8768);
  EXPECT_EQ(a.generation, g0);
  ASSERT_TRUE(r.alloc(&b));  // would pass the boundary: back to the base
  EXPECT_EQ(b.address, 8768);
  EXPECT_EQ(b.generation, g0 + 1);
  EXPECT_TRUE(r.largeWrapped());
  ASSERT_TRUE(r.alloc(&small));
  EXPECT_EQ(small.address, 8768 + 1024);
  EXPECT_EQ(small.generation, s0);
  r.flush();
  EXPECT_EQ(r.largeGeneration(), g0 + 3);
  EXPECT_EQ(r.smallGeneration(), s0 + 2);
  EXPECT_FALSE(r.largeWrapped());
}

}  // namespace
