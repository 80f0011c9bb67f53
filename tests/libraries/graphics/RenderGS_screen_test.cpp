// A 2-D screen drawn through the game's direct renderer, as the menus and the overlay draw: text
// from a glyph sheet, a textured fan with vertex colours, and a texel-addressed sprite followed by
// one in normalised texture coordinates; the picture is compared with its golden.
#include <gtest/gtest.h>

#include "game/viewer/BaseViewer.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"

namespace rendgs_test {
namespace {

// Glyphs of 5 x 7 cells, '#' set.
const char *const kGlyphs[4][7] = {
    {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "},
    {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "},
    {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"},
    {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "},
};

// A 32 x 8 sheet of four 8 x 8 glyph cells: white, opaque where set, transparent elsewhere.
IeBitmap *glyphSheet(IeBitmap *b) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) {
      const int g = x / 8, cx = x % 8 - 1, cy = y;
      const bool set = cx >= 0 && cx < 5 && cy < 7 && kGlyphs[g][cy][cx] == '#';
      b->setPixel(x, y, set ? 0x80FFFFFFu : 0u);
    }
  return b;
}

// A 32 x 32 checker of two colours with a diagonal ramp.
IeBitmap *checker(IeBitmap *b) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool dark = ((x / 8) + (y / 8)) & 1;
      const unsigned ramp = unsigned(x + y) * 4;
      b->setPixel(x, y, 0x80000000u | (dark ? 0x402010u : 0xC0E0F0u) | (ramp & 0xFF) << 8);
    }
  return b;
}

TEST_F(RenderGSTest, TwoDimensionalScreenMatchesItsGolden) {
  IeRenderGS &rgs = BaseViewer::s_rendGS;
  IeDisplay *savedTarget = rgs.displayTarget();
  rgs.setDisplayTarget(m_display.get());
  rgs.initialize();
  IeBitmap *sheet = glyphSheet(bitmap(32, 8, gs::PSMCT32));
  IeBitmap *tiles = checker(bitmap(32, 32, gs::PSMCT32));

  m_display->vsync();
  m_display->flip();
  rgs.start();
  rgs.setDepthTest(IeRenderGS::DepthAlways);
  rgs.setTextureMapping(true);
  rgs.enableAlphaBlending(true);

  // Text: each glyph a sprite of its sheet cell, 3 times enlarged, in three colours.
  rgs.setTexture(sheet);
  rgs.setTextureMagFilter(IeTexture::Nearest);
  const char *const line = "0110101231";
  const unsigned colours[3] = {0x80FFFFFFu, 0x8000C0FFu, 0x80FF8040u};
  for (int row = 0; row < 3; ++row) {
    rgs.draw(GsSprite);
    for (int i = 0; line[i]; ++i) {
      const int g = line[i] - '0';
      const float x = 40.0f + 26.0f * float(i), y = 30.0f + 56.0f * float(row);
      const float p0[4] = {x, y, 0, 1}, p1[4] = {x + 24, y + 48, 0, 1};
      const float st0[2] = {float(g) / 4.0f, 0}, st1[2] = {float(g + 1) / 4.0f, 1};
      rgs.addVertex2d(p0, st0, colours[row]);
      rgs.addVertex2d(p1, st1, colours[row]);
    }
    rgs.endDraw();
  }

  // A textured hexagon fan, bilinear, coloured towards its rim.
  rgs.setTexture(tiles);
  rgs.setTextureMagFilter(IeTexture::Linear);
  rgs.setShaderMode(IeShader::Gouraud);
  rgs.draw(GsTriangleFan);
  const float cx = 460, cy = 150, r = 100;
  const float centre[4] = {cx, cy, 0, 1}, stc[2] = {0.5f, 0.5f};
  rgs.addVertex2d(centre, stc, 0x80808080u);
  for (int k = 0; k <= 6; ++k) {
    const float a = float(k) * 1.0471976f;
    const float p[4] = {cx + r * std::cos(a), cy + r * std::sin(a), 0, 1};
    const float st[2] = {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)};
    rgs.addVertex2d(p, st, k & 1 ? 0x80FF4040u : 0x8040FF40u);
  }
  rgs.endDraw();

  // A texel-addressed sprite (FST), then one in normalised coordinates: the second must not read
  // its ST values as texels.
  rgs.setShaderMode(IeShader::Flat);
  const float u0[4] = {80, 260, 0, 1}, u1[4] = {208, 388, 0, 1};
  const short uv0[2] = {0, 0}, uv1[2] = {32 * 16, 32 * 16};
  rgs.draw(GsSprite);
  rgs.addVertex2d(u0, uv0, 0x80808080u);
  rgs.addVertex2d(u1, uv1, 0x80808080u);
  rgs.endDraw();
  const float s0[4] = {260, 260, 0, 1}, s1[4] = {388, 388, 0, 1}, st0[2] = {0, 0}, st1[2] = {1, 1};
  rgs.draw(GsSprite);
  rgs.addVertex2d(s0, st0, 0x80808080u);
  rgs.addVertex2d(s1, st1, 0x80808080u);
  rgs.endDraw();

  // Untextured: a translucent bar over part of the text.
  rgs.setTextureMapping(false);
  rgs.draw(GsSprite);
  const float b0[4] = {30, 100, 0, 1}, b1[4] = {300, 124, 0, 1};
  rgs.addVertex2d(b0, 0x40FF0000u);
  rgs.addVertex2d(b1, 0x40FF0000u);
  rgs.endDraw();
  rgs.finished();

  const gs::Picture p = show();
  rgs.setDisplayTarget(savedTarget);
  EXPECT_EQ(rgs.drawn(GsSprite), 3u * 10u + 3u);
  EXPECT_EQ(rgs.drawn(GsTriangleFan), 6u);
  // Both sprites of the checker show it whole: the same picture in both places.
  int differ = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) differ += p.rgba[(260 + y) * p.width + 80 + x] != p.rgba[(260 + y) * p.width + 260 + x];
  EXPECT_LT(differ, 128 * 128 / 50);
  EXPECT_TRUE(golden::matchesGolden("rendgs_screen", p.rgba, p.width, p.height));
}

}  // namespace
}  // namespace rendgs_test
