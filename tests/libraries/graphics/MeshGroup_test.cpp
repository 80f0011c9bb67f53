/*
 * Checks how a mesh group draws many placements of one mesh while a cache unit streams the picture
 * each placement needs. A row of placements is tested for visibility, the first picture is cached,
 * and the group's draw then alternates between drawing a placement and preparing the next,
 * carrying on into a following group. Visibility must be computed before caching, and caching
 * before drawing. The mesh used here logs what it finds at each draw, and the renderer's call log
 * shows the order of work. The later tests take the cache unit and its texture switches alone:
 * uploads, the choice of mip level, the alternating halves and the collection of switches by
 * traversal.
 */
#include "libraries/graphics/MeshGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/graphics/mesh_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace mesh_test;

namespace {

// A mesh that notes, at each draw, the picture its texture switch reads and
// the unit's draw half.
class Figure : public IeMesh {
 public:
  Figure(IeShader *material, IeTextureSwitch *sw, IeCacheUnit *unit)
      : IeMesh(3, 0x11, 3, 1, kTri, nullptr, kUV, nullptr, kIdx), m_switch(sw), m_unit(unit) {
    // The group has to be in place before the buffer is built, and the bounds need the positions
    // that building frees.
    IePolyGroup *g = new IePolyGroup(material, 1, 1);
    g->addPrimitive(TriangleList, 0, 3, 1);
    addPolyGroup(g);
    computeModelBounds();
    buildVertexBuffer();
  }
  // The group's placements reach the shared mesh through this method, so one entry is logged per
  // placement drawn. The state is noted before the base class draws.
  void drawInstance(IeRenderVU *renderer) override {
    drawn.push_back(m_switch->residentBitmap());
    halves.push_back(m_unit->drawOffset());
    IeMesh::drawInstance(renderer);
  }
  std::vector<IeBitmap *> drawn;
  std::vector<int> halves;

 private:
  // Static because the base constructor reads these arrays before any non-static member of this
  // class would be initialised.
  static constexpr Vec3 kTri[3] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  static constexpr Vec2 kUV[3] = {};
  static constexpr int kIdx[3] = {0, 1, 2};
  // Neither pointer is owned: Row keeps a reference to the switch, and the unit belongs to the
  // test.
  IeTextureSwitch *m_switch;
  IeCacheUnit *m_unit;
};

// A row of figures in front of a camera looking down +z, with a texture
// switch of `pictures` bitmaps.
struct Row {
  IeTextureSwitch *sw;
  IeShader shader{IeShader::ShaderType(2)};
  Figure *figure;
  IeMeshGroup group;
  std::vector<IeBitmap *> bitmaps;

  // Each depth makes one placement on the z axis, and the index at the same position names its
  // picture, with -1 for none. The lists must be equally long, since the group receives a bare
  // pointer to the indices.
  Row(IeCacheUnit &unit, int pictures, std::vector<float> depths, const std::vector<int> &indices) {
    sw = new IeTextureSwitch(pictures);
    sw->incRefCount();
    for (int i = 0; i < pictures; ++i) {
      bitmaps.push_back(new IeBitmap(8, 8, 0, 0, 0));
      sw->attachBitmapAt(bitmaps.back(), i);
    }
    figure = new Figure(&shader, sw, &unit);
    // The source has to be set before placements are added: a group without one refuses them.
    group.setSourceNode(figure);
    for (float z : depths) group.addInstance(Vec3(0, 0, z), 0.0f, Vec3(0, 1, 0), Vec3(1, 1, 1));
    group.setInstanceShader(0, &shader, sw, indices.data());
    unit.addTexture(sw);
  }
  // The shader member outlives this body, so it drops the switch first. The row's own reference is
  // released last, after the figure that points at the switch.
  ~Row() {
    shader.setTexture(nullptr);
    delete figure;
    sw->decRefCount();
  }
};

TEST(IeMeshGroup, StreamsEachPlacementsPictureOneAhead) {
  IeCamera cam;
  scene_test::lookDownZ(cam);
  IeCacheUnit unit;
  Row row(unit, 3, {10, 20, 30}, {2, 0, 1});
  Row next(unit, 2, {15, 25}, {1, 0});
  ASSERT_TRUE(unit.reserve(2, 2, true));
  ASSERT_TRUE(row.group.checkVisibilityOfInstances(cam));
  ASSERT_TRUE(next.group.checkVisibilityOfInstances(cam));

  IeRenderVU r;
  // One call fills the picture of the first placement alone; the draw takes care of the others.
  ASSERT_TRUE(row.group.cacheNextVisibleTextures(0, &unit, &cam));
  row.group.draw(&r, &unit, &cam, &next.group);
  // Each placement reads its own picture, from the half filled one step
  // before; the halves alternate.
  EXPECT_EQ(row.figure->drawn, (std::vector<IeBitmap *>{row.bitmaps[2], row.bitmaps[0], row.bitmaps[1]}));
  // Drawing starts from offset 0, so the first fill goes to the other half, at 128, and the flip
  // makes that the one drawn from.
  EXPECT_EQ(row.figure->halves, (std::vector<int>{128, 0, 128}));
  // The last placement prepared the next row's first: drawn without any
  // preparation of its own, it reads the right picture.
  next.group.draw(&r, &unit, &cam, nullptr);
  // The indices {1, 0} pick the second bitmap first, which tells a prepared picture from a merely
  // leftover first one.
  EXPECT_EQ(next.figure->drawn, (std::vector<IeBitmap *>{next.bitmaps[1], next.bitmaps[0]}));

  // Per placement the renderer sees: its matrix, the instance under its
  // own (identity) matrix, the material and packet, a flush, the pop.
  const std::vector<std::string> placement = {"pushModelTransform", "pushModelTransform", "setShader",
                                              "drawPolyGroup",      "popModelTransform",  "flushQueue",
                                              "popModelTransform"};
  // Three placements and two more from the next group, at seven calls each, make 35.
  ASSERT_EQ(r.calls().size(), placement.size() * 5);
  EXPECT_EQ(std::vector<std::string>(r.calls().begin(), r.calls().begin() + 7), placement);
  EXPECT_EQ(r.draws()[1].model, row.group.instanceMatrix(1));
}

TEST(IeMeshGroup, PlacementsWithoutAPictureAreDrawnAndSkippedBySearch) {
  IeCamera cam;
  scene_test::lookDownZ(cam);
  IeCacheUnit unit;
  Row row(unit, 2, {10, 20, 30}, {0, -1, 1});
  unit.reserve(1, 1, true);
  row.group.checkVisibilityOfInstances(cam);
  IeRenderVU r;
  // The search starts at placement 0, which has a picture, so that one is ready when drawing
  // begins.
  row.group.cacheNextVisibleTextures(0, &unit, &cam);
  row.group.draw(&r, &unit, &cam, nullptr);
  // The middle one shows what the search prepared for the last.
  EXPECT_EQ(row.figure->drawn, (std::vector<IeBitmap *>{row.bitmaps[0], row.bitmaps[1], row.bitmaps[1]}));
  // Nothing left to prepare and no next group.
  EXPECT_FALSE(row.group.cacheNextVisibleTextures(2 + 1, &unit, &cam));
  Row blank(unit, 1, {10}, {-1});
  // The single placement is visible but has no picture, so the search finds nothing and reports
  // false.
  blank.group.checkVisibilityOfInstances(cam);
  EXPECT_FALSE(blank.group.cacheNextVisibleTextures(0, &unit, &cam));
}

TEST(IeMeshGroup, VisibilityNeedsTheViewAndDepth) {
  IeCamera cam;
  scene_test::lookDownZ(cam);
  IeCacheUnit unit;
  // In view at 3.5 and 3.6; behind; far to the side.
  Row row(unit, 1, {3.5f, 3.6f, -10}, {0, 0, 0});
  // At a depth of 10 an offset of 500 lies far outside the view angle.
  row.group.addInstance(Vec3(500, 0, 10), 0, Vec3(0, 1, 0), Vec3(1, 1, 1));
  EXPECT_TRUE(row.group.checkVisibilityOfInstances(cam));
  // The placement at 3.5 is in front of the camera and still refused, so the near limit for
  // placements lies at or beyond 3.5 and below 3.6.
  const bool expect[4] = {false, true, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(row.group.instanceVisible(i), expect[i]) << i;
  EXPECT_TRUE(row.group.anyInstanceVisible());
  IeRenderVU r;
  // Drawn without a unit or camera the group streams nothing, but it still leaves out hidden
  // placements: one draw out of four.
  row.group.draw(&r);
  EXPECT_EQ(r.draws().size(), 1u);
}

TEST(IeMeshGroup, PlacementsAndMaterialSlots) {
  IeCacheUnit unit;
  Row row(unit, 1, {}, {});
  // Eleven are offered and ten are kept; the last is dropped without disturbing the others.
  for (int i = 0; i < 11; ++i) row.group.addInstance(Vec3(float(i), 0, 0), 0, Vec3(0, 1, 0), Vec3(1, 1, 1));
  EXPECT_EQ(row.group.instanceCount(), 10);
  Vec3 at(7, 7, 7);
  row.group.getLocation(at, 10);
  // Index 10 belongs to the refused placement, and an index out of range leaves the output
  // argument untouched.
  EXPECT_EQ(at, Vec3(7, 7, 7));
  row.group.getLocation(at, 9);
  EXPECT_EQ(at, Vec3(9, 0, 0));
  IeShader other(IeShader::ShaderType(2));
  // Material slots fill in order. Row has filled slot 0, so slot 2 is refused while slot 1 is
  // empty.
  row.group.setInstanceShader(2, &other, nullptr, nullptr);
  EXPECT_EQ(row.group.instanceShader(1), nullptr);
  row.group.setInstanceShader(1, &other, nullptr, nullptr);
  EXPECT_EQ(row.group.instanceShader(1), &other);
  // Without an index list the placements of this slot have no picture, which reads as -1.
  EXPECT_EQ(row.group.textureIndex(1, 3), -1);
  // Scale, then rotation, then translation: (1, 0, 0) scaled by 2, turned a
  // quarter about y, moved to (5, 0, 0).
  Mat3 quarter;
  quarter.makeRotation(kHalfPi, 0, 1, 0);
  Mat4 m;
  // Scaling gives (2, 0, 0), the turn puts that on the z axis, and the move takes it to x = 5. In
  // another order the offset of 5 would be scaled or turned as well.
  IeMeshGroup::getLocalTransform(m, Vec3(5, 0, 0), quarter, Vec3(2, 1, 1));
  scene_test::expectNear(Vec3(1, 0, 0) * m, Vec3(5, 0, 0) + Vec3(1, 0, 0) * 2.0f * Mat4(Mat4::YRotate, kHalfPi));
}

TEST(IeMeshGroup, ASourceThatMakesNoInstanceIsRefused) {
  IeMeshGroup group;
  // Without a source there is nothing to copy, so this placement is refused just like the one
  // added after a source that is no mesh.
  group.addInstance(Vec3(), 0, Vec3(0, 1, 0), Vec3(1, 1, 1));
  IeTransform notAMesh;
  group.setSourceNode(&notAMesh);
  group.addInstance(Vec3(), 0, Vec3(0, 1, 0), Vec3(1, 1, 1));
  EXPECT_EQ(group.instanceCount(), 0);
}

TEST(IeCacheUnit, UploadsOnlyWhatChanged) {
  IeTextureSwitch *sw = new IeTextureSwitch(2);
  sw->incRefCount();
  IeBitmap *a = new IeBitmap(8, 8, 0, 0, 0), *b = new IeBitmap(8, 8, 0, 0, 0);
  sw->attachBitmapAt(a, 0);
  sw->attachBitmapAt(b, 2);  // grows the slots
  EXPECT_EQ(sw->filledCount(), 2);
  // The switch was what held b, so the pointer is not used after this.
  sw->attachBitmapAt(new IeBitmap(8, 8, 0, 0, 0), 2);  // replaces: still two
  EXPECT_EQ(sw->filledCount(), 2);
  EXPECT_EQ(sw->bitmap(), a);  // the first stays active
  sw->setActive(1);           // empty: ignored
  EXPECT_EQ(sw->bitmap(), a);

  IeCacheUnit unit;
  unit.addTexture(sw);
  // Registering the same switch twice must not make it upload twice, so the unit keeps one entry.
  unit.addTexture(sw);
  EXPECT_EQ(unit.switches().size(), 1u);
  unit.cache(10.0f, 0);
  // Attaching bitmaps does not count as a change; a call to setActive does, even for the slot
  // already active.
  EXPECT_EQ(unit.uploads(), 0);
  sw->setActive(0);
  unit.cache(10.0f, 0);
  EXPECT_EQ(unit.uploads(), 1);
  unit.cache(10.0f, 0);
  // The upload cleared the change, so caching again costs nothing.
  EXPECT_EQ(unit.uploads(), 1);
  sw->decRefCount();
}

TEST(IeCacheUnit, LevelZeroByDistance) {
  IeTextureSwitch *sw = new IeTextureSwitch(1);
  sw->incRefCount();
  IeBitmap *a = new IeBitmap(8, 8, 0, 0, 2);
  sw->attachBitmapAt(a, 0);
  ASSERT_EQ(sw->computedLOD(), -64);  // K = -4 levels
  IeCacheUnit unit;
  unit.addTexture(sw);
  struct Case {
    // The distance becomes 16 x log2(distance), cut to an integer, and the texture's -64 is added.
    // At 33 that is 80 - 64 = 16, at 33.5 it is 81 - 64 = 17, and 16 is the last value that counts
    // as near.
    float distance;
    int mask;
    bool near, skipped;  // near enough by distance; level 0 left out
  } const cases[] = {
      {4.0f, 0, true, false},    // lod 32: -32 <= 16
      {33.0f, 0, true, false},   // lod 80: 16
      {33.5f, 0, false, true},   // lod 81: 17
      {33.5f, 1, false, false},  // asked for by the mask
      {0.0f, 0, true, false},    // nearer than anything
      {-3.0f, 0, true, false},
  };
  // The cases run on one bitmap in sequence, so the flag set by the third must be cleared again by
  // the fourth.
  for (const Case &c : cases) {
    unit.cache(c.distance, c.mask);
    EXPECT_EQ((a->flags() & IeBitmap::MipZeroSkipped) != 0, c.skipped) << c.distance;
    // This question looks at distance alone, so the mask changes what is cached but not this
    // answer.
    EXPECT_EQ(unit.needsMipZeroCached(sw, c.distance), c.near) << c.distance;
  }
  sw->decRefCount();
}

TEST(IeCacheUnit, HalvesAlternate) {
  IeCacheUnit unit;
  unit.reserve(3, 1, true);
  EXPECT_EQ(unit.halfSize(), 128);
  std::vector<int> fills, draws;
  for (int i = 0; i < 3; ++i) {
    // Filling goes to the half not being drawn from, and the flip then hands that half to drawing,
    // so both logs agree at every step.
    unit.cache(1.0f, 0);
    fills.push_back(unit.fillOffset());
    unit.flip();
    draws.push_back(unit.drawOffset());
  }
  EXPECT_EQ(fills, (std::vector<int>{128, 0, 128}));
  EXPECT_EQ(draws, (std::vector<int>{128, 0, 128}));
  IeCacheUnit single;
  // With a single buffer there is no second half, and both offsets stay at 0 through the flip.
  single.reserve(3, 1, false);
  single.cache(1.0f, 0);
  single.flip();
  EXPECT_EQ(single.fillOffset(), 0);
  EXPECT_EQ(single.drawOffset(), 0);
}

TEST(IeCacheUnit, CollectsSwitchesFromATraversal) {
  IeTextureSwitch *sw = new IeTextureSwitch(1);
  sw->incRefCount();
  Material plain(8, 8);
  IeShader switched(IeShader::ShaderType(2));
  switched.setTexture(sw);
  IeMesh *mesh = listMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<Vec2>(3), {0, 1, 2}, &plain.shader);
  // The mesh now has one group with an ordinary material and one with the switch.
  mesh->addPolyGroup(new IePolyGroup(&switched, 0, 0));
  IeCacheUnit unit;
  // False means the unit let the traversal run to its end, past the group that has no switch to
  // offer.
  EXPECT_FALSE(mesh->traverse(&unit));
  EXPECT_EQ(unit.switches(), (std::vector<IeTextureSwitch *>{sw}));
  delete mesh;
  sw->decRefCount();
}

}  // namespace
