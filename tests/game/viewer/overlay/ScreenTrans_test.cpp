#include "game/viewer/overlay/ScreenTrans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class LogoTransition : public ::testing::Test {
 protected:
  void SetUp() override {
    m_saved = BaseViewer::s_frameRate;
    m_savedInstance = ScreenTrans::g_st;
  }
  void TearDown() override {
    BaseViewer::s_frameRate = m_saved;
    ScreenTrans::g_st = m_savedInstance;  // the overlay viewer's, which a test's own replaced
  }
  int m_saved = 30;
  ScreenTrans *m_savedInstance = nullptr;
  IeRenderVU m_vu;  // not live: it keeps its log and sends nothing
};

// Drawn frames until the transition switches itself off.
int drawnFrames(ScreenTrans &st, IeRenderVU &vu) {
  int n = 0;
  while (ScreenTrans::s_enabled && n < 1000) {
    st.draw(&vu);
    ++n;
  }
  return n;
}

TEST_F(LogoTransition, ARestartOf180LastsHalfItsFramesAt30FramesASecond) {
  ScreenTrans st;
  for (const auto &c : {std::pair{30, 90}, std::pair{25, 180}}) {
    BaseViewer::s_frameRate = c.first;
    st.restart(180);
    EXPECT_EQ(drawnFrames(st, m_vu), c.second) << c.first;
    EXPECT_EQ(st.m_frame, 0);
  }
}

TEST_F(LogoTransition, RestartsTakeTheFourPathsInTurn) {
  ScreenTrans st;
  BaseViewer::s_frameRate = 30;
  for (int restart = 0; restart < 5; ++restart) {
    const int row = restart % 4;
    st.restart(180);
    EXPECT_EQ(st.m_t, ScreenTrans::paths[row][0]) << restart;
    EXPECT_EQ(st.m_angle, ScreenTrans::paths[row][7]) << restart;
    EXPECT_EQ(st.m_size, ScreenTrans::paths[row][5]) << restart;
    // The parabola passes through the start with its vertex at (p2, p3).
    const float *p = ScreenTrans::paths[row];
    EXPECT_NEAR(st.m_a * p[0] * p[0] + st.m_b * p[0] + st.m_c, p[1], 1e-5f);
    EXPECT_NEAR(st.m_a * p[2] * p[2] + st.m_b * p[2] + st.m_c, p[3], 1e-5f);
    EXPECT_EQ(ScreenTrans::s_mode, (row + 1) % 4);
  }
  // Row 2 turns from 90 to -90 over the first half and on to -270 by the end.
  while (ScreenTrans::s_mode != 2) st.restart(180);
  st.restart(180);
  for (int i = 0; i < 45; ++i) st.draw(&m_vu);
  EXPECT_NEAR(st.m_angle, -90.0f, 1e-3f);
  for (int i = 0; i < 45; ++i) st.draw(&m_vu);
  EXPECT_NEAR(st.m_angle, -270.0f, 1e-3f);
  EXPECT_NEAR(st.m_t, 0.1f + 2.0f * 0.9f, 1e-4f);
}

class DiscLogo : public ShellTest {};

// The launch's overlay viewer loads the disc's logo: four shapes, each recoloured.
TEST_F(DiscLogo, TheDiscsLogoHasItsFourShapes) {
  launch(/*attract=*/true);
  ScreenTrans *st = ScreenTrans::g_st;
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(st->m_loaded, 1);
  for (int k = 0; k < ScreenTrans::kShapes; ++k) {
    ASSERT_NE(st->m_shapes[k], nullptr) << k;
    IePolyGroup *group = st->m_shapes[k]->polyGroup(0);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->material(), nullptr);
    EXPECT_FLOAT_EQ(group->material()->diffuseColor().r, ScreenTrans::s_shapeColors[k].x * 0.12f);
  }
}

}  // namespace

namespace {
// While it runs, the overlay viewer draws the logo in a vector-unit frame of its own, through the
// transition's camera, and gives the renderer the shared camera back after it.
TEST_F(DiscLogo, TheOverlayDrawsTheLogoInItsOwnFrameThroughItsCamera) {
  launch(/*attract=*/true);
  ScreenTrans *st = ScreenTrans::g_st;
  OverlayViewer *ov = OverlayViewer::s_ov;
  ASSERT_NE(st, nullptr);
  ASSERT_NE(ov, nullptr);
  IeRenderVU &vu = BaseViewer::s_rendVU;
  ScreenTrans::s_mode = 0;  // the flight through the middle, its glare on screen
  st->restart(180);
  vu.clearCalls();
  ov->Draw();
  ASSERT_NE(ArenaViewer::s_av, nullptr);
  EXPECT_EQ(st->m_flare, ArenaViewer::s_av->m_transFlare);
  ASSERT_FALSE(vu.calls().empty());
  EXPECT_EQ(vu.calls().front(), "start");
  size_t groups = 0;
  for (const IeRenderVU::Draw &d : vu.draws()) groups += d.call.rfind("drawPolyGroup", 0) == 0;
  EXPECT_GE(groups, size_t(ScreenTrans::kShapes));
  // The transition's camera first, again after the glare's sprites, the shared one after them,
  // then the frame ends.
  const std::vector<std::string> &calls = vu.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("updateView")), 3);
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "flushQueue");
  EXPECT_EQ(calls.back(), "finished");
  EXPECT_TRUE(vu.viewTransform() == BaseViewer::s_camera.viewMatrix());
  ScreenTrans::s_enabled = 0;
}
}  // namespace
