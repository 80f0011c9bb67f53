#include <gtest/gtest.h>

#include <optional>

#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Model.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "tests/libraries/graphics/model_fixtures.h"
#include "tests/libraries/graphics/scene_fixtures.h"

namespace {

using namespace model_test;

class SelectiveLoad : public ModelOnDisc {
 protected:
  ~SelectiveLoad() override {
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
    model.emplace(path("markers"));
    ASSERT_TRUE(model->loadSelective(&root, mask));
    for (size_t i = 0; i < all.size(); ++i) {
      const std::string n = std::to_string(i);
      EXPECT_EQ(model->findNode("t" + n) != nullptr, (mask & IeModel::kHierarchy) != 0) << all[i].tag;
      EXPECT_EQ(model->findShader("m" + n) != nullptr, (mask & IeModel::kMaterials) != 0) << all[i].tag;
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
  host::TraceCapture cap;
  EXPECT_TRUE(model->loadSelective(&root, 0));
  EXPECT_TRUE(messages(cap).empty());
  EXPECT_TRUE(model->nodeMap().empty());
  EXPECT_EQ(root.childCount(), 1);
}

TEST_F(SelectiveLoad, GeometryAloneIsFoundUnderItsTransformsName) {
  put("parts", {dm::iesMaterial("m", plainMaterial()), dm::iesTransform("arm", "root", at(0, 0, 0)),
                dm::iesMesh("armShape", "arm", triangleList(3, "m"))});
  model.emplace(path("parts"));
  ASSERT_TRUE(model->loadSelective(&root, IeModel::kGeometry));
  auto *mesh = dynamic_cast<IeMesh *>(model->findNode("armShape"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(model->findNode("arm"), mesh);
  EXPECT_EQ(mesh->parent(), nullptr);
  EXPECT_EQ(root.childCount(), 0);
  // The materials were not read: the group takes the default.
  EXPECT_EQ(mesh->polyGroup(0)->material()->name(), "~~DS~~");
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

  ASSERT_TRUE(model->loadSelective(&second, IeModel::kHierarchy | IeModel::kGeometry));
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
