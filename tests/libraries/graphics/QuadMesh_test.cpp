#include "libraries/graphics/QuadMesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "libraries/graphics/PointerMesh.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/host/trace.h"
#include "tests/libraries/graphics/mesh_fixtures.h"

using namespace mesh_test;

namespace {

const Vec3 kCorners[4] = {{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}};

TEST(QuadMesh, TwoByTwoLiesOnItsCorners) {
  Material mat;
  ColorRGBA grey(0.2f, 0.2f, 0.2f, 1);
  QuadMesh q(kCorners, 2, 1.0f, 1.0f, &mat.shader, grey, true);
  EXPECT_EQ(q.vertexCount(), 4);
  EXPECT_EQ(q.indices(), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(q.faceCount(), 2);
  ASSERT_EQ(q.grid()->primitiveCount(), 1);
  EXPECT_EQ(q.grid()->getPrimitive(0)->kind, TriangleStrip);
  EXPECT_EQ(q.grid()->getPrimitive(0)->vertexCount, 4);
  // Vertex (0, 0) on corner 3, then 2 along the row, the last on corner 0.
  EXPECT_EQ(q.positions(), (std::vector<Vec3>{kCorners[3], kCorners[2], kCorners[1], kCorners[0]}));
  EXPECT_EQ(q.uvs(), (std::vector<Vec2>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(q.colors()[3], grey);
  EXPECT_EQ(q.vertexFormat(), 0x15);
  EXPECT_NE(q.grid()->packet(), nullptr);
}

TEST(QuadMesh, GridRowsAreStrips) {
  Material mat;
  QuadMesh q(kCorners, 3, 2, 1.0f, 1.0f, &mat.shader, ColorRGBA::WHITE, true, false);
  EXPECT_EQ(q.vertexCount(), 6);
  EXPECT_EQ(q.indices(), (std::vector<int>{0, 3, 1, 4, 2, 5}));
  EXPECT_EQ(q.faceCount(), 4);
  EXPECT_EQ(q.positions()[1], Vec3(0, 0, -1));  // halfway between corners 3 and 2
  // A grid wider than a piece is cut like any strip.
  QuadMesh wide(kCorners, 50, 3, 1.0f, 1.0f, &mat.shader, ColorRGBA::WHITE, false, false);
  EXPECT_EQ(wide.grid()->primitiveCount(), 4);
  QuadMesh swapped(kCorners, 2, 2, 2.0f, 3.0f, &mat.shader, ColorRGBA::WHITE, true, true);
  EXPECT_EQ(swapped.uvs()[1], Vec2(0, 2));  // (t x v repeat, s x u repeat)
}

TEST(QuadMesh, ScrollingTheTextureCoordinates) {
  Material mat;
  const Vec2 repeats(0.25f, 0.25f);
  QuadMesh q(kCorners, 0x15, 4, &mat.shader, &repeats, true);
  const Vec2 offset(0.5f, 0.25f);
  q.offsetUVs(offset);
  EXPECT_EQ(q.uvs().front(), Vec2(0.5f, 0.25f));
  EXPECT_EQ(q.uvs().back(), Vec2(0.75f, 0.5f));
  // The packet was rebuilt with them: in the packed pre-lit packet the
  // first row's strip of 8 vertices has its UVs after the positions and
  // colours.
  const IeVifVertexPacket *p = q.grid()->packet();
  const float *uv = reinterpret_cast<const float *>(p->words() + 8 + 3 + 24 + 1 + 32 + 4);
  EXPECT_EQ(uv[0], 0.5f);
  EXPECT_EQ(uv[1], 0.25f);
  // Without kept arrays there is nothing to scroll.
  QuadMesh gone(kCorners, 4, 1.0f, 1.0f, &mat.shader);
  gone.offsetUVs(offset);
  EXPECT_TRUE(gone.uvs().empty());
}

TEST(QuadMesh, FlatMaterialsDrawPositionsOnly) {
  Material flat, flatTextured(64, 64);
  flat.shader.setShadeSource(IeShader::ShadeFlat);
  flatTextured.shader.setShadeSource(IeShader::ShadeFlat);
  QuadMesh a(kCorners, 2, 1.0f, 1.0f, &flat.shader, ColorRGBA::WHITE, false);
  EXPECT_EQ(a.vertexFormat(), 0x01);
  QuadMesh b(kCorners, 2, 1.0f, 1.0f, &flatTextured.shader, ColorRGBA::WHITE, false);
  EXPECT_EQ(b.vertexFormat(), 0x11);
  Material lit;
  QuadMesh c(kCorners, 0x13, 2, &lit.shader, nullptr, false);
  EXPECT_EQ(c.vertexFormat(), 0x13);
  EXPECT_EQ(lit.shader.shadeSource(), IeShader::ShadeDynamicLit);
}

TEST(QuadMesh, TooFewVerticesIsRefused) {
  host::TraceCapture cap;
  Material mat;
  QuadMesh q(kCorners, 1, 1.0f, 1.0f, &mat.shader);
  EXPECT_EQ(q.vertexCount(), 0);
  EXPECT_EQ(q.polyGroupCount(), 0);
  EXPECT_EQ(cap.linesStartingWith("OUT quad mesh \"\": a grid of 1 x 1 vertices cannot be built").size(), 1u);
}

TEST(PointerMesh, ArrowOfSizeEight) {
  PointerMesh p(8.0f, ColorRGB(1, 0.5f, 0), ColorRGB(0, 0, 1));
  EXPECT_EQ(p.vertexCount(), 24);
  EXPECT_EQ(p.vertexFormat(), 0x13);
  EXPECT_EQ(p.faceCount(), 20);
  ASSERT_EQ(p.polyGroup(0)->primitiveCount(), 2);
  EXPECT_EQ(p.polyGroup(0)->getPrimitive(0)->kind, TriangleFan);
  EXPECT_EQ(p.polyGroup(0)->getPrimitive(1)->firstIndex, 10);
  // Tip at 8, ring of radius 1 at 4.8, shaft of half-width 0.25 up to 5.6.
  EXPECT_EQ(p.modelBox().max.y, 8.0f);
  EXPECT_NEAR(p.modelBox().max.x, 1.0f, 1e-6f);
  p.setupVertices();
  IeShader *m = p.material();
  EXPECT_EQ(m->type(), 4);
  EXPECT_EQ(m->ambientColor(), ColorRGB(0.2f, 0.1f, 0));
  EXPECT_EQ(m->diffuseColor(), ColorRGB(0.8f, 0.4f, 0));
  EXPECT_EQ(m->transparency(), 0.5f);
  EXPECT_EQ(p.secondColor(), ColorRGB(0, 0, 1));
}

// The build arrays are gone after the build, so read the shape from the
// packet: packed positions after the header, GIF tag and 3 codes.
TEST(PointerMesh, ShapeInThePacket) {
  PointerMesh p(8.0f, ColorRGB::WHITE, ColorRGB::WHITE);
  const IeVifVertexPacket *packet = p.polyGroup(0)->packet();
  const float *fan = reinterpret_cast<const float *>(packet->words() + 11);
  EXPECT_EQ(fan[1], 8.0f);  // tip
  for (int k = 1; k < 10; ++k) {
    EXPECT_NEAR(fan[3 * k + 1], 4.8f, 1e-5f);
    EXPECT_NEAR(std::hypot(fan[3 * k], fan[3 * k + 2]), 1.0f, 1e-5f);
  }
  const int second = int(p.polyGroup(0)->getPrimitive(1)->packetAddress - packet->physicalAddress()) / 4;
  const float *shaft = reinterpret_cast<const float *>(packet->words() + second + 11);
  float top = 0, width = 0;
  for (int k = 0; k < 14; ++k) {
    top = std::max(top, shaft[3 * k + 1]);
    width = std::max({width, std::fabs(shaft[3 * k]), std::fabs(shaft[3 * k + 2])});
  }
  EXPECT_NEAR(top, 5.6f, 1e-5f);
  EXPECT_EQ(width, 0.25f);
}

}  // namespace
