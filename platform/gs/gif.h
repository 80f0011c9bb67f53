// The GIF: the interface between the transport (DMA, VIF1, VU1) and the GS.
//
// Three paths feed it: PATH1 (XGKICK from VU1 data memory), PATH2 (VIF1 DIRECT) and PATH3 (the GIF DMA
// channel). Each path decodes GIF tags (PACKED, REGLIST, IMAGE) into GS register writes and image data.
#pragma once

#include <cstdint>

#include "platform/ee/types.h"

namespace gs {

enum class GifPath : int { Path1 = 1, Path2 = 2, Path3 = 3 };

// PATH2 and PATH3: feed `qwc` quadwords. A packet's state (current tag, registers left, loops left)
// persists across calls, so a packet may span transfers. Returns the quadwords accepted: all of them,
// except on PATH3 while MSKPATH3 is set, where the GIF stops at the next packet boundary and returns
// what it took.
uint32_t gifTransfer(GifPath path, const ee::Qword* data, uint32_t qwc);

// PATH1: reads VU1 data memory from quadword `addr` (wrapping at `memQwc`) up to and including the
// packet whose tag has EOP set; returns the quadwords read.
uint32_t gifKick(const ee::Qword* vu1Mem, uint32_t memQwc, uint32_t addr);

void gifSetMaskPath3(bool masked);   // VIF1 MSKPATH3
bool gifPath3Masked();

// Drops every path's partial packet and the saved PACKED Q (the graphics library's path reset).
void gifReset();

// Test observer: every GS register write after tag decoding (PACKED data converted to the register's
// 64-bit value; A+D as given; REGLIST as given) and every IMAGE quadword.
struct GifObserver {
  virtual ~GifObserver() = default;
  virtual void gsWrite(uint8_t reg, uint64_t value) { (void)reg, (void)value; }
  virtual void gsImage(const ee::Qword* q, uint32_t qwc) { (void)q, (void)qwc; }
};
void setGifObserver(GifObserver* observer);   // nullptr removes it

// GIF tag fields.
struct GifTag {
  uint32_t nloop;   // bits 0-14
  bool eop;         // bit 15
  bool pre;         // bit 46
  uint32_t prim;    // bits 47-57
  uint32_t flg;     // bits 58-59: 0 PACKED, 1 REGLIST, 2 and 3 IMAGE
  uint32_t nreg;    // bits 60-63, 0 meaning 16
  uint64_t regs;    // bits 64-127, four bits a register descriptor
};
GifTag decodeGifTag(const ee::Qword& q);

enum GifFlg : uint32_t { GIF_PACKED = 0, GIF_REGLIST = 1, GIF_IMAGE = 2 };
enum GifReg : uint32_t {
  GIF_REG_PRIM = 0x0,
  GIF_REG_RGBAQ = 0x1,
  GIF_REG_ST = 0x2,
  GIF_REG_UV = 0x3,
  GIF_REG_XYZF2 = 0x4,
  GIF_REG_XYZ2 = 0x5,
  GIF_REG_TEX0_1 = 0x6,
  GIF_REG_TEX0_2 = 0x7,
  GIF_REG_CLAMP_1 = 0x8,
  GIF_REG_CLAMP_2 = 0x9,
  GIF_REG_FOG = 0xA,
  GIF_REG_XYZF3 = 0xC,
  GIF_REG_XYZ3 = 0xD,
  GIF_REG_AD = 0xE,
  GIF_REG_NOP = 0xF,
};

// PACKED quadwords (as words `w`) as the values of the registers they write. RGBAQ takes Q from the
// last PACKED ST (`q`); bit 111 (ADC) of an XYZF2 or XYZ2 quadword makes it XYZF3 or XYZ3, queued
// without a drawing kick.
inline uint64_t packedRgbaq(const uint32_t* w, uint32_t q) {
  return uint64_t(w[0] & 0xFF) | uint64_t(w[1] & 0xFF) << 8 | uint64_t(w[2] & 0xFF) << 16 |
         uint64_t(w[3] & 0xFF) << 24 | uint64_t(q) << 32;
}
inline uint64_t packedSt(const uint32_t* w) { return uint64_t(w[0]) | uint64_t(w[1]) << 32; }
inline uint64_t packedUv(const uint32_t* w) { return uint64_t(w[0] & 0x3FFF) | uint64_t(w[1] & 0x3FFF) << 16; }
inline uint64_t packedXyzf(const uint32_t* w) {
  return uint64_t(w[0] & 0xFFFF) | uint64_t(w[1] & 0xFFFF) << 16 | uint64_t((w[2] >> 4) & 0xFFFFFF) << 32 |
         uint64_t((w[3] >> 4) & 0xFF) << 56;
}
inline uint64_t packedXyz(const uint32_t* w) {
  return uint64_t(w[0] & 0xFFFF) | uint64_t(w[1] & 0xFFFF) << 16 | uint64_t(w[2]) << 32;
}
inline bool packedAdc(const uint32_t* w) { return (w[3] & 0x8000) != 0; }

// A GIF tag quadword.
inline ee::Qword makeGifTag(uint32_t nloop, bool eop, bool pre, uint32_t prim, uint32_t flg, uint32_t nreg,
                            uint64_t regs) {
  uint64_t lo = uint64_t(nloop & 0x7FFF) | (uint64_t(eop) << 15) | (uint64_t(pre) << 46) |
                (uint64_t(prim & 0x7FF) << 47) | (uint64_t(flg & 3) << 58) | (uint64_t(nreg & 0xF) << 60);
  return ee::Qword{{uint32_t(lo), uint32_t(lo >> 32), uint32_t(regs), uint32_t(regs >> 32)}};
}
// An A+D quadword: register `reg` gets `value`.
inline ee::Qword makeAd(uint8_t reg, uint64_t value) {
  return ee::Qword{{uint32_t(value), uint32_t(value >> 32), reg, 0}};
}

}  // namespace gs
