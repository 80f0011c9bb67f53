#include "tools/discmaker/menu_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <memory>

namespace dm {
namespace {

constexpr int kCellRows = 22;  // every glyph cell is as tall as the 'A' cell
constexpr int kCellGap = 1;    // texels left empty between laid-out cells, so filtering cannot bleed

struct Pin {
  int code;
  FontCell cell;
};

struct FontSpec {
  const char *file, *table, *source;
  int pixelSize;  // the source font's size in texels
  int baseline;   // texel rows from a cell's top to the baseline
  int width, height;
  std::vector<int> bands;  // top rows of the rows of cells
  std::vector<Pin> pins;   // cells that stay where they are
  FontCell blank;          // the cell of every code without a glyph, the space among them
  bool brackets;           // square and curly brackets have glyphs
};

const FontSpec &spec(int which) {
  static const FontSpec specs[2] = {
      {"med_font.gst", "TrembyData", "DejaVuSans-Bold.ttf", 17, 17, 256, 128, {0, 22, 44, 66, 89},
       {{'A', {0, 0, 15, 22}}, {'M', {162, 0, 179, 22}}}, {0, 89, 5, 110}, false},
      {"small_font.gst", "UniverseData", "DejaVuSansCondensed.ttf", 17, 17, 256, 128, {0, 23, 46, 69, 92},
       {{'A', {3, 0, 18, 22}}, {'W', {162, 23, 182, 45}}}, {0, 115, 11, 128}, true},
  };
  return specs[which ? 1 : 0];
}

bool overlaps(const FontCell &a, const FontCell &b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct FreeType {
  FT_Library library = nullptr;
  FreeType() {
    if (FT_Init_FreeType(&library)) library = nullptr;
  }
  ~FreeType() {
    if (library) FT_Done_FreeType(library);
  }
};

// One glyph rendered: its coverage, its top row above the baseline and how wide its cell wants to be.
struct Raster {
  int width = 0, rows = 0, top = 0;
  std::vector<uint8_t> coverage;
  // The ink and one clear column: the text drawer adds its own fixed gap between glyphs.
  int cellWidth() const { return width + 1; }
};

bool render(FT_Face face, int code, double squeeze, Raster &out) {
  FT_Matrix m = {FT_Fixed(squeeze * 65536.0), 0, 0, 0x10000};
  FT_Set_Transform(face, &m, nullptr);
  if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER)) return false;
  const FT_GlyphSlot g = face->glyph;
  out.width = int(g->bitmap.width);
  out.rows = int(g->bitmap.rows);
  out.top = g->bitmap_top;
  out.coverage.assign(size_t(out.width) * size_t(out.rows), 0);
  for (int y = 0; y < out.rows; ++y)
    for (int x = 0; x < out.width; ++x)
      out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = g->bitmap.buffer[y * g->bitmap.pitch + x];
  return true;
}

bool buildFont(int which, MenuFont &font, std::string &why) {
  const FontSpec &s = spec(which);
  font.file = s.file;
  font.table = s.table;
  font.width = s.width;
  font.height = s.height;
  font.cells.fill(s.blank);

  static FreeType freetype;
  if (!freetype.library) {
    why = "the font library cannot be started";
    return false;
  }
  const std::string path = std::string(DISCMAKER_FONT_DIR) + "/" + s.source;
  FT_Face face = nullptr;
  if (FT_New_Face(freetype.library, path.c_str(), 0, &face)) {
    why = path + ": cannot be read (the fonts-dejavu-core package provides it)";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, void (*)(FT_Face)> keep(face, [](FT_Face f) { FT_Done_Face(f); });
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(s.pixelSize));

  std::vector<uint8_t> canvas(size_t(s.width) * size_t(s.height), 0);  // rows top first
  auto stamp = [&](const Raster &r, const FontCell &cell, int shift) {
    for (int y = 0; y < r.rows; ++y)
      for (int x = 0; x < r.width; ++x) {
        const int cx = cell.left + shift + x, cy = cell.top + s.baseline - r.top + y;
        if (cx < cell.left || cx >= cell.right || cy < cell.top || cy >= cell.bottom) continue;
        uint8_t &texel = canvas[size_t(cy) * size_t(s.width) + size_t(cx)];
        texel = std::max(texel, r.coverage[size_t(y) * size_t(r.width) + size_t(x)]);
      }
  };

  std::vector<FontCell> taken = {s.blank};
  for (const Pin &p : s.pins) taken.push_back(p.cell);
  size_t band = 0;
  int x = 0;
  for (int code = 0; code < 128; ++code) {
    if (!menuFontHasGlyph(which, code)) continue;
    Raster r;
    if (!render(face, code, 1.0, r)) {
      why = path + ": no glyph for character " + std::to_string(code);
      return false;
    }
    const Pin *pin = nullptr;
    for (const Pin &p : s.pins)
      if (p.code == code) pin = &p;
    if (pin) {
      // A fixed cell: the glyph squeezed across when it is wider, and centred.
      const int room = pin->cell.right - pin->cell.left;
      if (r.cellWidth() > room) render(face, code, double(room) / double(r.cellWidth()), r);
      font.cells[size_t(code)] = pin->cell;
      stamp(r, pin->cell, std::max(0, (room - r.cellWidth()) / 2));
      continue;
    }
    const int w = r.cellWidth();
    for (;;) {
      if (band >= s.bands.size()) {
        why = std::string(s.file) + ": the glyphs do not fit the picture";
        return false;
      }
      FontCell cell{x, s.bands[band], x + w, s.bands[band] + kCellRows};
      if (cell.right > s.width) {
        ++band;
        x = 0;
        continue;
      }
      const FontCell *hit = nullptr;
      for (const FontCell &t : taken)
        if (overlaps(cell, t)) hit = &t;
      if (hit) {
        x = hit->right + kCellGap;
        continue;
      }
      font.cells[size_t(code)] = cell;
      taken.push_back(cell);
      stamp(r, cell, 0);
      x = cell.right + kCellGap;
      break;
    }
  }
  FT_Set_Transform(face, nullptr, nullptr);
  font.image = directGst(s.width, s.height, kPsmCT32, 0, 2, [&](int tx, int stored) {
    const uint8_t a = canvas[size_t(s.height - 1 - stored) * size_t(s.width) + size_t(tx)];
    return Rgba{255, 255, 255, a};
  });
  return true;
}

}  // namespace

bool sourceGlyphs(const char *source, int pixelSize, const std::vector<int> &codes, std::vector<SourceGlyph> &out,
                  std::string &why) {
  static FreeType freetype;
  if (!freetype.library) {
    why = "the font library cannot be started";
    return false;
  }
  const std::string path = std::string(DISCMAKER_FONT_DIR) + "/" + source;
  FT_Face face = nullptr;
  if (FT_New_Face(freetype.library, path.c_str(), 0, &face)) {
    why = path + ": cannot be read (the fonts-dejavu-core package provides it)";
    return false;
  }
  std::unique_ptr<FT_FaceRec_, void (*)(FT_Face)> keep(face, [](FT_Face f) { FT_Done_Face(f); });
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize));
  out.clear();
  for (int code : codes) {
    Raster r;
    if (!render(face, code, 1.0, r)) {
      why = path + ": no glyph for character " + std::to_string(code);
      return false;
    }
    out.push_back({r.width, r.rows, r.top, std::move(r.coverage)});
  }
  return true;
}

bool menuFontHasGlyph(int which, int code) {
  if (code >= 'A' && code <= 'Z') return true;
  if (code >= 'a' && code <= 'z') return true;
  if (code >= '!' && code <= '9') return code != '$' && code != '*';
  if (code == ':' || code == ';' || code == '?' || code == '@') return true;
  if (spec(which).brackets) return code == '[' || code == ']' || code == '{' || code == '}';
  return false;
}

bool menuFont(int which, MenuFont &font, std::string &why) {
  struct Built {
    bool ok = false;
    std::string why;
    MenuFont font{};
  };
  static Built built[2];
  static bool done[2] = {false, false};
  const int i = which ? 1 : 0;
  if (!done[i]) {
    built[i].ok = buildFont(i, built[i].font, built[i].why);
    done[i] = true;
  }
  why = built[i].why;
  if (built[i].ok) font = built[i].font;
  return built[i].ok;
}

bool menuFontTablesCode(std::string &code, std::string &why) {
  code = "// The menu fonts' glyph tables, written by the disc tool from the layout of the font pictures it\n"
         "// writes; do not edit.\n";
  for (int which = 0; which < 2; ++which) {
    MenuFont font;
    if (!menuFont(which, font, why)) return false;
    code += "const MashGlyph MashText::" + std::string(font.table) + "[128] = {\n";
    for (int c = 0; c < 128; ++c) {
      const FontCell &cell = font.cells[size_t(c)];
      char line[96];
      std::snprintf(line, sizeof line, "    {%d, %d.0f, %d.0f, %d.0f, %d.0f},\n", c, cell.left, cell.top, cell.right,
                    cell.bottom);
      code += line;
    }
    code += "};\n";
  }
  return true;
}

std::vector<std::string> checkMenuFont(int which, const Bytes &file) {
  std::vector<std::string> problems;
  MenuFont font;
  std::string why;
  if (!menuFont(which, font, why)) return {why};
  const std::string name = std::string("MENUS.TEX ") + font.file;
  GstImage image;
  if (!readGst(file, image, why)) return {name + ": " + why};
  if (image.width != font.width || image.height != font.height || image.psm != kPsmCT32 || image.levels.empty())
    return {name + ": not a " + std::to_string(font.width) + " x " + std::to_string(font.height) + " 32-bit picture"};
  const FontSpec &s = spec(which);
  auto alpha = [&](int x, int y) { return image.levels[0][(size_t(font.height - 1 - y) * size_t(font.width) + size_t(x)) * 4 + 3]; };
  auto ink = [&](const FontCell &c) {
    int sum = 0;
    for (int y = c.top; y < c.bottom; ++y)
      for (int x = c.left; x < c.right; ++x) sum += alpha(x, y);
    return sum;
  };
  for (int code = 0; code < 128; ++code) {
    const FontCell &c = font.cells[size_t(code)];
    if (c.left < 0 || c.top < 0 || c.right > font.width || c.bottom > font.height || c.left >= c.right || c.top >= c.bottom) {
      problems.push_back(name + ": the cell of character " + std::to_string(code) + " lies outside the picture");
      continue;
    }
    if (menuFontHasGlyph(which, code) && ink(c) == 0)
      problems.push_back(name + ": the cell of character " + std::to_string(code) + " is empty");
  }
  for (const Pin &p : s.pins) {
    const FontCell &c = font.cells[size_t(p.code)];
    if (c.left != p.cell.left || c.top != p.cell.top || c.right != p.cell.right || c.bottom != p.cell.bottom)
      problems.push_back(name + ": character " + std::to_string(p.code) + " is not in its fixed cell");
  }
  if (ink(s.blank) != 0) problems.push_back(name + ": the blank cell is not empty");
  if (font.cells[' '].left != s.blank.left || font.cells[' '].top != s.blank.top) problems.push_back(name + ": the space is not the blank cell");
  return problems;
}

}  // namespace dm
