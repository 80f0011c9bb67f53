// The rasteriser's pixel pipeline: the records that primitive set-up fills and the per-pixel stages
// read. The stages are compiled twice, for the baseline instruction set and for AVX2 (one chosen at
// start-up); both give the same pixels.
#pragma once

#include <cstdint>

#include "platform/gs/memory.h"
#include "platform/gs/raster.h"

namespace gs::rast {

constexpr int kFrac = 16;   // fraction bits of the integer attribute planes
constexpr int kBatch = 128;   // (at most 128: see SegmentPlan)

// Integer division rounding down and up.
inline int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
inline int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }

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

struct Work;
using Stage = void (*)(Work&);

// Where the pixels of a buffer lie (pages 64 pixels wide: frame and depth formats).
struct BufAddr {
  uint32_t base = 0, pagesPerRow = 1, unitsPerPage = 0, mask = 0, pageShiftY = 5, rowMask = 31;
  uint32_t byteShift = 2;   // log2 bytes per unit
  const uint32_t* table = nullptr;
  const uint32_t* columns = nullptr;   // columnOffsets of the layout (2048 + 8 entries), when it has them
};

struct Program {
  Stage shade, texfn, fog, alpha, depth, output;
  Stage outputFlat;     // output of one constant colour (no texture, fog or blending), or null
  Stage texOutput;      // shading, texture function and output in one pass (after sampling), or null
  BufAddr frame, zbuf;
  int32_t wrap[7][8];   // per level: and, or, lo, hi for u, then for v
  uint32_t writeMask[8];   // frame bits written for each write code (see kWrite...)
  uint8_t failCode;        // write code of an alpha-test failure
  bool depthAddresses;     // the depth stage reads or writes the depth buffer
  bool draws;              // false for a frame format that cannot be drawn into
};

struct Prim {
  const DrawState* st;
  const Program* prog;
  Stage coords, sample;   // texture stages, chosen per primitive (no coords: the sampler makes them)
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

// The lanes of a batch where a row segment of a buffer starts (bit i: lanes i on hold one; see
// raster_stages.inc), found when a stage first reads or writes the buffer, for the later ones.
struct SegmentPlan {
  uint64_t starts[2];
  bool made;
};

// Up to 128 fragments (pixels) of one primitive, gathered across its rows, and what the stages compute
// for them. (The positions and addresses have room for a group of 8 past the last fragment.)
struct Work {
  const Prim* p;
  const DrawState* st;
  const Program* prog;
  int n;
  int longestRun;   // the most fragments of one row among the batch's (shorter than a segment: none)
  alignas(32) int32_t x[kBatch + 8], y[kBatch + 8];
  alignas(32) int32_t r[kBatch], g[kBatch], b[kBatch], a[kBatch], f[kBatch];
  alignas(32) int32_t u[kBatch], v[kBatch];
  alignas(32) float lod[kBatch];
  alignas(32) uint32_t tc[kBatch];
  alignas(32) uint8_t wm[kBatch];   // write codes
  alignas(32) uint32_t fa[kBatch + 8], za[kBatch + 8];   // frame and depth buffer unit addresses
  SegmentPlan framePlan, depthPlan;
};

// The pipeline's entry points.
struct Pipeline {
  // The stages of a drawing state.
  void (*buildProgram)(Program& out, const DrawState& st);
  // The stages of one primitive (texture sampling, constant colours), once its planes are set.
  void (*chooseStages)(Prim& p, const Vertex* v, int nv);
  // Draws the part of a primitive inside [rx0, rx1) x [ry0, ry1).
  void (*drawPrim)(Work& w, const Prim& p, int32_t rx0, int32_t ry0, int32_t rx1, int32_t ry1);
};
const Pipeline& pipelineBaseline();
const Pipeline& pipelineAvx2();

}  // namespace gs::rast
