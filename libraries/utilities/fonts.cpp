/*
 * Loads the display's fonts from a package into a table of slots and measures text with them. Load
 * runs SetupFont for each font, which reads the metrics first and the image only if they are good.
 * A font that fails either step still fills its slot with a Font object.
 */
#include "libraries/utilities/fonts.h"

#include <cstdio>
#include <cstring>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/utilities/bytes.h"
#include "libraries/utilities/package.h"

Font *Fonts::s_font[Fonts::kFontCount] = {};

int Font::GetWidthN(const char *text, int n) const {
  if (!text) return 0;
  int width = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = uint8_t(text[i]);
    // The gap follows each glyph but not a space; the last one is taken off at the end.
    width += c == ' ' ? m_spaceWidth : m_glyph[c].width + m_gap;
  }
  return width - m_gap;
}

bool Font::ReadMetrics(const uint8_t *data, unsigned size) {
  if (!data || size != kFileBytes) return false;
  m_height = ulGetU16(data);
  m_spaceWidth = int16_t(ulGetU16(data + 2));
  m_gap = int16_t(ulGetU16(data + 4));
  for (int c = 0; c < 256; ++c) {
    // After the 6-byte header come 6 bytes per character code: code 65 starts at 396, and code 255
    // ends at 1542.
    const uint8_t *g = data + 6 + 6 * c;
    m_glyph[c] = {ulGetU16(g), ulGetU16(g + 2), int16_t(ulGetU16(g + 4))};
  }
  return true;
}

IeBitmap *Fonts::LoadBitmap(const char *name) {
  IeBitmap *bitmap = new IeBitmap();
  if (IeGstFile(name).load(bitmap)) return bitmap;
  delete bitmap;
  return nullptr;
}

Font *Fonts::SetupFont(const Package *package, const char *gstName, const char *datName) {
  Font *font = new Font();
  char *data = nullptr;
  unsigned size = 0;
  if (package) package->GetFile(datName, data, size);
  if (!font->ReadMetrics(reinterpret_cast<const uint8_t *>(data), size)) {
    std::fprintf(stderr, "hoopdemo: %s: %s; that font prints nothing\n", datName,
                 data ? "not a font metrics file" : "missing from the display's package");
    return font;
  }
  font->m_bitmap = LoadBitmap(gstName);
  if (!font->m_bitmap) std::fprintf(stderr, "hoopdemo: %s: the font image cannot be read; that font prints nothing\n", gstName);
  return font;
}

void Fonts::Load(const Package *package) {
  // Loading again (a new display) replaces the fonts of the last one.
  for (int slot : {FontSmall, FontClock, FontStatPanel}) {
    if (s_font[slot]) delete s_font[slot]->m_bitmap;
    delete s_font[slot];
  }
  // LoadBitmap passes IeGstFile only a name, so the package must be set before the three loads.
  IeGstFile::setGstPack(package);
  s_font[FontSmall] = SetupFont(package, "small.gst", "small.dat");
  s_font[FontClock] = SetupFont(package, "clockfont.gst", "clockfont.dat");
  s_font[FontStatPanel] = SetupFont(package, "statpanelfont.gst", "statpanelfont.dat");
  // These slots share one Font, so the loop above deletes it through FontSmall alone; listing them
  // there would delete it again.
  s_font[FontSmall0] = s_font[FontSmall1] = s_font[FontSmall];
  IeGstFile::setGstPack(nullptr);
}
