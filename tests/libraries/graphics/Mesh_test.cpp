/*
 * Checks the life of a mesh from its arrays to its draws. Arrays are sized by a format mask,
 * groups are added, bounds are computed, and building turns the arrays into one packet per group
 * and normally frees them, so bounds must come before building. Drawing is judged by the
 * renderer's log of calls and of the state at each draw. Instances share the mesh's groups and
 * packets but take their matrix, bounds and visibility from their own parent. The last tests run
 * callbacks over whole trees to find a material and to merge world boxes.
 */
#include "libraries/graphics/Mesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "tests/libraries/graphics/mesh_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace mesh_test;

namespace {

const std::vector<Vec3> kTri = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
const std::vector<Vec2> kTriUV = {{0, 0}, {1, 0}, {0, 1}};

TEST(IeMesh, CreateSizesAndCopiesTheArraysTheFormatNames) {
  const Vec3 normals[2] = {{0, 1, 0}, {1, 0, 0}};
  const int idx[4] = {1, 0, 1, 0};
  // The mask 0x17 names positions (0x01), normals (0x02), colours (0x04) and UVs (0x10). The
  // source has three positions, but the vertex count of 2 limits the copy.
  IeMesh m(2, 0x17, 4, 3, kTri.data(), normals, kTriUV.data(), nullptr, idx);
  EXPECT_EQ(m.vertexCount(), 2);
  EXPECT_EQ(m.positions(), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(m.normals()[1], Vec3(1, 0, 0));
  EXPECT_EQ(m.uvs()[1], Vec2(1, 0));
  // Colours were not given: sized and zero, alpha included.
  EXPECT_EQ(m.colors(), std::vector<ColorRGBA>(2, ColorRGBA(0, 0, 0, 0)));
  EXPECT_EQ(m.indices(), (std::vector<int>{1, 0, 1, 0}));
  // The 3 given to the constructor reserves slots; the count covers groups actually added.
  EXPECT_EQ(m.polyGroupCount(), 0);
  EXPECT_TRUE(m.compact());
  EXPECT_FALSE(m.keepArrays());
  EXPECT_EQ(m.type(), IeGeometry::Mesh);
  // A format without normals or UVs leaves those arrays empty.
  IeMesh p(3, 0x01, 3, 1);
  // An array the format names is sized even when no source data is passed, ready to be filled by
  // hand.
  EXPECT_EQ(p.positions().size(), 3u);
  EXPECT_TRUE(p.normals().empty());
  EXPECT_TRUE(p.uvs().empty());
  EXPECT_TRUE(p.colors().empty());
  // Negative counts make an empty mesh, not a huge one.
  IeMesh n(-4, 0x17, -1, -2);
  // Counts are clamped at zero before sizing, since -4 turned into an unsigned size would ask for
  // an enormous array.
  EXPECT_EQ(n.vertexCount(), 0);
  EXPECT_TRUE(n.positions().empty());
  EXPECT_TRUE(n.indices().empty());
}

TEST(IeMesh, GroupsAreCountedAndReleased) {
  Material mat;
  IeMesh *mesh = new IeMesh(3, 0x11, 3, 1, kTri.data(), nullptr, kTriUV.data(), nullptr, std::vector<int>{0, 1, 2}.data());
  IePolyGroup *a = new IePolyGroup(&mat.shader, 4, 1), *b = new IePolyGroup(&mat.shader, 6, 1);
  mesh->addPolyGroup(a);
  mesh->addPolyGroup(b);  // past the one slot: the vector grows
  EXPECT_EQ(mesh->polyGroupCount(), 2);
  // The second constructor argument of a group is its face count: 4 + 6 = 10.
  EXPECT_EQ(mesh->faceCount(), 10);
  EXPECT_EQ(mesh->polyGroup(1), b);
  // An index outside the groups gives null on either side, so callers may probe without checking
  // the count.
  EXPECT_EQ(mesh->polyGroup(2), nullptr);
  EXPECT_EQ(mesh->polyGroup(-1), nullptr);
  // The mesh holds the single reference, so deleting the mesh releases the group.
  EXPECT_EQ(a->refCount(), 1);
  // A group held elsewhere survives the mesh with one reference less.
  b->incRefCount();
  delete mesh;
  EXPECT_EQ(b->refCount(), 1);
  b->decRefCount();
}

TEST(IeMesh, BuildingFreesTheArraysUnlessKept) {
  Material mat;
  IeMesh *freed = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  freed->buildVertexBuffer();
  EXPECT_NE(freed->polyGroup(0)->packet(), nullptr);
  EXPECT_TRUE(freed->positions().empty());
  // Zero capacity shows that the memory itself was given back, which clearing the vector alone
  // would not do.
  EXPECT_EQ(freed->positions().capacity(), 0u);
  EXPECT_TRUE(freed->uvs().empty());
  EXPECT_TRUE(freed->indices().empty());
  // A second build without positions does nothing.
  const IeVifVertexPacket *packet = freed->polyGroup(0)->packet();
  freed->buildVertexBuffer();
  // The same pointer means the packet was not rebuilt from the emptied arrays.
  EXPECT_EQ(freed->polyGroup(0)->packet(), packet);

  IeMesh *kept = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  // The flag must be set before building, because that is when the arrays are freed.
  kept->setKeepArrays(true);
  kept->buildVertexBuffer();
  EXPECT_EQ(kept->positions().size(), 3u);

  // Without positions nothing is built and the arrays stay.
  IeMesh *noPositions = new IeMesh(3, 0x10, 3, 1);
  IePolyGroup *g = new IePolyGroup(&mat.shader, 1, 1);
  g->addPrimitive(TriangleList, 0, 3, 1);
  noPositions->addPolyGroup(g);
  noPositions->buildVertexBuffer();
  EXPECT_EQ(g->packet(), nullptr);
  EXPECT_EQ(noPositions->uvs().size(), 3u);
  EXPECT_EQ(noPositions->indices().size(), 3u);
  delete freed;
  delete kept;
  delete noPositions;
}

TEST(IeMesh, TheFormatChoosesTheShadeSource) {
  struct Case {
    int format;
    IeShader::ShadeSource source;
  } const cases[] = {{0x15, IeShader::ShadePreLit},    {0x13, IeShader::ShadeDynamicLit},
                     {0x11, IeShader::ShadeFlat},      {0x01, IeShader::ShadeFlat},
                     {0x1D, IeShader::ShadePreLit},    {0xD3, IeShader::ShadeDynamicLit}};
  // A format with colours (0x04) is pre-lit, one with normals (0x02) is lit dynamically, and one
  // with neither is flat. Other bits do not matter: 0xD3 contains 0x02 but not 0x04, so it is
  // dynamic.
  for (const Case &c : cases) {
    // Building writes the shade source into the material, so each case starts with a fresh one.
    Material mat;
    IeMesh *mesh = new IeMesh(3, c.format, 3, 1);
    for (int i = 0; i < 3; ++i) mesh->positions()[size_t(i)] = kTri[size_t(i)];
    mesh->indices() = {0, 1, 2};
    IePolyGroup *g = new IePolyGroup(&mat.shader, 1, 1);
    g->addPrimitive(TriangleList, 0, 3, 1);
    mesh->addPolyGroup(g);
    mesh->buildVertexBuffer();
    EXPECT_EQ(mat.shader.shadeSource(), c.source) << c.format;
    // The packet records the whole mask, including the bits that play no part in choosing the
    // shade source.
    EXPECT_EQ(g->packet()->format(), c.format) << c.format;
    delete mesh;
  }
}

TEST(IeMesh, ModelBoundsAndWorldSphere) {
  Material mat;
  IeMesh *mesh = listMesh({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, kTriUV, {0, 1, 2}, &mat.shader);
  mesh->computeModelBounds();
  // The triangle lies in the plane y = 0, and the box is given a thickness of 0.0001 there so that
  // it is never completely flat.
  EXPECT_EQ(mesh->modelBox().max, Vec3(2, 0.0001f, 2));
  IeBoundingSphere sphere;
  // A sphere computed directly from the same positions serves as the reference; the arrays are
  // still there because nothing has been built.
  sphere.compute(3, mesh->positions().data());
  EXPECT_EQ(mesh->modelSphere().centre, sphere.centre);
  EXPECT_EQ(mesh->modelSphere().radius, sphere.radius);
  IeTransform *t = scene_test::transform("t", {mesh});
  t->setTranslation(Vec3(10, 0, 0));
  t->update();
  // The world sphere is refreshed here, after the transform has updated its matrix.
  mesh->updateBounds();
  scene_test::expectNear(mesh->worldSphere().centre, sphere.centre + Vec3(10, 0, 0));
  // A parent in world coordinates leaves the model sphere as it is.
  IeNodeSet *world = scene_test::group("w");
  t->detachChild(mesh);
  world->attachChild(mesh);
  mesh->updateBounds();
  // The earlier shift by 10 must be gone, not merely left unrefreshed.
  EXPECT_EQ(mesh->worldSphere().centre, sphere.centre);
  // Detached first, so that the mesh and its former parents can be deleted separately.
  world->detachChild(mesh);
  delete mesh;
  delete t;
  delete world;
}

// Mesh cull modes 0..3 become the renderer's facing; 3 draws twice.
TEST(IeMesh, CullModesAndTheirPasses) {
  Material mat;
  struct Case {
    int mode;
    std::vector<int> passes;  // renderer cull mode of each draw
  } const cases[] = {{0, {1}}, {1, {2}}, {2, {0}}, {3, {2, 1}}, {7, {1}}, {-1, {1}}};
  // Mode 0 becomes renderer mode 1, mode 1 becomes 2, and mode 2 becomes 0, which culls nothing.
  // Mode 3 draws with 2 and then with 1, so both facings appear in two passes.
  for (const Case &c : cases) {
    IeMesh *mesh = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
    mesh->buildVertexBuffer();
    mesh->setFaceCullMode(c.mode);
    IeRenderVU r;
    r.m_cullMode = 1;  // what an unknown mode leaves in place
    mesh->draw(&r);
    std::vector<int> passes;
    // The log keeps the cull mode as it was at each draw, so two passes leave two entries.
    for (const IeRenderVU::Draw &d : r.draws()) passes.push_back(d.cullMode);
    EXPECT_EQ(passes, c.passes) << c.mode;
    delete mesh;
  }
}

TEST(IeMesh, ReflectionFollowsTheFlagAndTheRenderersPermission) {
  Material mat;
  IeMesh *mesh = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  mesh->buildVertexBuffer();
  struct Case {
    bool reflective;
    int allowed, expect;
  } const cases[] = {{true, 1, 1}, {true, 0, 0}, {false, 1, 0}, {true, -1, 0}};
  for (const Case &c : cases) {
    IeRenderVU r;
    mesh->setReflective(c.reflective);
    r.m_reflectionsAllowed = c.allowed;
    // The state starts as the opposite of what is expected, so the draw has to write it in both
    // directions, not just switch it on.
    r.m_reflection = 1 - c.expect;
    mesh->draw(&r);
    // Permission values of 0 and -1 both refuse, so a negative value must not be taken for true.
    EXPECT_EQ(r.draws().at(0).reflection, c.expect);
  }
  delete mesh;
}

TEST(IeMesh, DrawPushesTheParentMatrixUnlessInWorldCoordinates) {
  Material mat;
  IeMesh *mesh = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  mesh->buildVertexBuffer();
  IeRenderVU r;
  mesh->draw(&r);  // no parent
  // With no parent there is no matrix to push, and the renderer's current one applies.
  EXPECT_EQ(r.calls(), (std::vector<std::string>{"setShader", "drawPolyGroup"}));
  IeTransform *t = scene_test::transform("t", {mesh});
  t->setTranslation(Vec3(0, 5, 0));
  t->update();
  r.clearCalls();
  mesh->draw(&r);
  EXPECT_EQ(r.calls(), (std::vector<std::string>{"pushModelTransform", "setShader", "drawPolyGroup",
                                                 "popModelTransform"}));
  EXPECT_EQ(r.draws()[0].model, t->worldMatrix());
  mesh->setVisible(false);
  r.clearCalls();
  mesh->draw(&r);
  // A hidden mesh returns before touching the renderer, so not even a push and pop are logged.
  EXPECT_TRUE(r.calls().empty());
  t->detachChild(mesh);
  delete t;
  delete mesh;
}

TEST(IeMesh, TraverseVisitsTheMeshThenItsGroups) {
  Material mat;
  IeMesh *mesh = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  IePolyGroup *second = new IePolyGroup(&mat.shader, 0, 0);
  mesh->addPolyGroup(second);
  struct Record : IeCallback {
    std::vector<IeObject *> seen;
    IeObject *stopAt = nullptr;
    // Returning true ends the traversal, and that result is passed up to the caller.
    bool operator()(IeObject *o) override {
      seen.push_back(o);
      return o == stopAt;
    }
  } all, stop;
  EXPECT_FALSE(mesh->traverse(&all));
  EXPECT_EQ(all.seen, (std::vector<IeObject *>{mesh, mesh->polyGroup(0), second}));
  stop.stopAt = mesh->polyGroup(0);
  EXPECT_TRUE(mesh->traverse(&stop));
  // The mesh and its first group were seen; the second group was never reached.
  EXPECT_EQ(stop.seen.size(), 2u);
  // A null callback is accepted and counts as not stopped.
  EXPECT_FALSE(mesh->traverse(nullptr));
  delete mesh;
}

TEST(IeMeshInstance, SharesTheMeshUnderItsOwnParent) {
  Material mat;
  IeMesh *mesh = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  mesh->setName("chair");
  mesh->computeModelBounds();
  mesh->buildVertexBuffer();
  // Cloning a mesh yields a light instance that points back at it, not a second set of arrays.
  IeNode *copy = mesh->clone();
  auto *instance = dynamic_cast<IeMeshInstance *>(copy);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->mesh(), mesh);
  EXPECT_EQ(instance->name(), "chair");
  IeTransform *t = scene_test::transform("t", {instance});
  t->setTranslation(Vec3(0, 0, 100));
  t->update();
  instance->updateBounds();
  // The instance moves the model sphere by its own parent's matrix; the mesh itself has no parent
  // here.
  EXPECT_EQ(instance->worldSphere().centre, mesh->modelSphere().centre + Vec3(0, 0, 100));
  EXPECT_EQ(instance->worldBoundingBox().min.z, mesh->modelBox().min.z + 100);
  // Drawn under its own matrix, with the mesh's groups and packets.
  IeRenderVU r;
  instance->draw(&r);
  ASSERT_EQ(r.draws().size(), 1u);
  EXPECT_EQ(r.draws()[0].model, t->worldMatrix());
  // The address is that of the mesh's own packet, so the vertex data is shared and not copied.
  EXPECT_EQ(r.draws()[0].packet, mesh->polyGroup(0)->packet()->cachedAddress());
  // Culled with the box at its own place: in front of a camera looking
  // down +z, behind one looking down -z.
  IeCamera cam;
  scene_test::lookDownZ(cam);
  instance->cull(&cam, IeNode::CullFull);
  EXPECT_TRUE(instance->visible());
  cam.setDirection(Vec3(0, 0, -1));
  cam.update();
  // The camera has turned round, so the test is made again and the earlier visible state is
  // overwritten.
  instance->cull(&cam, IeNode::CullLeavesOnly);
  EXPECT_FALSE(instance->visible());
  instance->cull(&cam, IeNode::CullGroupOnly);
  EXPECT_FALSE(instance->visible());
  // The camera still looks away: this mode makes the node visible without testing the box.
  instance->cull(&cam, IeNode::CullNone);
  EXPECT_TRUE(instance->visible());
  // Another instance of the same mesh.
  IeNode *again = instance->clone();
  // A copy of an instance refers to the mesh directly, so copies do not form a chain.
  EXPECT_EQ(dynamic_cast<IeMeshInstance *>(again)->mesh(), mesh);
  delete again;
  t->detachChild(instance);
  delete t;
  // The instance goes before the mesh it refers to.
  delete instance;
  delete mesh;
}

TEST(IeFindShader, FindsTheFirstMaterialOfTheName) {
  // Two materials share the name, so the test compares addresses to tell which one was found.
  Material head(0, 0, "head"), other(0, 0, "body"), head2(0, 0, "head");
  IeMesh *a = listMesh(kTri, kTriUV, {0, 1, 2}, &other.shader);
  a->addPolyGroup(new IePolyGroup(&head.shader, 0, 0));
  IeMesh *b = listMesh(kTri, kTriUV, {0, 1, 2}, &head2.shader);
  IeMesh *none = new IeMesh;
  none->addPolyGroup(new IePolyGroup(nullptr, 0, 0));  // a group without a material
  // The walk meets the group without a material, then a with body and head, then b with head2. The
  // null material must be passed over, and the nested head wins over the later one.
  IeNodeSet *root = scene_test::group("root", {none, scene_test::group("g", {a}), b});
  IeFindShader find("head");
  // True here means the search stopped early because it had a match; a name that is not found
  // walks the whole tree and returns false.
  EXPECT_TRUE(root->traverse(&find));
  EXPECT_EQ(find.shader(), &head.shader);
  IeFindShader missing("hair");
  EXPECT_FALSE(root->traverse(&missing));
  EXPECT_EQ(missing.shader(), nullptr);
  scene_test::destroyTree(root);
}

TEST(IeBoundingBoxCB, MergesTheWorldBoxesOfMeshesAndInstances) {
  Material mat;
  IeMesh *mesh = listMesh(kTri, kTriUV, {0, 1, 2}, &mat.shader);
  mesh->computeModelBounds();
  IeTransform *there = scene_test::transform("there", {mesh->clone()});
  there->setTranslation(Vec3(10, 0, 0));
  IeNodeSet *root = scene_test::group("root", {mesh, there, new scene_test::Leaf("leaf")});
  // World matrices and boxes are brought up to date first, because the callback merges them as
  // they stand.
  root->update();
  IeBoundingBox box;
  // The callback writes into the caller's box, so the result is read from there after the
  // traversal.
  IeBoundingBoxCB cb(box);
  EXPECT_FALSE(root->traverse(&cb));
  // The mesh at the origin and its instance moved 10 along x; the plain
  // leaf's box is not a mesh's.
  EXPECT_EQ(box.min, mesh->modelBox().min);
  // Along x the mesh covers 0 to 1 and its instance 10 to 11, so the merged box runs from 0 to 11.
  EXPECT_EQ(box.max, mesh->modelBox().max + Vec3(10, 0, 0));
  scene_test::destroyTree(root);
}

}  // namespace
