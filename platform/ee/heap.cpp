/*
 * Hands out arena memory by size class. A request grows by its header, alignment slack and red
 * zone, is rounded up to a class, and takes the last freed block of that class or else a fresh one
 * from the bump pointer. Freed blocks go back to their class list and are not split or merged. One
 * spin lock guards the shared state, which the first allocation sets up, and the operator new and
 * delete replacements at the end lead into the same calls.
 */
#include "platform/ee/heap.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ee/arena.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOOP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOOP_ASAN 1
#endif
#endif

#if HOOP_ASAN
#include <sanitizer/asan_interface.h>
#define HEAP_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define HEAP_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#define HEAP_NO_ASAN __attribute__((no_sanitize("address")))
#else
#define HEAP_POISON(p, n) ((void)(p), (void)(n))
#define HEAP_UNPOISON(p, n) ((void)(p), (void)(n))
#define HEAP_NO_ASAN
#endif

namespace ee {
namespace {

// A block is [header][payload][red zone]; the header sits right before the payload, which may be
// placed further into the block for large alignments.
struct Header {
  uint32_t magic;
  uint32_t cls;         // size class of the block
  uint32_t size;        // requested payload size
  uint32_t fromBlock;   // payload offset from the block's start
};
static_assert(sizeof(Header) == 16);

constexpr uint32_t kLive = 0x4C495645u;   // "LIVE"
constexpr uint32_t kFreed = 0x46524545u;  // "FREE"
constexpr size_t kRedZone = 16;
constexpr int kMaxClasses = 256;
// A free block links to the next past the header's place, so a freed header still says "freed".
constexpr size_t kFreeLinkOffset = 16;

struct FreeNode {
  FreeNode *next;
};

// Plain data with no initialisers: it is zero-filled before any static construction runs, so an
// allocation from another file's static constructor can never be undone by this one's.
struct Heap {
  bool ready;
  int classCount;
  size_t classSize[kMaxClasses];
  FreeNode *freeList[kMaxClasses];
  uint8_t *bump;
  uint8_t *end;
  size_t liveBlocks, liveBytes;
};

Heap s_heap;
std::atomic_flag s_lock = ATOMIC_FLAG_INIT;

// Spins until the lock is free. It is not recursive, so code holding a Guard must not call
// allocate, release or sizeOf.
struct Guard {
  Guard() {
    while (s_lock.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Guard() { s_lock.clear(std::memory_order_release); }
};

[[noreturn]] void heapFatal(const char *what, const void *p) {
  std::fprintf(stderr, "runtime heap: %s (%p)\n", what, p);
  std::fflush(stderr);
  std::abort();
}

void initHeap() {
  Heap &h = s_heap;
  // Exact classes in 16-byte steps up to 1 KB, then steps of one eighth.
  size_t s = 16;
  int c = 0;
  while (c < kMaxClasses && s <= size_t(kHeapEndAddr - kHeapStartAddr)) {
    h.classSize[c] = s;
    h.freeList[c] = nullptr;
    ++c;
    // After 1024 come 1152, 1296 and 1472: 1296 + 162 is 1458, rounded up to a multiple of 16.
    // Such sizes keep the bump pointer's 16-byte alignment.
    s = (s < 1024) ? s + 16 : ((s + s / 8 + 15) & ~size_t(15));
  }
  h.classCount = c;
  h.bump = arenaBase() + kHeapStartAddr;
  h.end = arenaBase() + kHeapEndAddr;
  HEAP_POISON(h.bump, size_t(h.end - h.bump));
  h.ready = true;
}

// Binary search for the smallest class that holds n, or -1 past the largest; 144 gives class 8,
// since class 0 is 16 bytes.
int classOf(size_t n) {
  int lo = 0, hi = s_heap.classCount - 1;
  if (n > s_heap.classSize[hi]) return -1;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (s_heap.classSize[mid] >= n) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

HEAP_NO_ASAN void *allocate(size_t align, size_t size) {
  if (align < 16) align = 16;
  if (align & (align - 1)) return nullptr;
  // Checked before rounding, so adding 15 to a huge size cannot wrap to a small one.
  if (size > size_t(kHeapEndAddr - kHeapStartAddr)) return nullptr;
  Guard g;
  Heap &h = s_heap;
  if (!h.ready) initHeap();
  // 100 bytes at alignment 16 need 16 + 0 + 112 + 16 = 144; alignment 64 adds 48 of slack, giving
  // 192. Even size 0 needs 32, so a freed block has room for its link at offset 16.
  const size_t need = sizeof(Header) + (align - 16) + ((size + 15) & ~size_t(15)) + kRedZone;
  const int cls = classOf(need);
  if (cls < 0) return nullptr;
  uint8_t *block;
  if (FreeNode *n = h.freeList[cls]) {
    h.freeList[cls] = n->next;
    block = reinterpret_cast<uint8_t *>(n) - kFreeLinkOffset;
  } else {
    // Fails even when other classes have free blocks, since a block keeps its class for good.
    if (size_t(h.end - h.bump) < h.classSize[cls]) return nullptr;
    block = h.bump;
    h.bump += h.classSize[cls];
  }
  // Leaves room for the header, then aligns up: a block at 0x1010 with alignment 64 gets its
  // payload at 0x1040, its header at 0x1030 and fromBlock 0x30.
  uintptr_t payload = (reinterpret_cast<uintptr_t>(block) + sizeof(Header) + align - 1) & ~(uintptr_t(align) - 1);
  Header *hd = reinterpret_cast<Header *>(payload) - 1;
  hd->magic = kLive;
  hd->cls = uint32_t(cls);
  hd->size = uint32_t(size);
  hd->fromBlock = uint32_t(payload - reinterpret_cast<uintptr_t>(block));
  ++h.liveBlocks;
  h.liveBytes += size;
  // Opens just the requested bytes, so under the sanitizer the rounding tail stays poisoned too.
  HEAP_UNPOISON(reinterpret_cast<void *>(payload), size);
  return reinterpret_cast<void *>(payload);
}

// The caller holds the lock. Range and alignment are tested first because reading the header needs
// an aligned arena address.
HEAP_NO_ASAN Header *headerOf(const void *p) {
  if (!inArena(p) || (reinterpret_cast<uintptr_t>(p) & 15)) heapFatal("free of a pointer it never gave", p);
  Header *hd = const_cast<Header *>(reinterpret_cast<const Header *>(p) - 1);
  if (hd->magic == kFreed) heapFatal("block freed twice", p);
  if (hd->magic != kLive) heapFatal("free of a pointer it never gave, or a block header overwritten", p);
  return hd;
}

HEAP_NO_ASAN void release(void *p) {
  if (!p) return;
  Guard g;
  Header *hd = headerOf(p);
  Heap &h = s_heap;
  const uint32_t cls = hd->cls;
  uint8_t *block = static_cast<uint8_t *>(p) - hd->fromBlock;
  h.liveBytes -= hd->size;
  --h.liveBlocks;
  hd->magic = kFreed;
  // Covers the whole class size, header included; the free-list code still touches that memory,
  // hence HEAP_NO_ASAN on these functions.
  HEAP_POISON(block, h.classSize[cls]);
  FreeNode *n = reinterpret_cast<FreeNode *>(block + kFreeLinkOffset);
  n->next = h.freeList[cls];
  h.freeList[cls] = n;
}

HEAP_NO_ASAN size_t sizeOf(const void *p) {
  if (!p) return 0;
  Guard g;
  return headerOf(p)->size;
}

[[noreturn]] void outOfMemory(size_t size) {
  std::fprintf(stderr, "runtime heap: out of memory for a block of %zu bytes\n", size);
  std::fflush(stderr);
  std::abort();
}

void *allocateOrDie(size_t align, size_t size) {
  void *p = allocate(align, size);
  if (!p) outOfMemory(size);
  return p;
}

}  // namespace

void *eeMalloc(size_t size) { return allocate(16, size); }
void *eeMemalign(size_t align, size_t size) { return allocate(align, size); }
void eeFree(void *p) { release(p); }
size_t eeBlockSize(const void *p) { return sizeOf(p); }

// A non-null p always gets a new block, even when shrinking. The calls below take the lock one by
// one, so none may be held here. If no new block is available, the old one stays live and
// unchanged.
void *eeRealloc(void *p, size_t size) {
  if (!p) return eeMalloc(size);
  const size_t old = sizeOf(p);
  void *q = eeMalloc(size);
  if (!q) return nullptr;
  std::memcpy(q, p, old < size ? old : size);
  release(p);
  return q;
}

// Takes no lock because a forked child may inherit it held by a thread that does not exist there,
// and would spin forever.
size_t heapBytesInUse() {
  const Heap &h = s_heap;
  return h.ready ? size_t(h.bump - (arenaBase() + kHeapStartAddr)) : 0;
}

HeapStats eeHeapStats() {
  Guard g;
  const Heap &h = s_heap;
  size_t used = h.ready ? size_t(h.bump - (arenaBase() + kHeapStartAddr)) : 0;
  return {h.liveBlocks, h.liveBytes, used};
}

}  // namespace ee

// The program-wide runtime heap. The system throws no exceptions: exhaustion stops with a message.
void *operator new(size_t n) { return ee::allocateOrDie(16, n); }
void *operator new[](size_t n) { return ee::allocateOrDie(16, n); }
void *operator new(size_t n, const std::nothrow_t &) noexcept { return ee::eeMalloc(n); }
void *operator new[](size_t n, const std::nothrow_t &) noexcept { return ee::eeMalloc(n); }
void *operator new(size_t n, std::align_val_t a) { return ee::allocateOrDie(size_t(a), n); }
void *operator new[](size_t n, std::align_val_t a) { return ee::allocateOrDie(size_t(a), n); }
void *operator new(size_t n, std::align_val_t a, const std::nothrow_t &) noexcept { return ee::eeMemalign(size_t(a), n); }
void *operator new[](size_t n, std::align_val_t a, const std::nothrow_t &) noexcept { return ee::eeMemalign(size_t(a), n); }
void operator delete(void *p) noexcept { ee::eeFree(p); }
void operator delete[](void *p) noexcept { ee::eeFree(p); }
// The size and alignment arguments are not needed: the header records the class and the payload's
// offset.
void operator delete(void *p, size_t) noexcept { ee::eeFree(p); }
void operator delete[](void *p, size_t) noexcept { ee::eeFree(p); }
void operator delete(void *p, std::align_val_t) noexcept { ee::eeFree(p); }
void operator delete[](void *p, std::align_val_t) noexcept { ee::eeFree(p); }
void operator delete(void *p, size_t, std::align_val_t) noexcept { ee::eeFree(p); }
void operator delete[](void *p, size_t, std::align_val_t) noexcept { ee::eeFree(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { ee::eeFree(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { ee::eeFree(p); }
