// The arena and the court floor as the game viewer draws them, from set cameras, against golden
// pictures: high over the centre line, behind a baseline, low along a side-line (the players, the
// ball and the referees hidden); the same bytes on 1 and 16 rasteriser threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/ai/lowmemdemo.h"
#include "game/ai/roster.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/arena/AddBoards.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/Crowds.h"
#include "game/viewer/arena/LensFlare.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/court/baskets.h"
#include "game/viewer/extras/AnnouncerModel.h"
#include "game/viewer/extras/AnnouncerViewer.h"
#include "game/viewer/extras/BystanderViewer.h"
#include "game/viewer/extras/PhotogModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/gs/display.h"
#include "platform/gs/gs.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/support/golden_png.h"
#include "tests/support/temp_disc.h"

namespace {

using discscene::View;

const View kViews[] = {
    {"arena_over_centre", {0, 70, -30}, {0, 0, 0}, 75},
    {"arena_behind_baseline", {-62, 14, 0}, {0, 2, 0}, 70},
    {"arena_low_sideline", {10, 4, -27}, {-30, 2, -5}, 70},
};

// Looking up from the centre circle straight at a far-corner light (its flare at full strength),
// and at the light over an end with the basket's clock across its lower half (a dim glare).
const View kFlareViews[] = {
    {"arena_flare_full", {0, 4, 0}, {34, 30, 26}, 70},
    {"arena_flare_basket", {32, 1.5, 0}, {60, 34, 0}, 70},
};

class ArenaFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    FileBuf::SetupGameFileSectors();
    BuildLowMemKXDemo();
    RosterSelect.Init();
    m_savedType = overlay->m_gameType;
    m_savedFlags = BaseViewer::s_stateFlags;
    m_counts[0] = RefereeModel::s_numReferees, m_counts[1] = AnnouncerModel::s_numAnnouncers;
    m_counts[2] = PhotogModel::s_numPhotogs;
    overlay->m_gameType = 1;
    RefereeModel::s_numReferees = 3;
    AnnouncerModel::s_numAnnouncers = 2;
    PhotogModel::s_numPhotogs = 7;
    BaseViewer::s_stateFlags = 0;
    // The boards' scroll from its start, however long earlier tests played.
    m_boardTime = AddBoards::m_time;
    AddBoards::m_time = 0.0f;
    gs::setRasterThreads(1);
    // Whatever ran before in this process: the crowd's, the people's and the jackets' draws fixed.
    std::srand(3);
    m_savedRandom = Random.GetState();
    Random.SetState(11);
    gv.InitDisplay(true);
    gv.Init();
    gv.SetArena(overlay->m_teamId[0], 0, 0, 100);
    BystanderViewer::ResetFaces();
    gv.LoadModels();
    gv.InitDone();
    Random.SetState(11);
    AnnouncerViewer::DressJackets();
    gv.ShowPlayersAndBall(false);
    gv.ShowReferees(false);
    // The crowd from its first state and in a calm mood, the baskets at rest, no ball (its shadow
    // neither) and the photographers looking at mid-court, whatever ran before in this process.
    ArenaViewer::SetCrowdMood(0);
    Crowds::Reset();
    for (auto &b : g_baskets.m_basket) b.Reset();
    for (int i = 0; i < BallModel::kBalls; ++i) {
      m_ballEnabled[i] = BallModel::s_ballmodel[i].m_enabled;
      BallModel::s_ballmodel[i].m_enabled = 0;
    }
    m_ballAt = BallModel::s_ballmodel[0].m_state.m_location;
    BallModel::s_ballmodel[0].m_state.m_location = Vec3(0, 60, 0);
    std::srand(3);
    for (int i = 0; i < 90; ++i) gv.Update();
  }
  void TearDown() override {
    BaseViewer::s_rendVU.flushQueue(true);
    gs::setRasterThreads(0);
    Random.SetState(m_savedRandom);
    for (int i = 0; i < BallModel::kBalls; ++i) BallModel::s_ballmodel[i].m_enabled = m_ballEnabled[i];
    BallModel::s_ballmodel[0].m_state.m_location = m_ballAt;
    overlay->m_gameType = m_savedType;
    BaseViewer::s_stateFlags = m_savedFlags;
    AddBoards::m_time = m_boardTime;
    RefereeModel::s_numReferees = m_counts[0], AnnouncerModel::s_numAnnouncers = m_counts[1];
    PhotogModel::s_numPhotogs = m_counts[2];
  }
  // One frame of the game viewer under the camera, the crowd's draws from a fixed seed.
  gs::Picture frame(const View &v) {
    discscene::aim(BaseViewer::s_camera, v);
    std::srand(3);
    IeDisplay &d = BaseViewer::s_display;
    d.vsync();
    d.flip();
    gv.DrawStatic();
    gv.Update();
    gv.Draw();
    IeRenderVU::vifQueue().wait();
    gs::finish();
    d.vsync();
    d.flip();
    gs::finish();
    gs::Picture p;
    gs::scanOut(p, 0);
    return p;
  }

  testdisc::DiscInUse use{HOOP_TEST_DISC};
  GameViewer gv;
  uint32_t m_savedType = 0;
  uint64_t m_savedFlags = 0;
  uint32_t m_savedRandom = 0;
  float m_boardTime = 0.0f;
  int32_t m_ballEnabled[BallModel::kBalls] = {};
  Vec3 m_ballAt;
  int m_counts[3] = {};
};

TEST_F(ArenaFrame, FromThreeSetCameras) {
  for (const View &v : kViews) {
    SCOPED_TRACE(v.name);
    frame(v);  // the board's live picture and the crowd's pictures settle
    const gs::Picture p = frame(v);
    EXPECT_TRUE(golden::matchesGolden(v.name, p.rgba, p.width, p.height));
  }
  for (const View &v : kFlareViews) {
    SCOPED_TRACE(v.name);
    frame(v);
    const gs::Picture p = frame(v);
    EXPECT_TRUE(golden::matchesGolden(v.name, p.rgba, p.width, p.height));
  }
  // Paused, the crowd and the boards stand still: two frames of one view are the same scene.
  BaseViewer::s_stateFlags |= BaseViewer::StatePaused;
  frame(kViews[1]);
  const gs::Picture one = frame(kViews[1]);
  gs::setRasterThreads(16);
  const gs::Picture sixteen = frame(kViews[1]);
  gs::setRasterThreads(1);
  EXPECT_EQ(one.rgba, sixteen.rgba);
}

// Cameras close over the floor, looking down across it: the floor fills the lower half of the
// picture with no hole, though the renderer drops whole triangles that reach past its guard band
// (under and behind the camera).
TEST_F(ArenaFrame, TheFloorHasNoHoleUnderCloseCameras) {
  const View kClose[] = {
      {"over_a_wing", {25, 15, -11}, {5, 0, -3}, 70},
      {"low_at_centre", {0, 5, 0}, {12, 0, 10}, 70},
      {"low_by_an_end", {-40, 4, 15}, {-25, 0, 5}, 80},
  };
  for (const View &v : kClose) {
    SCOPED_TRACE(v.name);
    const gs::Picture p = frame(v);
    int holes = 0;
    for (uint32_t y = p.height / 2; y < p.height; ++y)
      for (uint32_t x = 0; x < p.width; ++x) holes += (p.rgba[size_t(y) * p.width + x] & 0xFFFFFFu) == 0;
    EXPECT_EQ(holes, 0);
  }
}

// The stands along the far side-line from a low camera on the near one: the crowd seated in a calm
// mood, then on its feet after a moment of a wild one.
TEST_F(ArenaFrame, TheStandsSeatedThenCheering) {
  const View stands{"arena_stands", {0, 6, -30}, {0, 14, 60}, 70};
  frame(stands);
  const gs::Picture seated = frame(stands);
  EXPECT_TRUE(golden::matchesGolden("arena_stands_seated", seated.rgba, seated.width, seated.height));
  ArenaViewer::SetCrowdMood(Crowd::Wild);
  for (int i = 0; i < 45; ++i) gv.Update();
  const gs::Picture cheering = frame(stands);
  ArenaViewer::SetCrowdMood(Crowd::Normal);
  EXPECT_TRUE(golden::matchesGolden("arena_stands_cheering", cheering.rgba, cheering.width, cheering.height));
  EXPECT_NE(seated.rgba, cheering.rgba);
}

// The arena's two passes in one frame, each draw named by the group whose material it draws with:
// the dome and the buildings first (the depth cleared after them), the root (the stands), the overheads and
// their mirror image, the roof, the crowd's cards; then the translucent group with the ring it
// holds, and the flares over all.
TEST_F(ArenaFrame, TheTwoPassesDrawTheHallGroupsInTheirOrder) {
  ArenaViewer &av = *ArenaViewer::s_av;
  ASSERT_NE(av.m_dome, nullptr);
  ASSERT_NE(av.m_buildings, nullptr);
  ASSERT_NE(av.m_roofStuff, nullptr);
  ASSERT_NE(av.m_overheads, nullptr);
  ASSERT_NE(av.m_overheadsMirror, nullptr);
  ASSERT_NE(av.m_alphaGroup, nullptr);
  ASSERT_NE(av.m_reflAlpha, nullptr);
  EXPECT_EQ(av.m_reflAlpha->parent(), av.m_alphaGroup);
  // The materials of the hall's meshes (found under their groups, detached from the root).
  const struct {
    IeNode *group;
    const char *mesh, *label;
  } kMeshes[] = {{av.m_dome, "domeShape", "dome"},         {av.m_buildings, "buildingsShape", "buildings"},
                 {av.m_roofStuff, "trussShape", "roof"},   {av.m_overheads, "speakerShape", "overheads"},
                 {av.m_alphaGroup, "bannerShape", "alpha"}, {av.m_alphaGroup, "ringShape", "ring"},
                 {av.m_root, "standsShape", "stands"}};
  std::map<const IeShader *, std::string> label;
  for (const auto &m : kMeshes) {
    auto *set = dynamic_cast<IeNodeSet *>(m.group);
    ASSERT_NE(set, nullptr) << m.label;
    auto *mesh = dynamic_cast<IeMesh *>(set->findNode(m.mesh));
    ASSERT_NE(mesh, nullptr) << m.mesh;
    for (int i = 0; i < mesh->polyGroupCount(); ++i) label[mesh->polyGroup(i)->material()] = m.label;
  }
  auto name = [&](const IeRenderVU::Draw &d) -> std::string {
    if (d.call == "drawCards") return "crowd";
    if (d.view2D) return "flare";
    const auto it = label.find(d.shader);
    if (it == label.end()) return "";
    const Mat4 &w = d.model;
    const float det = w(0, 0) * (w(1, 1) * w(2, 2) - w(1, 2) * w(2, 1)) - w(0, 1) * (w(1, 0) * w(2, 2) - w(1, 2) * w(2, 0)) +
                      w(0, 2) * (w(1, 0) * w(2, 1) - w(1, 1) * w(2, 0));
    // The mirror image holds the overheads and the ring under them.
    return (it->second == "overheads" || it->second == "ring") && det < 0.0f ? "mirror" : it->second;
  };
  // The named draws in their order, each run of one name once.
  auto sequence = [&](const std::vector<IeRenderVU::Draw> &draws) {
    std::vector<std::string> seq;
    for (const IeRenderVU::Draw &d : draws) {
      const std::string n = name(d);
      if (!n.empty() && (seq.empty() || seq.back() != n)) seq.push_back(n);
    }
    return seq;
  };

  // Facing a far-corner lamp from the centre circle: every group in view, the lamp flaring.
  const View &v = kFlareViews[0];
  frame(v);
  discscene::aim(BaseViewer::s_camera, v);
  IeRenderVU &r = BaseViewer::s_rendVU;
  IeDisplay &d = BaseViewer::s_display;
  d.vsync();
  d.flip();
  r.start();
  BaseViewer::s_camera.setRenderView(&r);
  r.clearCalls();
  av.Draw();
  const std::vector<IeRenderVU::Draw> opaque = r.draws();
  const std::vector<std::string> calls = r.calls();
  r.clearCalls();
  av.DrawAlpha();
  const std::vector<IeRenderVU::Draw> alpha = r.draws();
  r.flushQueue(false);
  r.finished();
  IeRenderVU::vifQueue().wait();
  gs::finish();

  ASSERT_LT(opaque.size(), IeRenderVU::kMaxRecordedCalls);
  ASSERT_LT(alpha.size(), IeRenderVU::kMaxRecordedCalls);
  EXPECT_EQ(sequence(opaque), (std::vector<std::string>{"dome", "buildings", "stands", "overheads", "mirror", "roof", "crowd"}));
  EXPECT_EQ(sequence(alpha), (std::vector<std::string>{"alpha", "ring", "flare"}));
  // The dome behind everything: drawn without depth writes, the depth cleared after the buildings.
  for (const IeRenderVU::Draw &dr : opaque)
    if (name(dr) == "dome") EXPECT_NE(dr.zbuf >> 32 & 1, 0u) << "the dome writes no depth";
  EXPECT_NE(std::find(calls.begin(), calls.end(), "clearZ"), calls.end());
}

// The disc's arena hangs four lamps in "FLARES" and nine in "GLARES": series flares first, then
// glares, numbered on, at the lamps' centres turned into the court's frame; one more glare for the
// screen transition, and all but that one handed to the manager.
TEST_F(ArenaFrame, TheLampsBecomeFlaresThenGlares) {
  const ArenaViewer &av = *ArenaViewer::s_av;
  ASSERT_EQ(av.m_numFlares, 13);
  ASSERT_EQ(av.m_flareMgr->m_count, 13);
  for (int i = 0; i < av.m_numFlares; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(av.m_flares[i]->m_number, i);
    EXPECT_EQ(av.m_flares[i]->m_kind, i < 4 ? LensFlare::Series : LensFlare::Glare);
    EXPECT_EQ(av.m_flareMgr->m_flare[i], av.m_flares[i]);
  }
  // Model (26, 30, -34) and (0, 34, -60).
  EXPECT_NEAR(av.m_flares[0]->m_position.x, 34.0f, 0.5f);
  EXPECT_NEAR(av.m_flares[0]->m_position.y, 30.0f, 0.5f);
  EXPECT_NEAR(av.m_flares[0]->m_position.z, 26.0f, 0.5f);
  EXPECT_NEAR(av.m_flares[11]->m_position.x, 60.0f, 0.5f);
  EXPECT_NEAR(av.m_flares[11]->m_position.z, 0.0f, 0.5f);
  ASSERT_NE(av.m_transFlare, nullptr);
  EXPECT_EQ(av.m_transFlare->m_kind, LensFlare::Glare);
  EXPECT_EQ(av.m_transFlare->m_number, 14);
}

}  // namespace
