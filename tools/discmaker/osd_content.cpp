#include "tools/discmaker/osd_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/discmaker/menu_fonts.h"
#include "tools/discmaker/stats_writer.h"

namespace dm {
namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kBody{18, 30, 74, 235}, kBodyLight{34, 52, 112, 235}, kEdge{214, 220, 236, 255};
constexpr Rgba kBox{236, 236, 228, 255}, kGold{232, 180, 40, 255};

// How a font is lettered: its source font and size in texels, the glyph height and the baseline's
// row from a glyph's top.
struct FontStyle {
  const char *name;
  const char *source;
  int pixelSize, height, baseline;
};
constexpr FontStyle kFontStyles[3] = {{"small", "DejaVuSansCondensed.ttf", 14, 17, 13},
                                      {"statpanelfont", "DejaVuSans-Bold.ttf", 14, 17, 13},
                                      {"clockfont", "DejaVuSans-Bold.ttf", 28, 30, 26}};

// Glyphs set in rows of a 256-texel-wide sheet, one cell height a row, a texel apart. Within a
// cell the glyph's top row on screen is its highest texel row.
struct GlyphPlace {
  int x = 0, bottom = 0, width = 0;
};

Rgba ink(uint8_t coverage) { return {255, 255, 255, coverage}; }

}  // namespace

Lettering letter(const std::string &word, const char *source, int pixelSize, int baseline, int height) {
  std::vector<int> codes(word.begin(), word.end());
  std::vector<SourceGlyph> glyphs;
  std::string why;
  Lettering out;
  if (!sourceGlyphs(source, pixelSize, codes, glyphs, why)) {
    std::fprintf(stderr, "discmaker: %s\n", why.c_str());
    return out;
  }
  for (const SourceGlyph &g : glyphs) out.width += g.width + 1;
  out.height = height;
  out.coverage.assign(size_t(out.width) * size_t(height), 0);
  int x = 0;
  for (const SourceGlyph &g : glyphs) {
    for (int y = 0; y < g.rows; ++y)
      for (int gx = 0; gx < g.width; ++gx) {
        const int cy = baseline - g.top + y;
        if (cy >= 0 && cy < height) out.coverage[size_t(cy) * size_t(out.width) + size_t(x + gx)] = g.coverage[size_t(y) * size_t(g.width) + size_t(gx)];
      }
    x += g.width + 1;
  }
  return out;
}

OsdFont osdFont(const std::string &name) {
  FontStyle style = kFontStyles[0];
  for (const FontStyle &s : kFontStyles)
    if (name == s.name) style = s;
  std::vector<int> codes;
  for (int c = '!'; c <= '~'; ++c) codes.push_back(c);
  std::vector<SourceGlyph> glyphs;
  std::string why;
  if (!sourceGlyphs(style.source, style.pixelSize, codes, glyphs, why)) {
    std::fprintf(stderr, "discmaker: %s; the font %s has no glyphs\n", why.c_str(), style.name);
    glyphs.clear();
  }
  std::vector<GlyphPlace> place(256);
  int x = 0, row = 0;
  constexpr int kSheet = 256;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    // The ink and one clear column; the font's gap adds the rest.
    const int width = glyphs[i].width + 1;
    if (x + width > kSheet) x = 0, ++row;
    place[size_t(codes[i])] = {x, (row + 1) * style.height, width};
    x += width + 1;
  }
  int height = 1;
  while (height < (row + 1) * style.height) height *= 2;

  // Glyph row py (from its top) lies at texel row bottom - 1 - py.
  std::vector<Rgba> sheet(size_t(kSheet) * size_t(height), kClear);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const SourceGlyph &g = glyphs[i];
    const GlyphPlace &p = place[size_t(codes[i])];
    for (int y = 0; y < g.rows; ++y) {
      const int py = style.baseline - g.top + y;
      if (py < 0 || py >= style.height) continue;
      for (int gx = 0; gx < g.width; ++gx) {
        const uint8_t c = g.coverage[size_t(y) * size_t(g.width) + size_t(gx)];
        if (c) sheet[size_t(p.bottom - 1 - py) * kSheet + size_t(p.x + gx)] = ink(c);
      }
    }
  }
  const int space = style.pixelSize / 3;
  OsdFont font;
  font.image = directGst(kSheet, height, kPsmCT32, 0, 2, [&](int u, int v) { return sheet[size_t(v) * kSheet + size_t(u)]; });
  put16(font.metrics, uint16_t(style.height));
  put16(font.metrics, uint16_t(space));
  put16(font.metrics, uint16_t(style.pixelSize >= 20 ? 2 : 0));
  for (int c = 0; c < 256; ++c) {
    // Characters without a glyph print as a blank of the space's width.
    const GlyphPlace &g = place[size_t(c)];
    put16(font.metrics, uint16_t(g.width ? g.x : 0));
    put16(font.metrics, uint16_t(g.width ? g.bottom : style.height));
    put16(font.metrics, uint16_t(g.width ? g.width : space));
  }
  return font;
}

std::vector<PackageItem> osdFontFiles() {
  std::vector<PackageItem> files;
  for (const FontStyle &s : kFontStyles) {
    OsdFont f = osdFont(s.name);
    files.push_back({std::string(s.name) + ".gst", encodeGst(f.image)});
    files.push_back({std::string(s.name) + ".dat", f.metrics});
  }
  return files;
}

namespace {

// The logos' colours: eight hues of 31 shades each after the transparent entry 0.
Rgba logoColour(int i) {
  static const Rgba kHues[8] = {{220, 40, 40, 255},  {240, 150, 30, 255}, {240, 220, 60, 255}, {40, 170, 70, 255},
                                {40, 150, 220, 255}, {60, 60, 200, 255},  {150, 60, 190, 255}, {235, 235, 235, 255}};
  if (i == 0) return kClear;
  const int hue = (i - 1) / 31, shade = (i - 1) % 31;
  return mix({0, 0, 0, 255}, kHues[std::min(hue, 7)], 0.25f + 0.75f * float(shade) / 30.0f);
}

int logoIndex(int hue, int shade) { return 1 + hue * 31 + std::clamp(shade, 0, 30); }

// Team k's emblem: a shaded disc in one hue inside a ring of another, with a lettered initial.
uint8_t logoTexel(int k, int x, int y, const Lettering &initial) {
  const float dx = float(x) - 63.5f, dy = float(y) - 63.5f, r = std::sqrt(dx * dx + dy * dy);
  const int ring = k % 8, field = (k * 3 + 5) % 8 == ring ? (ring + 4) % 8 : (k * 3 + 5) % 8;
  if (r > 62.0f) return 0;
  if (r > 54.0f) return uint8_t(logoIndex(ring, 30 - int(std::fabs(r - 58.0f) * 4.0f)));
  if (r > 51.0f) return uint8_t(logoIndex(7, 26));
  // The initial, centred.
  if (initial.at(x - (128 - initial.width) / 2, y - (128 - initial.height) / 2) >= 128) return uint8_t(logoIndex(7, 30));
  const int stripe = ((x + y + k * 5) / (8 + k % 4)) & 1;
  return uint8_t(logoIndex(field, 12 + stripe * 6 + int((1.0f - r / 51.0f) * 10.0f)));
}

// Whether (x, y) of a w x h rectangle from (0, 0) lies outside its corners' rounding of radius rad.
bool outsideCorner(int x, int y, int w, int h, int rad) {
  const int cx = x < rad ? rad : x >= w - rad ? w - rad - 1 : x, cy = y < rad ? rad : y >= h - rad ? h - rad - 1 : y;
  const int ddx = x - cx, ddy = y - cy;
  return ddx * ddx + ddy * ddy > rad * rad;
}

// A rounded panel of w x h pixels: an edge two pixels wide round a body with a lighter top band.
Rgba panelPixel(int x, int y, int w, int h, int band) {
  if (x < 0 || y < 0 || x >= w || y >= h || outsideCorner(x, y, w, h, 5)) return kClear;
  if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2 || outsideCorner(x - 2, y - 2, w - 4, h - 4, 3)) return kEdge;
  return y < band ? kBodyLight : mix(kBody, {6, 10, 30, 235}, float(y) / float(h));
}

// An image of w x h texels whose screen picture is `pixel` (x right, y down), the top screen row
// at texel row `top`: texel row v shows screen row top - v.
GstImage upwardImage(int w, int h, int top, const std::function<Rgba(int x, int y)> &pixel) {
  return directGst(w, h, kPsmCT32, 0, 2, [&](int u, int v) { return v > top ? kClear : pixel(u, top - v); });
}

// The mini scoreboard's pieces, by the screen column each texel column lands on: the left cap at
// x 32.., the stretched body, the abbreviation's edge at x 83.., the points box stretched over x
// 98..135 and the right cap from x 135.
GstImage miniScoreImage() {
  constexpr int kTop = 128, kScreenTop = 15;
  return upwardImage(256, 256, kTop, [](int u, int row) {
    const int y = kScreenTop + row;
    if (y < 28 || y > 100) return kClear;
    int x;  // the screen column this texel column stands for
    if (u <= 22) x = 32 + u;
    else if (u <= 42) x = 70;
    else if (u <= 55) x = 83 + (u - 43);
    else if (u <= 82) x = 116;
    else if (u <= 128) x = 135 + (u - 83);
    else return kClear;
    Rgba c = panelPixel(x - 32, y - 28, 149, 73, 0);
    if (c.a == 0 || c.r == kEdge.r) return c;
    if (y == 53 || y == 76) return kEdge;  // between the rows
    if (x >= 98 && x <= 134 && y < 76) return kBox;
    if (x >= 92 && x <= 95 && y < 76) return kGold;
    return c;
  });
}

// The medium scoreboard: caps and bodies laid out for the bottom panel at x 92..548, y 323..445.
GstImage mediumScoreImage() {
  constexpr int kTop = 121, kScreenTop = 323;
  return upwardImage(256, 128, kTop, [](int u, int row) {
    const int y = kScreenTop + row;
    if (y < 326 || y > 410) return kClear;
    int x;
    if (u <= 12) x = 92 + u;
    else if (u == 13) x = 150;
    else if (u <= 25) x = 196 + (u - 13);
    else if (u <= 45) x = 230;
    else if (u <= 99) x = 257 + (u - 46);
    else if (u <= 108) x = 360;
    else if (u <= 247) x = 410 + (u - 109);
    else return kClear;
    Rgba c = panelPixel(x - 92, y - 326, 457, 85, 345 - 326);
    if (c.a == 0 || c.r == kEdge.r) return c;
    if (y == 372) return kEdge;
    if (x >= 262 && x <= 308 && y >= 348 && y <= 402 && y != 372) return kBox;
    if (x >= 430 && x <= 540 && y >= 352 && y <= 394) return kGold;
    return c;
  });
}

// The attract prompt's banner, 128 x 32 on screen: "DEMO" on a gold bar.
GstImage demoImage() {
  const Lettering word = letter("DEMO", "DejaVuSans-Bold.ttf", 22, 20, 26);
  return upwardImage(128, 32, 31, [&word](int x, int y) {
    Rgba c = panelPixel(x, y, 128, 32, 0);
    if (c.a == 0 || c.r == kEdge.r) return c;
    const Rgba bar = mix(kGold, {150, 90, 10, 255}, float(y) / 32.0f);
    return mix(bar, {255, 255, 255, 255}, float(word.at(x - (128 - word.width) / 2, y - 4)) / 255.0f);
  });
}

// The automatic replay's indicator, 128 x 32 on screen like the banner: "REPLAY" on the body colour.
GstImage replayImage() {
  const Lettering word = letter("REPLAY", "DejaVuSans-Bold.ttf", 20, 19, 26);
  return upwardImage(128, 32, 31, [&word](int x, int y) {
    Rgba c = panelPixel(x, y, 128, 32, 8);
    if (c.a == 0 || c.r == kEdge.r) return c;
    return mix(c, {255, 255, 255, 255}, float(word.at(x - (128 - word.width) / 2, y - 4)) / 255.0f);
  });
}

// A cut-up piece: its texel rectangle (v0 the low row, shown at the bottom), what it shows and
// which ends carry the panel's edge. Pieces that a pop-up stretches lie inside the piece they
// continue and show the same uniform columns.
enum PieceLook { LookBody, LookTint, LookLowerTint, LookGold };
struct CutPiece {
  int u0, v0, u1, v1;
  PieceLook look;
  bool leftEdge, rightEdge;
};

// An image of cut-up pieces: each texel shows its first piece's look, shaded from the piece's top
// on screen (its highest row) to its bottom.
GstImage cutUpImage(int w, int h, std::initializer_list<CutPiece> pieces) {
  const std::vector<CutPiece> list(pieces);
  return directGst(w, h, kPsmCT32, 0, 2, [list](int u, int v) {
    for (const CutPiece &p : list) {
      if (u < p.u0 || u > p.u1 || v < p.v0 || v > p.v1) continue;
      const float t = float(p.v1 - v) / float(std::max(p.v1 - p.v0, 1));
      const bool edge = v == p.v0 || v == p.v1 || (p.leftEdge && u <= p.u0 + 1) || (p.rightEdge && u >= p.u1 - 1);
      switch (p.look) {
        case LookBody:
          if (edge) return kEdge;
          return t < 0.2f ? kBodyLight : mix(kBody, {6, 10, 30, 235}, t);
        case LookTint:  // grey: the team colour tints it, dark enough for white text
          if (edge) return Rgba{235, 235, 235, 255};
          return mix({150, 150, 150, 255}, {100, 100, 100, 255}, t);
        case LookLowerTint:
          if (t < 0.45f) return kClear;
          if (edge || t < 0.47f) return Rgba{235, 235, 235, 255};
          return mix({150, 150, 150, 255}, {100, 100, 100, 255}, (t - 0.45f) / 0.55f);
        case LookGold:
          return mix(kGold, {150, 90, 10, 255}, t);
      }
    }
    return kClear;
  });
}

// The player panel: the body along the bottom (v 0..63), the gold marker, the team-coloured name
// bar and title tab (v 68..123).
GstImage playerPanelImage() {
  return cutUpImage(256, 128, {{0, 0, 182, 63, LookBody, true, false},
                               {182, 0, 255, 63, LookBody, false, true},
                               {226, 75, 235, 83, LookGold, false, false},
                               {0, 68, 185, 123, LookLowerTint, true, false},
                               {185, 73, 212, 95, LookTint, false, true},
                               {192, 103, 204, 122, LookTint, true, false},
                               {205, 103, 229, 122, LookTint, false, true}});
}

// The team comparison bar, mirrored about the screen's middle: its right half, the end at u 127.
GstImage teamStatImage() { return cutUpImage(128, 64, {{0, 0, 127, 63, LookBody, false, true}}); }

// The team notice: the body (v 68..128) and the team-coloured bar above it (v 0..67).
GstImage teamInfoImage() {
  return cutUpImage(128, 256, {{0, 68, 8, 128, LookBody, true, false},
                               {8, 68, 103, 128, LookBody, false, true},
                               {0, 0, 9, 67, LookTint, true, false},
                               {9, 0, 89, 67, LookTint, false, false},
                               {90, 0, 119, 67, LookTint, false, true}});
}

// The player status board: a team-coloured header (v 95..128) over the body, whose stretched
// middle column (v 37..93) lies inside it.
GstImage playerStatusImage() {
  return cutUpImage(128, 128, {{0, 95, 104, 128, LookTint, true, true}, {0, 16, 104, 94, LookBody, true, true}});
}

// The practice message's strip: caps at u 0..18 and 51..81, the middle stretched from u 19..50.
GstImage practiceImage() { return cutUpImage(128, 128, {{0, 41, 81, 126, LookBody, true, true}}); }

// The free-throw card, drawn whole at (25, 25): a title and the headings over the three numbers
// the pop-up prints at screen x 46, 87 and 127, y 112.
GstImage freeThrowCardImage() {
  const Lettering title = letter("FREE THROWS", "DejaVuSans-Bold.ttf", 13, 11, 15);
  const Lettering heads[3] = {letter("MADE", "DejaVuSans-Bold.ttf", 9, 8, 11), letter("ATT", "DejaVuSans-Bold.ttf", 9, 8, 11),
                              letter("PCT", "DejaVuSans-Bold.ttf", 9, 8, 11)};
  const int centres[3] = {46 - 25, 87 - 25, 127 - 25};
  return upwardImage(128, 128, 127, [=](int x, int y) {
    Rgba c = panelPixel(x, y - 40, 128, 88, 16);
    if (c.a == 0) return kClear;
    if (y >= 44 && y < 59) c = mix(c, kEdge, float(title.at(x - (128 - title.width) / 2, y - 44)) / 255.0f);
    for (int k = 0; k < 3; ++k)
      if (y >= 64 && y < 75) c = mix(c, kGold, float(heads[k].at(x - (centres[k] - heads[k].width / 2), y - 64)) / 255.0f);
    if (y >= 78 && y < 97)
      for (int k = 0; k < 3; ++k)
        if (std::abs(x - centres[k]) < 17) c = mix(c, Rgba{6, 10, 30, 255}, 0.6f);
    return c;
  });
}

// The play-calling wheel, 64 x 64: a dark disc with a ring and a cross of lighter spokes.
GstImage wheelImage() {
  return directGst(64, 64, kPsmCT32, 0, 2, [](int u, int v) {
    const float dx = float(u) - 31.5f, dy = float(v) - 31.5f, r = std::sqrt(dx * dx + dy * dy);
    if (r > 31.5f) return kClear;
    if (r > 28.5f) return kEdge;
    if (std::fabs(dx) < 2.0f || std::fabs(dy) < 2.0f) return r < 6.0f ? kGold : kBodyLight;
    return mix(kBodyLight, kBody, r / 28.5f);
  });
}

// The selection arrow, 16 x 16, pointing to its highest rows: white, for the pop-up to colour.
GstImage arrowImage() {
  return directGst(16, 16, kPsmCT32, 0, 2, [](int u, int v) {
    const float x = float(u) - 7.5f;
    const bool head = v >= 8 && std::fabs(x) <= float(15 - v), shaft = v < 8 && std::fabs(x) <= 2.5f;
    return head || shaft ? Rgba{255, 255, 255, 255} : kClear;
  });
}

int largestTeamId() {
  ClubTable t;
  std::string why;
  int most = 0;
  if (loadClubTable(t, why))
    for (const ClubRow &c : t.clubs) most = std::max(most, c.id);
  return most;
}

bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

uint16_t at16(const Bytes &b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// A font's metrics against its image: every glyph's rectangle inside the sheet.
void checkFont(const std::string &rel, const std::string &name, const Bytes &dat, const Bytes &gst,
               std::vector<std::string> &problems) {
  GstImage image;
  std::string why;
  if (dat.size() != kFontMetricsBytes) return problems.push_back(rel + ": " + name + ".dat is not 1542 bytes");
  if (!readGst(gst, image, why)) return problems.push_back(rel + ": " + name + ".gst " + why);
  const int height = at16(dat, 0);
  for (int c = 0; c < 256; ++c) {
    const int x = at16(dat, 6 + 6 * c), bottom = at16(dat, 8 + 6 * c), width = int16_t(at16(dat, 10 + 6 * c));
    if (width < 0 || x + width > image.width || bottom > image.height || bottom < height)
      return problems.push_back(rel + ": " + name + " glyph " + std::to_string(c) + " lies outside its image");
  }
}

}  // namespace

Bytes logoPalette() {
  Bytes out(1024);
  for (int i = 0; i < 256; ++i) {
    const uint32_t v = gstColor32(logoColour(i));
    const size_t at = size_t(csm1(i)) * 4;
    for (int b = 0; b < 4; ++b) out[at + size_t(b)] = uint8_t(v >> (8 * b));
  }
  return out;
}

Bytes logoFile(int count) {
  Bytes out(size_t(std::max(count, 0)) * kLogoBytes);
  for (int k = 0; k < count; ++k) {
    const Lettering initial = letter(std::string(1, char('A' + k % 26)), "DejaVuSans-Bold.ttf", 64, 52, 66);
    for (int y = 0; y < kLogoSide; ++y)
      for (int x = 0; x < kLogoSide; ++x)  // stored bottom row first: v grows upward on screen
        out[size_t(k) * kLogoBytes + size_t(y) * kLogoSide + size_t(x)] = logoTexel(k, x, kLogoSide - 1 - y, initial);
  }
  return out;
}

void addOsdFiles(std::vector<DiscItem> &items, const std::string &data) {
  std::vector<PackageItem> files = {{"miniscorecutup.gst", encodeGst(miniScoreImage())},
                                    {"scorePopupcutup.gst", encodeGst(mediumScoreImage())},
                                    {"demo.gst", encodeGst(demoImage())},
                                    {"panelcutup.gst", encodeGst(playerPanelImage())},
                                    {"2teamcutup.gst", encodeGst(teamStatImage())},
                                    {"1teamcutup.gst", encodeGst(teamInfoImage())},
                                    {"playcalling.gst", encodeGst(wheelImage())},
                                    {"playcallingarrow.gst", encodeGst(arrowImage())},
                                    {"playerstatuscutup.gst", encodeGst(playerStatusImage())},
                                    {"practicepopupcutup.gst", encodeGst(practiceImage())},
                                    {"freethrowpopup.gst", encodeGst(freeThrowCardImage())}};
  files.push_back({"replay.gst", encodeGst(replayImage())});
  files.push_back({"smlogopal.dat", logoPalette()});
  files.push_back({"smLogos.dat", logoFile(largestTeamId() + 1)});
  std::vector<PackageItem> fonts = osdFontFiles();
  files.insert(files.end(), fonts.begin(), fonts.end());
  Bytes pop, fontPack;
  writePackage(files, pop);
  writePackage(fonts, fontPack);
  items.push_back({data + "DATAGAME/POP.TEX", pop});
  items.push_back({data + "DATAGAME/FONTS.DAT", fontPack});
}

std::vector<std::string> checkOsdFile(const std::string &rel, const Bytes &bytes) {
  std::vector<std::string> problems;
  if (!endsWith(rel, "DATAGAME/POP.TEX") && !endsWith(rel, "DATAGAME/FONTS.DAT")) return problems;
  std::vector<PackageItem> files;
  std::string why;
  if (!readPackage(bytes, files, why)) return {rel + ": package " + why};
  auto find = [&files](const std::string &name) -> const Bytes * {
    for (const PackageItem &f : files)
      if (f.name == name) return &f.bytes;
    return nullptr;
  };
  for (const FontStyle &s : kFontStyles) {
    const Bytes *dat = find(std::string(s.name) + ".dat"), *gst = find(std::string(s.name) + ".gst");
    if (!dat || !gst) problems.push_back(rel + ": font " + s.name + " is missing");
    else checkFont(rel, s.name, *dat, *gst, problems);
  }
  if (endsWith(rel, "DATAGAME/POP.TEX")) {
    const Bytes *logos = find("smLogos.dat"), *palette = find("smlogopal.dat");
    if (!palette || palette->size() != 1024) problems.push_back(rel + ": smlogopal.dat is not a 1024-byte palette");
    if (!logos || logos->size() < size_t(largestTeamId() + 1) * kLogoBytes)
      problems.push_back(rel + ": smLogos.dat holds no logo for team " + std::to_string(largestTeamId()));
  }
  return problems;
}

}  // namespace dm
