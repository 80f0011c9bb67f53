// Strings printed with the on-screen display's fonts, one sprite a glyph: proportionally or in
// fixed cells, aligned, with an optional drop shadow. The display's users set the public fields
// before each print.
#pragma once

#include <cstdint>

#include "libraries/utilities/polybank.h"

struct Font;

class Text {
 public:
  // Binds the bank and the font table and sets the defaults below.
  void Init(PolyBank *polyBank, Font **fonts);
  // The pen x after the last glyph; 0 for null text.
  float Print(float x, float y, const char *text);
  float PrintN(float x, float y, const char *text, int n);
  int PrintFixed(int x, int y, const char *text);
  int PrintFixedN(int x, int y, const char *text, int n);

  PolyBank *m_polyBank = nullptr;
  Font **m_fonts = nullptr;
  UniColor m_color{127, 127, 127, 128};
  int32_t m_hAlign = 1;  // 0 centred on x, 1 starting at x, 2 ending at x
  int32_t m_vAlign = 1;  // 0 centred on y, 1 top at y, 2 bottom at y
  int32_t m_fixedSpacing = 12;
  int32_t m_fontIndex = 0;
  int32_t m_dropShadow = 0;  // n > 0: a shadow pass, then n text passes
  int32_t m_semiTrans = 0;
  int32_t m_shadowDx = 2, m_shadowDy = 1;

 private:
  const Font *font() const;
};

// 'a'..'z' to capitals in place; every other byte stays.
void upper(char *text);
