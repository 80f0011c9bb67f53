/*
 * Plain float colour values whose operations are constexpr and return new objects. Sums and scales
 * are not clamped, so adding 0.8 and 0.5 gives 1.3 and a caller that needs 0..1 must limit the
 * result itself.
 */
#pragma once

// Float colours, components 0..1.
struct ColorRGB {
  float r = 0.0f, g = 0.0f, b = 0.0f;

  constexpr ColorRGB() = default;
  constexpr ColorRGB(float r_, float g_, float b_) : r(r_), g(g_), b(b_) {}

  constexpr ColorRGB operator+(const ColorRGB &c) const { return {r + c.r, g + c.g, b + c.b}; }
  constexpr ColorRGB operator*(float s) const { return {r * s, g * s, b * s}; }
  constexpr bool operator==(const ColorRGB &c) const { return r == c.r && g == c.g && b == c.b; }

  // Only declared here, because the type is still incomplete inside its own body; the constexpr
  // definitions follow it.
  static const ColorRGB WHITE, BLACK;
};

inline constexpr ColorRGB ColorRGB::WHITE{1.0f, 1.0f, 1.0f};
inline constexpr ColorRGB ColorRGB::BLACK{0.0f, 0.0f, 0.0f};

struct ColorRGBA {
  // Alpha starts at 1, so a default colour equals BLACK.
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr ColorRGBA() = default;
  constexpr ColorRGBA(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr ColorRGBA(const ColorRGB &c, float a_) : r(c.r), g(c.g), b(c.b), a(a_) {}

  constexpr ColorRGB rgb() const { return {r, g, b}; }
  constexpr bool operator==(const ColorRGBA &c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }

  static const ColorRGBA WHITE, BLACK;
};

inline constexpr ColorRGBA ColorRGBA::WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr ColorRGBA ColorRGBA::BLACK{0.0f, 0.0f, 0.0f, 1.0f};
