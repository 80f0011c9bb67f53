// A court player's body without pictures: only its place, its level and the joints down to its head
// are brought up to date, and those exactly as the whole body's update makes them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/TeamViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Switch.h"
#include "libraries/stats/lowmem.h"
#include "platform/host/settings.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

class PicturelessBody : public modeltest::DemoRosterTest {
 protected:
  void SetUp() override {
    modeltest::DemoRosterTest::SetUp();
    m_savedCamera = IeCamera::s_activeCamera;
  }
  void TearDown() override {
    host::mutableSettings().pictures = true;
    IeCamera::s_activeCamera = m_savedCamera;
    modeltest::DemoRosterTest::TearDown();
  }
  IeCamera *m_savedCamera = nullptr;
};

// The joints from the head up to the skeleton.
std::vector<IeJoint *> HeadPath(IeJoint *head) {
  std::vector<IeJoint *> path;
  for (IeNodeSet *n = head; auto *j = dynamic_cast<IeJoint *>(n); n = n->parent()) path.push_back(j);
  return path;
}

TEST_F(PicturelessBody, TheHeadsPathAndLevelAreTheWholeUpdates) {
  TeamViewer home(TeamViewer::Home, 0, false);
  home.LoadHeads(false);
  ASSERT_TRUE(home.Init());
  home.PaintPlayers();
  PlayerViewer &p = home.m_players[0];
  ASSERT_FALSE(p.m_onBench);
  ASSERT_NE(p.m_head, nullptr);
  HeadModel &head = *p.m_head->m_headModel;
  ASSERT_NE(head.m_headJoint, nullptr);
  ASSERT_NE(head.m_lodSwitch, nullptr);
  const std::vector<IeJoint *> path = HeadPath(head.m_headJoint);
  ASSERT_GE(path.size(), 3u);

  IeCamera camera;
  camera.setLocation(Vec3(0.0f, 6.0f, -30.0f));
  camera.setDirection(Vec3(0.0f, 0.0f, 1.0f));
  camera.update();
  IeCamera::s_activeCamera = &camera;
  host::mutableSettings().pictures = false;
  Kinematics &k = *p.m_humanModel->GetKinematics();
  // Far off, then a step from the lens, turned: the level changes on the way.
  struct Place {
    Vec3 feet;
    float turn;
  } const places[] = {{{0.0f, 0.0f, 60.0f}, 0.0f}, {{1.0f, 0.0f, -24.0f}, 2.5f}};
  for (const Place &at : places) {
    k.m_location = at.feet * 12.0f;
    k.SetOrientation(at.turn);
    p.Update();
    const int level = p.m_bodyRoot->activeChild(), headLevel = head.CurrentLOD();
    std::vector<Mat4> matrices;
    for (IeJoint *j : path) matrices.push_back(j->worldMatrix());
    const Mat4 root = p.m_bodyRoot->worldMatrix();
    p.m_bodyRoot->update();
    EXPECT_EQ(p.m_bodyRoot->worldMatrix(), root);
    EXPECT_EQ(p.m_bodyRoot->activeChild(), level);
    EXPECT_EQ(head.CurrentLOD(), headLevel);
    EXPECT_EQ(headLevel, level);
    for (size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i]->worldMatrix(), matrices[i]) << path[i]->name();
  }
  EXPECT_EQ(head.CurrentLOD(), 0);  // the near place shows the high head
}

}  // namespace
