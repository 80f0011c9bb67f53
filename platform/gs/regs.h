// GS register numbers, pixel storage modes and register field layouts.
//
// General registers are addressed by their 8-bit GS number (what an A+D write carries); each value is
// 64 bits. The bit-field structs below are the layouts callers fill by name; the free functions
// extract fields from raw 64-bit values for the stand-in's own use.
#pragma once

#include <cstdint>
#include <cstring>

namespace gs {

// General register numbers.
enum Reg : uint8_t {
  PRIM = 0x00,
  RGBAQ = 0x01,
  ST = 0x02,
  UV = 0x03,
  XYZF2 = 0x04,
  XYZ2 = 0x05,
  // In the numbers here, the form for context 2 is the form for context 1 plus one (TEX0_1 is 6,
  // TEX0_2 is 7), and makePrim's ctxt bit tells which set a primitive uses.
  TEX0_1 = 0x06,
  TEX0_2 = 0x07,
  CLAMP_1 = 0x08,
  CLAMP_2 = 0x09,
  FOG = 0x0A,
  // XYZF3 and XYZ3 queue a vertex without starting a primitive; XYZF2 and XYZ2 also draw once
  // enough vertices are queued.
  XYZF3 = 0x0C,
  XYZ3 = 0x0D,
  TEX1_1 = 0x14,
  TEX1_2 = 0x15,
  TEX2_1 = 0x16,
  TEX2_2 = 0x17,
  XYOFFSET_1 = 0x18,
  XYOFFSET_2 = 0x19,
  PRMODECONT = 0x1A,
  PRMODE = 0x1B,
  TEXCLUT = 0x1C,
  SCANMSK = 0x22,
  MIPTBP1_1 = 0x34,
  MIPTBP1_2 = 0x35,
  MIPTBP2_1 = 0x36,
  MIPTBP2_2 = 0x37,
  TEXA = 0x3B,
  FOGCOL = 0x3D,
  TEXFLUSH = 0x3F,
  SCISSOR_1 = 0x40,
  SCISSOR_2 = 0x41,
  ALPHA_1 = 0x42,
  ALPHA_2 = 0x43,
  DIMX = 0x44,
  DTHE = 0x45,
  COLCLAMP = 0x46,
  TEST_1 = 0x47,
  TEST_2 = 0x48,
  PABE = 0x49,
  FBA_1 = 0x4A,
  FBA_2 = 0x4B,
  FRAME_1 = 0x4C,
  FRAME_2 = 0x4D,
  ZBUF_1 = 0x4E,
  ZBUF_2 = 0x4F,
  BITBLTBUF = 0x50,
  TRXPOS = 0x51,
  TRXREG = 0x52,
  TRXDIR = 0x53,
  HWREG = 0x54,
  SIGNAL = 0x60,
  FINISH = 0x61,
  LABEL = 0x62,
  NOPREG = 0x7F,   // an address without effect (used to neutralise a write in a prebuilt packet)
};

// Pixel storage modes.
enum Psm : uint8_t {
  PSMCT32 = 0x00,
  PSMCT24 = 0x01,
  PSMCT16 = 0x02,
  PSMCT16S = 0x0A,
  PSMT8 = 0x13,
  PSMT4 = 0x14,
  // The H formats keep their indices in the top byte of 32-bit pixels: PSMT8H takes bits 24-31,
  // PSMT4HL bits 24-27 and PSMT4HH bits 28-31, so they can share memory with a 24-bit buffer.
  PSMT8H = 0x1B,
  PSMT4HL = 0x24,
  PSMT4HH = 0x2C,
  PSMZ32 = 0x30,
  PSMZ24 = 0x31,
  PSMZ16 = 0x32,
  PSMZ16S = 0x3A,
};

// Primitive types (PRIM bits 0-2).
enum PrimType : uint8_t {
  PRIM_POINT = 0,
  PRIM_LINE = 1,
  PRIM_LINE_STRIP = 2,
  PRIM_TRIANGLE = 3,
  PRIM_TRIANGLE_STRIP = 4,
  PRIM_TRIANGLE_FAN = 5,
  PRIM_SPRITE = 6,
};

// Privileged registers, by their console addresses.
enum PrivAddr : uint32_t {
  GS_PMODE = 0x12000000,
  GS_SMODE1 = 0x12000010,
  GS_SMODE2 = 0x12000020,
  GS_SRFSH = 0x12000030,
  GS_SYNCH1 = 0x12000040,
  GS_SYNCH2 = 0x12000050,
  GS_SYNCV = 0x12000060,
  GS_DISPFB1 = 0x12000070,
  GS_DISPLAY1 = 0x12000080,
  GS_DISPFB2 = 0x12000090,
  GS_DISPLAY2 = 0x120000A0,
  GS_EXTBUF = 0x120000B0,
  GS_EXTDATA = 0x120000C0,
  GS_EXTWRITE = 0x120000D0,
  GS_BGCOLOR = 0x120000E0,
  GS_CSR = 0x12001000,
  GS_IMR = 0x12001010,
  GS_BUSDIR = 0x12001040,
  GS_SIGLBLID = 0x12001080,
};

// Field `n` bits wide at bit `lo` of `v`.
constexpr uint32_t field(uint64_t v, unsigned lo, unsigned n) {
  // `lo` must be below 64 and `n` at most 32: the result is cut to 32 bits, and an `n` of 64 would
  // make the mask's own shift undefined.
  return uint32_t((v >> lo) & ((uint64_t(1) << n) - 1));
}
constexpr uint64_t put(uint64_t value, unsigned lo, unsigned n) {
  // Masking before the shift keeps an oversized value out of the neighbouring fields; it wraps
  // instead, so put(1024, 0, 10) is 0. The 64-bit type lets fields lie above or across bit 32.
  return (value & ((uint64_t(1) << n) - 1)) << lo;
}

// Copies the bits rather than converting the number: 0x3F800000 becomes 1.0f. memcpy does this
// without breaking the aliasing rules.
inline float asFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
inline uint32_t floatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Register value builders (raw 64-bit values, as an A+D write carries them).
constexpr uint64_t makePrim(unsigned prim, bool iip, bool tme, bool fge, bool abe, bool aa1, bool fst,
                            unsigned ctxt, bool fix = false) {
  // A Gouraud-shaded, textured triangle in context 1 gives 3 | 8 | 16 = 0x1B.
  return put(prim, 0, 3) | put(iip, 3, 1) | put(tme, 4, 1) | put(fge, 5, 1) | put(abe, 6, 1) |
         put(aa1, 7, 1) | put(fst, 8, 1) | put(ctxt, 9, 1) | put(fix, 10, 1);
}
// Q shares this register with the colour, as raw float bits in the upper half: four components of
// 128 with the default q give 0x3F80000080808080.
inline uint64_t makeRgbaq(unsigned r, unsigned g, unsigned b, unsigned a, float q = 1.0f) {
  return put(r, 0, 8) | put(g, 8, 8) | put(b, 16, 8) | put(a, 24, 8) | (uint64_t(floatBits(q)) << 32);
}
inline uint64_t makeSt(float s, float t) { return uint64_t(floatBits(s)) | (uint64_t(floatBits(t)) << 32); }
// Coordinates are 10.4 texels, so 8.5 is passed as 136; 1024 texels (16384) no longer fits 14 bits
// and wraps to 0.
constexpr uint64_t makeUv(unsigned u, unsigned v) { return put(u, 0, 14) | put(v, 16, 14); }
// Positions are 12.4 and still include XYOFFSET: with an offset of 2048 pixels, pixel 100 is
// passed as (2048 + 100) * 16 = 34368.
constexpr uint64_t makeXyz(unsigned x, unsigned y, uint32_t z) { return put(x, 0, 16) | put(y, 16, 16) | (uint64_t(z) << 32); }
// Fog takes the top byte here, leaving Z only 24 bits; higher Z bits are dropped, so 0x1000000
// becomes 0.
constexpr uint64_t makeXyzf(unsigned x, unsigned y, uint32_t z, unsigned f) {
  return put(x, 0, 16) | put(y, 16, 16) | put(z, 32, 24) | put(f, 56, 8);
}
constexpr uint64_t makeTex0(unsigned tbp0, unsigned tbw, unsigned psm, unsigned tw, unsigned th, unsigned tcc,
                            unsigned tfx, unsigned cbp = 0, unsigned cpsm = 0, unsigned csm = 0,
                            unsigned csa = 0, unsigned cld = 0) {
  // `tw` and `th` are log2 sizes: 8 and 7 describe a 256 x 128 texture. TH lies across the two
  // 32-bit halves (bits 30-33).
  return put(tbp0, 0, 14) | put(tbw, 14, 6) | put(psm, 20, 6) | put(tw, 26, 4) | put(th, 30, 4) |
         put(tcc, 34, 1) | put(tfx, 35, 2) | put(cbp, 37, 14) | put(cpsm, 51, 4) | put(csm, 55, 1) |
         put(csa, 56, 5) | put(cld, 61, 3);
}
constexpr uint64_t makeTex1(unsigned lcm, unsigned mxl, unsigned mmag, unsigned mmin, unsigned mtba,
                            unsigned l, int k) {
  // K is signed, in sixteenths of a level. Going through uint32_t keeps its two's complement low
  // 12 bits: -8 (half a level down) is stored as 0xFF8.
  return put(lcm, 0, 1) | put(mxl, 2, 3) | put(mmag, 5, 1) | put(mmin, 6, 3) | put(mtba, 9, 1) |
         put(l, 19, 2) | put(uint64_t(uint32_t(k)), 32, 12);
}
constexpr uint64_t makeClamp(unsigned wms, unsigned wmt, unsigned minu = 0, unsigned maxu = 0,
                             unsigned minv = 0, unsigned maxv = 0) {
  return put(wms, 0, 2) | put(wmt, 2, 2) | put(minu, 4, 10) | put(maxu, 14, 10) | put(minv, 24, 10) |
         put(maxv, 34, 10);
}
// Serves both MIPTBP1 (levels 1 to 3) and MIPTBP2 (levels 4 to 6), whose layouts are the same.
constexpr uint64_t makeMiptbp(unsigned tbp1, unsigned tbw1, unsigned tbp2, unsigned tbw2, unsigned tbp3,
                              unsigned tbw3) {
  return put(tbp1, 0, 14) | put(tbw1, 14, 6) | put(tbp2, 20, 14) | put(tbw2, 34, 6) | put(tbp3, 40, 14) |
         put(tbw3, 54, 6);
}
constexpr uint64_t makeXyoffset(unsigned ofx, unsigned ofy) { return put(ofx, 0, 16) | put(ofy, 32, 16); }
// Both x bounds come before the y bounds, and all are inclusive: a 640 x 448 area is 0, 639, 0,
// 447.
constexpr uint64_t makeScissor(unsigned x0, unsigned x1, unsigned y0, unsigned y1) {
  return put(x0, 0, 11) | put(x1, 16, 11) | put(y0, 32, 11) | put(y1, 48, 11);
}
// The blend is (A - B) * C / 128 + D. Selectors 0, 1, 0, 1 give ordinary source-alpha blending,
// and a `fix` of 128 counts as 1.0.
constexpr uint64_t makeAlpha(unsigned a, unsigned b, unsigned c, unsigned d, unsigned fix) {
  return put(a, 0, 2) | put(b, 2, 2) | put(c, 4, 2) | put(d, 6, 2) | put(fix, 32, 8);
}
constexpr uint64_t makeTest(bool ate, unsigned atst, unsigned aref, unsigned afail, bool date, bool datm,
                            bool zte, unsigned ztst) {
  return put(ate, 0, 1) | put(atst, 1, 3) | put(aref, 4, 8) | put(afail, 12, 2) | put(date, 14, 1) |
         put(datm, 15, 1) | put(zte, 16, 1) | put(ztst, 17, 2);
}
// FBP counts pages while TBP0 counts blocks, 32 to a page: a frame at page 10 is sampled as a
// texture at 320. Bits set in `fbmsk` are left unwritten.
constexpr uint64_t makeFrame(unsigned fbp, unsigned fbw, unsigned psm, uint32_t fbmsk) {
  return put(fbp, 0, 9) | put(fbw, 16, 6) | put(psm, 24, 6) | (uint64_t(fbmsk) << 32);
}
constexpr uint64_t makeZbuf(unsigned zbp, unsigned psm, bool zmsk) {
  // Only the low four bits of the format are stored, so PSMZ24 (0x31) goes in as 1 and a reader
  // has to add the 0x30 back.
  return put(zbp, 0, 9) | put(psm & 0xF, 24, 4) | put(zmsk, 32, 1);
}
constexpr uint64_t makeTexa(unsigned ta0, bool aem, unsigned ta1) {
  return put(ta0, 0, 8) | put(aem, 15, 1) | put(ta1, 32, 8);
}
constexpr uint64_t makeFogcol(unsigned r, unsigned g, unsigned b) { return put(r, 0, 8) | put(g, 8, 8) | put(b, 16, 8); }
constexpr uint64_t makeBitbltbuf(unsigned sbp, unsigned sbw, unsigned spsm, unsigned dbp, unsigned dbw,
                                 unsigned dpsm) {
  return put(sbp, 0, 14) | put(sbw, 16, 6) | put(spsm, 24, 6) | put(dbp, 32, 14) | put(dbw, 48, 6) |
         put(dpsm, 56, 6);
}
constexpr uint64_t makeTrxpos(unsigned ssax, unsigned ssay, unsigned dsax, unsigned dsay, unsigned dir = 0) {
  return put(ssax, 0, 11) | put(ssay, 16, 11) | put(dsax, 32, 11) | put(dsay, 48, 11) | put(dir, 59, 2);
}
// Sizes get 12 bits where TRXPOS positions get 11, so a full width of 2048 fits.
constexpr uint64_t makeTrxreg(unsigned w, unsigned h) { return put(w, 0, 12) | put(h, 32, 12); }
// DIMX from a 4 x 4 matrix of values -4..3, row by row.
constexpr uint64_t makeDimx(const int (&m)[4][4]) {
  uint64_t v = 0;
  // Each entry takes a 4-bit slot but fills three bits, in two's complement: -1 is stored as 7 and
  // -4 as 4. Entry m[1][2] starts at bit 24.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) v |= put(uint64_t(m[y][x]) & 7, unsigned(16 * y + 4 * x), 3);
  return v;
}

// Privileged register values.
constexpr uint64_t makePmode(bool en1, bool en2, unsigned mmod, unsigned amod, unsigned slbg, unsigned alp) {
  return put(en1, 0, 1) | put(en2, 1, 1) | put(1, 2, 3) | put(mmod, 5, 1) | put(amod, 6, 1) | put(slbg, 7, 1) |
         put(alp, 8, 8);
}
constexpr uint64_t makeSmode2(bool interlace, bool ffmd, unsigned dpms = 0) {
  return put(interlace, 0, 1) | put(ffmd, 1, 1) | put(dpms, 2, 2);
}
// FBW and PSM sit at other bits than in FRAME, so a FRAME value can't be reused here.
constexpr uint64_t makeDispfb(unsigned fbp, unsigned fbw, unsigned psm, unsigned dbx, unsigned dby) {
  return put(fbp, 0, 9) | put(fbw, 9, 6) | put(psm, 15, 5) | put(dbx, 32, 11) | put(dby, 43, 11);
}
// The hardware takes magnification and size as one less than the real value: 640 pixels at four
// times magnification need `magh` 3 and `dw` 2559.
constexpr uint64_t makeDisplay(unsigned dx, unsigned dy, unsigned magh, unsigned magv, unsigned dw, unsigned dh) {
  return put(dx, 0, 12) | put(dy, 12, 11) | put(magh, 23, 4) | put(magv, 27, 2) | put(dw, 32, 12) | put(dh, 44, 11);
}
constexpr uint64_t makeBgcolor(unsigned r, unsigned g, unsigned b) { return put(r, 0, 8) | put(g, 8, 8) | put(b, 16, 8); }

}  // namespace gs

// Named register layouts that callers fill field by field (bit fields, low bit first).
struct sceGsTex0 {
  uint64_t TBP0 : 14, TBW : 6, PSM : 6, TW : 4, TH : 4, TCC : 1, TFX : 2, CBP : 14, CPSM : 4, CSM : 1, CSA : 5,
      CLD : 3;
};
struct sceGsTex1 {
  // K is unsigned here: a stored -8 reads back as 4088 and needs sign extension from 12 bits. The
  // pads hold the later fields at the positions makeTex1 uses.
  uint64_t LCM : 1, pad01 : 1, MXL : 3, MMAG : 1, MMIN : 3, MTBA : 1, pad10 : 9, L : 2, pad21 : 11, K : 12,
      pad44 : 20;
};
struct sceGsMiptbp1 {
  uint64_t TBP1 : 14, TBW1 : 6, TBP2 : 14, TBW2 : 6, TBP3 : 14, TBW3 : 6, pad60 : 4;
};
struct sceGsMiptbp2 {
  uint64_t TBP4 : 14, TBW4 : 6, TBP5 : 14, TBW5 : 6, TBP6 : 14, TBW6 : 6, pad60 : 4;
};
// Checks that each layout still fills one 64-bit register; it won't notice fields swapped or
// resized within that total.
static_assert(sizeof(sceGsTex0) == 8 && sizeof(sceGsTex1) == 8 && sizeof(sceGsMiptbp1) == 8 &&
              sizeof(sceGsMiptbp2) == 8);
