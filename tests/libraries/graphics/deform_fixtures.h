// Pieces shared by the skeleton, skin and cluster tests: the vector-unit-0 programs loaded as the
// renderer loads them, a small articulated skeleton, and matrix comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Vu0Code.h"
#include "platform/ee/vu.h"
#include "tests/libraries/graphics/scene_fixtures.h"
#include "tests/platform/ee/transport_util.h"

namespace deform_test {

// DMA, VIFs and vector units at power-on, then the vector-unit-0 image sent on VIF0.
inline void loadVu0Programs() {
  transport_test::resetTransport();
  IeDmaDrain vif0(IeDmaDrain::VIF0);
  vif0.sendChain(const_cast<qwordU *>(IeVu0Code()));
  vif0.sync();
}

inline Mat4 vu0Matrix(uint32_t qwAddr) {
  Mat4 m;
  for (uint32_t r = 0; r < 4; ++r) std::memcpy(&m.m[4 * r], ee::vu0().floats(qwAddr + r), 16);
  return m;
}

inline void expectMatNear(const Mat4 &a, const Mat4 &b, float tol = 1e-4f, const std::string &what = "") {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " element " << i;
}

// A skeleton of n joints: joint j hangs on joint (j - 1) / 2, each offset and oriented a little
// differently, so that every matrix of the chain is distinct. The bind pose is taken, then every
// joint is turned a little (the current pose).
inline IeSkeleton *buildSkeleton(int n, bool pose = true) {
  auto *skel = new IeSkeleton;
  skel->setName("body");
  IeJoint *joints[64] = {};
  for (int j = 0; j < n; ++j) {
    auto *joint = new IeJoint(j);
    joint->setName("joint" + std::to_string(j));
    joint->setTranslation(Vec3(0.1f * float(j % 5), 1.0f, 0.05f * float(j % 3)));
    joint->orient(Vec3(0.01f * float(j), 0.02f, -0.03f * float(j % 4)), j % 6);
    joints[j] = joint;
    if (j == 0)
      skel->addRootJoint(joint);
    else {
      joints[(j - 1) / 2]->attachChild(joint);
      skel->addJoint(joint);
    }
  }
  skel->setBindPose();
  if (pose) {
    for (int j = 0; j < n; ++j) joints[j]->rotate(Vec3(0.1f, 0.05f * float(j % 7), -0.02f * float(j)), 0);
    skel->update();
  }
  return skel;
}

// Stands in for the dynamic-lit batch program with clipping on vector unit 1 and records what the
// VIF1 stream delivers: each object header's world matrix and each batch's positions, normals and
// texture coordinates. The programs it replaces are put back when it goes.
class Vif1Sink {
 public:
  static constexpr uint32_t kSetupAddr = 0x1A0;  // the pipeline chosen with clipping on, no culling
  static constexpr uint32_t kBatchAddr = 0x1A8;

  struct Batch {
    std::vector<Vec4> positions, normals;
    std::vector<Vec2> uvs;
    Mat4 world;
  };

  Vif1Sink() {
    ee::Vu &vu = ee::vu1();
    m_saved[0] = vu.program(kSetupAddr);
    m_saved[1] = vu.program(kBatchAddr);
    vu.registerProgram(kSetupAddr, &setup);
    vu.registerProgram(kBatchAddr, &batch);
    static const uint32_t kNothing[4] = {};
    vu.loadMicro(kSetupAddr / 8, kNothing, 2);
    s_current = this;
  }
  ~Vif1Sink() {
    ee::vu1().registerProgram(kSetupAddr, m_saved[0]);
    ee::vu1().registerProgram(kBatchAddr, m_saved[1]);
    s_current = nullptr;
  }
  Vif1Sink(const Vif1Sink &) = delete;
  Vif1Sink &operator=(const Vif1Sink &) = delete;

  int headers = 0;
  std::vector<Batch> batches;

 private:
  static Mat4 objectMatrix(ee::Vu &vu) {
    Mat4 m;
    for (uint32_t r = 0; r < 4; ++r) std::memcpy(&m.m[4 * r], vu.floats(8 + r), 16);
    return m;
  }
  static void setup(ee::Vu &vu) {
    ++s_current->headers;
    vu.tpc = kBatchAddr / 8;
  }
  static void batch(ee::Vu &vu) {
    const uint32_t n = vu.at(vu.top).w[0] & 0x7FFF;
    Batch b;
    b.world = objectMatrix(vu);
    for (uint32_t k = 0; k < n; ++k) {
      const float *p = vu.floats(vu.top + 1 + k), *q = vu.floats(vu.top + 1 + n + k),
                  *uv = vu.floats(vu.top + 1 + 2 * n + k);
      b.positions.push_back(Vec4(p[0], p[1], p[2], p[3]));
      b.normals.push_back(Vec4(q[0], q[1], q[2], q[3]));
      b.uvs.push_back(Vec2(uv[0], uv[1]));
    }
    s_current->batches.push_back(b);
  }

  static inline Vif1Sink *s_current = nullptr;
  ee::MicroProgram m_saved[2];
};

// A dynamically lit mesh of the given kind (positions, normals and UVs) with one poly group per
// entry of groups, each a primitive of that many indices (kind 1 lists, 2 strips) over vertices
// laid out along a bent line; index i of the mesh is vertex (i * 7) % vertices.
template <class MeshT>
MeshT *buildLitMesh(int vertices, std::vector<std::pair<PrimitiveType, int>> groups, IeShader *material) {
  int indexCount = 0;
  for (auto &g : groups) indexCount += g.second;
  auto *mesh = new MeshT(vertices, VertexPosition | VertexNormal | VertexUV, indexCount, int(groups.size()));
  mesh->setName("mesh");
  for (int v = 0; v < vertices; ++v) {
    const float t = float(v) / float(vertices);
    mesh->positions()[size_t(v)] = Vec3(2.0f * t, 0.5f * t * t, 0.1f * float(v % 3));
    mesh->normals()[size_t(v)] = Vec3(0.0f, 0.6f, 0.8f);
    mesh->uvs()[size_t(v)] = Vec2(t, 1.0f - t);
  }
  for (int i = 0; i < indexCount; ++i) mesh->indices()[size_t(i)] = (i * 7) % vertices;
  int first = 0;
  for (auto &g : groups) {
    auto *group = new IePolyGroup(material, g.second / 3, 1);
    group->addPrimitive(g.first, first, g.second, 1);
    mesh->addPolyGroup(group);
    first += g.second;
  }
  mesh->computeModelBounds();
  return mesh;
}

// The deformation tests' fixture: the vector-unit-0 programs loaded, a dynamically lit material,
// and the nodes a test builds, deleted with their trees at the end.
class DeformTest : public ::testing::Test {
 protected:
  void SetUp() override { loadVu0Programs(); }
  void TearDown() override {
    for (IeNode *n : m_owned) scene_test::destroyTree(n);
    transport_test::resetTransport();
  }

  template <class T>
  T *own(T *node) {
    m_owned.push_back(node);
    return node;
  }

  IeShader m_material{IeShader::ShaderType(0)};
  std::vector<IeNode *> m_owned;
};

}  // namespace deform_test
