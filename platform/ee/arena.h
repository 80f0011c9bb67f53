// The emulated main memory.
//
// One arena of 256 MB is mapped at a host base B that is a multiple of 4 GB, and mapped again at
// B + 0x20000000 and B + 0x30000000 (the uncached and uncached-accelerated aliases), so the same bytes
// are seen through all three. The 16 KB scratchpad sits at B + 0x70000000. Because B is 4 GB-aligned,
// the low 32 bits of a host pointer into the arena are its console address, and a console address maps
// back as B + address: DMA tags, VIF codes and sound-driver payloads that carry addresses stay exact.
//
// The first 32 MB keep the console layout: the game-setup block at 0x100000, the memory pool from
// 0x1758000 to 0x1F00000, the stack area in the last megabyte. The runtime heap lies above 32 MB.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ee {

constexpr uint32_t kMainMemorySize = 256u << 20;
constexpr uint32_t kConsoleMemorySize = 32u << 20;
constexpr uint32_t kUncachedAlias = 0x20000000u;
constexpr uint32_t kUncachedAccelAlias = 0x30000000u;
constexpr uint32_t kScratchpadAddr = 0x70000000u;
constexpr uint32_t kScratchpadSize = 16u << 10;

constexpr uint32_t kSetupBlockAddr = 0x00100000u;
constexpr uint32_t kPoolStartAddr = 0x01758000u;
constexpr uint32_t kPoolEndAddr = 0x01F00000u;
constexpr uint32_t kHeapStartAddr = kConsoleMemorySize;
constexpr uint32_t kHeapEndAddr = kMainMemorySize;

// Host address of console address 0 (the arena is mapped on first use).
uint8_t *arenaBase();

// True when [p, p + size) lies inside main memory, one of its aliases or the scratchpad.
bool inArena(const void *p, size_t size = 1);
// True when [addr, addr + size) is a valid console address range (main memory, an alias, the scratchpad).
bool validConsoleRange(uint32_t addr, size_t size = 1);

// Console address of an arena pointer. A pointer outside the arena (a stack or static address whose
// low 32 bits could silently alias arena memory) stops the program with a message.
uint32_t consoleAddr(const void *p);
// Host pointer of a console address range; a range outside the arena stops the program with a message.
void *hostPtr(uint32_t addr, size_t size = 1);

template <typename T>
T *hostPtrAs(uint32_t addr, size_t count = 1) {
  return static_cast<T *>(hostPtr(addr, sizeof(T) * count));
}

// The scratchpad's first byte (console address 0x70000000).
uint8_t *scratchpad();

// Strips the alias bits (0x20000000, 0x30000000) from a main-memory address.
constexpr uint32_t physicalAddr(uint32_t addr) {
  return (addr >= kScratchpadAddr) ? addr : (addr & 0x0FFFFFFFu);
}

}  // namespace ee
