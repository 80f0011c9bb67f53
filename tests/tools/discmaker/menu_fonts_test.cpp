// The menu fonts the disc tool writes: the fixed cells where the glyph tables need them, the glyphs
// inside their pictures, and the check that --verify runs finding a damaged picture.
#include "tools/discmaker/menu_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/viewer/mash/MashText.h"
#include "tools/discmaker/menu_content.h"

namespace {

// A picture's alpha at a cell texel, with the rows stored bottom first.
uint8_t alphaAt(const dm::MenuFont &f, int x, int y) {
  return f.image.levels[0][(size_t(f.height - 1 - y) * size_t(f.width) + size_t(x)) * 4 + 3];
}

TEST(MenuFonts, FixedCellsAndTheCompiledTablesAgreeWithThePictures) {
  struct Fixed {
    int font, code, left, top, right, bottom;
  } fixed[] = {{0, 'A', 0, 0, 15, 22},  {0, 'M', 162, 0, 179, 22},  {0, ' ', 0, 89, 5, 110},
               {1, 'A', 3, 0, 18, 22},  {1, 'W', 162, 23, 182, 45}, {1, ' ', 0, 115, 11, 128}};
  for (const Fixed &c : fixed) {
    SCOPED_TRACE(std::to_string(c.font) + " " + char(c.code));
    dm::MenuFont f;
    std::string why;
    ASSERT_TRUE(dm::menuFont(c.font, f, why)) << why;
    const dm::FontCell &cell = f.cells[size_t(c.code)];
    EXPECT_EQ(cell.left, c.left);
    EXPECT_EQ(cell.top, c.top);
    EXPECT_EQ(cell.right, c.right);
    EXPECT_EQ(cell.bottom, c.bottom);
  }
  for (int font = 0; font < 2; ++font) {
    dm::MenuFont f;
    std::string why;
    ASSERT_TRUE(dm::menuFont(font, f, why)) << why;
    const MashGlyph *table = font ? MashText::UniverseData : MashText::TrembyData;
    for (int code = 0; code < 128; ++code) {
      SCOPED_TRACE(code);
      const dm::FontCell &cell = f.cells[size_t(code)];
      EXPECT_EQ(table[code].code, code);
      EXPECT_EQ(table[code].left, float(cell.left));
      EXPECT_EQ(table[code].top, float(cell.top));
      EXPECT_EQ(table[code].right, float(cell.right));
      EXPECT_EQ(table[code].bottom, float(cell.bottom));
      // Characters without a glyph share the blank cell.
      if (!dm::menuFontHasGlyph(font, code)) {
        EXPECT_EQ(cell.left, f.cells[' '].left);
      }
    }
    // The brackets only in the small font; no dollar or asterisk in either.
    EXPECT_EQ(dm::menuFontHasGlyph(font, '['), font == 1);
    EXPECT_FALSE(dm::menuFontHasGlyph(font, '$'));
    EXPECT_FALSE(dm::menuFontHasGlyph(font, '*'));
    EXPECT_TRUE(dm::checkMenuFont(font, dm::encodeGst(f.image)).empty());
  }
}

TEST(MenuFonts, TheCheckFindsADamagedPicture) {
  dm::MenuFont f;
  std::string why;
  ASSERT_TRUE(dm::menuFont(0, f, why)) << why;
  struct Case {
    const char *name;
    void (*damage)(dm::MenuFont &);
  } cases[] = {
      {"ink in the blank cell",
       [](dm::MenuFont &g) {
         const dm::FontCell &b = g.cells[' '];
         g.image.levels[0][(size_t(g.height - 1 - b.top) * size_t(g.width) + size_t(b.left)) * 4 + 3] = 0x80;
       }},
      {"a glyph wiped",
       [](dm::MenuFont &g) {
         const dm::FontCell &c = g.cells['M'];
         for (int y = c.top; y < c.bottom; ++y)
           for (int x = c.left; x < c.right; ++x)
             g.image.levels[0][(size_t(g.height - 1 - y) * size_t(g.width) + size_t(x)) * 4 + 3] = 0;
       }},
      {"the picture upside down",
       [](dm::MenuFont &g) {
         dm::Bytes &px = g.image.levels[0];
         const size_t row = size_t(g.width) * 4;
         for (int y = 0; y < g.height / 2; ++y)
           std::swap_ranges(px.begin() + long(size_t(y) * row), px.begin() + long(size_t(y + 1) * row),
                            px.begin() + long(size_t(g.height - 1 - y) * row));
       }},
      {"a smaller picture",
       [](dm::MenuFont &g) { g.image = dm::directGst(64, 64, dm::kPsmCT32, 0, 2, [](int, int) { return dm::Rgba{}; }); }},
  };
  EXPECT_GT(alphaAt(f, f.cells['A'].left + 7, f.cells['A'].top + 10), 0) << "the 'A' has ink in its middle";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dm::MenuFont damaged = f;
    c.damage(damaged);
    EXPECT_FALSE(dm::checkMenuFont(0, dm::encodeGst(damaged.image)).empty());
  }
  // The menu package without a font is found too.
  EXPECT_FALSE(dm::checkMenuFile("HOOPDEMO/GAMEDATA/DATAFE/MENUS.TEX", dm::Bytes{0, 0, 0, 0}).empty());
}

}  // namespace
