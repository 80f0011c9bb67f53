#include "libraries/graphics/RenderVU.h"

#include <cmath>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "platform/ee/kernel.h"

void IeRenderVU::start() {
  record("start");
  m_shader = nullptr;
  m_texture = nullptr;
  m_cullMode = FaceCullNone;
  m_uvOffsetMode = 0;
  m_reflection = 0;
  m_reflectionsAllowed = 1;
  m_clipping = 1;
  IePolyGroup::clearDrawStatistics();
}

void IeRenderVU::setViewTransform(const Mat4 &view) {
  record("setViewTransform");
  m_pendingView = view;
}

void IeRenderVU::setViewFrustumPerspective(float hfov, float vfov, float nearDist, float farDist) {
  record("setViewFrustumPerspective");
  m_pendingFrustum = {hfov, vfov, nearDist, farDist};
}

void IeRenderVU::updateView() {
  record("updateView");
  m_view = m_pendingView;
  m_frustum = m_pendingFrustum;
  ++m_viewUpdates;
}

void IeRenderVU::setAmbientLight(int slot, const ColorRGB &color, float intensity) {
  record("setAmbientLight");
  if (slot < 0 || slot >= kLightSlots) return;
  m_lights[slot] = {Light::Ambient, color * intensity, Vec3::ZERO};
}

void IeRenderVU::setDirectionalLight(int slot, const ColorRGB &color, const Vec3 &direction,
                                     float intensity) {
  record("setDirectionalLight");
  if (slot < 0 || slot >= kLightSlots) return;
  m_lights[slot] = {Light::Directional, color * intensity, direction};
}

void IeRenderVU::setShader(IeShader *shader) {
  record("setShader");
  if (shader == m_shader) return;
  m_shader = shader;
  m_texture = shader ? shader->texture() : nullptr;
  if (m_texture && m_texture->isRenderedTexture()) m_texture->draw(this);
}

void IeRenderVU::recordDraw(const char *call, const void *packet, const void *extra) {
  record(call);
  if (m_draws.size() >= kMaxRecordedCalls) return;
  Draw d;
  d.call = call;
  d.packet = packet;
  d.extra = extra;
  d.shader = m_shader;
  d.cullMode = m_cullMode;
  d.reflection = m_reflection;
  d.clipping = m_clipping;
  d.offscreen = m_offscreen;
  d.uvOffsetMode = m_uvOffsetMode;
  d.textureOffsets = m_textureOffsets;
  d.modelDepth = m_modelDepth;
  d.model = modelTop();
  d.surface = m_surface;
  d.viewport = m_viewport;
  d.test = m_test;
  d.zbuf = m_zbuf;
  m_draws.push_back(d);
}

void IeRenderVU::drawPolyGroup(void *packet) { recordDraw("drawPolyGroup", packet, nullptr); }
void IeRenderVU::drawPolyGroup(void *packet, void *destination) {
  recordDraw("drawPolyGroup", packet, destination);
}
void IeRenderVU::drawLines(void *packet) { recordDraw("drawLines", packet, nullptr); }
void IeRenderVU::drawCards(void *packet, void *textureTable) { recordDraw("drawCards", packet, textureTable); }

void IeRenderVU::pushModelTransform(const Mat4 &m) {
  record("pushModelTransform");
  if (m_modelDepth >= kModelStackDepth) {
    if (m_modelDepth == kModelStackDepth) scePrintf("model matrix stack full: %d entries\n", kModelStackDepth);
    ++m_modelDepth;
    return;
  }
  if (m_modelDepth == 0)
    m_modelStack[0] = m;
  else
    mulMat4(m_modelStack[m_modelDepth], m, m_modelStack[m_modelDepth - 1]);
  ++m_modelDepth;
}

void IeRenderVU::popModelTransform() {
  record("popModelTransform");
  if (m_modelDepth > 0) --m_modelDepth;
}

bool IeRenderVU::popModelTransform(Mat4 &out) {
  if (m_modelDepth == 0) {
    record("popModelTransform");
    return false;
  }
  out = modelTop();
  popModelTransform();
  return true;
}

const Mat4 &IeRenderVU::modelTop() const {
  if (m_modelDepth == 0) return Mat4::IDENTITY;
  return m_modelStack[(m_modelDepth < kModelStackDepth ? m_modelDepth : kModelStackDepth) - 1];
}

void IeRenderVU::updateHzLodBias(bool fromCamera) {
  record("updateHzLodBias");
  if (fromCamera) {
    if (IeCamera *camera = IeCamera::s_activeCamera) {
      Vec3 location = camera->worldLocation();
      IePolyGroup::setHorizLodBiasFromCamPos(location);
    }
    return;
  }
  float b = 1.0f - std::fabs(m_view(1, 2));
  if (b >= 0.7f) b = (b - 0.7f) * 6.0f + 0.7f;
  IePolyGroup::setHorizontalLODBias(int16_t(b * 16.0f));
}

namespace {

// TEST_1 and ZBUF_1 fields.
constexpr int kAte = 0, kAtst = 1, kAref = 4, kAfail = 12, kZtst = 17;
constexpr int kZmsk = 32;

}  // namespace

void IeRenderVU::setRenderSurface(IeBitmap *bitmap, int frameMask) {
  record("setRenderSurface");
  m_surface = bitmap;
  if (bitmap) m_viewport = {0, 0, bitmap->width() - 1, bitmap->height() - 1};
}

void IeRenderVU::restoreRenderSurface() {
  record("restoreRenderSurface");
  m_surface = nullptr;
  m_viewport = kDisplayViewport;
}

void IeRenderVU::clearColor(unsigned int rgba) {
  record("clearColor");
  m_clears.push_back(rgba);
}

void IeRenderVU::enableDepthBuffer(bool on) {
  record("enableDepthBuffer");
  if (on) {
    gsSetField(m_zbuf, kZmsk, 1, 0);
    gsSetField(m_test, kZtst, 2, uint64_t(m_savedDepthTest));
  } else {
    const int current = int((m_test >> kZtst) & 3);
    if (current == DepthGEqual || current == DepthGreater) m_savedDepthTest = current;
    gsSetField(m_test, kZtst, 2, DepthAlways);
    gsSetField(m_zbuf, kZmsk, 1, 1);
  }
}

void IeRenderVU::setDepthTest(DepthTest test) {
  record("setDepthTest");
  gsSetField(m_test, kZtst, 2, uint64_t(test) & 3);
  if ((test & 3) == DepthGEqual || (test & 3) == DepthGreater) m_savedDepthTest = test & 3;
}

void IeRenderVU::enableAlphaTest(bool on) {
  record("enableAlphaTest");
  gsSetField(m_test, kAte, 1, on ? 1 : 0);
}

void IeRenderVU::setAlphaTest(AlphaTest method, float reference, AlphaTestFail fail) {
  record("setAlphaTest");
  gsSetField(m_test, kAtst, 3, uint64_t(method) & 7);
  gsSetField(m_test, kAref, 8, uint64_t(int(reference * 128.0f)) & 255);
  gsSetField(m_test, kAfail, 2, uint64_t(fail) & 3);
}

void IeRenderVU::setPrimOffset(const Vec2 &offset) {
  m_primTransform(3, 0) = offset.x + 2048.0f;
  m_primTransform(3, 1) = offset.y + 2048.0f;
}

void IeRenderVU::setViewport(const RectI &rect) {
  record("setViewport");
  m_viewport = rect;
}

void IeRenderVU::setTextureOffsets(const Vec2 &offsets) {
  record("setTextureOffsets");
  m_textureOffsets = offsets;
}

void IeRenderVU::flushQueue(bool wait) { record(wait ? "flushQueue wait" : "flushQueue"); }
