/*
 * Builds the menu package in memory and checks a finished one against the same expectations. One
 * table of screens, built once, drives both directions: packing reads each listed file from the
 * screens folder, and checking looks for the same files and then searches their markup as plain
 * text for titles, names, callback events and images. Button and controller pictures are drawn
 * texel by texel from formulas into 16-colour images, while fonts come from the shared font
 * layout. A font or screen that cannot be had while packing is reported on stderr and left out, so
 * packing still finishes.
 */
#include "tools/discmaker/menu_content.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tools/discmaker/menu_fonts.h"
#include "tools/discmaker/package_writer.h"

namespace dm {
namespace {

// Appended directly to the data folder when writing and matched as a path's tail when checking, so
// the folder string must bring its own trailing separator.
const char *const kMenuPackage = "DATAFE/MENUS.TEX";

// The size test comes first because the unsigned subtraction would wrap for a string shorter than
// the tail.
bool endsWith(const std::string &s, const std::string &tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The screen files authored in tools/discmaker/screens, with the title of their screen element and
// the names of the objects and animations their screens use.
struct ScreenFile {
  const char *file;
  const char *title;
  // Each must be the name of at least one tag in the file; which kind of tag carries it is not
  // checked.
  std::vector<std::string> names;
  std::vector<std::string> events = {};  // callback events its screen reacts to
};

const std::vector<ScreenFile> &screenFiles() {
  static const std::vector<ScreenFile> files = [] {
    std::vector<ScreenFile> out = {
        {"pause.txt",
         "pause menu",
         {"rtlogolines", "ltlogolines", "confirm", "menubaranim", "menutextanim", "homelogo", "awaylogo", "ltscore",
          "rtscore", "confirmtext", "menutext1", "menutext2", "menutext6", "menutext7", "menutext11", "menutext12"}},
        {"controllers.txt", "controllers", {"rtlogolines", "ltlogolines", "homelogo", "awaylogo"}},
        {"disconnect.txt", "disconnect", {"ctrltext"}},
        {"playercontrols.txt", "player controls", {}},
        {"advancedcontrols.txt", "advanced controls", {}},
        {"postgame.txt",
         "post game",
         {"rtlogolines", "ltlogolines", "menutextanim", "menubaranim", "menutext1", "ltscore", "rtscore", "homelogo",
          "awaylogo"}},
        {"period.txt", "scoreboard", {"quarter", "score0", "score1", "city0", "city1", "homelogo", "awaylogo"}},
        {"gamestats.txt",
         "game stats",
         {"colorfield0", "colorfield1", "helpdiv", "titletext", "fadetext", "midhelptext", "lefthelptext",
          "righthelptext", "score0", "score1", "midhelpbut", "lefthelpbut", "righthelpbut", "homelogo", "awaylogo"}},
        {"substitution.txt",
         "substitution",
         {"colorswitch", "logoswitch", "homelogo", "awaylogo", "teamname", "teamside", "menubaranim", "points",
          "rebounds", "assists", "steals", "blocks", "fouls", "fgtotal", "fgpercent", "fttotal", "ftpercent",
          "3pttotal", "3ptpercent"},
         {"move_left", "move_right", "next_player", "prev_player", "team"}},
    };
    // The additions from here on address rows by position: 1 is controllers.txt, 7 gamestats.txt
    // and 8 substitution.txt. Inserting or moving a row above means changing these indices, or the
    // names are demanded of the wrong screen. This loop adds ctrl1anim to ctrl8anim.
    for (int p = 0; p < 8; ++p) out[1].names.push_back("ctrl" + std::to_string(p + 1) + "anim");
    ScreenFile &subs = out[8];
    // Six fields for five slots give 30 names, photo0 to status4.
    for (int slot = 0; slot < 5; ++slot)
      for (const char *field : {"photo", "playername", "pos", "jerseynum", "position", "status"})
        subs.names.push_back(field + std::to_string(slot));
    ScreenFile &stats = out[7];
    for (const char *side : {"lt", "rt"}) {
      // Each side gets ten stat names and three pct names, such as ltstat0 to ltstat9 and ltpct0
      // to ltpct2.
      for (int row = 0; row < 10; ++row) stats.names.push_back(std::string(side) + "stat" + std::to_string(row));
      for (int row = 0; row < 3; ++row) stats.names.push_back(std::string(side) + "pct" + std::to_string(row));
    }
    return out;
  }();
  return files;
}

// The controller's outline the diagrams draw their buttons over: a rounded body with a grip under
// each end, shaded from the top, on a clear background.
constexpr const char *kDiagramImage = "ctrldiagram.gst";

GstImage controllerDiagram() {
  constexpr int kWidth = 256, kHeight = 128, kShades = 14;
  // Clamping finds the nearest point of an inner rectangle, and a texel within 24 of it belongs to
  // the body. The body therefore reaches from x 40 to 216 and from y 14 to 86, with the corners
  // rounded by the same test.
  auto inside = [](float x, float y) {
    // The body: 176 × 60 with corners of 24.
    const float cx = std::clamp(x, 64.0f, 192.0f), cy = std::clamp(y, 38.0f, 62.0f);
    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 24.0f * 24.0f) return true;
    // The grips.
    for (float gx : {72.0f, 184.0f})
      if ((x - gx) * (x - gx) + (y - 88.0f) * (y - 88.0f) <= 30.0f * 30.0f) return true;
    return false;
  };
  // 16 colours: clear, the rim, then the shades from the top down.
  std::vector<Rgba> colours = {Rgba{0, 0, 0, 0}, Rgba{40, 40, 48, 255}};
  // Dividing by kShades - 1 makes the blend factor run from exactly 0 to exactly 1. Two fixed
  // colours and 14 shades fill the 16 entries a 4-bit index can reach, so a further shade would
  // not fit.
  for (int i = 0; i < kShades; ++i)
    colours.push_back(mix(Rgba{200, 204, 214, 255}, Rgba{120, 124, 136, 255}, float(i) / float(kShades - 1)));
  return indexedGst(kWidth, kHeight, kPsmT4, 0, 2, colours, [&](int x, int stored) {
    const int y = kHeight - 1 - stored;  // rows are stored bottom up
    const float px = float(x) + 0.5f, py = float(y) + 0.5f;
    // This test must precede the rim test: background texels also have neighbours outside the
    // shape and would otherwise take the rim colour.
    if (!inside(px, py)) return 0;
    // A darker rim two texels wide.
    if (!inside(px - 2, py) || !inside(px + 2, py) || !inside(px, py - 2) || !inside(px, py + 2)) return 1;
    // Shades are spread over the whole picture height, not just the shape. At y = 64, 64.5 / 128 *
    // 14 is 7.05, so shade 7 is used, which is colour 9 after the two fixed entries.
    return 2 + std::min(kShades - 1, int(py / float(kHeight) * float(kShades)));
  });
}

// The button pictures of the screens' help lines: a round button with its symbol.
enum class ButtonSymbol { Cross, Square, Triangle };

GstImage buttonImage(ButtonSymbol symbol) {
  constexpr int kSize = 32;
  const Rgba ink = symbol == ButtonSymbol::Cross    ? Rgba{96, 150, 255, 255}
                   : symbol == ButtonSymbol::Square ? Rgba{255, 128, 208, 255}
                                                    : Rgba{64, 224, 160, 255};
  // The order is what the returned indices rely on: 0 clear, 1 the button's face, 2 the rim, 3 the
  // symbol.
  const std::vector<Rgba> colours = {Rgba{0, 0, 0, 0}, Rgba{24, 24, 32, 255}, Rgba{232, 232, 240, 255}, ink};
  return indexedGst(kSize, kSize, kPsmT4, 0, 2, colours, [&](int x, int stored) {
    // Coordinates are taken from the picture's centre at texel middles, so both run from -15.5 to
    // 15.5 and the symbols come out symmetric.
    const float px = float(x) + 0.5f - 16.0f, py = float(kSize - 1 - stored) + 0.5f - 16.0f;
    const float r2 = px * px + py * py;
    // The larger radius is tested first, which leaves the next test a ring two texels wide.
    if (r2 > 15.5f * 15.5f) return 0;
    if (r2 > 13.5f * 13.5f) return 2;  // the rim
    const float ax = std::abs(px), ay = std::abs(py);
    bool mark = false;
    switch (symbol) {
      // Folding with absolute values lets one diagonal band draw all four arms; the limit on ax
      // ends them inside the rim.
      case ButtonSymbol::Cross: mark = std::abs(ax - ay) < 1.6f && ax < 8.0f; break;
      case ButtonSymbol::Square: mark = (ax <= 7.5f && ay <= 7.5f) && (ax >= 5.5f || ay >= 5.5f); break;
      case ButtonSymbol::Triangle: {
        // An outline pointing up (y grows downwards): apex at -8, base at +6.
        const float half = (py + 8.0f) * 0.58f;
        const bool inside = py >= -8.0f && py <= 6.0f && ax <= half;
        const bool inner = py >= -4.5f && py <= 4.0f && ax <= half - 2.2f;
        mark = inside && !inner;
        break;
      }
    }
    return mark ? 3 : 1;
  });
}

// Every image a screen file names with src= is in the package.
std::vector<std::string> checkScreenImages(const char *file, const Bytes &bytes, const std::vector<PackageItem> &files) {
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> problems;
  // The value is compared exactly as written up to white space or '>', quotes included, so screens
  // must give image names unquoted. A missing image is reported once for each use.
  for (size_t at = text.find("src="); at != std::string::npos; at = text.find("src=", at + 4)) {
    size_t stop = at + 4;
    while (stop < text.size() && !std::isspace(static_cast<unsigned char>(text[stop])) && text[stop] != '>') ++stop;
    const std::string image = text.substr(at + 4, stop - at - 4);
    if (std::none_of(files.begin(), files.end(), [&](const PackageItem &f) { return f.name == image; }))
      problems.push_back(std::string("MENUS.TEX ") + file + ": the image \"" + image + "\" is not in the package");
  }
  return problems;
}

// Fails only when the file cannot be opened, leaving out untouched; an empty file succeeds with no
// bytes.
bool readScreen(const char *file, Bytes &out) {
  std::ifstream in(std::string(DISCMAKER_SCREENS) + "/" + file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The value of the first name attribute after the tag that starts at `at`, quoted or not.
std::string nameAfter(const std::string &text, size_t at) {
  const size_t end = text.find('>', at);
  size_t n = text.find("name=", at);
  // A name found beyond the closing '>' belongs to a later tag, so it counts as none.
  if (n == std::string::npos || n > end) return {};
  n += 5;
  // Quotes allow spaces in a value, which titles such as "pause menu" need; an unquoted value ends
  // at white space or '>'.
  const char quote = n < text.size() && (text[n] == '"' || text[n] == '\'') ? text[n] : 0;
  if (quote) ++n;
  size_t stop = n;
  while (stop < text.size() && (quote ? text[stop] != quote : !std::isspace(static_cast<unsigned char>(text[stop])) && text[stop] != '>')) ++stop;
  return text.substr(n, stop - n);
}

// What a screen file lacks: its title on the screen element, or a name its screen uses.
std::vector<std::string> checkScreen(const ScreenFile &f, const Bytes &bytes) {
  const std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> problems;
  const size_t screen = text.find("<screen");
  if (screen == std::string::npos || nameAfter(text, screen) != f.title)
    problems.push_back(std::string("MENUS.TEX ") + f.file + ": the screen is not titled \"" + f.title + "\"");
  for (const std::string &name : f.names) {
    bool found = false;
    // Tries every tag until one matches; closing tags and tags without a name yield an empty
    // string and match nothing listed.
    for (size_t at = text.find('<'); at != std::string::npos && !found; at = text.find('<', at + 1))
      found = nameAfter(text, at) == name;
    if (!found) problems.push_back(std::string("MENUS.TEX ") + f.file + ": nothing is named \"" + name + "\"");
  }
  for (const std::string &event : f.events) {
    // The match is literal, so the screen must write the two attributes in this order, unquoted
    // and one space apart.
    const std::string wanted = "action=callback target=" + event;
    bool found = false;
    for (size_t at = text.find(wanted); at != std::string::npos && !found; at = text.find(wanted, at + 1)) {
      const size_t end = at + wanted.size();
      // The event must end here: without this test, target=teamname would pass for the event
      // "team".
      found = end >= text.size() || std::isspace(static_cast<unsigned char>(text[end])) || text[end] == '>';
    }
    if (!found) problems.push_back(std::string("MENUS.TEX ") + f.file + ": no callback event \"" + event + "\"");
  }
  return problems;
}

}  // namespace

std::vector<PackageItem> menuPackageItems() {
  std::vector<PackageItem> items;
  for (int which = 0; which < 2; ++which) {
    MenuFont font;
    std::string why;
    if (!menuFont(which, font, why)) {
      std::fprintf(stderr, "discmaker: %s\n", why.c_str());
      continue;
    }
    items.push_back({font.file, encodeGst(font.image)});
  }
  // These names are what the screens' src= values are compared with, so renaming one means editing
  // the screens too.
  items.push_back({kDiagramImage, encodeGst(controllerDiagram())});
  items.push_back({"xbut.gst", encodeGst(buttonImage(ButtonSymbol::Cross))});
  items.push_back({"squarebut.gst", encodeGst(buttonImage(ButtonSymbol::Square))});
  items.push_back({"tribut.gst", encodeGst(buttonImage(ButtonSymbol::Triangle))});
  for (const ScreenFile &f : screenFiles()) {
    Bytes bytes;
    if (!readScreen(f.file, bytes)) {
      std::fprintf(stderr, "discmaker: %s/%s cannot be read\n", DISCMAKER_SCREENS, f.file);
      continue;
    }
    items.push_back({f.file, bytes});
  }
  return items;
}

void addMenus(std::vector<DiscItem> &items, const std::string &data) {
  Bytes pack;
  writePackage(menuPackageItems(), pack);
  items.push_back({data + kMenuPackage, pack});
}

std::vector<std::string> checkMenuFile(const std::string &rel, const Bytes &bytes) {
  if (!endsWith(rel, kMenuPackage)) return {};
  std::vector<PackageItem> files;
  std::string why;
  // Without a readable package there are no files to look into, so this is the only problem
  // reported.
  if (!readPackage(bytes, files, why)) return {rel + ": package " + why};
  std::vector<std::string> problems;
  for (int which = 0; which < 2; ++which) {
    MenuFont font;
    // The layout is built once per font and then kept, so a check in the same run compares against
    // the very cells that were packed.
    if (!menuFont(which, font, why)) {
      problems.push_back(why);
      continue;
    }
    const PackageItem *item = nullptr;
    for (const PackageItem &f : files)
      if (f.name == font.file) item = &f;
    if (!item) {
      problems.push_back(rel + ": no " + font.file);
      continue;
    }
    for (const std::string &p : checkMenuFont(which, item->bytes)) problems.push_back(p);
  }
  for (const ScreenFile &f : screenFiles()) {
    const PackageItem *item = nullptr;
    for (const PackageItem &p : files)
      if (p.name == f.file) item = &p;
    // A missing screen gives one problem instead of one for every name it should hold.
    if (!item) {
      problems.push_back(rel + ": no " + f.file);
      continue;
    }
    for (const std::string &p : checkScreen(f, item->bytes)) problems.push_back(p);
    // Images are looked up among all the package's files, not only the pictures added by this
    // tool.
    for (const std::string &p : checkScreenImages(f.file, item->bytes, files)) problems.push_back(p);
  }
  return problems;
}

}  // namespace dm
