#include "libraries/graphics/RenderVU.h"

#include <cmath>
#include <cstring>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/graphics/VifPacket.h"
#include "libraries/graphics/DmaChannel.h"
#include "platform/ee/arena.h"
#include "platform/ee/gifregs.h"
#include "platform/ee/heap.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"

namespace {

// Vector-unit-1 batch programs of the dynamic-lit pipeline (byte addresses of their labels).
constexpr uint32_t kDynLitTex = 0x0;
constexpr uint32_t kDynLitTexClip = 0x1A0;
constexpr uint32_t kDynLitTexClipCull = 0x380;
constexpr uint32_t kDynLitTexRefl = 0x5D0;
constexpr uint32_t kDynLitTexClipRefl = 0x7F8;
// The lit pipelines' double buffer in vector-unit-1 memory.
constexpr uint32_t kLitBase = 30, kLitOffset = 512;
constexpr uint32_t kGifModeIntermittent = 4;
constexpr int kFifoRingQwc = 1024;

IeDmaDrain &vif1Drain() {
  static IeDmaDrain s_drain(IeDmaDrain::VIF1);
  return s_drain;
}

IeDmaScratchPad &scratchPadChannel() {
  static IeDmaScratchPad s_channel;
  return s_channel;
}

// The memory FIFO ring: 16 KB in main memory, aligned to its size.
void *fifoRing() {
  static void *s_ring = ee::eeMemalign(kFifoRingQwc * sizeof(qwordU), kFifoRingQwc * sizeof(qwordU));
  return s_ring;
}

}  // namespace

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

void IeRenderVU::finished() { record("finished"); }

void IeRenderVU::setGsReg(long reg, long value) {
  record("setGsReg");
  if (m_gsRegs.size() < kMaxRecordedCalls) m_gsRegs.emplace_back(reg, value);
}

void IeRenderVU::setView2D() {
  record("setView2D");
  m_view2D = 1;
}

void IeRenderVU::setView3D() {
  record("setView3D");
  m_view2D = 0;
}

void IeRenderVU::set2DOffscreenView() {
  record("set2DOffscreenView");
  m_view2D = 1;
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
  d.view2D = m_view2D != 0;
  m_draws.push_back(d);
}

void IeRenderVU::drawPolyGroup(void *packet) { recordDraw("drawPolyGroup", packet, nullptr); }
void IeRenderVU::drawPolyGroup(void *packet, void *destination) {
  recordDraw("drawPolyGroup", packet, destination);
  if (!m_fifoMode || !destination || !m_shader || m_shader->shadeSource() != IeShader::ShadeDynamicLit) return;
  IeDmaScratchPad &spr = scratchPadChannel();
  spr.sync();
  spr.sourceMFIFO(vif1Drain(), destination, writeDynLitHeader(packet, destination));
}

// The header unpacks the world matrix, the material's two colours and the flags to vector-unit-1
// addresses 8 to 14 and starts the batch program; the pipeline follows the cull mode, clipping and
// reflection, and flag bit 0 tells the culling program which facing to discard. The vertices follow
// through a call of the packet or, with no packet, streamed by the caller (the call is then a count
// of the header's own quadwords).
int IeRenderVU::writeDynLitHeader(void *packet, void *destination) const {
  uint32_t program = kDynLitTex, flags = 0;
  if (m_reflection)
    program = m_clipping ? kDynLitTexClipRefl : kDynLitTexRefl;
  else if (m_cullMode == FaceCullBack || m_cullMode == FaceCullFront) {
    program = kDynLitTexClipCull;
    flags = m_cullMode == FaceCullFront ? 1 : 0;
  } else if (m_clipping)
    program = kDynLitTexClip;

  constexpr uint32_t kUnpacked = 7, kBody = kUnpacked + 1;
  const uint32_t stcycl = ee::vifCode(ee::VIF_STCYCL, 0, 0x0404), unpack = ee::vifUnpack(ee::UNPACK_V4_32, kUnpacked, 8);
  auto *q = static_cast<qwordU *>(destination);
  q[0] = packet ? ee::dmaTagQword(ee::DMA_CALL, kBody, ee::physicalAddr(ee::consoleAddr(packet)), stcycl, unpack)
                : ee::dmaTagQword(ee::DMA_CNT, kBody, 0, stcycl, unpack);
  const Mat4 &world = modelTop();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) q[1 + r].w[c] = gs::floatBits(world(r, c));
  const float scale = m_shader->texture() ? 128.0f : 255.0f;
  for (int k = 0; k < 2; ++k) {
    const ColorRGB &color = m_shader->color(1 - k);
    q[5 + k] = qwordU{{gs::floatBits(color.r * scale), gs::floatBits(color.g * scale), gs::floatBits(color.b * scale), 0}};
  }
  q[7] = qwordU{{flags, 0, 0, 0}};
  q[8] = qwordU{{ee::vifCode(ee::VIF_MSCALF, 0, program / 8), ee::vifCode(ee::VIF_BASE, 0, kLitBase),
                 ee::vifCode(ee::VIF_OFFSET, 0, kLitOffset), ee::vifCode(ee::VIF_NOP)}};
  return int(kBody) + 1;
}

void IeRenderVU::startFifo() {
  record("startFifo");
  vif1Drain().sync();
  if (!vif1Drain().drainMFIFO(fifoRing(), kFifoRingQwc)) return;
  m_fifoMode = 1;
  ee::hwWrite32(ee::GIF_MODE, kGifModeIntermittent);
}

void IeRenderVU::stopFifo() {
  record("stopFifo");
  if (!m_fifoMode) return;
  IeDmaScratchPad &spr = scratchPadChannel();
  spr.sync();
  auto *end = reinterpret_cast<qwordU *>(ee::scratchpad());
  *end = ee::dmaTagQword(ee::DMA_END, 0, 0, ee::vifCode(ee::VIF_MSKPATH3), ee::vifCode(ee::VIF_FLUSHA));
  spr.sourceMFIFO(vif1Drain(), end, 1);
  spr.sync();
  vif1Drain().sync();
  vif1Drain().drainMFIFODone();
  m_fifoMode = 0;
  ee::hwWrite32(ee::GIF_MODE, kGifModeIntermittent);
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

void IeRenderVU::enableDepthWrites(bool on) {
  record("enableDepthWrites");
  gsSetField(m_zbuf, kZmsk, 1, on ? 0 : 1);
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
