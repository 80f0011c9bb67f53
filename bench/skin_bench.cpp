// A character's body drawn the way a skinned skeleton draws it every frame: the 22 skin matrices
// computed on vector unit 0 from the joints by DMA, then every primitive brought into the
// scratchpad, deformed vertex by vertex on vector unit 0 and streamed through the memory FIFO to
// vector unit 1 (whose batch program here only takes the batch). Counted in skinned vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Vu0Code.h"
#include "platform/ee/vu.h"

namespace {

constexpr int kJoints = 22;
constexpr int kGroups = 4;           // materials: skin, shirt, shorts, shoes
constexpr int kStripsPerGroup = 10;  // strips of 78 vertices, one piece each
constexpr int kStripLength = 78;
constexpr int kVertices = kGroups * kStripsPerGroup * kStripLength;

// The vector-unit-1 end of the stream: the batch arrives and is taken.
uint32_t g_batches = 0;
void takeSetup(ee::Vu &vu) { vu.tpc = 0x1A8 / 8; }
void takeBatch(ee::Vu &) { ++g_batches; }

struct Body {
  IeShader material{IeShader::ShaderType(0)};
  IeSkinnedSkeleton skinned;
  IeSkeleton *skeleton = new IeSkeleton;
  IeSkin *skin;
  std::vector<IeJoint *> joints;
  int packetVertices = 0;

  Body() {
    IeDmaDrain vif0(IeDmaDrain::VIF0);
    vif0.sendChain(const_cast<qwordU *>(IeVu0Code()));
    vif0.sync();
    static const uint32_t kNothing[4] = {};
    m_saved[0] = ee::vu1().program(0x1A0);
    m_saved[1] = ee::vu1().program(0x1A8);
    ee::vu1().loadMicro(0x1A0 / 8, kNothing, 2);
    ee::vu1().registerProgram(0x1A0, &takeSetup);
    ee::vu1().registerProgram(0x1A8, &takeBatch);

    // Spine and head, two arms and two legs.
    static const int kParent[kJoints] = {-1, 0, 1, 2, 3, 4, 3, 6, 7, 8, 3, 10, 11, 12, 0, 14, 15, 16, 0, 18, 19, 20};
    for (int j = 0; j < kJoints; ++j) {
      auto *joint = new IeJoint(j);
      joint->setTranslation(Vec3(0.1f * float(j % 3) - 0.1f, 0.8f, 0.05f * float(j % 2)));
      joint->orient(Vec3(0.02f * float(j), 0.0f, 0.01f), 0);
      joints.push_back(joint);
      if (kParent[j] < 0)
        skeleton->addRootJoint(joint);
      else {
        joints[size_t(kParent[j])]->attachChild(joint);
        skeleton->addJoint(joint);
      }
    }
    skeleton->setBindPose();
    skeleton->optimize();

    skin = new IeSkin(kVertices, VertexPosition | VertexNormal | VertexUV, kVertices, kGroups);
    for (int v = 0; v < kVertices; ++v) {
      const float a = float(v) * 0.013f, h = float(v % 600) / 100.0f;
      skin->positions()[size_t(v)] = Vec3(0.3f * std::cos(a), h, 0.3f * std::sin(a));
      skin->normals()[size_t(v)] = Vec3(std::cos(a), 0.0f, std::sin(a));
      skin->uvs()[size_t(v)] = Vec2(float(v % 64) / 64.0f, h / 6.0f);
      skin->indices()[size_t(v)] = v;
    }
    for (int g = 0; g < kGroups; ++g) {
      auto *group = new IePolyGroup(&material, kStripsPerGroup * (kStripLength - 2), kStripsPerGroup);
      for (int s = 0; s < kStripsPerGroup; ++s)
        group->addPrimitive(TriangleStrip, (g * kStripsPerGroup + s) * kStripLength, kStripLength, 1);
      skin->addPolyGroup(group);
      for (int k = 0; k < group->primitiveCount(); ++k) packetVertices += group->getPrimitive(k)->vertexCount;
    }
    skin->buildVertexBuffer();
    // Mostly two joints a vertex, some one, some three.
    std::vector<IeSkinVertexWeight> w(kVertices);
    for (int v = 0; v < kVertices; ++v) {
      const int j = v % kJoints, parent = kParent[j] < 0 ? 0 : kParent[j];
      w[size_t(v)] = IeSkinVertexWeight{{int8_t(j), int8_t(parent), int8_t(v % 5 == 0 ? 0 : -1), -1},
                                        {0.6f, 0.3f, v % 5 == 0 ? 0.1f : 0.0f, 0.0f}};
      if (v % 7 == 0) w[size_t(v)] = IeSkinVertexWeight{{int8_t(j), -1, -1, -1}, {1.0f, 0, 0, 0}};
    }
    skin->setVertexWeights(kVertices, w.data());
    skinned.setSkeleton(skeleton);
    skinned.attachSkin(skin);
  }
  ~Body() {
    delete skin;
    for (IeJoint *j : joints) delete j;
    delete skeleton;
    ee::vu1().registerProgram(0x1A0, m_saved[0]);
    ee::vu1().registerProgram(0x1A8, m_saved[1]);
  }
  Body(const Body &) = delete;
  Body &operator=(const Body &) = delete;

  ee::MicroProgram m_saved[2];
};

void BM_SkinnedBody(benchmark::State &state) {
  Body body;
  IeRenderVU renderer;
  float t = 0.0f;
  g_batches = 0;
  for (auto _ : state) {
    t += 0.033f;
    for (int j = 1; j < kJoints; ++j) body.joints[size_t(j)]->rotate(Vec3(0.3f * std::sin(t + float(j)), 0.1f, 0), 0);
    body.skinned.update();
    body.skinned.draw(&renderer);
    renderer.clearCalls();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * body.packetVertices);
  state.counters["vertices"] = body.packetVertices;
  state.counters["batches"] = benchmark::Counter(double(g_batches) / double(state.iterations()));
}
BENCHMARK(BM_SkinnedBody)->Unit(benchmark::kMicrosecond);

}  // namespace
