// The on-screen display's files on the stand-in disc: DATAGAME/POP.TEX with the pop-ups' cut-up
// images, the team logos and their palette and the three display fonts, and DATAGAME/FONTS.DAT, a
// package of the same fonts.
//
// The fonts and the lettering come from the same source fonts as the menu fonts. Images are drawn
// the way the display samples them: texel rows grow upward on screen, so a
// piece's top row on screen is its highest v.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/discmaker/disc_content.h"
#include "tools/discmaker/gst_writer.h"
#include "tools/discmaker/package_writer.h"

namespace dm {

constexpr int kLogoSide = 128, kLogoBytes = kLogoSide * kLogoSide;
constexpr size_t kFontMetricsBytes = 6 + 256 * 6;

// A word rendered from a source font: coverage rows top first, the baseline at row `baseline`.
struct Lettering {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
  uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : coverage[size_t(y) * size_t(width) + size_t(x)];
  }
};
// The word in `source` at pixelSize, `height` rows, its baseline at row `baseline` (empty, with a
// message, when the source font cannot be read).
Lettering letter(const std::string &word, const char *source, int pixelSize, int baseline, int height);

// One display font: its image and its metrics file.
struct OsdFont {
  GstImage image;
  Bytes metrics;
};
// "small", "statpanelfont" or "clockfont" (the display's three), lettered at the dot scale each uses.
OsdFont osdFont(const std::string &name);
// The six font files, ".gst" and ".dat" of each.
std::vector<PackageItem> osdFontFiles();

// The 256 logo colours in the palette's stored (CSM1) order, 1024 bytes.
Bytes logoPalette();
// Logos of team ids 0 .. count - 1, 16384 bytes each.
Bytes logoFile(int count);

// Adds DATAGAME/POP.TEX and DATAGAME/FONTS.DAT below the data folder.
void addOsdFiles(std::vector<DiscItem> &items, const std::string &data);
// --verify: each font's metrics against its image, the logo file against the clubs' team ids.
std::vector<std::string> checkOsdFile(const std::string &rel, const Bytes &bytes);

}  // namespace dm
