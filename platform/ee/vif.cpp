#include "platform/ee/vif.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/ee/dma.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vu.h"
#include "platform/gs/gif.h"
#include "platform/host/stage_clock.h"

namespace ee {
namespace {

constexpr uint32_t kElements[4] = {1, 2, 3, 4};  // by vn
constexpr uint32_t kElementBytes[3] = {4, 2, 1};  // by vl (V4-5 is one 16-bit value a vector)

constexpr bool isUnpack(uint32_t cmd) { return (cmd & 0x60) == 0x60; }
constexpr bool isDirect(uint32_t cmd) { return cmd == VIF_DIRECT || cmd == VIF_DIRECTHL; }

// One UNPACK, decoded once; the loop over its vectors is specialised by format and mode.
struct UnpackJob {
  Vu *vu;
  const uint8_t *in;
  uint32_t n, addr, cl, wl;
  bool filling, usn;
  uint8_t mask[4][4];  // by write cycle (the last repeats) and element: 0 data, 1 row, 2 column, 3 keep
  bool allData[4];     // the cycle takes input data in every element
  bool alike;          // every cycle has the same selections (known when the job is made)
  // The same mask as bit selections, for a branch-free merge: out = data & take | fixed | old & keep.
  uint32_t take[4][4], fixed[4][4], keep[4][4];
  uint32_t *row;
  const uint32_t *col;
};

template <uint32_t VL>
uint32_t element(const uint8_t *p, bool usn) {
  if constexpr (VL == 0) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  } else if constexpr (VL == 1) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return usn ? v : uint32_t(int32_t(int16_t(v)));
  } else {
    return usn ? *p : uint32_t(int32_t(int8_t(*p)));
  }
}

template <uint32_t VN, uint32_t VL>
constexpr uint32_t kInputBytes = VL == 3 ? 2 : (VN + 1) * (4 >> VL);

// Element e of the input vector at p. Elements an S, V2 or V3 vector lacks are 0; an S value fills
// all four. (Lanes are computed one at a time, in registers: building the vector in memory and
// reading it back whole stalls on the store forwarding.)
template <uint32_t VN, uint32_t VL, uint32_t E>
uint32_t lane(const uint8_t *p, bool usn) {
  if constexpr (VL == 3) {  // V4-5: 5:5:5:1 colour, each field to the top of its byte
    uint16_t c;
    std::memcpy(&c, p, 2);
    return E == 3 ? uint32_t(c >> 15) << 7 : ((c >> (5 * E)) & 0x1F) << 3;
  } else if constexpr (VN == 0) {
    return element<VL>(p, usn);
  } else if constexpr (E > VN) {
    return 0;
  } else {
    return element<VL>(p + E * (4 >> VL), usn);
  }
}

// Calls f with the lanes 0 to 3 as compile-time constants.
template <typename F>
void forLanes(F &&f) {
  f(std::integral_constant<uint32_t, 0>{});
  f(std::integral_constant<uint32_t, 1>{});
  f(std::integral_constant<uint32_t, 2>{});
  f(std::integral_constant<uint32_t, 3>{});
}

template <uint32_t MODE>
uint32_t applyMode(uint32_t x, uint32_t &row) {
  if constexpr (MODE == 0) return x;
  x += row;  // offset (1) and difference (2) add the row; difference keeps the sum as the new row
  if constexpr (MODE == 2) row = x;
  return x;
}

// The input vector of 32-bit elements at p as one register, the elements it lacks 0 (an S value in
// every lane). V3 reads its 12 bytes in two loads: the last vector may end the data.
template <uint32_t VN>
__m128i wordsVector(const uint8_t *p) {
  if constexpr (VN == 0) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_set1_epi32(int32_t(v));
  } else if constexpr (VN == 1) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(p));
  } else if constexpr (VN == 2) {
    uint32_t z;
    std::memcpy(&z, p + 8, 4);
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(p)), _mm_cvtsi32_si128(int32_t(z)));
  } else {
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
  }
}

// The selections of one mask applied to a run of vectors: out = data & take | fixed | old & keep.
struct WordsMerge {
  __m128i row, take, fixed, keep;
};
using RunFn = const uint8_t *(*)(const uint8_t *, __m128i *, uint32_t, const WordsMerge &);

// k vectors of 32-bit elements from in to q, each cycle alike; returns the input after them.
template <uint32_t VN, uint32_t MODE, bool Merge, bool Old>
const uint8_t *wordsRun(const uint8_t *in, __m128i *q, uint32_t k, const WordsMerge &s) {
  for (uint32_t t = 0; t < k; ++t, in += 4 * (VN + 1)) {
    __m128i v = wordsVector<VN>(in);
    if constexpr (MODE == 1) v = _mm_add_epi32(v, s.row);
    if constexpr (Merge) v = _mm_or_si128(_mm_and_si128(v, s.take), s.fixed);
    if constexpr (Old) v = _mm_or_si128(v, _mm_and_si128(_mm_load_si128(q + t), s.keep));
    _mm_store_si128(q + t, v);
  }
  return in;
}

// n vectors of 32-bit elements from in to VU memory from dest on, each cycle alike and none skipped:
// one run up to the end of memory, then from 0.
template <uint32_t VN, uint32_t MODE>
void wordsAlike(const uint8_t *in, Qword *mem, uint32_t memMask, uint32_t dest, uint32_t n, const WordsMerge &sel,
                bool merge, bool old) {
  const RunFn run = !merge ? wordsRun<VN, MODE, false, false>
                    : old  ? wordsRun<VN, MODE, true, true>
                           : wordsRun<VN, MODE, true, false>;
  for (uint32_t i = 0; i < n;) {
    __m128i *q = reinterpret_cast<__m128i *>(mem[dest & memMask].w);
    const uint32_t k = std::min(n - i, memMask + 1 - (dest & memMask));
    in = run(in, q, k, sel);
    i += k;
    dest += k;
  }
}
using AlikeFn = void (*)(const uint8_t *, Qword *, uint32_t, uint32_t, uint32_t, const WordsMerge &, bool, bool);
// By vn and mode (normal or offset).
constexpr AlikeFn kWordsAlike[4][2] = {{wordsAlike<0, 0>, wordsAlike<0, 1>},
                                        {wordsAlike<1, 0>, wordsAlike<1, 1>},
                                        {wordsAlike<2, 0>, wordsAlike<2, 1>},
                                        {wordsAlike<3, 0>, wordsAlike<3, 1>}};

// 32-bit formats in normal or offset mode, skipping or plain write: whole vectors in registers, and
// the mask as the same data / fixed / keep selections as the element loop below.
template <uint32_t VN, uint32_t MODE>
void unpackWords(const UnpackJob &j) {
  const uint8_t *in = j.in;
  const uint32_t n = j.n, cl = j.cl, wl = j.wl, memMask = j.vu->memQwc() - 1;
  Qword *const mem = j.vu->mem();
  __m128i take[4] = {}, fixed[4] = {}, keep[4] = {};
  bool all[4];
  for (uint32_t c = 0; c < 4; ++c) {
    all[c] = j.allData[c];
    if (all[c]) continue;
    take[c] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(j.take[c]));
    fixed[c] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(j.fixed[c]));
    keep[c] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(j.keep[c]));
  }
  const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i *>(j.row));
  // Every cycle alike (the same mask, and no column in it, which differs by cycle)?
  bool alike = j.alike || (all[0] && all[1] && all[2] && all[3]);
  if (!alike) {
    alike = true;
    for (uint32_t c = 1; c < 4; ++c)
      alike = alike && std::memcmp(j.mask[0], j.mask[c], sizeof j.mask[0]) == 0 &&
              std::memcmp(j.fixed[0], j.fixed[c], sizeof j.fixed[0]) == 0;
  }
  if (cl == wl && alike) {
    // No skipping either (the usual case): one run of vectors up to the end of memory, then from 0.
    const uint8_t *m = j.mask[0];
    const bool merge = !all[0], old = m[0] == 3 || m[1] == 3 || m[2] == 3 || m[3] == 3;
    wordsAlike<VN, MODE>(in, mem, memMask, j.addr, n, WordsMerge{row, take[0], fixed[0], keep[0]}, merge, old);
    return;
  }
  uint32_t cycle = 0, dest = j.addr;
  for (uint32_t i = 0; i < n; ++i) {
    __m128i *q = reinterpret_cast<__m128i *>(mem[dest & memMask].w);
    const uint32_t c = cycle < 3 ? cycle : 3;
    __m128i v = wordsVector<VN>(in);
    if constexpr (MODE == 1) v = _mm_add_epi32(v, row);
    if (all[c])
      _mm_store_si128(q, v);
    else
      _mm_store_si128(q, _mm_or_si128(_mm_or_si128(_mm_and_si128(v, take[c]), fixed[c]),
                                       _mm_and_si128(_mm_load_si128(q), keep[c])));
    in += 4 * (VN + 1);
    if (++cycle == wl) {
      cycle = 0;
      dest += cl - wl + 1;
    } else {
      ++dest;
    }
  }
}

template <uint32_t VN, uint32_t VL, uint32_t MODE>
void unpackVectors(const UnpackJob &j) {
  if constexpr (VL == 0 && MODE != 2) {
    if (!j.filling) return unpackWords<VN, MODE>(j);
  }
  // Locals, so that the stores into VU memory do not make the compiler reload the job.
  const uint8_t *in = j.in;
  const uint32_t n = j.n, cl = j.cl, wl = j.wl, memMask = j.vu->memQwc() - 1;
  const bool filling = j.filling, usn = j.usn;
  Qword *const mem = j.vu->mem();
  uint32_t *const row = j.row;
  uint32_t cycle = 0, dest = j.addr;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t *q = mem[dest & memMask].w;
    const uint32_t c = cycle < 3 ? cycle : 3;
    if (filling && cycle >= cl) {
      // No input at this cycle: the row wherever the mask asks for data.
      for (uint32_t e = 0; e < 4; ++e) {
        const uint32_t m = j.mask[c][e];
        if (m <= 1) q[e] = row[e];
        else if (m == 2) q[e] = j.col[c];
      }
    } else {
      if (j.allData[c]) {
        forLanes([&](auto e) { q[e] = applyMode<MODE>(lane<VN, VL, e>(in, usn), row[e]); });
      } else if (MODE != 2) {  // the row does not change: a branch-free merge
        forLanes([&](auto e) {
          q[e] = (applyMode<MODE>(lane<VN, VL, e>(in, usn), row[e]) & j.take[c][e]) | j.fixed[c][e] |
                 (q[e] & j.keep[c][e]);
        });
      } else {
        forLanes([&](auto e) {
          const uint32_t m = j.mask[c][e];
          if (m == 0) q[e] = applyMode<MODE>(lane<VN, VL, e>(in, usn), row[e]);
          else if (m == 1) q[e] = row[e];
          else if (m == 2) q[e] = j.col[c];
        });
      }
      in += kInputBytes<VN, VL>;
    }
    // Skipping write jumps to the next block of CL after WL vectors; filling write never skips.
    if (++cycle == wl) {
      cycle = 0;
      dest += filling ? 1 : cl - wl + 1;
    } else {
      ++dest;
    }
  }
}

// n whole vectors to VU memory (an unmasked V4-32 in normal mode): the short runs the packets send
// most in registers, longer ones by memcpy.
void copyVectors(Qword *dest, const uint32_t *src, uint32_t n) {
  if (n > 16) {
    std::memcpy(dest, src, size_t(n) * 16);
    return;
  }
  for (uint32_t i = 0; i < n; ++i)
    _mm_store_si128(reinterpret_cast<__m128i *>(dest[i].w), _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 4 * i)));
}

using UnpackFn = void (*)(const UnpackJob &);
template <uint32_t F>
constexpr UnpackFn kModes[3] = {unpackVectors<(F >> 2), (F & 3), 0>, unpackVectors<(F >> 2), (F & 3), 1>,
                                unpackVectors<(F >> 2), (F & 3), 2>};
// By format (vn << 2 | vl) and mode; the vl = 3 entries other than V4-5 are never reached.
constexpr const UnpackFn (*kUnpack[16])[3] = {
    &kModes<0>, &kModes<1>, &kModes<2>,  &kModes<3>,  &kModes<4>,  &kModes<5>,  &kModes<6>,  &kModes<7>,
    &kModes<8>, &kModes<9>, &kModes<10>, &kModes<11>, &kModes<12>, &kModes<13>, &kModes<14>, &kModes<15>};

}  // namespace

void Vif::writeCycle(uint32_t &cl, uint32_t &wl) const {
  cl = m_r.cycle & 0xFF;
  wl = (m_r.cycle >> 8) & 0xFF;
  if (wl == 0) cl = wl = 1;  // never set: vectors are written one after another
}

Vif::Vif(int unit, Vu &vu) : m_unit(unit), m_vu(vu) { reset(); }

void Vif::reset() {
  std::memset(&m_r, 0, sizeof m_r);
  m_dbf = false;
  m_need = m_have = 0;
  m_directHave = 0;
}

bool Vif::undefinedCode() {
  if (m_r.err & VIF_ERR_ME1) return true;  // masked: taken as a NOP
  m_r.stat |= VIF_STAT_ER1;
  scePrintf("VIF%d: undefined VIF code %08x\n", m_unit, m_r.code);
  return false;
}

bool Vif::beginCode(uint32_t code) {
  m_r.code = code;
  const uint32_t cmd = (code >> 24) & 0x7F;
  const uint32_t num = (code >> 16) & 0xFF;
  const uint32_t imm = code & 0xFFFF;
  const bool vif1 = m_unit == 1;
  if (isUnpack(cmd)) {
    const uint32_t vn = (cmd >> 2) & 3, vl = cmd & 3;
    if (vl == 3 && vn != 3) return undefinedCode();
    uint32_t cl, wl;
    writeCycle(cl, wl);
    const uint32_t n = num ? num : 256;
    const uint32_t inputs = wl <= cl ? n : cl * (n / wl) + std::min(n % wl, cl);
    const uint32_t bytes = inputs * (vl == 3 ? 2 : kElements[vn] * kElementBytes[vl]);
    m_need = (bytes + 3) / 4;
    m_r.num = n;
    if (m_need == 0) unpack(nullptr);  // filling write with no input cycles
    return true;
  }
  switch (cmd) {
    case VIF_NOP:
    case VIF_FLUSHE:
      return true;
    case VIF_FLUSH:
    case VIF_FLUSHA:
      return vif1 ? true : undefinedCode();
    case VIF_STCYCL:
      m_r.cycle = imm;
      return true;
    case VIF_OFFSET:
      if (!vif1) return undefinedCode();
      m_r.ofst = imm & 0x3FF;
      m_dbf = false;
      m_r.tops = m_r.base;
      return true;
    case VIF_BASE:
      if (!vif1) return undefinedCode();
      m_r.base = imm & 0x3FF;
      return true;
    case VIF_ITOP:
      m_r.itops = imm & 0x3FF;
      return true;
    case VIF_STMOD:
      if ((imm & 3) == 3) return undefinedCode();
      m_r.mode = imm & 3;
      return true;
    case VIF_MSKPATH3:
      if (!vif1) return undefinedCode();
      gs::gifSetMaskPath3(imm & 0x8000);
      if (!(imm & 0x8000)) dmacPath3Opened();
      return true;
    case VIF_MARK:
      m_r.mark = imm;
      m_r.stat |= VIF_STAT_MRK;
      return true;
    case VIF_MSCAL:
    case VIF_MSCALF:
      startProgram(false, imm);
      return true;
    case VIF_MSCNT:
      startProgram(true, 0);
      return true;
    case VIF_STMASK:
      m_need = 1;
      return true;
    case VIF_STROW:
    case VIF_STCOL:
      m_need = 4;
      return true;
    case VIF_MPG:
      m_r.num = num ? num : 256;
      m_need = m_r.num * 2;
      return true;
    case VIF_DIRECT:
    case VIF_DIRECTHL:
      if (!vif1) return undefinedCode();
      m_need = (imm ? imm : 0x10000) * 4;
      m_directHave = 0;
      return true;
    default:
      return undefinedCode();
  }
}

void Vif::runCode(const uint32_t *data) {
  const uint32_t cmd = (m_r.code >> 24) & 0x7F;
  if (isUnpack(cmd)) return unpack(data);
  switch (cmd) {
    case VIF_STMASK:
      m_r.mask = data[0];
      break;
    case VIF_STROW:
      std::memcpy(m_r.row, data, 16);
      break;
    case VIF_STCOL:
      std::memcpy(m_r.col, data, 16);
      break;
    case VIF_MPG:
      m_vu.loadMicro(m_r.code & 0xFFFF, data, m_r.num);
      m_r.num = 0;
      break;
  }
}

void Vif::unpack(const uint32_t *data) {
  const uint32_t cmd = (m_r.code >> 24) & 0x7F, imm = m_r.code & 0xFFFF;
  const bool masked = cmd & 0x10;
  UnpackJob j;
  j.vu = &m_vu;
  j.in = reinterpret_cast<const uint8_t *>(data);
  j.n = m_r.num;
  j.addr = imm & 0x3FF;
  if (m_unit == 1 && (imm & UNPACK_FLG)) j.addr += m_r.tops;
  writeCycle(j.cl, j.wl);
  j.filling = j.wl > j.cl;
  j.usn = imm & UNPACK_USN;
  j.row = m_r.row;
  j.col = m_r.col;
  m_r.num = 0;
  if (!masked && m_r.mode == 0 && j.cl == j.wl && (cmd & 0xF) == UNPACK_V4_32) {
    const uint32_t start = j.addr & (m_vu.memQwc() - 1);
    const uint32_t first = std::min(j.n, m_vu.memQwc() - start);  // up to the end of memory, then from 0
    copyVectors(m_vu.mem() + start, data, first);
    if (first < j.n) copyVectors(m_vu.mem(), data + 4 * first, j.n - first);
    return;
  }
  if (!masked) {
    std::memset(j.mask, 0, sizeof j.mask);
    for (uint32_t c = 0; c < 4; ++c) j.allData[c] = true;
    j.alike = true;
    (*kUnpack[cmd & 0xF])[m_r.mode](j);
    return;
  }
  // The same four fields every cycle, none of them the column (which differs by cycle), as the
  // masks of whole vectors are: the first cycle's selections serve all four.
  const uint32_t mask = m_r.mask, first = mask & 0xFF;
  j.alike = mask == first * 0x01010101u && ((first >> 1) & ~first & 0x55u) == 0;
  // A cycle's four 2-bit fields, one to a byte, then one to a lane: the selections are four compares.
  const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_r.row));
  const __m128i zero = _mm_setzero_si128();
  auto fields = [&](uint32_t c) {
    uint32_t f = (mask >> (8 * c)) & 0xFF;
    f = (f | f << 12) & 0x000F000Fu;
    return (f | f << 6) & 0x03030303u;
  };
  auto lanes = [&](uint32_t f) { return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int32_t(f)), zero), zero); };
  // The masks the packets use on 32-bit data in normal or offset mode, without skipping: one set of
  // selections (no column in them) straight to the run of whole vectors.
  if (j.alike && j.cl == j.wl && m_r.mode != 2 && (cmd & 3) == 0) {
    const uint32_t f = fields(0);
    const __m128i m = lanes(f);
    const WordsMerge sel{row, _mm_cmpeq_epi32(m, zero), _mm_and_si128(_mm_cmpeq_epi32(m, _mm_set1_epi32(1)), row),
                         _mm_cmpeq_epi32(m, _mm_set1_epi32(3))};
    const bool old = (f & (f >> 1) & 0x01010101u) != 0;
    kWordsAlike[(cmd >> 2) & 3][m_r.mode](j.in, m_vu.mem(), m_vu.memQwc() - 1, j.addr, j.n, sel, f != 0, old);
    return;
  }
  for (uint32_t c = 0; c < (j.alike ? 1u : 4u); ++c) {
    const uint32_t f = fields(c);
    std::memcpy(j.mask[c], &f, 4);
    j.allData[c] = f == 0;
    const __m128i m = lanes(f);
    const __m128i fromRow = _mm_and_si128(_mm_cmpeq_epi32(m, _mm_set1_epi32(1)), row);
    const __m128i fromCol = _mm_and_si128(_mm_cmpeq_epi32(m, _mm_set1_epi32(2)), _mm_set1_epi32(int32_t(m_r.col[c])));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(j.take[c]), _mm_cmpeq_epi32(m, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(j.keep[c]), _mm_cmpeq_epi32(m, _mm_set1_epi32(3)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(j.fixed[c]), _mm_or_si128(fromRow, fromCol));
  }
  if (j.alike) {
    for (uint32_t c = 1; c < 4; ++c) {
      std::memcpy(j.mask[c], j.mask[0], sizeof j.mask[0]);
      j.allData[c] = j.allData[0];
      std::memcpy(j.take[c], j.take[0], sizeof j.take[0]);
      std::memcpy(j.fixed[c], j.fixed[0], sizeof j.fixed[0]);
      std::memcpy(j.keep[c], j.keep[0], sizeof j.keep[0]);
    }
  }
  (*kUnpack[cmd & 0xF])[m_r.mode](j);
}

void Vif::direct(const uint32_t *w, uint32_t count) {
  while (count && m_directHave) {
    m_directPart.w[m_directHave++] = *w++;
    --count;
    if (m_directHave == 4) {
      gs::gifTransfer(gs::GifPath::Path2, &m_directPart, 1);
      m_directHave = 0;
    }
  }
  uint32_t whole = count / 4;
  if (whole && reinterpret_cast<uintptr_t>(w) % 16 == 0) {
    gs::gifTransfer(gs::GifPath::Path2, reinterpret_cast<const Qword *>(w), whole);
    w += whole * 4;
    count -= whole * 4;
  } else {
    Qword chunk[64];
    while (whole) {
      const uint32_t k = std::min(whole, 64u);
      std::memcpy(chunk, w, k * 16);
      gs::gifTransfer(gs::GifPath::Path2, chunk, k);
      w += k * 4;
      count -= k * 4;
      whole -= k;
    }
  }
  while (count) {
    m_directPart.w[m_directHave++] = *w++;
    --count;
  }
}

void Vif::startProgram(bool resume, uint32_t instrAddr) {
  if (m_unit == 1) {
    m_vu.top = m_r.tops;
    m_dbf = !m_dbf;
    m_r.tops = m_r.base + (m_dbf ? m_r.ofst : 0);
  }
  m_r.itop = m_r.itops;
  m_vu.itop = m_r.itops;
  if (resume)
    m_vu.resume();
  else
    m_vu.start(instrAddr);
}

bool Vif::feedTag(const uint32_t codes[2]) {
  if (m_need) {
    if (m_r.err & VIF_ERR_ME0) return true;  // masked: the tag's codes are dropped
    m_r.stat |= VIF_STAT_ER0;
    scePrintf("VIF%d: DMA tag inside the data of VIF code %08x\n", m_unit, m_r.code);
    return false;
  }
  // Two NOPs, as most tags carry: the second is the last code.
  if (!(m_r.stat & (VIF_STAT_ER0 | VIF_STAT_ER1)) && ((codes[0] | codes[1]) & 0x7F000000u) == 0) {
    m_r.code = codes[1];
    return true;
  }
  return feed(codes, 2);
}

bool Vif::feed(const uint32_t *w, uint32_t count) {
  host::StageScope stage(host::Stage::Vif1Vu1);
  if (m_r.stat & (VIF_STAT_ER0 | VIF_STAT_ER1)) {
    scePrintf("VIF%d: stopped by an error (STAT %08x) until FBRST.STC is written\n", m_unit, m_r.stat);
    return false;
  }
  while (count) {
    if (!m_need) {
      const uint32_t code = *w++;
      --count;
      // NOP, the commonest code (it fills out most DMA tags), leaves only the CODE register.
      if ((code & 0x7F000000u) == 0) {
        m_r.code = code;
        continue;
      }
      if (!beginCode(code)) return false;
      // A code whose data is all here runs at once, as the data step below would run it.
      if (m_need && m_need <= count && !isDirect((code >> 24) & 0x7F)) {
        runCode(w);
        w += m_need;
        count -= m_need;
        m_need = 0;
      }
      continue;
    }
    const uint32_t cmd = (m_r.code >> 24) & 0x7F;
    const uint32_t k = std::min(count, m_need - m_have);
    if (isDirect(cmd)) {
      direct(w, k);
      m_have += k;
    } else if (m_have == 0 && k == m_need) {
      runCode(w);  // the whole of the data is here: no copy
      m_have = k;
    } else {
      std::memcpy(m_buf + m_have, w, k * 4);
      m_have += k;
      if (m_have == m_need) runCode(m_buf);
    }
    w += k;
    count -= k;
    if (m_have == m_need) m_need = m_have = 0;
  }
  return true;
}

uint32_t Vif::readReg(uint32_t offset) const {
  switch (offset) {
    case VIFn_STAT:
      return m_r.stat | (m_need ? VIF_STAT_VPS_WAIT : 0) | (m_dbf ? VIF_STAT_DBF : 0);
    case VIFn_ERR: return m_r.err;
    case VIFn_MARK: return m_r.mark;
    case VIFn_CYCLE: return m_r.cycle;
    case VIFn_MODE: return m_r.mode;
    case VIFn_NUM: return m_r.num;
    case VIFn_MASK: return m_r.mask;
    case VIFn_CODE: return m_r.code;
    case VIFn_ITOPS: return m_r.itops;
    case VIFn_BASE: return m_r.base;
    case VIFn_OFST: return m_r.ofst;
    case VIFn_TOPS: return m_r.tops;
    case VIFn_ITOP: return m_r.itop;
    case VIFn_TOP: return m_unit == 1 ? m_vu.top : 0;
  }
  if (offset >= VIFn_R0 && offset < VIFn_R0 + 0x40 && offset % 16 == 0) return m_r.row[(offset - VIFn_R0) / 16];
  if (offset >= VIFn_C0 && offset < VIFn_C0 + 0x40 && offset % 16 == 0) return m_r.col[(offset - VIFn_C0) / 16];
  return 0;
}

void Vif::writeReg(uint32_t offset, uint32_t value) {
  switch (offset) {
    case VIFn_FBRST:
      if (value & VIF_FBRST_RST) reset();
      if (value & VIF_FBRST_STC) m_r.stat &= ~(VIF_STAT_ER0 | VIF_STAT_ER1);
      break;
    case VIFn_ERR:
      m_r.err = value & 7;
      break;
    case VIFn_MARK:
      m_r.mark = value & 0xFFFF;
      m_r.stat &= ~VIF_STAT_MRK;
      break;
  }
}

Vif &vif0() {
  static Vif v(0, vu0());
  return v;
}

Vif &vif1() {
  static Vif v(1, vu1());
  return v;
}

namespace {

uint32_t readVifReg(uint32_t addr) {
  return (addr < VIF1_BASE_ADDR ? vif0() : vif1()).readReg(addr & 0x3FF);
}
void writeVifReg(uint32_t addr, uint32_t value) {
  (addr < VIF1_BASE_ADDR ? vif0() : vif1()).writeReg(addr & 0x3FF, value);
}
const HwRegisterRange s_vifRegisters(VIF0_BASE_ADDR, 0x800, readVifReg, writeVifReg);

}  // namespace

}  // namespace ee
