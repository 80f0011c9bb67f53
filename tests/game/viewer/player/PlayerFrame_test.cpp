// The two sides' player viewers drawn through the vector-unit renderer: the ten players posed on
// their tip-off spots against golden pictures (the same bytes on 1 and 16 rasteriser threads), and
// the frame's chain under set cameras: the count of players on screen, the shorts' top level for a
// whole side, the near cut, the bench's levels when many are on screen, the reset by the last one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "game/ai/lowmemdemo.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/player/BenchPlayerModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "game/viewer/player/TeamViewer.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Switch.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/game/viewer/player/model_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace {

using discscene::View;

// Where the ten stand for the tip-off, feet (x along the court, z across), home on the -x half.
const float kSpots[10][2] = {{-1.5f, 0}, {-9, -9}, {-9, 9}, {-16, -3}, {-20, 6},
                             {1.5f, 0},  {9, 9},   {9, -9}, {16, 3},   {20, -6}};
constexpr float kPelvis = 40.0f;  // inches above the floor, as the standing clips carry it

const View kSideline{"players_sideline", {0, 18, -58}, {0, 3, 0}, 60};
const View kCloseUp{"players_closeup", {-6, 6, -12}, {-5, 4.5f, 0}, 45};
// Three home players' faces, from in front of them.
const View kHeads{"players_heads", {3.5f, 6.0f, -4.0f}, {-1.5f, 5.5f, 0.0f}, 50};

class PlayerFrame : public modeltest::DiscModelTest, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    // A match started in this process drew the bodies on its own display first.
    if (PlayerViewer::s_playerTexCache) GTEST_SKIP() << "the player textures belong to an earlier start-up's display";
    setUpRig();
    m_rig = true;
    LoadAll(false);
    std::memcpy(&m_saved, overlay, sizeof m_saved);
    BuildLowMemKXDemo();
    // As the match sets it up: the line-ups hold roster slots, the starters first.
    for (TeamRecord &t : overlay->m_teamInfo)
      for (int i = 0; i < kRosterSize; ++i) t.m_lineup[i] = int16_t(i);
    BaseViewer::s_rendVU.setDisplayTarget(m_display.get());
    BaseViewer::s_rendVU.initialize();
    std::string why;
    ASSERT_TRUE(m_scene.load(why)) << why;
    PlayerViewer::LoadModels();
    PlayerViewer::LoadSkinTextures(pathSkinTex);
    std::srand(1);
    for (auto &team : m_teams) {
      team = std::make_unique<TeamViewer>(TeamViewer::Side(&team - m_teams), 0, false);
      team->LoadHeads(&team == &m_teams[1]);
      ASSERT_TRUE(team->Init());
      team->LoadUniform();
    }
    PlayerViewer::ReplaceSkins();
    PlayerViewer::InitSkinsCache();
    for (auto &team : m_teams) team->PaintPlayers();
    for (int i = 0; i < 10; ++i) place(PlayerModel::s_aplayermodel[i], kSpots[i][0], kSpots[i][1], i < 5 ? 1.5708f : -1.5708f);
    // The bench along the near side-line, behind the court.
    for (int i = 0; i < 14; ++i) place(BenchPlayerModel::s_benchPlayer[i], -20.0f + 3.0f * float(i), -30.0f, 0.0f);
    PlayerViewer::CullReset();
  }
  void TearDown() override {
    if (!m_rig) return modeltest::DiscModelTest::TearDown();
    BaseViewer::s_rendVU.flushQueue(true);
    for (auto &team : m_teams) team.reset();
    m_scene.unload();
    std::memcpy(overlay, &m_saved, sizeof m_saved);
    tearDownRig();
    modeltest::DiscModelTest::TearDown();
  }
  static void place(HumanModel &m, float x, float z, float heading) {
    Kinematics &k = *m.GetKinematics();
    k.m_location = k.m_modelLocation = Vec3(x * 12.0f, kPelvis, z * 12.0f);
    k.m_orientation = Euler(0, heading, 0);
    m.UpdateCharacter(0.0f);
  }
  void showBench(bool on) {
    for (auto &team : m_teams)
      for (PlayerViewer &p : team->m_players)
        if (p.m_onBench) p.visible = on;
  }
  // One frame as the game viewer runs it: the cull of both sides, then their draw, then the floor.
  gs::Picture frame(const View &v) {
    discscene::aim(BaseViewer::s_camera, v);
    m_display->vsync();
    m_display->flip();
    m_scene.begin(BaseViewer::s_rendVU, BaseViewer::s_camera);
    for (auto &team : m_teams) team->Update();
    m_culled = PlayerViewer::s_playersToDraw;
    m_optimized = PlayerViewer::s_optimizeDecal;
    m_mipZero = PlayerViewer::s_forceMipZero;
    m_cullDepth = court(0, 4).m_viewDepth;
    for (auto &team : m_teams) team->Draw();
    m_scene.drawFloor(BaseViewer::s_rendVU);
    BaseViewer::s_rendVU.finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }
  PlayerViewer &court(int side, int position) {
    return m_teams[side]->m_players[size_t(overlay->m_teamInfo[side].m_lineup[position])];
  }

  LowmemBlock m_saved;
  bool m_rig = false;
  discscene::Scene m_scene;
  std::unique_ptr<TeamViewer> m_teams[2];
  int m_culled = 0, m_optimized = 0;
  uint32_t m_mipZero = 0;
  float m_cullDepth = 0;  // home position 4's depth from the cull
};

// One test: the bodies, their materials and the shared textures live for the process, and their
// pictures belong to the one display that drew them first (as in the game, one display a run).
TEST_F(PlayerFrame, TheTenOnTheirSpotsAndTheFramesChain) {
  {
    SCOPED_TRACE("the ten on their tip-off spots");
    showBench(false);
    for (const View &v : {kSideline, kCloseUp, kHeads}) {
      SCOPED_TRACE(v.name);
      const gs::Picture p = frame(v);
      EXPECT_TRUE(golden::matchesGolden(v.name, p.rgba, p.width, p.height));
    }
    const gs::Picture one = frame(kSideline);
    gs::setRasterThreads(16);
    const gs::Picture sixteen = frame(kSideline);
    gs::setRasterThreads(1);
    EXPECT_EQ(one.rgba, sixteen.rgba);
  }
  {
    SCOPED_TRACE("few players");
    frame(kCloseUp);
    EXPECT_GT(m_culled, 0);
    EXPECT_LT(m_culled, 18);
    EXPECT_EQ(m_optimized, 0);
    // The nearest home player wants the shorts' top level: the whole home side is forced.
    EXPECT_EQ(m_mipZero & 0xFFFu, 0xFFFu);
  }
  {
    SCOPED_TRACE("the near cut");
    PlayerViewer &p = court(0, 4);  // at (-20, 6)
    // Above and in front of him, looking steeply down: his place lies beyond the near cull, his
    // head within 2.1 ft of the lens.
    const View atHead{"", {-20, 7.5f, 4.5f}, {-20, 0, 8}, 60};
    frame(atHead);
    EXPECT_GT(m_cullDepth, 3.5f);
    EXPECT_LT(m_cullDepth, 5.0f);
    EXPECT_EQ(p.m_viewDepth, 0.0f);
    frame(kSideline);
    EXPECT_GT(p.m_viewDepth, 30.0f);
  }
  {
    SCOPED_TRACE("the whole roster");
    showBench(true);
    const View wide{"", {0, 40, -95}, {0, 0, -5}, 70};
    frame(wide);
    EXPECT_EQ(m_culled, 24);
    EXPECT_EQ(m_optimized, 1);  // from the 18th on
    // The last player drawn reset the frame state.
    EXPECT_EQ(PlayerViewer::s_playersToDraw, 0);
    EXPECT_EQ(PlayerViewer::s_cullstate, 0u);
    EXPECT_EQ(PlayerViewer::s_lastPlayer, nullptr);
    // The bench drops to its lowest level beyond 1 ft while 18 or more are on screen (a seat updates
    // on frames of its parity), and goes back once fewer are.
    PlayerViewer &bench = m_teams[0]->m_players[size_t(overlay->m_teamInfo[0].m_lineup[5])];
    for (uint64_t f : {uint64_t(0), uint64_t(1)}) {
      FrameViewer::s_frame = f;
      frame(wide);
    }
    EXPECT_FLOAT_EQ(bench.m_bodyRoot->range(2)->min, 1.0f);
    showBench(false);
    bench.visible = 1;
    for (uint64_t f : {uint64_t(2), uint64_t(3)}) {
      FrameViewer::s_frame = f;
      frame(wide);
    }
    EXPECT_LT(m_culled, 18);
    EXPECT_FLOAT_EQ(bench.m_bodyRoot->range(2)->min, 28.0f);
  }
}

}  // namespace
