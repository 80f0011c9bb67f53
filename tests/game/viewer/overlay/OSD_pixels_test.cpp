// The display's pieces drawn through the real renderer from the disc's own POP.TEX: cut-up sprites
// at their texel rectangles, stretched quads in the renderer's corner order, a team logo, the three
// fonts with and without their shadow, lines and a flat frame; the picture is compared with its
// golden.
#include <gtest/gtest.h>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/utilities/fonts.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/osd_content.h"

namespace {

class OsdPixels : public osd_test::OsdState, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    OsdState::SetUp();
    setUpRig();
    m_saved = BaseViewer::s_rendGS.displayTarget();
    BaseViewer::s_rendGS.setDisplayTarget(m_display.get());
    BaseViewer::s_rendGS.initialize();
    overlay->m_teamId[0] = 11, overlay->m_teamId[1] = 16;
    m_pack = osd_test::LoadDiscDisplay();
  }
  void TearDown() override {
    OSD::Shutdown();
    BaseViewer::s_rendGS.setDisplayTarget(m_saved);
    tearDownRig();
    OsdState::TearDown();
  }
  IeDisplay *m_saved = nullptr;
  std::unique_ptr<osd_test::LoadedPackage> m_pack;
};

void sprite(int image, int x, int y, int ua, int va, int ub, int vb) {
  PolyBank &bank = *OSD::g_ppolybank;
  bank.SetTexture(OSD::g_pBitmap[image]);
  bank.SetSpriteRect(ua, va, ub, vb);
  bank.DrawSPRT(Point{int16_t(x), int16_t(y)});
}

void quad(int image, int xa, int ya, int xb, int yb, const uint16_t c[4][2]) {
  PolyBank &bank = *OSD::g_ppolybank;
  bank.SetTexture(OSD::g_pBitmap[image]);
  for (int i = 0; i < 4; ++i) bank.m_uv[i][0] = c[i][0], bank.m_uv[i][1] = c[i][1];
  QuadCoords q;
  q.p[0] = {int16_t(xa), int16_t(ya)}, q.p[1] = {int16_t(xb), int16_t(ya)};
  q.p[2] = {int16_t(xa), int16_t(yb)}, q.p[3] = {int16_t(xb), int16_t(yb)};
  bank.DrawFT4(q);
}

TEST_F(OsdPixels, PopUpPiecesMatchTheirGolden) {
  ASSERT_NE(OSD::g_pBitmap[2], nullptr);
  ASSERT_NE(Fonts::s_font[Fonts::FontClock]->m_bitmap, nullptr);
  m_display->vsync();
  m_display->flip();
  OSD::BeginDraw();
  PolyBank &bank = *OSD::g_ppolybank;
  Text &text = *OSD::g_ptext;
  bank.SetTextureEnv();
  BaseViewer::s_rendGS.setDepthTest(IeRenderGS::DepthAlways);

  // A flat backdrop, so that the shadows and translucent pieces show.
  bank.m_color = {40, 70, 50, 128};
  QuadCoords back;
  back.p[0] = {0, 0}, back.p[1] = {640, 0}, back.p[2] = {0, 448}, back.p[3] = {640, 448};
  bank.DrawF4(back);
  bank.m_color = {128, 128, 128, 128};

  // The mini scoreboard's five pieces.
  static const uint16_t kMiddle[4][2] = {{22, 128}, {24, 128}, {22, 0}, {24, 0}};
  static const uint16_t kPoints[4][2] = {{56, 128}, {83, 128}, {56, 0}, {83, 0}};
  sprite(2, 32, 15, 0, 128, 22, 0);
  quad(2, 55, 15, 83, 143, kMiddle);
  sprite(2, 83, 15, 43, 128, 57, 0);
  quad(2, 98, 15, 135, 143, kPoints);
  sprite(2, 135, 15, 83, 128, 128, 0);
  // The same points box mirrored (xa > xb) beside it.
  quad(2, 260, 15, 223, 143, kPoints);
  // The attract banner and both logos.
  sprite(9, 307, 24, 0, 31, 127, 0);
  sprite(OSD::kHomeLogo, 460, 150, 0, 127, 127, 0);
  sprite(OSD::kAwayLogo, 460, 290, 0, 127, 127, 0);

  // The three fonts, each plain and with its shadow.
  const struct {
    int font;
    int y;
    const char *text;
  } lines[] = {{Fonts::FontSmall, 170, "Small: 1st Qtr 4:51"},
               {Fonts::FontStatPanel, 230, "Stat panel: FG 7/12"},
               {Fonts::FontClock, 290, "09 10"}};
  text.m_hAlign = 1, text.m_vAlign = 1;
  for (const auto &l : lines) {
    text.m_fontIndex = l.font;
    text.m_color = {128, 128, 128, 128};
    text.m_dropShadow = 0;
    text.Print(30, float(l.y), l.text);
    text.m_dropShadow = 1;
    text.m_color = {128, 110, 20, 128};
    text.Print(30, float(l.y + 30), l.text);
  }
  text.m_fontIndex = Fonts::FontSmall;
  text.m_dropShadow = 0;
  text.m_fixedSpacing = 10;
  text.m_color = {0, 0, 0, 128};
  text.PrintFixed(300, 170, "ALF 92");

  // Lines and a flat frame round a translucent box.
  bank.m_color = {0, 0, 0, 60};
  QuadCoords box;
  box.p[0] = {533, 23}, box.p[1] = {608, 23}, box.p[2] = {533, 78}, box.p[3] = {608, 78};
  bank.DrawF4(box);
  bank.m_color = {128, 128, 128, 128};
  OSD::DrawFlatFrame(RECT{540, 30, 61, 41}, 2);
  bank.DrawF2(LineCoords{{{533, 23}, {533, 78}}});
  bank.DrawF2(LineCoords{{{533, 23}, {608, 23}}});
  bank.m_semiTrans = 1;
  bank.DrawF2(LineCoords{{{300, 420}, {620, 400}}});
  bank.m_semiTrans = 0;
  OSD::EndDraw();

  const gs::Picture p = show();
  // The points box's light fill lands in x 98..135 of the rows between the frame's edges.
  const uint32_t inBox = p.rgba[size_t(45) * p.width + 116];
  EXPECT_GT(inBox & 0xFF, 0xC0u);
  EXPECT_TRUE(golden::matchesGolden("osd_pieces", p.rgba, p.width, p.height));
}

}  // namespace
