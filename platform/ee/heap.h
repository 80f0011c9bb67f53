// The runtime heap, served from the arena (console addresses 0x2000000 up), so that anything the
// system hands to DMA or to the sound driver may come from an ordinary allocation. operator new and
// delete are replaced program-wide; C-style allocation in the arena goes through these calls.
//
// Under the sanitizer build every block's header and red zone, and all free space, are poisoned
// through AddressSanitizer's manual interface, so an overrun inside the arena is still reported.
#pragma once
#include <cstddef>

namespace ee {

void *eeMalloc(size_t size);
void *eeMemalign(size_t align, size_t size);
void *eeRealloc(void *p, size_t size);
void eeFree(void *p);

// The requested size of a live block (0 for nullptr).
size_t eeBlockSize(const void *p);

struct HeapStats {
  size_t liveBlocks;
  size_t liveBytes;
  size_t highWater;  // bytes of the heap region ever handed out (fresh blocks)
};
HeapStats eeHeapStats();

// Bytes of the heap region handed out so far, read without locking (for a forked child).
size_t heapBytesInUse();

}  // namespace ee
