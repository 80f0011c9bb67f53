/*
 * Checks the heap that serves the whole program: alignment, recorded sizes, reuse of freed blocks,
 * growth that keeps the contents, and the stop on a bad free. The statistics are global, so the
 * tests compare readings, not fixed totals.
 */
#include "platform/ee/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/ee/arena.h"

namespace {

TEST(Heap, AlignmentsAreHonoured) {
  for (size_t align : {16u, 64u, 128u, 4096u}) {
    void *p = ee::eeMemalign(align, 100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u) << align;
    // The heap reports the size asked for, not one rounded up to the alignment.
    EXPECT_EQ(ee::eeBlockSize(p), 100u);
    ee::eeFree(p);
  }
  EXPECT_EQ(ee::eeMemalign(48, 10), nullptr);  // not a power of two
}

TEST(Heap, FreedBlocksAreReusedAndCounted) {
  // The whole program's allocations come from this heap, so nothing else may allocate between the
  // readings (the assertions come after).
  void *blocks[100];
  const ee::HeapStats before = ee::eeHeapStats();
  for (int i = 0; i < 100; ++i) blocks[i] = ee::eeMalloc(size_t(24 + i * 40));
  const ee::HeapStats during = ee::eeHeapStats();
  for (void *p : blocks) ee::eeFree(p);
  const ee::HeapStats after = ee::eeHeapStats();
  // Sizes run from 24 to 24 + 99 * 40 = 3984 bytes. Ten more rounds must fit in what the first one
  // freed; without reuse the high-water mark would rise.
  for (int round = 0; round < 10; ++round) {
    for (int i = 0; i < 100; ++i) blocks[i] = ee::eeMalloc(size_t(24 + i * 40));
    for (void *p : blocks) ee::eeFree(p);
  }
  const ee::HeapStats again = ee::eeHeapStats();
  EXPECT_EQ(during.liveBlocks, before.liveBlocks + 100);
  EXPECT_EQ(after.liveBlocks, before.liveBlocks);
  EXPECT_EQ(after.liveBytes, before.liveBytes);
  EXPECT_EQ(again.highWater, after.highWater);
}

TEST(Heap, ReallocKeepsTheContents) {
  char *p = static_cast<char *>(ee::eeMalloc(8));
  // The 8 bytes include the terminating zero that EXPECT_STREQ needs later.
  std::memcpy(p, "abcdefg", 8);
  p = static_cast<char *>(ee::eeRealloc(p, 5000));
  EXPECT_STREQ(p, "abcdefg");
  ee::eeFree(p);
}

TEST(HeapDeath, DoubleAndForeignFreesStop) {
  // The statement runs in a child process, so the stop does not end the test run.
  EXPECT_DEATH(
      {
        void *p = ee::eeMalloc(32);
        ee::eeFree(p);
        ee::eeFree(p);
      },
      "freed twice");
  int onStack[8] = {};
  EXPECT_DEATH(ee::eeFree(&onStack[4]), "never gave");
}

#if defined(__SANITIZE_ADDRESS__)
TEST(HeapDeath, OverrunInsideTheArenaIsCaught) {
  EXPECT_DEATH(
      {
        volatile char *p = static_cast<char *>(ee::eeMalloc(40));
        p[40] = 1;
      },
      "heap-buffer-overflow|use-after-poison|unknown-crash");
}
#endif

}  // namespace
