/*
 * Lays out a string one sprite at a time along two parallel paths: PrintN advances by each glyph's
 * width, PrintFixedN by a constant cell. Both look up the font, shift the origin for alignment,
 * then borrow the shared bank's colour, line mode, texture and uv pairs for one or more passes
 * over the string. Without a bank or a font, both draw nothing and return x unshifted.
 */
#include "libraries/utilities/text.h"

#include <cstring>

#include "libraries/utilities/fonts.h"

namespace {

// The bank's colour and line mode, kept across a print.
struct BankState {
  UniColor color;
  int32_t semiTrans;
};

// The rectangle of glyph c as a sprite: its top edge samples row bottom - 1, its bottom edge row
// bottom - height.
void setGlyphRect(PolyBank &bank, const Font &font, uint8_t c) {
  const Font::Glyph &g = font.m_glyph[c];
  // Both ends are inclusive: a glyph 8 wide in a font 12 high spans 7 by 11 texels, which DrawSPRT
  // turns into 8 by 12 pixels.
  bank.SetSpriteRect(g.x, g.bottom - 1, g.x + g.width - 1, g.bottom - font.m_height);
}

int vertical(const Font &font, int valign) {
  return valign == 0 ? font.m_height / 2 : valign == 2 ? font.m_height : 0;
}

}  // namespace

void Text::Init(PolyBank *polyBank, Font **fonts) {
  m_polyBank = polyBank;
  m_fonts = fonts;
  m_color = {127, 127, 127, 128};
  m_hAlign = 1;
  m_vAlign = 1;
  m_fixedSpacing = 12;
  m_fontIndex = 0;
  m_dropShadow = 0;
  m_semiTrans = 0;
  m_shadowDx = 2;
  m_shadowDy = 1;
}

const Font *Text::font() const {
  // A slot inside the table can also hold null, so callers test the result and not just the index.
  if (!m_fonts || m_fontIndex < 0 || m_fontIndex >= Fonts::kFontCount) return nullptr;
  return m_fonts[m_fontIndex];
}

float Text::Print(float x, float y, const char *text) {
  if (!text) return 0.0f;
  return PrintN(x, y, text, int(std::strlen(text)));
}

float Text::PrintN(float x, float y, const char *text, int n) {
  if (!text) return x;
  const Font *f = font();
  if (!f || !m_polyBank) return x;
  PolyBank &bank = *m_polyBank;
  if (m_hAlign == 0) x -= float(f->GetWidthN(text, n) >> 1);
  else if (m_hAlign == 2) x -= float(f->GetWidthN(text, n));
  y -= float(vertical(*f, m_vAlign));

  const BankState saved{bank.m_color, bank.m_semiTrans};
  bank.m_semiTrans = m_semiTrans;
  bank.SetTexture(f->m_bitmap);
  float pen = 0.0f;
  // With m_dropShadow 0 the single pass is text; with 2, pass 0 is the shadow and passes 1 and 2
  // are text. A negative value runs no pass, and the print returns 0.
  for (int pass = 0; m_dropShadow >= 0 && pass <= m_dropShadow; ++pass) {
    const bool shadow = pass == 0 && m_dropShadow != 0;
    const float ox = shadow ? x + float(m_shadowDx) : x, oy = shadow ? y + float(m_shadowDy) : y;
    bank.m_color = shadow ? UniColor{16, 16, 16, 70} : m_color;
    // Each pass restarts the pen; the last one is a text pass, so the shadow offset never reaches
    // the returned position.
    pen = ox;
    for (int i = 0; i < n; ++i) {
      const uint8_t c = uint8_t(text[i]);
      if (c == ' ') {
        pen += float(f->m_spaceWidth);
        continue;
      }
      setGlyphRect(bank, *f, c);
      // A font without an image keeps its spacing and draws nothing.
      if (f->m_bitmap) bank.DrawSPRT(pen, oy);
      pen += float(f->m_glyph[c].width + f->m_gap);
    }
  }
  bank.m_color = saved.color;
  bank.m_semiTrans = saved.semiTrans;
  // The uv pairs go back to this fixed 32-texel square, not to what they held before the print.
  const uint16_t defaults[4][2] = {{0, 32}, {32, 32}, {0, 0}, {32, 0}};
  std::memcpy(bank.m_uv, defaults, sizeof defaults);
  return pen;
}

int Text::PrintFixed(int x, int y, const char *text) {
  if (!text) return 0;
  return PrintFixedN(x, y, text, int(std::strlen(text)));
}

int Text::PrintFixedN(int x, int y, const char *text, int n) {
  if (!text) return x;
  const Font *f = font();
  if (!f || !m_polyBank) return x;
  PolyBank &bank = *m_polyBank;
  if (m_hAlign == 0) x -= n * m_fixedSpacing / 2;
  else if (m_hAlign == 2) x -= n * m_fixedSpacing;
  y -= vertical(*f, m_vAlign);

  const BankState saved{bank.m_color, bank.m_semiTrans};
  bank.m_semiTrans = m_semiTrans;
  bank.SetTexture(f->m_bitmap);
  int pen = 0;
  for (int pass = 0; m_dropShadow >= 0 && pass <= m_dropShadow; ++pass) {
    const bool shadow = pass == 0 && m_dropShadow != 0;
    const int ox = shadow ? x + m_shadowDx : x, oy = shadow ? y + m_shadowDy : y;
    bank.m_color = shadow ? UniColor{48, 48, 48, 128} : m_color;
    pen = ox;
    // The pen moves in the loop header so that a skipped space still takes up its cell.
    for (int i = 0; i < n; ++i, pen += m_fixedSpacing) {
      const uint8_t c = uint8_t(text[i]);
      if (c == ' ') continue;
      setGlyphRect(bank, *f, c);
      // Centres the glyph in its cell: spacing 12 and width 7 shift it 2 pixels right, while width
      // 15 shifts it 2 left, over the neighbouring cell.
      const Point at{int16_t(pen + ((m_fixedSpacing - f->m_glyph[c].width) >> 1)), int16_t(oy)};
      if (f->m_bitmap) bank.DrawSPRT(at);
    }
  }
  bank.m_color = saved.color;
  bank.m_semiTrans = saved.semiTrans;
  return pen;
}

void upper(char *text) {
  if (!text) return;
  for (; *text; ++text)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}
