/*
 * Checks the sorting pass for alpha-blended meshes. Traversing a scene lists the meshes that have
 * alpha groups and hides them, and draw() then renders that list from far to near into a render
 * object whose recorded draws the tests compare. Each test places meshes by depth in a Scene,
 * updates the root, traverses it with a sorter and usually draws. The draws are told apart by
 * material, or by model matrix where an instance is involved.
 */
#include "libraries/graphics/AlphaSorter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "tests/libraries/graphics/mesh_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace mesh_test;

namespace {

const std::vector<Vec3> kTri = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const std::vector<Vec2> kUV(3);

// A scene of meshes placed along the view: each under a transform at the
// given depth, with its own material (alpha-blended or not).
struct Scene {
  std::vector<std::unique_ptr<Material>> materials;
  IeNodeSet *root = scene_test::group("root");
  IeCamera camera;

  Scene() { scene_test::lookDownZ(camera); }
  // This body runs before the members are destroyed, so the meshes go while the materials they
  // point to still exist.
  ~Scene() { scene_test::destroyTree(root); }

  // Each material has its own allocation, so the shader pointer handed out here stays valid when
  // the vector grows.
  IeShader *material(bool alpha) {
    materials.push_back(std::make_unique<Material>());
    IeShader *s = &materials.back()->shader;
    s->enableAlphaBlending(alpha);
    return s;
  }
  // The list has one entry per poly group, true for alpha blending. It must not be empty, because
  // the first entry becomes the group the mesh is built with; {false, true} gives an opaque group
  // 0 and an alpha group 1.
  IeMesh *add(const char *name, float depth, std::vector<bool> groups) {
    IeMesh *mesh = listMesh(kTri, kUV, {0, 1, 2}, material(groups[0]));
    for (size_t i = 1; i < groups.size(); ++i) mesh->addPolyGroup(new IePolyGroup(material(groups[i]), 1, 0));
    mesh->setName(name);
    mesh->computeModelBounds();
    mesh->buildVertexBuffer();
    IeTransform *t = scene_test::transform(std::string("at ") + name, {mesh});
    t->setTranslation(Vec3(0, 0, depth));
    root->attachChild(t);
    return mesh;
  }
};

// The mesh each poly-group draw came from, by its first material.
std::vector<const IeShader *> drawnMaterials(const IeRenderVU &r) {
  std::vector<const IeShader *> out;
  for (const IeRenderVU::Draw &d : r.draws()) out.push_back(d.shader);
  return out;
}

TEST(IeAlphaSorter, DrawsBackToFrontAndSkipsWhatIsBehind) {
  Scene s;
  IeMesh *near = s.add("near", 10, {true});
  IeMesh *far = s.add("far", 30, {true});
  IeMesh *middle = s.add("middle", 20, {true});
  IeMesh *behind = s.add("behind", -5, {true});
  IeMesh *opaque = s.add("opaque", 15, {false});
  s.root->update();
  IeAlphaSorter sorter;
  EXPECT_FALSE(s.root->traverse(&sorter));
  // Four of the five meshes are listed. The opaque one is left out here, while the one at depth -5
  // is listed and only dropped by draw().
  ASSERT_EQ(sorter.sortNodes().size(), 4u);
  for (IeMesh *m : {near, far, middle, behind}) EXPECT_FALSE(m->visible());
  EXPECT_TRUE(opaque->visible());

  IeRenderVU r;
  sorter.draw(&r, &s.camera);
  EXPECT_EQ(drawnMaterials(r), (std::vector<const IeShader *>{far->polyGroup(0)->material(),
                                                              middle->polyGroup(0)->material(),
                                                              near->polyGroup(0)->material()}));
  // Shown for their own draw only.
  for (IeMesh *m : {near, far, middle, behind}) EXPECT_FALSE(m->visible());
  // The near mesh was added first, so finding the far one at the front shows that draw() reorders
  // the list itself.
  EXPECT_FLOAT_EQ(sorter.sortNodes().front().depth, 30.0f + far->modelSphere().centre.z);

  // The normal cull shows them again; the sorter's cull hides them.
  s.root->cull(&s.camera, IeNode::CullNone);
  EXPECT_TRUE(near->visible());
  sorter.cull();
  EXPECT_FALSE(near->visible());
}

TEST(IeAlphaSorter, AtTheCameraPlaneIsNotDrawn) {
  Scene s;
  IeMesh *onPlane = s.add("plane", 0, {true});
  s.root->update();
  // Centre the sorting point exactly on the camera plane.
  onPlane->setBoundingSphere(Vec3(0, 0, 0), 1.0f);
  IeAlphaSorter sorter;
  s.root->traverse(&sorter);
  IeRenderVU r;
  sorter.draw(&r, &s.camera);
  // A depth of exactly 0 is treated like one behind the camera, so the listed mesh produces no
  // draw.
  EXPECT_TRUE(r.draws().empty());
}

TEST(IeAlphaSorter, OneListingPerAlphaGroup) {
  Scene s;
  IeMesh *second = s.add("second", 10, {false, true});
  IeMesh *both = s.add("both", 20, {true, true});
  s.root->update();
  IeAlphaSorter sorter;
  s.root->traverse(&sorter);
  // The first mesh has one alpha group and the other has two, giving 1 + 2 = 3 listings.
  ASSERT_EQ(sorter.sortNodes().size(), 3u);
  IeRenderVU r;
  sorter.draw(&r, &s.camera);
  // "both" is drawn whole twice (two groups each time), then "second" once.
  EXPECT_EQ(r.draws().size(), 2u * 2u + 2u);
  EXPECT_EQ(r.draws()[0].shader, both->polyGroup(0)->material());
  // Draws 0 to 3 are the two passes over the farther mesh. Index 4 is the opaque group of the
  // nearer one, since a listing draws its mesh with all its groups.
  EXPECT_EQ(r.draws()[4].shader, second->polyGroup(0)->material());
}

TEST(IeAlphaSorter, InstancesAreSortedAsThemselves) {
  Scene s;
  IeMesh *master = s.add("glass", 50, {true});
  IeNode *copy = master->clone();
  IeTransform *near = scene_test::transform("near glass", {copy});
  near->setTranslation(Vec3(0, 0, 5));
  s.root->attachChild(near);
  s.root->update();
  IeAlphaSorter sorter;
  s.root->traverse(&sorter);
  ASSERT_EQ(sorter.sortNodes().size(), 2u);
  // The instance hangs under a transform attached after the master's, so the traversal lists it
  // second.
  EXPECT_EQ(sorter.sortNodes()[1].node, copy);
  IeRenderVU r;
  sorter.draw(&r, &s.camera);
  ASSERT_EQ(r.draws().size(), 2u);
  EXPECT_EQ(r.draws()[0].model.translation().z, 50.0f);  // the master, farther
  EXPECT_EQ(r.draws()[1].model.translation().z, 5.0f);   // the instance
}

TEST(IeAlphaSorter, SortBiasAccumulates) {
  Scene s;
  IeMesh *m = s.add("rim", 10, {true});
  s.root->update();
  const Vec3 centre = m->modelSphere().centre;
  IeAlphaSorter sorter;
  s.root->traverse(&sorter);
  // The two calls add up to 10 + 10 = 20 in y, and a name that matches no mesh changes nothing
  // here. The world sphere must follow without another update: its centre also carries the
  // transform's 10 in z.
  sorter.setSortBias("rim", Vec3(0, 10, 0));
  sorter.setSortBias("rim", Vec3(0, 10, 0));
  sorter.setSortBias("nothing", Vec3(0, 99, 0));
  EXPECT_EQ(m->modelSphere().centre, centre + Vec3(0, 20, 0));
  EXPECT_EQ(m->worldSphere().centre, centre + Vec3(0, 20, 10));
}

}  // namespace
