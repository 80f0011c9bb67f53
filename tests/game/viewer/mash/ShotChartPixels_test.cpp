// The shot chart's ball markers drawn with the disc's ball and shadow textures through the 3-D
// renderer and the GS: the team's made shots orange, its missed shots grey, the far basket's shots
// turned onto the near one's half, seen from above against a golden picture.
#include <gtest/gtest.h>

#include "game/ai/gameglobals.h"
#include "game/ai/shothistory.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/mash/LibraryScreens.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tests/support/scene_lights.h"
#include "tests/support/temp_disc.h"

namespace {

constexpr unsigned kFloor = 0x80285078;  // a warm brown floor, opaque

ShotRecord shot(int side, bool made, int x, int z) {
  return ShotRecord{uint32_t(int(made) << 16 | side << 24), int16_t(x), int16_t(z)};
}

TEST(ShotChartMarkers, TheFarBasketsShotsTurnRoundTheCentre) {
  const struct {
    int x, z, wantX, wantZ;
  } cases[] = {{300, 40, 300, 40}, {0, -50, 0, -50}, {-300, 40, 300, -40}, {-480, -120, 480, 120}};
  for (const auto &c : cases) {
    const Point p = ShotChartMenu::markerAt(shot(0, true, c.x, c.z));
    EXPECT_EQ(p.x, c.wantX) << c.x << " " << c.z;
    EXPECT_EQ(p.y, c.wantZ) << c.x << " " << c.z;
  }
}

class ShotChartPixels : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    FileBuf::SetupGameFileSectors();
    IeRenderVU &r = BaseViewer::s_rendVU;
    m_savedTarget = r.displayTarget();
    r.setDisplayTarget(m_display.get());
    r.initialize();
    IeCamera &cam = BaseViewer::s_camera;
    m_saved = {cam.location(), cam.direction(), cam.upVector(), cam.horizontalFov()};
    FileBuf balls(pathBallTextures), shadows(pathShadowTex);
    ASSERT_TRUE(balls.Opened() && shadows.Opened());
    OSD::LoadBall(reinterpret_cast<const Package *>(balls.m_data), reinterpret_cast<const Package *>(shadows.m_data));
  }
  void TearDown() override {
    IeRenderVU &r = BaseViewer::s_rendVU;
    r.flushQueue(true);
    r.setDisplayTarget(m_savedTarget);
    IeCamera &cam = BaseViewer::s_camera;
    cam.setLocation(m_saved.location);
    cam.setDirection(m_saved.direction);
    cam.setUpVector(m_saved.up);
    cam.setHorizontalFov(m_saved.hfov);
    cam.update();
    RenderGSTest::TearDown();
  }

  testdisc::DiscInUse m_disc{HOOP_TEST_DISC};
  IeDisplay *m_savedTarget = nullptr;
  struct {
    Vec3 location, direction, up;
    float hfov;
  } m_saved;
};

TEST_F(ShotChartPixels, MadeAndMissedShotsFromAbove) {
  ASSERT_NE(OSD::g_ballMesh, nullptr);
  ASSERT_NE(OSD::g_ballShadow, nullptr);
  // Team 0's: two made and one missed at the +x basket, one made and one missed at the far one; a
  // shot of team 1 that the chart leaves out.
  ShotRecord shots[] = {shot(0, true, 400, 0),    shot(0, true, 300, 150),  shot(0, false, 250, -200),
                        shot(0, true, -420, 100), shot(0, false, -200, 60), shot(1, true, 350, 0)};
  ShotRecord *savedList = GameGlobals::g_pshotlist;
  const int savedCount = GameGlobals::g_nShots;
  GameGlobals::g_pshotlist = shots;
  GameGlobals::g_nShots = int(std::size(shots));
  IeCamera &cam = BaseViewer::s_camera;
  cam.setHorizontalFov(34.0f);  // the half court with the markers filling it
  cam.setAspectRatio(640.0f / 448.0f);
  cam.setNearPlaneDistance(0.5f);
  cam.setFarPlaneDistance(1000.0f);
  ShotChartMenu chart;
  chart.init();
  chart.m_team = 0;
  chart.handleKeyPress(ButtonSquare, 0);  // the view from above
  cam.update();
  m_display->vsync();
  m_display->flip();
  IeRenderVU &r = BaseViewer::s_rendVU;
  IeLight lights[4];
  testsupport::setSceneLights(lights);
  r.start();
  cam.setRenderView(&r);
  for (int i = 0; i < 4; ++i) lights[i].useLight(&r, i);
  r.clear(kFloor, 0);
  r.finished();
  chart.draw(nullptr);
  IeRenderVU::vifQueue().wait();
  const gs::Picture p = show();
  chart.close();
  GameGlobals::g_pshotlist = savedList;
  GameGlobals::g_nShots = savedCount;
  EXPECT_EQ(chart.m_made, 3);
  EXPECT_EQ(chart.m_missed, 2);
  EXPECT_TRUE(golden::matchesGolden("shot_chart_markers", p.rgba, p.width, p.height));
}

}  // namespace
