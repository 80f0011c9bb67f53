#pragma once

#include <cstddef>

// a power of two: (p + a - 1) with the low bits cleared.
unsigned char *Align(const unsigned char *p, unsigned int a);

// The pool for large blocks (files read into memory, the replay buffer): a
// bump allocator with stack-like release. A block is taken at the top;
// releasing a block moves the top back to it, which also releases everything
// taken after it. Every block starts on a 128-byte boundary.
//
// The pool lives in main memory and ends where the stack area begins; a
// request that would pass the end stops the program with a message.
class SimpleMemAllocator {
 public:
  static constexpr unsigned int default_heap_base = 0x1800000;
  static constexpr unsigned int kAlignment = 128;

  static unsigned char *g_pbyHeapStart;
  static unsigned char *g_pbyHeapCur;
  // Its address selects the pool in operator new[].
  static SimpleMemAllocator g_simplememallocator;

  static unsigned char *Init(unsigned char *start);
  static void *Allocate(unsigned int size);
  // Releases p and every block taken after it: when p lies in the pool below
  // the top, the top becomes p. Anything else is left alone.
  static void Destroy(void *p);

  // The first byte past the pool: main memory's pool end, or nearer when the
  // fault file limits the pool ("pool limit <bytes>", counted from the start).
  static unsigned char *End();
};

void *operator new[](std::size_t size, SimpleMemAllocator *);
void operator delete[](void *p, SimpleMemAllocator *);
