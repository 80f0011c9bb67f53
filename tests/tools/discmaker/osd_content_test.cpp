// The disc tool's display files: the fonts' metrics agree with their images and with the display's
// reader, and --verify finds a glyph outside its image or a logo file too short for a club.
#include "tools/discmaker/osd_content.h"

#include <gtest/gtest.h>

#include "libraries/utilities/fonts.h"

namespace {

dm::Bytes popTex() {
  std::vector<dm::DiscItem> items;
  dm::addOsdFiles(items, "");
  return items[0].bytes;
}

TEST(OsdContent, TheDisplayReaderReadsEveryFontsMetrics) {
  for (const char *name : {"small", "statpanelfont", "clockfont"}) {
    const dm::OsdFont f = dm::osdFont(name);
    Font font;
    ASSERT_TRUE(font.ReadMetrics(f.metrics.data(), unsigned(f.metrics.size()))) << name;
    const Font::Glyph &zero = font.m_glyph[uint8_t('0')];
    EXPECT_GT(zero.width, 0) << name;
    EXPECT_LE(zero.x + zero.width, f.image.width) << name;
    EXPECT_GE(zero.bottom, font.m_height) << name;
    EXPECT_LE(zero.bottom, f.image.height) << name;
    EXPECT_EQ(font.m_glyph[uint8_t(' ')].width, font.m_spaceWidth) << name;
  }
}

TEST(OsdContent, VerifyFindsDamagedFontsAndShortLogos) {
  EXPECT_TRUE(dm::checkOsdFile("DATAGAME/POP.TEX", popTex()).empty());
  struct Case {
    const char *what;
    const char *file;
    size_t at;  // byte to set, or the size to cut to
    bool cut;
  } cases[] = {
      {"a glyph past the image's right edge", "small.dat", 6 + 6 * 'A', false},
      {"a metrics file cut short", "clockfont.dat", 100, true},
      {"a logo file too short for the away club", "smLogos.dat", dm::kLogoBytes * 3, true},
  };
  for (const Case &c : cases) {
    std::vector<dm::PackageItem> files;
    std::string why;
    ASSERT_TRUE(dm::readPackage(popTex(), files, why));
    for (dm::PackageItem &f : files)
      if (f.name == c.file) {
        if (c.cut) f.bytes.resize(c.at);
        else f.bytes[c.at] = 0xFC, f.bytes[c.at + 1] = 0x00;  // column 252 for a 10-pixel glyph
      }
    dm::Bytes damaged;
    dm::writePackage(files, damaged);
    EXPECT_FALSE(dm::checkOsdFile("DATAGAME/POP.TEX", damaged).empty()) << c.what;
  }
}

}  // namespace
