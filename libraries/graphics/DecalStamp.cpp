/*
 * Paints a decal texture by drawing textured primitives into its levels through one shared
 * renderer. The expected order is init, initRenderState, drawBase, the decals, drawMipmaps, then
 * resetRenderState. drawBase selects the level whose size targetSize then gives to every decal,
 * and drawMipmaps continues below it. Each decal overload fills the shared corner arrays vp and st
 * and passes them to the strip form of drawQuadTx. Because renderer, colour, base level and
 * corners are static, two stamps cannot interleave their painting.
 */
#include "libraries/graphics/DecalStamp.h"

#include <algorithm>
#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/TextureDecal.h"
#include "platform/gs/regs.h"

IeRenderGS IeDecalStamp::s_rgs;
uint32_t IeDecalStamp::s_color = 0xFFFFFFFFu;
unsigned int IeDecalStamp::s_baseLevel = 0;
float IeDecalStamp::vp[4][4] = {};
float IeDecalStamp::st[4][2] = {};

namespace {

constexpr unsigned kOwnColours = 0xFFFFFFFFu;
// Vertices a stamp draw may take; a band is a sprite of two.
constexpr unsigned kStampVertices = 18;
constexpr int kBandsPerDraw = int(kStampVertices / 2);

}  // namespace

void IeDecalStamp::init() {
  IeDisplay *display = IeDisplay::s_instance;
  // Already bound to this display, so repeated calls cost nothing; a new display sets the renderer
  // up again.
  if (s_rgs.displayTarget() == display) return;
  s_rgs.setDisplayTarget(display);
  s_rgs.initialize();
  s_rgs.setMaxVerticesPerPrimitive(kStampVertices);
}

void IeDecalStamp::initRenderState() {
  s_rgs.useScreenCoordinates(IeRenderGS::ScreenPixels);
  s_rgs.setShaderMode(IeShader::Flat);
  s_rgs.setTextureFunction(IeTexture::Decal);
  s_rgs.setTextureWrap(IeTexture::Clamp, IeTexture::Clamp);
  s_rgs.setTexturePerspectiveCorrection(false);
  s_rgs.setTextureLODFixed(0);
  s_rgs.enableDepthBuffer(false);
  s_rgs.enableDepthWrites(false);
  s_rgs.setDepthTest(IeRenderGS::DepthAlways);
  s_rgs.enableAlphaBlending(false);
  // Blending is still off here, but a stamp that only enables it gets the source mixed over the
  // target by source alpha.
  s_rgs.setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaSrc, IeShader::BlendDest);
  s_rgs.setTextureMapping(true);
  s_baseDrawn = false;
}

void IeDecalStamp::resetRenderState() {
  s_rgs.setShaderMode(IeShader::Gouraud);
  s_rgs.setTexturePerspectiveCorrection(true);
  s_rgs.enableDepthBuffer(true);
  s_rgs.enableDepthWrites(true);
  s_rgs.setDepthTest(IeRenderGS::DepthGreater);
  s_rgs.enableAlphaBlending(false);
  // The GS may still hold old texels of memory just drawn into, so its texture buffer is
  // invalidated before the target is sampled.
  s_rgs.setGsReg(gs::TEXFLUSH, 0);
  s_rgs.restoreRenderSurface();
}

void IeDecalStamp::setDecalColor(unsigned int rgba) {
  s_rgs.setTextureFunction(rgba == kOwnColours ? IeTexture::Decal : IeTexture::Modulate);
  s_color = rgba;
}

// Size of the base level, not of the whole texture: a 256 wide target at base level 1 gives 128.
// Without a target both are 0.
void IeDecalStamp::targetSize(float &w, float &h) const {
  const IeBitmap *t = m_target ? m_target->bitmap() : nullptr;
  w = t ? float(t->width() >> s_baseLevel) : 0.0f;
  h = t ? float(t->height() >> s_baseLevel) : 0.0f;
}

void IeDecalStamp::drawBase(IeBitmap *source, unsigned int level) {
  IeBitmap *t = m_target ? m_target->bitmap() : nullptr;
  if (!t || !source) return;
  s_baseLevel = level;
  // At equal sizes nearest sampling copies texels unblended; otherwise the source is scaled
  // bilinearly. Both paths leave bilinear filtering on for the decals that follow.
  const bool same = source->width() == t->width() && source->height() == t->height();
  if (same) {
    s_rgs.setTextureMagFilter(IeTexture::Nearest);
    s_rgs.setTextureMinFilter(IeTexture::Nearest);
  } else {
    s_rgs.setTextureMagFilter(IeTexture::Linear);
    s_rgs.setTextureMinFilter(IeTexture::Linear);
  }
  s_rgs.setRenderSurface(t, 0, int(level));
  if (level > 0) s_rgs.setTextureLODFixed(0);
  drawQuadTx(DecalRect{0, 0, float(t->width() >> level), float(t->height() >> level)}, source);
  s_baseDrawn = true;
  if (same) {
    s_rgs.setTextureMagFilter(IeTexture::Linear);
    s_rgs.setTextureMinFilter(IeTexture::Linear);
  }
}

void IeDecalStamp::drawMipmaps() {
  IeBitmap *t = m_target ? m_target->bitmap() : nullptr;
  if (!t) return;
  float w, h;
  targetSize(w, h);
  DecalRect rect{0, 0, w, h};
  // The level of detail must select the source level. Starting below level 0, the first source is
  // already a smaller level, so the mipmap filter is needed at once; otherwise it is switched on
  // after level 1, which reads level 0.
  if (s_baseLevel > 0) s_rgs.setTextureMinFilter(IeTexture::LinearMipmapNearest);
  s_rgs.enableAlphaBlending(false);
  for (int k = int(s_baseLevel) + 1; k <= t->mipCount(); ++k) {
    // Level k sampled from level k - 1 of the same texture.
    s_rgs.setRenderSurface(t, 0, k);
    // Sixteen units make one level: drawing level 3 reads level 2 with a value of 32.
    s_rgs.setTextureLODFixed(short((k - 1) * 16));
    rect.w *= 0.5f;
    rect.h *= 0.5f;
    drawQuadTx(rect, t);
    if (k == 1) s_rgs.setTextureMinFilter(IeTexture::LinearMipmapNearest);
  }
}

void IeDecalStamp::drawQuadTx(const DecalRect &rect, IeBitmap *source) {
  if (!source) return;
  s_rgs.setTexture(source);
  // A 256 wide source gives 4 bands; over a 128 pixel rectangle, band 1 covers x 32 to 64 and s
  // 0.25 to 0.5. A 1024 wide source gives 16 bands, sent as draws of 9 and 7.
  const int n = bandsFor(source->width());
  const float bw = rect.w / float(n);
  // A draw holds at most kBandsPerDraw bands.
  for (int first = 0; first < n; first += kBandsPerDraw) {
    s_rgs.draw(GsSprite);
    for (int k = first; k < std::min(n, first + kBandsPerDraw); ++k) {
      const float p0[4] = {rect.x + float(k) * bw, rect.y, 0, 1}, p1[4] = {rect.x + float(k + 1) * bw, rect.y + rect.h, 0, 1};
      const float st0[2] = {float(k) / float(n), 0}, st1[2] = {float(k + 1) / float(n), 1};
      // The decal colour in s_color is not applied to bands, only to the strip form.
      s_rgs.addVertex2d(p0, st0, kOwnColours);
      s_rgs.addVertex2d(p1, st1, kOwnColours);
    }
    s_rgs.endDraw();
  }
}

void IeDecalStamp::drawQuadTx(IeBitmap *source) {
  if (!source) return;
  s_rgs.setTexture(source);
  s_rgs.draw(GsTriangleStrip);
  for (int i = 0; i < 4; ++i) {
    if (s_color == kOwnColours)
      s_rgs.addVertex2d(vp[i], st[i]);
    else
      s_rgs.addVertex2d(vp[i], st[i], s_color);
  }
  s_rgs.endDraw();
}

void IeDecalStamp::mapSource(const DecalRect &r, const IeBitmap *source) {
  const float sw = float(source->width()), sh = float(source->height());
  for (int i = 0; i < 4; ++i) {
    const float b0 = float(i & 1), b1 = float(i >> 1);
    st[i][0] = r.x / sw + (r.w / sw) * b0;
    st[i][1] = 1.0f - r.y / sh - r.h / sh + (r.h / sh) * b1;
    vp[i][2] = 0.0f;
    vp[i][3] = 1.0f;
  }
}

void IeDecalStamp::drawDecal(const DecalRect &r, const DecalRegion &g, IeBitmap *source) {
  // The height divides the aspect below, so an empty rectangle is refused, as is a zero target
  // size.
  if (!source || r.h == 0.0f) return;
  float w, h;
  targetSize(w, h);
  if (w <= 0.0f || h <= 0.0f) return;
  mapSource(r, source);
  const float height = h * g.size;
  // The target's own aspect cancels out: a 64x32 source at size 0.5 on a 256x128 target is 64 high
  // with a half width of 64, so it stays 2 to 1.
  const float halfWidth = w * ((r.w / r.h) / (w / h)) * g.size * 0.5f;
  const float a = g.angle * 0.017453292f, c = std::cos(a), s = std::sin(a);
  for (int i = 0; i < 4; ++i) {
    const bool b0 = i & 1, b1 = i >> 1;
    // Corners 0 and 1 lie either side of the anchor along (c, -s); corners 2 and 3 are moved on by
    // the height along (s, c). At angle 0 the decal extends down the rows from its anchor.
    vp[i][0] = w * g.u + (b0 ? halfWidth * c : -halfWidth * c) + (b1 ? height * s : 0.0f);
    vp[i][1] = h * g.v + (b0 ? -halfWidth * s : halfWidth * s) + (b1 ? height * c : 0.0f);
  }
  drawQuadTx(source);
}

void IeDecalStamp::drawDecal(const DecalRect &r, const DecalRect &d, IeBitmap *source) {
  if (!source) return;
  float w, h;
  targetSize(w, h);
  mapSource(r, source);
  for (int i = 0; i < 4; ++i) {
    vp[i][0] = w * d.x + ((i & 1) ? w * d.w : 0.0f);
    // Flips y from the last row: y 0.25 and height 0.5 on 128 rows cover rows 32 to 96.
    vp[i][1] = h * (1.0f - (d.y + d.h)) + ((i >> 1) ? h * d.h : 0.0f);
  }
  drawQuadTx(source);
}

void IeDecalStamp::drawDecal(const DecalRect &r, const Point2F *p, IeBitmap *source) {
  if (!source || !p) return;
  float w, h;
  targetSize(w, h);
  mapSource(r, source);
  for (int i = 0; i < 4; ++i) {
    vp[i][0] = p[i].x * w;
    vp[i][1] = p[i].y * h;
  }
  drawQuadTx(source);
}

// The caller owns the returned bitmap.
IeBitmap *IeDecalStamp::loadBitmap(const char *name, int reduce) {
  if (!name) return nullptr;
  auto *bitmap = new IeBitmap;
  IeGstFile file(name);
  if (!(reduce ? file.loadReduced(bitmap, reduce) : file.load(bitmap))) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

IeBitmap *IeDecalStamp::loadBitmap(FileBuf *file, IeBitmap *into) {
  IeBitmap *bitmap = into ? into : new IeBitmap;
  if (!file || !IeGstFile::loadBitmap(file, bitmap)) {
    // This also deletes a bitmap passed in as into, even when file is null, so it must come from
    // new and the caller must drop its pointer on a null result.
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}
