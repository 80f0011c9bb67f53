/*
 * Checks how a mesh is deformed by weighted offsets, both directly and through a blend animation.
 * The fixture builds a small strip, and drive() connects animation channels to the mesh's targets.
 * deform() then takes one weight per channel, adds the weighted target offsets to the stored base
 * shape and rebuilds the vertex packet. Because it starts from the base each time, successive
 * calls do not add up.
 */
#include "libraries/graphics/BlendMesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "libraries/graphics/BlendAnim.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace scene_test;

namespace {

constexpr int kLit = VertexPosition | VertexNormal | VertexUV;

// A strip of four vertices at x = 0..3 with normals up, one group, and two targets per vertex:
// target 0 lifts by (0, 2, 0) and tips the normal towards +x, target 1 pushes by (0, 0, 4).
class BlendMeshTest : public ::testing::Test {
 protected:
  // Targets are stored vertex by vertex, so target t of vertex v is at 2 * v + t. Arrays that
  // depend on the format are filled only if their bit is set; normal targets exist in every format
  // used here. The fixture owns the mesh, and a second build destroys the first one.
  IeBlendMesh *build(int format) {
    auto *mesh = new IeBlendMesh(4, format, 4, 1, 2);
    m_mesh.reset(mesh);
    for (int v = 0; v < 4; ++v) {
      mesh->positions()[size_t(v)] = Vec3(float(v), 0, 0);
      if (format & VertexNormal) mesh->normals()[size_t(v)] = Vec3(0, 1, 0);
      if (format & VertexUV) mesh->uvs()[size_t(v)] = Vec2(0.25f * float(v), 0);
      mesh->indices()[size_t(v)] = v;
      if (format & BlendPositionTargets) {
        mesh->positionTargets()[size_t(2 * v)] = Vec3(0, 2, 0);
        mesh->positionTargets()[size_t(2 * v + 1)] = Vec3(0, 0, 4);
      }
      mesh->normalTargets()[size_t(2 * v)] = Vec3(1, 0, 0);
      mesh->normalTargets()[size_t(2 * v + 1)] = Vec3(0, -1, 0);
    }
    auto *group = new IePolyGroup(&m_material, 2, 1);
    group->addPrimitive(TriangleStrip, 0, 4, 1);
    mesh->addPolyGroup(group);
    mesh->buildVertexBuffer();
    return mesh;
  }

  // Channel c drives target targets[c].
  void drive(IeBlendMesh *mesh, std::vector<int16_t> targets) {
    m_anim = std::make_unique<IeBlendAnim>(int(targets.size()), int(targets.size()), 2);
    for (size_t c = 0; c < targets.size(); ++c) m_anim->setChannelTarget(int(c), targets[c]);
    mesh->animationSet(m_anim.get());
  }

  // Returns a copy, so a packet taken before a deform can be compared with the rebuilt one.
  // Capacity counts units of four words.
  static std::vector<uint32_t> packetWords(IeBlendMesh *mesh) {
    const IeVifVertexPacket *p = mesh->polyGroup(0)->packet();
    return std::vector<uint32_t>(p->words(), p->words() + 4 * p->capacity());
  }

  // Members are destroyed in reverse order: the animation first, then the mesh, and last the
  // material its group points to.
  IeShader m_material{IeShader::ShaderType(0)};
  std::unique_ptr<IeBlendMesh> m_mesh;
  std::unique_ptr<IeBlendAnim> m_anim;
};

// Four vertices with two targets each give the 8 entries. The base arrays appear only for the
// attribute that is blended, while the normal targets are allocated even with no target bit set.
TEST_F(BlendMeshTest, ArraysFollowTheTargetBits) {
  struct Case {
    int format;
    size_t positionTargets, basePositions, baseNormals;
  } cases[] = {
      {kLit | 0x40 | 0x80, 8, 4, 4},
      {kLit | 0x100, 8, 4, 0},
      {kLit | 0x200, 0, 0, 4},
      {kLit, 0, 0, 0},
  };
  for (const Case &c : cases) {
    IeBlendMesh mesh(4, c.format, 4, 1, 2);
    EXPECT_EQ(mesh.positionTargets().size(), c.positionTargets) << c.format;
    EXPECT_EQ(mesh.normalTargets().size(), 8u) << c.format;
    EXPECT_EQ(mesh.basePositions().size(), c.basePositions) << c.format;
    EXPECT_EQ(mesh.baseNormals().size(), c.baseNormals) << c.format;
    EXPECT_TRUE(mesh.keepArrays());
    EXPECT_EQ(mesh.faceCullMode(), 3);
  }
}

TEST_F(BlendMeshTest, DeformBlendsTowardsTheTargetsAndZeroRestoresTheBase) {
  IeBlendMesh *mesh = build(kLit | 0x40 | 0x80);
  drive(mesh, {0, 1});
  const std::vector<uint32_t> built = packetWords(mesh);

  float half[] = {0.5f, 0.0f};
  mesh->deform(2, half);
  // Half of the (0, 2, 0) offset lifts vertex 2 to y = 1. The normal becomes (0.5, 1, 0) and is
  // scaled back to unit length.
  expectNear(mesh->positions()[2], Vec3(2, 1, 0));
  expectNear(mesh->normals()[2], Vec3(0.5f, 1, 0).normalized());
  expectNear(mesh->basePositions()[2], Vec3(2, 0, 0));  // the base shape survives the rebuild
  EXPECT_NE(packetWords(mesh), built);

  float both[] = {0.5f, 0.25f};
  mesh->deform(2, both);
  expectNear(mesh->positions()[3], Vec3(3, 1, 1));

  float zero[] = {0.0f, 0.0f};
  mesh->deform(2, zero);
  expectNear(mesh->positions()[1], Vec3(1, 0, 0));
  EXPECT_EQ(packetWords(mesh), built);
  mesh->deform(2, both);
  mesh->deform(0, nullptr);
  expectNear(mesh->positions()[1], Vec3(1, 0, 0));
  expectNear(mesh->normals()[1], Vec3(0, 1, 0));
}

// Each channel's weight moves its own target, whatever the order of the channels; a channel that
// names no target of the mesh moves nothing.
TEST_F(BlendMeshTest, ChannelWeightsMoveTheTargetTheirChannelDrives) {
  IeBlendMesh *mesh = build(kLit | 0x40);
  // Channel 0 drives target 1, so its weight of 1 moves z by 4. Channel 2 names target 7, which
  // this mesh lacks, so its weight has no effect. In the second call channel 1 at 0.5 lifts y by
  // 1, and z is back at 0.
  drive(mesh, {1, 0, 7});
  EXPECT_EQ(mesh->targetNumber(0), 1);
  EXPECT_EQ(mesh->targetNumber(1), 0);
  EXPECT_EQ(mesh->targetNumber(2), -1);
  float w[] = {1.0f, 0.0f, 1.0f};
  mesh->deform(3, w);
  expectNear(mesh->positions()[0], Vec3(0, 0, 4));
  float v[] = {0.0f, 0.5f, 0.0f};
  mesh->deform(3, v);
  expectNear(mesh->positions()[0], Vec3(0, 1, 0));
}

TEST_F(BlendMeshTest, NormalTargetsAloneOrNoTargetsDeformSafely) {
  IeBlendMesh *normalsOnly = build(kLit | 0x200);
  drive(normalsOnly, {0, 1});
  float w[] = {1.0f, 0.0f};
  normalsOnly->deform(2, w);
  expectNear(normalsOnly->positions()[1], Vec3(1, 0, 0));
  expectNear(normalsOnly->normals()[1], Vec3(1, 1, 0).normalized());
  // Opposite offsets that cancel the normal leave it zero.
  float flat[] = {0.0f, 1.0f};
  // The offset (0, -1, 0) at full weight cancels the normal (0, 1, 0). A zero vector has no
  // direction to normalize, so zero is the expected result.
  normalsOnly->deform(2, flat);
  expectNear(normalsOnly->normals()[1], Vec3::ZERO);

  // This build destroys the previous mesh, so normalsOnly must not be used from here on.
  IeBlendMesh *none = build(kLit);
  drive(none, {0, 1});
  none->deform(2, w);
  expectNear(none->positions()[2], Vec3(2, 0, 0));
}

TEST_F(BlendMeshTest, AnimationDrivesTheMeshAndHaltRestoresIt) {
  IeBlendMesh *mesh = build(kLit | 0x40 | 0x80);
  drive(mesh, {0, 1});
  const float k0[] = {0.0f, 0.0f}, k1[] = {1.0f, 0.5f};
  m_anim->addBlendKey(0.0f, k0);
  m_anim->addBlendKey(1.0f, k1);
  m_anim->setTargetMesh(mesh);
  m_anim->start(0.0f);
  m_anim->act(0.5f);
  // Half-way between the keys the weights are (0.5, 0.25), which gives y = 0.5 * 2 and z = 0.25 *
  // 4.
  expectNear(mesh->positions()[0], Vec3(0, 1, 1));
  m_anim->halt(0.6f);
  expectNear(mesh->positions()[0], Vec3(0, 0, 0));
}

TEST(BlendVectorVU0, SumsWeightedTargetsByByteOffset) {
  const Vec3 base(1, 1, 1), targets[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  // Offsets are in bytes: with three floats to a vector, 24 selects targets[2] and 0 selects
  // targets[0]. The sum is (1, 1, 1) + 2 * (0, 0, 1) - (1, 0, 0) = (0, 1, 3).
  const int offsets[] = {24, 0};
  const float weights[] = {2.0f, -1.0f};
  Vec3 out;
  blendVectorVU0(&out, &base, targets, offsets, weights, 2);
  expectNear(out, Vec3(0, 1, 3));
  blendVectorVU0(&out, &base, targets, offsets, weights, 0);
  expectNear(out, base);
}

}  // namespace
