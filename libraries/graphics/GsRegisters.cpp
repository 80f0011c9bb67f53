/*
 * Builds GIF packets of register writes and allocates the memory they live in. Each constructor
 * pairs a tag with its register entries, most with value 0 until the owner fills them in. The
 * count given to gsAdTag must equal the number of entries after the tag.
 */
#include "libraries/graphics/GsRegisters.h"

#include <new>

#include "platform/ee/arena.h"
#include "platform/ee/heap.h"
#include "platform/gs/gif.h"

namespace {

sceGsAdData ad(uint8_t reg, uint64_t value = 0) { return sceGsAdData{value, reg}; }
// A context 2 register sits one address above its context 1 twin: FRAME_1 is 0x4C, FRAME_2 0x4D.
uint8_t byContext(DrawContext c, uint8_t context1) { return uint8_t(context1 + (c == DrawContext2 ? 1 : 0)); }

}  // namespace

qwordU gsAdTag(int n) { return gs::makeGifTag(uint32_t(n), true, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD); }

GsRegister::GsRegister(long reg, long value) : tag(gsAdTag(1)), reg(ad(uint8_t(reg), uint64_t(value))) {}

GsDitherEnv::GsDitherEnv() : tag(gsAdTag(2)), dthe(ad(gs::DTHE)), dimx(ad(gs::DIMX)) {}

GsFrameEnv::GsFrameEnv(DrawContext c)
    : tag(gsAdTag(4)),
      frame(ad(byContext(c, gs::FRAME_1))),
      xyoffset(ad(byContext(c, gs::XYOFFSET_1))),
      scissor(ad(byContext(c, gs::SCISSOR_1))),
      scanmsk(ad(gs::SCANMSK)) {}

GsShaderEnv::GsShaderEnv(DrawContext c)
    : tag(gsAdTag(4)),
      prmode(ad(gs::PRMODE, 0)),
      alpha(ad(byContext(c, gs::ALPHA_1), gs::makeAlpha(0, 1, 0, 1, 0x80))),
      texa(ad(gs::TEXA, gs::makeTexa(0x7F, false, 0x81))),
      fogcol(ad(gs::FOGCOL)) {}

GsZBufEnv::GsZBufEnv(DrawContext c) : tag(gsAdTag(2)), test(ad(byContext(c, gs::TEST_1))), zbuf(ad(byContext(c, gs::ZBUF_1))) {}

void *gsAllocUncached(size_t bytes) {
  auto *cached = static_cast<uint8_t *>(ee::eeMemalign(64, bytes));
  // The null check comes before the offset, which would otherwise turn a failed allocation into a
  // non-null pointer.
  return cached ? cached + ee::kUncachedAlias : nullptr;
}

void gsFreeBlock(void *uncached) {
  // The heap knows the block by its cached address, so the alias offset is taken off again.
  if (uncached) ee::eeFree(static_cast<uint8_t *>(uncached) - ee::kUncachedAlias);
}

