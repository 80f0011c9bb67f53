// Texture reads: the CLUT buffer and decoded texture levels.
//
// A texture level is decoded from local memory once into linear 32-bit texels (R in the low byte, A
// in the high byte, GS alpha range), with the CLUT and TEXA already applied, and kept while the
// memory pages it came from are unchanged. Primitives hold their levels for as long as they are
// pending, so a later write to the same memory never changes what an earlier primitive samples.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/gs/memory.h"
#include "platform/host_alloc.h"

namespace gs {

// Leaves new elements unset: a level's texels are all written by its decode, so sizing it need not
// clear it first.
template <class T>
struct UnsetAllocator : host::Allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U> &) noexcept {}
  template <class U>
  void construct(U *p) noexcept {
    ::new (static_cast<void *>(p)) U;
  }
  template <class U, class... A>
  void construct(U *p, A &&...a) {
    ::new (static_cast<void *>(p)) U(std::forward<A>(a)...);
  }
};

struct TexLevel {
  uint32_t width = 0, height = 0;     // texels
  std::vector<uint32_t, UnsetAllocator<uint32_t>> texels;   // width * height, row by row, and one more (unused)
  // A level sampled where it lies in local memory (no texels): the layout of its format, its buffer,
  // TEXA (16-bit and 24-bit formats) and the pages it reads. The raster batches keep its reads in
  // order with the drawing into those pages, so that a primitive sees the bytes a decode at its place
  // would have read.
  // Texel (x, y) lies at unit address (rowBase[y] + columns[x]) & unitMask (see columnOffsets).
  const Layout* inPlace = nullptr;
  uint32_t tbp = 0, tbw = 0, psm = 0;
  uint64_t texa = 0;
  PageSet pages;
  std::vector<uint32_t, host::Allocator<uint32_t>> rowBase;
  const uint32_t* columns = nullptr;
  uint32_t unitMask = 0;
};

// The GS's CLUT buffer: 512 halfwords. A 32-bit entry keeps its low half in the first 256 halfwords
// and its high half in the second 256.
struct ClutBuffer {
  uint16_t half[512] = {};
  uint32_t cbp0 = 0, cbp1 = 0;        // last loaded CLUT addresses (CLD 2 to 5)
};
ClutBuffer& clutBuffer();

// Handles a TEX0 (or TEX2) write: loads the CLUT buffer from memory as CLD asks.
// `texclut` is the TEXCLUT register (for CSM2).
void clutWrite(uint64_t tex0, uint64_t texclut);

// TEXA's alpha rules, read once for a whole level: a 16-bit colour (`half`) or a 24-bit one (`rgb24`)
// as 32 bits.
struct AlphaRules {
  uint32_t ta0, ta1, aem;   // alphas already in the high byte
  explicit AlphaRules(uint64_t texa)
      : ta0(uint32_t(texa & 0xFF) << 24), ta1(uint32_t(texa >> 32 & 0xFF) << 24), aem(uint32_t(texa >> 15 & 1)) {}
  uint32_t half(uint32_t c) const {
    const uint32_t rgb = (c & 0x1F) << 3 | (c & 0x3E0) << 6 | (c & 0x7C00) << 9;
    const uint32_t a = (c & 0x8000) ? ta1 : (aem && (c & 0x7FFF) == 0) ? 0 : ta0;
    return rgb | a;
  }
  uint32_t rgb24(uint32_t c) const {
    c &= 0xFFFFFF;
    return c | ((aem && c == 0) ? 0 : ta0);
  }
};

// Expands a 16-bit or 24-bit colour to 32 bits with TEXA's alpha rules.
uint32_t expand16(uint32_t c, uint64_t texa);
uint32_t expand24(uint32_t c, uint64_t texa);

// The decoded level (tbp, tbw, psm, 2^tw x 2^th shifted by `level`) with the current CLUT buffer,
// `tex0`'s CLUT fields and `texa`. Never null.
std::shared_ptr<const TexLevel> textureLevel(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t width,
                                             uint32_t height, uint64_t tex0, uint64_t texa);

// The same level to be sampled in place (see TexLevel), for the formats the sampler reads in place
// (32-bit, 24-bit and 16-bit colours), else null. One level serves every lookup of the same fields.
std::shared_ptr<const TexLevel> textureLevelInPlace(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t width,
                                                    uint32_t height, uint64_t texa);
// Whether render targets still being drawn may be sampled in place (the default: the GS thread then
// records on instead of waiting for their drawing and decoding them), rather than decoded once their
// drawing is done (tests compare the two).
void textureSetInPlace(bool on);
bool textureInPlaceOn();

// Drops every decoded level (memory reset).
void textureCacheClear();

// Whether levels are decoded with 256-bit vectors (when the host has them) or with the baseline
// loops; the texels are the same. Returns whether the 256-bit loops are in use.
bool textureDecodeUseAvx2(bool avx2);

}  // namespace gs
