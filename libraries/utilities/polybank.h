// Single screen-space primitives of the on-screen display through the direct renderer: a flat
// line, a flat quad, a textured quad and a texel-exact sprite. Every call issues one primitive at
// once; nothing is batched or kept. The display's users set the public fields (colour, texture
// rectangle) before each call.
#pragma once

#include <cstdint>

#include "libraries/math/Mat4.h"

class IeBitmap;
class IeRenderGS;

// Red, green, blue, alpha bytes; 128 is full intensity and full opacity.
struct UniColor {
  uint8_t r = 0, g = 0, b = 0, a = 128;
  // As a vertex colour word: red in the low byte.
  uint32_t word() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
  bool operator==(const UniColor &) const = default;
};

// Screen pixels.
struct Point {
  int16_t x = 0, y = 0;
};

struct LineCoords {
  Point p[2];  // start, end
};

// Triangle-strip order: top-left, top-right, bottom-left, bottom-right.
struct QuadCoords {
  Point p[4];
};

struct RECT {
  int16_t x = 0, y = 0, w = 0, h = 0;
};

class PolyBank {
 public:
  // Colour (127, 127, 127, 128), lines opaque, identity matrix.
  void Init();
  void setMatrix(const Mat4 &m) { m_matrix = m; }
  // v = v through the matrix, in place (x, y, z, w).
  void TransformPoint(float v[4]) const;
  void Begin();
  void End();
  // The previous texture.
  IeBitmap *SetTexture(IeBitmap *bitmap);
  // Affine texturing, modulated, nearest texels, repeating in both directions.
  void SetTextureEnv();

  void DrawF2(const LineCoords &line);
  void DrawF4(const QuadCoords &quad);
  // Corners 0, 2, 3, 1 with uv pairs 0, 2, 3, 1, as one quad.
  void DrawFT4(const QuadCoords &quad);
  // A sprite |du| + 1 by |dv| + 1 pixels from uv pair 0 to uv pair 1; texels of alpha 0 are not
  // drawn.
  void DrawSPRT(const Point &p);
  void DrawSPRT(float x, float y);
  // The texture rectangle of a sprite: pair 0 (ua, va) at the top-left, pair 1 (ub, vb) at the
  // bottom-right.
  void SetSpriteRect(int ua, int va, int ub, int vb);

  IeRenderGS *m_gs = nullptr;
  Mat4 m_matrix;
  UniColor m_color{127, 127, 127, 128};
  int32_t m_semiTrans = 0;  // lines drawn semi-transparent
  IeBitmap *m_texture = nullptr;
  uint16_t m_uv[4][2] = {};

 private:
  // The vertex through the matrix, as the renderer takes it.
  void vertex(float x, float y, float out[4]) const;
};
