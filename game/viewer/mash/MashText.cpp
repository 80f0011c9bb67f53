#include "game/viewer/mash/MashText.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "game/viewer/mash/MashShapes.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderGS.h"

// TrembyData and UniverseData, written by the disc tool from the font pictures it lays out, so that
// the tables and the pictures on the disc cannot disagree.
#include "menu_fonts.inc"

namespace {

// Kept for the whole run: the font textures and the cached bitmaps may still be current in the
// renderer when static objects are destroyed.
IeBitmap *fontTexture(MashText::FontType font) {
  static IeBitmap *const textures[MashText::kFonts] = {new IeBitmap(), new IeBitmap()};
  return textures[font == MashText::Universe ? 1 : 0];
}

std::unordered_map<std::string, IeBitmap *> &bitmaps() {
  static auto *const cache = new std::unordered_map<std::string, IeBitmap *>();
  return *cache;
}

// The rows of the characters without a glyph of their own: the space points at the blank cell.
constexpr int kBlankRow = ' ';

}  // namespace

IeBitmap *MashText::texture(FontType font) { return fontTexture(font); }

const MashGlyph *MashText::glyphs(FontType font) { return font == Universe ? UniverseData : TrembyData; }

MashText::FontType MashText::fontOf(const char *name) {
  return name && std::strcmp(name, "universe") == 0 ? Universe : Tremby;
}

void MashText::loadFont(FontType font, const char *file) {
  if (!file) return;
  IeBitmap *bitmap = fontTexture(font);
  if (!IeGstFile(file).load(bitmap)) bitmap->release();
}

void MashText::drawText(MashTextField *field, unsigned int color, IeRenderGS *renderer) {
  const FontType font = fontOf(field->getFont());
  IeBitmap *bitmap = fontTexture(font);
  const MashGlyph *rows = glyphs(font);

  const char *text = field->getText();
  if (field->isDynamic()) {
    MashCallback *callback = field->getCallback();
    text = callback ? callback->getText(field->getName(), color) : nullptr;
  }
  if (!text) return;
  // A font whose picture could not be read draws nothing instead of quads mapped with no pixels.
  if (!bitmap->pixels() || bitmap->width() <= 0 || bitmap->height() <= 0) return;

  const float size = field->getSize();
  const float scale = size / (rows['A'].bottom - rows['A'].top);
  const float slant = field->getItalic() ? size / 3.0f : 0.0f;
  const float texW = float(bitmap->width()), texH = float(bitmap->height());

  auto row = [rows](char c) -> const MashGlyph & {
    const unsigned char code = static_cast<unsigned char>(c);
    return rows[code < kGlyphRows ? code : kBlankRow];
  };

  float x = -field->getWidth() / 2.0f;
  float y = -field->getHeight() / 2.0f;
  renderer->setTextureMapping(true);
  renderer->setTexture(bitmap);
  const char *cursor = text;
  while (*cursor && double(y) < double(field->getHeight() / 2.0f)) {
    // Measure: characters are taken while the line is still narrower than the box, so the last one
    // taken may reach past its edge; measuring stops at the end, a line break or the first
    // character met once the box is full.
    float lineWidth = 0.0f;
    const char *stop = cursor;
    while (*stop && *stop != '\n' && lineWidth < field->getWidth()) {
      const MashGlyph &g = row(*stop);
      lineWidth += scale * (g.right - g.left) + float(kGlyphGap);
      ++stop;
    }
    const float w = field->getWidth();
    switch (field->getAlign()) {
      case MashTextField::Left: x = -w / 2.0f; break;
      case MashTextField::Center: x = -w / 2.0f + (w - lineWidth) / 2.0f; break;
      case MashTextField::Right: x = -w / 2.0f + (w - lineWidth); break;
      default: break;  // the pen stays where the last line left it
    }
    // Draw up to and including the stopping character: a line break as the blank cell (which
    // consumes it), a character that did not fit as the line's last glyph.
    for (;;) {
      const char c = *cursor;
      if (!c) break;
      const MashGlyph &g = row(c);
      const float glyphWidth = scale * (g.right - g.left);
      const float s0 = g.left / texW, s1 = g.right / texW;
      const float t0 = 1.0f - g.top / texH, t1 = 1.0f - g.bottom / texH;
      const float p[4][4] = {{x + slant, y, 0, 1}, {x + glyphWidth + slant, y, 0, 1}, {x, y + size, 0, 1},
                             {x + glyphWidth, y + size, 0, 1}};
      const float st[4][2] = {{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}};
      renderer->draw(GsTriangleStrip);
      for (int v = 0; v < 4; ++v) renderer->addVertex(p[v], st[v], color);
      renderer->endDraw();
      x = float(double(x) + double(glyphWidth) + kGlyphGap);
      ++cursor;
      if (cursor - 1 == stop) break;
    }
    y += size + field->getSpacing();
  }
  renderer->setTextureMapping(false);
}

IeBitmap *MashTexture::loadBitmap(const char *name) {
  if (!name) return nullptr;
  auto &cache = bitmaps();
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  IeBitmap *bitmap = new IeBitmap();
  if (!IeGstFile(name).load(bitmap)) {
    delete bitmap;
    bitmap = nullptr;
  }
  cache.emplace(name, bitmap);
  return bitmap;
}

IeBitmap *MashTexture::getBitmap(const char *name) {
  if (!name) return nullptr;
  auto &cache = bitmaps();
  auto it = cache.find(name);
  return it == cache.end() ? nullptr : it->second;
}

void MashTexture::clear() {
  for (auto &entry : bitmaps()) delete entry.second;
  // Swapped with a fresh map, so that no bucket storage is kept either.
  std::unordered_map<std::string, IeBitmap *>().swap(bitmaps());
}
