// The rasteriser: primitive set-up, batching, tiles and the per-pixel pipeline.
//
// Coverage: window coordinates are 12.4 fixed point (after XYOFFSET). Pixel (x, y) is the square
// [x, x + 1) x [y, y + 1) and is sampled at its centre (x + 0.5, y + 0.5). A triangle draws the pixels
// whose centres lie inside it; a centre exactly on an edge is drawn for left edges and for top edges
// (horizontal, interior below) only, so triangles sharing an edge never draw a pixel twice. A sprite
// draws the centres in [x0, x1) x [y0, y1). A line draws one pixel per column (or row, for steep
// lines) whose centre lies in [start, end) along its major axis. A point draws the pixel it lies in.
// Attributes are evaluated at the pixel centres.
//
// Primitives collect in a batch that shares one frame and depth buffer; a batch is drawn tile by
// tile (64 x 32 pixels), each tile by one thread taking its primitives in order, so any number of
// threads gives the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gs/memory.h"
#include "platform/gs/texture.h"

namespace gs {

struct Vertex {
  int32_t x = 0, y = 0;   // window coordinates, 12.4, XYOFFSET already subtracted
  uint32_t z = 0;
  uint32_t f = 0;         // fog coefficient 0..255
  uint32_t r = 0, g = 0, b = 0, a = 0;
  float s = 0, t = 0, q = 1;
  uint32_t u = 0, v = 0;  // 10.4 texel coordinates
};

struct TextureState {
  std::shared_ptr<const TexLevel> level[7];
  uint32_t levels = 1;          // levels usable (MXL + 1, at most 7)
  uint32_t tw = 0, th = 0;      // log2 of level 0's size
  uint32_t tfx = 0, tcc = 0;
  bool fst = false;
  uint32_t lcm = 0, mmag = 0, l = 0;
  // Minification, decoded from MMIN: bilinear within a level or nearest texel, and (mip-mapped
  // only) the two levels around the level of detail blended or the nearest level alone.
  bool minBilinear = false, mipBlend = false;
  int32_t k = 0;                // 1/16 levels
  uint32_t wms = 0, wmt = 0, minu = 0, maxu = 0, minv = 0, maxv = 0;
  bool operator==(const TextureState&) const = default;   // (the same levels: the same pointers)
};

// Everything a primitive's pixels depend on besides its vertices.
struct DrawState {
  // Frame and depth buffers.
  uint32_t fbp = 0, fbw = 1, fpsm = 0, fbmsk = 0;
  uint32_t zbp = 0, zpsm = 0x30;
  bool zte = false, zmsk = true;
  uint32_t ztst = 1;
  // Scissor, in pixels, inclusive.
  int32_t scx0 = 0, scx1 = 0, scy0 = 0, scy1 = 0;
  // Alpha test.
  bool ate = false;
  uint32_t atst = 1, aref = 0, afail = 0;
  // Blending.
  bool abe = false, pabe = false, colclamp = true, fba = false;
  uint32_t blendA = 0, blendB = 0, blendC = 0, blendD = 0, fix = 0;
  // Dithering (16-bit frames only).
  bool dthe = false;
  int32_t dimx[16] = {};
  // Fog.
  bool fge = false;
  uint32_t fogr = 0, fogg = 0, fogb = 0;
  // SCANMSK: 2 leaves even lines undrawn, 3 odd ones; other values draw every line.
  uint32_t scanmsk = 0;
  // Shading and texturing.
  bool iip = false, tme = false;
  TextureState tex;
  bool operator==(const DrawState&) const = default;
};

enum class PrimKind : uint8_t { Point, Line, Triangle, Sprite };

// Adds a primitive to the pending batch. `v` holds 1 (point), 2 (line, sprite) or 3 vertices; the
// last one is the one whose colour a flat primitive takes.
void rasterAdd(PrimKind kind, const Vertex* v, const DrawState& state, bool stateChanged);
// Adds the primitives whose vertices start at first[0], first[1]... in turn, as rasterAdd would with
// the same state for each (`stateChanged` telling of the first). Stops after one that gives the
// pending batches a page more, or hands a batch over (when the state of a textured primitive may have
// to be looked at again); returns how many it took (at least one when `n` is not 0). With `strip`,
// the vertices are those of one strip, in one array: a primitive starting a vertex on from the one
// before (first[i] == first[i - 1] + 1) shares the vertices they have in common, kept once.
uint32_t rasterAddRun(PrimKind kind, const Vertex* const* first, uint32_t n, const DrawState& state,
                      bool stateChanged, bool strip = false);

// Draws every pending primitive.
void rasterFlush();
// Whether a pending primitive may write one of `pages`.
bool rasterWrites(const PageSet& pages);
// Draws the pending primitives when any of them may write one of `pages`.
void rasterFlushIfWrites(const PageSet& pages);
// The same when any of them may read or write one of `pages` (before something writes them).
void rasterFlushIfTouches(const PageSet& pages);
// A write into local memory from outside the primitives (a piece of a host-to-local transfer, a local
// copy) run later, in order with them: `run(context, data, bytes, changed)` writes (raising the write
// counts of the blocks whose bytes it changes, and adding their pages to `changed`), on a raster
// worker or on the caller, after every primitive pending now that touches its pages and before every
// later one that does (and before any texture decode, CLUT load, read-back or scan-out of them, which
// wait for it as for the batches writing their pages). `reaped(context)` runs on the caller once it is
// done and its pages' write counts are noted. `data` is copied.
struct LaterWrite {
  void (*run)(void* context, const uint8_t* data, size_t bytes, PageSet& changed) = nullptr;
  void (*reaped)(void* context) = nullptr;
  void* context = nullptr;
};
// Queues `write`, which writes `writes` and reads `reads`, when a pending primitive touches those
// pages and there are workers to run it; returns false, taking nothing, when the caller should wait
// for those primitives (rasterFlushIfTouches) and write at once instead (nothing pending touches them,
// one thread draws, or the bytes held by queued writes would pass their bound).
bool rasterWriteLater(const LaterWrite& write, const PageSet& writes, const PageSet& reads, const uint8_t* data,
                      size_t bytes);
// Whether writes are queued so at all (else rasterWriteLater always returns false); on by default.
// Tests compare the two.
void rasterSetWriteLater(bool on);
bool rasterWriteLaterOn();
// Raised whenever the pages the pending primitives may write grow: while it stays the same, a set of
// pages they did not write stays unwritten.
uint64_t rasterPagesVersion();

// Counts since start, for tests and timing reports.
struct RasterStats {
  uint64_t batches = 0, parallelBatches = 0, prims = 0;
  // Why a batch was closed: the next primitive drew into another frame or depth buffer, it was full,
  // or something outside was about to read or write pages it draws (or asked for everything drawn).
  uint64_t frameBreaks = 0, fullBreaks = 0, flushBreaks = 0;
  uint64_t waits = 0;   // times the caller waited for a batch in flight
  uint64_t queued = 0;  // batches started behind ones still drawing that share pages with them
  uint64_t inPlace = 0; // batches started that sample levels in place (see TexLevel)
  uint64_t laterWrites = 0;   // writes into memory queued behind the batches using their pages
};
const RasterStats& rasterStats();

void rasterSetThreads(unsigned n);
// Batches covering fewer pixels than this are drawn by one worker thread, while the caller goes on
// (tests set 0 to tile every batch).
void rasterSetParallelArea(uint64_t pixels);
// The pixel pipeline: AVX2 when the processor has it and `avx2` is true (the default), else the
// baseline one. Returns whether AVX2 is in use.
bool rasterUseAvx2(bool avx2);
unsigned rasterThreadCount();

}  // namespace gs
