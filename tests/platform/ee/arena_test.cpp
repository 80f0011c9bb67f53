/*
 * Checks the mapping between host pointers and 32-bit console addresses. The arena's base has zero
 * low bits, so a pointer inside it becomes a console address by dropping its upper half, and the
 * heap, alias, scratchpad and range tests build on that.
 */
#include "platform/ee/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/ee/heap.h"

namespace {

TEST(Arena, BaseIsFourGigabyteAligned) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ee::arenaBase()) & 0xFFFFFFFFu, 0u);
}

TEST(Arena, HeapAllocationLandsInsideWithItsConsoleAddress) {
  // A plain C++ allocation, not eeMalloc, shows that the global operator new also draws from the
  // arena.
  auto block = std::make_unique<uint8_t[]>(1000);
  ASSERT_TRUE(ee::inArena(block.get(), 1000));
  const uint32_t addr = ee::consoleAddr(block.get());
  EXPECT_EQ(addr, uint32_t(reinterpret_cast<uintptr_t>(block.get())));
  EXPECT_GE(addr, ee::kHeapStartAddr);
  EXPECT_EQ(ee::hostPtr(addr), block.get());
}

TEST(Arena, UncachedAliasesSeeTheSameBytes) {
  uint32_t *p = static_cast<uint32_t *>(ee::eeMalloc(64));
  const uint32_t addr = ee::consoleAddr(p);
  auto *uncached = ee::hostPtrAs<uint32_t>(addr | ee::kUncachedAlias);
  auto *accel = ee::hostPtrAs<uint32_t>(addr | ee::kUncachedAccelAlias);
  // The write goes through one view and the read through another, with a different index for each
  // alias, so neither check can pass on the other's word.
  uncached[3] = 0xCAFEF00D;
  EXPECT_EQ(p[3], 0xCAFEF00Du);
  p[5] = 0x12345678;
  EXPECT_EQ(accel[5], 0x12345678u);
  EXPECT_EQ(ee::physicalAddr(addr | ee::kUncachedAlias), addr);
  ee::eeFree(p);
}

TEST(Arena, ScratchpadSitsAtItsConsoleAddress) {
  uint8_t *spr = ee::scratchpad();
  EXPECT_EQ(ee::consoleAddr(spr), 0x70000000u);
  EXPECT_TRUE(ee::inArena(spr, ee::kScratchpadSize));
  // One byte more than the scratchpad holds must fail, which pins the end of the range.
  EXPECT_FALSE(ee::inArena(spr, ee::kScratchpadSize + 1));
  spr[ee::kScratchpadSize - 1] = 7;
  EXPECT_EQ(*ee::hostPtrAs<uint8_t>(0x70000000u + ee::kScratchpadSize - 1), 7);
}

TEST(Arena, RangesOutsideMainMemoryAreInvalid) {
  // A range may end exactly at the end of memory: the last 16 bytes pass and 17 fail. In the last
  // row 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a check that adds in 32 bits would wrongly
  // accept it.
  struct Case {
    uint32_t addr;
    size_t size;
    bool valid;
  } cases[] = {
      {0, 1, true},
      {ee::kMainMemorySize - 16, 16, true},
      {ee::kMainMemorySize - 16, 17, false},
      {ee::kMainMemorySize, 1, false},
      {ee::kUncachedAlias + 0x100, 16, true},
      {0x50000000, 4, false},
      {ee::kScratchpadAddr + ee::kScratchpadSize, 1, false},
      {0xFFFFFFF0u, 0x20, false},
  };
  for (const Case &c : cases) EXPECT_EQ(ee::validConsoleRange(c.addr, c.size), c.valid) << std::hex << c.addr;
}

TEST(ArenaDeath, PointerOutsideTheArenaStops) {
  int onStack = 0;
  EXPECT_DEATH(ee::consoleAddr(&onStack), "not in main memory");
  EXPECT_DEATH(ee::hostPtr(0x50000000u, 4), "outside main memory");
}

}  // namespace
