/*
 * Checks the loading of chosen kinds of record from a model file, and the adding of a second
 * file's skins to a skinned skeleton that is already loaded. Each test writes its records to disc,
 * emplaces a model on that path, loads it under a root and then looks up nodes, materials and
 * textures by name. The fixture has two roots so that one model can be loaded twice into separate
 * trees. AltSkins fully loads a skinned body before each test, because loadAltSkins needs a
 * skinned skeleton to receive its sets.
 */
#include <gtest/gtest.h>

#include <optional>

#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Skin.h"
#include "libraries/graphics/Texture.h"
#include "tests/libraries/graphics/model_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

using namespace model_test;

// Frees whatever hangs under either root when a test ends. A node left without a parent is out of
// its reach, so the test that made it must delete it.
class SelectiveLoad : public ModelOnDisc {
 protected:
  ~SelectiveLoad() override {
    // Slots can be empty, so the walk covers slotCount() and skips null children. The destructor
    // body runs before the members go, so both roots are still whole here.
    for (IeTransform *r : {&root, &second})
      for (int i = 0; i < r->slotCount(); ++i)
        if (IeNode *c = r->childAt(i)) scene_test::destroyTree(c);
  }
  IeTransform root, second;
  std::optional<IeModel> model;
};

// After every record of every kind comes one record of each family; each
// mask reads its families' markers wherever they stand, so every record it
// passes over was passed over to the byte.
TEST_F(SelectiveLoad, PassingOverARecordLandsOnTheNextHeader) {
  putTexture("SELECT/skin.gst", flatTexture({90, 60, 40, 255}));
  std::vector<IesRecord> records;
  const std::vector<IesRecord> all = allKindsRecords("SELECT/");
  // Marker names carry the index of the record they follow: t4, m4 and g4 come right after all[4].
  // A wrong length for all[4] shows up at those three, and the failure prints that record's tag.
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string n = std::to_string(i);
    records.push_back(all[i]);
    records.push_back(dm::iesTransform("t" + n, "root", at(0, 0, 0)));
    records.push_back(dm::iesMaterial("m" + n, plainMaterial()));
    records.push_back(dm::iesMesh("g" + n, "root", triangleList(3, "m" + n)));
  }
  put("markers", records);
  for (int mask : {1, 2, 4, 8, 3, 5, 6, 15}) {
    SCOPED_TRACE("mask " + std::to_string(mask));
    // A new model for each mask keeps entries made under one mask from answering a lookup under
    // the next.
    model.emplace(path("markers"));
    ASSERT_TRUE(model->loadSelective(&root, mask));
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string n = std::to_string(i);
      // Both sides are reduced to booleans, so a marker that turns up although its family was not
      // asked for fails just like a missing one.
      EXPECT_EQ(model->findNode("t" + n) != nullptr, (mask & IeModel::kHierarchy) != 0) << all[i].tag;
      EXPECT_EQ(model->findShader("m" + n) != nullptr, (mask & IeModel::kMaterials) != 0) << all[i].tag;
      // The cast of a null lookup is null too, so this also holds for masks that leave the
      // geometry out.
      EXPECT_EQ(dynamic_cast<IeMesh *>(model->findNode("g" + n)) != nullptr, (mask & IeModel::kGeometry) != 0)
          << all[i].tag;
    }
  }
}

TEST_F(SelectiveLoad, AnEmptyMaskEmptiesTheNodesAndOpensNothing) {
  put("one", {dm::iesTransform("t", "root", at(0, 0, 0))});
  model.emplace(path("one"));
  ASSERT_TRUE(model->load(&root, false));
  ASSERT_NE(model->findNode("t"), nullptr);
  // The capture starts after the full load, whose own message would otherwise be counted. Opening
  // a model file traces a line, so an empty capture means no file was opened.
  host::TraceCapture cap;
  EXPECT_TRUE(model->loadSelective(&root, 0));
  EXPECT_TRUE(messages(cap).empty());
  EXPECT_TRUE(model->nodeMap().empty());
  // Emptying the name map does not touch the tree: "t" still hangs under the root and is freed by
  // the fixture.
  EXPECT_EQ(root.childCount(), 1);
}

TEST_F(SelectiveLoad, GeometryAloneIsFoundUnderItsTransformsName) {
  put("parts", {dm::iesMaterial("m", plainMaterial()), dm::iesTransform("arm", "root", at(0, 0, 0)),
                dm::iesMesh("armShape", "arm", triangleList(3, "m"))});
  model.emplace(path("parts"));
  ASSERT_TRUE(model->loadSelective(&root, IeModel::kGeometry));
  auto *mesh = dynamic_cast<IeMesh *>(model->findNode("armShape"));
  ASSERT_NE(mesh, nullptr);
  // The record of "arm" was passed over, so the mesh answers to its parent's name as well as to
  // its own. Both lookups give the same pointer.
  EXPECT_EQ(model->findNode("arm"), mesh);
  EXPECT_EQ(mesh->parent(), nullptr);
  EXPECT_EQ(root.childCount(), 0);
  // The materials were not read: the group takes the default.
  EXPECT_EQ(mesh->polyGroup(0)->material()->name(), "~~DS~~");
  // The mesh has no parent, so the fixture's walk over the roots would not find it.
  delete mesh;
}

TEST_F(SelectiveLoad, ASecondCopyUsesTheFirstLoadsMaterials) {
  putTexture("SECOND/skin.gst", flatTexture({90, 60, 40, 255}));
  put("shared", {dm::iesTexture("skinTex", "SECOND/skin.gst", 3), dm::iesMaterial("skin", plainMaterial("skinTex")),
                 dm::iesTransform("arm", "root", at(0, 0, 0)), dm::iesMesh("armShape", "arm", triangleList(3, "skin"))});
  model.emplace(path("shared"));
  ASSERT_TRUE(model->load(&root, false));
  IeShader *skin = model->findShader("skin");
  IeTexture *skinTex = model->findTexture("skinTex");
  auto *first = dynamic_cast<IeMesh *>(model->findNode("armShape"));
  ASSERT_TRUE(skin && skinTex && first);

  // The second load builds new nodes under the other root but leaves the materials out of the
  // mask, so the groups must resolve "skin" from what the first load left in the model.
  ASSERT_TRUE(model->loadSelective(&second, IeModel::kHierarchy | IeModel::kGeometry));
  // The names now lead to the second copy. The first one can be reached only through the pointers
  // saved before this load, which is why they were taken there.
  auto *copy = dynamic_cast<IeMesh *>(model->findNode("armShape"));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, first);
  EXPECT_EQ(copy->parent(), model->findNode("arm"));
  EXPECT_EQ(model->findNode("arm")->parent(), &second);
  EXPECT_EQ(copy->polyGroup(0)->material(), skin);
  EXPECT_EQ(model->findShader("skin"), skin);  // not read again
  EXPECT_EQ(model->findTexture("skinTex"), skinTex);
  EXPECT_EQ(first->parent()->parent(), &root);  // the first copy stays where it was
}

}  // namespace

namespace {

// One entry for each of n vertices, each bound by its first slot to joint 0 with the full weight
// of 1. The count must match the vertex count of the skin it is used for.
std::vector<dm::IesSkinWeight> onHip(int n) {
  std::vector<dm::IesSkinWeight> w(static_cast<size_t>(n));
  for (dm::IesSkinWeight &x : w) x.joint[0] = 0, x.weight[0] = 1;
  return w;
}

}  // namespace

class AltSkins : public SelectiveLoad {
 protected:
  // Writes two files and loads the first. "body" has one skin on a red "jersey"; "warm" has two
  // skins, its own blue "jersey" and a "warmup" material, plus a transform and a plain mesh that
  // an alternate load must leave out. A failed ASSERT here keeps the test body from running, so
  // the tests may use skinned without checking it.
  void SetUp() override {
    dm::IesJoint hip;
    hip.id = 0;
    dm::IesMaterial jersey = plainMaterial();
    jersey.diffuse = {1, 0, 0};
    put("body", {dm::iesMaterial("jersey", jersey), dm::iesJoint("hip", "root", hip),
                 dm::iesMesh("JerseyShape", "root", deformable(dm::kIesSkin, 3, "jersey")),
                 dm::iesSkin("JerseyShape", onHip(3))});
    dm::IesMaterial other = plainMaterial();
    other.diffuse = {0, 0, 1};
    put("warm", {dm::iesMaterial("jersey", other), dm::iesMaterial("warmup", other), dm::iesJoint("hip", "root", hip),
                 dm::iesTransform("ignored", "root", at(0, 0, 0)),
                 dm::iesMesh("WarmTopShape", "root", deformable(dm::kIesSkin, 3, "jersey")),
                 dm::iesSkin("WarmTopShape", onHip(3)),
                 dm::iesMesh("WarmPantShape", "root", deformable(dm::kIesSkin, 3, "warmup")),
                 dm::iesSkin("WarmPantShape", onHip(3)), dm::iesMesh("plain", "root", triangleList(3, "jersey"))});
    model.emplace(path("body"));
    ASSERT_TRUE(model->load(&root, false));
    skinned = model->skinnedSkeleton();
    ASSERT_NE(skinned, nullptr);
  }
  IeSkinnedSkeleton *skinned = nullptr;
};

TEST_F(AltSkins, AnotherFilesSkinsGoIntoTheSetAskedFor) {
  IeShader *jersey = model->findShader("jersey");
  ASSERT_TRUE(model->loadAltSkins(path("warm"), 2, false));
  // Asking for set 2 when only set 0 exists grows the count to 3 and leaves set 1 empty in
  // between. The active set stays 0.
  EXPECT_EQ(skinned->skinSetCount(), 3);
  EXPECT_EQ(skinned->activeSkinSet(), 0);
  EXPECT_EQ(skinned->skinSet(0).size(), 1u);
  EXPECT_TRUE(skinned->skinSet(1).empty());
  ASSERT_EQ(skinned->skinSet(2).size(), 2u);
  // Skins keep the order of their records, so the top comes before the pants.
  auto *top = dynamic_cast<IeSkin *>(skinned->skinSet(2)[0]);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name(), "WarmTopShape");
  EXPECT_FALSE(top->visible());
  EXPECT_NE(top->weightBlock(), nullptr);
  // The earlier load's material of the name serves; a new name is read.
  EXPECT_EQ(model->findShader("jersey"), jersey);
  EXPECT_EQ(top->polyGroup(0)->material(), jersey);
  ASSERT_NE(model->findShader("warmup"), nullptr);
  EXPECT_EQ(model->findShader("warmup")->diffuseColor().b, 1.0f);
  // Everything else in the file was passed over.
  EXPECT_EQ(model->findNode("ignored"), nullptr);
  EXPECT_EQ(model->findNode("plain"), nullptr);
}

TEST_F(AltSkins, VisibleSkinsStayVisibleAndSetsPastTheThirdAreRefused) {
  ASSERT_TRUE(model->loadAltSkins(path("warm"), 1, true));
  EXPECT_EQ(skinned->skinSetCount(), 2);
  EXPECT_TRUE(skinned->skinSet(1)[0]->visible());
  host::TraceCapture cap;
  // Sets 1 and 2 are accepted in these tests; 3 and -1 are turned down before the file is opened,
  // so no loading message appears.
  EXPECT_FALSE(model->loadAltSkins(path("warm"), 3, true));
  EXPECT_FALSE(model->loadAltSkins(path("warm"), -1, true));
  EXPECT_TRUE(messages(cap).empty());  // nothing opened
}

TEST_F(SelectiveLoad, AltSkinsNeedASkinnedSkeleton) {
  put("plain", {dm::iesTransform("t", "root", at(0, 0, 0))});
  model.emplace(path("plain"));
  ASSERT_TRUE(model->load(&root, false));
  host::TraceCapture cap;
  // The loaded file has no skins and therefore no skinned skeleton, so the call fails before it
  // opens anything, even though the path is good.
  EXPECT_FALSE(model->loadAltSkins(path("plain"), 1, true));
  EXPECT_TRUE(messages(cap).empty());
}

// Format bits a record's kind has no arrays for (normals on a card set,
// blend targets on a plain mesh) count for neither the reader nor the pass
// over it: both stop at the same byte.
TEST_F(SelectiveLoad, PassingOverFollowsTheMeshKindLikeTheReader) {
  dm::IesMesh cards = cardSet(2);
  cards.format |= dm::kIesNormal | dm::kIesUV;
  dm::IesMesh plain = triangleList(3, "m");
  // Trusting these bits would cost at least 3 vertices x 4 targets x 12 bytes = 144 bytes of
  // target positions that a plain mesh does not have, and "afterPlain" would be lost.
  plain.format |= dm::kIesTargetPositions | dm::kIesTargetNormals;
  plain.targets = 4;
  put("bits", {dm::iesMaterial("m", plainMaterial()), dm::iesMesh("cards", "root", cards),
               dm::iesTransform("afterCards", "root", at(0, 0, 0)), dm::iesMesh("plain", "root", plain),
               dm::iesTransform("afterPlain", "root", at(0, 0, 0))});
  // The first mask passes over both meshes and the second reads them. The transform behind each
  // mesh must be found either way.
  for (int mask : {IeModel::kHierarchy, IeModel::kHierarchy | IeModel::kGeometry}) {
    SCOPED_TRACE(mask);
    model.emplace(path("bits"));
    ASSERT_TRUE(model->loadSelective(&root, mask));
    EXPECT_NE(model->findNode("afterCards"), nullptr);
    EXPECT_NE(model->findNode("afterPlain"), nullptr);
  }
}
