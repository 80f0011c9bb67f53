#include "platform/ee/arena.h"

#include "platform/ee/heap.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace ee {
namespace {

constexpr uint64_t k4G = 1ull << 32;

uint8_t *s_base = nullptr;

[[noreturn]] void arenaFatal(const char *what) {
  std::fprintf(stderr, "main memory: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

// Maps one memory file at the three alias addresses.
void mapMainMemory(uint8_t *base, int fd) {
  for (uint32_t alias : {0u, kUncachedAlias, kUncachedAccelAlias}) {
    void *m = mmap(base + alias, kMainMemorySize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
    if (m == MAP_FAILED) arenaFatal("cannot map main memory");
  }
}

int newMemoryFile() {
  int fd = memfd_create("ee-main-memory", 0);
  if (fd < 0 || ftruncate(fd, kMainMemorySize) != 0) arenaFatal("cannot create main memory");
  return fd;
}

// A forked child would otherwise share main memory with its parent (the aliases need a shared
// mapping), and its heap would corrupt the parent's. The child gets its own copy of what is in use.
void giveChildItsOwnMemory() {
  if (!s_base) return;
  int fd = newMemoryFile();
  const uint64_t used = uint64_t(kHeapStartAddr) + heapBytesInUse();
  for (uint64_t off = 0; off < used;) {
    // Read through an alias: the sanitizer's poisoning marks only the cached addresses.
    ssize_t n = pwrite(fd, s_base + kUncachedAlias + off, size_t(used - off), off_t(off));
    if (n <= 0) arenaFatal("cannot copy main memory into a child process");
    off += uint64_t(n);
  }
  mapMainMemory(s_base, fd);
  close(fd);
}

uint8_t *mapArena() {
  // Reserve 8 GB of address space and place the base at its first 4 GB boundary; everything of the
  // reservation that is not mapped below stays inaccessible, so stray alias addresses fault.
  const size_t reserve = 2 * k4G;
  void *r = mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (r == MAP_FAILED) arenaFatal("cannot reserve address space");
  uint64_t b = (reinterpret_cast<uint64_t>(r) + k4G - 1) & ~(k4G - 1);
  uint8_t *base = reinterpret_cast<uint8_t *>(b);

  int fd = newMemoryFile();
  mapMainMemory(base, fd);
  close(fd);
  pthread_atfork(nullptr, nullptr, giveChildItsOwnMemory);
  void *spr = mmap(base + kScratchpadAddr, kScratchpadSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
  if (spr == MAP_FAILED) arenaFatal("cannot map the scratchpad");
  return base;
}

}  // namespace

uint8_t *arenaBase() {
  if (!s_base) s_base = mapArena();
  return s_base;
}

bool validConsoleRange(uint32_t addr, size_t size) {
  const uint64_t end = uint64_t(addr) + size;
  auto within = [&](uint64_t lo, uint64_t len) { return addr >= lo && end <= lo + len; };
  return within(0, kMainMemorySize) || within(kUncachedAlias, kMainMemorySize) ||
         within(kUncachedAccelAlias, kMainMemorySize) || within(kScratchpadAddr, kScratchpadSize);
}

bool inArena(const void *p, size_t size) {
  const uint64_t base = reinterpret_cast<uint64_t>(arenaBase());
  const uint64_t a = reinterpret_cast<uint64_t>(p);
  if (a < base || a - base >= k4G) return false;
  return validConsoleRange(uint32_t(a - base), size);
}

uint32_t consoleAddr(const void *p) {
  if (!inArena(p)) {
    std::fprintf(stderr, "main memory: host pointer %p is not in main memory\n", p);
    std::fflush(stderr);
    std::abort();
  }
  return uint32_t(reinterpret_cast<uint64_t>(p));
}

void *hostPtr(uint32_t addr, size_t size) {
  if (!validConsoleRange(addr, size)) {
    std::fprintf(stderr, "main memory: address range 0x%08x + 0x%zx is outside main memory\n", addr, size);
    std::fflush(stderr);
    std::abort();
  }
  return arenaBase() + addr;
}

uint8_t *scratchpad() { return arenaBase() + kScratchpadAddr; }

}  // namespace ee
