// GS register values as the render back end keeps them in main memory, and the register blocks:
// prebuilt GIF packets that set a fixed group of registers through A+D writes (a PACKED tag with
// one A+D descriptor, EOP, NLOOP = the register count, then one {value, register} quadword each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "libraries/graphics/DmaChannel.h"
#include "platform/gs/libgraph.h"
#include "platform/gs/regs.h"

// Replaces the field n bits wide at bit lo of a register value.
inline void gsSetField(uint64_t &reg, unsigned lo, unsigned n, uint64_t value) {
  reg = (reg & ~gs::put(~uint64_t(0), lo, n)) | gs::put(value, lo, n);
}

// 0 selects drawing context 1 (FRAME_1, ALPHA_1, TEST_1...), 1 context 2.
enum DrawContext : int32_t { DrawContext1 = 0, DrawContext2 = 1 };

// The GIF tag of a block of n A+D writes.
qwordU gsAdTag(int n);

struct alignas(16) GsRegister {
  GsRegister(long reg, long value);
  qwordU tag;
  sceGsAdData reg;
};

struct alignas(16) GsDitherEnv {
  GsDitherEnv();
  qwordU tag;
  sceGsAdData dthe, dimx;
};

struct alignas(16) GsFrameEnv {
  explicit GsFrameEnv(DrawContext context = DrawContext1);
  qwordU tag;
  sceGsAdData frame, xyoffset, scissor, scanmsk;
};

// A material's registers: PRMODE 0; ALPHA source minus destination times source alpha plus
// destination (0x44) with FIX 0x80; TEXA TA0 0x7F, TA1 0x81, AEM off; FOGCOL not set.
struct alignas(16) GsShaderEnv {
  explicit GsShaderEnv(DrawContext context = DrawContext1);
  qwordU tag;
  sceGsAdData prmode, alpha, texa, fogcol;
};

struct alignas(16) GsZBufEnv {
  explicit GsZBufEnv(DrawContext context = DrawContext1);
  qwordU tag;
  sceGsAdData test, zbuf;
};

static_assert(sizeof(GsRegister) == 32 && sizeof(GsDitherEnv) == 48 && sizeof(GsFrameEnv) == 80 &&
              sizeof(GsShaderEnv) == 80 && sizeof(GsZBufEnv) == 48);

// A block built in main memory (64-byte aligned) and used through the uncached alias, so that DMA
// reads every change by reference; freed with gsFreeBlock.
void *gsAllocUncached(size_t bytes);
void gsFreeBlock(void *uncached);
template <typename Block, typename... Args>
Block *gsNewBlock(Args... args) {
  void *p = gsAllocUncached(sizeof(Block));
  return p ? new (p) Block(args...) : nullptr;
}
