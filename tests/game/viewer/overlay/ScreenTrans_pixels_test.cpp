// The logo wipe drawn from the disc's logo model through the vector-unit renderer and the GS, over a
// plain picture, as the overlay viewer draws it: in a renderer frame of its own, through the
// transition's camera, lit by the scene's lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/arena/LensFlare.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/overlay/ScreenTrans.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/Light.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/math/Vec4.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tests/support/scene_lights.h"
#include "tests/support/temp_disc.h"

namespace {

constexpr unsigned kBackdrop = 0x80285078;  // opaque, R in the low byte

class LogoPixels : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    FileBuf::SetupGameFileSectors();
    m_vu = std::make_unique<IeRenderVU>();
    m_vu->setDisplayTarget(m_display.get());
    m_vu->initialize();
    testsupport::setSceneLights(m_lights);
    for (int i = 0; i < 4; ++i) m_lights[i].useLight(m_vu.get(), i);
    m_frameRate = BaseViewer::s_frameRate;
    m_instance = ScreenTrans::g_st;
    m_mode = ScreenTrans::s_mode;
    BaseViewer::s_frameRate = 30;
  }
  void TearDown() override {
    m_vu->flushQueue(true);
    m_vu.reset();
    BaseViewer::s_frameRate = m_frameRate;
    ScreenTrans::g_st = m_instance;
    ScreenTrans::s_mode = m_mode;
    ScreenTrans::s_enabled = 0;
    RenderGSTest::TearDown();
  }
  // The transition's frames up to the given one, the last over the backdrop, shown.
  gs::Picture drawTo(ScreenTrans &st, int frame) {
    for (int f = 0; f <= frame; ++f) {
      m_display->vsync();
      m_display->flip();
      IeRenderVU &r = *m_vu;
      r.start();
      // The backdrop at the nearest depth, as a dissolve's screen quad leaves it: the logo is drawn
      // in front of it all the same.
      r.clear(kBackdrop, 0xFFFF);
      st.draw(&r);
      r.flushQueue(false);
      r.finished();
      IeRenderVU::vifQueue().wait();
    }
    return show();
  }

  testdisc::DiscInUse m_disc{HOOP_TEST_DISC};
  std::unique_ptr<IeRenderVU> m_vu;
  IeLight m_lights[4];
  int m_frameRate = 30;
  ScreenTrans *m_instance = nullptr;
  int m_mode = 0;
};

// Mid-way through two of the flights: the first (no turn), small and high on the screen, and the
// third, turned and crossing the middle. Where the flight puts the logo's centre, the picture is
// the logo's, not the backdrop.
TEST_F(LogoPixels, TheLogoFliesOverThePictureMidWay) {
  ScreenTrans st;
  ASSERT_TRUE(st.LoadModel(pathLogoModel, 0));
  const struct {
    int row, frame;
    const char *golden;
  } kCases[] = {{0, 6, "logo_wipe_row0"}, {2, 14, "logo_wipe_row2"}};
  for (const auto &c : kCases) {
    ScreenTrans::s_mode = c.row;
    st.restart(180);
    const gs::Picture p = drawTo(st, c.frame);
    EXPECT_TRUE(golden::matchesGolden(c.golden, p.rgba, p.width, p.height)) << c.golden;
    // The logo's centre through the transition's camera, in pixels from the screen's centre.
    st.m_camera->setRenderView(m_vu.get());
    const Vec4 v = Vec4(st.m_root->translation()) * m_vu->screenTransform();
    const int x = 320 + int(v.x / v.w), y = 224 + int(v.y / v.w);
    ASSERT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 448) << c.golden << " " << x << " " << y;
    EXPECT_NE(p.rgba[size_t(y) * p.width + size_t(x)] & 0xFFFFFFu, kBackdrop & 0xFFFFFFu) << c.golden;
    BaseViewer::s_camera.setRenderView(m_vu.get());
  }
  ScreenTrans::s_enabled = 0;
}

// The arena viewer's transition glare follows the logo: with an arena viewer the wipe takes its
// flare (and a later load's, never a freed one), and the glare brightens the picture around the
// place the flight gives it; without one the same frame shows the logo alone.
TEST_F(LogoPixels, TheArenasGlareFollowsTheLogo) {
  ArenaViewer *const savedArena = ArenaViewer::s_av;
  ArenaViewer::s_av = nullptr;
  ScreenTrans::s_mode = 0;
  gs::Picture plain;
  {
    ScreenTrans st;
    ASSERT_TRUE(st.LoadModel(pathLogoModel, 0));
    EXPECT_EQ(st.m_flare, nullptr);
    ScreenTrans::s_mode = 0;
    st.restart(180);
    plain = drawTo(st, 20);
  }
  {
    // The flare page from the effects pack, as the arena viewer reads it.
    FileBuf pack(dataFilePath(72));
    ASSERT_TRUE(pack.Opened());
    IeGstFile::setGstPack(reinterpret_cast<Package *>(pack.m_data));
    auto arena = std::make_unique<ArenaViewer>();
    arena->m_flareMgr->init(11);
    IeGstFile::setGstPack(nullptr);
    arena->m_transFlare = new LensFlare(1, Vec3());
    arena->m_transFlare->m_kind = LensFlare::Glare;
    ScreenTrans st;
    EXPECT_EQ(st.m_flare, arena->m_transFlare);
    ASSERT_TRUE(st.LoadModel(pathLogoModel, 0));
    // The arena loads its effects again: the wipe draws with the new glare.
    delete arena->m_transFlare;
    arena->m_transFlare = new LensFlare(2, Vec3());
    arena->m_transFlare->m_kind = LensFlare::Glare;
    ScreenTrans::s_mode = 0;
    st.restart(180);
    const gs::Picture lit = drawTo(st, 20);
    EXPECT_EQ(st.m_flare, arena->m_transFlare);
    EXPECT_NEAR(st.m_flareAlpha, 21 * 0.06f, 1e-4f);
    EXPECT_TRUE(golden::matchesGolden("logo_wipe_glare", lit.rgba, lit.width, lit.height));
    // Around the glare's place on the screen the picture is brighter than the logo alone.
    st.m_camera->setRenderView(m_vu.get());
    const Vec4 v = Vec4(st.m_flarePos) * m_vu->screenTransform();
    BaseViewer::s_camera.setRenderView(m_vu.get());
    const int cx = 320 + int(v.x / v.w), cy = 224 + int(v.y / v.w);
    long plainSum = 0, litSum = 0;
    for (int y = std::max(0, cy - 24); y < std::min(448, cy + 24); ++y)
      for (int x = std::max(0, cx - 24); x < std::min(640, cx + 24); ++x)
        for (int shift : {0, 8, 16}) {
          plainSum += (plain.rgba[size_t(y) * plain.width + size_t(x)] >> shift) & 0xFF;
          litSum += (lit.rgba[size_t(y) * lit.width + size_t(x)] >> shift) & 0xFF;
        }
    EXPECT_GT(litSum, plainSum + plainSum / 2) << cx << " " << cy;
  }
  EXPECT_EQ(ArenaViewer::s_av, nullptr);
  ArenaViewer::s_av = savedArena;
  ScreenTrans::s_enabled = 0;
}

}  // namespace
