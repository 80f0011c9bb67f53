#include "libraries/graphics/Shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/Vec4.h"
#include "platform/host/trace.h"
#include "tests/libraries/graphics/mesh_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace mesh_test;

namespace {

// A skeleton with a root and a head joint five feet up.
IeSkeleton *twoJoints() {
  IeSkeleton *sk = new IeSkeleton;
  IeJoint *root = new IeJoint(0), *head = new IeJoint(1);
  root->setName("Root1");
  head->setName("Head");
  sk->addRootJoint(root);
  root->attachChild(head);
  sk->addJoint(head);
  head->setTranslation(Vec3(0, 5, 0));
  sk->update();
  return sk;
}

// A small built mesh named after what it is.
IeMesh *part(const char *name, IeShader *shader) {
  IeMesh *m = listMesh({{-0.5f, 0, 0}, {0.5f, 0, 0}, {0, 1, 0}}, std::vector<Vec2>(3), {0, 1, 2}, shader);
  m->setName(name);
  m->computeModelBounds();
  m->buildVertexBuffer();
  return m;
}

TEST(Shadow, TileGeometryOnTheAtlas) {
  struct Case {
    int w, h, tile, expectTile;
    float tu, tv;
    RectI rect;
    Vec2 centre;
  } const cases[] = {
      {256, 128, 6, 6, 0.5f, 0.0f, {128, 0, 192, 64}, {32, -32}},
      {256, 128, 7, 0, 0.0f, 0.5f, {0, 64, 64, 128}, {-96, 32}},
      {256, 128, 40, 0, 0.0f, 0.5f, {0, 64, 64, 128}, {-96, 32}},
      {256, 128, -3, 0, 0.0f, 0.5f, {0, 64, 64, 128}, {-96, 32}},
      {256, 256, 5, 5, 0.25f, 0.5f, {64, 128, 128, 192}, {-32, 32}},
      {256, 256, 15, 0, 0.0f, 0.75f, {0, 192, 64, 256}, {-96, 96}},
      // A small atlas shrinks the tile to fit: one tile, which is the last.
      {32, 32, 0, 0, 0.0f, 0.0f, {0, 0, 32, 32}, {0, 0}},
  };
  for (const Case &c : cases) {
    IeBitmap *atlas = new IeBitmap(c.w, c.h, 0, IeBitmap::RenderTarget, 0);
    atlas->incRefCount();
    Shadow s(c.tile, nullptr, nullptr, atlas, 2, 0.5f);
    EXPECT_EQ(s.tile(), c.expectTile) << c.w << "x" << c.h << " tile " << c.tile;
    EXPECT_EQ(s.tileOrigin(), Vec2(c.tu, c.tv)) << c.tile;
    EXPECT_EQ(s.tileRect(), c.rect) << c.tile;
    EXPECT_EQ(s.tileCentreOffset(), c.centre) << c.tile;
    atlas->decRefCount();
  }
}

// The quad: 4 x 4 vertices sampling exactly the tile, subtracted from the
// frame buffer.
TEST(Shadow, QuadSamplesTheTile) {
  IeBitmap *atlas = new IeBitmap(256, 128, 0, IeBitmap::RenderTarget, 0);
  Shadow s(6, nullptr, nullptr, atlas, 2, 0.5f);
  const QuadMesh *q = s.quad();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->vertexCount(), 16);
  EXPECT_EQ(q->vertexFormat(), 0x11);  // flat and textured
  EXPECT_EQ(q->positions().front(), Vec3(-1, -1, 1));
  EXPECT_EQ(q->positions().back(), Vec3(1, 1, 1));
  EXPECT_EQ(q->uvs().front(), Vec2(0.5f, 0.0f));
  EXPECT_EQ(q->uvs().back(), Vec2(0.75f, 0.5f));
  const IeShader *m = s.quadMaterial();
  EXPECT_TRUE(m->alphaBlendingEnabled());
  EXPECT_EQ(m->alpha() & 0xFF, 1u | (0u << 2) | (2u << 4) | (2u << 6));
  EXPECT_EQ((m->alpha() >> 32) & 0xFF, 128u);
  EXPECT_EQ(m->texture()->bitmap(), atlas);
  EXPECT_EQ(m->texture()->clamp() & 0xF, 1u | (1u << 2));
  EXPECT_EQ(s.textureOffset(1), Vec2(0, 1.5f / 256));
  EXPECT_EQ(s.textureOffset(2), Vec2(-1.5f / 256, 0));
  EXPECT_EQ(s.textureOffset(3), Vec2(1.5f / 256, 0));
  EXPECT_NE(s.sprite(), nullptr);
}

// An atlas, a light and an object whose bounds are a sphere of radius 3
// centred 3 feet up at the origin.
struct ShadowScene {
  IeBitmap *atlas = new IeBitmap(256, 256, 0, IeBitmap::RenderTarget, 0);
  IeLight light;
  IeTransform *object = scene_test::transform("person", {new scene_test::Leaf("body")});
  IeRenderVU renderer;

  ShadowScene() {
    atlas->incRefCount();
    static_cast<scene_test::Leaf *>(object->childAt(0))->setBoundingSphere(Vec3(0, 3, 0), 3.0f);
    object->update();
    object->updateBounds();
    Shadow::s_offscreen = false;
  }
  ~ShadowScene() {
    scene_test::destroyTree(object);
    atlas->decRefCount();
  }
};

// Where a quad corner (x, y) lands: the camera's ray for it, from the eye
// to the plane y = h.
Vec3 landing(const IeCamera &cam, const Vec3 &e, float spread, float x, float y, float h) {
  const Mat4 &V = cam.viewMatrix();
  const Vec3 side(V(0, 0), V(1, 0), V(2, 0)), down(V(0, 1), V(1, 1), V(2, 1)), ahead(V(0, 2), V(1, 2), V(2, 2));
  const Vec3 d = ahead + side * (x * spread) + down * (y * spread);
  return Vec3(e.x - d.x * e.y / d.y, h, e.z - d.z * e.y / d.y);
}

TEST(Shadow, LightDirectionCases) {
  struct Case {
    const char *what;
    Vec3 light;
    Vec3 objectAt;  // the sphere's centre
    bool valid;
    Vec3 eye, up;
  } const cases[] = {
      {"straight down", {0, -1, 0}, {0, 3, 0}, true, {0, 138.4f, 0}, {0, 0, 1}},
      {"just steep", {0, -0.85f, 0.5267827f}, {0, 3, 0}, true, Vec3(0, -0.85f, 0.5267827f) * -138.4f, {0, 1, 0}},
      {"slanted", {0.6f, -0.8f, 0}, {0, 3, 0}, true, {-415.2f, 553.6f, 0}, {0, 1, 0}},
      {"pointing up", {0, 1, 0}, {0, 3, 0}, false, {}, {}},
      {"horizontal", {1, 0, 0}, {0, 3, 0}, false, {}, {}},
      {"object above the eye", {0, -1, 0}, {0, 200, 0}, false, {}, {}},
  };
  for (const Case &c : cases) {
    ShadowScene sc;
    static_cast<scene_test::Leaf *>(sc.object->childAt(0))->setBoundingSphere(c.objectAt, 3.0f);
    sc.object->updateBounds();
    sc.light.setDirection(c.light);
    Shadow s(3, &sc.light, sc.object, sc.atlas, 2, 0.5f);
    s.updateView();
    EXPECT_EQ(s.valid(), c.valid) << c.what;
    if (!c.valid) {
      EXPECT_EQ(s.camera(), nullptr) << c.what;
      continue;
    }
    const IeCamera &cam = *s.camera();
    scene_test::expectNear(cam.location(), c.eye, 1e-3f);
    EXPECT_EQ(cam.upVector(), c.up) << c.what;
    const float dist = (c.objectAt - c.eye).length();
    EXPECT_NEAR(cam.farPlaneDistance(), dist + 9.0f, 1e-3f) << c.what;
    EXPECT_NEAR(cam.horizontalFov(), std::max(1.0f, 2.0f * std::atan(3.0f / dist) * 180.0f / 3.14f), 1e-4f)
        << c.what;
    // Every corner of the quad lands on the ray through it, at the tile's
    // own height 0.05 + 0.01 x 3.
    for (const Vec2 &corner : {Vec2(0, 0), Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) {
      const Vec4 p = Vec4(corner.x, corner.y, 1, 1) * s.shadowMatrix();
      const Vec3 at(p.x / p.w, p.y / p.w, p.z / p.w);
      scene_test::expectNear(at, landing(cam, c.eye, 3.0f / dist, corner.x, corner.y, 0.08f), 1e-3f);
    }
  }
}

// The centre of the quad falls where the ray from the eye through the
// object's centre meets the floor.
TEST(Shadow, ProjectedQuadCentre) {
  ShadowScene sc;
  sc.light.setDirection(Vec3(0.6f, -0.8f, 0));
  Shadow s(0, &sc.light, sc.object, sc.atlas, 2, 0.5f);
  s.updateView();
  const Vec3 e(-415.2f, 553.6f, 0), dir = (Vec3(0, 3, 0) - e).normalized();
  const Vec4 p = Vec4(0, 0, 1, 1) * s.shadowMatrix();
  EXPECT_NEAR(p.x / p.w, e.x - dir.x * e.y / dir.y, 1e-3f);
  EXPECT_NEAR(p.y / p.w, 0.05f, 1e-6f);
  EXPECT_NEAR(p.z / p.w, 0.0f, 1e-3f);
}

TEST(Shadow, InvalidViewKeepsThePreviousMatrix) {
  ShadowScene sc;
  sc.light.setDirection(Vec3(0, -1, 0));
  Shadow s(0, &sc.light, sc.object, sc.atlas, 2, 0.5f);
  s.updateView();
  const Mat4 before = s.shadowMatrix();
  sc.light.setDirection(Vec3(0, 1, 0));
  s.updateView();
  EXPECT_FALSE(s.valid());
  EXPECT_EQ(s.shadowMatrix(), before);
}

TEST(Shadow, DarknessFromTheLight) {
  struct Case {
    Vec3 light;
    int darkness;
    float k, level;
  } const cases[] = {
      {{1, 0, 0}, 2, 0.2f, 0.1f / 2},       // flat light: at least 0.1
      {{0, -1, 0}, 2, 0.2f, 0.2f / 2},      // straight down: k itself
      {{0, -0.5f, 0.8660254f}, 3, 0.6f, 0.3f / 3},
      {{0, -1, 0}, 9, 0.2f, 0.2f / 4},      // at most 4
      {{0, -1, 0}, 0, 0.2f, 0.2f},          // at least 1
  };
  for (const Case &c : cases) {
    ShadowScene sc;
    sc.light.setDirection(c.light);
    Shadow s(0, &sc.light, sc.object, sc.atlas, c.darkness, 0.5f);
    s.updateLight(c.k);
    EXPECT_NEAR(s.quadMaterial()->diffuseColor().r, c.level, 1e-6f) << c.darkness;
  }
}

// Two shadows in one frame: both tiles rendered into the atlas, then both
// quads drawn on the display.
TEST(Shadow, FrameOfTwoShadows) {
  ShadowScene sc;
  sc.light.setDirection(Vec3(0, -1, 0));
  IeSkeleton *sk = twoJoints();
  Material plain;
  IeMesh *head = part("head", &plain.shader);
  IeShadowNode node(sk);
  node.attachMesh("Head", head);
  node.update();
  node.updateBounds();
  Shadow a(0, &sc.light, &node, sc.atlas, 2, 0.5f), b(1, &sc.light, &node, sc.atlas, 2, 0.75f);
  a.setRenderer(&sc.renderer);
  b.setRenderer(&sc.renderer);
  IeRenderVU &r = sc.renderer;
  const Mat4 prim = r.primTransform();
  a.updateView();
  b.updateView();
  a.updateImage();
  b.updateImage();
  EXPECT_TRUE(Shadow::s_offscreen);
  EXPECT_TRUE(r.materialLocked());  // the casters' own materials cannot replace the flat grey
  ASSERT_EQ(r.draws().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const IeRenderVU::Draw &d = r.draws()[size_t(i)];
    EXPECT_EQ(d.surface, sc.atlas);
    EXPECT_EQ(d.viewport, (i == 0 ? a : b).tileRect());
    EXPECT_EQ(d.offscreen, 1);
    EXPECT_EQ(d.clipping, 0);
    EXPECT_EQ(d.shader, Shadow::s_flatShdr);
    EXPECT_EQ(d.packet, head->polyGroup(0)->packet()->cachedAddress());
    EXPECT_EQ(d.cullMode, IeRenderVU::FaceCullNone);
    EXPECT_EQ((d.test >> 17) & 3, 1u);  // depth buffer off: ALWAYS
  }
  EXPECT_EQ(r.clears(), std::vector<unsigned int>{0});
  // The last tile's projection: a quarter of the window at the tile centre.
  EXPECT_EQ(r.primTransform()(0, 0), 0.25f);
  EXPECT_EQ(r.primTransform()(1, 1), 0.25f);
  EXPECT_EQ(r.primTransform().translation().x, b.tileCentreOffset().x + 2048);
  EXPECT_EQ(Shadow::s_flatShdr->diffuseColor(), ColorRGB(0.75f, 0.75f, 0.75f));

  IeCamera view;
  scene_test::lookDownZ(view);
  r.clearCalls();
  a.draw(&view);
  b.draw(&view);
  EXPECT_FALSE(Shadow::s_offscreen);
  EXPECT_FALSE(r.materialLocked());
  EXPECT_EQ(r.renderSurface(), nullptr);
  // The window mapping is put back; the depth terms are the camera's perspective again.
  for (auto [row, col] : {std::pair{0, 0}, {1, 1}, {3, 0}, {3, 1}}) EXPECT_EQ(r.primTransform()(row, col), prim(row, col));
  EXPECT_EQ(r.m_clipping, 1);
  EXPECT_EQ(r.m_offscreen, 0);
  EXPECT_EQ(r.viewTransform(), view.viewMatrix());
  ASSERT_EQ(r.draws().size(), 8u);
  const Vec2 offsets[4] = {Vec2(0, 0), a.textureOffset(1), a.textureOffset(2), a.textureOffset(3)};
  for (int i = 0; i < 4; ++i) {
    const IeRenderVU::Draw &d = r.draws()[size_t(i)];
    EXPECT_EQ(d.surface, nullptr);
    EXPECT_EQ(d.shader, a.quadMaterial());
    EXPECT_EQ(d.model, a.shadowMatrix());
    EXPECT_EQ(d.uvOffsetMode, i > 0 ? 1 : 0);
    EXPECT_EQ(d.textureOffsets, offsets[i]);
    EXPECT_EQ(d.test & 0xFFF, 1u | (7u << 1));  // alpha test on, NOTEQUAL 0
    EXPECT_EQ((d.test >> 17) & 3, 2u);          // GEQUAL
  }
  EXPECT_EQ(r.m_uvOffsetMode, 0);
  EXPECT_EQ((r.testRegister() >> 17) & 3, 3u);
  EXPECT_EQ(r.testRegister() & 1, 0u);
  EXPECT_EQ(r.modelDepth(), 0);
  delete head;
  scene_test::destroyTree(sk);
}

// Before its first valid view a shadow draws nothing, and an atlas without
// area makes a shadow that does nothing at all.
TEST(Shadow, NothingToDraw) {
  ShadowScene sc;
  sc.light.setDirection(Vec3(0, 1, 0));
  Shadow s(0, &sc.light, sc.object, sc.atlas, 2, 0.5f);
  s.setRenderer(&sc.renderer);
  s.updateView();
  s.updateImage();
  s.draw(nullptr);
  EXPECT_TRUE(sc.renderer.draws().empty());
  host::TraceCapture cap;
  IeBitmap empty;
  Shadow inert(0, &sc.light, sc.object, &empty, 2, 0.5f);
  inert.setRenderer(&sc.renderer);
  inert.updateView();
  inert.updateImage();
  inert.draw(nullptr);
  EXPECT_EQ(inert.tileSize(), 0);
  EXPECT_EQ(cap.linesStartingWith("OUT shadow 0: the atlas has no area").size(), 1u);
  Shadow none(0, &sc.light, sc.object, nullptr, 2, 0.5f);
  EXPECT_EQ(none.quad(), nullptr);
}

TEST(IeShadowNode, MeshesHangOnTheSkeletonsJoints) {
  IeSkeleton *sk = twoJoints();
  Material plain;
  IeMesh *head = part("head", &plain.shader), *loose = part("loose", &plain.shader);
  IeShadowNode node(sk);
  node.attachMesh("Head", head);
  node.attachMesh("NoSuchJoint", loose);
  EXPECT_EQ(head->parent(), sk->joint("Head"));
  EXPECT_EQ(loose->parent(), nullptr);
  EXPECT_EQ(sk->joint("Head")->childCount(), 0);  // a link, not a child
  node.setTranslation(Vec3(10, 0, 0));
  node.update();
  IeRenderVU r;
  node.draw(&r);
  EXPECT_EQ(r.calls(), (std::vector<std::string>{"pushModelTransform", "pushModelTransform", "drawPolyGroup",
                                                 "popModelTransform", "pushModelTransform", "drawPolyGroup",
                                                 "popModelTransform", "popModelTransform"}));
  // The joint's world (five up) under the node's (ten along x).
  EXPECT_EQ(r.draws()[0].model.translation(), Vec3(0, 5, 0) + Vec3(10, 0, 0));
  EXPECT_EQ(r.draws()[0].shader, nullptr);  // no material of its own

  node.updateBounds();
  const IeBoundingSphere first = node.worldSphere();
  EXPECT_GT(first.radius, 0.0f);
  node.setTranslation(Vec3(20, 0, 0));
  node.update();
  node.updateBounds();
  EXPECT_EQ(node.worldSphere().centre, Vec3(20, 0, 0));
  EXPECT_EQ(node.worldSphere().radius, first.radius);

  struct Count : IeCallback {
    int objects = 0;
    bool operator()(IeObject *) override { return ++objects, false; }
  } count;
  EXPECT_FALSE(node.traverse(&count));
  EXPECT_EQ(count.objects, 4);  // two meshes and their groups, not the node
  delete head;
  delete loose;
  scene_test::destroyTree(sk);
}

TEST(MakeShadowNode, BuildsFromTheMeshesOnJointsAndClonesForAnotherSkeleton) {
  Material plain;
  // A shadow model: its own joints, a mesh on "Head", one on no joint.
  IeSkeleton *model = twoJoints();
  IeMesh *head = part("head", &plain.shader), *prop = part("prop", &plain.shader);
  model->joint("Head")->attachChild(head);
  model->attachChild(prop);
  IeSkeleton *body = twoJoints(), *other = twoJoints();
  MakeShadowNode make(body);
  EXPECT_FALSE(model->traverse(&make));
  IeShadowNode *node = make.shadowNode();
  ASSERT_EQ(node->shadowMeshes().size(), 1u);
  EXPECT_EQ(node->shadowMeshes()[0].mesh, head);
  EXPECT_EQ(head->parent(), body->joint("Head"));

  IeShadowNode *copy = node->clone(other);
  ASSERT_EQ(copy->shadowMeshes().size(), 1u);
  const IeShadowNode::ShadowMesh &sm = copy->shadowMeshes()[0];
  EXPECT_EQ(sm.mesh, head);
  EXPECT_NE(sm.node, head);
  EXPECT_EQ(sm.node->parent(), other->joint("Head"));
  EXPECT_EQ(sm.packet, head->polyGroup(0)->packet()->cachedAddress());
  delete copy;
  delete node;
  model->joint("Head")->detachChild(head);
  model->detachChild(prop);
  delete head;
  delete prop;
  for (IeSkeleton *s : {model, body, other}) scene_test::destroyTree(s);
}

}  // namespace
