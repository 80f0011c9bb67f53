// The referees on the stand-in disc: one shared body, the first referee drawing it with the model's
// own head and the others clones with the spare heads; a shadow each, for three at most; the body
// scale by height and weight.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/extras/RefereeViewer.h"
#include "libraries/graphics/Geometry.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Skin.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

TEST(RefereeViewer, ScaleFromHeightAndWeight) {
  struct Case {
    int height, weight;
    float across, up;
  } const cases[] = {{72, 180, 1.0f, 1.0f}, {78, 180, std::sqrt(72.0f / 78.0f), 78.0f / 72.0f},
                     {72, 225, std::sqrt(1.25f), 1.0f}, {66, 150, std::sqrt(72.0f * 150 / (180.0f * 66)), 66.0f / 72.0f}};
  for (const Case &c : cases) {
    Vec3 s;
    RefereeViewer::CalcScale(c.height, c.weight, s);
    EXPECT_NEAR(s.x, c.across, 1e-5f) << c.height << " " << c.weight;
    EXPECT_NEAR(s.z, c.across, 1e-5f) << c.height << " " << c.weight;
    EXPECT_NEAR(s.y, c.up, 1e-5f) << c.height << " " << c.weight;
  }
}

class RefereeDisc : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    LoadAll(false);
    // The shared body may have been handed out by a whole game viewer run before.
    RefereeViewer::s_instanced = 0;
    RefereeViewer::s_numRefShadows = 0;
    RefereeViewer::s_shadowId = RefereeViewer::kFirstShadowTile;
  }
};

// The geometry the head joint's mesh draws.
const IeGeometry *headGeometry(const RefereeViewer &v) {
  const IeNode *n = v.HeadMesh();
  if (auto *instance = dynamic_cast<const IeGeometryInstance *>(n)) return instance->geometry();
  return dynamic_cast<const IeGeometry *>(n);
}

TEST_F(RefereeDisc, TheFirstDrawsTheLoadedBodyTheOthersClonesWithTheirOwnHeads) {
  RefereeViewer::s_jersey = 0;
  ASSERT_TRUE(RefereeViewer::LoadModels());
  ASSERT_NE(RefereeViewer::s_masterBody, nullptr);
  ASSERT_NE(RefereeViewer::s_masterHeads[0], nullptr);
  ASSERT_NE(RefereeViewer::s_masterHeads[1], nullptr);
  EXPECT_NE(RefereeViewer::s_skinShader, nullptr);
  EXPECT_NE(RefereeViewer::s_jerseyShader, nullptr);
  EXPECT_NE(RefereeViewer::s_masterShadowNode, nullptr);

  std::unique_ptr<RefereeViewer> v[4];
  for (int i = 0; i < 4; ++i) {
    v[i] = std::make_unique<RefereeViewer>(&RefereeModel::s_refereeModel[i % 3], i % 3, 0);
    ASSERT_TRUE(v[i]->Init());
  }
  EXPECT_EQ(v[0]->Body(), RefereeViewer::s_masterBody);
  const IeGeometry *own = headGeometry(*v[0]);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->name(), "HeadShape");
  for (int i : {1, 2}) {
    EXPECT_NE(v[i]->Body(), RefereeViewer::s_masterBody) << i;
    EXPECT_EQ(headGeometry(*v[i]), RefereeViewer::s_masterHeads[i - 1]) << i;
  }
  // The master's own head is untouched by the clones'.
  EXPECT_EQ(headGeometry(*v[0]), own);
  // Three shadows on the tiles after the players'; a fourth referee gets none.
  for (int i = 0; i < 3; ++i) EXPECT_NE(v[i]->m_shadow, nullptr) << i;
  EXPECT_EQ(v[3]->m_shadow, nullptr);
  EXPECT_EQ(RefereeViewer::s_shadowId, RefereeViewer::kFirstShadowTile + 3);
  // Every bone of the referee model has its joint in the body.
  EXPECT_EQ(int(v[1]->m_boneJoints.size()), RefereeModel::s_boneInfo.GetNumBones());
}

}  // namespace
