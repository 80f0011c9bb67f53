// The floor icons and the free-throw arc drawn with the disc's textures through the vector-unit
// renderer and the GS: every icon type in its controller's colour on a plain floor, and the arc of
// a human free throw in its power phase seen from behind the shooter, each against its golden
// picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/court/ArcModel.h"
#include "game/viewer/icons/Icon.h"
#include "game/viewer/icons/iconmgr.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/game/viewer/disc_scene.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tests/support/temp_disc.h"

namespace {

constexpr unsigned kFloor = 0x80285078;  // a warm brown floor, opaque

class IconPixels : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    FileBuf::SetupGameFileSectors();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    IeCamera &cam = BaseViewer::s_camera;
    m_saved = {cam.location(), cam.direction(), cam.horizontalFov()};
    Icon::releaseTextures();
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    IeGstFile::setGstPack(nullptr);
    Icon::releaseTextures();
    m_vu.reset();
    IeCamera &cam = BaseViewer::s_camera;
    discscene::aim(cam, {"", m_saved.location, m_saved.location + m_saved.direction, m_saved.hfov});
    RenderGSTest::TearDown();
  }
  // One frame: the floor colour, then what draw puts over it from the scene camera aimed at v.
  gs::Picture frame(const discscene::View &v, const std::function<void(IeRenderVU &)> &draw) {
    IeCamera &cam = BaseViewer::s_camera;
    discscene::aim(cam, v);
    m_display->vsync();
    m_display->flip();
    IeRenderVU &r = *m_vu;
    r.start();
    cam.setRenderView(&r);
    r.clear(kFloor, 0);
    r.setDepthTest(IeRenderVU::DepthAlways);
    r.enableDepthWrites(false);
    draw(r);
    r.enableAlphaTest(false);
    r.enableDepthWrites(true);
    r.finished();
    IeRenderVU::vifQueue().wait();
    return show();
  }

  testdisc::DiscInUse m_disc{HOOP_TEST_DISC};
  std::unique_ptr<IeRenderVU> m_vu;
  struct {
    Vec3 location, direction;
    float hfov;
  } m_saved;
};

TEST_F(IconPixels, EveryIconTypeInItsControllersColour) {
  FileBuf pack(pathIconTex);
  ASSERT_TRUE(pack.Opened());
  IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  std::unique_ptr<Icon> icons[12];
  for (int t = 0; t < 12; ++t) {
    const uint32_t w = g_iconMgr.m_colors[t % IconMgr::kControllers];
    const ColorRGBA c(float(w & 0xFF) / 255.0f, float(w >> 8 & 0xFF) / 255.0f, float(w >> 16 & 0xFF) / 255.0f, 1.0f);
    icons[t] = std::make_unique<Icon>(t == Icon::IconReplay ? ColorRGBA::WHITE : c, Icon::IconType(t), 1.0f,
                                      Icon::BlendAlpha);
    // Two rows of six, 6 ft apart, seen from above the middle.
    icons[t]->setTranslation(Vec3(-15.0f + 6.0f * float(t % 6), 0.0f, t < 6 ? -3.5f : 3.5f));
    icons[t]->setDirection(30.0f);
    icons[t]->update();
  }
  IeGstFile::setGstPack(nullptr);
  const gs::Picture p = frame({"", {0, 34, 14}, {0, 0, 0.5f}, 60}, [&](IeRenderVU &r) {
    for (auto &icon : icons) icon->draw(&r);
  });
  EXPECT_TRUE(golden::matchesGolden("icons_floor", p.rgba, p.width, p.height));
}

TEST_F(IconPixels, TheFreeThrowArcInItsPowerPhase) {
  FreethrowGfx gfx;
  ASSERT_TRUE(gfx.Init());
  // Behind and above the shooter at the +x free-throw line, looking at the rim.
  const discscene::View v = {"", {18, 9.5f, 0}, {41.8f, 8, 0}, 55};
  discscene::aim(BaseViewer::s_camera, v);
  Vec3 release(342.0f, 84.0f, 0.0f);
  FreethrowGfx::SetRelease(release);
  FreethrowGfx::SetArc(false, 12.5f, 0.95f);
  FreethrowGfx::PerfectArc(false);
  FreethrowGfx::SetArcPower(0.0f, 0.0f, 0.0f, 90.0f);
  FreethrowGfx::CycleArc();
  FreethrowGfx::PowerArc();
  // Marker 1 on the perfect spot (green, with its ring), marker 2 well past it (red).
  FreethrowGfx::SetArcPower(1.0f, 0.3f, 1.0f, 90.0f);
  const gs::Picture p = frame(v, [&](IeRenderVU &r) {
    FreethrowGfx::UpdateArc();
    gfx.m_root->draw(&r);
  });
  EXPECT_TRUE(golden::matchesGolden("freethrow_arc", p.rgba, p.width, p.height));
}

TEST_F(IconPixels, TheBeamFollowsTheSamePath) {
  FileBuf pack(pathFreeThrowTex);
  ASSERT_TRUE(pack.Opened());
  IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
  ArcModel beam(ArcModel::ArcBeam, 20, 2.0f);
  IeGstFile::setGstPack(nullptr);
  beam.setDistance(13.4f);
  beam.setHeights(7.0f, 12.5f, 10.5f);
  beam.setCutoff(1.0f);
  beam.setDrawMode(ArcModel::DrawPower, 0);
  beam.setPower(1.0f, 1.0f, 1.0f);
  // Side on: the path runs left to right across the picture.
  const gs::Picture p = frame({"", {-14, 9, 6.7f}, {0, 9, 6.7f}, 70}, [&](IeRenderVU &r) {
    beam.update();
    beam.draw(&r);
  });
  EXPECT_TRUE(golden::matchesGolden("freethrow_beam", p.rgba, p.width, p.height));
}

}  // namespace
