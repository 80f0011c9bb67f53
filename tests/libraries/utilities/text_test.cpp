// Text printed with a display font through the direct renderer: widths, alignment, the shadow pass
// and the texture rectangle left behind, and the glyphs as pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/utilities/fonts.h"
#include "libraries/utilities/text.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

// A font of three glyphs on a 32 x 16 sheet: 'A' 5 wide at column 0, 'B' 3 wide at column 8, 'C'
// 4 wide at column 16, each 8 high above row 8; space 6, gap 1.
Font testFont() {
  Font f;
  f.m_height = 8;
  f.m_spaceWidth = 6;
  f.m_gap = 1;
  f.m_glyph[uint8_t('A')] = {0, 8, 5};
  f.m_glyph[uint8_t('B')] = {8, 8, 3};
  f.m_glyph[uint8_t('C')] = {16, 8, 4};
  return f;
}

TEST(FontWidth, GetWidthNCountsGlyphsGapsAndSpaces) {
  const Font f = testFont();
  struct Case {
    const char *text;
    int n;
    int width;
  } cases[] = {
      {"AB", 0, -1},           // no characters: minus one gap
      {"AB", -3, -1},
      {" ", 1, 6 - 1},         // a space advances without a gap of its own; one gap comes off the sum
      {"AB", 2, 5 + 1 + 3},    // width A + gap + width B
      {"A B", 3, 5 + 1 + 6 + 3},
      {"A ", 2, 5 + 1 + 6 - 1},
      {"ABC", 2, 9},           // only the first n count
  };
  for (const Case &c : cases) EXPECT_EQ(f.GetWidthN(c.text, c.n), c.width) << c.text << " " << c.n;
  EXPECT_EQ(f.GetWidthN(nullptr, 4), 0);
}

TEST(FontMetrics, OnlyAWholeMetricsFileIsRead) {
  uint8_t file[Font::kFileBytes] = {};
  file[0] = 14, file[2] = 5, file[4] = 0xFF, file[5] = 0xFF;  // height 14, space 5, gap -1
  uint8_t *a = file + 6 + 6 * 'A';
  a[0] = 7, a[2] = 30, a[4] = 9;
  Font f;
  ASSERT_TRUE(f.ReadMetrics(file, sizeof file));
  EXPECT_EQ(f.m_height, 14);
  EXPECT_EQ(f.m_spaceWidth, 5);
  EXPECT_EQ(f.m_gap, -1);
  EXPECT_EQ(f.m_glyph[uint8_t('A')].x, 7);
  EXPECT_EQ(f.m_glyph[uint8_t('A')].bottom, 30);
  EXPECT_EQ(f.m_glyph[uint8_t('A')].width, 9);
  Font g;
  EXPECT_FALSE(g.ReadMetrics(file, sizeof file - 1));
  EXPECT_FALSE(g.ReadMetrics(nullptr, sizeof file));
  EXPECT_EQ(g.m_height, 0);
}

TEST(Upper, OnlyLowerCaseLettersChange) {
  char text[] = "ab Zz 09,.!\xE9\x80";
  upper(text);
  EXPECT_STREQ(text, "AB ZZ 09,.!\xE9\x80");
}

class TextDraw : public rendgs_test::RenderGSTest {
 protected:
  void SetUp() override {
    RenderGSTest::SetUp();
    m_font = testFont();
    // Glyph texels white and opaque where set: each glyph a solid block of its width; rows 0..7.
    m_font.m_bitmap = bitmap(32, 16, gs::PSMCT32);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool set = y < 8 && (x < 5 || (x >= 8 && x < 11) || (x >= 16 && x < 20));
        m_font.m_bitmap->setPixel(x, y, set ? 0xFFFFFFFFu : 0u);
      }
    m_fonts[0] = &m_font;
    m_bank.Init();
    m_bank.m_gs = m_rgs.get();
    m_text.Init(&m_bank, m_fonts);
    m_display->vsync();
    m_display->flip();
    m_rgs->start();
    m_rgs->setDepthTest(IeRenderGS::DepthAlways);
    m_bank.SetTextureEnv();
  }
  void TearDown() override {
    m_font.m_bitmap = nullptr;
    RenderGSTest::TearDown();
  }
  gs::Picture finish() {
    m_rgs->finished();
    return show();
  }
  Font m_font;
  Font *m_fonts[Fonts::kFontCount] = {};
  PolyBank m_bank;
  Text m_text;
};

TEST_F(TextDraw, ShadowPassesDrawTheStringOnceMoreEach) {
  struct Case {
    int shadow;
    unsigned sprites;
  } cases[] = {{0, 2}, {1, 4}, {2, 6}, {-1, 0}};
  for (const Case &c : cases) {
    m_rgs->start();
    m_text.m_dropShadow = c.shadow;
    const float pen = m_text.Print(10, 10, "AB");
    EXPECT_EQ(m_rgs->drawn(GsSprite), c.sprites) << c.shadow;
    EXPECT_EQ(pen, c.shadow < 0 ? 0.0f : 10.0f + 5 + 1 + 3 + 1) << c.shadow;
  }
}

TEST_F(TextDraw, AlignmentMovesThePen) {
  struct Case {
    int h, v;
    float pen;
  } cases[] = {
      {1, 1, 100 + 6.0f},
      {0, 1, 100 - (5 >> 1) + 6.0f},  // an odd width: the start is half a pixel right of exact centring
      {2, 0, 100 - 5 + 6.0f},
  };
  for (const Case &c : cases) {
    m_text.m_hAlign = c.h, m_text.m_vAlign = c.v;
    EXPECT_EQ(m_text.Print(100, 50, "A"), c.pen) << c.h;
  }
  m_text.m_hAlign = 0;
  m_text.m_fixedSpacing = 7;
  EXPECT_EQ(m_text.PrintFixed(100, 50, "ABC"), 100 - 21 / 2 + 21);  // n x spacing halved toward zero
  EXPECT_EQ(m_text.PrintFixed(100, 50, "A C"), 100 - 21 / 2 + 21);  // a space takes a cell
}

TEST_F(TextDraw, ProportionalPrintingLeavesTheDefaultRectangleFixedTheLastGlyphs) {
  m_bank.SetSpriteRect(1, 2, 3, 4);
  m_text.Print(10, 10, "AB");
  const uint16_t defaults[4][2] = {{0, 32}, {32, 32}, {0, 0}, {32, 0}};
  EXPECT_EQ(std::memcmp(m_bank.m_uv, defaults, sizeof defaults), 0);
  m_text.PrintFixed(10, 10, "AC");
  EXPECT_EQ(m_bank.m_uv[0][0], 16);  // C: from (16, 7) to (19, 0)
  EXPECT_EQ(m_bank.m_uv[0][1], 7);
  EXPECT_EQ(m_bank.m_uv[1][0], 19);
  EXPECT_EQ(m_bank.m_uv[1][1], 0);
  EXPECT_EQ(m_bank.m_color, (UniColor{127, 127, 127, 128}));
}

TEST_F(TextDraw, GlyphsAndTheirShadowBecomePixels) {
  m_text.m_color = {128, 0, 0, 128};
  m_text.m_dropShadow = 1;
  m_text.Print(100, 60, "A B");
  const gs::Picture p = finish();
  const auto at = [&p](int x, int y) { return p.rgba[size_t(y) * p.width + size_t(x)] & 0xFFFFFFu; };
  // 'A' covers x 100..104, y 60..67 in red; its shadow shows at x 105..106 and row 68 (2 right, 1
  // down); the space leaves x 106..111 to the shadow and the black, then 'B' from x 112.
  EXPECT_GT(at(102, 63) & 0xFF, 0xC0u);
  EXPECT_EQ(at(102, 63) >> 8, 0u);
  const unsigned shadow = at(106, 66);
  EXPECT_NE(shadow, 0u);
  EXPECT_LT(shadow & 0xFF, 0x40u);
  EXPECT_EQ(at(108, 63), 0u);
  EXPECT_GT(at(113, 63) & 0xFF, 0xC0u);
  EXPECT_EQ(at(100, 59), 0u);
  EXPECT_EQ(at(100, 69), 0u);
}

}  // namespace
