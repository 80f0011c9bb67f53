// Vertices a second through each vector-unit-1 pipeline, from the VIF1 chain to the GS's vertex
// set-up: a poly group of 20 primitives of 78 vertices (triangle strips) called by its object
// packet (50-vertex pieces for reflections), unpacked, transformed, lit, clipped and culled, and sent over PATH1. The triangles are a
// fraction of a pixel, so the rasteriser's share is small.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/DynLitPacket.h"
#include "libraries/graphics/FlatShadePacket.h"
#include "libraries/graphics/PreLitPacket.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/graphics/Vu1Code.h"
#include "platform/gs/gs.h"
#include "tests/platform/ee/transport_util.h"

namespace {

constexpr int kPrims = 20;
// Read by strips when it builds the mesh and by run when it counts vertices, so a benchmark that
// changes it does so before strips and puts 78 back after run.
int kVerts = 78;  // 50 for reflections, the reflective meshes' even piece limit

struct Rig {
  IeDmaDrain vif1{IeDmaDrain::VIF1};
  // The micro code goes up first and the init packet follows, each chain synced before the next is
  // sent, so that the pipelines are in place before run sends any geometry.
  Rig() {
    gs::setRasterThreads(1);
    transport_test::resetTransport();
    vif1.sendChain(const_cast<qwordU *>(IeVu1Code()));
    vif1.sync();
    auto *init = new (ee::eeMemalign(64, sizeof(IeVifInitPacket))) IeVifInitPacket();
    vif1.sendChain(init);
    vif1.sync();
  }
};

// The format decides which attributes go with each position: colour and UV for 0x15, normal and UV
// for 0x13, UV for 0x11, and nothing more for other values.
std::unique_ptr<IeVifVertexPacket> strips(int format) {
  auto vp = std::make_unique<IeVifVertexPacket>(kPrims, kPrims * kVerts, format, true);
  for (int p = 0; p < kPrims; ++p) {
    vp->beginPrimitive(0x08 | 4, kVerts);
    for (int i = 0; i < kVerts; ++i) {
      // Vertices zigzag between two rows: i = 5 gives x = 0.02 and the upper row. Each primitive
      // lies 0.02 above the one before.
      const Vec3 pos{float(i / 2) * 0.01f, float(i & 1) * 0.01f + float(p) * 0.02f, 5.0f};
      const Vec3 n{0, 1, 0};
      const ColorRGBA c{0.5f, 0.5f, 0.5f, 1};
      const Vec2 uv{0.5f, 0.5f};
      if (format == 0x15) vp->addVertex(&pos, &c, &uv);
      else if (format == 0x13) vp->addVertex(&pos, &n, &uv);
      else if (format == 0x11) vp->addVertex(&pos, &uv);
      else vp->addVertex(&pos);
    }
    vp->endPrimitive();
  }
  // Closed before the caller takes cachedAddress for its object packet.
  vp->closePacket();
  return vp;
}

template <class Object>
void run(benchmark::State &state, Rig &rig, Object &obj) {
  transport_test::Packet chain(64);
  IeCameraInitPacket camera;
  camera.set(Mat4{100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 1, 1, 2048, 2048, 0, 0},
             Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
  for (const qwordU &q : camera.q) chain.add(q);
  for (const qwordU &q : obj.q) chain.add(q);
  chain.add(ee::dmaTagQword(ee::DMA_END, 0));
  for (auto _ : state) {
    rig.vif1.sendChain(chain.data());
    rig.vif1.sync();
  }
  gs::finish();
  // 20 strips of 78 make 1560 vertices an iteration; the reflection run makes 1000.
  state.SetItemsProcessed(state.iterations() * kPrims * kVerts);
}

void BM_Vu1PreLitCull(benchmark::State &state) {
  Rig rig;
  auto vp = strips(0x15);
  IePreLitObjPacket obj(vp->cachedAddress());
  obj.selectPipeline(1, true, false);
  run(state, rig, obj);
}
void BM_Vu1PreLitReflection(benchmark::State &state) {
  Rig rig;
  kVerts = 50;
  auto vp = strips(0x15);
  IePreLitObjPacket obj(vp->cachedAddress());
  obj.selectPipeline(0, true, true);
  run(state, rig, obj);
  kVerts = 78;
}
void BM_Vu1DynLitClipCull(benchmark::State &state) {
  Rig rig;
  auto vp = strips(0x13);
  auto *lights = static_cast<qwordU *>(ee::eeMemalign(64, 8 * sizeof(qwordU)));
  // The eight light quadwords stay zero. The object packet is given their address, so they are
  // freed after run returns.
  std::memset(lights, 0, 8 * sizeof(qwordU));
  IeDynLitObjPacket obj(vp->cachedAddress());
  obj.setLights(lights);
  obj.selectPipeline(1, true, false);
  run(state, rig, obj);
  ee::eeFree(lights);
}
void BM_Vu1FlatTexClip(benchmark::State &state) {
  Rig rig;
  auto vp = strips(0x11);
  IeFlatShadeObjPacket obj(vp->cachedAddress(), false, false);
  obj.selectPipeline(0, true, true, true, false);
  run(state, rig, obj);
}
void BM_Vu1ThinLineFog(benchmark::State &state) {
  Rig rig;
  auto vp = strips(0x01);
  IeFlatShadeObjPacket obj(vp->cachedAddress(), false, true);
  obj.selectPipeline(0, true, false, true, true);
  run(state, rig, obj);
}

// Rates are taken from wall-clock time, which includes waiting that the benchmark thread's own CPU
// time would leave out.
BENCHMARK(BM_Vu1PreLitCull)->UseRealTime();
BENCHMARK(BM_Vu1PreLitReflection)->UseRealTime();
BENCHMARK(BM_Vu1DynLitClipCull)->UseRealTime();
BENCHMARK(BM_Vu1FlatTexClip)->UseRealTime();
BENCHMARK(BM_Vu1ThinLineFog)->UseRealTime();

}  // namespace
