// GS registers, the vertex queue and the drawing state handed to the rasteriser.
#include "platform/gs/gs.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include <emmintrin.h>

#include "platform/gs/gif.h"
#include "platform/gs/gs_thread.h"
#include "platform/gs/raster.h"
#include "platform/gs/regs.h"
#include "platform/gs/texture.h"
#include "platform/gs/transfer.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace gs {
namespace {

uint64_t s_reg[256];
std::map<uint32_t, uint64_t> s_priv;

// The vertex queue: the `s_vn` vertices from s_vq[s_vb] wait for the rest of their primitive. A strip
// moves on by one vertex a primitive without copying any; the queue goes back to the start of the
// array only when it reaches the end.
constexpr int kQueueRoom = 256;
Vertex s_vq[kQueueRoom];
int s_vb = 0, s_vn = 0;

// Drawing state, rebuilt when a register it depends on changes.
DrawState s_state;
bool s_stateDirty = true;
bool s_stateSent = false;        // s_state has been handed to the rasteriser
uint64_t s_texRegs[7] = {};      // the registers s_state.tex was decoded from
uint64_t s_texGeneration = 0;    // memory generation when s_texPages were last found unwritten
PageSet s_texPages;
uint64_t s_texPagesGeneration = 0;   // s_texPages' generation at that decoding
// CLUT loads so far, and at the decoding: an indexed level holds the CLUT buffer of its decoding.
uint64_t s_clutLoads = 0, s_texClutLoads = 0;
uint64_t s_texUnwrittenAt = ~uint64_t(0);   // rasterPagesVersion when no pending drawing wrote s_texPages

bool isVertexReg(uint8_t r) {
  return r == RGBAQ || r == ST || r == UV || r == FOG || r == XYZF2 || r == XYZ2 || r == XYZF3 || r == XYZ3;
}
bool isTransferReg(uint8_t r) { return r >= BITBLTBUF && r <= HWREG; }

// PRIM attributes in effect: from PRIM itself, or from PRMODE when PRMODECONT.AC is 0.
uint64_t attributes() { return (s_reg[PRMODECONT] & 1) ? s_reg[PRIM] : s_reg[PRMODE]; }
unsigned context() { return field(attributes(), 9, 1); }

int32_t signExtend3(uint32_t v) { return (v & 4) ? int32_t(v) - 8 : int32_t(v); }

void buildState() {
  DrawState& st = s_state;
  const uint64_t attr = attributes();
  const unsigned c = context();
  const uint64_t frame = s_reg[FRAME_1 + c], zbuf = s_reg[ZBUF_1 + c], test = s_reg[TEST_1 + c];
  const uint64_t scissor = s_reg[SCISSOR_1 + c], alpha = s_reg[ALPHA_1 + c];
  st.fbp = field(frame, 0, 9) * 32;   // blocks
  st.fbw = field(frame, 16, 6);
  st.fpsm = field(frame, 24, 6);
  st.fbmsk = uint32_t(frame >> 32);
  st.zbp = field(zbuf, 0, 9) * 32;
  st.zpsm = 0x30 | field(zbuf, 24, 4);
  st.zmsk = field(zbuf, 32, 1);
  st.ate = field(test, 0, 1);
  st.atst = field(test, 1, 3);
  st.aref = field(test, 4, 8);
  st.afail = field(test, 12, 2);
  st.zte = field(test, 16, 1);
  st.ztst = field(test, 17, 2);
  st.scx0 = int32_t(field(scissor, 0, 11));
  st.scx1 = int32_t(field(scissor, 16, 11));
  st.scy0 = int32_t(field(scissor, 32, 11));
  st.scy1 = int32_t(field(scissor, 48, 11));
  st.iip = field(attr, 3, 1);
  st.tme = field(attr, 4, 1);
  st.fge = field(attr, 5, 1);
  st.abe = field(attr, 6, 1);
  st.blendA = field(alpha, 0, 2);
  st.blendB = field(alpha, 2, 2);
  st.blendC = field(alpha, 4, 2);
  st.blendD = field(alpha, 6, 2);
  st.fix = field(alpha, 32, 8);
  st.pabe = s_reg[PABE] & 1;
  st.colclamp = s_reg[COLCLAMP] & 1;
  st.fba = s_reg[FBA_1 + c] & 1;
  st.dthe = s_reg[DTHE] & 1;
  for (int i = 0; i < 16; ++i) st.dimx[i] = signExtend3(field(s_reg[DIMX], unsigned(4 * i), 3));
  st.fogr = field(s_reg[FOGCOL], 0, 8);
  st.fogg = field(s_reg[FOGCOL], 8, 8);
  st.fogb = field(s_reg[FOGCOL], 16, 8);
  st.tex.fst = field(attr, 8, 1);
  st.scanmsk = field(s_reg[SCANMSK], 0, 2);
}

// Decodes the texture levels the current registers name (and notes which pages they came from).
void buildTexture(const uint64_t (&regs)[7]) {
  TextureState& t = s_state.tex;
  const uint64_t tex0 = regs[0], tex1 = regs[1], clamp = regs[2], mip1 = regs[3], mip2 = regs[4], texa = regs[5];
  const uint32_t psm = field(tex0, 20, 6);
  t.tw = std::min(field(tex0, 26, 4), 10u);
  t.th = std::min(field(tex0, 30, 4), 10u);
  t.tcc = field(tex0, 34, 1);
  t.tfx = field(tex0, 35, 2);
  t.lcm = field(tex1, 0, 1);
  t.mmag = field(tex1, 5, 1);
  // MMIN: 0 nearest, 1 bilinear, then mip-mapped: 2 nearest in the nearest level, 3 nearest with
  // levels blended, 4 bilinear in the nearest level, 5 bilinear with levels blended. 6 and 7 are
  // taken as bilinear.
  uint32_t mmin = field(tex1, 6, 3);
  if (mmin > 5) mmin = 1;
  t.minBilinear = mmin == 1 || mmin == 4 || mmin == 5;
  t.mipBlend = mmin == 3 || mmin == 5;
  t.l = field(tex1, 19, 2);
  t.k = int32_t(field(tex1, 32, 12) << 20) >> 20;
  t.wms = field(clamp, 0, 2);
  t.wmt = field(clamp, 2, 2);
  t.minu = field(clamp, 4, 10);
  t.maxu = field(clamp, 14, 10);
  t.minv = field(clamp, 24, 10);
  t.maxv = field(clamp, 34, 10);
  t.levels = mmin >= 2 ? std::min(field(tex1, 2, 3), 6u) + 1 : 1;
  uint32_t tbp[7] = {field(tex0, 0, 14), field(mip1, 0, 14), field(mip1, 20, 14), field(mip1, 40, 14),
                     field(mip2, 0, 14), field(mip2, 20, 14), field(mip2, 40, 14)};
  uint32_t tbw[7] = {field(tex0, 14, 6), field(mip1, 14, 6), field(mip1, 34, 6), field(mip1, 54, 6),
                     field(mip2, 14, 6), field(mip2, 34, 6), field(mip2, 54, 6)};
  s_texPages.clear();
  for (uint32_t l = 0; l < t.levels; ++l) {
    uint32_t w = std::max(1u, (1u << t.tw) >> l), h = std::max(1u, (1u << t.th) >> l);
    addRectPages(s_texPages, psm, tbp[l], tbw[l], 0, 0, w, h);
  }
  // One level that pending batches draw into is sampled where it lies, with its reads kept in order
  // with that drawing by the batches (a primitive drawing into it takes it decoded: see
  // rasterAddRun). Mip chains are decoded: the drawn run is faster waiting for their small levels
  // than sampling all of them through the in-place tables (the batches would handle a chain whose
  // levels are all in place).
  std::shared_ptr<const TexLevel> inPlace;
  if (t.levels == 1 && rasterWrites(s_texPages))
    inPlace = textureLevelInPlace(tbp[0], tbw[0], psm, 1u << t.tw, 1u << t.th, texa);
  if (!inPlace) rasterFlushIfWrites(s_texPages);
  for (uint32_t l = 0; l < 7; ++l) {
    if (l == 0 && inPlace) {
      t.level[0] = std::move(inPlace);
    } else if (l < t.levels) {
      uint32_t w = std::max(1u, (1u << t.tw) >> l), h = std::max(1u, (1u << t.th) >> l);
      t.level[l] = textureLevel(tbp[l], tbw[l], psm, w, h, tex0, texa);
    } else {
      t.level[l].reset();
    }
  }
  s_texGeneration = memoryGeneration();
  s_texPagesGeneration = pageSetGeneration(s_texPages);
  s_texClutLoads = s_clutLoads;
  s_texUnwrittenAt = ~uint64_t(0);
}

// The registers buildState reads, when it last ran: a register written again with the value it held
// (PRIM before every strip, say) changes no state.
struct StateInputs {
  uint64_t attr, frame, zbuf, test, scissor, alpha, fba, pabe, colclamp, dthe, dimx, fogcol, scanmsk;
  bool operator==(const StateInputs&) const = default;
};
StateInputs stateInputs() {
  const unsigned c = context();
  return {attributes(), s_reg[FRAME_1 + c], s_reg[ZBUF_1 + c], s_reg[TEST_1 + c], s_reg[SCISSOR_1 + c],
          s_reg[ALPHA_1 + c], s_reg[FBA_1 + c], s_reg[PABE], s_reg[COLCLAMP], s_reg[DTHE], s_reg[DIMX],
          s_reg[FOGCOL], s_reg[SCANMSK]};
}
StateInputs s_builtFrom{};
bool s_built = false;   // s_state holds what s_builtFrom gives

// The state for the primitive being kicked after a register write, a memory write or a CLUT load:
// `changed` tells whether it differs from the last one.
[[gnu::noinline]] const DrawState& updatedState(bool& changed) {
  changed = false;
  // Without a register written since the last primitive, the texture registers are those last seen.
  const bool written = s_stateDirty;
  if (s_stateDirty) {
    s_stateDirty = false;
    const StateInputs inputs = stateInputs();
    if (!s_built || !(inputs == s_builtFrom)) {
      buildState();
      s_builtFrom = inputs;
      s_built = true;
      changed = true;
    }
  }
  if (s_state.tme) {
    bool regsChanged = false;
    if (written) {
      const unsigned c = context();
      const uint64_t regs[7] = {s_reg[TEX0_1 + c], s_reg[TEX1_1 + c], s_reg[CLAMP_1 + c], s_reg[MIPTBP1_1 + c],
                                s_reg[MIPTBP2_1 + c], s_reg[TEXA], 0};
      regsChanged = std::memcmp(regs, s_texRegs, sizeof regs) != 0;
      if (regsChanged) std::memcpy(s_texRegs, regs, sizeof regs);
    }
    bool stale = regsChanged || !s_state.tex.level[0] || s_texClutLoads != s_clutLoads;
    // A level sampled in place reads memory as it is when each primitive is drawn: nothing written
    // makes it stale.
    if (!stale && s_state.tex.level[0]->inPlace) {
      s_texGeneration = memoryGeneration();
      s_texUnwrittenAt = rasterPagesVersion();
    }
    // Memory may have changed under the decoded levels: check their pages again (cheap when unchanged).
    if (!stale && s_texGeneration != memoryGeneration()) {
      if (pageSetGeneration(s_texPages) != s_texPagesGeneration) stale = true;
      else s_texGeneration = memoryGeneration();
    }
    if (!stale && s_texUnwrittenAt != rasterPagesVersion()) {
      if (rasterWrites(s_texPages)) stale = true;
      else s_texUnwrittenAt = rasterPagesVersion();
    }
    if (stale) {
      std::shared_ptr<const TexLevel> before = s_state.tex.level[0];
      buildTexture(s_texRegs);
      // New register values can change the function, filters or wrap of the same texels.
      changed = changed || regsChanged || before != s_state.tex.level[0] || s_state.tex.levels > 1;
    }
  }
  if (!s_stateSent) changed = true;
  s_stateSent = true;
  return s_state;
}

// The same for every primitive: most find nothing written since the one before, and their texture's
// memory and CLUT as they were (checked again in full when any of that moved).
const DrawState& currentState(bool& changed) {
  const bool textureSame = !s_state.tme || (s_state.tex.level[0] && s_texClutLoads == s_clutLoads &&
                                            s_texGeneration == memoryGeneration() &&
                                            s_texUnwrittenAt == rasterPagesVersion());
  if (s_stateDirty || !s_stateSent || !textureSame) return updatedState(changed);
  changed = false;
  return s_state;
}

// Whether the GS draws: the setting itself, found on first use (the settings never move, and are
// read only once the program runs), so that the vertex path reads a flag instead of calling into the
// settings or taking a guarded static's lock check for every vertex.
const bool* s_pictures = nullptr;
inline bool picturesOn() {
  if (!s_pictures) [[unlikely]] s_pictures = &host::settings().pictures;
  return *s_pictures;
}

// Kept out of the vertex path, which then needs no stack frame for the queue's common steps.
[[gnu::noinline]] void draw(PrimKind kind, const Vertex* v) {
  bool changed;
  const DrawState& st = currentState(changed);
  rasterAdd(kind, v, st, changed);
}

// Primitives completed by a run of vertices and not yet handed to the rasteriser: their vertices stay
// where they are in the queue until it goes back to its start, and no register changes meanwhile,
// so they are recorded together (the state looked at again only where rasterAddRun says it may have
// to be). Fans move a vertex in the queue and are drawn at once.
constexpr uint32_t kPendingRoom = 64;
struct Pending {
  uint32_t n = 0;
  PrimKind kind = PrimKind::Triangle;
  bool strip = false;   // each primitive's first vertex is the one after the last one's
  const Vertex* first[kPendingRoom];
};

[[gnu::noinline]] void drawPending(Pending& p) {
  for (uint32_t i = 0; i < p.n;) {
    bool changed;
    const DrawState& st = currentState(changed);
    i += rasterAddRun(p.kind, p.first + i, p.n - i, st, changed, p.strip);
  }
  p.n = 0;
}

// How each primitive type takes vertices: how many make one, and what the queue keeps after it.
enum class After { Restart, Slide, Fan };
struct QueueRule {
  int vertices;   // 0: a reserved type, whose vertices are dropped
  PrimKind kind;
  After after;
};
const QueueRule kQueueRules[8] = {
    {1, PrimKind::Point, After::Restart},    {2, PrimKind::Line, After::Restart},
    {2, PrimKind::Line, After::Slide},       {3, PrimKind::Triangle, After::Restart},
    {3, PrimKind::Triangle, After::Slide},   {3, PrimKind::Triangle, After::Fan},
    {2, PrimKind::Sprite, After::Restart},   {0, PrimKind::Point, After::Restart},
};

// A vertex's words in their order, four at a time: x y z f, r g b a, s t q u, then v.
static_assert(offsetof(Vertex, x) == 0 && offsetof(Vertex, f) == 12 && offsetof(Vertex, r) == 16 &&
              offsetof(Vertex, a) == 28 && offsetof(Vertex, s) == 32 && offsetof(Vertex, t) == 36 &&
              offsetof(Vertex, q) == 40 && offsetof(Vertex, u) == 44 && offsetof(Vertex, v) == 48);
void storeWords(Vertex& v, size_t offset, __m128i words) {
  std::memcpy(reinterpret_cast<char*>(&v) + offset, &words, sizeof words);
}

// What every vertex takes from PRIM, PRMODECONT/PRMODE and XYOFFSET (the window offset as words, and
// how the queue goes on), worked out again once one of them (or any drawing register) is written.
struct VertexSetup {
  __m128i offsets;
  const QueueRule* rule;
};
VertexSetup s_vertexSetup;
bool s_vertexSetupStale = true;

[[gnu::noinline]] void refreshVertexSetup() {
  const uint64_t off = s_reg[XYOFFSET_1 + context()];
  const uint32_t offsets = uint32_t(off & 0xFFFF) | (uint32_t(off >> 16) & 0xFFFF0000u);   // OFX, OFY
  s_vertexSetup.offsets = _mm_unpacklo_epi16(_mm_cvtsi32_si128(int(offsets)), _mm_setzero_si128());
  s_vertexSetup.rule = &kQueueRules[field(s_reg[PRIM], 0, 3)];
  s_vertexSetupStale = false;
}

// The vertex queue's place (s_vb, s_vn) and the registers a vertex takes, held by the caller for a
// run of vertices.
struct VertexInputs {
  uint64_t rgbaq, st, uv, fog;
};

// Queues the vertex of words `xyzf` (x and y with the window offset taken off, z, f), `rgba`, `stqu`
// and `v` (see storeWords), and draws the primitive it completes when `kick`, or leaves it in
// `pending`. (Inlined into every caller, which keeps the queue's place in registers across a run.)
[[gnu::always_inline]] inline void queueVertex(int& vb, int& vn, const VertexSetup& setup, __m128i xyzf, __m128i rgba,
                                               __m128i stqu, uint32_t vv, bool kick, Pending& pending) {
  // Built in its place in the queue (the queue holds fewer than three vertices here).
  if (vb + vn == kQueueRoom) [[unlikely]] {
    if (pending.n) drawPending(pending);
    std::copy(s_vq + vb, s_vq + vb + vn, s_vq);
    vb = 0;
  }
  Vertex* const q = s_vq + vb;
  Vertex& v = q[vn++];
  storeWords(v, 0, xyzf);
  storeWords(v, 16, rgba);
  storeWords(v, 32, stqu);
  v.v = vv;

  // The queue advances the same way whether or not the vertex kicks a primitive.
  const QueueRule& rule = *setup.rule;
  if (vn < rule.vertices) return;
  if (kick && rule.vertices) {
    if (rule.after == After::Fan) {
      draw(rule.kind, q);
    } else {
      pending.kind = rule.kind;
      pending.strip = rule.after == After::Slide;
      pending.first[pending.n++] = q;
      if (pending.n == kPendingRoom) [[unlikely]] drawPending(pending);
    }
  }
  switch (rule.after) {
    case After::Restart:   // the next primitive's vertices go after these, which stay for `pending`
      vb += vn;
      vn = 0;
      break;
    case After::Slide:   // strips keep their last vertices (a full queue: 2 or 3 of them)
      ++vb;
      --vn;
      break;
    case After::Fan:     // fans keep their first vertex and their last one
      q[1] = q[2];
      vn = 2;
      break;
  }
}

// A vertex's colour and texture words from the register values (SSE2, which every x86-64 processor
// has: RGBA's bytes widen to words).
inline __m128i rgbaWords(uint64_t rgbaq) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(uint32_t(rgbaq))), zero), zero);
}
inline __m128i stquWords(uint64_t st, uint64_t rgbaq, uint64_t uv) {
  return _mm_unpacklo_epi64(_mm_cvtsi64_si128(int64_t(st)), _mm_cvtsi64_si128(int64_t(rgbaq >> 32 | (uv & 0x3FFF) << 32)));
}

// Queues the vertex of XYZ value `xyz` with the vertex registers `in`: the 16-bit fields widen to words.
[[gnu::always_inline]] inline void pushVertex(int& vb, int& vn, const VertexSetup& setup, const VertexInputs& in,
                                              uint64_t xyz, bool withFog, bool kick, Pending& pending) {
  const __m128i xy = _mm_sub_epi32(_mm_unpacklo_epi16(_mm_cvtsi32_si128(int(uint32_t(xyz))), _mm_setzero_si128()),
                                   setup.offsets);
  const uint64_t zf = withFog ? (xyz >> 32 & 0xFFFFFF) | (xyz >> 56) << 32 : (xyz >> 32) | (in.fog >> 56) << 32;
  queueVertex(vb, vn, setup, _mm_unpacklo_epi64(xy, _mm_cvtsi64_si128(int64_t(zf))), rgbaWords(in.rgbaq),
              stquWords(in.st, in.rgbaq, in.uv), field(in.uv, 16, 14), kick, pending);
}

bool isFogXyz(uint8_t reg) { return reg == XYZF2 || reg == XYZF3; }
bool isKickXyz(uint8_t reg) { return reg == XYZF2 || reg == XYZ2; }

// One PACKED quadword of a vertex sequence's descriptor D: the vertex registers in `in`, or the XYZ
// register `reg` and its value `xyz`.
template <uint32_t D>
[[gnu::always_inline]] inline void packedField(VertexInputs& in, uint64_t& xyz, uint8_t& reg, uint32_t& packedQ,
                                               const ee::Qword& q) {
  const uint32_t* w = q.w;
  if constexpr (D == GIF_REG_RGBAQ) {
    in.rgbaq = packedRgbaq(w, packedQ);
  } else if constexpr (D == GIF_REG_ST) {
    packedQ = w[2];
    in.st = packedSt(w);
  } else if constexpr (D == GIF_REG_UV) {
    in.uv = packedUv(w);
  } else if constexpr (D == GIF_REG_XYZF2) {
    xyz = packedXyzf(w);
    reg = packedAdc(w) ? XYZF3 : XYZF2;
  } else {
    static_assert(D == GIF_REG_XYZ2);
    xyz = packedXyz(w);
    reg = packedAdc(w) ? XYZ3 : XYZ2;
  }
}

// TEX0 (or TEX2 merged into TEX0) written: the CLUT buffer may load.
void texture0Written(unsigned c) {
  const uint64_t tex0 = s_reg[TEX0_1 + c];
  uint32_t cld = field(tex0, 61, 3);
  if (cld == 0 || cld > 5) return;
  PageSet pages;
  uint32_t cpsm = field(tex0, 51, 4) == PSMCT16 || field(tex0, 51, 4) == PSMCT16S ? field(tex0, 51, 4) : uint32_t(PSMCT32);
  if (field(tex0, 55, 1)) {
    const uint64_t tc = s_reg[TEXCLUT];
    addRectPages(pages, cpsm, field(tex0, 37, 14), field(tc, 0, 6), field(tc, 6, 6) * 16, field(tc, 12, 10),
                 field(tc, 6, 6) * 16 + 256, field(tc, 12, 10) + 1);
  } else {
    addRectPages(pages, cpsm, field(tex0, 37, 14), 1, 0, 0, 16, 16);
  }
  rasterFlushIfWrites(pages);
  clutWrite(tex0, s_reg[TEXCLUT]);
  ++s_clutLoads;
}

}  // namespace

void writeXyz(uint8_t reg, uint64_t value) {
  // Without pictures the vertices would only be queued for primitives that are never drawn.
  if (picturesOn()) {
    if (s_vertexSetupStale) [[unlikely]] refreshVertexSetup();
    Pending pending;
    pushVertex(s_vb, s_vn, s_vertexSetup, {s_reg[RGBAQ], s_reg[ST], s_reg[UV], s_reg[FOG]}, value, isFogXyz(reg),
               isKickXyz(reg), pending);
    if (pending.n) drawPending(pending);
  }
  s_reg[reg] = value;
}

// Where descriptor R stands in the sequence D... (-1: not in it).
template <uint32_t R, uint32_t... D>
constexpr int positionOf() {
  int i = 0, at = -1;
  ((D == R && at < 0 ? at = i : 0, ++i), ...);
  return at;
}

template <uint32_t... D>
void feedPackedVertices(const ee::Qword* q, uint32_t loops, uint32_t& packedQ) {
  static_assert(sizeof...(D) >= 1 && ((D == GIF_REG_ST || D == GIF_REG_UV || D == GIF_REG_RGBAQ ||
                                       D == GIF_REG_XYZF2 || D == GIF_REG_XYZ2) && ...));
  if (loops == 0) return;
  if (!picturesOn()) {
    // Without pictures the vertices would only be queued for primitives that are never drawn.
    VertexInputs in{s_reg[RGBAQ], s_reg[ST], s_reg[UV], s_reg[FOG]};
    uint32_t pq = packedQ;
    uint64_t xyz = 0;
    uint8_t reg = XYZ2;
    for (uint32_t l = 0; l < loops; ++l) {
      (packedField<D>(in, xyz, reg, pq, *q++), ...);
      s_reg[reg] = xyz;
    }
    s_reg[RGBAQ] = in.rgbaq, s_reg[ST] = in.st, s_reg[UV] = in.uv;
    packedQ = pq;
    return;
  }
  // The vertex words straight from the quadwords (what packedField's register values give), the
  // fields the sequence lacks from the registers; the registers are written once, from the last loop.
  constexpr int nreg = int(sizeof...(D));
  constexpr int st = positionOf<GIF_REG_ST, D...>(), uv = positionOf<GIF_REG_UV, D...>();
  constexpr int rgbaq = positionOf<GIF_REG_RGBAQ, D...>();
  constexpr int xyzf = positionOf<GIF_REG_XYZF2, D...>(), xyz = positionOf<GIF_REG_XYZ2, D...>();
  constexpr int at = xyzf >= 0 ? xyzf : xyz;
  static_assert(at == nreg - 1 && (st < 0 || uv < 0) && (st < 0 || rgbaq < 0 || st < rgbaq));
  if (s_vertexSetupStale) [[unlikely]] refreshVertexSetup();
  const VertexSetup setup = s_vertexSetup;
  const __m128i xyMask = _mm_setr_epi32(0xFFFF, 0xFFFF, 0, 0);
  const __m128i zfMask = _mm_setr_epi32(0, 0, 0xFFFFFF, 0xFF);
  const __m128i zMask = _mm_setr_epi32(0xFFFF, 0xFFFF, -1, 0);
  const __m128i fogWord = _mm_setr_epi32(0, 0, 0, int(s_reg[FOG] >> 56));
  const __m128i byteMask = _mm_set1_epi32(0xFF);
  // With RGBAQ in the sequence, its Q is the ST's before it (or, without an ST, the one held).
  const __m128i stqMask = _mm_setr_epi32(-1, -1, rgbaq >= 0 ? -1 : 0, 0);
  uint32_t pq = packedQ;
  const __m128i rgbaHeld = rgbaWords(s_reg[RGBAQ]);
  const __m128i stquHeld = stquWords(s_reg[ST], rgbaq >= 0 ? uint64_t(pq) << 32 : s_reg[RGBAQ], s_reg[UV]);
  const uint32_t vHeld = field(s_reg[UV], 16, 14);
  const ee::Qword* last[2] = {nullptr, nullptr};   // the last XYZ quadwords with a kick and without
  int vb = s_vb, vn = s_vn;
  Pending pending;
  for (uint32_t l = 0; l < loops; ++l, q += nreg) {
    __m128i stqu = stquHeld, rgba = rgbaHeld;
    uint32_t vv = vHeld;
    if constexpr (st >= 0) {
      stqu = _mm_or_si128(_mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + st)), stqMask),
                          _mm_andnot_si128(stqMask, stqu));
      pq = q[st].w[2];
    }
    if constexpr (uv >= 0) {
      const __m128i u = _mm_slli_si128(_mm_cvtsi32_si128(int(q[uv].w[0] & 0x3FFF)), 12);
      stqu = _mm_or_si128(_mm_and_si128(stqu, _mm_setr_epi32(-1, -1, -1, 0)), u);
      vv = q[uv].w[1] & 0x3FFF;
    }
    if constexpr (rgbaq >= 0) rgba = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q + rgbaq)), byteMask);
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at));
    __m128i words;
    if constexpr (xyzf >= 0) words = _mm_or_si128(_mm_and_si128(p, xyMask), _mm_and_si128(_mm_srli_epi32(p, 4), zfMask));
    else words = _mm_or_si128(_mm_and_si128(p, zMask), fogWord);
    const bool kick = !packedAdc(q[at].w);
    last[kick ? 0 : 1] = q + at;
    queueVertex(vb, vn, setup, _mm_sub_epi32(words, setup.offsets), rgba, stqu, vv, kick, pending);
  }
  s_vb = vb, s_vn = vn;
  if (pending.n) drawPending(pending);
  q -= nreg;   // the last loop
  if constexpr (st >= 0) s_reg[ST] = packedSt(q[st].w);
  if constexpr (uv >= 0) s_reg[UV] = packedUv(q[uv].w);
  if constexpr (rgbaq >= 0) s_reg[RGBAQ] = packedRgbaq(q[rgbaq].w, pq);
  for (int k = 0; k < 2; ++k)
    if (last[k]) {
      if constexpr (xyzf >= 0) s_reg[k ? XYZF3 : XYZF2] = packedXyzf(last[k]->w);
      else s_reg[k ? XYZ3 : XYZ2] = packedXyz(last[k]->w);
    }
  packedQ = pq;
}

// The sequences the GIF takes whole.
template void feedPackedVertices<GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZF2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_ST, GIF_REG_RGBAQ, GIF_REG_XYZ2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZF2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_UV, GIF_REG_RGBAQ, GIF_REG_XYZ2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_RGBAQ, GIF_REG_XYZF2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_RGBAQ, GIF_REG_XYZ2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_ST, GIF_REG_XYZF2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_ST, GIF_REG_XYZ2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_UV, GIF_REG_XYZF2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_UV, GIF_REG_XYZ2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_XYZF2>(const ee::Qword*, uint32_t, uint32_t&);
template void feedPackedVertices<GIF_REG_XYZ2>(const ee::Qword*, uint32_t, uint32_t&);

void feedAdWrites(const ee::Qword* q, uint32_t n) {
  uint32_t i = 0;
  if (!picturesOn()) {
    for (; i < n; ++i) feedRegister(uint8_t(q[i].w[2] & 0xFF), uint64_t(q[i].w[0]) | uint64_t(q[i].w[1]) << 32);
    return;
  }
  while (i < n) {
    // The vertex registers and the queue's place stay in locals while the writes are to them.
    if (s_vertexSetupStale) [[unlikely]] refreshVertexSetup();
    const VertexSetup setup = s_vertexSetup;
    int vb = s_vb, vn = s_vn;
    VertexInputs in{s_reg[RGBAQ], s_reg[ST], s_reg[UV], s_reg[FOG]};
    Pending pending;
    uint8_t reg = 0;
    uint64_t value = 0;
    for (; i < n; ++i) {
      reg = uint8_t(q[i].w[2] & 0xFF);
      value = uint64_t(q[i].w[0]) | uint64_t(q[i].w[1]) << 32;
      if (reg == RGBAQ) in.rgbaq = value;
      else if (reg == ST) in.st = value;
      else if (reg == XYZ2 || reg == XYZF2 || reg == XYZ3 || reg == XYZF3)
        s_reg[reg] = value, pushVertex(vb, vn, setup, in, value, isFogXyz(reg), isKickXyz(reg), pending);
      else if (reg == UV) in.uv = value;
      else if (reg == FOG) in.fog = value;
      else break;
    }
    s_vb = vb, s_vn = vn;
    s_reg[RGBAQ] = in.rgbaq, s_reg[ST] = in.st, s_reg[UV] = in.uv, s_reg[FOG] = in.fog;
    if (pending.n) drawPending(pending);
    // Any other register: written as usual, which may change what the vertices take.
    if (i < n) feedRegister(reg, value), ++i;
  }
}

void writeRegister(uint8_t reg, uint64_t value) {
  gsThreadSync();
  feedRegister(reg, value);
}

void feedRegister(uint8_t reg, uint64_t value) {
  switch (reg) {
    case XYZF2:
    case XYZ2:
    case XYZF3:
    case XYZ3:
      writeXyz(reg, value);
      return;
    case PRIM:
      s_reg[PRIM] = value & 0x7FF;
      s_vb = s_vn = 0;
      s_vertexSetupStale = true;
      s_stateDirty = true;
      return;
    case TEX0_1:
    case TEX0_2:
      s_reg[reg] = value;
      s_stateDirty = true;
      texture0Written(reg - TEX0_1);
      return;
    case TEX2_1:
    case TEX2_2: {
      // TEX2 replaces TEX0's format and CLUT fields only.
      const uint64_t mask = (uint64_t(0x3F) << 20) | (~uint64_t(0) << 37);
      uint8_t t0 = uint8_t(TEX0_1 + (reg - TEX2_1));
      s_reg[reg] = value;
      s_reg[t0] = (s_reg[t0] & ~mask) | (value & mask);
      s_stateDirty = true;
      texture0Written(reg - TEX2_1);
      return;
    }
    case TRXDIR:
      s_reg[reg] = value;
      transferStart(field(value, 0, 2), s_reg[BITBLTBUF], s_reg[TRXPOS], s_reg[TRXREG]);
      return;
    case HWREG: {
      uint8_t bytes[8];
      std::memcpy(bytes, &value, 8);
      transferWrite(bytes, 8);
      return;
    }
    case TEXFLUSH:
    case SIGNAL:
    case FINISH:
    case LABEL:
    case NOPREG:
      return;
    default:
      s_reg[reg] = value;
      if (!isVertexReg(reg) && !isTransferReg(reg)) s_stateDirty = s_vertexSetupStale = true;
      return;
  }
}

uint64_t readRegister(uint8_t reg) { gsThreadSync(); return s_reg[reg]; }

void writeImage(const ee::Qword* data, uint32_t qwc) {
  gsThreadSync();
  transferWrite(reinterpret_cast<const uint8_t*>(data), size_t(qwc) * 16);
}

size_t readImageBytes(void* dst, size_t bytes) {
  gsThreadSync();
  uint8_t* out = static_cast<uint8_t*>(dst);
  size_t n = transferRead(out, bytes);
  std::memset(out + n, 0, bytes - n);
  return n;
}

uint32_t readImage(ee::Qword* dst, uint32_t qwc) {
  gsThreadSync();
  return uint32_t((readImageBytes(dst, size_t(qwc) * 16) + 15) / 16);
}

// The privileged registers belong to the sending thread: the GS thread never reads or writes them (it
// runs only headless, where the end of a transfer shows nothing), so neither side waits for the other.
void writePrivileged(uint32_t addr, uint64_t value) {
  if (host::traceEnabled()) {
    static const std::map<uint32_t, const char*> names = {
        {GS_PMODE, "PMODE"},     {GS_SMODE2, "SMODE2"},     {GS_DISPFB1, "DISPFB1"}, {GS_DISPLAY1, "DISPLAY1"},
        {GS_DISPFB2, "DISPFB2"}, {GS_DISPLAY2, "DISPLAY2"}, {GS_BGCOLOR, "BGCOLOR"}};
    auto it = names.find(addr & 0x1FFFFFF0u);
    host::trace("GS %s=%016llx", it != names.end() ? it->second : "privileged", static_cast<unsigned long long>(value));
  }
  s_priv[addr & 0x1FFFFFF0u] = value;
}
uint64_t readPrivileged(uint32_t addr) {
  auto it = s_priv.find(addr & 0x1FFFFFF0u);
  return it == s_priv.end() ? 0 : it->second;
}

void finish() { gsThreadSync(); rasterFlush(); }

void reset() {
  gsThreadSync();
  rasterFlush();
  std::memset(s_reg, 0, sizeof s_reg);
  s_vb = s_vn = 0;
  s_vertexSetupStale = true;
  s_state = DrawState{};
  s_stateDirty = true;
  s_built = false;
  s_stateSent = false;
  std::memset(s_texRegs, 0, sizeof s_texRegs);
  clutBuffer() = ClutBuffer{};
  ++s_clutLoads;
  transferReset();
}

void setRasterThreads(unsigned n) { gsThreadSync(); rasterSetThreads(n); }
unsigned rasterThreads() { gsThreadSync(); return rasterThreadCount(); }

}  // namespace gs
