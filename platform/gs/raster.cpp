// The rasteriser (see raster.h for the coverage rules).
//
// A primitive's pixels are gathered, row after row, into batches of up to 128 fragments, and each batch
// goes through a fixed sequence of stages (shade, texture coordinates, texture sample, texture
// function, fog, alpha test, depth test, output). Each stage is a function chosen once per drawing
// state (the sample and output stages once per primitive), so no stage tests fixed state per pixel.
#include "platform/gs/raster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

#include <emmintrin.h>
#include <pthread.h>
#include <vector>

#include "platform/gs/gs_thread.h"
#include "platform/gs/raster_pipeline.h"
#include "platform/gs/regs.h"
#include "platform/host/settings.h"
#include "platform/host_alloc.h"
#include "platform/host/stage_clock.h"

namespace gs {
namespace {

using namespace rast;

constexpr int kTileW = 64, kTileH = 32;
constexpr int kTilesX = 2048 / kTileW, kTilesY = 2048 / kTileH;

Plane32 narrow(const Plane& p) { return {uint32_t(p.a), uint32_t(p.b), uint32_t(p.c)}; }

// The pixel pipeline: AVX2 where the processor has it.
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
const Pipeline* s_pipeline = hasAvx2() ? &pipelineAvx2() : &pipelineBaseline();
const Pipeline& pipe() { return *s_pipeline; }

// ---- primitive set-up ------------------------------------------------------------------------

// The nearest integer to v, halves away from zero (std::llround, without the library call), for
// |v| <= 2^62. The remainder after truncation is exact: below 2^52 the integer part is, and above it
// v is an integer already.
inline int64_t roundHalfAway(double v) {
  if (!(v == v)) return std::llround(v);   // (not a number: whatever the library gives)
  const int64_t i = int64_t(v);
  const double rest = v - double(i);
  return i + int64_t(rest >= 0.5) - int64_t(rest <= -0.5);
}

// The fixed-point plane of gradients (dx, dy) per pixel and value c at the origin pixel's centre.
inline Plane fixedPlane(double dx, double dy, double c) {
  constexpr double one = double(1 << kFrac);
  constexpr double lim = 70368744177664.0;   // 2^46: beyond any meaningful gradient
  Plane p;
  p.a = roundHalfAway(std::clamp(dx * one, -lim, lim));
  p.b = roundHalfAway(std::clamp(dy * one, -lim, lim));
  p.c = roundHalfAway(std::clamp(c * one, -lim * 4096, lim * 4096));
  return p;
}
// Plane from an attribute that is `c0` at (x0, y0) pixels with gradients (dx, dy) per pixel.
Plane makePlane(double c0, double x0, double y0, double dx, double dy, int ox, int oy) {
  return fixedPlane(dx, dy, c0 + dx * (ox + 0.5 - x0) + dy * (oy + 0.5 - y0));
}
Plane constPlane(double v) {
  Plane p;
  p.c = std::llround(v * double(1 << kFrac));
  return p;
}
Plane32 constPlane32(uint32_t v) { return {0, 0, v << kFrac}; }
PlaneF makePlaneF(double c0, double x0, double y0, double dx, double dy, int ox, int oy) {
  return {float(dx), float(dy), float(c0 + dx * (ox + 0.5 - x0) + dy * (oy + 0.5 - y0))};
}
PlaneD makePlaneD(double c0, double x0, double y0, double dx, double dy, int ox, int oy) {
  return {dx, dy, c0 + dx * (ox + 0.5 - x0) + dy * (oy + 0.5 - y0)};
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

  // Gradients per pixel: the two numerators of an attribute divided by the determinant as one pair
  // (SSE2, which every x86-64 processor has; each lane rounds as the scalar division would). The
  // planes start from vertex 0, moved to the centre of the origin pixel.
  const double x0 = double(X[0]) / 16.0, y0 = double(Y[0]) / 16.0;
  const double x10 = double(X[1]) / 16.0 - x0, x20 = double(X[2]) / 16.0 - x0;
  const double y10 = double(Y[1]) / 16.0 - y0, y20 = double(Y[2]) / 16.0 - y0;
  const __m128d d = _mm_set1_pd(x10 * y20 - x20 * y10);
  const __m128d across = _mm_set_pd(x10, y20), along = _mm_set_pd(x20, y10);
  const double cx = p.ox + 0.5 - x0, cy = p.oy + 0.5 - y0;
  struct Grad {
    double gx, gy;
  };
  // gx = (da1 y20 - da2 y10) / d, gy = (da2 x10 - da1 x20) / d, for da = a - a0.
  auto grad = [&](double a0, double a1, double a2) {
    const double da1 = a1 - a0, da2 = a2 - a0;
    const __m128d num = _mm_sub_pd(_mm_mul_pd(_mm_set_pd(da2, da1), across), _mm_mul_pd(_mm_set_pd(da1, da2), along));
    Grad g;
    _mm_storel_pd(&g.gx, _mm_div_pd(num, d));
    _mm_storeh_pd(&g.gy, _mm_div_pd(num, d));
    return g;
  };
  // An attribute the same at every vertex has gradients of zero (of either sign, which rounding to
  // integers drops) and its own value at every pixel centre.
  auto plane = [&](double a0, double a1, double a2) {
    if (a1 == a0 && a2 == a0) return fixedPlane(0, 0, a0);
    const Grad g = grad(a0, a1, a2);
    return fixedPlane(g.gx, g.gy, a0 + g.gx * cx + g.gy * cy);
  };
  auto planeF = [&](double a0, double a1, double a2) {
    const Grad g = grad(a0, a1, a2);
    return PlaneF{float(g.gx), float(g.gy), float(a0 + g.gx * cx + g.gy * cy)};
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
    const double z0 = v[0].z;
    const Grad g = grad(z0, v[1].z, v[2].z);
    p.z = PlaneD{g.gx, g.gy, z0 + g.gx * cx + g.gy * cy};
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

// ---- batch -----------------------------------------------------------------------------------
//
// The caller fills one batch while worker threads draw the ones before it. Batches drawing at the same
// time touch none of each other's pages: a batch that shares a page with one in flight is queued behind
// it, and its tiles are drawn once the earlier batch is done. Whatever reads or writes memory from
// outside (texture decoding, CLUT loads, transfers, scan-out) first waits for the batches that may
// write its pages, so the pixels are those of drawing every primitive in turn.
//
// The caller only records each primitive: its vertices, its state and a rectangle holding every pixel
// it may draw. The threads drawing a batch set its primitives up, a chunk each at a time; whoever
// finishes the last chunk sorts them into tiles (in order); then they draw the tiles.

struct FrameKey {
  uint32_t fbp, fbw, fpsm, zbp, zpsm;
  bool zte;
  bool operator==(const FrameKey&) const = default;
};

// A primitive as recorded: its state and program, and where its vertices start in the batch's
// vertex store (the next vertexCount(kind) of it). Primitives of a strip share their vertices there.
struct Recorded {
  const DrawState* st;
  const Program* prog;
  uint32_t first;
  PrimKind kind;
};

// Primitives a batch holds at most, so that they are still in the cache when its tiles are drawn.
constexpr uint32_t kBatchPrims = 2048;
// Primitives a thread sets up at a time.
constexpr uint32_t kSetupChunk = 64;

int vertexCount(PrimKind kind) {
  return kind == PrimKind::Triangle ? 3 : (kind == PrimKind::Point ? 1 : 2);
}

// The batches' own lists are on the host's heap: a batch still drawing holds nothing of the console's.
template <class T>
using HostVector = std::vector<T, host::Allocator<T>>;
// A list whose elements keep their addresses as it grows, and which keeps its storage when emptied:
// a batch's states and programs come and go with every batch.
template <class T>
class StableList {
 public:
  StableList() = default;
  StableList(const StableList&) = delete;
  StableList& operator=(const StableList&) = delete;
  ~StableList() {
    clear();
    for (Slot* c : chunks_) host::Allocator<Slot>().deallocate(c, kChunk);
  }
  bool empty() const { return size_ == 0; }
  T& back() { return at(size_ - 1); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(host::Allocator<Slot>().allocate(kChunk));
    T* p = ::new (static_cast<void*>(chunks_[size_ / kChunk][size_ % kChunk].bytes)) T(std::forward<Args>(args)...);
    ++size_;
    return *p;
  }
  // An element left default-initialised (a trivial type is not cleared), for the caller to fill.
  T& emplace_back_uninitialised() {
    if (size_ == chunks_.size() * kChunk) chunks_.push_back(host::Allocator<Slot>().allocate(kChunk));
    T* p = ::new (static_cast<void*>(chunks_[size_ / kChunk][size_ % kChunk].bytes)) T;
    ++size_;
    return *p;
  }
  void clear() {
    for (size_t i = 0; i < size_; ++i) at(i).~T();
    size_ = 0;
  }

 private:
  static constexpr size_t kChunk = 16;
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  T& at(size_t i) { return *std::launder(reinterpret_cast<T*>(chunks_[i / kChunk][i % kChunk].bytes)); }
  HostVector<Slot*> chunks_;
  size_t size_ = 0;
};

// A list of at most N elements, allocated once and left uninitialised (each element is copied in
// before it is read): a batch's records and vertices, which need no check for room as they grow.
template <class T, uint32_t N>
class FixedList {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  FixedList() : data_(host::Allocator<T>().allocate(N)) {}
  FixedList(const FixedList&) = delete;
  FixedList& operator=(const FixedList&) = delete;
  ~FixedList() { host::Allocator<T>().deallocate(data_, N); }
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T* data() const { return data_; }
  const T& operator[](uint32_t i) const { return data_[i]; }
  void push_back(const T& e) { data_[size_++] = e; }
  // Copies `n` (1 to 3) elements from `src` to the end.
  void append(const T* src, uint32_t n) {
    void* const to = data_ + size_;
    switch (n) {
      case 3: std::memcpy(to, src, 3 * sizeof(T)); break;
      case 2: std::memcpy(to, src, 2 * sizeof(T)); break;
      default: std::memcpy(to, src, sizeof(T)); break;
    }
    size_ += n;
  }
  void clear() { size_ = 0; }

 private:
  T* data_;
  uint32_t size_ = 0;
};

// Batches: one being filled, the others drawing or free.
constexpr unsigned kBatches = 16;
// Bytes the writes queued behind the batches hold at most (beyond, a write waits for the batches and
// is done at once), and the room a free batch keeps for the next one's.
constexpr size_t kLaterBytes = size_t(1) << 20;
constexpr size_t kKeptLaterBytes = size_t(256) << 10;

// How a batch in flight is shared out: the caller sets it up before it opens the batch.
//
// A batch may start while earlier batches that share pages with it are still drawing: its primitives
// are set up and binned at once, but its tiles wait until those batches are done (`after`: the slot
// and number of each), so the pixels are those of drawing the batches in turn. Whoever draws the last
// tile of a batch marks it done and goes on to look for the batches that waited for it (and wakes the
// sleeping workers for a tiled one).
struct Job {
  uint32_t chunk = kSetupChunk, chunks = 0;
  bool tiled = false;
  uint64_t number = 0;   // counts the batches started, from 1
  unsigned after = 0;    // earlier batches this one's tiles wait for
  unsigned afterSlot[kBatches - 1];
  uint64_t afterNumber[kBatches - 1];
  std::atomic<uint32_t> tilesDone{0};
  std::atomic<uint64_t> doneNumber{0};   // the number of the last batch in this slot drawn to the end
  std::atomic<uint32_t> nextChunk{0}, chunksDone{0}, next{0};
  std::atomic<uint32_t> binned{0};
  std::atomic<bool> chained{false};   // the sleeping workers have been woken for its tiles
  std::atomic<uint32_t> open{0};      // not kClosed while workers may join
  std::atomic<uint32_t> active{0};    // workers inside it; the caller sleeps on it
  // Threads asleep on `binned` or `active`: without any, a change of either wakes nobody (a wake-up is a
  // system call even when nobody sleeps on the word).
  std::atomic<uint32_t> sleeping{0};
};
constexpr uint32_t kClosed = 0;

// The bin of a batch drawn in one piece.
constexpr uint32_t kWholeBatch = kTilesX * kTilesY;
// The one tile of a write into memory run in order with the batches (see rasterWriteLater).
constexpr uint32_t kLaterTile = kWholeBatch + 1;

struct Batch {
  Job job;
  StableList<DrawState> states;
  StableList<Program> programs;
  const DrawState* state = nullptr;   // the one of `states` the last primitive took, and its program
  const Program* program = nullptr;
  // The last states of `states` taken as they came (no level decoded in place of one sampled in
  // place), with their programs and digests (see stateDigest), the newest at recentAt - 1. (A
  // drawn frame's batch seldom has more states than this.)
  static constexpr uint32_t kRecent = 32;
  const DrawState* recentState[kRecent];
  const Program* recentProgram[kRecent];
  uint64_t recentDigest[kRecent];
  uint32_t recentCount = 0, recentAt = 0;
  FixedList<Recorded, kBatchPrims> recorded;
  FixedList<Vertex, 3 * kBatchPrims> vertices;   // the recorded primitives', a strip's shared ones kept once
  HostVector<Prim> prims = HostVector<Prim>(kBatchPrims);   // set up from `recorded`
  HostVector<uint8_t> drawn = HostVector<uint8_t>(kBatchPrims);   // prims[i] has pixels (bytes: set by several threads)
  FrameKey key{};
  PageSet framePages, depthPages;
  bool depthWrites = false;   // some primitive writes depthPages (else they are only read)
  // The pages its primitives read through levels sampled in place (see TexLevel), when any do.
  PageSet readPages;
  bool readsInPlace = false;
  // A write into memory in place of primitives (see rasterWriteLater): it writes framePages and reads
  // readPages, and its one tile (kLaterTile) runs it on its copy of the data.
  bool later = false;
  LaterWrite write;
  HostVector<uint8_t> data;
  mutable PageSet changed;   // the pages whose bytes it changed
  // Pages that batches started while it was queued write: their write counts are raised once it is
  // done (it raises its own blocks' meanwhile, on whichever thread runs it).
  PageSet noteAfter;
  HostVector<HostVector<uint32_t>> bins = HostVector<HostVector<uint32_t>>(kTilesX * kTilesY);
  HostVector<uint32_t> usedTiles;
  int32_t bx0 = 2048, by0 = 2048, bx1 = 0, by1 = 0;
  uint64_t area = 0;
  // The tiles some primitive's rectangle has reached, a row of tiles a word. A tile lies inside one
  // page of every frame and depth format (their pages are 64 x 32 or 64 x 64 pixels, and buffers start
  // on a page), so a primitive within tiles reached already adds no page.
  uint32_t reached[kTilesY] = {};
  static_assert(kTilesX <= 32);

  bool live() const { return later || !recorded.empty(); }
  bool touches(const PageSet& pages) const {
    return live() && (framePages.intersects(pages) || depthPages.intersects(pages) ||
                                 (readsInPlace && readPages.intersects(pages)));
  }
  bool writes(const PageSet& pages) const {
    return live() && (framePages.intersects(pages) || (depthWrites && depthPages.intersects(pages)));
  }
  void clear() {
    for (uint32_t tile : usedTiles)
      if (tile < kWholeBatch) bins[tile].clear();   // (not the whole batch's or a write's tile)
    usedTiles.clear();
    recorded.clear();
    vertices.clear();
    states.clear();
    programs.clear();
    recentCount = recentAt = 0;
    framePages.clear();
    depthPages.clear();
    depthWrites = false;
    if (readsInPlace) readPages.clear(), readsInPlace = false;
    if (later) {
      later = false;
      data.clear();
      if (data.capacity() > kKeptLaterBytes) HostVector<uint8_t>().swap(data);
      changed.clear();
      noteAfter.clear();
    }
    std::memset(reached, 0, sizeof reached);
    bx0 = by0 = 2048;
    bx1 = by1 = 0;
    area = 0;
  }
  // Makes the recent state equal to `st` (of digest `d`), if there is one, the batch's state.
  bool reuse(const DrawState& st, uint64_t d) {
    for (uint32_t k = 0; k < recentCount; ++k)
      if (recentDigest[k] == d && *recentState[k] == st) {
        state = recentState[k], program = recentProgram[k];
        return true;
      }
    return false;
  }
  // Keeps the batch's state (of digest `d`) among the recent ones, in place of the oldest.
  void noteRecent(uint64_t d) {
    recentState[recentAt] = state, recentProgram[recentAt] = program, recentDigest[recentAt] = d;
    recentAt = (recentAt + 1) % kRecent;
    recentCount = std::min(recentCount + 1, kRecent);
  }
  // Marks the tiles of the pixel rectangle [x0, x1) x [y0, y1) reached; tells whether it reaches a
  // tile for the first time.
  bool reach(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const uint32_t tx0 = uint32_t(x0) / kTileW, tx1 = uint32_t(x1 - 1) / kTileW;
    const uint32_t mask = uint32_t((uint64_t(2) << tx1) - (uint64_t(1) << tx0));
    uint32_t fresh = 0;
    for (uint32_t ty = uint32_t(y0) / kTileH, ty1 = uint32_t(y1 - 1) / kTileH; ty <= ty1; ++ty)
      fresh |= mask & ~reached[ty], reached[ty] |= mask;
    return fresh != 0;
  }
  // Sets up the recorded primitives [first, last).
  void setUp(uint32_t first, uint32_t last) {
    for (uint32_t i = first; i < last; ++i) {
      const Recorded& r = recorded[i];
      const Vertex* const v = vertices.data() + r.first;
      Prim& p = prims[i];
      p.st = r.st;
      p.prog = r.prog;
      p.kind = r.kind;
      bool ok = false;
      switch (r.kind) {
        case PrimKind::Triangle: ok = setupTriangle(p, v); break;
        case PrimKind::Sprite: ok = setupSprite(p, v); break;
        case PrimKind::Line: ok = setupLine(p, v); break;
        case PrimKind::Point: ok = setupPoint(p, v); break;
      }
      if (ok) pipe().chooseStages(p, v, vertexCount(r.kind));
      drawn[i] = ok;
    }
  }
  // Whether the primitives' rectangles are under half a tile on average. One thread drawing such a
  // batch draws each primitive whole, in order: in tiles, the many that cross a tile's side would
  // be started once a tile, and the tiles' few pixels each kept nothing in the cache worth having.
  bool smallPrims() const { return area <= uint64_t(recorded.size()) * (kTileW * kTileH / 2); }
  // Sorts the set-up primitives into the tiles they cover; without `split`, into one bin holding
  // the whole batch (kWholeBatch).
  void bin(bool split) {
    if (!split) {
      if (std::find(drawn.begin(), drawn.begin() + recorded.size(), 1) != drawn.begin() + recorded.size())
        usedTiles.push_back(kWholeBatch);
      return;
    }
    for (uint32_t i = 0, n = uint32_t(recorded.size()); i < n; ++i) {
      if (!drawn[i]) continue;
      const Prim& p = prims[i];
      for (int32_t ty = p.y0 / kTileH; ty <= (p.y1 - 1) / kTileH; ++ty)
        for (int32_t tx = p.x0 / kTileW; tx <= (p.x1 - 1) / kTileW; ++tx) {
          const uint32_t tile = uint32_t(ty * kTilesX + tx);
          if (bins[tile].empty()) usedTiles.push_back(tile);
          bins[tile].push_back(i);
        }
    }
  }
};
// Adds the pages of the rectangle [x0, x1) x [y0, y1) of a buffer to `set`; tells whether it gained any.
bool addPages(PageSet& set, uint32_t psm, uint32_t bp, uint32_t bw, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const Layout* l = layoutFor(psm);
  if (!l) return false;
  const uint32_t px = uint32_t(x0) >> l->pageShiftX, py = uint32_t(y0) >> l->pageShiftY;
  if (px == uint32_t(x1 - 1) >> l->pageShiftX && py == uint32_t(y1 - 1) >> l->pageShiftY) {
    // One page (as addRectPages counts them): the usual case for small primitives.
    const uint32_t block = bp + 32 * (px + py * l->pagesPerRow(bw)), page = (block / 32) % kPages;
    const uint32_t next = (page + 1) % kPages;
    const bool gained = !set.test(page) || (block % 32 && !set.test(next));
    set.set(page);
    if (block % 32) set.set(next);
    return gained;
  }
  const PageSet before = set;
  addRectPages(set, psm, bp, bw, uint32_t(x0), uint32_t(y0), uint32_t(x1), uint32_t(y1));
  return std::memcmp(before.bits, set.bits, sizeof set.bits) != 0;
}

// The buffers `state` draws into, as a batch keys them.
FrameKey frameKey(const DrawState& state) {
  return {state.fbp, state.fbw, state.fpsm, state.zte ? state.zbp : 0u, state.zte ? state.zpsm : 0u, state.zte};
}
// The frame and depth pages `state`'s primitives may write in the pixel rectangle [x0, x1) x [y0, y1)
// (a masked depth buffer is only read).
PageSet drawnPages(const DrawState& state, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  PageSet drawn;
  addPages(drawn, state.fpsm, state.fbp, state.fbw, x0, y0, x1, y1);
  if (state.zte && !state.zmsk) addPages(drawn, state.zpsm, state.zbp, state.fbw, x0, y0, x1, y1);
  return drawn;
}

Batch s_batches[kBatches];
unsigned s_current = 0;              // the batch being filled
unsigned s_flight[kBatches];         // the batches drawing, oldest first
unsigned s_flying = 0;
uint64_t s_started = 0;              // batches started on the workers
RasterStats s_stats;
uint64_t s_pagesVersion = 0;

Batch& current() { return s_batches[s_current]; }

// The program of the last state a primitive came with, kept once its batch is handed over: the next
// batch, when it starts with the same state (after a flush, or a full batch), takes it instead of
// building it again.
Program s_lastProgram;
bool s_lastProgramKept = false;
void keepLastProgram(const Batch& b) {
  if (b.states.empty()) return;
  s_lastProgram = *b.program;
  s_lastProgramKept = true;
}
Batch& flying(unsigned k) { return s_batches[s_flight[k]]; }

void drawTile(Work& w, const Batch& b, uint32_t tile) {
  if (tile == kLaterTile) {
    b.write.run(b.write.context, b.data.data(), b.data.size(), b.changed);
    return;
  }
  const Prim* prims = b.prims.data();
  if (tile == kWholeBatch) {
    for (uint32_t i = 0, n = uint32_t(b.recorded.size()); i < n; ++i) {
      if (!b.drawn[i]) continue;
      if (i + 1 < n) {   // the next primitive's record, fetched while this one draws
        const char* next = reinterpret_cast<const char*>(prims + i + 1);
        for (size_t at = 0; at < sizeof(Prim); at += 64) __builtin_prefetch(next + at);
      }
      pipe().drawPrim(w, prims[i], b.bx0, b.by0, b.bx1, b.by1);
    }
    return;
  }
  int32_t tx = int32_t(tile % kTilesX), ty = int32_t(tile / kTilesX);
  int32_t rx0 = tx * kTileW, ry0 = ty * kTileH;
  const HostVector<uint32_t>& bin = b.bins[tile];
  for (size_t k = 0, n = bin.size(); k < n; ++k) {
    if (k + 1 < n) {   // the next primitive's record, fetched while this one draws
      const char* next = reinterpret_cast<const char*>(prims + bin[k + 1]);
      for (size_t at = 0; at < sizeof(Prim); at += 64) __builtin_prefetch(next + at);
    }
    pipe().drawPrim(w, prims[bin[k]], rx0, ry0, rx0 + kTileW, ry0 + kTileH);
  }
}

// How long a worker looks for a new batch before it sleeps.
constexpr auto kLookFor = std::chrono::microseconds(50);
// How long a thread spins on a short wait (a batch's binning, the other threads' last tiles) before
// it sleeps in the kernel.
constexpr auto kShortWait = std::chrono::microseconds(200);

void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Spins until `done()` or until `limit` has passed (the clock is read every 64 rounds); tells whether
// `done()` came true.
template <class Done>
bool spinFor(std::chrono::nanoseconds limit, Done done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      spinPause();
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

// Returns once `word` differs from `value`: a short spin, then sleeps, counted in `sleeping` (which
// whoever changes the word reads after it, so that either it sees the sleeper or the sleeper its change).
void waitWhileEquals(const std::atomic<uint32_t>& word, uint32_t value, std::atomic<uint32_t>& sleeping) {
  if (spinFor(kShortWait, [&] { return word.load(std::memory_order_acquire) != value; })) return;
  sleeping.fetch_add(1);
  while (word.load() == value) word.wait(value);
  sleeping.fetch_sub(1);
}

// Worker threads setting up and drawing the batches in flight; the caller helps with the one it waits
// for. A small batch goes to one worker, set up in one piece, so that the caller goes on recording
// meanwhile; the batches drawing at once touch none of each other's pages.
//
// Waking a sleeping thread is a system call that costs the waker several microseconds, so for a small
// batch the caller wakes nobody while a worker is looking for work, and at most one sleeper otherwise.
// A tiled batch (a few a frame) wants every worker at once: the caller wakes all the sleepers, since
// workers woken one from another would start a wake-up latency apart; should a worker join first, it
// wakes them instead (and for a batch queued behind others, whoever finishes those). The counts are
// sequentially consistent on both sides, so a batch is never left without a worker that sees it: a
// worker counts itself as looking or sleeping before it reads `published_` the last time, and the
// caller publishes before it reads the counts.
class Pool {
 public:
  ~Pool() { stop(); }
  unsigned size() const { return wanted_; }
  // The workers are plain threads of the host, which take nothing from the console's heap (as
  // std::thread's state would, for as long as a worker runs).
  void resize(unsigned workers) {
    if (workers == wanted_) return;
    stop();
    quit_.store(false);
    wanted_ = workers;
    startGeneration_ = published_.load();   // a new worker waits for the next batch
    for (unsigned i = 0; i < workers; ++i) {
      pthread_t t;
      if (pthread_create(&t, nullptr, &Pool::entry, this) != 0) break;   // fewer: the caller draws more
      threads_.push_back(t);
    }
  }
  void start(Batch& b, bool oneWorker) {
    Job& j = b.job;
    const uint32_t count = uint32_t(b.recorded.size());
    j.chunk = oneWorker ? std::max(count, 1u) : kSetupChunk;
    j.chunks = (count + j.chunk - 1) / j.chunk;
    j.nextChunk.store(0, std::memory_order_relaxed);
    j.chunksDone.store(0, std::memory_order_relaxed);
    j.binned.store(b.later ? 1 : 0, std::memory_order_relaxed);   // (a write has its one tile already)
    j.next.store(0, std::memory_order_relaxed);
    j.tilesDone.store(0, std::memory_order_relaxed);
    j.tiled = !oneWorker;
    j.chained.store(false, std::memory_order_relaxed);
    j.open.store(1);
    published_.fetch_add(1);
    if (sleepers_.load() == 0) return;
    // A batch whose earlier ones are still drawing is taken up by whoever finishes them: that thread
    // looks at every open batch once it is done, and this one is open by then.
    if (!oneWorker) {
      // A tiled batch wants every worker at once: waking them one from another would put several
      // wake-up latencies before the last one starts. (Leaving the wake-up to a worker already looking
      // for work saves the caller a system call but starts large fills later.)
      if (earlierDone(j) && !j.chained.exchange(true)) published_.notify_all();
    } else if (looking_.load() == 0 && earlierDone(j)) {
      published_.notify_one();
    }
  }
  // Returns once the batch is drawn. (The caller has set up and binned it, or waited for that, and
  // taken the last tile once its own work returns; then no worker joins, and those inside finish.)
  // The batches it waits for are drawn already.
  void wait(Batch& b) {
    Job& j = b.job;
    const bool drewLast = work(b, true, true);
    j.open.store(kClosed);
    if (!spinFor(kShortWait, [&] { return j.active.load() == 0; })) {
      j.sleeping.fetch_add(1);
      for (uint32_t n; (n = j.active.load()) != 0;) j.active.wait(n);
      j.sleeping.fetch_sub(1);
    }
    if (drewLast) kick();
  }

 private:
  // Sets up, bins and draws what is left of the batch; tells whether this thread marked it done.
  // (The caller's batch has nothing left to wait for: see finish.)
  bool work(Batch& b, bool waitForBinning, bool caller = false) {
    static thread_local Work w;
    Job& j = b.job;
    const uint32_t count = uint32_t(b.recorded.size());
    bool markedDone = false;
    for (;;) {
      const uint32_t c = j.nextChunk.fetch_add(1);
      if (c >= j.chunks) break;
      b.setUp(c * j.chunk, std::min(count, (c + 1) * j.chunk));
      // (The count's read-modify-writes order every chunk's set-up before the binning.)
      if (j.chunksDone.fetch_add(1, std::memory_order_acq_rel) + 1 == j.chunks) {
        b.bin(j.tiled || !b.smallPrims());
        j.binned.store(1);
        if (j.sleeping.load() != 0) j.binned.notify_all();
        if (b.usedTiles.empty()) j.doneNumber.store(j.number), markedDone = true, wakeForTiles();
      }
    }
    if (j.binned.load() == 0) {
      if (!waitForBinning) return markedDone;
      waitWhileEquals(j.binned, 0, j.sleeping);
    }
    if (!caller && !earlierDone(j)) return markedDone;
    const uint32_t tiles = uint32_t(b.usedTiles.size());
    for (;;) {
      const uint32_t i = j.next.fetch_add(1);
      if (i >= tiles) break;
      drawTile(w, b, b.usedTiles[i]);
      if (j.tilesDone.fetch_add(1) + 1 == tiles) j.doneNumber.store(j.number), markedDone = true;
    }
    if (markedDone) wakeForTiles();
    return markedDone;
  }
  // Whether the batches the job's tiles wait for are drawn.
  static bool earlierDone(const Job& j) {
    for (unsigned d = 0; d < j.after; ++d)
      if (s_batches[j.afterSlot[d]].job.doneNumber.load() < j.afterNumber[d]) return false;
    return true;
  }
  // Whether the batch has work that a worker may take now: a chunk to set up, or tiles once binned
  // and once the batches before it are done.
  static bool hasWork(const Batch& b) {
    const Job& j = b.job;
    if (j.nextChunk.load(std::memory_order_relaxed) < j.chunks) return true;
    return j.binned.load() != 0 && j.next.load(std::memory_order_relaxed) < b.usedTiles.size() && earlierDone(j);
  }
  // After a batch is done, or when a worker finds new work: a tiled batch whose earlier batches are
  // done wants every worker for its tiles, and nobody has woken them yet (the caller leaves that to a
  // worker looking for work). (Another batch is read as join does: counted in, so that the caller does
  // not start it again meanwhile.)
  void wakeForTiles() {
    for (Batch& b : s_batches) {
      Job& j = b.job;
      if (j.open.load(std::memory_order_relaxed) == kClosed || j.chained.load(std::memory_order_relaxed)) continue;
      j.active.fetch_add(1);
      const bool wake = j.open.load() != kClosed && j.tiled && earlierDone(j) && !j.chained.exchange(true);
      if (j.active.fetch_sub(1) == 1 && j.sleeping.load() != 0) j.active.notify_one();
      if (!wake) continue;
      published_.fetch_add(1);   // for the workers looking for work
      if (sleepers_.load() != 0) published_.notify_all();
    }
  }
  // After this thread drew the last tile of a batch outside the workers' loop: a small batch waiting
  // for it may have tiles to draw now, which a worker looking for a new batch would not notice.
  void kick() {
    bool any = false;
    for (const Batch& b : s_batches)
      if (b.job.open.load() != kClosed && b.job.after && !b.job.tiled && hasWork(b)) any = true;
    if (!any) return;
    published_.fetch_add(1);
    if (sleepers_.load() != 0 && looking_.load() == 0) published_.notify_one();
  }
  // Helps with the batch if it is open and has work; tells whether it did.
  bool join(Batch& b) {
    Job& j = b.job;
    if (j.open.load(std::memory_order_relaxed) == kClosed) return false;
    j.active.fetch_add(1);
    // From here the caller waits for this worker before it empties the batch or starts it again.
    const bool helps = j.open.load() != kClosed && hasWork(b);
    if (helps) {
      if (j.tiled && sleepers_.load() != 0 && !j.chained.load() && earlierDone(j) && !j.chained.exchange(true))
        published_.notify_all();
      // Tiles come soon after the last chunk of a tiled batch; a small one is left to its own worker.
      work(b, j.tiled);
    }
    if (j.active.fetch_sub(1) == 1 && j.sleeping.load() != 0) j.active.notify_one();
    return helps;
  }
  // The generation after `seen`, once it is published.
  uint32_t nextGeneration(uint32_t seen) {
    // Batches come a few hundred microseconds apart in a drawn frame: a worker that has just finished
    // one looks for the next for a while before it sleeps, which saves the caller the wake-up.
    looking_.fetch_add(1);
    uint32_t g = seen;
    if (spinFor(kLookFor, [&] { return (g = published_.load(std::memory_order_acquire)) != seen; })) {
      looking_.fetch_sub(1);
      return g;
    }
    sleepers_.fetch_add(1);
    looking_.fetch_sub(1);
    while ((g = published_.load()) == seen) published_.wait(seen);
    sleepers_.fetch_sub(1);
    return g;
  }
  static void* entry(void* pool) {
    static_cast<Pool*>(pool)->loop();
    return nullptr;
  }
  void loop() {
    uint32_t seen = startGeneration_;
    for (;;) {
      seen = nextGeneration(seen);
      if (quit_.load()) return;
      // A tiled batch the caller woke nobody for: the others first.
      if (sleepers_.load() != 0) wakeForTiles();
      // Every batch open now or published meanwhile, until a round finds nothing to do.
      for (bool helped = true; helped;) {
        helped = false;
        for (Batch& b : s_batches) helped = join(b) || helped;
      }
    }
  }
  void stop() {
    quit_.store(true);
    published_.fetch_add(1);
    published_.notify_all();
    for (pthread_t t : threads_) pthread_join(t, nullptr);
    threads_.clear();
    wanted_ = 0;
  }
  HostVector<pthread_t> threads_;
  unsigned wanted_ = 0;
  uint32_t startGeneration_ = 0;
  std::atomic<uint32_t> published_{0};  // raised for every batch opened; workers sleep on it
  std::atomic<uint32_t> looking_{0}, sleepers_{0};
  std::atomic<bool> quit_{false};
};

unsigned s_threads = 0;   // 0: as the settings say (--raster-threads), else one per core
Pool& pool() {
  static Pool p;
  return p;
}
unsigned effectiveThreads() {
  if (s_threads) return s_threads;
  if (const unsigned asked = host::settings().rasterThreads) return asked;
  // Read once: the library asks the system for the core count on every call, and this runs for
  // every batch.
  static const unsigned s_cores = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
  return s_cores;
}

// Batches smaller than this are drawn by one thread (same tiles, same result).
uint64_t s_parallelArea = 32 * 1024;

bool apart(const Batch& a, const Batch& b);

size_t s_laterBytes = 0;   // the data the writes in flight hold

// A write in flight is done: the write counts of the pages it changed, and of those batches started
// behind it write, are raised, and its owner is told.
void reapLater(Batch& b) {
  if (b.changed.any()) notePagesWrittenByBlocks(b.changed);
  if (b.noteAfter.any()) notePagesWritten(b.noteAfter);
  s_laterBytes -= b.data.size();
  b.write.reaped(b.write.context);
}

// Waits for the k-th batch in flight and empties it, after the earlier ones it shares pages with
// (those its tiles wait for, or they are drawn already).
void finish(unsigned k) {
  for (unsigned e = 0; e < k;)
    if (apart(flying(e), flying(k))) {
      ++e;
    } else {
      const unsigned slot = s_flight[k];
      finish(e);   // and any before it that it waits for: k moves down
      k = unsigned(std::find(s_flight, s_flight + s_flying, slot) - s_flight);
      e = 0;
    }
  ++s_stats.waits;
  host::StageScope stage(host::Stage::GsFill);
  Batch& b = flying(k);
  pool().wait(b);
  std::copy(s_flight + k + 1, s_flight + s_flying, s_flight + k);
  --s_flying;
  // (Out of the list first: its owner may queue or wait for more.)
  if (b.later) reapLater(b);
  b.clear();
}

void waitInFlight() {
  while (s_flying) finish(0);
}

// Waits for the batches in flight that write any of `pages` (with `reads`, also those reading one).
void waitForWriters(const PageSet& pages, bool reads = false) {
  for (unsigned k = 0; k < s_flying;)
    if (reads ? flying(k).touches(pages) : flying(k).writes(pages)) finish(k), k = 0;   // (which may finish some before it)
    else ++k;
}

// Counts a batch that starts drawing and raises the generations of the pages it writes. Those a
// write in flight writes are left to it (it raises its blocks' counts on another thread meanwhile).
void noteStarted(const Batch& b) {
  ++s_stats.batches;
  if (b.readsInPlace) ++s_stats.inPlace;
  PageSet written = b.framePages;
  if (b.depthWrites) written.merge(b.depthPages);
  for (unsigned k = 0; k < s_flying; ++k) {
    Batch& m = flying(k);
    if (!m.later) continue;
    for (uint32_t i = 0; i < kPages / 64; ++i) {
      const uint64_t both = written.bits[i] & m.framePages.bits[i];
      m.noteAfter.bits[i] |= both;
      written.bits[i] &= ~both;
    }
  }
  notePagesWritten(written);
}

// Draws a batch on the calling thread and empties it.
void drawHere(Batch& b) {
  static Work w;
  b.setUp(0, uint32_t(b.recorded.size()));
  // Where frame and depth buffer share memory, tiles could see each other's writes: every primitive
  // is drawn over the whole area in order.
  b.bin(!b.smallPrims() && !b.framePages.intersects(b.depthPages));
  for (uint32_t tile : b.usedTiles) drawTile(w, b, tile);
  b.clear();
}

// Whether two batches may draw at the same time: neither touches a page of the other's buffers.
bool apart(const Batch& a, const Batch& b) {
  PageSet pages = a.framePages;
  pages.merge(a.depthPages);
  if (pages.intersects(b.framePages) || pages.intersects(b.depthPages)) return false;
  // A batch reading pages in place and one drawing into them: the later one waits for the earlier.
  if (b.readsInPlace && pages.intersects(b.readPages)) return false;
  return !a.readsInPlace || (!a.readPages.intersects(b.framePages) && !a.readPages.intersects(b.depthPages));
}

bool apartFromFlying(const Batch& b) {
  for (unsigned k = 0; k < s_flying; ++k)
    if (!apart(b, flying(k))) return false;
  return true;
}

// Puts the batches in flight that `b` shares pages with among those its job waits for.
void queueBehindFlying(Batch& b) {
  Job& j = b.job;
  for (unsigned k = 0; k < s_flying; ++k)
    if (!apart(b, flying(k))) j.afterSlot[j.after] = s_flight[k], j.afterNumber[j.after++] = flying(k).job.number;
}

// The first batch neither current nor in flight (there is one while those are fewer than kBatches).
unsigned freeBatch() {
  unsigned slot = 0;
  while (slot == s_current || std::find(s_flight, s_flight + s_flying, slot) != s_flight + s_flying) ++slot;
  return slot;
}

// Starts drawing the current batch, once the batches in flight that share a page with it are drawn:
// on the workers, tiled, or by one of them when it is small (then a free batch becomes current), or
// at once on this thread when there are no workers or it cannot be split into tiles.
void submit() {
  Batch& b = current();
  keepLastProgram(b);
  if (b.recorded.empty()) {
    b.clear();
    return;
  }
  host::StageScope stage(host::Stage::GsFill);
  const unsigned threads = effectiveThreads();
  const bool here = threads <= 1 || b.framePages.intersects(b.depthPages);
  const bool small = b.area < s_parallelArea;
  Job& j = b.job;
  j.after = 0;
  if (here || pool().size() != threads - 1) {
    waitInFlight();
  } else {
    queueBehindFlying(b);
  }
  noteStarted(b);
  if (here) {
    drawHere(b);
    return;
  }
  pool().resize(threads - 1);
  j.number = ++s_started;
  if (j.after) ++s_stats.queued;
  pool().start(b, small);
  if (!small) ++s_stats.parallelBatches;
  s_flight[s_flying++] = s_current;
  if (s_flying == kBatches) finish(0);
  s_current = freeBatch();   // filled next
}

}  // namespace

namespace {

void flushIfUses(const PageSet& pages, bool reads);

// The first level `state` samples in place, if it does (a mip chain's levels are all in place or none).
const TexLevel* inPlaceLevel(const DrawState& state) {
  return state.tme && state.tex.level[0] && state.tex.level[0]->inPlace ? state.tex.level[0].get() : nullptr;
}
// The pages of every level a state sampling in place reads.
PageSet inPlacePages(const DrawState& state) {
  PageSet pages = state.tex.level[0]->pages;
  for (uint32_t l = 1; l < state.tex.levels; ++l) pages.merge(state.tex.level[l]->pages);
  return pages;
}

// A few of the settings that most often tell two states apart, mixed into one word: states of
// different digests differ.
uint64_t stateDigest(const DrawState& st) {
  uint64_t d = reinterpret_cast<uintptr_t>(st.tex.level[0].get());
  const auto mix = [&d](uint64_t v) { d = (d ^ v) * 0x9E3779B97F4A7C15ull; };
  mix(uint64_t(st.fbp) | uint64_t(st.zbp) << 32);
  mix(uint64_t(st.tme) | uint64_t(st.abe) << 1 | uint64_t(st.iip) << 2 | uint64_t(st.fge) << 3 | uint64_t(st.zte) << 4 |
      uint64_t(st.zmsk) << 5 | uint64_t(st.ate) << 6 | uint64_t(st.ztst) << 8 | uint64_t(st.atst) << 12 |
      uint64_t(st.aref) << 16 | uint64_t(st.blendA | st.blendB << 2 | st.blendC << 4 | st.blendD << 6) << 24 |
      uint64_t(st.fix) << 32 | uint64_t(st.tex.tfx | st.tex.tcc << 2) << 40);
  mix(uint64_t(uint32_t(st.scx0) | uint32_t(st.scx1) << 16) | uint64_t(uint32_t(st.scy0) | uint32_t(st.scy1) << 16) << 32);
  return d;
}

// Makes a copy of `state` (and its program) the current batch's state. A state sampling a level in
// place puts the level's pages among the batch's reads; a batch already drawing into them is handed
// over first (its tiles would see each other's writes).
Batch& useState(const DrawState& state, bool stateChanged) {
  Batch* cur = &current();
  const TexLevel* reads = inPlaceLevel(state);
  const PageSet pages = reads ? inPlacePages(state) : PageSet{};
  if (reads && cur->writes(pages)) {
    ++s_stats.flushBreaks;
    submit();
    cur = &current();
  }
  // A state the batch has taken a moment ago (settings or textures switching back and forth) is taken
  // again with its program (a copy given a level decoded in place of one sampled in place is not kept
  // among them: see useDecoded).
  const uint64_t digest = stateDigest(state);
  if (cur->reuse(state, digest)) return *cur;
  DrawState& copy = cur->states.emplace_back(state);
  cur->state = &copy;
  if (reads) {
    cur->readPages.merge(pages);
    cur->readsInPlace = true;
  }
  // The state of the batch before keeps its program; buildProgram sets every field of a new one.
  if (!stateChanged && s_lastProgramKept) {
    cur->program = &cur->programs.emplace_back(s_lastProgram);
  } else {
    Program& program = cur->programs.emplace_back_uninitialised();
    pipe().buildProgram(program, *cur->state);
    cur->program = &program;
  }
  cur->noteRecent(digest);
  return *cur;
}

// Makes a copy of `state` with the levels it samples in place (`pages`) decoded the current batch's
// state, for a primitive that draws into them: it sees the bytes they hold before it, once everything
// drawing into them is drawn.
Batch& useDecoded(const DrawState& state, const PageSet& pages) {
  flushIfUses(pages, false);
  Batch& cur = current();
  DrawState& copy = cur.states.emplace_back(state);
  cur.state = &copy;
  for (uint32_t l = 0; l < state.tex.levels; ++l) {
    const TexLevel& t = *state.tex.level[l];
    copy.tex.level[l] = textureLevel(t.tbp, t.tbw, t.psm, t.width, t.height, 0, t.texa);
  }
  Program& program = cur.programs.emplace_back_uninitialised();
  pipe().buildProgram(program, copy);
  cur.program = &program;
  return cur;
}

// rasterAddRun, for strips or not, of primitives of NV vertices.
template <bool Strip, int NV>
uint32_t addRun(PrimKind kind, const Vertex* const* first, uint32_t n, const DrawState& state, bool stateChanged) {
  constexpr int nv = NV;
  const TexLevel* const reads = inPlaceLevel(state);
  const PageSet readsPages = reads ? inPlacePages(state) : PageSet{};
  Batch* cur = &current();
  // The last primitive recorded here: its batch, its place in `first` and the end of its vertices
  // in that batch's store.
  [[maybe_unused]] const Batch* sharedIn = nullptr;
  [[maybe_unused]] uint32_t sharedAt = 0, sharedEnd = 0;
  for (uint32_t i = 0; i < n; ++i, stateChanged = false) {
    const Vertex* const v = first[i];
    bool handedOver = false;
    // The same state as the primitive before, which went into this batch: the same buffers too.
    if (stateChanged || cur->recorded.empty() || cur->recorded.size() >= kBatchPrims) [[unlikely]] {
      const FrameKey key = frameKey(state);
      if (!cur->recorded.empty()) {
        if (!(key == cur->key)) ++s_stats.frameBreaks, submit(), handedOver = true;
        else if (cur->recorded.size() >= kBatchPrims) ++s_stats.fullBreaks, submit(), handedOver = true;
        cur = &current();
      }
      if (cur->states.empty() || stateChanged) {
        const uint64_t started = s_stats.batches;
        cur = &useState(state, stateChanged);
        handedOver = handedOver || s_stats.batches != started;
      }
      cur->key = key;
    }
    if (!cur->program->draws) {
      if (handedOver) return i + 1;
      continue;
    }

    // A rectangle holding every pixel the primitive may draw: its vertices' pixels, one more to the
    // right and below, inside the scissor.
    int32_t x0 = v[0].x >> 4, x1 = x0, y0 = v[0].y >> 4, y1 = y0;
    for (int k = 1; k < nv; ++k) {
      x0 = std::min(x0, v[k].x >> 4), x1 = std::max(x1, v[k].x >> 4);
      y0 = std::min(y0, v[k].y >> 4), y1 = std::max(y1, v[k].y >> 4);
    }
    x0 = std::max(x0, state.scx0), y0 = std::max(y0, state.scy0);
    x1 = std::min(x1 + 1, state.scx1 + 1), y1 = std::min(y1 + 1, state.scy1 + 1);
    if (x0 >= x1 || y0 >= y1) {
      if (handedOver) return i + 1;
      continue;
    }

    if (cur->readsInPlace || reads) {
      const PageSet drawn = drawnPages(state, x0, y0, x1, y1);
      // A primitive drawing into the level its state samples in place takes it decoded.
      const bool own = reads && drawn.intersects(readsPages);
      bool moved = false;
      if (cur->readsInPlace && drawn.intersects(cur->readPages)) {
        // A primitive drawing into pages an earlier one of the batch reads in place starts a batch of
        // its own, queued behind this one.
        ++s_stats.flushBreaks;
        submit();
        cur = own ? &current() : &useState(state, false);
        moved = true;
      } else if (!own && reads && cur->state->tex.level[0].get() != reads) {
        // After primitives that took the level decoded, the level is read in place again (behind them).
        cur = &useState(state, false);
        moved = true;
      }
      if (own) cur = &useDecoded(state, readsPages), moved = true;
      if (moved) cur->key = frameKey(state), handedOver = true;
    }

    Batch& b = *cur;
    // A strip's primitive starts a vertex on from the one before: when that one went last into this
    // batch, the vertices they share are the last ones of its store, and only its last one is copied.
    uint32_t shared = 0;
    if constexpr (Strip) {
      if (sharedIn == &b && first[sharedAt] + 1 == v && b.vertices.size() == sharedEnd) shared = uint32_t(nv - 1);
    }
    const uint32_t at = b.vertices.size() - shared;
    b.vertices.append(v + shared, uint32_t(nv) - shared);
    b.recorded.push_back({b.state, b.program, at, kind});
    if constexpr (Strip) sharedIn = &b, sharedAt = i, sharedEnd = b.vertices.size();
    ++s_stats.prims;
    bool gained = false;
    if (b.reach(x0, y0, x1, y1)) {
      gained = addPages(b.framePages, state.fpsm, state.fbp, state.fbw, x0, y0, x1, y1);
      if (state.zte) gained = addPages(b.depthPages, state.zpsm, state.zbp, state.fbw, x0, y0, x1, y1) || gained;
    }
    // A masked depth buffer is read, never written: textures may be sampled from it meanwhile.
    if (state.zte && !state.zmsk && !b.depthWrites) b.depthWrites = true, gained = true;
    b.bx0 = std::min(b.bx0, x0), b.by0 = std::min(b.by0, y0);
    b.bx1 = std::max(b.bx1, x1), b.by1 = std::max(b.by1, y1);
    b.area += uint64_t(x1 - x0) * uint64_t(y1 - y0);
    if (gained) {
      ++s_pagesVersion;
      return i + 1;
    }
    if (handedOver) return i + 1;
  }
  return n;
}

}  // namespace

uint32_t rasterAddRun(PrimKind kind, const Vertex* const* first, uint32_t n, const DrawState& state,
                      bool stateChanged, bool strip) {
  gsThreadSync();
  switch (vertexCount(kind)) {
    case 3:
      return strip ? addRun<true, 3>(kind, first, n, state, stateChanged) : addRun<false, 3>(kind, first, n, state, stateChanged);
    case 2:
      return strip ? addRun<true, 2>(kind, first, n, state, stateChanged) : addRun<false, 2>(kind, first, n, state, stateChanged);
    default:
      return addRun<false, 1>(kind, first, n, state, stateChanged);
  }
}

void rasterAdd(PrimKind kind, const Vertex* v, const DrawState& state, bool stateChanged) {
  rasterAddRun(kind, &v, 1, state, stateChanged);
}

void rasterFlush() {
  gsThreadSync();
  if (!current().recorded.empty()) ++s_stats.flushBreaks;
  submit();
  waitInFlight();
}

bool rasterWrites(const PageSet& pages) {
  gsThreadSync();
  if (current().writes(pages)) return true;
  for (unsigned k = 0; k < s_flying; ++k)
    if (flying(k).writes(pages)) return true;
  return false;
}

uint64_t rasterPagesVersion() { gsThreadSync(); return s_pagesVersion; }

namespace {
bool s_writeLater = true;
}  // namespace

void rasterSetWriteLater(bool on) {
  gsThreadSync();
  rasterFlush();
  s_writeLater = on;
}
bool rasterWriteLaterOn() { gsThreadSync(); return s_writeLater; }

bool rasterWriteLater(const LaterWrite& write, const PageSet& writes, const PageSet& reads, const uint8_t* data,
                      size_t bytes) {
  gsThreadSync();
  const unsigned threads = effectiveThreads();
  if (!s_writeLater || threads <= 1 || bytes > kLaterBytes - s_laterBytes) return false;
  PageSet pages = writes;
  pages.merge(reads);
  // Batches drawn already are emptied (at once: so are those they waited for); a write behind nothing
  // else is done at once.
  for (unsigned k = 0; k < s_flying;)
    if (flying(k).touches(pages) && flying(k).job.doneNumber.load(std::memory_order_acquire) == flying(k).job.number)
      finish(k), k = 0;
    else
      ++k;
  auto flyingTouches = [&] {
    for (unsigned k = 0; k < s_flying; ++k)
      if (flying(k).touches(pages)) return true;
    return false;
  };
  if (current().touches(pages)) {
    // The pending primitives go ahead of the write.
    ++s_stats.flushBreaks;
    submit();
  }
  // (Nothing in flight uses the pages, or the batch was drawn here: the write is done at once.)
  if (pool().size() != threads - 1 || !flyingTouches()) return false;
  if (s_flying + 1 >= kBatches) finish(0);   // a free batch besides the current one
  const unsigned slot = freeBatch();
  Batch& b = s_batches[slot];
  b.later = true;
  b.write = write;
  b.data.assign(data, data + bytes);
  b.framePages = writes;
  if (reads.any()) b.readPages = reads, b.readsInPlace = true;
  b.usedTiles.push_back(kLaterTile);
  // It goes in after the batches it shares pages with; later batches using its pages go in after it.
  Job& j = b.job;
  j.after = 0;
  queueBehindFlying(b);
  j.number = ++s_started;
  if (j.after) ++s_stats.queued;
  ++s_stats.laterWrites;
  s_laterBytes += bytes;
  ++s_pagesVersion;   // pending writes to its pages
  pool().start(b, true);
  s_flight[s_flying++] = slot;
  return true;
}

namespace {

// Draws the pending primitives when one of them may write one of `pages` (with `reads`, or read one).
void flushIfUses(const PageSet& pages, bool reads) {
  waitForWriters(pages, reads);
  Batch& b = current();
  if (!(reads ? b.touches(pages) : b.writes(pages))) return;
  if (s_flying && b.area < s_parallelArea && apartFromFlying(b)) {
    // A small batch somebody is about to read (a texture drawn a moment ago): this thread draws it at
    // once, beside the batches in flight, rather than waiting for them and handing this one over.
    host::StageScope stage(host::Stage::GsFill);
    ++s_stats.flushBreaks;
    keepLastProgram(b);
    noteStarted(b);
    drawHere(b);
    return;
  }
  // The batch is handed over and waited for, with the batches in flight it shares pages with; the
  // others (which write none of `pages`: see above) go on drawing.
  ++s_stats.flushBreaks;
  const unsigned slot = s_current;
  submit();
  const unsigned k = unsigned(std::find(s_flight, s_flight + s_flying, slot) - s_flight);
  if (k < s_flying) finish(k);
}

}  // namespace

void rasterFlushIfWrites(const PageSet& pages) { gsThreadSync(); flushIfUses(pages, false); }
void rasterFlushIfTouches(const PageSet& pages) { gsThreadSync(); flushIfUses(pages, true); }

const RasterStats& rasterStats() { gsThreadSync(); return s_stats; }

bool rasterUseAvx2(bool avx2) {
  gsThreadSync();
  rasterFlush();
  const bool use = avx2 && hasAvx2();
  s_pipeline = use ? &pipelineAvx2() : &pipelineBaseline();
  s_lastProgramKept = false;   // its stages are the other pipeline's
  return use;
}

void rasterSetThreads(unsigned n) {
  gsThreadSync();
  rasterFlush();
  s_threads = n;
}
unsigned rasterThreadCount() { gsThreadSync(); return effectiveThreads(); }

void rasterSetParallelArea(uint64_t pixels) {
  gsThreadSync();
  rasterFlush();
  s_parallelArea = pixels;
}

}  // namespace gs
