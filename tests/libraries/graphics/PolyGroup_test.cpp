#include "libraries/graphics/PolyGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "platform/host/trace.h"
#include "tests/libraries/graphics/mesh_fixtures.h"

using namespace mesh_test;

namespace {

struct Piece {
  int first, count;
  bool operator==(const Piece &) const = default;
};

std::vector<Piece> pieces(IePolyGroup &g) {
  std::vector<Piece> out;
  for (int i = 0; i < g.primitiveCount(); ++i) out.push_back({g.getPrimitive(i)->firstIndex, g.getPrimitive(i)->vertexCount});
  return out;
}

TEST(IePolyGroup, CutsPrimitivesAtThePieceLimits) {
  struct Case {
    const char *what;
    PrimitiveType kind;
    int first, count, sizeClass;
    std::vector<Piece> expect;
  } const cases[] = {
      {"strip of 100", TriangleStrip, 0, 100, 1, {{0, 78}, {76, 24}}},
      {"list of 100", TriangleList, 0, 100, 1, {{0, 78}, {78, 22}}},
      {"reflective list of 120", TriangleList, 0, 120, 2, {{0, 51}, {51, 51}, {102, 18}}},
      {"list at the limit", TriangleList, 6, 78, 1, {{6, 78}}},
      {"strip at the limit", TriangleStrip, 0, 78, 1, {{0, 78}}},
      {"strip one past", TriangleStrip, 0, 79, 1, {{0, 78}, {76, 3}}},
      {"fan of 70 in class 4", TriangleFan, 10, 70, 4, {{10, 30}, {38, 30}, {66, 14}}},
      {"class 3", TriangleList, 0, 40, 3, {{0, 39}, {39, 1}}},
      // Odd limits: strip pieces are cut even so that every piece starts at an even vertex and
      // keeps the strip's culling parity.
      {"reflective strip of 100", TriangleStrip, 0, 100, 2, {{0, 50}, {48, 50}, {96, 4}}},
      {"class-3 strip of 40", TriangleStrip, 0, 40, 3, {{0, 38}, {36, 4}}},
  };
  for (const Case &c : cases) {
    IePolyGroup g(nullptr, 0, 4);
    g.addPrimitive(c.kind, c.first, c.count, c.sizeClass);
    EXPECT_EQ(pieces(g), c.expect) << c.what;
    int sum = 0;
    for (const Piece &p : c.expect) sum += p.count;
    EXPECT_EQ(g.vertexCount(), sum) << c.what;
  }
}

TEST(IePolyGroup, CountsAndAttributesOfThePieces) {
  IeShader shader(IeShader::ShaderType(2));  // Gouraud: drawing attributes 0x08
  IePolyGroup g(&shader, 10, 3);
  g.addPrimitive(TriangleList, 0, 9, 1);
  g.addPrimitive(TriangleStrip, 9, 100, 1);
  g.addPrimitive(TriangleFan, 109, 5, 1);
  ASSERT_EQ(g.primitiveCount(), 4);
  EXPECT_EQ(g.listTriangleCount(), 3);
  EXPECT_EQ(g.stripCount(), 3);
  const int kinds[4] = {1, 2, 2, 3}, attributes[4] = {0x0B, 0x0C, 0x0C, 0x0D};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(g.getPrimitive(i)->kind, kinds[i]);
    EXPECT_EQ(g.getPrimitive(i)->gsAttributes, attributes[i]);
    EXPECT_EQ(g.getPrimitive(i)->packetAddress, 0u);
  }
  EXPECT_EQ(g.getPrimitive(4), nullptr);
}

TEST(IePolyGroup, RefusesPrimitivesItCannotHold) {
  host::TraceCapture cap;
  IePolyGroup g(nullptr, 0, 1);
  g.addPrimitive(PrimitiveType(4), 0, 6, 1);  // a line kind: ignored quietly
  g.addPrimitive(PrimitiveType(0), 0, 6, 1);
  EXPECT_TRUE(cap.lines().empty());
  g.addPrimitive(TriangleList, 0, 6, 0);
  g.addPrimitive(TriangleList, 0, 6, 5);
  g.addPrimitive(TriangleStrip, 0, -3, 1);
  g.addPrimitive(TriangleStrip, -1, 3, 1);
  g.addPrimitive(TriangleStrip, 32760, 10, 1);  // past the 16-bit index fields
  EXPECT_EQ(g.primitiveCount(), 0);
  EXPECT_EQ(g.vertexCount(), 0);
  ASSERT_EQ(cap.linesStartingWith("OUT poly group: size class").size(), 2u);
  EXPECT_EQ(cap.linesStartingWith("OUT poly group: primitive").size(), 3u);
}

TEST(IePolyGroup, FloorTriangleLevelOfDetailAndHorizontalRegistry) {
  Material m(64, 64);
  const int before = hzcount;
  IeMesh *mesh = floorTriangle(&m.shader);
  mesh->setKeepArrays(true);
  mesh->buildVertexBuffer();
  IePolyGroup *g = mesh->polyGroup(0);
  // 64 texels over one unit: log2 64 = 6 levels, 96 sixteenths.
  EXPECT_EQ(g->lodBase(), 96);
  EXPECT_EQ(IePolyGroup::horizPolyGroups().count(g), 1u);
  EXPECT_EQ(g->centre(), Vec3(0, 0, 0));
  // A rebuild registers it again (counted) but holds it once.
  mesh->buildVertexBuffer();
  EXPECT_EQ(IePolyGroup::horizPolyGroups().count(g), 1u);
  EXPECT_EQ(hzcount, before + 2);
  delete mesh;
  EXPECT_EQ(IePolyGroup::horizPolyGroups().count(g), 0u);
}

TEST(IePolyGroup, LevelOfDetailCases) {
  Material tex256(256, 256), tex64(64, 64), plain;
  Material noBitmap;
  noBitmap.texture = new IeTexture;
  noBitmap.texture->incRefCount();
  noBitmap.shader.setTexture(noBitmap.texture);
  struct Case {
    const char *what;
    IeShader *shader;
    std::vector<Vec3> pos;
    std::vector<Vec2> uv;
    std::vector<int> idx;
    int lod;
    bool horizontal;
  } const cases[] = {
      // 256 texels over 2 units: 128 a unit, 7 levels.
      {"larger texture", &tex256.shader, {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, 112, true},
      // Half a texel a unit: -1 level, -16 + 0.5 truncated toward zero.
      {"stretched", &tex64.shader, {{0, 0, 0}, {128, 0, 0}, {0, 0, 128}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, -15, true},
      // A wall: not horizontal.
      {"wall", &tex64.shader, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, 96, false},
      // The smaller gradient counts: 64 a unit along one axis, 32 along the other.
      {"anisotropic", &tex64.shader, {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, 80, true},
      // Degenerate triangles measure nothing: the neutral base.
      {"degenerate", &tex64.shader, {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, 0, true},
      {"untextured", &plain.shader, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, 0, false},
      {"texture without bitmap", &noBitmap.shader, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}, 0, false},
  };
  for (const Case &c : cases) {
    IeMesh *mesh = listMesh(c.pos, c.uv, c.idx, c.shader);
    mesh->buildVertexBuffer();
    EXPECT_EQ(mesh->polyGroup(0)->lodBase(), c.lod) << c.what;
    EXPECT_EQ(IePolyGroup::horizPolyGroups().count(mesh->polyGroup(0)), c.horizontal ? 1u : 0u) << c.what;
    delete mesh;
  }
}

// Lists are sampled every second triangle, strips every second triangle
// too: one wall among floors keeps the group out only when it is sampled.
TEST(IePolyGroup, SampledTrianglesDecideTheRegistry) {
  Material m(64, 64);
  // Triangle 0 floor, triangle 1 wall (indices 3..5), triangle 2 floor.
  const std::vector<Vec3> pos = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                 {5, 0, 5}, {6, 0, 5}, {5, 0, 6}};
  std::vector<Vec2> uvs(9);
  for (size_t k = 0; k < 9; k += 3) {
    uvs[k + 1] = Vec2(1, 0);
    uvs[k + 2] = Vec2(0, 1);
  }
  IeMesh *skipped = listMesh(pos, uvs, {0, 1, 2, 3, 4, 5, 6, 7, 8}, &m.shader);
  skipped->buildVertexBuffer();
  EXPECT_EQ(IePolyGroup::horizPolyGroups().count(skipped->polyGroup(0)), 1u);
  // The centre is the mean of the sampled first vertices.
  EXPECT_EQ(skipped->polyGroup(0)->centre(), Vec3(2.5f, 0, 2.5f));
  IeMesh *sampled = listMesh(pos, uvs, {3, 4, 5, 0, 1, 2, 6, 7, 8}, &m.shader);
  sampled->buildVertexBuffer();
  EXPECT_EQ(IePolyGroup::horizPolyGroups().count(sampled->polyGroup(0)), 0u);
  delete skipped;
  delete sampled;
}

TEST(IePolyGroup, HorizontalBias) {
  Material m(64, 64);
  IeMesh *mesh = floorTriangle(&m.shader);
  mesh->buildVertexBuffer();
  IePolyGroup *g = mesh->polyGroup(0);
  struct Case {
    const char *what;
    Vec3 camera;
    float value;
  } const cases[] = {
      // Straight above the centre: b = 0, lifted by the height / 100.
      {"above", {0, 10, 0}, 0.0f + 0.1f * 0.7f / 0.7f},
      // Far to the side along world z, which is the group's x axis: b near 1.
      {"grazing", {0, 1, 100}, (1.0f - 1.0f / std::sqrt(10001.0f) - 0.7f) * 8.0f + 0.7f},
      // World x maps to the group's -z.
      {"along x", {-100, 1, 0}, (1.0f - 1.0f / std::sqrt(10001.0f) - 0.7f) * 8.0f + 0.7f},
  };
  for (const Case &c : cases) {
    Vec3 camera = c.camera;
    IePolyGroup::setHorizLodBiasFromCamPos(camera);
    EXPECT_EQ(g->horizontalBias(), int16_t(int(c.value * 16.0f))) << c.what;
  }
  IePolyGroup::setHorizontalLODBias(-7);
  EXPECT_EQ(g->horizontalBias(), -7);
  delete mesh;
}

TEST(IePolyGroup, DrawSetsTheLevelOfDetailAndTheMaterial) {
  IeTexture::setGlobalLODFov(1.0f);  // no perspective scale: the levels below are the base ones
  Material m(64, 64);
  IeMesh *mesh = floorTriangle(&m.shader);
  mesh->buildVertexBuffer();
  IePolyGroup *g = mesh->polyGroup(0);
  IePolyGroup::setHorizontalLODBias(5);
  IeRenderVU r;
  g->draw(&r);
  // K = base + bias with the global terms at 0 and L = 0.
  EXPECT_EQ(m.texture->computedLOD(), 96 + 5);
  ASSERT_EQ(r.draws().size(), 1u);
  EXPECT_EQ(r.calls(), (std::vector<std::string>{"setShader", "drawPolyGroup"}));
  EXPECT_EQ(r.draws()[0].packet, g->packet()->cachedAddress());
  EXPECT_EQ(r.draws()[0].shader, &m.shader);
  int destination = 0;
  g->draw(&r, &destination);
  EXPECT_EQ(m.texture->computedLOD(), 96);
  EXPECT_EQ(r.draws()[1].packet, nullptr);
  EXPECT_EQ(r.draws()[1].extra, &destination);
  IePolyGroup::setHorizontalLODBias(0);
  delete mesh;
}

// The packet holds each piece's vertices in index order at the addresses
// the primitives record.
TEST(IePolyGroup, PacketFollowsTheIndices) {
  Material m;
  const std::vector<Vec3> pos = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  IeMesh *mesh = listMesh(pos, std::vector<Vec2>(4), {3, 1, 2, 0, 3, 2}, &m.shader);
  mesh->buildVertexBuffer();
  const IeVifVertexPacket *p = mesh->polyGroup(0)->packet();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(mesh->polyGroup(0)->getPrimitive(0)->packetAddress, p->physicalAddress());
  // Packed positions from word 11, three floats each.
  const float *xs = reinterpret_cast<const float *>(p->words() + 11);
  const float expect[6] = {3, 1, 2, 0, 3, 2};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(xs[3 * k], expect[k]);
  delete mesh;
}

TEST(IePolyGroup, MeshesReachingOutsideTheirArraysAreRefused) {
  struct Case {
    const char *what;
    std::vector<int> indices;
    int first, count, vertices;
    const char *message;
  } const cases[] = {
      {"index past the vertices", {0, 1, 7}, 0, 3, 3, "OUT mesh \"bad\": index 7 at position 2"},
      {"negative index", {0, -1, 2}, 0, 3, 3, "OUT mesh \"bad\": index -1 at position 1"},
      {"range past the indices", {0, 1, 2}, 0, 6, 3, "OUT mesh \"bad\": primitive 0 uses indices 0 to 5 of 3"},
      {"range starting past", {0, 1, 2}, 3, 3, 3, "OUT mesh \"bad\": primitive 0 uses indices 3 to 5 of 3"},
  };
  Material m(64, 64);
  for (const Case &c : cases) {
    host::TraceCapture cap;
    const std::vector<Vec3> pos(size_t(c.vertices), Vec3(1, 0, 0));
    IeMesh *mesh = new IeMesh(c.vertices, 0x11, int(c.indices.size()), 1, pos.data(), nullptr,
                              std::vector<Vec2>(size_t(c.vertices)).data(), nullptr, c.indices.data());
    mesh->setName("bad");
    IePolyGroup *g = new IePolyGroup(&m.shader, 1, 1);
    g->addPrimitive(TriangleList, c.first, c.count, 1);
    mesh->addPolyGroup(g);
    mesh->buildVertexBuffer();
    EXPECT_EQ(g->packet(), nullptr) << c.what;
    ASSERT_EQ(cap.lines().size(), 1u) << c.what;
    EXPECT_EQ(cap.lines()[0].rfind(c.message, 0), 0u) << c.what << ": " << cap.lines()[0];
    IeRenderVU r;
    g->draw(&r);
    EXPECT_TRUE(r.draws().empty()) << c.what;
    delete mesh;
  }
}

// A vertex count that claims more than an array the format reads holds is
// refused the same way.
TEST(IePolyGroup, MissingArrayForTheFormat) {
  host::TraceCapture cap;
  Material m;
  const std::vector<Vec3> pos(3, Vec3(1, 2, 3));
  IeMesh *mesh = new IeMesh(3, 0x11, 3, 1, pos.data(), nullptr, nullptr, nullptr, std::vector<int>{0, 1, 2}.data());
  mesh->setName("short");
  mesh->colors().clear();
  mesh->uvs().resize(1);
  IePolyGroup *g = new IePolyGroup(&m.shader, 1, 1);
  g->addPrimitive(TriangleList, 0, 3, 1);
  mesh->addPolyGroup(g);
  mesh->buildVertexBuffer();
  EXPECT_EQ(g->packet(), nullptr);
  EXPECT_EQ(cap.linesStartingWith("OUT mesh \"short\": index 1").size(), 1u);
  delete mesh;
}

// Positions with normals but no UVs (or any format the packets have no layout for) is refused: its
// packet would hold primitives without vertices, which the vector unit's DMA cannot read.
TEST(IePolyGroup, FormatsWithoutAPacketLayoutAreRefused) {
  Material m;
  const std::vector<Vec3> pos(3, Vec3(1, 2, 3)), nrm(3, Vec3(0, 0, 1));
  for (int format : {0x03, 0x05, 0x07}) {
    host::TraceCapture cap;
    IeMesh *mesh = new IeMesh(3, format, 3, 1, pos.data(), nrm.data(), nullptr, nullptr, std::vector<int>{0, 1, 2}.data());
    mesh->setName("plain");
    IePolyGroup *g = new IePolyGroup(&m.shader, 1, 1);
    g->addPrimitive(TriangleList, 0, 3, 1);
    mesh->addPolyGroup(g);
    mesh->buildVertexBuffer();
    EXPECT_EQ(g->packet(), nullptr) << format;
    EXPECT_EQ(cap.linesStartingWith("OUT mesh \"plain\": vertex format").size(), 1u) << format;
    delete mesh;
  }
}

}  // namespace
