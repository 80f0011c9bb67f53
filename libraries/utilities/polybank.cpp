/*
 * Draws flat lines, quads and textured sprites through the renderer in m_gs. Each corner passes
 * through vertex, which applies m_matrix, and textured shapes take their texel coordinates from
 * m_uv, so matrix, colour, texture and coordinates must be set before the draw call. Without a
 * renderer the draw calls do nothing.
 */
#include "libraries/utilities/polybank.h"

#include <cstdlib>

#include "libraries/graphics/RenderGS.h"
#include "platform/host/settings.h"

namespace {
// Texel coordinates in the renderer's 12.4 fixed point.
void texel(const uint16_t uv[2], short out[2]) {
  // Texel 10 becomes 160. The product is cut to 16 bits, so 4095 gives 65520, which the short
  // holds as -16 with the same bits.
  out[0] = short(uint16_t(uv[0] * 16u));
  out[1] = short(uint16_t(uv[1] * 16u));
}
// The ordinary blend: (source - destination) x source alpha + destination.
void blendOver(IeRenderGS &gs) {
  gs.enableAlphaBlending(true);
  gs.setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaSrc, IeShader::BlendDest);
}
}  // namespace

void PolyBank::Init() {
  // In texture modulation 128 stands for one, so 127 leaves texture colours almost unchanged;
  // alpha 128 is fully opaque.
  m_color = {127, 127, 127, 128};
  m_semiTrans = 0;
  m_matrix = Mat4();
}

void PolyBank::TransformPoint(float v[4]) const {
  const Vec4 r = Vec4(v[0], v[1], v[2], v[3]) * m_matrix;
  v[0] = r.x, v[1] = r.y, v[2] = r.z, v[3] = r.w;
}

void PolyBank::vertex(float x, float y, float out[4]) const {
  out[0] = x, out[1] = y, out[2] = 0.0f, out[3] = 1.0f;
  TransformPoint(out);
}

void PolyBank::Begin() {
  if (m_gs) m_gs->start();
}

void PolyBank::End() {
  if (m_gs) m_gs->finished();
}

// The bitmap is remembered even without a renderer, and the previous one is returned so that a
// caller can put it back.
IeBitmap *PolyBank::SetTexture(IeBitmap *bitmap) {
  IeBitmap *previous = m_texture;
  m_texture = bitmap;
  if (m_gs) m_gs->setTexture(bitmap);
  return previous;
}

void PolyBank::SetTextureEnv() {
  if (!m_gs) return;
  m_gs->setTexturePerspectiveCorrection(false);
  m_gs->setTextureFunction(IeTexture::Modulate);
  m_gs->setTextureMagFilter(IeTexture::Nearest);
  m_gs->setTextureMinFilter(IeTexture::Nearest);
  m_gs->setTextureWrap(IeTexture::Repeat, IeTexture::Repeat);
}

void PolyBank::DrawF2(const LineCoords &line) {
  if (!m_gs) return;
  // m_semiTrans changes only the colour word of lines; quads and sprites here ignore it. No blend
  // mode is set, so a line uses whatever the last draw left.
  const uint32_t colour = m_color.word() | (m_semiTrans ? 0x40000000u : 0u);
  m_gs->setShaderMode(IeShader::Flat);
  m_gs->setTextureMapping(false);
  m_gs->draw(GsLine);
  for (const Point &p : line.p) {
    float v[4];
    vertex(p.x, p.y, v);
    m_gs->addVertex2d(v, colour);
  }
  m_gs->endDraw();
}

void PolyBank::DrawF4(const QuadCoords &quad) {
  if (!m_gs) return;
  m_gs->setShaderMode(IeShader::Flat);
  m_gs->setTextureMapping(false);
  blendOver(*m_gs);
  m_gs->draw(GsTriangleStrip);
  for (const Point &p : quad.p) {
    float v[4];
    vertex(p.x, p.y, v);
    m_gs->addVertex2d(v, m_color.word());
  }
  m_gs->endDraw();
}

void PolyBank::DrawFT4(const QuadCoords &quad) {
  if (!m_gs) return;
  m_gs->setShaderMode(IeShader::Flat);
  m_gs->setTextureMapping(true);
  m_gs->setTextureWrap(IeTexture::Repeat, IeTexture::Repeat);
  blendOver(*m_gs);
  m_gs->draw(GsQuad);
  // Corners are stored in strip order, as DrawF4 sends them; 0, 2, 3, 1 walks round the quad's
  // edge instead.
  for (int corner : {0, 2, 3, 1}) {
    float v[4];
    short uv[2];
    vertex(quad.p[corner].x, quad.p[corner].y, v);
    texel(m_uv[corner], uv);
    m_gs->addVertex2d(v, uv, m_color.word());
  }
  m_gs->endDraw();
}

void PolyBank::DrawSPRT(const Point &p) { DrawSPRT(float(p.x), float(p.y)); }

void PolyBank::DrawSPRT(float x, float y) {
  // Without pictures the sprite (a glyph, most often) is not sent.
  if (!m_gs || !host::settings().pictures) return;
  // Both texel ends count as part of the sprite: u from 10 to 17 gives du = 7 and a width of 8
  // pixels. The absolute value allows a mirrored rectangle.
  const int du = std::abs(int(m_uv[0][0]) - int(m_uv[1][0]));
  const int dv = std::abs(int(m_uv[0][1]) - int(m_uv[1][1]));
  m_gs->setTextureMapping(true);
  blendOver(*m_gs);
  m_gs->enableAlphaTest(true);
  // Pixels with zero alpha are rejected, leaving the background as it was.
  m_gs->setAlphaTest(IeRenderGS::AlphaNotEqual, 0.0f, IeRenderGS::FailKeep);
  m_gs->draw(GsSprite);
  float v0[4], v1[4];
  short uv0[2], uv1[2];
  vertex(x, y, v0);
  vertex(x + float(du + 1), y + float(dv + 1), v1);
  texel(m_uv[0], uv0);
  texel(m_uv[1], uv1);
  m_gs->addVertex2d(v0, uv0, m_color.word());
  m_gs->addVertex2d(v1, uv1, m_color.word());
  m_gs->endDraw();
  // Blending and the alpha test are switched off again so they do not carry over into a following
  // DrawF2, which sets neither.
  m_gs->enableAlphaBlending(false);
  m_gs->enableAlphaTest(false);
}

// Fills only the first two coordinate pairs, the opposite corners DrawSPRT uses; DrawFT4 reads
// four, so its corners 0 and 1 change too.
void PolyBank::SetSpriteRect(int ua, int va, int ub, int vb) {
  m_uv[0][0] = uint16_t(ua), m_uv[0][1] = uint16_t(va);
  m_uv[1][0] = uint16_t(ub), m_uv[1][1] = uint16_t(vb);
}
