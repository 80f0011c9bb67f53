// The bitmap fonts of the on-screen display: each a GST image and a metrics file of the same base
// name inside the display's package.
//
// Metrics file, little-endian, 1542 bytes: u16 glyph height, i16 space advance, i16 gap after every
// other glyph, then 256 glyphs by character code, each u16 left texel column, u16 texel row just
// below the glyph, i16 width in pixels. A glyph's top on screen is texel row bottom - 1 and its
// bottom row bottom - height: texel rows grow upward on screen.
#pragma once

#include <cstdint>

class IeBitmap;
class Package;

struct Font {
  struct Glyph {
    uint16_t x = 0, bottom = 0;
    int16_t width = 0;
  };
  static constexpr unsigned kFileBytes = 6 + 256 * 6;

  // Width in pixels of the first n characters: 0 for null text, -gap for n < 1, else the spaces'
  // advances plus each other glyph's width and gap, less one gap.
  int GetWidthN(const char *text, int n) const;
  // The metrics from a file image; false (and the font left empty) when it is not kFileBytes long.
  bool ReadMetrics(const uint8_t *data, unsigned size);

  uint16_t m_height = 0;
  int16_t m_spaceWidth = 0;
  int16_t m_gap = 0;
  Glyph m_glyph[256];
  IeBitmap *m_bitmap = nullptr;  // null when the image could not be read
};

class Fonts {
 public:
  enum FontType { FontSmall0 = 0, FontSmall1 = 1, FontSmall = 2, FontStatPanel = 3, FontClock = 4, kFontCount = 5 };

  // "small" into slot 2 (and copied into 0 and 1), "clockfont" into 4, "statpanelfont" into 3, the
  // package as the source of the images while they load. A font whose files are missing or damaged
  // is left empty, with a message.
  static void Load(const Package *package);
  static Font *SetupFont(const Package *package, const char *gstName, const char *datName);
  // The GST image of that name from the current source, or null (nothing kept) when it cannot be read.
  static IeBitmap *LoadBitmap(const char *name);

  static Font *s_font[kFontCount];
};
