/*
 * Hands out large blocks from one stretch of main memory by moving a single top pointer. Allocate
 * and the pool form of new[] both go through takeBlock, which checks the request against End(). No
 * record is kept for a block, so Destroy can only move g_pbyHeapCur back.
 */
#include "libraries/utilities/memalloc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/ee/arena.h"
#include "platform/host/faults.h"

// With a = 128, 0x1800001 becomes 0x1800080, while an address already on the boundary is
// unchanged.
unsigned char *Align(const unsigned char *p, unsigned int a) {
  uintptr_t v = (reinterpret_cast<uintptr_t>(p) + a - 1) & ~uintptr_t(a - 1);
  return reinterpret_cast<unsigned char *>(v);
}

unsigned char *SimpleMemAllocator::g_pbyHeapStart =
    static_cast<unsigned char *>(ee::hostPtr(SimpleMemAllocator::default_heap_base));
unsigned char *SimpleMemAllocator::g_pbyHeapCur = SimpleMemAllocator::g_pbyHeapStart;
SimpleMemAllocator SimpleMemAllocator::g_simplememallocator;

unsigned char *SimpleMemAllocator::Init(unsigned char *start) {
  g_pbyHeapStart = start;
  g_pbyHeapCur = Align(start, kAlignment);
  return g_pbyHeapCur;
}

unsigned char *SimpleMemAllocator::End() {
  unsigned char *end = ee::arenaBase() + ee::kPoolEndAddr;
  // Without a configured limit the value is UINT64_MAX, so the comparison leaves the normal end in
  // place.
  uint64_t limit = host::faults().value("pool", {"limit"}, UINT64_MAX);
  if (limit < uint64_t(end - g_pbyHeapStart)) end = g_pbyHeapStart + limit;
  return end;
}

// Takes size bytes at the top, or stops the program when they would pass the
// pool's end (nothing is ever written past it).
static void *takeBlock(uint64_t size) {
  unsigned char *&top = SimpleMemAllocator::g_pbyHeapCur;
  unsigned char *block = top;
  unsigned char *end = SimpleMemAllocator::End();
  // Compare sizes, not pointers, so a huge request cannot wrap round.
  uint64_t room = block < end ? uint64_t(end - block) : 0;
  if (size > room) {
    std::fprintf(
        stderr,
        "memory pool exhausted: %llu bytes requested at %08x, %llu left before the pool end at %08x\n",
        (unsigned long long)size, unsigned(ee::consoleAddr(block)), (unsigned long long)room,
        uint32_t(reinterpret_cast<uintptr_t>(end)));
    std::fflush(stderr);
    std::exit(3);
  }
  // The rounding may carry the top past the end: with a 100-byte limit, a 100-byte block puts it
  // at 128, and the next request finds no room.
  top = Align(block + size, SimpleMemAllocator::kAlignment);
  return block;
}

void *SimpleMemAllocator::Allocate(unsigned int size) { return takeBlock(size); }

void SimpleMemAllocator::Destroy(void *p) {
  unsigned char *b = static_cast<unsigned char *>(p);
  if (b >= g_pbyHeapStart && b < g_pbyHeapCur) g_pbyHeapCur = b;
}

void *operator new[](std::size_t size, SimpleMemAllocator *) { return takeBlock(size); }

// The language calls this form by itself only when a constructor throws during the matching new[];
// a plain delete[] does not come here.
void operator delete[](void *p, SimpleMemAllocator *) { SimpleMemAllocator::Destroy(p); }
