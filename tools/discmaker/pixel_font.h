// The stand-in disc's lettering: a 5 x 7 dot font of the printable ASCII characters, which the
// tool scales up into the fonts and the lettered images it writes.
#pragma once

namespace dm {

constexpr int kDotColumns = 5, kDotRows = 7;

// Whether dot (column, row) of character c is set; row 0 is the top. Characters outside ' '..'~'
// have no dots.
bool pixelFontDot(unsigned char c, int column, int row);
// The first and last columns of c that hold a dot; false for a character without dots.
bool pixelFontSpan(unsigned char c, int &first, int &last);

}  // namespace dm
