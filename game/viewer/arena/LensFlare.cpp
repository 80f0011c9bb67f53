/*
 * Draws lens flares over the finished picture, dimmed by how much of each light can be seen. The
 * visible pixels around a light are marked in the display's alpha by a depth test, copied into a
 * small cell of an offscreen construction surface and shrunk there to 2 by 2 pixels. That result
 * scales a copy of the flare page, from which the sprites are added to the picture. FlareMgr::draw
 * runs each sampling stage for all its flares before the next stage reads the results, while
 * LensFlare::draw skips the sampling and goes straight from page copy to sprites. Shaders, quads
 * and surfaces are shared through g_flare, which the first flare or SetPage creates.
 */
#include "game/viewer/arena/LensFlare.h"

#include <algorithm>
#include <string>

#include "game/viewer/FrameViewer.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Vec4.h"

namespace {

constexpr float kCentreX = 320.0f, kCentreY = 224.0f;
// A light may lie up to kMargin pixels outside the 640 by 448 picture and still flare.
constexpr float kMargin = 32.0f, kWidth = 640.0f, kHeight = 448.0f;
constexpr float kOnAxis = 0.68f;   // cosine of the widest angle off the view axis that flares
// Cosine, seen from the court centre, at and below which the centre factor is 0.
constexpr float kFromCentre = 0.3f;
constexpr float kSeriesReach = 2.3f;

constexpr int kPsm16 = 2;  // the display's pixel format
constexpr int kTextureFlushReg = 63;
// The screen read as a texture spans its power-of-two buffer.
constexpr float kScreenTexW = 1024.0f, kScreenTexH = 512.0f;
constexpr float kPage = 256.0f;  // the page copy's side, at x 256 in the construction surface
constexpr float kSample = 16.0f;  // the screen area measured around a light
// A set bit in the frame buffer mask protects that bit of the pixel: 0xFFFFFF keeps the three
// colour bytes and lets alpha through, 0xFF000000 does the reverse, and 0 writes everything.
constexpr unsigned kAlphaOnly = 0xFFFFFF, kColourOnly = 0xFF000000u;

// What every flare shares, made with the first.
struct FlareGlobals {
  IeTexture *tx = nullptr;  // the flare page (the manager's)
  IeBitmap *scrBmp = nullptr;
  IeTexture *scrTx = nullptr;
  IeShader *xferShdr = nullptr;
  IeBitmap *constrBmp = nullptr;
  IeTexture *offscrnTx = nullptr;
  IeShader *decalShdr = nullptr;
  IeShader *copyShdr = nullptr;  // clear and mask quads
  IeShader *pageShdr = nullptr;  // the page copy: the copy shader with the page
  IeShader *attenShdr = nullptr;
  IeTransform *clearQuad = nullptr, *maskQuad = nullptr, *pageQuad = nullptr;
  IeShader *flShdr[LensFlare::kElements] = {};
  IeTransform *sprite[LensFlare::kElements] = {};
  IeTransform *glare = nullptr;
  // These sizes stay in use when the construction surface has no bitmap; texture spans and offsets
  // are divided by them.
  float constrW = 512.0f, constrH = 512.0f;
};
// Stays in place when flares and managers are destroyed, so later ones reuse it.
FlareGlobals *g_flare = nullptr;

// Textures made from bitmaps here.
IeTexture *bitmapTexture(IeBitmap *bitmap) {
  auto *tx = new IeTexture(bitmap);
  tx->setMinFilter(IeTexture::Linear);
  tx->setMagFilter(IeTexture::Linear);
  tx->setTextureFunction(IeTexture::Decal);
  tx->setWrapU(IeTexture::Clamp);
  tx->setWrapV(IeTexture::Clamp);
  tx->enablePerspectiveCorrection(false);
  return tx;
}

IeShader *flareShader(IeShader::ShadeMode mode, IeShader::ShadeSource source, IeShader::AlphaSource alpha,
                      IeTexture *texture) {
  auto *shader = new IeShader(IeShader::ShaderType(2));
  shader->setShadeMode(mode);
  shader->setShadeSource(source);
  if (texture) shader->setTexture(texture);
  shader->setAlphaSource(alpha);
  // Blending starts off; a shader that needs it gets it from a following call of blend, which also
  // switches it on.
  shader->enableAlphaBlending(false);
  return shader;
}

// The written colour is (a - b) * c + d, so a zero b and d leave a plain product and a destination
// d makes it additive.
void blend(IeShader *shader, IeShader::ColorBlend a, IeShader::ColorBlend b, IeShader::AlphaBlend c,
           IeShader::ColorBlend d) {
  shader->enableAlphaBlending(true);
  shader->setAlphaBlendFunction(a, b, c, d);
}

// A quad over x0..x1, y0..y1 pixels whose texture runs from (0, 0) at (x0, y0) to the span at
// (x1, y1) (x0 above x1 mirrors it), under a transform of its own.
IeTransform *pixelQuad(float x0, float y0, float x1, float y1, int grid, IeShader *shader, const ColorRGBA &colour,
                       float uSpan, float vSpan) {
  const Vec3 corners[4] = {{x1, y1, 0.0f}, {x0, y1, 0.0f}, {x1, y0, 0.0f}, {x0, y0, 0.0f}};
  auto *t = new IeTransform;
  t->attachChild(new QuadMesh(corners, grid, grid, uSpan, vSpan, shader, colour, false, false));
  t->update();
  return t;
}

// The shared quads are moved right before each draw, so no caller may count on where the last one
// left them.
void place(IeTransform *quad, const Vec3 &at, float scale, IeRenderVU *renderer) {
  quad->setTranslation(at);
  quad->setScale(Vec3(scale, scale, scale));
  quad->update();
  quad->draw(renderer);
}

void flushTextures(IeRenderVU *renderer) { renderer->setGsReg(kTextureFlushReg, 0); }

// The offset mode stays on after this call. Callers set m_uvOffsetMode back to 0 once their quad
// is drawn, or the offset would shift the textures of later draws too.
void uvOffset(IeRenderVU *renderer, float u, float v) {
  renderer->m_uvOffsetMode = 1;
  renderer->setTextureOffsets(Vec2(u, v));
}

float regionWidth(int m) { return LensFlare::g_uvRect[m][2] - LensFlare::g_uvRect[m][0]; }
float regionHeight(int m) { return LensFlare::g_uvRect[m][3] - LensFlare::g_uvRect[m][1]; }

void InitGlobals() {
  auto *g = new FlareGlobals;
  g->scrBmp = new IeBitmap(640, 448, kPsm16, IeBitmap::FrameBuffer1, 0);
  g->scrBmp->incRefCount();
  g->scrTx = bitmapTexture(g->scrBmp);
  g->xferShdr = flareShader(IeShader::Flat, IeShader::ShadeFlat, IeShader::AlphaTexel, g->scrTx);
  // A 16-bit texel has a single alpha bit, so a marked pixel becomes 1.35 and an unmarked one 0.
  // The later passes average these values, and the factor above 1 lets a light that is about three
  // quarters visible already count as full.
  g->xferShdr->setAlphaBitOne(1.35f);
  g->xferShdr->setAlphaBitZero(0.0f);
  // Source colour x source alpha.
  blend(g->xferShdr, IeShader::BlendSource, IeShader::BlendZero, IeShader::AlphaSrc, IeShader::BlendZero);
  // Has to run before s_bitmap[0] is read.
  ConstrSurf::Init(0);
  g->constrBmp = ConstrSurf::s_bitmap[0];
  if (g->constrBmp) {
    g->constrW = float(g->constrBmp->width());
    g->constrH = float(g->constrBmp->height());
  }
  g->offscrnTx = bitmapTexture(g->constrBmp);
  // No blending here: the reducing passes replace what is in their cell, alpha included, and the
  // linear filter does the averaging.
  g->decalShdr = flareShader(IeShader::Flat, IeShader::ShadeFlat, IeShader::AlphaTexel, g->offscrnTx);
  g->attenShdr = flareShader(IeShader::Flat, IeShader::ShadeFlat, IeShader::AlphaTexel, g->offscrnTx);
  // What is there x source alpha.
  blend(g->attenShdr, IeShader::BlendDest, IeShader::BlendZero, IeShader::AlphaSrc, IeShader::BlendZero);
  g->copyShdr = flareShader(IeShader::Gouraud, IeShader::ShadePreLit, IeShader::AlphaSource(1), nullptr);
  g->pageShdr = flareShader(IeShader::Gouraud, IeShader::ShadePreLit, IeShader::AlphaSource(1), nullptr);
  g->clearQuad = pixelQuad(-10, -10, 10, 10, 2, g->copyShdr, ColorRGBA(1, 1, 1, 0), 1, 1);
  g->maskQuad = pixelQuad(-10, -10, 10, 10, 2, g->copyShdr, ColorRGBA(1, 1, 1, 1), 1, 1);
  // The copy runs mirrored in x; the sprites' offsets read it back the right way.
  g->pageQuad = pixelQuad(2 * kPage, 0, kPage, kPage, 2, g->pageShdr, ColorRGBA(1, 1, 1, 1), 1, 1);
  for (int i = 0; i < LensFlare::kElements; ++i) {
    IeShader *s = g->flShdr[i] = flareShader(IeShader::Flat, IeShader::ShadeFlat, IeShader::AlphaConstant, nullptr);
    s->setTexture(g->offscrnTx);
    // Adds its colour x its constant alpha.
    blend(s, IeShader::BlendSource, IeShader::BlendZero, IeShader::AlphaBySource, IeShader::BlendDest);
    s->setConstantAlpha(LensFlare::g_alpha[i]);
    const ColorRGB white(1, 1, 1);
    s->setDiffuseColor(i >= 3 ? white * 0.2f + white * 0.3f : white);
    const int m = LensFlare::g_seriesMap[i];
    // The quad is 200 pixels wide at scale 1. Its span covers one region of the page copy: region
    // 1 is half a page wide, so 128 pixels, or 0.25 of a 512 pixel surface. ApplyFlare adds the
    // region's start as an offset.
    g->sprite[i] = pixelQuad(-100, -100, 100, 100, 8, s, ColorRGBA::WHITE, regionWidth(m) * kPage / g->constrW,
                             regionHeight(m) * kPage / g->constrH);
  }
  // One quad serves all solo glares because g_soloMap names only regions 0 and 2, which have the
  // same size. It shares the shader of sprite 0, so the constant alpha has to be set again before
  // each use.
  g->glare = pixelQuad(-100, -100, 100, 100, 8, g->flShdr[0], ColorRGBA::WHITE, regionWidth(0) * kPage / g->constrW,
                       regionHeight(0) * kPage / g->constrH);
  g_flare = g;
}

}  // namespace

// This table and the next three run in parallel over the elements of a series: page region,
// opacity, scale of the 200 pixel quad, and place on the line. Element 0 uses region 1, is 160
// pixels wide at size factor 1 and sits on the light itself.
const int LensFlare::g_seriesMap[kElements] = {1, 6, 5, 3, 4, 5, 6, 5, 3, 5};
const float LensFlare::g_alpha[kElements] = {1.0f, 0.15f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
const float LensFlare::g_scale[kElements] = {0.8f, 1.4f, 0.2f, 0.2f, 0.15f, 0.2f, 0.35f, 0.5f, 0.3f, 0.15f};
// Share of the way from the light (0) to the far end of the series (1); CalcSeries multiplies it
// by the stretched line.
const float LensFlare::g_dist[kElements] = {0.0f, 0.0f, 0.05f, 0.15f, 0.27f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
const int LensFlare::g_soloMap[3] = {0, 2, 0};
// Left, top, right and bottom of each region as fractions of the page.
const float LensFlare::g_uvRect[7][4] = {{0.0f, 0.0f, 0.5f, 0.5f},     {0.5f, 0.0f, 1.0f, 0.5f},
                                         {0.0f, 0.5f, 0.5f, 1.0f},     {0.5f, 0.5f, 0.75f, 0.75f},
                                         {0.75f, 0.5f, 1.0f, 0.75f},   {0.5f, 0.75f, 0.75f, 1.0f},
                                         {0.75f, 0.75f, 1.0f, 1.0f}};

// The number picks the flare's cells in the construction surface, so flares of one manager need
// different numbers, or one sample overwrites another.
LensFlare::LensFlare(int number, const Vec3 &position)
    : m_number(number), m_cellColumn(number % 4), m_cellRow(number / 4), m_position(position),
      m_previousPosition(position) {
  // Init reads the shared shaders and the surface size, so the globals must exist by then.
  if (!g_flare) InitGlobals();
  Init();
}

LensFlare::~LensFlare() {
  for (IeTransform *quad : m_sampleQuad) delete quad;
}

void LensFlare::Init() {
  const FlareGlobals &g = *g_flare;
  // Each flare has a cell in three strips, all left of the page copy at x 256: 8 by 8 pixels from
  // x 0, 4 by 4 from x 64 and 2 by 2 from x 96. Number 5 is column 1, row 1, and gets (16, 16),
  // (72, 16) and (104, 16).
  const float cx = 16.0f * float(m_cellColumn), cy = 16.0f * float(m_cellRow);
  const float w = g.constrW, h = g.constrH;
  const ColorRGBA white = ColorRGBA::WHITE;
  m_sampleQuad[0] = pixelQuad(cx, cy, cx + 8, cy + 8, 2, g.xferShdr, white, kSample / kScreenTexW, kSample / kScreenTexH);
  m_sampleQuad[1] = pixelQuad(64 + 8 * float(m_cellColumn), cy, 68 + 8 * float(m_cellColumn), cy + 4, 2, g.decalShdr,
                              white, 8 / w, 8 / h);
  m_sampleQuad[2] = pixelQuad(96 + 8 * float(m_cellColumn), cy, 98 + 8 * float(m_cellColumn), cy + 2, 2, g.decalShdr,
                              white, 4 / w, 4 / h);
  // Not a cell but the whole page copy, covered by the flare's 2 by 2 result stretched over it.
  m_sampleQuad[3] = pixelQuad(kPage, 0, 2 * kPage, kPage, 2, g.attenShdr, white, 2 / w, 2 / h);
}

void LensFlare::SetPage(IeTexture *page) {
  if (!g_flare) InitGlobals();
  g_flare->tx = page;
  // Only the copy shader needs the page; the sprites read the copy in the construction surface.
  g_flare->pageShdr->setTexture(page);
}

void LensFlare::update(IeCamera *camera) {
  // Until a camera has been given here, draw does nothing.
  m_camera = camera;
  m_elements = m_kind == Series ? kElements : 1;
}

void LensFlare::CalcArea(const Mat4 &screenTransform) {
  m_onScreen = 0;
  const Vec4 h = Vec4(m_previousPosition) * screenTransform;
  // A negative w is behind the camera, where the division would flip the point onto the screen.
  if (h.w < 0.0f) return;
  const float x = h.x / h.w + kCentreX, y = h.y / h.w + kCentreY;
  if (x < -kMargin || x > kWidth + kMargin || y < -kMargin || y > kHeight + kMargin) return;
  // Dividing by w - 4 instead of w raises the depth for a positive z and a w above 4, at w = 100
  // by about 4 percent. The depth tests pass on greater or equal, so the mask is tested slightly
  // nearer than the light.
  m_screenPosition = Vec3(x, y, h.z / (h.w - 4.0f));
  m_onScreen = 1;
}

void LensFlare::CalcStrength(const Vec3 &eye, const Vec3 &viewDirection, bool fromCourtCentre) {
  const float a = viewDirection.dot((m_position - eye).normalizedOrZero());
  if (a < kOnAxis) {
    m_strength = 0.0f;
    return;
  }
  // Runs from 0 at the edge of the cone to 1 straight ahead: a cosine of 0.84 gives 0.16 / 0.32 =
  // 0.5.
  const float s = std::min(1.0f, (a - kOnAxis) / (1.0f - kOnAxis));
  if (!fromCourtCentre) {
    m_strength = s;
    return;
  }
  // The position taken as a direction from the origin: the view must also point toward the light
  // as seen from the court centre. A cosine of 0.65 gives 0.35 / 0.7 = 0.5 and halves the
  // strength.
  const float b = viewDirection.dot(m_position.normalizedOrZero());
  const float f = b < kFromCentre ? 0.0f : (b - kFromCentre) / (1.0f - kFromCentre);
  m_strength = std::min(1.0f, s * f);
}

void LensFlare::CalcSeries() {
  const Vec3 &p = m_screenPosition;
  if (m_kind != Series) {
    m_elementPosition[0] = p;
    m_elements = 1;
    return;
  }
  // The line from the light through the screen's centre, stretched past it. For a light at x 120
  // the step is 200 * 2.3 = 460, so the last element lands at x 580 on the other side.
  const Vec3 d = (Vec3(kCentreX, kCentreY, 0.0f) - p) * kSeriesReach;
  for (int i = 0; i < kElements; ++i) m_elementPosition[i] = p + d * g_dist[i];
  m_elements = kElements;
}

void LensFlare::CalcSampArea(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection) {
  CalcArea(screenTransform);
  if (!m_onScreen) return;
  CalcStrength(eye, viewDirection);
  if (m_strength != 0.0f)
    CalcSeries();
  else
    m_onScreen = 0;
}

void LensFlare::SampleScreen(IeRenderVU *r) {
  if (!m_onScreen) return;
  const FlareGlobals &g = *g_flare;
  const Vec3 &p = m_screenPosition;
  // Alpha 0 over the 20 x 20 pixels around the light, then 1 where its depth wins.
  r->setFrameBufferMask(kAlphaOnly);
  r->setDepthTest(IeRenderVU::DepthAlways);
  r->enableDepthWrites(false);
  // The cleared square reaches 2 pixels past the 16 by 16 sample on each side, so filtering at the
  // sample's edge still reads marked or cleared pixels.
  place(g.clearQuad, Vec3(p.x, p.y, 0.0f), 1.0f, r);
  r->setDepthTest(IeRenderVU::DepthGEqual);
  place(g.maskQuad, p, 1.0f, r);
  r->setFrameBufferMask(0);
  r->setDepthTest(IeRenderVU::DepthAlways);
}

// Leaves the construction surface as the render target for AquireSample and ReduceSample; the zero
// clear is also the value of a cell nobody writes.
void LensFlare::ClearConstrBuf(IeRenderVU *r) {
  const FlareGlobals &g = *g_flare;
  r->setRenderSurface(g.constrBmp, 0);
  r->enableDepthWrites(false);
  r->setDepthTest(IeRenderVU::DepthAlways);
  r->set2DOffscreenView();
  r->setFrameBufferMask(0);
  r->clearColor(0);
}

void LensFlare::AquireSample(IeRenderVU *r) {
  if (!m_onScreen) return;
  float u = m_screenPosition.x - kSample / 2, v = m_screenPosition.y - kSample / 2;
  // Past the screen's last pixel the cell keeps its cleared 0: the flare is drawn fully dark.
  if (u >= kWidth - 1 || v >= kHeight - 1) return;
  // Near the right or bottom edge the sample slides back inside the picture: a light at x 639
  // would start at 631 and is read from 624.
  u = std::min(u, kWidth - kSample);
  v = std::min(v, kHeight - kSample);
  uvOffset(r, u / kScreenTexW, v / kScreenTexH);
  m_sampleQuad[0]->draw(r);
  r->m_uvOffsetMode = 0;
}

void LensFlare::ReduceSample(IeRenderVU *r, int pass) {
  if (!m_onScreen) return;
  const FlareGlobals &g = *g_flare;
  const float col = float(m_cellColumn), row = float(m_cellRow);
  // Pass 0 shrinks the 8 by 8 cell to 4 by 4, and pass 1 shrinks that to 2 by 2, so pass 1 must
  // follow pass 0.
  const float u = pass == 0 ? 16 * col : 8 * col + 64;
  uvOffset(r, u / g.constrW, 16 * row / g.constrH);
  m_sampleQuad[pass == 0 ? 1 : 2]->draw(r);
  r->m_uvOffsetMode = 0;
}

void LensFlare::CopyFlareTx(IeRenderVU *r) {
  // Needed for every flare but the first, as AttenuateFlare leaves the mask on colour only.
  r->setFrameBufferMask(0);
  r->enableAlphaTest(true);
  g_flare->pageQuad->draw(r);
}

void LensFlare::AttenuateFlare(IeRenderVU *r) {
  const FlareGlobals &g = *g_flare;
  uvOffset(r, (8 * float(m_cellColumn) + 96) / g.constrW, 16 * float(m_cellRow) / g.constrH);
  r->enableAlphaTest(false);
  m_sampleQuad[3]->draw(r);
  r->m_uvOffsetMode = 0;
  // The sprites that follow change the picture's colour and leave its alpha alone.
  r->setFrameBufferMask(kColourOnly);
}

void LensFlare::Flush(IeRenderVU *r) { r->flushQueue(false); }

// The page copy has one place shared by all flares, so each flare copies, dims and draws its
// sprites before the next one overwrites it. The flush comes before the sprites because they read
// what was just drawn.
void LensFlare::GenerateFlare(IeRenderVU *r) {
  if (!m_onScreen) return;
  r->setRenderSurface(g_flare->constrBmp, 0);
  r->set2DOffscreenView();
  CopyFlareTx(r);
  AttenuateFlare(r);
  Flush(r);
  r->restoreRenderSurface();
  r->setView2D();
  for (int i = 0; i < m_elements; ++i) ApplyFlare(r, i);
}

void LensFlare::ApplyFlare(IeRenderVU *r, int i) {
  const FlareGlobals &g = *g_flare;
  float size;
  int m;
  IeTransform *quad;
  if (m_kind == Series) {
    size = g_scale[i] * m_sizeFactor;
    m = g_seriesMap[i];
    quad = g.sprite[i];
    // Only the first element follows the view angle; the others keep the alpha from InitGlobals
    // and are dimmed through the page copy alone.
    if (i == 0) g.flShdr[0]->setConstantAlpha(g_alpha[0] * m_strength);
  } else {
    size = g_glScale * m_sizeFactor;
    m = GlareRegion();
    quad = g.glare;
    g.flShdr[0]->setConstantAlpha(g_glAlpha * m_strength);
  }
  r->enableAlphaTest(true);
  // The mirrored copy has page u = 0 at x 512 and u = 1 at x 256, so a region starts at its right
  // edge: region 0 ends at u 0.5 and starts at x (2 - 0.5) * 256 = 384.
  uvOffset(r, (2.0f - g_uvRect[m][2]) * kPage / g.constrW, g_uvRect[m][1] * kPage / g.constrH);
  place(quad, m_elementPosition[i], size, r);
  r->m_uvOffsetMode = 0;
}

void LensFlare::draw(IeRenderVU *r, float factor) {
  if (!m_camera) return;
  m_sizeFactor = factor;
  CalcArea(r->screenTransform());
  if (!m_onScreen) return;
  CalcSeries();
  // This flare moves with its user in its camera's own space (the logo wipe's, whose camera
  // looks back toward the origin): the court centre's factor would keep it dark always.
  CalcStrength(m_camera->worldLocation(), m_camera->worldDirection(), false);
  if (m_strength == 0.0f) return;
  // The page's clear texels cut away, as the manager's passes do: the renderer's own alpha test
  // passes nothing.
  r->setAlphaTest(IeRenderVU::AlphaNotEqual, 0.0f, IeRenderVU::FailKeep);
  r->enableDither(false);
  r->setRenderSurface(g_flare->constrBmp, 0);
  r->set2DOffscreenView();
  r->enableDepthWrites(false);
  r->setDepthTest(IeRenderVU::DepthAlways);
  // Without AttenuateFlare the page keeps its full brightness: geometry in front of the light does
  // not dim this flare.
  CopyFlareTx(r);
  // The sprites go over the picture, not into the page copy they read.
  r->restoreRenderSurface();
  r->setView2D();
  for (int i = 0; i < m_elements; ++i) ApplyFlare(r, i);
  r->enableAlphaTest(false);
  r->enableDither(true);
  r->enableDepthWrites(true);
  r->setDepthTest(IeRenderVU::DepthGEqual);
  r->setView3D();
  m_camera->setRenderView(r);
}

FlareMgr::~FlareMgr() {
  // Flares passed to addFlare belong to the manager from then on.
  for (int i = 0; i < m_count; ++i) delete m_flare[i];
  if (m_page) {
    // Clears the shared page only if it is still this one, so another manager's page stays set.
    if (g_flare && g_flare->tx == m_page) LensFlare::SetPage(nullptr);
    delete m_page;
  }
}

void FlareMgr::init(int arena) {
  auto *page = new IeTexture(std::string(arena % 2 == 0 ? "FlarePage.gst" : "FLPage2.gst"));
  page->setMinFilter(IeTexture::Linear);
  page->setMagFilter(IeTexture::Linear);
  page->setWrapU(IeTexture::Clamp);
  page->setWrapV(IeTexture::Clamp);
  page->setTextureFunction(IeTexture::Modulate);
  LensFlare::SetPage(page);
  // The old page goes only after the new one is set, so the shared shader does not point at a
  // deleted texture.
  delete m_page;
  m_page = page;
}

void FlareMgr::draw(IeRenderVU *r, IeCamera *camera) {
  if (!m_count || !camera) return;
  const int n = CalcSampAreas(r->screenTransform(), camera->worldLocation(), camera->worldDirection());
  // With one flare on screen, at least one GenerateFlare gets as far as restoreRenderSurface,
  // which undoes the target set by ClearConstrBuf.
  if (!n) return;
  r->setView2D();
  r->setAlphaTest(IeRenderVU::AlphaNotEqual, 0.0f, IeRenderVU::FailKeep);
  r->enableDither(false);
  r->enableAlphaTest(false);
  // The display buffer's texture reads what was drawn this frame.
  g_flare->scrBmp->markDirty();
  // All marks are made while the display is still the render target, before any cell is copied
  // from it.
  for (int i = 0; i < m_count; ++i) m_flare[i]->SampleScreen(r);
  LensFlare::ClearConstrBuf(r);
  // Few flares leave too little work between a pass and the next one's reads.
  const bool flushes = n < 3;
  if (flushes) flushTextures(r);
  for (int i = 0; i < m_count; ++i) m_flare[i]->AquireSample(r);
  if (flushes) flushTextures(r);
  for (int i = 0; i < m_count; ++i) m_flare[i]->ReduceSample(r, 0);
  if (flushes) flushTextures(r);
  for (int i = 0; i < m_count; ++i) m_flare[i]->ReduceSample(r, 1);
  if (flushes) flushTextures(r);
  for (int i = 0; i < m_count; ++i) m_flare[i]->GenerateFlare(r);
  // From here the state goes back to 3D drawing, including the camera's view, which the 2D views
  // replaced.
  r->enableAlphaTest(false);
  r->enableDither(true);
  r->enableDepthWrites(true);
  r->setDepthTest(IeRenderVU::DepthGEqual);
  r->setView3D();
  camera->setRenderView(r);
}

void FlareMgr::addFlare(LensFlare *flare) {
  // A flare beyond the limit is not stored, so the manager neither draws nor deletes it.
  if (m_count >= kMaxFlares) return;
  m_flare[m_count++] = flare;
}

int FlareMgr::CalcSampAreas(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection) {
  int n = 0;
  for (int i = 0; i < m_count; ++i) {
    m_flare[i]->CalcSampArea(screenTransform, eye, viewDirection);
    // m_onScreen is 0 or 1, so the sum is the number of flares to draw.
    n += m_flare[i]->m_onScreen;
  }
  return n;
}
