/*
 * Checks meshes whose vertices are pulled towards cluster transforms, from the table and weights
 * down to the data sent for drawing. The fixture builds the vertex buffer, fills the transform
 * table and then sets the weights, which are checked against the table's size. Drawing sends the
 * cluster matrices and delivers deformed batches, which Vif1Sink collects; with an unusable table
 * the mesh falls back to its own packets, which show up in the renderer's draw list. Expected
 * positions are blended here on the CPU from the arrays the mesh keeps.
 */
#include "libraries/graphics/ClusterMesh.h"

#include <gtest/gtest.h>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/deform_fixtures.h"

using namespace deform_test;
using namespace scene_test;

namespace {

// The weight patterns cycled over the vertices: no cluster, a quarter towards cluster 0, all the
// way with cluster 1, no pull towards cluster 1, and most of the way with cluster 2.
const IeClusterVertexWeight kPatterns[] = {{0.8f, -1}, {0.25f, 0}, {1.0f, 1}, {0.0f, 1}, {0.75f, 2}};

// Patterns repeat every five vertices: vertex 7 gets pattern 2, weight 1 towards cluster 1.
std::vector<IeClusterVertexWeight> cycleWeights(int vertices) {
  std::vector<IeClusterVertexWeight> w;
  for (int v = 0; v < vertices; ++v) w.push_back(kPatterns[v % std::size(kPatterns)]);
  return w;
}

// Fixture whose mesh has a parent placed away from the origin, so a test can tell the parent's
// matrix from the cluster deformation.
class ClusterMeshTest : public DeformTest {
 protected:

  // A cluster mesh under a placed parent, with three clusters: a turn about a pivot, a shift and
  // a scaled turn.
  IeClusterMesh *build(int vertices, std::vector<std::pair<PrimitiveType, int>> groups) {
    auto *mesh = buildLitMesh<IeClusterMesh>(vertices, std::move(groups), &m_material);
    mesh->setKeepArrays(true);  // for the expectations
    mesh->buildVertexBuffer();
    auto *parent = own(new IeTransform);
    parent->setTranslation(Vec3(0, 3, 1));
    parent->attachChild(mesh);
    parent->update();
    // The table is sized before the weights are set: the patterns name clusters up to 2, and
    // setVertexWeights refuses a cluster at or past the table's size.
    EXPECT_TRUE(mesh->setTransformTableSize(3));
    for (int c = 0; c < 3; ++c) {
      auto *t = own(new IePivotTransform);
      t->setPivot(Vec3(1, 0, 0));
      if (c == 0) t->rotate(0.8f, Vec3::UNIT_Z);
      if (c == 1) t->setTranslation(Vec3(0, 0, 2));
      if (c == 2) {
        t->rotate(-0.4f, Vec3::UNIT_Y);
        t->setScale(Vec3(1.5f, 1.5f, 1.5f));
      }
      EXPECT_TRUE(mesh->setTransform(c, t));
      // The world matrix the draw and the expectations read is brought up to date here, after the
      // pivot, turn, shift and scale are set.
      t->update();
    }
    const std::vector<IeClusterVertexWeight> w = cycleWeights(vertices);
    EXPECT_TRUE(mesh->setVertexWeights(vertices, w.data()));
    return mesh;
  }
};

// Setting entry 3 of an empty table grows it to 4 and leaves entries 0 to 2 null. Valid clusters
// are 0 to 63, so cluster 64 and a size of 65 are refused with a message and the table keeps its
// size, while a size of 64 is accepted.
TEST_F(ClusterMeshTest, TransformTableGrowsToTheClusterAndRefusesTooMany) {
  IeClusterMesh mesh(3, 0x13, 3, 1);
  mesh.setName("net");
  IePivotTransform t;
  EXPECT_TRUE(mesh.setTransform(3, &t));
  EXPECT_EQ(mesh.transformTableSize(), 4);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(mesh.transform(c), nullptr);
  EXPECT_EQ(mesh.transform(3), &t);
  EXPECT_EQ(t.inherit(), 0);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(mesh.setTransform(64, &t));
  EXPECT_FALSE(mesh.setTransformTableSize(65));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Cluster mesh net: cluster 64: at most 64 can be deformed\n"
            "Cluster mesh net: 65 clusters: at most 64 can be deformed\n");
  EXPECT_EQ(mesh.transformTableSize(), 4);
  EXPECT_TRUE(mesh.setTransformTableSize(64));
}

// Each primitive has one float per vertex, four to a quadword, followed by one byte per vertex,
// sixteen to a quadword, both rounded up. 17 vertices need 5 + 2 = 7. Each primitive also has two
// tags, the second one giving the size and address of its weight data.
TEST_F(ClusterMeshTest, WeightDataPerPrimitive) {
  // Strips of 16 and 17 vertices: 4 + 1 and 5 + 2 quadwords of weight data.
  IeClusterMesh *mesh = build(20, {{TriangleStrip, 16}, {TriangleStrip, 17}});
  const qwordU *pairs = mesh->tagPairs();
  EXPECT_EQ(pairs[0].w[0], 0x30000000u + 36);
  EXPECT_EQ(pairs[1].w[0], 5u);
  EXPECT_EQ(pairs[2].w[0], 0x30000000u + 38);
  EXPECT_EQ(pairs[3].w[0], 7u);
  // The second primitive's weights follow directly after the first one's 5 quadwords.
  EXPECT_EQ(pairs[3].w[1], ee::physicalAddr(ee::consoleAddr(mesh->weightBlock() + 5)));

  // Indices 0, 1, 2, 3, 4 are vertices 0, 7, 14, 1, 8: patterns 0, 2, 4, 1, 3.
  const qwordU *w = mesh->weightBlock();
  float f[4];
  // The block is held as integer words, so the float bits are copied out rather than converted.
  std::memcpy(f, w[0].w, 16);
  EXPECT_EQ(f[0], 0.0f);  // no cluster: no weight
  EXPECT_EQ(f[1], 1.0f);
  EXPECT_EQ(f[2], 0.75f);
  EXPECT_EQ(f[3], 0.25f);
  // A byte is the cluster number times 4, matching the quadword address where that cluster's
  // matrix is loaded, as four quadwords make one matrix. A vertex without a cluster also stores 0,
  // the same as cluster 0; its weight of 0 is what keeps it undeformed.
  EXPECT_EQ(w[4].w[0], 0x00080400u);  // bytes 0, 4 x 1, 4 x 2, 4 x 0
  EXPECT_EQ(w[4].w[1] & 0xFF, 4u);    // vertex 8: cluster 1, weight 0
}

TEST_F(ClusterMeshTest, ClusteredVerticesArriveDeformedThroughTheMemoryFifo) {
  IeClusterMesh *mesh = build(30, {{TriangleList, 90}, {TriangleStrip, 12}});
  IeRenderVU renderer;
  // The sink stands before the draw because it collects the batches while they are sent.
  Vif1Sink sink;
  mesh->draw(&renderer);
  ASSERT_EQ(sink.batches.size(), 3u);
  EXPECT_EQ(sink.headers, 2);
  // After the draw the renderer must be out of FIFO mode with its model stack empty again, or the
  // next draw would start in the wrong state.
  EXPECT_FALSE(renderer.fifoMode());
  EXPECT_EQ(renderer.modelDepth(), 0);

  const std::vector<IeClusterVertexWeight> w = cycleWeights(30);
  // Batches arrive in group order and, within a group, in primitive order, so b runs on across
  // both loops.
  size_t b = 0;
  for (int g = 0; g < mesh->polyGroupCount(); ++g)
    for (int k = 0; k < mesh->polyGroup(g)->primitiveCount(); ++k, ++b) {
      const IePrimitive &p = *mesh->polyGroup(g)->getPrimitive(k);
      const Vif1Sink::Batch &batch = sink.batches[b];
      ASSERT_EQ(batch.positions.size(), size_t(p.vertexCount));
      // The parent's matrix travels with the batch; the positions themselves are deformed but
      // still in the mesh's own space.
      expectMatNear(batch.world, mesh->parentWorldMatrix());
      for (int i = 0; i < p.vertexCount; ++i) {
        const int v = mesh->indices()[size_t(p.firstIndex + i)];
        const Vec3 pos = mesh->positions()[size_t(v)], nrm = mesh->normals()[size_t(v)];
        Vec3 ep = pos, en = nrm;
        if (w[size_t(v)].cluster >= 0 && w[size_t(v)].weight > 0) {
          const float a = w[size_t(v)].weight;
          const Mat4 &m = mesh->transform(w[size_t(v)].cluster)->worldMatrix();
          // A weight of 0.25 takes a quarter of the transformed point and three quarters of the
          // original. The normal is blended the same way and not brought back to unit length, so
          // the scaled cluster changes its length.
          ep = (pos * m) * a + pos * (1 - a);
          en = transformVector(nrm, m) * a + nrm * (1 - a);
        }
        const std::string what = "vertex " + std::to_string(v);
        expectNear(Vec3(batch.positions[size_t(i)].x, batch.positions[size_t(i)].y, batch.positions[size_t(i)].z), ep,
                   1e-4f);
        EXPECT_EQ(batch.positions[size_t(i)].w, 1.0f) << what;
        expectNear(Vec3(batch.normals[size_t(i)].x, batch.normals[size_t(i)].y, batch.normals[size_t(i)].z), en,
                   1e-4f);
        // Texture coordinates pass through without deformation.
        EXPECT_EQ(batch.uvs[size_t(i)].x, mesh->uvs()[size_t(v)].x) << what;
      }
    }
}

TEST_F(ClusterMeshTest, WeightQuarterMovesAQuarterOfTheWay) {
  // One triangle: vertex 0 no cluster, vertex 1 a quarter towards cluster 0, vertex 2 with cluster 1.
  IeClusterMesh *mesh = build(3, {{TriangleList, 3}});
  IeRenderVU renderer;
  Vif1Sink sink;
  mesh->draw(&renderer);
  ASSERT_EQ(sink.batches.size(), 1u);
  const Vif1Sink::Batch &batch = sink.batches[0];
  // Indices are vertices 0, 1 and 2 (i * 7 % 3).
  const Vec3 p1 = mesh->positions()[1], moved = p1 * mesh->transform(0)->worldMatrix();
  expectNear(Vec3(batch.positions[0].x, batch.positions[0].y, batch.positions[0].z), mesh->positions()[0]);
  expectNear(Vec3(batch.positions[1].x, batch.positions[1].y, batch.positions[1].z), p1 + (moved - p1) * 0.25f);
  // Cluster 1 only shifts, so its pivot cancels out and a full weight adds exactly (0, 0, 2).
  expectNear(Vec3(batch.positions[2].x, batch.positions[2].y, batch.positions[2].z),
             mesh->positions()[2] + Vec3(0, 0, 2));
}

// The first send builds one tag per table entry, each referring to the four quadwords of a world
// matrix by address rather than holding a copy. The first two tags carry id 3, which lets a DMA
// chain go on; the last has id 0, which ends it.
TEST_F(ClusterMeshTest, MatricesPacketIsBuiltOnceFromTheTable) {
  IeClusterMesh *mesh = build(6, {{TriangleList, 6}});
  ASSERT_TRUE(mesh->sendClusterMatrices());
  const qwordU *p = mesh->matricesPacket();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i].w[0], i < 2 ? 0x30000004u : 4u);
    EXPECT_EQ(p[i].w[1], ee::consoleAddr(&mesh->transform(i)->worldMatrix()) & 0x0FFFFFFF);
    EXPECT_EQ(p[i].w[2], 0x01000404u);
    // Matrix i goes to quadword 4 * i, the address the per-vertex cluster bytes use.
    EXPECT_EQ(p[i].w[3], 0x6C040000u + uint32_t(4 * i));
    expectMatNear(vu0Matrix(uint32_t(4 * i)), mesh->transform(i)->worldMatrix());
  }
  // A transform set later is not sent.
  auto *late = own(new IePivotTransform);
  // This grows the table to 4, but the packet already exists: the next send reuses it, and entry 2
  // still ends the chain. Transforms therefore have to be in the table before the first send.
  mesh->setTransform(3, late);
  mesh->sendClusterMatrices();
  EXPECT_EQ(mesh->matricesPacket(), p);
  EXPECT_EQ(p[2].w[0], 4u);
}

// Modes 0, 1 and 2 map to back, front and no culling, and mode 3 draws with back culling too, in a
// single pass. A new renderer for each mode keeps the draw count at one.
TEST_F(ClusterMeshTest, FaceCullModesMapToOnePass) {
  IeClusterMesh *mesh = build(3, {{TriangleList, 3}});
  const int32_t expected[] = {IeRenderVU::FaceCullBack, IeRenderVU::FaceCullFront, IeRenderVU::FaceCullNone,
                              IeRenderVU::FaceCullBack};
  testing::internal::CaptureStdout();  // no batch program for the culling pipelines here
  for (int mode = 0; mode < 4; ++mode) {
    mesh->setFaceCullMode(mode);
    IeRenderVU renderer;
    mesh->draw(&renderer);
    ASSERT_EQ(renderer.draws().size(), 1u) << mode;
    EXPECT_EQ(renderer.draws()[0].cullMode, expected[mode]) << mode;
  }
  testing::internal::GetCapturedStdout();
}

TEST_F(ClusterMeshTest, WeightsAndTablesThatCannotBeDeformed) {
  IeClusterMesh *mesh = build(5, {{TriangleList, 3}});
  mesh->setName("net");
  std::vector<IeClusterVertexWeight> w = cycleWeights(5);
  w[0].cluster = 3;  // beyond the table of 3
  mesh->buildVertexBuffer();
  testing::internal::CaptureStdout();
  EXPECT_FALSE(mesh->setVertexWeights(5, w.data()));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cluster mesh net: vertex 0 follows cluster 3 of 3\n");
  // After the rebuild and the refused weights, nothing is left of the weight data that build had
  // set.
  EXPECT_EQ(mesh->tagPairs(), nullptr);

  // With an empty table entry the mesh is drawn undeformed from its own packets.
  w[0].cluster = 1;
  ASSERT_TRUE(mesh->setVertexWeights(5, w.data()));
  auto *holey = own(buildLitMesh<IeClusterMesh>(5, {{TriangleList, 3}}, &m_material));
  holey->setName("holey");
  holey->buildVertexBuffer();
  // Setting entries 1 and 2 grows the table to 3 and leaves entry 0 null. The weights are still
  // accepted, because they are checked against the table's size and not its contents; the gap is
  // reported at draw time.
  holey->setTransform(1, mesh->transform(1));
  holey->setTransform(2, mesh->transform(2));
  ASSERT_TRUE(holey->setVertexWeights(5, w.data()));
  IeRenderVU renderer;
  Vif1Sink sink;
  testing::internal::CaptureStdout();
  holey->draw(&renderer);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cluster mesh holey: cluster 0 has no transform\n");
  // No deformed batch may be sent in this case. The one draw recorded uses the poly group's
  // ordinary packet.
  EXPECT_TRUE(sink.batches.empty());
  ASSERT_EQ(renderer.draws().size(), 1u);
  EXPECT_EQ(renderer.draws()[0].packet, holey->polyGroup(0)->packet()->cachedAddress());
}

// Calling draw directly sends the batch even with the visible flag off, so a caller that wants the
// mesh left out must not call it.
TEST_F(ClusterMeshTest, HiddenClusterMeshStillDraws) {
  IeClusterMesh *mesh = build(3, {{TriangleList, 3}});
  mesh->setVisible(false);
  IeRenderVU renderer;
  Vif1Sink sink;
  mesh->draw(&renderer);
  EXPECT_EQ(sink.batches.size(), 1u);
}

}  // namespace
