// The two bitmap fonts of the markup screens and the drawing of a text field's text (line breaking,
// alignment, italics, one textured quad a glyph), and the cache of named bitmaps that the screens'
// images and the pop-ups take their pictures from.
#pragma once

class IeBitmap;
class IeRenderGS;
class MashTextField;

// A glyph's rectangle in its font texture, in texels across and down from the picture's top left.
struct MashGlyph {
  int code;  // the character code, equal to the row; drawing does not read it
  float left, top, right, bottom;
};

class MashText {
 public:
  enum FontType : int { Tremby = 0, Universe = 1 };
  static constexpr int kFonts = 2;
  static constexpr int kGlyphRows = 128;
  // The fixed gap between glyphs, in screen units.
  static constexpr double kGlyphGap = 1.5;

  // Reads the named texture file into the font's texture; a failed read leaves the font empty, and
  // text in it then draws nothing.
  static void loadFont(FontType font, const char *file);
  // Draws the field's text in the colour word, in the field's own frame (centred on its location).
  static void drawText(MashTextField *field, unsigned int color, IeRenderGS *renderer);

  // The font texture (never null) and glyph table of a font.
  static IeBitmap *texture(FontType font);
  static const MashGlyph *glyphs(FontType font);
  // The font a field's font name selects: "universe", else "tremby".
  static FontType fontOf(const char *name);

  static const MashGlyph TrembyData[kGlyphRows];
  static const MashGlyph UniverseData[kGlyphRows];
};

class MashTexture {
 public:
  // The bitmap cached under that name; when there is none, the file of that name is read (from the
  // current texture package) and the result cached under the name: the bitmap, or null when the
  // file could not be read, so that a failed image draws nothing rather than a bitmap without pixels.
  static IeBitmap *loadBitmap(const char *name);
  // The bitmap cached under that name, or null; it never loads.
  static IeBitmap *getBitmap(const char *name);
  // Empties the cache, deleting the bitmaps and every storage of the cache (for tests and fuzz targets
  // that load from more than one package).
  static void clear();
};
