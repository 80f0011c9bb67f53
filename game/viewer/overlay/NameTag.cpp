/*
 * Draws the labels that follow players and the arrows that point to receivers, as quads in screen
 * pixels. An update stores the target and the state, and a draw shows them; a tag's age advances
 * in draw, so a tag that is not drawn does not fade. The images are static and shared: the first
 * object built loads them, ReleaseImages frees them, and each pointer may be null. Tag text goes
 * through the shared polybank and text of OSD, which a tag points at its own renderer first.
 */
#include "game/viewer/overlay/NameTag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/math/Vec2.h"
#include "libraries/utilities/filebuf.h"

IeBitmap *NameTag::g_bm = nullptr;
IeBitmap *NameTag::g_turbo = nullptr;
bool NameTag::s_imagesLoaded = false;
IeBitmap *Arrow::g_arrowBm = nullptr;
IeBitmap *Arrow::g_xBm = nullptr;
IeBitmap *Arrow::g_crcBm = nullptr;
IeBitmap *Arrow::g_r2Bm = nullptr;
IeBitmap *Arrow::g_sqrBm = nullptr;
IeBitmap *Arrow::g_triBm = nullptr;
bool Arrow::s_imagesLoaded = false;

// The caller owns the result; the shared images made here are freed through deleteImage. A failed
// load deletes the unfilled bitmap and returns null, which the draw code tests before it sets a
// texture.
IeBitmap *OverlayBitmap(const char *name) {
  IeBitmap *bitmap = new IeBitmap();
  if (!IeGstFile(name).load(bitmap)) {
    std::fprintf(stderr, "hoopdemo: %s cannot be read; what it shows is left out\n", name);
    delete bitmap;
    return nullptr;
  }
  if (bitmap->bitsPerPixel() == 8) bitmap->setFlags(bitmap->flags() | IeBitmap::ColorKey);
  return bitmap;
}

namespace {

// Screen-pixel drawing with depth test always and blending (0, 1, 0, 1) when asked.
void overlayModes(IeRenderGS *gs, bool blend) {
  gs->setShaderMode(IeShader::Flat);
  gs->setDepthTest(IeRenderGS::DepthAlways);
  // Mapping starts off and overlayTexture turns it on, so overlayTexture has to come after this
  // call.
  gs->setTextureMapping(false);
  gs->useScreenCoordinates(IeRenderGS::ScreenPixels);
  gs->enableAlphaBlending(blend);
  if (blend) gs->setAlphaBlendFunction(IeShader::BlendSource, IeShader::BlendDest, IeShader::AlphaSrc, IeShader::BlendDest);
}

void overlayTexture(IeRenderGS *gs, IeBitmap *bitmap) {
  gs->setTextureMinFilter(IeTexture::LinearMipmapNearest);
  gs->setTextureMagFilter(IeTexture::Linear);
  gs->setTextureFunction(IeTexture::Modulate);
  gs->setTexture(bitmap);
  gs->setTextureMapping(true);
}

// A strip of four corners (x, y) offset by (ox, oy), with uv and one colour.
void strip(IeRenderGS *gs, const float corners[4][2], float ox, float oy, const float uv[4][2], uint32_t rgba) {
  gs->draw(GsTriangleStrip);
  // Corners come row by row, not round the edge: the two triangles of the strip share the middle
  // two points, and any other order would fold the quad.
  for (int i = 0; i < 4; ++i) {
    const float p[4] = {corners[i][0] + ox, corners[i][1] + oy, 0.0f, 1.0f};
    gs->addVertex2d(p, uv[i], rgba);
  }
  gs->endDraw();
}

void deleteImage(IeBitmap *&b) {
  delete b;
  b = nullptr;
}

}  // namespace

// -- Name tags ---------------------------------------------------------------------------------

NameTag::NameTag() {
  if (!s_imagesLoaded) {
    // Set before the loading, so a missing image is reported once and not tried again by each new
    // tag.
    s_imagesLoaded = true;
    g_bm = OverlayBitmap("NameTag1.gst");
    g_turbo = OverlayBitmap("turbo.gst");
  }
  // At 30 frames a second each frame counts double, so a tag lasts as long as it does at 60. The
  // rate is read once, when the tag is built.
  m_ageStep = BaseViewer::s_frameRate == 30 ? 2 : 1;
}

void NameTag::ReleaseImages() {
  deleteImage(g_bm);
  deleteImage(g_turbo);
  s_imagesLoaded = false;
}

void NameTag::Init(const char *name, int number, int slot) {
  m_slot = slot;
  substitute(name, number);
}

void NameTag::substitute(const char *name, int number) {
  m_number = number;
  // A name longer than the field ends in the last character that fits.
  std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
  // makeMesh moves the tag off screen and hide sets its age to 0, which makes the next update
  // start it from the bottom edge.
  makeMesh(int(std::strlen(m_name)));
  hide();
}

void NameTag::makeMesh(int n) {
  const float half = kWidth / 2;
  float hw = half, base = 18.0f;
  // Longer names widen the backing, not its height: half widths are 70 up to 8 characters, about
  // 93.3 from 9 and 108.9 from 12. The text offset is base minus half width, so a short name gives
  // 18 - 70 = -52.
  if (n >= 12)
    hw = half + half / 1.8f, base = 28.0f;
  else if (n >= 9)
    hw = half + half / 3.0f, base = 24.0f;
  const float hh = kHeight / 2;
  const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};
  for (int i = 0; i < 4; ++i) {
    m_quad[i][0] = corners[i][0], m_quad[i][1] = corners[i][1];
    m_quad[i][2] = 0.0f, m_quad[i][3] = 1.0f;
  }
  m_textOffset[0] = base - hw;
  m_textOffset[1] = -4.0f;
  m_pos[0] = m_pos[1] = -100.0f;
}

void NameTag::update(bool pinned, float x, float y, float heat, float meter1, float meter2) {
  m_visible = 1;
  m_pinned = pinned;
  m_heat = heat;
  m_meter1 = meter1, m_meter2 = meter2;
  // The centre is kept 90 pixels from the sides and 40 from top and bottom. A player at (0.5, 0.5)
  // gives the target (320, 264).
  const float tx = std::clamp(x * kScreenW, 90.0f, float(kScreenW) - 90.0f);
  const float ty = std::clamp(y * kScreenH + 40.0f, 40.0f, float(kScreenH) - 40.0f);
  // Age stays 0 until the first draw, so updates before it start again from the edge. Each call
  // then covers a tenth of the distance left: towards 264 from 448, the first step ends at 429.6.
  if (m_age == 0) m_pos[0] = tx, m_pos[1] = float(kScreenH);
  m_pos[0] += (tx - m_pos[0]) * 0.1f;
  m_pos[1] += (ty - m_pos[1]) * 0.1f;
}

int NameTag::AlphaAt(int age, bool pinned) {
  // Full up to age 120, then a linear fade: age 180 gives 60 * 128 / 120 = 64, and 240 gives 0.
  // The max keeps later ages from going negative.
  if (pinned || age < 121) return 128;
  return std::max(0, (240 - age) * 128 / 120);
}

uint32_t NameTag::Tint(float heat, int alpha) {
  // Both limits are strict, so heat of exactly 0.25 or 0.75 stays grey. The alpha is halved into
  // the top byte: 128 becomes 0x40.
  const uint32_t rgb = heat > 0.75f ? 0x2020B0u : heat < 0.25f ? 0xB02020u : 0x808080u;
  return rgb | uint32_t(alpha / 2) << 24;
}

const char *NameTag::PositionLabel(int slot) {
  static const char *const kLabels[5] = {"PG", "SF", "C", "SG", "PF"};
  return slot >= 0 && slot < 5 ? kLabels[slot] : "";
}

void NameTag::drawText(float px, float py) {
  m_shadowColor.a = uint8_t(m_alpha);
  m_textColor.a = uint8_t(m_alpha);
  OSD::DrawText(m_shadowColor, px + 1, py + 1, m_name, 1, 0);
  OSD::DrawText(m_textColor, px - 1, py - 1, m_name, 1, 0);
  // m_textOffset[0] is negative, so subtracting it puts the position label right of the centre and
  // adding it below puts the number left: 52 pixels each way for a short name.
  OSD::DrawText(m_shadowColor, float(int(px) - int(m_textOffset[0])), float(int(py) + 4), PositionLabel(m_slot), 0, 0);
  char number[12];
  std::snprintf(number, sizeof number, "%d", m_number);
  OSD::DrawText(m_shadowColor, px + m_textOffset[0], py - 3, number, 0, 0);
}

void NameTag::drawMeter(IeRenderGS *gs, float px, float py) {
  const float m1 = std::clamp(m_meter1, 0.0f, 1.0f);
  // The second bar is drawn over the first and held to its length, so it cannot stick out beyond
  // it. With m1 at 0.5 the first bar runs from -52.2 to -7.2 around the tag's centre.
  const float m2 = std::min(std::clamp(m_meter2, 0.0f, 1.0f), m1);
  const float left = -(kMeterWidth * 0.5f) - kMeterWidth * 0.08f;
  const float top = kHeight * 0.25f, bottom = kHeight * 0.43f;
  if (g_turbo) overlayTexture(gs, g_turbo);
  const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  const uint32_t alpha = uint32_t(m_alpha) << 24;
  for (const auto &[length, rgb] : {std::pair{m1, 0x008080u}, std::pair{m2, 0x008000u}}) {
    const float right = left + kMeterWidth * length;
    const float corners[4][2] = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    strip(gs, corners, px, py, uv, rgb | alpha);
  }
}

void NameTag::draw(IeRenderGS *gs) {
  // Pinning shows a tag of any age, but its age still grows with each draw; one unpinned at 241 or
  // later vanishes at once instead of fading.
  if (!gs || !m_visible || (m_age >= 241 && !m_pinned)) return;
  m_alpha = AlphaAt(m_age, m_pinned);
  m_bgColor = Tint(m_heat, m_alpha);
  const float px = m_pos[0], py = m_pos[1];
  gs->start();
  overlayModes(gs, m_alpha == 128);
  // The text is drawn through the shared polybank, so the renderer must be set before drawText; it
  // stays set afterwards.
  OSD::g_polybank.m_gs = gs;
  drawText(px, py - 7);
  overlayModes(gs, true);
  if (g_bm) overlayTexture(gs, g_bm);
  float corners[4][2];
  for (int i = 0; i < 4; ++i) corners[i][0] = m_quad[i][0], corners[i][1] = m_quad[i][1];
  strip(gs, corners, px, py, m_quadUV, m_bgColor);
  // Turns off the mapping left on by the backing, so that its image does not end up on the meter
  // when g_turbo is null.
  overlayModes(gs, true);
  drawMeter(gs, px, py);
  gs->finished();
  m_age += m_ageStep;
}

// -- Pass arrows -------------------------------------------------------------------------------

Arrow::Arrow() {
  if (!s_imagesLoaded) {
    s_imagesLoaded = true;
    g_arrowBm = OverlayBitmap("arrow.gst");
    // The buttons come from the icon package; the current package is the caller's again after.
    const Package *current = IeGstFile::s_package;
    FileBuf icons(pathIconTex);
    if (icons.Opened()) {
      IeGstFile::setGstPack(reinterpret_cast<const Package *>(icons.m_data));
      g_xBm = OverlayBitmap("X.gst");
      g_crcBm = OverlayBitmap("Circle.gst");
      g_r2Bm = OverlayBitmap("R2.gst");
      g_sqrBm = OverlayBitmap("Square.gst");
      g_triBm = OverlayBitmap("Triangle.gst");
    } else {
      std::fprintf(stderr, "hoopdemo: COURTS\\COMMON\\ICONS.TEX cannot be read; pass arrows show no buttons\n");
    }
    // The icon package lies in the buffer of icons, so the earlier one is restored before that
    // buffer goes out of scope.
    IeGstFile::setGstPack(current);
  }
  m_bitmap = g_xBm;
}

void Arrow::ReleaseImages() {
  // Arrows borrow these pointers in m_bitmap, so release them after the arrows' last draw.
  for (IeBitmap **b : {&g_arrowBm, &g_xBm, &g_crcBm, &g_r2Bm, &g_sqrBm, &g_triBm}) deleteImage(*b);
  s_imagesLoaded = false;
}

IeBitmap *Arrow::ButtonImage(int slot) {
  IeBitmap *const buttons[5] = {g_xBm, g_crcBm, g_r2Bm, g_sqrBm, g_triBm};
  // A slot outside the line-up gets the cross.
  return slot >= 0 && slot < 5 ? buttons[slot] : g_xBm;
}

void Arrow::update(const Vec2 &pos, float angle, unsigned colour, bool button) {
  m_on = 1;
  m_color = colour | 0x40000000u;
  m_pos[0] = pos.x * NameTag::kScreenW;
  m_pos[1] = pos.y * NameTag::kScreenH;
  m_angle = angle;
  m_bitmap = g_arrowBm;
  if (button) {
    // The quad's texture coordinates lie on their side. This quarter turn brings the corner with
    // (0, 1) to the upper left, the same layout as a tag's backing, so the button stands upright.
    m_angle = -float(M_PI) / 2;
    m_bitmap = ButtonImage(m_slot);
  }
}

void Arrow::draw(IeRenderGS *gs) {
  if (!m_on || !gs) return;
  gs->start();
  overlayModes(gs, true);
  if (m_bitmap) overlayTexture(gs, m_bitmap);
  // Turns the corners about the quad's centre before strip moves them into place. As y grows
  // downwards, a positive angle turns counter-clockwise on screen: at a quarter turn the corner
  // (20, -20) goes to (-20, -20).
  const float c = std::cos(m_angle), s = std::sin(m_angle);
  float corners[4][2];
  for (int i = 0; i < 4; ++i) {
    const float x = m_quad[i][0], y = m_quad[i][1];
    corners[i][0] = c * x + s * y;
    corners[i][1] = -s * x + c * y;
  }
  strip(gs, corners, m_pos[0], m_pos[1], m_quadUV, m_color);
  gs->finished();
}
