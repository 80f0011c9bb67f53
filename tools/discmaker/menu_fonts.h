// The two bitmap fonts of the markup screens, "med_font.gst" (font name "tremby") and
// "small_font.gst" ("universe"): glyphs rasterised from a free font, laid out in cells of 22 texel
// rows, white with the glyph's coverage as alpha. The tool writes both the pictures and the
// 128-row glyph tables the game compiles in, from one layout, so the two cannot disagree.
//
// A cell's rectangle is given in texels across and down from the picture's top left, as the tables
// hold it; the picture's rows are stored bottom row first, so that a glyph's top edge, sampled at
// t = 1 - top / height, shows at the top of its quad.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tools/discmaker/gst_writer.h"

namespace dm {

struct FontCell {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct MenuFont {
  const char *file;       // its name in MENUS.TEX
  const char *table;      // the glyph table's name in the game
  int width, height;      // of the picture, in texels
  std::array<FontCell, 128> cells;  // one row a character code; codes without a glyph use the blank cell
  GstImage image;
};

// 0 the medium font, 1 the small one; false with the reason when the source font cannot be read or
// the glyphs do not fit the picture.
bool menuFont(int which, MenuFont &font, std::string &why);
// The characters that have a glyph of their own in a font.
bool menuFontHasGlyph(int which, int code);
// The glyph tables as C++ for the game.
bool menuFontTablesCode(std::string &code, std::string &why);
// What is wrong with a font picture read back against the tool's layout: every cell inside the
// picture, the fixed cells in place, the blank cell empty, each glyph cell holding ink.
std::vector<std::string> checkMenuFont(int which, const Bytes &file);

// Glyphs of one of the source fonts (a file name in the font folder) rendered at a size in texels,
// for the disc's other lettering: each code's coverage, rows top first, and its top row above the
// baseline. False with the reason when the font cannot be read or lacks a glyph.
struct SourceGlyph {
  int width = 0, rows = 0, top = 0;
  std::vector<uint8_t> coverage;
};
bool sourceGlyphs(const char *source, int pixelSize, const std::vector<int> &codes, std::vector<SourceGlyph> &out,
                  std::string &why);

}  // namespace dm
