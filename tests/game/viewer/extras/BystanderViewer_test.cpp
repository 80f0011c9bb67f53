// The bystanders on the stand-in disc: the copies' faces, and the chain of groups in view built and
// reset every frame, its last group found wherever the chain ends.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/viewer/extras/BystanderViewer.h"
#include "game/viewer/extras/PhotogViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/MeshGroup.h"
#include "libraries/graphics/Texture.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

class BystanderDisc : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    BystanderViewer::Unload();
    BystanderViewer::ResetFaces();
    BystanderViewer::CullReset();
    BystanderViewer::LoadData();
    for (int i = 0; i < BystanderViewer::kGroups; ++i) {
      m_views.push_back(std::make_unique<BystanderViewer>(i));
      m_views.back()->Init(nullptr);
    }
    BystanderViewer::UnloadData();
  }
  void TearDown() override {
    m_views.clear();
    BystanderViewer::CullReset();
    BystanderViewer::Unload();
    modeltest::DiscModelTest::TearDown();
  }
  // The camera at the court's centre, 6 ft up, looking toward one end (x = +1 or -1) or up.
  static void look(const Vec3 &dir) {
    IeCamera &cam = BaseViewer::s_camera;
    cam.setLocation(Vec3(0, 6, 0));
    cam.setUpVector(dir.y > 0.5f ? Vec3::UNIT_Z : Vec3::UNIT_Y);
    cam.setDirection(dir);
    cam.setHorizontalFov(100.0f);
    cam.update();
  }
  void cullAll() {
    for (auto &v : m_views) v->Cull();
  }
  std::vector<BystanderViewer *> chain() const {
    std::vector<BystanderViewer *> out;
    for (auto &v : m_views)
      if (!v->Culled()) {
        for (BystanderViewer *p = v.get(); p && out.size() < 8; p = p->m_next) out.push_back(p);
        break;
      }
    return out;
  }
  std::vector<std::unique_ptr<BystanderViewer>> m_views;
};

TEST_F(BystanderDisc, CopiesTakeTheFacesInTurnAndNeverFaceFour) {
  std::vector<int> faces;
  for (auto &v : m_views) {
    ASSERT_NE(v->m_group, nullptr);
    ASSERT_NE(v->m_group->sourceNode(), nullptr);
    EXPECT_EQ(v->m_group->instanceCount(), v->m_count);
    for (int j = 0; j < v->m_count; ++j) {
      faces.push_back(v->m_face[j]);
      EXPECT_EQ(v->m_group->textureIndex(0, j), v->m_face[j]);
    }
  }
  EXPECT_EQ(faces, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8, 9, 0, 1}));
  EXPECT_EQ(BystanderViewer::s_numModels, 4);
  for (int i = 0; i < BystanderViewer::kFaces; ++i) EXPECT_NE(BystanderViewer::s_faceTexture->slot(i), nullptr) << i;
}

TEST_F(BystanderDisc, TheChainOfGroupsInViewIsBuiltAndResetEveryFrame) {
  // Up at the roof: nobody in view, no cache claimed, nothing linked.
  look(Vec3::UNIT_Y);
  cullAll();
  EXPECT_EQ(BystanderViewer::s_cullstate, 0u);
  for (auto &v : m_views) {
    v->Update();
    v->Draw();
  }
  EXPECT_EQ(BystanderViewer::s_cacheReady, 0);

  // Toward each end in turn: every group with a copy at that end is in the chain, in index order,
  // and the last of them ends it and resets it when drawn.
  for (float end : {1.0f, -1.0f, 1.0f}) {
    look(Vec3(end, -0.1f, 0));
    cullAll();
    const std::vector<BystanderViewer *> c = chain();
    ASSERT_FALSE(c.empty()) << end;
    EXPECT_EQ(c.back(), BystanderViewer::s_lastBystander);
    EXPECT_EQ(c.back()->m_next, nullptr);
    for (size_t i = 1; i < c.size(); ++i) EXPECT_GT(c[i]->m_index, c[i - 1]->m_index);
    for (auto &v : m_views) {
      bool atThisEnd = false;
      for (int j = 0; j < v->m_count; ++j) {
        Vec3 at;
        v->m_group->getLocation(at, j);
        atThisEnd = atThisEnd || at.x * end > 0;
      }
      EXPECT_EQ(!v->Culled(), atThisEnd) << v->m_index << " end " << end;
    }
    for (auto &v : m_views) {
      v->Update();
      v->Draw();
    }
    EXPECT_EQ(BystanderViewer::s_cullstate, 0u);
    EXPECT_EQ(BystanderViewer::s_lastBystander, nullptr);
    EXPECT_EQ(BystanderViewer::s_cacheReady, 0);
  }
}

TEST_F(BystanderDisc, AGroupAloneIsFirstAndLastAndAStaleLinkIsCleared) {
  // Only group 2 shown: it is the whole chain.
  for (auto &v : m_views) v->visible = v->m_index == 2;
  look(Vec3(-1, -0.1f, 0));
  cullAll();
  ASSERT_EQ(chain(), (std::vector<BystanderViewer *>{m_views[2].get()}));
  // A link from a frame before (as a frame whose drawing was skipped leaves) does not survive the
  // group's next cull, even though the group stays in view.
  m_views[2]->m_next = m_views[3].get();
  BystanderViewer::CullReset();
  cullAll();
  EXPECT_EQ(m_views[2]->m_next, nullptr);
  EXPECT_EQ(BystanderViewer::s_lastBystander, m_views[2].get());
  m_views[2]->Update();
  m_views[2]->Draw();
  EXPECT_EQ(BystanderViewer::s_lastBystander, nullptr);
}

}  // namespace
