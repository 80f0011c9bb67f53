#include "libraries/graphics/Vu1Code.h"

#include <immintrin.h>

#include <array>
#include <cmath>
#include <cstring>

#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"
#include "platform/ee/vu.h"

namespace {

using ee::Vu;

constexpr uint32_t kImageQwc = 558;
constexpr uint32_t kMemQwc = 1024;

// Register slots (see the header).
constexpr int kLS = 1, kLC = 5, kLSm = 9, kLCm = 13, kLightDir = 17, kLightCol = 20, kAmbient = 23;
constexpr int kFlags = 1, kProg2 = 2;

int s_refused = 0;

// A 4x4 matrix of rows in registers or memory.
struct M4 {
  float m[4][4];
};

M4 loadMem(Vu &vu, uint32_t a) {
  M4 r;
  for (int i = 0; i < 4; ++i) std::memcpy(r.m[i], vu.floats(a + uint32_t(i)), sizeof r.m[i]);
  return r;
}
void storeReg(Vu &vu, int first, const M4 &a) {
  for (int i = 0; i < 4; ++i) std::memcpy(vu.vf[first + i], a.m[i], sizeof a.m[i]);
}
// Row vectors: a applied first. A row of the product at once: each lane sums a.m[i][k] * b.m[k][j]
// over k in order, as the elements one at a time would.
M4 mul(const M4 &a, const M4 &b) {
  const __m128 b0 = _mm_loadu_ps(b.m[0]), b1 = _mm_loadu_ps(b.m[1]), b2 = _mm_loadu_ps(b.m[2]),
               b3 = _mm_loadu_ps(b.m[3]);
  M4 r;
  for (int i = 0; i < 4; ++i) {
    __m128 x = _mm_mul_ps(_mm_set1_ps(a.m[i][0]), b0);
    x = _mm_add_ps(x, _mm_mul_ps(_mm_set1_ps(a.m[i][1]), b1));
    x = _mm_add_ps(x, _mm_mul_ps(_mm_set1_ps(a.m[i][2]), b2));
    _mm_storeu_ps(r.m[i], _mm_add_ps(x, _mm_mul_ps(_mm_set1_ps(a.m[i][3]), b3)));
  }
  return r;
}
M4 identity() {
  M4 r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}
// World y negated: the mirror image in the floor plane.
M4 mirrored(const M4 &obj) {
  M4 d = identity();
  d.m[1][1] = -1.0f;
  return mul(obj, d);
}

// Float to integer with 4 (ftoi4) or 0 fraction bits, truncating toward zero; values past the
// 32-bit range saturate, as the vector unit's conversion does.
int32_t ftoi(float v, float scale) {
  const float s = v * scale;
  if (!(s == s)) return 0;
  if (s >= 2147483520.0f) return INT32_MAX;
  if (s <= -2147483648.0f) return INT32_MIN;
  return int32_t(s);
}
uint32_t ftoi4(float v) { return uint32_t(ftoi(v, 16.0f)); }
uint32_t ftoi0(float v) { return uint32_t(ftoi(v, 1.0f)); }

// The object's matrices into the registers: local to screen and clip, and their mirror images.
void setUpMatrices(Vu &vu, const M4 &obj) {
  const M4 ws = loadMem(vu, 0), wc = loadMem(vu, 4), m = mirrored(obj);
  storeReg(vu, kLS, mul(obj, ws));
  storeReg(vu, kLC, mul(obj, wc));
  storeReg(vu, kLSm, mul(m, ws));
  storeReg(vu, kLCm, mul(m, wc));
}

// ---- set-up programs --------------------------------------------------------------------------

void setUpParams(Vu &vu) {
  vu.vi[kFlags] = uint16_t(vu.at(12).w[0]);
  vu.tpc = vu.at(12).w[3];
}

void preLitTexLocal(Vu &vu) {
  setUpMatrices(vu, loadMem(vu, 8));
  setUpParams(vu);
}
void preLitTexWorld(Vu &vu) {
  setUpMatrices(vu, identity());
  setUpParams(vu);
}
// The flat set-ups also send the object's colour register write once.
void flatShadeLocal(Vu &vu) {
  preLitTexLocal(vu);
  vu.vi[kProg2] = uint16_t(vu.at(12).w[2]);
  vu.xgkick(16);
}
void flatShadeWorld(Vu &vu) {
  preLitTexWorld(vu);
  vu.vi[kProg2] = uint16_t(vu.at(12).w[2]);
  vu.xgkick(16);
}

// The dynamic-lit set-up: the light directions (columns of 15..18) into object space, the light
// colours (19..21) times the material's colour 1 (12), the ambient (22) times its colour 0 (13).
void dynLitSetUp(Vu &vu, uint32_t batchByteAddr) {
  const M4 obj = loadMem(vu, 8);
  setUpMatrices(vu, obj);
  const M4 ldm = loadMem(vu, 15);
  for (int i = 0; i < 3; ++i) {
    float *l = vu.vf[kLightDir + i];
    for (int j = 0; j < 3; ++j)
      l[j] = obj.m[j][0] * ldm.m[0][i] + obj.m[j][1] * ldm.m[1][i] + obj.m[j][2] * ldm.m[2][i];
    l[3] = 0.0f;
    const float *col = vu.floats(19 + uint32_t(i)), *mat = vu.floats(12);
    for (int c = 0; c < 3; ++c) vu.vf[kLightCol + i][c] = col[c] * mat[c];
    vu.vf[kLightCol + i][3] = 0.0f;
  }
  const float *amb = vu.floats(22), *mat0 = vu.floats(13);
  for (int c = 0; c < 3; ++c) vu.vf[kAmbient][c] = amb[c] * mat0[c];
  vu.vf[kAmbient][3] = amb[3];
  vu.vi[kFlags] = uint16_t(vu.at(14).w[0]);
  vu.tpc = vu1::micro(batchByteAddr);
}

// ---- batches ----------------------------------------------------------------------------------

enum class Input { PreLit, DynLit, FlatTex, Flat };

struct Pipeline {
  Input input;
  bool clip = false, cull = false, refl = false, persp = true, uvOffset = false;
};

struct Batch {
  uint32_t top, n, nreg, kind;
  bool strip;
};

Batch readBatch(Vu &vu) {
  const ee::Qword &tag = vu.at(vu.top);
  Batch b;
  b.top = vu.top;
  b.n = tag.w[0] & 0x7FFF;
  b.strip = (tag.w[1] & 1) != 0;
  b.kind = (uint32_t(tag.w[1] >> 15)) & 7;  // PRIM bits 47..49: the GS primitive kind
  b.nreg = (tag.w[1] >> 28) & 0xF;
  if (b.nreg == 0) b.nreg = 16;
  return b;
}

int inputBlocks(Input in) {
  switch (in) {
    case Input::PreLit:
    case Input::DynLit: return 3;
    case Input::FlatTex: return 2;
    case Input::Flat: return 1;
  }
  return 1;
}

// A batch whose input reaches its output, or whose output passes the end of data memory, is not
// drawn (the memory would wrap onto the camera matrices).
bool fits(const Batch &b, uint32_t inputQwc, uint32_t outBase, uint32_t outQwc, uint32_t outLimit) {
  if (inputQwc <= outBase && outQwc <= outLimit && b.top + outBase + outQwc <= kMemQwc &&
      b.top + inputQwc <= kMemQwc)
    return true;
  if (s_refused++ == 0)
    scePrintf("VU1: batch of %u vertices at %u does not fit vector-unit memory; not drawn\n", b.n, b.top);
  return false;
}

// A matrix's rows in vector registers, and a row vector through it (row vectors: p times the
// matrix). Each lane sums its four products in order, x first, as the unit's multiply-adds do.
struct M4x {
  __m128 r[4];
};
inline M4x loadRegX(const Vu &vu, int first) {
  return {{_mm_load_ps(vu.vf[first]), _mm_load_ps(vu.vf[first + 1]), _mm_load_ps(vu.vf[first + 2]),
           _mm_load_ps(vu.vf[first + 3])}};
}
inline __m128 transformX(__m128 p, const M4x &m) {
  __m128 x = _mm_mul_ps(_mm_shuffle_ps(p, p, 0x00), m.r[0]);
  x = _mm_add_ps(x, _mm_mul_ps(_mm_shuffle_ps(p, p, 0x55), m.r[1]));
  x = _mm_add_ps(x, _mm_mul_ps(_mm_shuffle_ps(p, p, 0xAA), m.r[2]));
  return _mm_add_ps(x, _mm_mul_ps(_mm_shuffle_ps(p, p, 0xFF), m.r[3]));
}
// Any of x, y, z beyond |w|: outside the clip volume.
inline bool outsideClipX(__m128 c) {
  const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), c);
  const __m128 w = _mm_shuffle_ps(a, a, 0xFF);
  return (_mm_movemask_ps(_mm_cmpgt_ps(a, w)) & 7) != 0;
}
// ftoi of four lanes: truncation toward zero, NaN to 0, saturating as ftoi does.
inline __m128i ftoiX(__m128 v, float scale) {
  const __m128 s = _mm_mul_ps(v, _mm_set1_ps(scale));
  const __m128i t = _mm_cvttps_epi32(s);  // 0x80000000 for NaN and out of range
  const __m128i hi = _mm_castps_si128(_mm_cmpge_ps(s, _mm_set1_ps(2147483520.0f)));
  const __m128i ordered = _mm_castps_si128(_mm_cmpord_ps(s, s));
  const __m128i sat = _mm_or_si128(_mm_andnot_si128(hi, t), _mm_and_si128(hi, _mm_set1_epi32(INT32_MAX)));
  return _mm_and_si128(sat, ordered);
}
inline __m128i ftoi4X(__m128 v) { return ftoiX(v, 16.0f); }

// The batch's positions in window coordinates (and 1/w), and with clipping whether each is outside
// the clip volume: four vertices at a time, one in each lane, so that the matrix products need no
// shuffles and the four divides go in one instruction. Each lane has the same products, summed in
// the same order (x, y, z, w), and the same single divide as one vertex at a time. The window
// position goes out as the GS takes it (ftoi4 of x, y, z, w), worked out by coordinate.
alignas(16) __m128i s_xyz[kMemQwc + 3];
alignas(16) float s_q[kMemQwc + 3];
// Outside the clip volume (0 or 1) by vertex, from s_outside[2]: two zeros in front stand for the
// predecessors of the first vertices, and a 16-byte read from any vertex stays inside.
alignas(16) uint8_t s_outside[kMemQwc + 24];
uint8_t *const s_out = s_outside + 2;
// The window x and y again, by coordinate (two spare places in front, so that a vertex's two
// predecessors can be read for the first ones too), and the vertices culled by the winding test.
alignas(16) float s_wx[kMemQwc + 8], s_wy[kMemQwc + 8];
alignas(16) uint8_t s_culled[kMemQwc + 16];
// By vertex, its triangle's ADC flag: clipped (any of its three vertices outside) or culled.
alignas(16) uint8_t s_adc[kMemQwc + 16];

// A matrix's elements, each in all four lanes.
struct M4s {
  __m128 e[4][4];
};
inline M4s splat(const M4x &m) {
  M4s r;
  for (int i = 0; i < 4; ++i) {
    alignas(16) float row[4];
    _mm_store_ps(row, m.r[i]);
    for (int j = 0; j < 4; ++j) r.e[i][j] = _mm_set1_ps(row[j]);
  }
  return r;
}
// Column j of four row vectors (lanes: vertices) times the matrix.
inline __m128 column(const __m128 p[4], const M4s &m, int j) {
  __m128 x = _mm_mul_ps(p[0], m.e[0][j]);
  x = _mm_add_ps(x, _mm_mul_ps(p[1], m.e[1][j]));
  x = _mm_add_ps(x, _mm_mul_ps(p[2], m.e[2][j]));
  return _mm_add_ps(x, _mm_mul_ps(p[3], m.e[3][j]));
}

// Which of four vertices (row vectors, lanes: vertices) lie outside the clip volume of `lc`: any of
// x, y, z beyond |w|. Bit i for vertex i.
inline int outsideBits(const __m128 p[4], const M4s &lc) {
  const __m128 abs = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
  const __m128 cw = _mm_and_ps(column(p, lc, 3), abs);
  const __m128 o = _mm_or_ps(_mm_or_ps(_mm_cmpgt_ps(_mm_and_ps(column(p, lc, 0), abs), cw),
                                       _mm_cmpgt_ps(_mm_and_ps(column(p, lc, 1), abs), cw)),
                             _mm_cmpgt_ps(_mm_and_ps(column(p, lc, 2), abs), cw));
  return _mm_movemask_ps(o);
}

template <bool Clip>
inline void windowPositions4(const float *in, uint32_t i, const M4s &ls, const M4s &lc) {
  __m128 p0 = _mm_load_ps(in), p1 = _mm_load_ps(in + 4), p2 = _mm_load_ps(in + 8), p3 = _mm_load_ps(in + 12);
  _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
  const __m128 p[4] = {p0, p1, p2, p3};
  const __m128 sw = column(p, ls, 3);
  const __m128 q = _mm_div_ps(_mm_set1_ps(1.0f), sw);
  _mm_store_ps(s_q + i, q);
  __m128 x = _mm_mul_ps(column(p, ls, 0), q), y = _mm_mul_ps(column(p, ls, 1), q);
  __m128 z = _mm_mul_ps(column(p, ls, 2), q), w = _mm_mul_ps(sw, q);
  _mm_storeu_ps(s_wx + 2 + i, x);
  _mm_storeu_ps(s_wy + 2 + i, y);
  x = _mm_castsi128_ps(ftoi4X(x)), y = _mm_castsi128_ps(ftoi4X(y));
  z = _mm_castsi128_ps(ftoi4X(z)), w = _mm_castsi128_ps(ftoi4X(w));
  _MM_TRANSPOSE4_PS(x, y, z, w);
  _mm_store_si128(s_xyz + i, _mm_castps_si128(x));
  _mm_store_si128(s_xyz + i + 1, _mm_castps_si128(y));
  _mm_store_si128(s_xyz + i + 2, _mm_castps_si128(z));
  _mm_store_si128(s_xyz + i + 3, _mm_castps_si128(w));
  if constexpr (Clip) {
    const int bits = outsideBits(p, lc);
    s_out[i] = uint8_t(bits & 1);
    s_out[i + 1] = uint8_t((bits >> 1) & 1);
    s_out[i + 2] = uint8_t((bits >> 2) & 1);
    s_out[i + 3] = uint8_t((bits >> 3) & 1);
  }
}

// The same for eight vertices in the 256-bit registers of hosts that have them: vertices 0-3 in
// the low half of each register and 4-7 in the high half, every lane with the products, sums and
// divide of the four-wide form (multiplies and adds stay separate: no fused multiply-add).
struct M8s {
  __m256 e[4][4];
};
__attribute__((target("avx"))) inline __m256 column8(const __m256 p[4], const M8s &m, int j) {
  __m256 x = _mm256_mul_ps(p[0], m.e[0][j]);
  x = _mm256_add_ps(x, _mm256_mul_ps(p[1], m.e[1][j]));
  x = _mm256_add_ps(x, _mm256_mul_ps(p[2], m.e[2][j]));
  return _mm256_add_ps(x, _mm256_mul_ps(p[3], m.e[3][j]));
}
// ftoi4X of eight lanes.
__attribute__((target("avx"))) inline __m256 ftoi4X8(__m256 v) {
  const __m256 s = _mm256_mul_ps(v, _mm256_set1_ps(16.0f));
  const __m256 t = _mm256_castsi256_ps(_mm256_cvttps_epi32(s));
  const __m256 hi = _mm256_cmp_ps(s, _mm256_set1_ps(2147483520.0f), _CMP_GE_OQ);
  const __m256 ordered = _mm256_cmp_ps(s, s, _CMP_ORD_Q);
  const __m256 sat = _mm256_or_ps(_mm256_andnot_ps(hi, t),
                                  _mm256_and_ps(hi, _mm256_castsi256_ps(_mm256_set1_epi32(INT32_MAX))));
  return _mm256_and_ps(sat, ordered);
}
// Transposes the four 4x4 blocks held as the low halves of a..d and as their high halves.
__attribute__((target("avx"))) inline void transpose8(__m256 &a, __m256 &b, __m256 &c, __m256 &d) {
  const __m256 t0 = _mm256_unpacklo_ps(a, b), t1 = _mm256_unpacklo_ps(c, d);
  const __m256 t2 = _mm256_unpackhi_ps(a, b), t3 = _mm256_unpackhi_ps(c, d);
  a = _mm256_shuffle_ps(t0, t1, 0x44);
  b = _mm256_shuffle_ps(t0, t1, 0xEE);
  c = _mm256_shuffle_ps(t2, t3, 0x44);
  d = _mm256_shuffle_ps(t2, t3, 0xEE);
}

// Eight bits as eight bytes of 0 or 1, bit 0 first (the outside flags of eight vertices at once).
constexpr auto kBitBytes = [] {
  std::array<uint64_t, 256> t{};
  for (uint32_t b = 0; b < 256; ++b)
    for (uint32_t k = 0; k < 8; ++k) t[b] |= uint64_t((b >> k) & 1) << (8 * k);
  return t;
}();

// Vertices i to i + 7 from `in`, the last n % 8 (and a batch of fewer than eight) four-wide.
template <bool Clip>
__attribute__((target("avx"))) uint32_t windowPositions8(const float *f, uint32_t n, const M4s &ls, const M4s &lc) {
  M8s ls8, lc8;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      ls8.e[r][c] = _mm256_set_m128(ls.e[r][c], ls.e[r][c]);
      if constexpr (Clip) lc8.e[r][c] = _mm256_set_m128(lc.e[r][c], lc.e[r][c]);
    }
  const __m256 abs = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const float *v = f + 4 * i;
    __m256 p0 = _mm256_set_m128(_mm_load_ps(v + 16), _mm_load_ps(v));
    __m256 p1 = _mm256_set_m128(_mm_load_ps(v + 20), _mm_load_ps(v + 4));
    __m256 p2 = _mm256_set_m128(_mm_load_ps(v + 24), _mm_load_ps(v + 8));
    __m256 p3 = _mm256_set_m128(_mm_load_ps(v + 28), _mm_load_ps(v + 12));
    transpose8(p0, p1, p2, p3);  // now x, y, z, w of vertices i..i+7 in order
    const __m256 p[4] = {p0, p1, p2, p3};
    const __m256 sw = column8(p, ls8, 3);
    const __m256 q = _mm256_div_ps(_mm256_set1_ps(1.0f), sw);
    _mm256_storeu_ps(s_q + i, q);
    __m256 x = _mm256_mul_ps(column8(p, ls8, 0), q), y = _mm256_mul_ps(column8(p, ls8, 1), q);
    __m256 z = _mm256_mul_ps(column8(p, ls8, 2), q), w = _mm256_mul_ps(sw, q);
    _mm256_storeu_ps(s_wx + 2 + i, x);
    _mm256_storeu_ps(s_wy + 2 + i, y);
    x = ftoi4X8(x), y = ftoi4X8(y), z = ftoi4X8(z), w = ftoi4X8(w);
    transpose8(x, y, z, w);
    const __m256 win[4] = {x, y, z, w};
    for (uint32_t t = 0; t < 4; ++t) {
      _mm_store_si128(s_xyz + i + t, _mm_castps_si128(_mm256_castps256_ps128(win[t])));
      _mm_store_si128(s_xyz + i + 4 + t, _mm_castps_si128(_mm256_extractf128_ps(win[t], 1)));
    }
    if constexpr (Clip) {
      const __m256 cw = _mm256_and_ps(column8(p, lc8, 3), abs);
      const __m256 o = _mm256_or_ps(
          _mm256_or_ps(_mm256_cmp_ps(_mm256_and_ps(column8(p, lc8, 0), abs), cw, _CMP_GT_OQ),
                       _mm256_cmp_ps(_mm256_and_ps(column8(p, lc8, 1), abs), cw, _CMP_GT_OQ)),
          _mm256_cmp_ps(_mm256_and_ps(column8(p, lc8, 2), abs), cw, _CMP_GT_OQ));
      std::memcpy(s_out + i, &kBitBytes[_mm256_movemask_ps(o)], 8);
    }
  }
  return i;
}

bool s_wide = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

template <bool Clip>
void windowPositions(const ee::Qword *in, uint32_t n, const M4x &LS, const M4x &LC) {
  const M4s ls = splat(LS);
  M4s lc;
  if constexpr (Clip) lc = splat(LC);
  uint32_t i = 0;
  const float *f = reinterpret_cast<const float *>(in);
  if (s_wide && n >= 8) i = windowPositions8<Clip>(f, n, ls, lc);
  for (; i + 4 <= n; i += 4) windowPositions4<Clip>(f + 4 * i, i, ls, lc);
  if (i < n) {
    // The last vertices, with ones for the lanes past the end.
    alignas(16) __m128 last[4];
    for (uint32_t t = 0; t < 4; ++t) last[t] = i + t < n ? _mm_load_ps(f + 4 * (i + t)) : _mm_set1_ps(1.0f);
    windowPositions4<Clip>(reinterpret_cast<const float *>(last), i, ls, lc);
  }
}

// The winding test of the triangle each vertex completes (the two vertices before it, or for a fan
// its first vertex and the one before), four vertices at a time with the same operations, in the
// same order, as one at a time; the first two vertices complete none.
void cullFlags(uint32_t n, bool fan, const float facing[2]) {
  const __m128 f = _mm_setr_ps(facing[0], facing[1], facing[0], facing[1]), zero = _mm_setzero_ps();
  const float *wx = s_wx + 2, *wy = s_wy + 2;
  for (uint32_t i = 0; i < n; i += 4) {
    const __m128 x = _mm_loadu_ps(wx + i), y = _mm_loadu_ps(wy + i);
    const __m128 ax = fan ? _mm_set1_ps(wx[0]) : _mm_loadu_ps(wx + i - 2);
    const __m128 ay = fan ? _mm_set1_ps(wy[0]) : _mm_loadu_ps(wy + i - 2);
    const __m128 bx = _mm_loadu_ps(wx + i - 1), by = _mm_loadu_ps(wy + i - 1);
    const __m128 cz = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(bx, ax), _mm_sub_ps(y, ay)),
                                 _mm_mul_ps(_mm_sub_ps(by, ay), _mm_sub_ps(x, ax)));
    const int bits = _mm_movemask_ps(_mm_cmplt_ps(_mm_mul_ps(f, cz), zero));
    for (uint32_t t = 0; t < 4; ++t) s_culled[i + t] = (bits >> t) & 1;
  }
  s_culled[0] = s_culled[1] = 0;
}

// The flag of the triangle each vertex completes, sixteen vertices at a time: any of its vertices
// outside (with clipping), or its winding culled. The first vertex's predecessors read as inside.
template <bool Clip>
void adcFlags(uint32_t n, bool fan, bool cull) {
  const __m128i first = _mm_set1_epi8(char(s_out[0]));
  for (uint32_t i = 0; i < n; i += 16) {
    __m128i f = _mm_setzero_si128();
    if constexpr (Clip) {
      const __m128i a = fan ? first : _mm_loadu_si128(reinterpret_cast<const __m128i *>(s_out + i - 2));
      f = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s_out + i)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(s_out + i - 1))),
                       a);
    }
    if (cull) f = _mm_or_si128(f, _mm_loadu_si128(reinterpret_cast<const __m128i *>(s_culled + i)));
    _mm_store_si128(reinterpret_cast<__m128i *>(s_adc + i), f);
  }
}

// The per-vertex work shared by the textured and untextured pipelines; writes one copy of the
// output at out (relative to top) through the matrices at ls/lc.
template <bool Clip, bool Persp, bool UvOffset>
void shadeCopy(Vu &vu, Input input, const Batch &b, uint32_t out, int ls, int lc, bool cull,
               const uint32_t *colors) {
  const M4x LS = loadRegX(vu, ls), LC = loadRegX(vu, lc);
  const uint32_t n = b.n, top = b.top, nreg = b.nreg;
  const uint32_t uvBlock = input == Input::FlatTex ? 1 + n : 1 + 2 * n;
  const bool textured = input != Input::Flat && nreg >= 3;
  const bool withColour = nreg >= 2;
  const __m128 uvOffset = _mm_load_ps(vu.floats(14));  // x and y: the texture offset
  const float sign = (vu.vi[kFlags] & 1) ? -1.0f : 1.0f;
  const bool fan = b.kind == 5;
  const bool strip = b.strip && !fan;
  // The front-facing sign by vertex parity: a strip's odd triangles turn the other way.
  const float facing[2] = {sign, strip ? sign * -1.0f : sign};
  vu.at(top + out) = vu.at(top);
  // Batches that fit are checked not to wrap: the input and output runs are contiguous.
  const ee::Qword *uvIn = &vu.at(top + uvBlock);
  ee::Qword *o = &vu.at(top + out + 1);
  const uint32_t skip = nreg - (textured ? 1u : 0u) - (withColour ? 1u : 0u) - 1u;
  windowPositions<Clip>(&vu.at(top + 1), n, LS, LC);
  if (cull) cullFlags(n, fan, facing);
  if (Clip || cull) adcFlags<Clip>(n, fan, cull);
  for (uint32_t i = 0; i < n; ++i) {
    const float q = s_q[i];
    const int adc = Clip || cull ? s_adc[i] : 0;
    if (textured) {
      // (s, t, q, 0): the coordinates (plus the offset) times q, or as they are with q 1.
      __m128 st = _mm_load_ps(reinterpret_cast<const float *>(uvIn + i));
      if constexpr (UvOffset) st = _mm_add_ps(st, uvOffset);
      if constexpr (Persp) st = _mm_mul_ps(st, _mm_set1_ps(q));
      _mm_store_ps(reinterpret_cast<float *>(o++), _mm_movelh_ps(st, _mm_set_ss(Persp ? q : 1.0f)));
    }
    if (withColour) std::memcpy((o++)->w, colors + 4 * i, 16);
    __m128i xyz = _mm_load_si128(s_xyz + i);
    xyz = _mm_insert_epi16(_mm_insert_epi16(xyz, adc << 15, 6), 0, 7);
    _mm_store_si128(reinterpret_cast<__m128i *>(o++), xyz);
    o += skip;
  }
}

// The dynamic-lit colours of vertices 0 to 8k - 1 for the largest such 8k <= n, eight at a time in
// 256-bit registers (the four-wide loop below, lane for lane); returns 8k.
__attribute__((target("avx"))) uint32_t dynLitColors8(Vu &vu, const ee::Qword *normals, uint32_t n, __m128i *out) {
  __m256 ambient[3], lightCol[3][3], dir[3][3];
  for (int c = 0; c < 3; ++c) ambient[c] = _mm256_set1_ps(vu.vf[kAmbient][c]);
  for (int l = 0; l < 3; ++l)
    for (int e = 0; e < 3; ++e) {
      dir[l][e] = _mm256_set1_ps(vu.vf[kLightDir + l][e]);
      lightCol[l][e] = _mm256_set1_ps(vu.vf[kLightCol + l][e]);
    }
  const __m256 alpha = _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(ftoi0(vu.vf[kAmbient][3]))));
  const __m256 zero = _mm256_setzero_ps(), top255 = _mm256_set1_ps(255.0f);
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const float *nrm = reinterpret_cast<const float *>(normals + i);
    __m256 x = _mm256_set_m128(_mm_load_ps(nrm + 16), _mm_load_ps(nrm));
    __m256 y = _mm256_set_m128(_mm_load_ps(nrm + 20), _mm_load_ps(nrm + 4));
    __m256 z = _mm256_set_m128(_mm_load_ps(nrm + 24), _mm_load_ps(nrm + 8));
    __m256 w = _mm256_set_m128(_mm_load_ps(nrm + 28), _mm_load_ps(nrm + 12));
    transpose8(x, y, z, w);
    __m256 rgb[3] = {ambient[0], ambient[1], ambient[2]};
    for (int l = 0; l < 3; ++l) {
      const __m256 dot = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(x, dir[l][0]), _mm256_mul_ps(y, dir[l][1])),
                                       _mm256_mul_ps(z, dir[l][2]));
      const __m256 lit = _mm256_cmp_ps(dot, zero, _CMP_GT_OQ);
      for (int c = 0; c < 3; ++c) rgb[c] = _mm256_add_ps(rgb[c], _mm256_and_ps(lit, _mm256_mul_ps(dot, lightCol[l][c])));
    }
    __m256 r = _mm256_castsi256_ps(_mm256_cvttps_epi32(_mm256_min_ps(rgb[0], top255)));
    __m256 g = _mm256_castsi256_ps(_mm256_cvttps_epi32(_mm256_min_ps(rgb[1], top255)));
    __m256 bl = _mm256_castsi256_ps(_mm256_cvttps_epi32(_mm256_min_ps(rgb[2], top255)));
    __m256 a = alpha;
    transpose8(r, g, bl, a);
    const __m256 v[4] = {r, g, bl, a};
    for (uint32_t t = 0; t < 4; ++t) {
      _mm_store_si128(out + i + t, _mm_castps_si128(_mm256_castps256_ps128(v[t])));
      _mm_store_si128(out + i + 4 + t, _mm_castps_si128(_mm256_extractf128_ps(v[t], 1)));
    }
  }
  return i;
}

// Colours of the batch's vertices as the GS takes them (R, G, B, A words).
void batchColors(Vu &vu, const Pipeline &pl, const Batch &b, uint32_t *colors) {
  const uint32_t n = b.n, top = b.top;
  __m128i *out = reinterpret_cast<__m128i *>(colors);
  switch (pl.input) {
    case Input::PreLit:
      for (uint32_t i = 0; i < n; ++i) _mm_store_si128(out + i, ftoiX(_mm_load_ps(vu.floats(top + 1 + n + i)), 1.0f));
      break;
    case Input::DynLit: {
      // Four vertices at a time, one in each lane, each colour channel in a register. A light the
      // vertex faces away from (dot not above 0, or NaN) adds +0 instead of nothing: the sum is the
      // same except that -0 turns to +0, and both convert to the same integer.
      __m128 ambient[3], lightCol[3][3], dir[3][3];
      for (int c = 0; c < 3; ++c) ambient[c] = _mm_set1_ps(vu.vf[kAmbient][c]);
      for (int l = 0; l < 3; ++l)
        for (int e = 0; e < 3; ++e) {
          dir[l][e] = _mm_set1_ps(vu.vf[kLightDir + l][e]);
          lightCol[l][e] = _mm_set1_ps(vu.vf[kLightCol + l][e]);
        }
      const __m128i alpha = _mm_set1_epi32(int32_t(ftoi0(vu.vf[kAmbient][3])));
      const __m128 zero = _mm_setzero_ps(), top255 = _mm_set1_ps(255.0f);
      const ee::Qword *normals = &vu.at(top + 1 + n);  // a batch that fits does not wrap
      alignas(16) float last[4][4] = {};                // the last normals, zeros past the end
      for (uint32_t i = s_wide ? dynLitColors8(vu, normals, n, out) : 0; i < n; i += 4) {
        const float *nrm = reinterpret_cast<const float *>(normals + i);
        if (i + 4 > n) nrm = static_cast<const float *>(std::memcpy(last, nrm, 16 * (n - i)));
        __m128 x = _mm_load_ps(nrm), y = _mm_load_ps(nrm + 4), z = _mm_load_ps(nrm + 8), w = _mm_load_ps(nrm + 12);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        __m128 rgb[3] = {ambient[0], ambient[1], ambient[2]};
        for (int l = 0; l < 3; ++l) {
          const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, dir[l][0]), _mm_mul_ps(y, dir[l][1])),
                                        _mm_mul_ps(z, dir[l][2]));
          const __m128 lit = _mm_cmpgt_ps(dot, zero);
          for (int c = 0; c < 3; ++c) rgb[c] = _mm_add_ps(rgb[c], _mm_and_ps(lit, _mm_mul_ps(dot, lightCol[l][c])));
        }
        // Saturated: the GS keeps only the low byte of each word. (min takes 255 for NaN, as the
        // comparison below 255 does; what is left converts as ftoi would, the values far below 0
        // to the same 0x80000000.)
        __m128 r = _mm_castsi128_ps(_mm_cvttps_epi32(_mm_min_ps(rgb[0], top255)));
        __m128 g = _mm_castsi128_ps(_mm_cvttps_epi32(_mm_min_ps(rgb[1], top255)));
        __m128 bl = _mm_castsi128_ps(_mm_cvttps_epi32(_mm_min_ps(rgb[2], top255)));
        __m128 a = _mm_castsi128_ps(alpha);
        _MM_TRANSPOSE4_PS(r, g, bl, a);
        const __m128 v[4] = {r, g, bl, a};
        for (uint32_t t = 0; t < 4 && i + t < n; ++t) _mm_store_si128(out + i + t, _mm_castps_si128(v[t]));
      }
      break;
    }
    case Input::FlatTex:
    case Input::Flat: {
      const __m128i c = _mm_load_si128(reinterpret_cast<const __m128i *>(vu.at(15).w));
      for (uint32_t i = 0; i < n; ++i) _mm_store_si128(out + i, c);
      break;
    }
  }
}

template <bool Clip, bool Persp, bool UvOffset>
void runBatch(Vu &vu, const Pipeline &pl) {
  const Batch b = readBatch(vu);
  const uint32_t inputQwc = 1 + uint32_t(inputBlocks(pl.input)) * b.n;
  const uint32_t outQwc = 1 + b.nreg * b.n;
  if (pl.refl) {
    if (!fits(b, inputQwc, vu1::kReflOutput1, outQwc, vu1::kReflOutput2 - vu1::kReflOutput1) ||
        !fits(b, inputQwc, vu1::kReflOutput2, outQwc, vu1::kReflOutput2 - vu1::kReflOutput1))
      return;
  } else if (!fits(b, inputQwc, vu1::kOutput, outQwc, kMemQwc)) {
    return;
  }
  alignas(16) static uint32_t colors[4 * kMemQwc];
  batchColors(vu, pl, b, colors);
  if (pl.refl) {
    shadeCopy<Clip, Persp, UvOffset>(vu, pl.input, b, vu1::kReflOutput1, kLS, kLC, false, colors);
    shadeCopy<Clip, Persp, UvOffset>(vu, pl.input, b, vu1::kReflOutput2, kLSm, kLCm, false, colors);
    vu.xgkick(b.top + vu1::kReflOutput1);
    vu.xgkick(b.top + vu1::kReflOutput2);
    return;
  }
  shadeCopy<Clip, Persp, UvOffset>(vu, pl.input, b, vu1::kOutput, kLS, kLC, pl.cull, colors);
  if (pl.input == Input::FlatTex || pl.input == Input::Flat) {
    if (vu.vi[kProg2] == vu1::micro(vu1::kSoftAAMultiPass)) {
      // 16 passes, each after one register write (the A+D tag of 13) of the jitter table (30..45).
      for (uint32_t k = 0; k < 16; ++k) {
        vu.at(46) = vu.at(13);
        vu.at(47) = vu.at(30 + k);
        vu.xgkick(46);
        vu.xgkick(b.top + vu1::kOutput);
      }
      return;
    }
  }
  vu.xgkick(b.top + vu1::kOutput);
}

// Cards: per card two base points and their colours; each becomes an upright quad raised 8 units
// in the object's y, with its own picture from the card table (16..47) and PRIM (13).
void cardBatch(Vu &vu) {
  const Batch b = readBatch(vu);
  const uint32_t c = b.n, top = b.top, out = top + vu1::kCardOutput;
  if (!fits(b, 1 + 4 * c + (c + 3) / 4, vu1::kCardOutput, 1 + 14 * c, kMemQwc)) return;
  const M4s ls = splat(loadRegX(vu, kLS)), lc = splat(loadRegX(vu, kLC));
  const float *st0 = vu.floats(14), *st2 = vu.floats(15);
  const float alpha = st2[3];
  vu.at(out) = vu.at(top);
  for (uint32_t k = 0; k < c; ++k) {
    uint32_t o = out + 1 + 14 * k;
    vu.at(o) = ee::Qword{{vu.at(13).w[0], vu.at(13).w[1], 0, 0}};
    const uint32_t index = vu.at(top + 1 + 4 * c + k / 4).w[k & 3] & 0xFF;
    vu.at(o + 1) = ee::Qword{{vu.at(16 + index).w[0], vu.at(16 + index).w[1], 0, 0}};
    o += 2;
    // The four corners at once, one in each lane: the same products, sums and divides as one
    // corner at a time through the matrices' rows.
    alignas(16) float p[4][4];
    for (int v = 0; v < 4; ++v) {
      std::memcpy(p[v], vu.floats(top + 1 + 2 * k + uint32_t(v / 2)), sizeof p[v]);
      p[v][3] = 1.0f;
      if (v & 1) p[v][1] += 8.0f;
    }
    __m128 px = _mm_load_ps(p[0]), py = _mm_load_ps(p[1]), pz = _mm_load_ps(p[2]), pw = _mm_load_ps(p[3]);
    _MM_TRANSPOSE4_PS(px, py, pz, pw);
    const __m128 pc[4] = {px, py, pz, pw};
    const __m128 sw = column(pc, ls, 3);
    const __m128 q = _mm_div_ps(_mm_set1_ps(1.0f), sw);
    const bool anyOut = outsideBits(pc, lc) != 0;
    // Texture coordinates by corner: (s0, t0), (0, 0), (s2, t2), (0, 1), each times q.
    __m128 su = _mm_mul_ps(_mm_setr_ps(st0[0], 0.0f, st2[0], 0.0f), q);
    __m128 tv = _mm_mul_ps(_mm_setr_ps(st0[1], 0.0f, st2[1], 1.0f), q);
    __m128 sq = q, s0 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(su, tv, sq, s0);
    const __m128 st[4] = {su, tv, sq, s0};
    __m128 x = _mm_mul_ps(column(pc, ls, 0), q), y = _mm_mul_ps(column(pc, ls, 1), q);
    __m128 z = _mm_mul_ps(column(pc, ls, 2), q), w = _mm_mul_ps(sw, q);
    _MM_TRANSPOSE4_PS(x, y, z, w);
    const __m128 win[4] = {x, y, z, w};
    for (int v = 0; v < 4; ++v) {
      const uint32_t base = 2 * k + uint32_t(v / 2);
      _mm_store_ps(vu.floats(o), st[v]);
      const float *col = vu.floats(top + 1 + 2 * c + base);
      vu.at(o + 1) = ee::Qword{{ftoi0(col[0]), ftoi0(col[1]), ftoi0(col[2]), ftoi0(alpha)}};
      const __m128i xyz = ftoi4X(win[v]);
      _mm_store_si128(reinterpret_cast<__m128i *>(vu.at(o + 2).w), _mm_insert_epi16(_mm_insert_epi16(xyz, 0, 6), 0, 7));
      o += 3;
    }
    // Any corner outside: neither triangle is drawn.
    if (anyOut) {
      vu.at(o - 1).w[3] = 0x8000u;
      vu.at(o - 4).w[3] = 0x8000u;
    }
  }
  vu.xgkick(out);
}

// Thin lines in pairs (the two edges of a band at one point): the fog value follows how far apart
// the pair lands on screen, so a band thinner than about a pixel fades towards the fog colour.
void flatThinlineFog(Vu &vu) {
  const Batch b = readBatch(vu);
  const uint32_t n = b.n, top = b.top, out = top + vu1::kOutput;
  if (!fits(b, 1 + n, vu1::kOutput, 1 + n, kMemQwc)) return;
  const M4x LS = loadRegX(vu, kLS), LC = loadRegX(vu, kLC);
  const float *fog = vu.floats(13);
  vu.at(out) = vu.at(top);
  bool outs[3] = {};
  static bool flagged[kMemQwc];
  for (uint32_t i = 0; i < n; ++i) {
    const __m128 p = _mm_load_ps(vu.floats(top + 1 + i));
    const __m128 s = transformX(p, LS);
    const float q = 1.0f / _mm_cvtss_f32(_mm_shuffle_ps(s, s, 0xFF));
    float *w = vu.floats(out + 1 + i);
    _mm_store_ps(w, _mm_mul_ps(s, _mm_set1_ps(q)));
    w[3] = 0.0f;
    outs[i % 3] = outsideClipX(transformX(p, LC));
    flagged[i] = outs[i % 3] || (i >= 1 && outs[(i + 2) % 3]) || (i >= 2 && outs[(i + 1) % 3]);
  }
  for (uint32_t k = 0; k + 1 < n; k += 2) {
    float *a = vu.floats(out + 1 + k), *c = vu.floats(out + 2 + k);
    const float dx = std::fabs(a[0] - c[0]), dy = std::fabs(a[1] - c[1]);
    float f = std::fmax(fog[0] * dx, fog[1] * dy);
    f = std::fmax(fog[3], std::fmin(fog[1], f));
    if (flagged[k] || flagged[k + 1]) f += fog[2];
    for (float *v : {a, c}) {
      ee::Qword &x = *reinterpret_cast<ee::Qword *>(v);
      const float X = v[0], Y = v[1], Z = v[2];
      x.w[0] = ftoi4(X), x.w[1] = ftoi4(Y), x.w[2] = ftoi4(Z), x.w[3] = ftoi4(f);
    }
  }
  vu.xgkick(out);
}

template <Input In, bool Clip, bool Cull, bool Refl, bool Persp = true, bool UvOffset = false>
void batch(Vu &vu) {
  Pipeline pl{In};
  pl.clip = Clip, pl.cull = Cull, pl.refl = Refl, pl.persp = Persp, pl.uvOffset = UvOffset;
  runBatch<Clip, Persp, UvOffset>(vu, pl);
}

// The dynamic-lit programs are entered at their labels for the set-up; their batch parts follow.
constexpr uint32_t kBatchPart = 0x20;
template <uint32_t Label>
void dynLitEntry(Vu &vu) {
  dynLitSetUp(vu, Label + kBatchPart);
}

// Second programs of flat objects, when entered by themselves: the batch as built.
void flatShadeSinglePass(Vu &vu) { vu.xgkick(vu.top + vu1::kOutput); }

using ee::MicroProgramEntry;
using namespace vu1;
MicroProgramEntry s_e0(1, kDynLitTex, &dynLitEntry<kDynLitTex>);
MicroProgramEntry s_e1(1, kDynLitTex + kBatchPart, &batch<Input::DynLit, false, false, false>);
MicroProgramEntry s_e2(1, kDynLitTexClip, &dynLitEntry<kDynLitTexClip>);
MicroProgramEntry s_e3(1, kDynLitTexClip + kBatchPart, &batch<Input::DynLit, true, false, false>);
MicroProgramEntry s_e4(1, kDynLitTexClipCull, &dynLitEntry<kDynLitTexClipCull>);
MicroProgramEntry s_e5(1, kDynLitTexClipCull + kBatchPart, &batch<Input::DynLit, true, true, false>);
MicroProgramEntry s_e6(1, kDynLitTexRefl, &dynLitEntry<kDynLitTexRefl>);
MicroProgramEntry s_e7(1, kDynLitTexRefl + kBatchPart, &batch<Input::DynLit, false, false, true>);
MicroProgramEntry s_e8(1, kDynLitTexClipRefl, &dynLitEntry<kDynLitTexClipRefl>);
MicroProgramEntry s_e9(1, kDynLitTexClipRefl + kBatchPart, &batch<Input::DynLit, true, false, true>);
MicroProgramEntry s_p0(1, kPreLitTexLocal, &preLitTexLocal);
MicroProgramEntry s_p1(1, kPreLitTexWorld, &preLitTexWorld);
MicroProgramEntry s_p2(1, kPreLitTexClip, &batch<Input::PreLit, true, false, false>);
MicroProgramEntry s_p3(1, kPreLitTexClipCull, &batch<Input::PreLit, true, true, false>);
MicroProgramEntry s_p4(1, kPreLitTexNoPersp, &batch<Input::PreLit, true, false, false, false>);
MicroProgramEntry s_p5(1, kPreLitTexClipRefl, &batch<Input::PreLit, true, false, true>);
MicroProgramEntry s_p6(1, kPreLitTexCard, &cardBatch);
MicroProgramEntry s_f0(1, kFlatShadeLocal, &flatShadeLocal);
MicroProgramEntry s_f1(1, kFlatShadeWorld, &flatShadeWorld);
MicroProgramEntry s_f2(1, kFlatShade, &batch<Input::Flat, false, false, false>);
MicroProgramEntry s_f3(1, kFlatShadeClip, &batch<Input::Flat, true, false, false>);
MicroProgramEntry s_f4(1, kFlatShadeSinglePass, &flatShadeSinglePass);
MicroProgramEntry s_f5(1, kSoftAAMultiPass, &flatShadeSinglePass);
MicroProgramEntry s_f6(1, kFlatTexUVOffset, &batch<Input::FlatTex, false, false, false, true, true>);
MicroProgramEntry s_f7(1, kFlatTex, &batch<Input::FlatTex, false, false, false>);
MicroProgramEntry s_f8(1, kFlatTexClipUVOffset, &batch<Input::FlatTex, true, false, false, true, true>);
MicroProgramEntry s_f9(1, kFlatTexClip, &batch<Input::FlatTex, true, false, false>);
MicroProgramEntry s_fa(1, kFlatTexNoPersp, &batch<Input::FlatTex, true, false, false, false>);
MicroProgramEntry s_fb(1, kFlatThinlineFog, &flatThinlineFog);

}  // namespace

int vu1RefusedBatches() { return s_refused; }

bool vu1SetWideVectors(bool on) {
  const bool was = s_wide;
  s_wide = on && __builtin_cpu_supports("avx");
  return was;
}

const qwordU *IeVu1Code() {
  static qwordU *s_image = [] {
    auto *q = static_cast<qwordU *>(ee::eeMemalign(64, (1 + kImageQwc) * sizeof(qwordU)));
    std::memset(q, 0, (1 + kImageQwc) * sizeof(qwordU));
    q[0] = ee::dmaTagQword(ee::DMA_END, kImageQwc, 0);
    // Five MPG blocks; each code sits so that its instructions start on a 64-bit boundary.
    auto *w = reinterpret_cast<uint32_t *>(q);
    uint32_t at = 2;  // word index of the next code pair (NOP, MPG)
    const uint32_t blocks[5][2] = {{0x0, 256}, {0x800, 256}, {0x1000, 256}, {0x1800, 256}, {0x2000, 88}};
    for (const auto &blk : blocks) {
      w[at] = ee::vifCode(ee::VIF_NOP);
      w[at + 1] = ee::vifCode(ee::VIF_MPG, blk[1] & 0xFF, blk[0] / 8);
      at += 2 + 2 * blk[1];
    }
    return q;
  }();
  return s_image;
}
