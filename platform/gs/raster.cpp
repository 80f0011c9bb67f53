// The rasteriser (see raster.h for the coverage rules).
//
// A primitive's pixels are gathered, row after row, into batches of up to 64 fragments, and each batch
// goes through a fixed sequence of stages (shade, texture coordinates, texture sample, texture
// function, fog, alpha test, depth test, output). Each stage is a function chosen once per drawing
// state (the sample and output stages once per primitive), so no stage tests fixed state per pixel.
#include "platform/gs/raster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gs/regs.h"

// The span loops are what the rasteriser spends its time in: let the compiler vectorise them whatever
// their length (the build's default optimisation only vectorises loops of known trip counts), and
// select between floats without branches (nothing here looks at floating-point exceptions).
#pragma GCC optimize("O3", "no-trapping-math")

namespace gs {
namespace {

constexpr int kFrac = 16;   // fraction bits of the integer attribute planes
constexpr int kBatch = 64;
constexpr int kTileW = 64, kTileH = 32;
constexpr int kTilesX = 2048 / kTileW, kTilesY = 2048 / kTileH;

int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

// value(px, py) = c + a * (px - ox) + b * (py - oy), with kFrac fraction bits.
struct Plane {
  int64_t a = 0, b = 0, c = 0;
};
struct PlaneF {
  float a = 0, b = 0, c = 0;
};
struct PlaneD {
  double a = 0, b = 0, c = 0;
};
// A plane of colour or fog: kFrac fraction bits, kept modulo 2^32 (see evalPlane32).
struct Plane32 {
  uint32_t a = 0, b = 0, c = 0;
};
Plane32 narrow(const Plane& p) { return {uint32_t(p.a), uint32_t(p.b), uint32_t(p.c)}; }

struct Work;
using Stage = void (*)(Work&);

// Where the pixels of a buffer lie (pages 64 pixels wide: frame and depth formats).
struct BufAddr {
  uint32_t base = 0, pagesPerRow = 1, unitsPerPage = 0, mask = 0, pageShiftY = 5, rowMask = 31;
  const uint16_t* table = nullptr;
  uint32_t at(int32_t x, int32_t y) const {
    const uint32_t ux = uint32_t(x), uy = uint32_t(y);
    return (base + ((ux >> 6) + (uy >> pageShiftY) * pagesPerRow) * unitsPerPage + table[((uy & rowMask) << 6) | (ux & 63)]) &
           mask;
  }
};
BufAddr bufAddr(const Layout& l, uint32_t bp, uint32_t bw) {
  BufAddr a;
  a.base = bp * l.unitsPerBlock();
  a.pagesPerRow = l.pagesPerRow(bw);
  a.unitsPerPage = l.unitsPerPage();
  a.mask = l.unitMask();
  a.pageShiftY = l.pageShiftY;
  a.rowMask = l.pageHeight() - 1;
  a.table = l.table;
  return a;
}

struct Program {
  Stage shade, texfn, fog, alpha, depth, output;
  Stage outputFlat;     // output of one constant colour (no texture, fog or blending), or null
  BufAddr frame, zbuf;
  int32_t wrap[7][8];   // per level: and, or, lo, hi for u, then for v
  uint32_t writeMask[8];   // frame bits written for each write code (see kWrite...)
  uint8_t failCode;        // write code of an alpha-test failure
};

struct Prim {
  const DrawState* st;
  const Program* prog;
  Stage coords, sample;   // texture stages, chosen per primitive
  Stage shade, output;    // the program's, or faster ones for constant colours
  PrimKind kind;
  bool xMajor;              // line: x is the major axis
  int32_t x0, y0, x1, y1;   // pixel bounds, [x0, x1) x [y0, y1)
  int32_t ox, oy;           // plane origin
  union {
    // Triangle edges over 12.4 coordinates: a centre is covered when ea * X + eb * Y + ec >= et.
    struct {
      int32_t ea[3], eb[3];
      int64_t ec[3];
      int8_t et[3];
    } tri;
    // Line: pixels along the major axis; minor pixel = floor((m0 * dmaj + (c - s) * dmin) / (16 * dmaj)).
    struct {
      int64_t s, m0, dmin, dmaj;
    } line;
  };
  Plane32 col[4], fog;
  Plane u, v;
  PlaneD z;
  PlaneF s, t, q;
  uint32_t level0, level1, lodFrac;   // texture levels when the level of detail is constant
};

// Up to 64 fragments (pixels) of one primitive, gathered across its rows, and what the stages compute
// for them.
struct Work {
  const Prim* p;
  const DrawState* st;
  const Program* prog;
  int n;
  alignas(32) int32_t x[kBatch], y[kBatch];
  alignas(32) int32_t r[kBatch], g[kBatch], b[kBatch], a[kBatch], f[kBatch];
  alignas(32) int32_t u[kBatch], v[kBatch];
  alignas(32) float lod[kBatch];
  alignas(32) uint32_t tc[kBatch];
  alignas(32) uint8_t wm[kBatch];   // write codes
};

// ---- plane evaluation -------------------------------------------------------------------------

inline int32_t clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline int64_t planeAt(const Plane& pl, const Work& w, int i) {
  return pl.c + pl.a * (w.x[i] - w.p->ox) + pl.b * (w.y[i] - w.p->oy);
}
// For attributes whose values at covered pixels fit in 32 bits (colours, fog): 32-bit wrapping
// arithmetic gives the same values as 64 bits.
inline void evalPlane32(int32_t* __restrict out, const Plane32& pl, const Work& w) {
  const uint32_t c = pl.c, a = pl.a, b = pl.b;
  const int32_t ox = w.p->ox, oy = w.p->oy;
  for (int i = 0, n = w.n; i < n; ++i)
    out[i] = int32_t(c + a * uint32_t(w.x[i] - ox) + b * uint32_t(w.y[i] - oy)) >> kFrac;
}

// ---- shading ----------------------------------------------------------------------------------

void shadeFlat(Work& w) {
  const Prim& p = *w.p;
  int32_t r = (int32_t(p.col[0].c) >> kFrac), g = (int32_t(p.col[1].c) >> kFrac);
  int32_t b = (int32_t(p.col[2].c) >> kFrac), a = (int32_t(p.col[3].c) >> kFrac);
  for (int i = 0, n = w.n; i < n; ++i) w.r[i] = r, w.g[i] = g, w.b[i] = b, w.a[i] = a;
}
void shadeGouraud(Work& w) {
  const Prim& p = *w.p;
  int32_t* out[4] = {w.r, w.g, w.b, w.a};
  for (int c = 0; c < 4; ++c) {
    evalPlane32(out[c], p.col[c], w);
    for (int i = 0, n = w.n; i < n; ++i) out[c][i] = clamp255(out[c][i]);
  }
}

// ---- texture coordinates ----------------------------------------------------------------------

// floor(v), kept within +-2^30 (branch-free, so that the loops using it vectorise).
inline int32_t toFixed(float v) {
  v = v < -1073741824.0f ? -1073741824.0f : v;
  v = v > 1073741824.0f ? 1073741824.0f : v;
  const int32_t i = int32_t(v);
  return i - int32_t(float(i) > v);
}

void coordsUV(Work& w) {
  for (int i = 0, n = w.n; i < n; ++i) {
    w.u[i] = int32_t(planeAt(w.p->u, w, i) >> kFrac);
    w.v[i] = int32_t(planeAt(w.p->v, w, i) >> kFrac);
  }
}

template <bool PerPixelLod>
void coordsST(Work& w) {
  const Prim& p = *w.p;
  const TextureState& t = w.st->tex;
  const float su = float(16u << t.tw), sv = float(16u << t.th);
  const float lodScale = float(1u << t.l), lodBias = float(t.k) / 16.0f;
  const float sa = p.s.a, sb = p.s.b, sc = p.s.c, ta = p.t.a, tb = p.t.b, tc = p.t.c;
  const float qa = p.q.a, qb = p.q.b, qc = p.q.c;
  const int32_t ox = p.ox, oy = p.oy;
  const int32_t* __restrict xs = w.x;
  const int32_t* __restrict ys = w.y;
  int32_t* __restrict us = w.u;
  int32_t* __restrict vs = w.v;
  float* __restrict lods = w.lod;
  for (int i = 0, n = w.n; i < n; ++i) {
    const float dx = float(xs[i] - ox), dy = float(ys[i] - oy);
    const float iq = 1.0f / (qc + qa * dx + qb * dy);
    us[i] = toFixed((sc + sa * dx + sb * dy) * iq * su);
    vs[i] = toFixed((tc + ta * dx + tb * dy) * iq * sv);
    if constexpr (PerPixelLod) lods[i] = std::log2(std::fabs(iq)) * lodScale + lodBias;
  }
}

// ---- texture sampling -------------------------------------------------------------------------

inline int32_t wrapCoord(int32_t c, const int32_t* wr) {
  c = (c & wr[0]) | wr[1];
  return c < wr[2] ? wr[2] : (c > wr[3] ? wr[3] : c);
}

inline uint32_t texelNearest(const TexLevel& t, const int32_t* wrap, int32_t u, int32_t v) {
  return t.texels[size_t(wrapCoord(v >> 4, wrap + 4)) * t.width + wrapCoord(u >> 4, wrap)];
}

// Two channels at a time: 8 bits each in 16-bit lanes.
inline uint32_t lerp4(uint32_t c0, uint32_t c1, uint32_t f) {
  uint32_t rb = ((c0 & 0x00FF00FF) * (16 - f) + (c1 & 0x00FF00FF) * f) >> 4;
  uint32_t ga = (((c0 >> 8) & 0x00FF00FF) * (16 - f) + ((c1 >> 8) & 0x00FF00FF) * f) >> 4;
  return (rb & 0x00FF00FF) | (ga & 0x00FF00FF) << 8;
}

inline uint32_t texelBilinear(const TexLevel& t, const int32_t* wrap, int32_t u, int32_t v) {
  u -= 8, v -= 8;   // texel centres
  int32_t iu = u >> 4, iv = v >> 4;
  uint32_t fu = uint32_t(u & 15), fv = uint32_t(v & 15);
  size_t u0 = size_t(wrapCoord(iu, wrap)), u1 = size_t(wrapCoord(iu + 1, wrap));
  size_t r0 = size_t(wrapCoord(iv, wrap + 4)) * t.width, r1 = size_t(wrapCoord(iv + 1, wrap + 4)) * t.width;
  const uint32_t* tx = t.texels.data();
  uint32_t top = lerp4(tx[r0 + u0], tx[r0 + u1], fu);
  uint32_t bot = lerp4(tx[r1 + u0], tx[r1 + u1], fu);
  return lerp4(top, bot, fv);
}

template <bool Bilinear>
inline uint32_t texelAt(const Work& w, uint32_t level, int32_t u, int32_t v) {
  const TexLevel& t = *w.st->tex.level[level];
  const int32_t* wrap = w.prog->wrap[level];
  u >>= level, v >>= level;
  return Bilinear ? texelBilinear(t, wrap, u, v) : texelNearest(t, wrap, u, v);
}

template <bool Bilinear>
void sampleOne(Work& w) {
  const TexLevel& t = *w.st->tex.level[w.p->level0];
  const int32_t* wrap = w.prog->wrap[w.p->level0];
  uint32_t sh = w.p->level0;
  for (int i = 0, n = w.n; i < n; ++i)
    w.tc[i] = Bilinear ? texelBilinear(t, wrap, w.u[i] >> sh, w.v[i] >> sh) : texelNearest(t, wrap, w.u[i] >> sh, w.v[i] >> sh);
}

// The same for a level that repeats in both directions (its size a power of two).
template <bool Bilinear>
void sampleOneRepeat(Work& w) {
  const TexLevel& t = *w.st->tex.level[w.p->level0];
  const uint32_t sh = w.p->level0, mu = t.width - 1, mv = t.height - 1, shift = uint32_t(std::countr_zero(t.width));
  const uint32_t* tx = t.texels.data();
  for (int i = 0, n = w.n; i < n; ++i) {
    int32_t u = w.u[i] >> sh, v = w.v[i] >> sh;
    if constexpr (Bilinear) {
      u -= 8, v -= 8;
      uint32_t iu = uint32_t(u >> 4), iv = uint32_t(v >> 4), fu = uint32_t(u & 15), fv = uint32_t(v & 15);
      uint32_t u0 = iu & mu, u1 = (iu + 1) & mu, r0 = (iv & mv) << shift, r1 = ((iv + 1) & mv) << shift;
      w.tc[i] = lerp4(lerp4(tx[r0 + u0], tx[r0 + u1], fu), lerp4(tx[r1 + u0], tx[r1 + u1], fu), fv);
    } else {
      w.tc[i] = tx[((uint32_t(v >> 4) & mv) << shift) + (uint32_t(u >> 4) & mu)];
    }
  }
}

template <bool Bilinear>
void sampleTwo(Work& w) {
  uint32_t l0 = w.p->level0, l1 = w.p->level1, f = w.p->lodFrac;
  for (int i = 0, n = w.n; i < n; ++i)
    w.tc[i] = lerp4(texelAt<Bilinear>(w, l0, w.u[i], w.v[i]), texelAt<Bilinear>(w, l1, w.u[i], w.v[i]), f);
}

// Level choice for a level of detail: levels l0 and l1 blended by frac (1/16), filter bilinear or not.
struct LevelChoice {
  uint32_t l0, l1, frac;
  bool bilinear;
};
LevelChoice chooseLevels(const TextureState& t, float lod) {
  uint32_t maxLevel = t.levels - 1;
  if (!(lod > 0.0f) || t.mmin < 2 || maxLevel == 0) {
    bool bilinear = !(lod > 0.0f) ? t.mmag == 1 : (t.mmin & 1) != 0;
    return {0, 0, 0, bilinear};
  }
  bool bilinear = (t.mmin & 1) != 0;
  if (t.mmin <= 3) {   // nearest level
    uint32_t l = uint32_t(std::min<float>(std::floor(lod + 0.5f), float(maxLevel)));
    return {l, l, 0, bilinear};
  }
  float fl = std::floor(lod);
  if (fl >= float(maxLevel)) return {maxLevel, maxLevel, 0, bilinear};
  uint32_t l = uint32_t(fl);
  uint32_t frac = uint32_t((lod - fl) * 16.0f);
  return {l, frac ? l + 1 : l, frac, bilinear};
}

void samplePerPixel(Work& w) {
  for (int i = 0, n = w.n; i < n; ++i) {
    LevelChoice c = chooseLevels(w.st->tex, w.lod[i]);
    uint32_t t0 = c.bilinear ? texelAt<true>(w, c.l0, w.u[i], w.v[i]) : texelAt<false>(w, c.l0, w.u[i], w.v[i]);
    if (c.frac) {
      uint32_t t1 = c.bilinear ? texelAt<true>(w, c.l1, w.u[i], w.v[i]) : texelAt<false>(w, c.l1, w.u[i], w.v[i]);
      t0 = lerp4(t0, t1, c.frac);
    }
    w.tc[i] = t0;
  }
}

// ---- texture function -------------------------------------------------------------------------

template <int Tfx, bool Tcc>
void texFunction(Work& w) {
  for (int i = 0, n = w.n; i < n; ++i) {
    uint32_t c = w.tc[i];
    int32_t tr = int32_t(c & 255), tg = int32_t((c >> 8) & 255), tb = int32_t((c >> 16) & 255), ta = int32_t(c >> 24);
    int32_t af = w.a[i];
    if constexpr (Tfx == 1) {   // DECAL
      w.r[i] = tr, w.g[i] = tg, w.b[i] = tb;
      w.a[i] = Tcc ? ta : af;
    } else {
      int32_t r = (tr * w.r[i]) >> 7, g = (tg * w.g[i]) >> 7, b = (tb * w.b[i]) >> 7;
      if constexpr (Tfx >= 2) r += af, g += af, b += af;   // HIGHLIGHT, HIGHLIGHT2
      w.r[i] = std::min(r, 255), w.g[i] = std::min(g, 255), w.b[i] = std::min(b, 255);
      if constexpr (Tfx == 0) w.a[i] = Tcc ? std::min((ta * af) >> 7, 255) : af;
      else if constexpr (Tfx == 2) w.a[i] = Tcc ? std::min(ta + af, 255) : af;
      else w.a[i] = Tcc ? ta : af;
    }
  }
}

// ---- fog --------------------------------------------------------------------------------------

void fogBlend(Work& w) {
  const DrawState& st = *w.st;
  evalPlane32(w.f, w.p->fog, w);
  int32_t fr = int32_t(st.fogr), fg = int32_t(st.fogg), fb = int32_t(st.fogb);
  for (int i = 0, n = w.n; i < n; ++i) {
    int32_t f = clamp255(w.f[i]), nf = 255 - f;
    w.r[i] = (f * w.r[i] + nf * fr) >> 8;
    w.g[i] = (f * w.g[i] + nf * fg) >> 8;
    w.b[i] = (f * w.b[i] + nf * fb) >> 8;
  }
}

// ---- alpha test -------------------------------------------------------------------------------

// What a fragment still writes: bit 0 its colour, bit 1 its alpha, bit 2 its depth.
enum : uint8_t { kWriteRgb = 1, kWriteAlpha = 2, kWriteZ = 4, kWriteAll = 7 };

void alphaNone(Work& w) { std::memset(w.wm, kWriteAll, size_t(w.n)); }

template <int Atst>
void alphaTest(Work& w) {
  const int32_t ref = int32_t(w.st->aref);
  const uint8_t fail = w.prog->failCode;
  for (int i = 0, n = w.n; i < n; ++i) {
    const int32_t a = w.a[i];
    bool pass;
    if constexpr (Atst == 0) pass = false;
    else if constexpr (Atst == 1) pass = true;
    else if constexpr (Atst == 2) pass = a < ref;
    else if constexpr (Atst == 3) pass = a <= ref;
    else if constexpr (Atst == 4) pass = a == ref;
    else if constexpr (Atst == 5) pass = a >= ref;
    else if constexpr (Atst == 6) pass = a > ref;
    else pass = a != ref;
    w.wm[i] = pass ? uint8_t(kWriteAll) : fail;
  }
}

// ---- depth test -------------------------------------------------------------------------------

enum class ZFmt { Z32, Z24, Z16 };

void depthNone(Work& w) {
  for (int i = 0, n = w.n; i < n; ++i) w.wm[i] &= uint8_t(~kWriteZ);
}

template <ZFmt Fmt, int Ztst>
void depthTest(Work& w) {
  const PlaneD& z = w.p->z;
  const int32_t ox = w.p->ox, oy = w.p->oy;
  const int n = w.n;
  constexpr uint32_t maxZ = Fmt == ZFmt::Z32 ? 0xFFFFFFFFu : (Fmt == ZFmt::Z24 ? 0xFFFFFFu : 0xFFFFu);
  alignas(32) uint32_t zs[kBatch];
  for (int i = 0; i < n; ++i) {
    double v = z.c + z.a * double(w.x[i] - ox) + z.b * double(w.y[i] - oy);
    v = v > 0.0 ? v : 0.0;   // (NaN too)
    v = v < double(maxZ) ? v : double(maxZ);
    zs[i] = uint32_t(v);
  }
  const BufAddr& za = w.prog->zbuf;
  uint8_t* mem = vram();
  const bool write = !w.st->zmsk;
  for (int i = 0; i < n; ++i) {
    const uint32_t addr = za.at(w.x[i], w.y[i]);
    bool pass;
    if constexpr (Ztst == 0) pass = false;
    else if constexpr (Ztst == 1) pass = true;
    else {
      uint32_t zd;
      if constexpr (Fmt == ZFmt::Z16) zd = reinterpret_cast<uint16_t*>(mem)[addr];
      else zd = reinterpret_cast<uint32_t*>(mem)[addr] & maxZ;
      pass = Ztst == 2 ? zs[i] >= zd : zs[i] > zd;
    }
    if (!pass) w.wm[i] = 0;
    if (write && (w.wm[i] & kWriteZ)) {
      if constexpr (Fmt == ZFmt::Z16) reinterpret_cast<uint16_t*>(mem)[addr] = uint16_t(zs[i]);
      else if constexpr (Fmt == ZFmt::Z24) {
        uint32_t& d = reinterpret_cast<uint32_t*>(mem)[addr];
        d = (d & 0xFF000000u) | zs[i];
      } else reinterpret_cast<uint32_t*>(mem)[addr] = zs[i];
    }
  }
}

// ---- output -----------------------------------------------------------------------------------

enum class FFmt { CT32, CT24, CT16, None };

void outputNone(Work&) {}

template <FFmt Fmt>
inline uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  if constexpr (Fmt == FFmt::CT16) return r >> 3 | (g >> 3) << 5 | (b >> 3) << 10 | (a >> 7) << 15;
  else if constexpr (Fmt == FFmt::CT24) return r | g << 8 | b << 16;
  else return r | g << 8 | b << 16 | a << 24;
}
template <FFmt Fmt>
inline void store(uint8_t* mem, uint32_t addr, uint32_t c, uint32_t m) {
  if constexpr (Fmt == FFmt::CT16) {
    uint16_t& d = reinterpret_cast<uint16_t*>(mem)[addr];
    d = m == 0xFFFFu ? uint16_t(c) : uint16_t((d & ~m) | (c & m));
  } else {
    uint32_t& d = reinterpret_cast<uint32_t*>(mem)[addr];
    d = m == 0xFFFFFFFFu ? c : (d & ~m) | (c & m);
  }
}
inline int32_t wrap255(int32_t v) { return v & 255; }

template <FFmt Fmt, bool Blend, bool Dither>
void output(Work& w) {
  const DrawState& st = *w.st;
  const BufAddr& fa = w.prog->frame;
  uint8_t* mem = vram();
  const int n = w.n;
  alignas(32) uint32_t addr[kBatch];
  for (int i = 0; i < n; ++i) addr[i] = fa.at(w.x[i], w.y[i]);
  alignas(32) int32_t outr[kBatch], outg[kBatch], outb[kBatch];
  if constexpr (Blend) {
    alignas(32) uint32_t raw[kBatch];
    for (int i = 0; i < n; ++i)
      raw[i] = Fmt == FFmt::CT16 ? reinterpret_cast<uint16_t*>(mem)[addr[i]] : reinterpret_cast<uint32_t*>(mem)[addr[i]];
    alignas(32) int32_t dr[kBatch], dg[kBatch], db[kBatch], da[kBatch];
    for (int i = 0; i < n; ++i) {
      const uint32_t c = raw[i];
      if constexpr (Fmt == FFmt::CT16) {
        dr[i] = int32_t((c & 0x1F) << 3), dg[i] = int32_t(((c >> 5) & 0x1F) << 3);
        db[i] = int32_t(((c >> 10) & 0x1F) << 3), da[i] = int32_t((c >> 8) & 0x80);
      } else {
        dr[i] = int32_t(c & 255), dg[i] = int32_t((c >> 8) & 255), db[i] = int32_t((c >> 16) & 255);
        da[i] = Fmt == FFmt::CT24 ? 0x80 : int32_t(c >> 24);
      }
    }
    static const int32_t zero[kBatch] = {};
    alignas(32) int32_t fix[kBatch];
    for (int i = 0; i < n; ++i) fix[i] = int32_t(st.fix);
    const int32_t* src[3][3] = {{w.r, dr, zero}, {w.g, dg, zero}, {w.b, db, zero}};
    const int32_t* __restrict cs = st.blendC == 0 ? w.a : (st.blendC == 1 ? da : fix);
    int32_t* out[3] = {outr, outg, outb};
    for (int c = 0; c < 3; ++c) {
      const int32_t* __restrict A = src[c][std::min(st.blendA, 2u)];
      const int32_t* __restrict B = src[c][std::min(st.blendB, 2u)];
      const int32_t* __restrict D = src[c][std::min(st.blendD, 2u)];
      int32_t* __restrict o = out[c];
      for (int i = 0; i < n; ++i) o[i] = (((A[i] - B[i]) * cs[i]) >> 7) + D[i];
    }
    if (st.pabe) {   // per-pixel blend enable: sources with alpha below 0x80 are not blended
      for (int i = 0; i < n; ++i)
        if (w.a[i] < 0x80) outr[i] = w.r[i], outg[i] = w.g[i], outb[i] = w.b[i];
    }
  } else {
    std::memcpy(outr, w.r, sizeof(int32_t) * size_t(n));
    std::memcpy(outg, w.g, sizeof(int32_t) * size_t(n));
    std::memcpy(outb, w.b, sizeof(int32_t) * size_t(n));
  }
  if constexpr (Dither) {
    for (int i = 0; i < n; ++i) {
      const int32_t d = st.dimx[(w.y[i] & 3) * 4 + (w.x[i] & 3)];
      outr[i] += d, outg[i] += d, outb[i] += d;
    }
  }
  alignas(32) uint32_t packed[kBatch];
  const uint32_t fba = st.fba ? 0x80u : 0u;
  if (st.colclamp) {
    for (int i = 0; i < n; ++i)
      packed[i] = pack<Fmt>(uint32_t(clamp255(outr[i])), uint32_t(clamp255(outg[i])), uint32_t(clamp255(outb[i])),
                            (uint32_t(w.a[i]) & 255) | fba);
  } else {
    for (int i = 0; i < n; ++i)
      packed[i] = pack<Fmt>(uint32_t(wrap255(outr[i])), uint32_t(wrap255(outg[i])), uint32_t(wrap255(outb[i])),
                            (uint32_t(w.a[i]) & 255) | fba);
  }
  const uint32_t* masks = w.prog->writeMask;
  for (int i = 0; i < n; ++i) store<Fmt>(mem, addr[i], packed[i], masks[w.wm[i]]);
}

// One colour for the whole primitive: its packed values (16 with dithering, one for each position in
// the 4 x 4 matrix) are made once a batch.
template <FFmt Fmt, bool Dither>
void outputFlat(Work& w) {
  const DrawState& st = *w.st;
  const Prim& p = *w.p;
  const BufAddr& fa = w.prog->frame;
  uint8_t* mem = vram();
  const int32_t r = (int32_t(p.col[0].c) >> kFrac), g = (int32_t(p.col[1].c) >> kFrac), b = (int32_t(p.col[2].c) >> kFrac);
  const uint32_t a = (uint32_t(int32_t(p.col[3].c) >> kFrac) & 255) | (st.fba ? 0x80u : 0u);
  uint32_t packed[16];
  for (int k = 0; k < (Dither ? 16 : 1); ++k) {
    const int32_t d = Dither ? st.dimx[k] : 0;
    auto ch = [&](int32_t v) { return uint32_t(st.colclamp ? clamp255(v + d) : wrap255(v + d)); };
    packed[k] = pack<Fmt>(ch(r), ch(g), ch(b), a);
  }
  const uint32_t* masks = w.prog->writeMask;
  for (int i = 0, n = w.n; i < n; ++i) {
    const uint32_t c = Dither ? packed[(w.y[i] & 3) * 4 + (w.x[i] & 3)] : packed[0];
    store<Fmt>(mem, fa.at(w.x[i], w.y[i]), c, masks[w.wm[i]]);
  }
}

// ---- programs ---------------------------------------------------------------------------------

template <int Tfx>
Stage texFunctionFor(bool tcc) {
  return tcc ? texFunction<Tfx, true> : texFunction<Tfx, false>;
}

template <ZFmt Fmt>
Stage depthFor(uint32_t ztst) {
  switch (ztst) {
    case 0: return depthTest<Fmt, 0>;
    case 1: return depthTest<Fmt, 1>;
    case 2: return depthTest<Fmt, 2>;
    default: return depthTest<Fmt, 3>;
  }
}

template <FFmt Fmt>
Stage outputFor(bool blend, bool dither) {
  if (blend) return dither ? output<Fmt, true, true> : output<Fmt, true, false>;
  return dither ? output<Fmt, false, true> : output<Fmt, false, false>;
}
template <FFmt Fmt>
Stage outputFlatFor(bool dither) {
  return dither ? outputFlat<Fmt, true> : outputFlat<Fmt, false>;
}

void buildWrap(int32_t* wr, uint32_t mode, uint32_t size, uint32_t mn, uint32_t mx, uint32_t level) {
  int32_t top = int32_t(size) - 1;
  switch (mode) {
    case 0: wr[0] = top, wr[1] = 0, wr[2] = 0, wr[3] = top; break;                       // repeat
    case 1: wr[0] = -1, wr[1] = 0, wr[2] = 0, wr[3] = top; break;                        // clamp
    case 2:                                                                               // region clamp
      wr[0] = -1, wr[1] = 0, wr[2] = std::min(int32_t(mn >> level), top);
      wr[3] = std::max(wr[2], std::min(int32_t(mx >> level), top));
      break;
    default: wr[0] = int32_t(mn), wr[1] = int32_t(mx), wr[2] = 0, wr[3] = top; break;    // region repeat
  }
}

Program buildProgram(const DrawState& st) {
  Program pr{};
  pr.shade = st.iip ? shadeGouraud : shadeFlat;
  pr.texfn = nullptr;
  if (st.tme) {
    const TextureState& t = st.tex;
    switch (t.tfx) {
      case 0: pr.texfn = texFunctionFor<0>(t.tcc); break;
      case 1: pr.texfn = texFunctionFor<1>(t.tcc); break;
      case 2: pr.texfn = texFunctionFor<2>(t.tcc); break;
      default: pr.texfn = texFunctionFor<3>(t.tcc); break;
    }
    for (uint32_t l = 0; l < 7; ++l) {
      uint32_t w = std::max(1u, (1u << t.tw) >> l), h = std::max(1u, (1u << t.th) >> l);
      buildWrap(pr.wrap[l], t.wms, w, t.minu, t.maxu, l);
      buildWrap(pr.wrap[l] + 4, t.wmt, h, t.minv, t.maxv, l);
    }
  }
  pr.fog = st.fge ? fogBlend : nullptr;
  if (!st.ate) {
    pr.alpha = alphaNone;
  } else {
    static const Stage tests[8] = {alphaTest<0>, alphaTest<1>, alphaTest<2>, alphaTest<3>,
                                   alphaTest<4>, alphaTest<5>, alphaTest<6>, alphaTest<7>};
    pr.alpha = tests[st.atst & 7];
  }
  // Alpha-test failures: KEEP writes nothing, FB_ONLY the colour, ZB_ONLY the depth, RGB_ONLY the colour
  // without its alpha.
  static const uint8_t failCodes[4] = {0, kWriteRgb | kWriteAlpha, kWriteZ, kWriteRgb};
  pr.failCode = failCodes[st.afail & 3];
  const bool frame16 = st.fpsm == PSMCT16 || st.fpsm == PSMCT16S;
  for (uint32_t code = 0; code < 8; ++code) {
    uint32_t m = ((code & kWriteRgb) ? 0x00FFFFFFu : 0u) | ((code & kWriteAlpha) ? 0xFF000000u : 0u);
    m &= ~st.fbmsk;
    if (frame16) m = (m >> 3 & 0x1F) | (m >> 11 & 0x1F) << 5 | (m >> 19 & 0x1F) << 10 | (m >> 31) << 15;
    else if (st.fpsm == PSMCT24) m &= 0x00FFFFFFu;
    pr.writeMask[code] = m;
  }
  if (!st.zte) pr.depth = depthNone;
  else if (st.zpsm == PSMZ16 || st.zpsm == PSMZ16S) pr.depth = depthFor<ZFmt::Z16>(st.ztst);
  else if (st.zpsm == PSMZ24) pr.depth = depthFor<ZFmt::Z24>(st.ztst);
  else pr.depth = depthFor<ZFmt::Z32>(st.ztst);
  bool dither = st.dthe && frame16;
  const Layout* fl = layoutFor(st.fpsm);
  const Layout* zl = layoutFor(st.zpsm);
  if (!zl || zl->pageShiftX != 6) zl = layoutFor(PSMZ32);
  if (fl && fl->pageShiftX == 6) pr.frame = bufAddr(*fl, st.fbp, st.fbw);
  pr.zbuf = bufAddr(*zl, st.zbp, st.fbw);
  const bool flat = !st.tme && !st.fge && !st.abe;
  pr.outputFlat = nullptr;
  if (st.fpsm == PSMCT32) {
    pr.output = outputFor<FFmt::CT32>(st.abe, dither);
    if (flat) pr.outputFlat = outputFlatFor<FFmt::CT32>(dither);
  } else if (st.fpsm == PSMCT24) {
    pr.output = outputFor<FFmt::CT24>(st.abe, dither);
    if (flat) pr.outputFlat = outputFlatFor<FFmt::CT24>(dither);
  } else if (frame16) {
    pr.output = outputFor<FFmt::CT16>(st.abe, dither);
    if (flat) pr.outputFlat = outputFlatFor<FFmt::CT16>(dither);
  } else {
    pr.output = outputNone;   // not a frame format: nothing is drawn
  }
  return pr;
}

// ---- primitive set-up ------------------------------------------------------------------------

// Plane from an attribute that is `c0` at (x0, y0) pixels with gradients (dx, dy) per pixel.
Plane makePlane(double c0, double x0, double y0, double dx, double dy, int ox, int oy) {
  constexpr double one = double(1 << kFrac);
  constexpr double lim = 70368744177664.0;   // 2^46: beyond any meaningful gradient
  Plane p;
  p.a = int64_t(std::llround(std::clamp(dx * one, -lim, lim)));
  p.b = int64_t(std::llround(std::clamp(dy * one, -lim, lim)));
  double c = c0 + dx * (ox + 0.5 - x0) + dy * (oy + 0.5 - y0);
  p.c = int64_t(std::llround(std::clamp(c * one, -lim * 4096, lim * 4096)));
  return p;
}
Plane constPlane(double v) {
  Plane p;
  p.c = int64_t(std::llround(v * double(1 << kFrac)));
  return p;
}
Plane32 constPlane32(uint32_t v) { return {0, 0, v << kFrac}; }
PlaneF makePlaneF(double c0, double x0, double y0, double dx, double dy, int ox, int oy) {
  return {float(dx), float(dy), float(c0 + dx * (ox + 0.5 - x0) + dy * (oy + 0.5 - y0))};
}
PlaneD makePlaneD(double c0, double x0, double y0, double dx, double dy, int ox, int oy) {
  return {dx, dy, c0 + dx * (ox + 0.5 - x0) + dy * (oy + 0.5 - y0)};
}

void chooseStages(Prim& p, const Vertex* v, int nv) {
  const DrawState& st = *p.st;
  const bool constantColour = p.kind == PrimKind::Sprite || p.kind == PrimKind::Point || !st.iip;
  p.shade = p.prog->shade;
  p.output = p.prog->output;
  if (p.prog->outputFlat && constantColour) {
    p.output = p.prog->outputFlat;
    if (!st.ate) p.shade = nullptr;   // nothing reads the colour arrays
  }
  p.coords = p.sample = nullptr;
  p.level0 = p.level1 = p.lodFrac = 0;
  if (!st.tme) return;
  const TextureState& t = st.tex;
  p.coords = t.fst ? coordsUV : coordsST<false>;
  bool constQ = true;
  for (int i = 1; i < nv; ++i) constQ = constQ && v[i].q == v[0].q;
  float lod;
  if (t.lcm) {
    lod = float(t.k) / 16.0f;
  } else if (constQ || p.kind == PrimKind::Sprite || p.kind == PrimKind::Point || t.fst) {
    float q = v[nv - 1].q;
    lod = std::log2(1.0f / std::fabs(q)) * float(1u << t.l) + float(t.k) / 16.0f;
  } else {
    p.coords = coordsST<true>;
    p.sample = samplePerPixel;
    return;
  }
  LevelChoice c = chooseLevels(t, lod);
  p.level0 = c.l0, p.level1 = c.l1, p.lodFrac = c.frac;
  if (c.frac) p.sample = c.bilinear ? sampleTwo<true> : sampleTwo<false>;
  else if (t.wms == 0 && t.wmt == 0) p.sample = c.bilinear ? sampleOneRepeat<true> : sampleOneRepeat<false>;
  else p.sample = c.bilinear ? sampleOne<true> : sampleOne<false>;
}

bool clipBounds(Prim& p, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  const DrawState& st = *p.st;
  x0 = std::max<int64_t>(x0, st.scx0), y0 = std::max<int64_t>(y0, st.scy0);
  x1 = std::min<int64_t>(x1, int64_t(st.scx1) + 1), y1 = std::min<int64_t>(y1, int64_t(st.scy1) + 1);
  if (x0 >= x1 || y0 >= y1) return false;
  p.x0 = int32_t(x0), p.y0 = int32_t(y0), p.x1 = int32_t(x1), p.y1 = int32_t(y1);
  p.ox = p.x0, p.oy = p.y0;
  return true;
}

bool setupTriangle(Prim& p, const Vertex* v) {
  int64_t X[3] = {v[0].x, v[1].x, v[2].x}, Y[3] = {v[0].y, v[1].y, v[2].y};
  int64_t det = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
  if (det == 0) return false;
  for (int e = 0; e < 3; ++e) {
    int i = e, j = (e + 1) % 3;
    int64_t ea = -(Y[j] - Y[i]), eb = X[j] - X[i];
    int64_t ec = -(ea * X[i] + eb * Y[i]);
    if (det < 0) ea = -ea, eb = -eb, ec = -ec;
    p.tri.ea[e] = int32_t(ea), p.tri.eb[e] = int32_t(eb), p.tri.ec[e] = ec;
    p.tri.et[e] = (ea > 0 || (ea == 0 && eb > 0)) ? 0 : 1;
  }
  int64_t xmin = std::min({X[0], X[1], X[2]}), xmax = std::max({X[0], X[1], X[2]});
  int64_t ymin = std::min({Y[0], Y[1], Y[2]}), ymax = std::max({Y[0], Y[1], Y[2]});
  if (!clipBounds(p, ceilDiv(xmin - 8, 16), ceilDiv(ymin - 8, 16), floorDiv(xmax - 8, 16) + 1,
                  floorDiv(ymax - 8, 16) + 1))
    return false;

  double x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = double(X[i]) / 16.0, y[i] = double(Y[i]) / 16.0;
  double d = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  auto grad = [&](double a0, double a1, double a2, double& gx, double& gy) {
    gx = ((a1 - a0) * (y[2] - y[0]) - (a2 - a0) * (y[1] - y[0])) / d;
    gy = ((a2 - a0) * (x[1] - x[0]) - (a1 - a0) * (x[2] - x[0])) / d;
  };
  auto plane = [&](double a0, double a1, double a2) {
    double gx, gy;
    grad(a0, a1, a2, gx, gy);
    return makePlane(a0, x[0], y[0], gx, gy, p.ox, p.oy);
  };
  auto planeF = [&](double a0, double a1, double a2) {
    double gx, gy;
    grad(a0, a1, a2, gx, gy);
    return makePlaneF(a0, x[0], y[0], gx, gy, p.ox, p.oy);
  };
  const DrawState& st = *p.st;
  if (st.iip) {
    p.col[0] = narrow(plane(v[0].r, v[1].r, v[2].r));
    p.col[1] = narrow(plane(v[0].g, v[1].g, v[2].g));
    p.col[2] = narrow(plane(v[0].b, v[1].b, v[2].b));
    p.col[3] = narrow(plane(v[0].a, v[1].a, v[2].a));
  } else {
    p.col[0] = constPlane32(v[2].r), p.col[1] = constPlane32(v[2].g);
    p.col[2] = constPlane32(v[2].b), p.col[3] = constPlane32(v[2].a);
  }
  {
    double gx, gy;
    grad(v[0].z, v[1].z, v[2].z, gx, gy);
    p.z = makePlaneD(v[0].z, x[0], y[0], gx, gy, p.ox, p.oy);
  }
  if (st.fge) p.fog = narrow(plane(v[0].f, v[1].f, v[2].f));
  if (st.tme) {
    if (st.tex.fst) {
      p.u = plane(v[0].u, v[1].u, v[2].u);
      p.v = plane(v[0].v, v[1].v, v[2].v);
    } else {
      p.s = planeF(v[0].s, v[1].s, v[2].s);
      p.t = planeF(v[0].t, v[1].t, v[2].t);
      p.q = planeF(v[0].q, v[1].q, v[2].q);
    }
  }
  return true;
}

bool setupSprite(Prim& p, const Vertex* v) {
  const Vertex &a = v[0], &b = v[1];
  int64_t xa = std::min(a.x, b.x), xb = std::max(a.x, b.x), ya = std::min(a.y, b.y), yb = std::max(a.y, b.y);
  if (!clipBounds(p, ceilDiv(xa - 8, 16), ceilDiv(ya - 8, 16), ceilDiv(xb - 8, 16), ceilDiv(yb - 8, 16)))
    return false;
  const DrawState& st = *p.st;
  p.col[0] = constPlane32(b.r), p.col[1] = constPlane32(b.g), p.col[2] = constPlane32(b.b), p.col[3] = constPlane32(b.a);
  p.z = PlaneD{0, 0, double(b.z)};
  p.fog = constPlane32(b.f);
  if (st.tme) {
    double x0 = a.x / 16.0, y0 = a.y / 16.0, w = (b.x - a.x) / 16.0, h = (b.y - a.y) / 16.0;
    if (st.tex.fst) {
      p.u = makePlane(a.u, x0, y0, (double(b.u) - a.u) / w, 0, p.ox, p.oy);
      p.v = makePlane(a.v, x0, y0, 0, (double(b.v) - a.v) / h, p.ox, p.oy);
    } else {
      p.s = makePlaneF(a.s, x0, y0, (double(b.s) - a.s) / w, 0, p.ox, p.oy);
      p.t = makePlaneF(a.t, x0, y0, 0, (double(b.t) - a.t) / h, p.ox, p.oy);
      p.q = makePlaneF(b.q, x0, y0, 0, 0, p.ox, p.oy);
    }
  }
  return true;
}

bool setupLine(Prim& p, const Vertex* v) {
  int64_t dx = int64_t(v[1].x) - v[0].x, dy = int64_t(v[1].y) - v[0].y;
  if (dx == 0 && dy == 0) return false;
  p.xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t S0 = p.xMajor ? v[0].x : v[0].y, S1 = p.xMajor ? v[1].x : v[1].y;
  int64_t M0 = p.xMajor ? v[0].y : v[0].x, M1 = p.xMajor ? v[1].y : v[1].x;
  int first = S0 <= S1 ? 0 : 1;
  int64_t s = first ? S1 : S0, e = first ? S0 : S1, m0 = first ? M1 : M0, m1 = first ? M0 : M1;
  p.line.s = s, p.line.m0 = m0, p.line.dmaj = e - s, p.line.dmin = m1 - m0;
  int64_t j0 = ceilDiv(s - 8, 16), j1 = ceilDiv(e - 8, 16);   // major pixels [j0, j1)
  if (j0 >= j1) return false;
  int64_t n0 = floorDiv(std::min(m0, m1), 16), n1 = floorDiv(std::max(m0, m1), 16) + 1;
  bool ok = p.xMajor ? clipBounds(p, j0, n0, j1, n1) : clipBounds(p, n0, j0, n1, j1);
  if (!ok) return false;

  // Attributes vary along the major axis only.
  const Vertex &vs = v[first], &ve = v[1 - first];
  double sPx = s / 16.0, len = double(e - s) / 16.0;
  auto plane = [&](double as, double ae) {
    double g = (ae - as) / len;
    return p.xMajor ? makePlane(as, sPx, 0, g, 0, p.ox, p.oy) : makePlane(as, 0, sPx, 0, g, p.ox, p.oy);
  };
  auto planeF = [&](double as, double ae) {
    double g = (ae - as) / len;
    return p.xMajor ? makePlaneF(as, sPx, 0, g, 0, p.ox, p.oy) : makePlaneF(as, 0, sPx, 0, g, p.ox, p.oy);
  };
  const DrawState& st = *p.st;
  if (st.iip) {
    p.col[0] = narrow(plane(vs.r, ve.r)), p.col[1] = narrow(plane(vs.g, ve.g));
    p.col[2] = narrow(plane(vs.b, ve.b)), p.col[3] = narrow(plane(vs.a, ve.a));
  } else {
    p.col[0] = constPlane32(v[1].r), p.col[1] = constPlane32(v[1].g);
    p.col[2] = constPlane32(v[1].b), p.col[3] = constPlane32(v[1].a);
  }
  {
    double g = (double(ve.z) - double(vs.z)) / len;
    p.z = p.xMajor ? makePlaneD(vs.z, sPx, 0, g, 0, p.ox, p.oy) : makePlaneD(vs.z, 0, sPx, 0, g, p.ox, p.oy);
  }
  p.fog = narrow(plane(vs.f, ve.f));
  if (st.tme) {
    if (st.tex.fst) {
      p.u = plane(vs.u, ve.u), p.v = plane(vs.v, ve.v);
    } else {
      p.s = planeF(vs.s, ve.s), p.t = planeF(vs.t, ve.t), p.q = planeF(vs.q, ve.q);
    }
  }
  return true;
}

bool setupPoint(Prim& p, const Vertex* v) {
  int64_t px = floorDiv(v[0].x, 16), py = floorDiv(v[0].y, 16);
  if (!clipBounds(p, px, py, px + 1, py + 1)) return false;
  p.col[0] = constPlane32(v[0].r), p.col[1] = constPlane32(v[0].g);
  p.col[2] = constPlane32(v[0].b), p.col[3] = constPlane32(v[0].a);
  p.z = PlaneD{0, 0, double(v[0].z)};
  p.fog = constPlane32(v[0].f);
  p.u = constPlane(v[0].u), p.v = constPlane(v[0].v);
  p.s = {0, 0, v[0].s}, p.t = {0, 0, v[0].t}, p.q = {0, 0, v[0].q};
  return true;
}

// ---- drawing ---------------------------------------------------------------------------------

void runBatch(Work& w) {
  if (w.n == 0) return;
  const Program& pr = *w.prog;
  const Prim& p = *w.p;
  if (p.shade) p.shade(w);
  if (p.coords) {
    p.coords(w);
    p.sample(w);
    pr.texfn(w);
  }
  if (pr.fog) pr.fog(w);
  pr.alpha(w);
  pr.depth(w);
  p.output(w);
  w.n = 0;
}

// Adds the pixels [x0, x1) of row y, drawing whenever the batch fills.
inline void emitRun(Work& w, int32_t y, int32_t x0, int32_t x1) {
  while (x0 < x1) {
    const int count = std::min(kBatch - w.n, int(x1 - x0));
    for (int i = 0; i < count; ++i) w.x[w.n + i] = x0 + i, w.y[w.n + i] = y;
    w.n += count;
    x0 += count;
    if (w.n == kBatch) runBatch(w);
  }
}

void drawPrim(Work& w, const Prim& p, int32_t rx0, int32_t ry0, int32_t rx1, int32_t ry1) {
  int32_t x0 = std::max(rx0, p.x0), x1 = std::min(rx1, p.x1);
  int32_t y0 = std::max(ry0, p.y0), y1 = std::min(ry1, p.y1);
  if (x0 >= x1 || y0 >= y1) return;
  w.p = &p;
  w.st = p.st;
  w.prog = p.prog;
  w.n = 0;
  switch (p.kind) {
    case PrimKind::Sprite:
    case PrimKind::Point:
      for (int32_t y = y0; y < y1; ++y) emitRun(w, y, x0, x1);
      break;
    case PrimKind::Triangle: {
      // Each edge bounds the row's pixels from one side: px >= ceil(R / A) for A > 0, px <= floor(R / A)
      // for A < 0, where R drops by D a row. The bounds walk down exactly, quotient and remainder.
      struct Walk {
        int64_t q, r, a, dq, dr;
        int side;
      } e[3];
      const int64_t yc = 16 * int64_t(y0) + 8;
      for (int k = 0; k < 3; ++k) {
        const int64_t A = 16 * int64_t(p.tri.ea[k]), D = 16 * int64_t(p.tri.eb[k]);
        const int64_t R = p.tri.et[k] - (p.tri.eb[k] * yc + p.tri.ec[k]) - 8 * int64_t(p.tri.ea[k]);
        Walk& wk = e[k];
        if (A != 0) {
          wk.side = A > 0 ? 1 : -1;
          wk.a = A > 0 ? A : -A;
          const int64_t S = A > 0 ? R : -R;   // A > 0: R = q a - r; A < 0: -R = q a + r
          wk.q = A > 0 ? ceilDiv(S, wk.a) : floorDiv(S, wk.a);
          wk.r = A > 0 ? wk.q * wk.a - S : S - wk.q * wk.a;
          wk.dq = floorDiv(D, wk.a);
          wk.dr = D - wk.dq * wk.a;
        } else {
          wk.side = 0;
          wk.q = R;
          wk.dq = D;
        }
      }
      for (int32_t y = y0; y < y1; ++y) {
        int64_t lo = x0, hi = int64_t(x1) - 1;
        bool empty = false;
        for (Walk& wk : e) {
          if (wk.side > 0) {
            lo = std::max(lo, wk.q);
            wk.q -= wk.dq, wk.r += wk.dr;
            if (wk.r >= wk.a) wk.r -= wk.a, wk.q -= 1;
          } else if (wk.side < 0) {
            hi = std::min(hi, wk.q);
            wk.q += wk.dq, wk.r += wk.dr;
            if (wk.r >= wk.a) wk.r -= wk.a, wk.q += 1;
          } else {
            empty = empty || wk.q > 0;
            wk.q -= wk.dq;
          }
        }
        if (!empty && lo <= hi) emitRun(w, y, int32_t(lo), int32_t(hi) + 1);
      }
      break;
    }
    case PrimKind::Line: {
      int32_t j0 = p.xMajor ? x0 : y0, j1 = p.xMajor ? x1 : y1;
      int32_t n0 = p.xMajor ? y0 : x0, n1 = p.xMajor ? y1 : x1;
      for (int32_t j = j0; j < j1; ++j) {
        int64_t c = 16 * int64_t(j) + 8;
        int64_t n = floorDiv(p.line.m0 * p.line.dmaj + (c - p.line.s) * p.line.dmin, 16 * p.line.dmaj);
        if (n < n0 || n >= n1) continue;
        if (p.xMajor) emitRun(w, int32_t(n), j, j + 1);
        else emitRun(w, j, int32_t(n), int32_t(n) + 1);
      }
      break;
    }
  }
  runBatch(w);
}

// ---- batch -----------------------------------------------------------------------------------

struct FrameKey {
  uint32_t fbp, fbw, fpsm, zbp, zpsm;
  bool zte;
  bool operator==(const FrameKey&) const = default;
};

struct Batch {
  std::deque<DrawState> states;
  std::deque<Program> programs;
  std::vector<Prim> prims;
  FrameKey key{};
  PageSet framePages, depthPages;
  std::vector<std::vector<uint32_t>> bins = std::vector<std::vector<uint32_t>>(kTilesX * kTilesY);
  std::vector<uint32_t> usedTiles;
  int32_t bx0 = 2048, by0 = 2048, bx1 = 0, by1 = 0;
  uint64_t area = 0;
};
Batch s_batch;
RasterStats s_stats;

void drawTile(Work& w, const Batch& b, uint32_t tile) {
  int32_t tx = int32_t(tile % kTilesX), ty = int32_t(tile / kTilesX);
  int32_t rx0 = tx * kTileW, ry0 = ty * kTileH;
  for (uint32_t i : b.bins[tile]) drawPrim(w, b.prims[i], rx0, ry0, rx0 + kTileW, ry0 + kTileH);
}

// Worker threads drawing the tiles of one batch.
class Pool {
 public:
  ~Pool() { stop(); }
  void resize(unsigned workers) {
    if (workers == threads_.size()) return;
    stop();
    quit_ = false;
    // A new worker starts at the current generation, so it waits for the next batch.
    for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this, g = generation_] { loop(g); });
  }
  size_t size() const { return threads_.size(); }
  void run(const Batch& b) {
    {
      std::lock_guard<std::mutex> lock(m_);
      batch_ = &b;
      next_.store(0);
      busy_ = unsigned(threads_.size());
      ++generation_;
    }
    cv_.notify_all();
    work(b);
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [this] { return busy_ == 0; });
    batch_ = nullptr;
  }

 private:
  void work(const Batch& b) {
    static thread_local Work w;
    for (;;) {
      uint32_t i = next_.fetch_add(1);
      if (i >= b.usedTiles.size()) break;
      drawTile(w, b, b.usedTiles[i]);
    }
  }
  void loop(uint64_t seen) {
    for (;;) {
      const Batch* b;
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        b = batch_;
      }
      work(*b);
      std::lock_guard<std::mutex> lock(m_);
      if (--busy_ == 0) done_.notify_one();
    }
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_, done_;
  const Batch* batch_ = nullptr;
  std::atomic<uint32_t> next_{0};
  unsigned busy_ = 0;
  uint64_t generation_ = 0;
  bool quit_ = false;
};

unsigned s_threads = 0;   // 0: one per core
Pool& pool() {
  static Pool p;
  return p;
}
unsigned effectiveThreads() {
  if (s_threads) return s_threads;
  unsigned n = std::thread::hardware_concurrency();
  return std::clamp(n, 1u, 16u);
}

// Batches smaller than this are drawn on the calling thread (same tiles, same result).
constexpr uint64_t kParallelArea = 32 * 1024;
// Primitives a batch holds at most, so that they are still in the cache when its tiles are drawn.
constexpr size_t kBatchPrims = 2048;

}  // namespace

void rasterAdd(PrimKind kind, const Vertex* v, const DrawState& state, bool stateChanged) {
  Batch& b = s_batch;
  FrameKey key{state.fbp, state.fbw, state.fpsm, state.zte ? state.zbp : 0u, state.zte ? state.zpsm : 0u, state.zte};
  if (!b.prims.empty() && (!(key == b.key) || b.prims.size() >= kBatchPrims)) rasterFlush();
  if (b.states.empty() || stateChanged) {
    b.states.push_back(state);
    b.programs.push_back(buildProgram(b.states.back()));
  }
  b.key = key;

  Prim& p = b.prims.emplace_back();
  p.st = &b.states.back();
  p.prog = &b.programs.back();
  p.kind = kind;
  bool ok = false;
  int nv = 1;
  switch (kind) {
    case PrimKind::Triangle: ok = setupTriangle(p, v), nv = 3; break;
    case PrimKind::Sprite: ok = setupSprite(p, v), nv = 2; break;
    case PrimKind::Line: ok = setupLine(p, v), nv = 2; break;
    case PrimKind::Point: ok = setupPoint(p, v), nv = 1; break;
  }
  if (!ok || p.prog->output == outputNone) {
    b.prims.pop_back();
    return;
  }
  chooseStages(p, v, nv);

  const uint32_t index = uint32_t(b.prims.size() - 1);
  for (int32_t ty = p.y0 / kTileH; ty <= (p.y1 - 1) / kTileH; ++ty)
    for (int32_t tx = p.x0 / kTileW; tx <= (p.x1 - 1) / kTileW; ++tx) {
      uint32_t tile = uint32_t(ty * kTilesX + tx);
      if (b.bins[tile].empty()) b.usedTiles.push_back(tile);
      b.bins[tile].push_back(index);
    }
  addRectPages(b.framePages, state.fpsm, state.fbp, state.fbw, uint32_t(p.x0), uint32_t(p.y0), uint32_t(p.x1),
               uint32_t(p.y1));
  if (state.zte)
    addRectPages(b.depthPages, state.zpsm, state.zbp, state.fbw, uint32_t(p.x0), uint32_t(p.y0), uint32_t(p.x1),
                 uint32_t(p.y1));
  b.bx0 = std::min(b.bx0, p.x0), b.by0 = std::min(b.by0, p.y0);
  b.bx1 = std::max(b.bx1, p.x1), b.by1 = std::max(b.by1, p.y1);
  b.area += uint64_t(p.x1 - p.x0) * uint64_t(p.y1 - p.y0);
}

void rasterFlush() {
  Batch& b = s_batch;
  if (!b.prims.empty()) {
    if (b.framePages.intersects(b.depthPages)) {
      // Frame and depth buffer share memory: tiles could see each other's writes, so draw every
      // primitive over the whole area in order.
      static Work w;
      for (const Prim& p : b.prims) drawPrim(w, p, b.bx0, b.by0, b.bx1, b.by1);
    } else {
      unsigned threads = effectiveThreads();
      if (threads <= 1 || b.area < kParallelArea || b.usedTiles.size() < 2) {
        static Work w;
        for (uint32_t tile : b.usedTiles) drawTile(w, b, tile);
      } else {
        pool().resize(threads - 1);
        pool().run(b);
        ++s_stats.parallelBatches;
      }
    }
    ++s_stats.batches;
    s_stats.prims += b.prims.size();
    PageSet written = b.framePages;
    written.merge(b.depthPages);
    notePagesWritten(written);
  }
  for (uint32_t tile : b.usedTiles) b.bins[tile].clear();
  b.usedTiles.clear();
  b.prims.clear();
  b.states.clear();
  b.programs.clear();
  b.framePages.clear();
  b.depthPages.clear();
  b.bx0 = b.by0 = 2048;
  b.bx1 = b.by1 = 0;
  b.area = 0;
}

bool rasterWrites(const PageSet& pages) {
  const Batch& b = s_batch;
  return !b.prims.empty() && (b.framePages.intersects(pages) || b.depthPages.intersects(pages));
}

void rasterFlushIfWrites(const PageSet& pages) {
  if (rasterWrites(pages)) rasterFlush();
}

const RasterStats& rasterStats() { return s_stats; }

void rasterSetThreads(unsigned n) {
  rasterFlush();
  s_threads = n;
}
unsigned rasterThreadCount() { return effectiveThreads(); }

}  // namespace gs
