/*
 * Turns scene calls into DMA packets that VIF1 carries to VU1 and the GS, and keeps a record of
 * the calls for inspection. Setters change a shadow of the GS registers and mark it dirty; a later
 * draw or flush sends the dirty registers ahead of its own data, so state and geometry stay in
 * call order. Packets normally go into a double-buffered queue in the scratchpad; between
 * startFifo and stopFifo they go through a memory ring instead. initialize uploads the microcode
 * and makes the renderer live, and start and finished bracket a frame. View, light and material
 * state is held in members and copied into each object's packet when it is drawn.
 */
#include "libraries/graphics/RenderVU.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/GsRegisters.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/DisplayList.h"
#include "libraries/graphics/DynLitPacket.h"
#include "libraries/graphics/FlatShadePacket.h"
#include "libraries/graphics/PreLitPacket.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/Vu0Code.h"
#include "libraries/graphics/Vu1Code.h"
#include "libraries/graphics/DmaDrainQueue.h"
#include "platform/gs/gif.h"
#include "platform/gs/regs.h"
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

constexpr uint32_t kGifModeIntermittent = 4;
constexpr int kFifoRingQwc = 1024;
// Two halves of 512 quadwords are 16 KB, the whole scratchpad, so the queue has to be flushed
// before FIFO mode builds packets in the same memory.
constexpr int kQueueHalf = 512;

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
  // The ring is aligned to its own size because the DMA controller wraps ring addresses with a
  // mask; with a lesser alignment the wrap would land outside the block.
  static void *s_ring = ee::eeMemalign(kFifoRingQwc * sizeof(qwordU), kFifoRingQwc * sizeof(qwordU));
  return s_ring;
}

IeDmaDrain &vif0Drain() {
  static IeDmaDrain s_drain(IeDmaDrain::VIF0);
  return s_drain;
}

// The GIF queue that texture uploads of a frame go to (256 quadwords a half, chained).
IeDmaDrainQueue &textureQueue() {
  static IeDmaDrainQueue *s_queue = [] {
    auto *q = new IeDmaDrainQueue(IeDmaDrain::GIF, 256, nullptr);
    q->setMode(IeDmaDrainQueue::DmaModeChain);
    return q;
  }();
  return *s_queue;
}

// Fixed packets in main memory, where DMA reads them.
IeVifInitPacket *initPacket() {
  static IeVifInitPacket *s_packet = new (ee::eeMemalign(64, sizeof(IeVifInitPacket))) IeVifInitPacket();
  return s_packet;
}

// A register packet: CNT n + 1, FLUSHE and DIRECT n + 1, a GIF tag of n A+D writes.
qwordU *beginRegisters(qwordU *p, uint32_t n, uint32_t flush = ee::VIF_FLUSHE) {
  // The packet takes n + 2 quadwords, which is what callers must allocate. With n = 3 the DMA tag
  // counts 4: the GIF tag and three A+D writes. DIRECT gets the same 4, and the returned pointer
  // is where the first write goes. The flush code makes the VIF wait for the running microprogram,
  // so that earlier geometry is not drawn with the new registers.
  p[0] = ee::dmaTagQword(ee::DMA_CNT, n + 1, 0, ee::vifCode(flush), ee::vifCode(ee::VIF_DIRECT, 0, n + 1));
  p[1] = gs::makeGifTag(n, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  return p + 2;
}

// TEST_1 and ZBUF_1 fields.
constexpr int kAte = 0, kAtst = 1, kAref = 4, kAfail = 12, kZtst = 17;
constexpr int kZmsk = 32;
// Sets bit 16, which turns the depth test on, and puts 1 (always) in the field at kZtst, so a
// clearing sprite covers each pixel whatever depth is stored.
constexpr uint64_t kTestAlways = 0x30000;
constexpr uint64_t kSpritePrim = 6;

}  // namespace

IeVifDmaQueue &IeRenderVU::vifQueue() {
  static IeVifDmaQueue *s_queue = new IeVifDmaQueue(IeVifDmaQueue::VIF1, kQueueHalf, ee::scratchpad());
  return *s_queue;
}

void IeRenderVU::Registers::defaultState(const IeDisplay *display) {
  colclamp = 0;
  prmodecont = 1;
  test = kDefaultTest;
  frame = 0;
  scissor = 0;
  zbuf = 0;
  // Without a display the frame, scissor and depth registers stay 0.
  if (!display) return;
  if (IeSurface *surface = display->renderSurface()) {
    GsFrameEnv env(DrawContext1);
    const_cast<IeDisplay *>(display)->setDrawContext(&env, surface, 0, 0, false);
    frame = env.frame.data;
    scissor = env.scissor.data;
  }
  // The depth buffer's address and format come from the display, but the mask bit is cleared, so
  // the default state writes depth.
  zbuf = display->zbufEnv().zbuf.data & ~(uint64_t(1) << kZmsk);
}

void IeRenderVU::setDisplayTarget(IeDisplay *display) {
  const bool had = m_display != nullptr;
  m_display = display;
  // The projection depends on the size, depth format and frame mode of the display, so a change of
  // display recomputes it. For the first display this is left to initialize. The register shadow
  // is rebuilt in both cases but not marked dirty.
  if (had) applyPerspective();
  m_regs.defaultState(display);
}

void IeRenderVU::initialize() {
  record("initialize");
  // Each upload is waited for before the next one starts: the microcode has to be in place before
  // the init packet and later draws rely on it.
  vif0Drain().sendChain(const_cast<qwordU *>(IeVu0Code()));
  vif0Drain().sync();
  vif1Drain().sendChain(const_cast<qwordU *>(IeVu1Code()));
  vif1Drain().sync();
  vif1Drain().sendChain(initPacket());
  vif1Drain().sync();
  m_live = 1;
  m_fifoMode = 0;
  m_modelDepth = 0;
  m_modelStack[0] = Mat4::IDENTITY;
  // The GS coordinate space is 4096 units wide and centred on 2048, so geometry is clipped only
  // about 2047 units from the centre, well outside the picture; the scissor cuts the rest.
  m_clipX = m_clipY = 2047.0f;
  m_depthOffset = 0.0f;
  m_frustum = m_pendingFrustum = {60.0f, 44.0f, 1.0f, 10000.0f};
  m_textureOffsets = Vec2{0, 0};
  m_uvOffsetMode = 0;
  // Allocated once and kept over later calls. It holds two sets of 8 quadwords, each a direction
  // and a colour matrix; mirrorLights switches between them.
  if (!m_lightBlocks) {
    m_lightBlocks = static_cast<float *>(ee::eeMemalign(64, 16 * sizeof(qwordU)));
    std::memset(m_lightBlocks, 0, 16 * sizeof(qwordU));
  }
  m_lightMatrices = m_lightBlocks;
  for (int i = 0; i < 3; ++i) m_lights[i] = {Light::Directional, ColorRGB{0.5f, 0.5f, 0.5f}, Vec3{0, -1, 0}};
  m_lights[3] = {Light::Ambient, ColorRGB{0.5f, 0.5f, 0.5f}, Vec3::ZERO};
  updateLightMatrices();
  m_shader = nullptr;
  m_texture = nullptr;
  m_cullMode = FaceCullNone;
  m_colorKey = m_decal = m_softAA = m_lock = 0;
  m_pendingMaterial = 0;
  m_reflection = 0;
  m_dirty = 0;
  m_savedDepthTest = DepthGreater;
  m_reflectionsAllowed = 1;
  m_clipping = 1;
  m_regs.defaultState(m_display);
  applyPerspective();
  textureQueue().setMode(IeDmaDrainQueue::DmaModeChain);
}

void IeRenderVU::start() {
  record("start");
  m_shader = nullptr;
  m_texture = nullptr;
  m_cullMode = FaceCullNone;
  m_colorKey = m_softAA = m_lock = 0;
  m_pendingMaterial = 0;
  m_uvOffsetMode = 0;
  m_reflection = 0;
  m_dirty = 0;
  m_reflectionsAllowed = 1;
  m_clipping = 1;
  IePolyGroup::clearDrawStatistics();
  if (!m_live) return;
  vif1Drain().sync();
  vif1Drain().sendChain(initPacket());
  vif1Drain().sync();
  // With bit 0 clear the GS takes primitive attributes from PRMODE instead of PRIM. drawLines,
  // drawCards and the clears set the bit for their own primitives and put it back.
  m_regs.prmodecont &= ~uint64_t(1);
  // The direct renderer draws between two frames of this one (the overlay, the menus) and leaves its
  // own tests, dithering and scissor in the GS: this renderer's go out again. The colour clamp is
  // the display's drawing environment's (clamped) and is never sent from the shadow: with its 0
  // (wrap), dithering turns full white into dark dots in every 16-bit picture drawn after it.
  markDirty(DirtyPrmodecont | DirtyTest | DirtyZbuf | DirtyDthe | DirtyScissor);
  // From here to finished, texture uploads go to the GIF queue on PATH3 and are synchronised with
  // the VIF1 stream. Intermittent mode lets the other paths cut in between slices of an image
  // transfer.
  IeSurface::setSyncMode(IeSurface::SyncMaskPath3);
  IeSurface::s_path3Queue = &textureQueue();
  ee::hwWrite32(ee::GIF_MODE, kGifModeIntermittent);
}

void IeRenderVU::finished() {
  record("finished");
  if (!m_live) return;
  // Primitive attributes come from PRIM again for whatever draws after this frame.
  m_regs.prmodecont |= 1;
  markDirty(DirtyPrmodecont);
  if (m_decal) {
    setDepthTest(DepthGreater);
    m_decal = 0;
  }
  // The last register changes must enter the queue before the flush, and the surface mode is
  // switched back only after the frame's packets have been handed over.
  pushState();
  vifQueue().flush();
  IeSurface::setSyncMode(IeSurface::SyncImmediate);
  IeSurface::s_path3Queue = nullptr;
  ee::hwWrite32(ee::GIF_MODE, 0);
}

void IeRenderVU::flushQueue(bool wait) {
  record(wait ? "flushQueue wait" : "flushQueue");
  if (!m_live) return;
  if (m_dirty) pushState();
  vifQueue().flush();
  if (wait) vifQueue().wait();
}

void IeRenderVU::pushState() {
  // With nothing to send to, the dirty bits are dropped so that they do not pile up.
  if (!m_live) {
    m_dirty = 0;
    return;
  }
  // One quadword for each dirty register plus the DMA tag and the GIF tag: with TEST_1 and ZBUF_1
  // dirty, 2 + 2 = 4. With no bit set this would still queue an empty packet, so callers test
  // m_dirty or mark something first.
  writeState(vifQueue().allocate(std::popcount(m_dirty & 0x7Fu) + 2));
}

// The register packet of the dirty registers, in the order TEST_1, ZBUF_1, FRAME_1, COLCLAMP,
// PRMODECONT, SCISSOR_1, DTHE; the dirty bits are cleared.
qwordU *IeRenderVU::writeState(qwordU *p) {
  // The three tables run in parallel: index i names the dirty bit, the value and the GS address of
  // one register. A new register needs an entry in each, a wider mask here and in pushState, and a
  // longer loop.
  const uint32_t order[7] = {DirtyTest, DirtyZbuf, DirtyFrame, DirtyColclamp, DirtyPrmodecont, DirtyScissor, DirtyDthe};
  const uint64_t values[7] = {m_regs.test, m_regs.zbuf, m_regs.frame, m_regs.colclamp, m_regs.prmodecont,
                              m_regs.scissor, m_regs.dthe};
  const uint8_t regs[7] = {gs::TEST_1, gs::ZBUF_1, gs::FRAME_1, gs::COLCLAMP, gs::PRMODECONT, gs::SCISSOR_1, gs::DTHE};
  p = beginRegisters(p, uint32_t(std::popcount(m_dirty & 0x7Fu)));
  for (int i = 0; i < 7; ++i)
    if (m_dirty & order[i]) *p++ = gs::makeAd(regs[i], values[i]);
  m_dirty = 0;
  return p;
}

void IeRenderVU::setGsReg(long reg, long value) {
  record("setGsReg");
  if (m_gsRegs.size() < kMaxRecordedCalls) m_gsRegs.emplace_back(reg, value);
  if (!m_live) return;
  // Pending shadow changes go first to keep call order. The value itself does not enter the
  // shadow, so a later send of the same register from there replaces it.
  if (m_dirty) pushState();
  qwordU *p = beginRegisters(vifQueue().allocate(3), 1);
  *p = gs::makeAd(uint8_t(reg), uint64_t(value));
}

// ---- views ----------------------------------------------------------------------------------------

namespace {
void surfaceSize(const IeDisplay *d, float &w, float &h) {
  // The size is that of the render surface if there is one, else the display's, else 640 x 448.
  w = 640.0f, h = 448.0f;
  if (d && d->renderSurface()) {
    w = float(d->renderSurface()->width);
    h = float(d->renderSurface()->height);
  } else if (d && d->width() > 0) {
    w = float(d->width()), h = float(d->height());
  }
}
Mat4 defaultProjection() {
  Mat4 m = Mat4::IDENTITY;
  m(0, 0) = m(1, 1) = 512.0f;
  // Vectors are rows here, so (2,3) copies view z into w and (3,2) puts 1 into z. After the divide
  // by w, x and y are scaled by 1/z and the third component is 1/z, which the primitive transform
  // turns into a depth.
  m(2, 2) = 0, m(2, 3) = 1, m(3, 2) = 1, m(3, 3) = 0;
  return m;
}
}  // namespace

void IeRenderVU::applyPerspective() { applyPerspective(m_frustum); }

void IeRenderVU::applyPerspective(const Frustum &fr) {
  const float f = (m_display && m_display->inFrameMode()) ? 0.5f : 1.0f;
  float W, H;
  surfaceSize(m_display, W, H);
  const int bits = m_display ? m_display->zbuffDepth() : 24;
  // The largest value the depth buffer holds, 16777215 for 24 bits. A bit count outside 1 to 32 is
  // taken as 24, and the 64-bit shift keeps 32 bits from overflowing.
  const float Z = float((uint64_t(1) << (bits > 0 && bits <= 32 ? bits : 24)) - 1);
  constexpr float kRad = 0.017453292f;
  // Pixels per unit of slope: with W = 640 and a 60 degree field, 320 / tan(30) is about 554. The
  // division of sy by f is undone by the y scale of m_primTransform, so f cancels in m_projPrim,
  // while the clip matrix uses sy as it stands.
  const float sx = (W / 2) / std::tan(fr.hfov * kRad / 2), sy = (H / 2) / f / std::tan(fr.vfov * kRad / 2);
  const float n = fr.nearDist, fa = fr.farDist;
  // Equal near and far distances or a NaN scale would spoil the matrices, so the previous ones are
  // kept untouched.
  if (!(fa != n) || !(sx == sx) || !(sy == sy)) return;
  IeTexture::setGlobalLODFov(sx);
  m_projection = defaultProjection();
  m_projection(0, 0) = sx;
  m_projection(1, 1) = sy;
  m_primTransform(1, 1) = f;
  // Depth comes out as this term / z plus the next one. At z = near the sum is Z and at z = far it
  // is 1, before m_depthOffset is added. Nearer points thus have larger values, which is why the
  // usual test is DepthGreater.
  m_primTransform(2, 2) = n * fa * (Z - 1) / (fa - n);
  m_primTransform(3, 2) = (fa - Z * n) / (fa - n) + m_depthOffset;
  mulMat4(m_projPrim, m_projection, m_primTransform);
  m_clipTransform = Mat4::IDENTITY;
  // w becomes view z, so the clip test compares x, y and z with the distance.
  m_clipTransform(2, 3) = 1, m_clipTransform(3, 3) = 0;
  m_clipTransform(0, 0) = sx / m_clipX;
  m_clipTransform(1, 1) = sy / m_clipY;
  // Together with the term in row 3 this gives -near at the near plane and +far at the far plane,
  // that is -1 and +1 once divided by w.
  m_clipTransform(2, 2) = (fa + n) / (fa - n);
  m_clipTransform(3, 2) = -2 * fa * n / (fa - n);
}

void IeRenderVU::setCanonicalClipVolume(float cx, float cy) {
  // The limits are also kept for later calls of applyPerspective. Larger limits shrink the scales
  // below and so let geometry reach further out before it is clipped. The result is sent with the
  // next queueCamera.
  m_clipX = cx, m_clipY = cy;
  const float W = m_display && m_display->width() > 0 ? float(m_display->width()) : 640.0f;
  const Frustum &fr = m_frustum;
  const float s = (W / 2) / std::tan(fr.hfov * 0.017453292f / 2);
  const float n = fr.nearDist, fa = fr.farDist;
  m_clipTransform(0, 0) = s / cx;
  m_clipTransform(1, 1) = s / cy;
  m_clipTransform(2, 2) = (fa + n) / (fa - n);
  m_clipTransform(3, 2) = -2 * fa * n / (fa - n);
}

void IeRenderVU::setPrimTransform(const Mat4 &m) {
  m_primTransform = m;
  // m_projPrim is the cached product of these two matrices and must be rebuilt whenever either
  // changes. The VU sees the result only after queueCamera.
  mulMat4(m_projPrim, m_projection, m_primTransform);
}

Mat4 IeRenderVU::screenTransform() const {
  Mat4 out;
  mulMat4(out, m_view, m_projection);
  return out;
}

void IeRenderVU::setView2D() {
  record("setView2D");
  applyView2D();
}

void IeRenderVU::applyView2D() {
  m_view2D = 1;
  const float f = (m_display && m_display->inFrameMode()) ? 0.5f : 1.0f;
  float W, H;
  surfaceSize(m_display, W, H);
  if (m_display && m_display->width() > 0) W = m_display->width(), H = m_display->height();
  // The pending view is overwritten as well, so a later setView3D uses the identity unless
  // setViewTransform is called in between.
  m_view = m_pendingView = Mat4::IDENTITY;
  m_projection = Mat4::IDENTITY;
  m_clipTransform = Mat4::IDENTITY;
  // With x, y and z forced to 0 and w left at 1, each vertex lies inside the clip volume, so 2D
  // drawing is not clipped by it.
  m_clipTransform(0, 0) = m_clipTransform(1, 1) = m_clipTransform(2, 2) = 0;
  // The depth terms of the last perspective survive the reset, so 2D depths still pass through the
  // same scale and offset.
  const float m22 = m_primTransform(2, 2), m32 = m_primTransform(3, 2);
  m_primTransform = Mat4::IDENTITY;
  m_primTransform(2, 2) = m22, m_primTransform(3, 2) = m32;
  m_primTransform(1, 1) = f;
  // Puts the 2D origin at the top left corner: for a width of 640, x = 0 lands on 1728 and x = 320
  // on the centre, 2048. For a height of 448 with f = 0.5, y = 0 lands on 1936 and y = 224 on
  // 2048.
  m_primTransform(3, 0) = 2048 - W / 2;
  m_primTransform(3, 1) = 2048 - H / 2 * f;
  mulMat4(m_projPrim, m_projection, m_primTransform);
  queueCamera();
}

void IeRenderVU::setView3D() {
  record("setView3D");
  m_view2D = 0;
  // Clears what the 2D view left behind; these defaults remain if applyPerspective rejects the
  // frustum. It uses m_frustum, so a frustum not yet committed by updateView does not count here.
  m_projection = defaultProjection();
  m_primTransform = kDefaultPrimTransform;
  applyPerspective();
  m_view = m_pendingView;
  queueCamera();
}

void IeRenderVU::set2DOffscreenView() {
  record("set2DOffscreenView");
  applyView2D();
  float W, H;
  surfaceSize(m_display, W, H);
  applyViewport({0, 0, int(2 * W), int(2 * H)});
  setPrimOffset(Vec2{-W / 2, -H / 2});
  // applyView2D has already queued a camera, but with the old offset. setPrimOffset changes only
  // the matrices, so the camera has to be queued again.
  queueCamera();
}

void IeRenderVU::setViewTransform(const Mat4 &view) {
  record("setViewTransform");
  // Takes effect only when updateView or setView3D copies it to m_view.
  m_pendingView = view;
}

void IeRenderVU::setViewFrustumPerspective(float hfov, float vfov, float nearDist, float farDist) {
  record("setViewFrustumPerspective");
  m_pendingFrustum = {hfov, vfov, nearDist, farDist};
  // The matrices follow the new frustum at once, but m_frustum keeps the old one until updateView.
  // A setView3D or a change of display before that recomputes them from the old values.
  applyPerspective(m_pendingFrustum);
}

void IeRenderVU::updateView() {
  record("updateView");
  m_view = m_pendingView;
  m_frustum = m_pendingFrustum;
  ++m_viewUpdates;
  queueCamera();
}

void IeRenderVU::queueCamera() {
  if (!m_live) return;
  Mat4 ws, wc;
  // Two products of the same view: one leads to GS coordinates, the other to the clip test. The
  // packet is built in place in the queue, so objects queued before it keep the earlier camera.
  mulMat4(ws, m_view, m_projPrim);
  mulMat4(wc, m_view, m_clipTransform);
  auto *camera = reinterpret_cast<IeCameraInitPacket *>(vifQueue().allocate(IeCameraInitPacket::kQwc));
  new (camera) IeCameraInitPacket();
  camera->set(ws, wc);
}

// ---- lights -------------------------------------------------------------------------------------

void IeRenderVU::setAmbientLight(int slot, const ColorRGB &color, float intensity) {
  record("setAmbientLight");
  if (slot < 0 || slot >= kLightSlots) return;
  // Intensity is folded into the stored colour, so it cannot be read back on its own. The slot's
  // previous light is replaced, whatever its kind.
  m_lights[slot] = {Light::Ambient, color * intensity, Vec3::ZERO};
  updateLightMatrices();
}

void IeRenderVU::setDirectionalLight(int slot, const ColorRGB &color, const Vec3 &direction,
                                     float intensity) {
  record("setDirectionalLight");
  if (slot < 0 || slot >= kLightSlots) return;
  m_lights[slot] = {Light::Directional, color * intensity, direction};
  updateLightMatrices();
}

void IeRenderVU::mirrorLights() {
  record("mirrorLights");
  for (Light &l : m_lights)
    if (l.kind == Light::Directional) l.direction.y = -l.direction.y;
  if (!m_lightBlocks) return;
  // The mirrored lights go to the other set, 32 floats or 8 quadwords further on, and leave the
  // one used so far as it was. A second call flips the directions back and returns to the first
  // set.
  m_lightMatrices = m_lightMatrices == m_lightBlocks ? m_lightBlocks + 32 : m_lightBlocks;
  updateLightMatrices();
}

// Rows x, y, z, w of the direction matrix (column i the negated direction of directional light
// i), then the colour matrix (row i the colour of slot i, row 3 the ambient with alpha 128). Every
// slot keeps its own row whatever its kind: slot 3's colour is the ambient even when a directional
// light was set there (its direction then lights nothing), and a slot left unset is black.
void IeRenderVU::updateLightMatrices() {
  if (!m_lightMatrices) return;
  float *d = m_lightMatrices, *c = m_lightMatrices + 16;
  std::memset(m_lightMatrices, 0, 8 * sizeof(qwordU));
  // The loop writes only r, g and b, so these two w components keep their values.
  d[15] = 1.0f;
  c[15] = 128.0f;
  for (int slot = 0; slot < kLightSlots; ++slot) {
    const Light &l = m_lights[slot];
    if (l.kind == Light::None) continue;
    c[slot * 4 + 0] = l.color.r, c[slot * 4 + 1] = l.color.g, c[slot * 4 + 2] = l.color.b;
    if (l.kind == Light::Directional && slot < 3) {
      // Each light fills a column, so one multiplication of a normal gives the cosines of three
      // lights. A light in slot 1 pointing down, (0, -1, 0), puts 1 in d[5] and so lights normals
      // that point up.
      d[0 * 4 + slot] = -l.direction.x;
      d[1 * 4 + slot] = -l.direction.y;
      d[2 * 4 + slot] = -l.direction.z;
    }
  }
}

// ---- materials and draws ----------------------------------------------------------------------

void IeRenderVU::setShader(IeShader *shader) {
  record("setShader");
  if (m_lock) return;
  // The current material again is nothing to send, unless its texture switch has since flipped to
  // its other register block (a cache unit streaming the next object): then its registers go again.
  if (shader == m_shader && (!m_texture || &m_texture->registersInUse() == m_textureBlock)) return;
  m_shader = shader;
  m_texture = shader ? shader->texture() : nullptr;
  m_textureBlock = m_texture ? &m_texture->registersInUse() : nullptr;
  if (!shader) return;
  // Counts the quadwords the material needs ahead of the next object: 1 for the shader, and with a
  // texture 7 more plus the queued transfer syncs. drawPolyGroup reserves that room, so the count
  // has to cover what writeObject writes.
  m_pendingMaterial = 1;
  if (m_texture) {
    if (m_texture->isRenderedTexture())
      m_texture->draw(this);
    else if (m_live)
      m_texture->cache();
    const bool key = (shader->flags() & IeShader::kColorKey) != 0;
    // Sent only on a change. enableAlphaTest and setAlphaTest clear m_colorKey, so a colour-keyed
    // material set after them turns its key on again.
    if (key != (m_colorKey != 0)) enableColorKey(key);
    m_pendingMaterial += 7 + (m_live ? IeSurface::transferSyncCount(m_fifoMode != 0) : 0);
  }
  const bool decal = (shader->flags() & IeShader::kDecal) != 0;
  if (decal != (m_decal != 0)) {
    // A decal lies on a surface already drawn at the same depth, which DepthGreater would reject.
    // setDepthTest clears m_decal, so the flag has to be assigned after it.
    setDepthTest(decal ? DepthGEqual : DepthGreater);
    enableDither(!decal);
    m_decal = decal;
  }
}

void IeRenderVU::recordDraw(const char *call, const void *packet, const void *extra) {
  record(call);
  // Past the limit the call is still passed to record, but its state is no longer kept.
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
  d.test = m_regs.test;
  d.zbuf = m_regs.zbuf;
  d.view2D = m_view2D != 0;
  m_draws.push_back(d);
}

int IeRenderVU::objectQwc() const {
  if (!m_shader) return 0;
  switch (m_shader->shadeSource()) {
    case IeShader::ShadePreLit: return IePreLitObjPacket::kQwc;
    case IeShader::ShadeDynamicLit: return IeDynLitObjPacket::kQwc;
    case IeShader::ShadeFlat: return IeFlatShadeObjPacket::kQwc;
  }
  // 0 means there is nothing to draw, and both forms of drawPolyGroup then leave without writing
  // an object.
  return 0;
}

void IeRenderVU::drawPolyGroup(void *packet) {
  recordDraw("drawPolyGroup", packet, nullptr);
  if (!m_live || !m_shader) return;
  if (m_dirty) pushState();
  const int size = objectQwc();
  if (!size) return;
  // The material and the object share one reservation, the material first.
  qwordU *p = vifQueue().allocate(m_pendingMaterial + size);
  qwordU *end = writeObject(packet, p);
  // The flat reflection's mirrored copy.
  if (m_reflection && m_shader->shadeSource() == IeShader::ShadeFlat) {
    auto *second = reinterpret_cast<IeFlatShadeObjPacket *>(vifQueue().allocate(IeFlatShadeObjPacket::kQwc));
    // writeObject returns the end of what it wrote, so the object packet is the last kQwc
    // quadwords before it. Only that is copied; the material is already set by the first packet.
    std::memcpy(second->q, end - IeFlatShadeObjPacket::kQwc, sizeof second->q);
    Mat4 mirror = Mat4::IDENTITY, world;
    mirror(1, 1) = -1.0f;
    // The mirror comes after the model matrix, so the copy is reflected in the world plane y = 0
    // and not in the object's own space.
    mulMat4(world, modelTop(), mirror);
    second->setWorldMatrix(world);
  }
}

void IeRenderVU::drawPolyGroup(void *packet, void *destination) {
  recordDraw("drawPolyGroup", packet, destination);
  if (!m_fifoMode || !destination || !m_shader || !objectQwc()) return;
  auto *start = static_cast<qwordU *>(destination);
  // Built in the caller's memory before the sync below, so the destination must not be a block the
  // previous transfer is still reading. It needs room for up to 9 quadwords of registers, the
  // pending material and the object.
  qwordU *p = start;
  // Dirty registers go into the stream before the object (the VIF1 queue is not being read).
  if (m_dirty) p = writeState(p);
  p = writeObject(packet, p);
  IeDmaScratchPad &spr = scratchPadChannel();
  // The channel carries one transfer at a time, so the previous one has to end before this packet
  // is copied into the ring.
  spr.sync();
  spr.sourceMFIFO(vif1Drain(), start, int(p - start));
}

qwordU *IeRenderVU::writeObject(void *packet, qwordU *p) {
  IeTexture *texture = m_shader->texture();
  if (m_pendingMaterial) {
    if (texture) {
      // The transfer sync comes first so that the texture's image has arrived before its registers
      // are used. Each of these calls moves p past what it wrote.
      if (m_live) IeSurface::insertTransferSync(p, m_fifoMode != 0);
      texture->setCurrent(p);
    }
    m_shader->setCurrent(p);
    // Later objects with the same material carry only their own packet.
    m_pendingMaterial = 0;
  }
  // An object without a texture counts as perspective, so no special pipeline is chosen for it.
  const bool persp = !texture || (texture->flags() & IeTexture::kPerspective) != 0;
  switch (m_shader->shadeSource()) {
    case IeShader::ShadePreLit: {
      auto *o = new (p) IePreLitObjPacket(packet);
      o->selectPipeline(m_cullMode, m_clipping != 0, m_reflection != 0);
      if (texture && !persp) o->selectNoPersp();
      // Pre-lit and flat objects get a world matrix only when one has been pushed. The dynamically
      // lit case always sets one, the identity on an empty stack.
      if (m_modelDepth > 0) o->setWorldMatrix(modelTop());
      return p + IePreLitObjPacket::kQwc;
    }
    case IeShader::ShadeDynamicLit: {
      auto *o = new (p) IeDynLitObjPacket(packet);
      o->selectPipeline(m_cullMode, m_clipping != 0, m_reflection != 0);
      o->setWorldMatrix(modelTop());
      if (m_lightMatrices) o->setLights(m_lightMatrices);
      // The GS multiplies texel and vertex colour with 128 standing for 1.0, so textured objects
      // scale to 128, while untextured ones use the full range up to 255.
      o->setColors(m_shader->color(1), m_shader->color(0), texture ? 128.0f : 255.0f);
      return p + IeDynLitObjPacket::kQwc;
    }
    case IeShader::ShadeFlat: {
      const bool fog = (m_shader->flags() & IeShader::kThinlineFog) != 0;
      auto *o = new (p) IeFlatShadeObjPacket(packet, m_softAA != 0, fog);
      if (texture)
        o->selectPipeline(m_cullMode, m_clipping != 0, true, persp, false);
      else
        o->selectPipeline(m_cullMode, m_clipping != 0, false, true, fog);
      if (m_modelDepth > 0) o->setWorldMatrix(modelTop());
      o->setColor(m_shader->color(1), m_shader->transparency());
      // The offsets are read here, at draw time, so setTextureOffsets affects only objects drawn
      // after it.
      if (m_uvOffsetMode) o->setUVOffset(m_textureOffsets, m_clipping != 0);
      return p + IeFlatShadeObjPacket::kQwc;
    }
  }
  return p;
}

void IeRenderVU::drawLines(void *packet) {
  recordDraw("drawLines", packet, nullptr);
  if (!m_live) return;
  // The lines take their attributes from PRIM, so the register is sent before them. Afterwards the
  // bit is cleared in the shadow only and goes out with the next state packet.
  m_regs.prmodecont |= 1;
  markDirty(DirtyPrmodecont);
  pushState();
  auto *o = new (vifQueue().allocate(IePreLitObjPacket::kQwc)) IePreLitObjPacket(packet);
  o->selectPipeline(FaceCullNone, true, false);
  if (m_modelDepth > 0) o->setWorldMatrix(modelTop());
  m_regs.prmodecont &= ~uint64_t(1);
  markDirty(DirtyPrmodecont);
}

void IeRenderVU::drawCards(void *packet, void *textureTable) {
  recordDraw("drawCards", packet, textureTable);
  if (!m_live) return;
  enableColorKey(true);
  m_regs.prmodecont |= 1;
  markDirty(DirtyPrmodecont);
  pushState();
  // One DMA tag, one GIF tag and three register writes. No flush is needed in the tag, since the
  // state packet just ahead of it already waits for the microprogram.
  qwordU *p = vifQueue().allocate(5);
  p[0] = ee::dmaTagQword(ee::DMA_CNT, 4, 0, ee::vifCode(ee::VIF_NOP), ee::vifCode(ee::VIF_DIRECT, 0, 4));
  p[1] = gs::makeGifTag(3, true, false, 0, gs::GIF_PACKED, 1, 0xE);
  p[2] = gs::makeAd(gs::TEX1_1, 0x60);
  p[3] = gs::makeAd(gs::ALPHA_1, 0x44 | (uint64_t(0x80) << 32));
  p[4] = gs::makeAd(gs::CLAMP_1, 5);
  auto *o = new (vifQueue().allocate(IePreLitCardPacket::kQwc)) IePreLitCardPacket(packet, textureTable);
  if (m_modelDepth > 0) o->setWorldMatrix(modelTop());
  enableColorKey(false);
  m_regs.prmodecont &= ~uint64_t(1);
  markDirty(DirtyPrmodecont);
  // Sent at once, so the stream behind the cards already has the colour key off and PRMODECONT
  // back.
  pushState();
}

void IeRenderVU::drawDisplayList(IeDisplayList &list) {
  record("drawDisplayList");
  if (!m_live || !list.packet() || list.size() <= 0) return;
  list.updateVramRefs();
  const int n = list.size();
  auto ref = [&](qwordU *p) {
    // The list itself is not copied: a REF tag points the DMA at its memory, which must stay
    // unchanged until the transfer has read it. The syncs ahead of it move p forward, so the tag
    // follows them.
    IeSurface::insertTransferSync(p, m_fifoMode != 0);
    *p++ = ee::dmaTagQword(ee::DMA_REF, uint32_t(n), ee::physicalAddr(ee::consoleAddr(list.packet())),
                           ee::vifCode(ee::VIF_NOP), ee::vifCode(ee::VIF_DIRECT, 0, uint32_t(n)));
    return p;
  };
  if (!m_fifoMode) {
    ref(vifQueue().allocate(1 + IeSurface::transferSyncCount(false)));
    return;
  }
  // The scratchpad's last 128 bytes stage the tags (the rest may hold the packet being built): texture
  // syncs queued past that room (frames drawn without pictures queue them) go out first, a few at a
  // time.
  constexpr int kStaging = 8;
  IeDmaScratchPad &spr = scratchPadChannel();
  // 0x3F80 is 16384 - 128, the last 8 quadwords of the scratchpad.
  auto *start = reinterpret_cast<qwordU *>(ee::scratchpad() + 0x3F80);
  // The loop ends with at most 7 syncs left, which with the REF tag just fill the 8 staging
  // quadwords.
  while (IeSurface::transferSyncCount(true) >= kStaging) {
    // The previous transfer may still be reading the staging area, so it has to finish before the
    // tags there are overwritten.
    spr.sync();
    qwordU *p = start;
    IeSurface::insertTransferSync(p, true, kStaging);
    spr.sourceMFIFO(vif1Drain(), start, int(p - start));
  }
  spr.sync();
  qwordU *end = ref(start);
  spr.sourceMFIFO(vif1Drain(), start, int(end - start));
}

void IeRenderVU::startFifo() {
  record("startFifo");
  if (m_live) {
    // Queued work has to leave the scratchpad and VIF1 has to go idle before the channel is handed
    // to the ring. If the ring cannot be started, m_fifoMode stays 0 and drawing continues through
    // the queue.
    if (m_dirty) pushState();
    vifQueue().flush();
  }
  vif1Drain().sync();
  if (!vif1Drain().drainMFIFO(fifoRing(), kFifoRingQwc)) return;
  m_fifoMode = 1;
  ee::hwWrite32(ee::GIF_MODE, kGifModeIntermittent);
}

void IeRenderVU::stopFifo() {
  record("stopFifo");
  if (!m_fifoMode) return;
  IeDmaScratchPad &spr = scratchPadChannel();
  // The END tag is built at the start of the scratchpad, where an object packet may still be on
  // its way to the ring.
  spr.sync();
  auto *end = reinterpret_cast<qwordU *>(ee::scratchpad());
  *end = ee::dmaTagQword(ee::DMA_END, 0, 0, ee::vifCode(ee::VIF_MSKPATH3), ee::vifCode(ee::VIF_FLUSHA));
  spr.sourceMFIFO(vif1Drain(), end, 1);
  // The tag must reach the ring before VIF1 is waited for: the drain ends only when it reads END,
  // and otherwise waits for more data.
  spr.sync();
  vif1Drain().sync();
  vif1Drain().drainMFIFODone();
  m_fifoMode = 0;
  ee::hwWrite32(ee::GIF_MODE, kGifModeIntermittent);
}

void IeRenderVU::pushModelTransform(const Mat4 &m) {
  record("pushModelTransform");
  // A push beyond the limit stores nothing but still counts, so that each later pop matches its
  // push. The message appears only for the first one too many, not for deeper pushes.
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
  // On an empty stack out is left untouched. The call is recorded here because the other path
  // records it through popModelTransform.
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
  // Above the limit the last stored matrix stands in: at two pushes too many the index is still
  // kModelStackDepth - 1.
  return m_modelStack[(m_modelDepth < kModelStackDepth ? m_modelDepth : kModelStackDepth) - 1];
}

void IeRenderVU::updateHzLodBias(bool fromCamera) {
  record("updateHzLodBias");
  if (fromCamera) {
    // Without an active camera the bias stays as it was.
    if (IeCamera *camera = IeCamera::s_activeCamera) {
      Vec3 location = camera->worldLocation();
      IePolyGroup::setHorizLodBiasFromCamPos(location);
    }
    return;
  }
  // The element tells how far the view is tilted up or down. A level view gives 0, so b = 1
  // becomes 0.3 * 6 + 0.7 = 2.5 and the bias 40; looking straight down gives 0. Both formulas meet
  // at 0.7, so the bias does not jump there.
  float b = 1.0f - std::fabs(m_view(1, 2));
  if (b >= 0.7f) b = (b - 0.7f) * 6.0f + 0.7f;
  IePolyGroup::setHorizontalLODBias(int16_t(b * 16.0f));
}

// ---- surfaces, clears and register state ---------------------------------------------------------

void IeRenderVU::setRenderSurface(IeBitmap *bitmap, int frameMask) {
  record("setRenderSurface");
  m_surface = bitmap;
  if (bitmap) m_viewport = {0, 0, bitmap->width() - 1, bitmap->height() - 1};
  if (!m_live || !m_display || !bitmap) return;
  // A pending frame or scissor change belongs to the old surface; sent later, it would override
  // the new one.
  if (m_dirty) pushState();
  qwordU *p = vifQueue().allocate(6);
  p[0] = ee::dmaTagQword(ee::DMA_CNT, 5, 0, ee::vifCode(ee::VIF_FLUSHA), ee::vifCode(ee::VIF_DIRECT, 0, 5));
  if (!m_display->setRenderSurface(bitmap, frameMask, 0, p + 1)) {
    p[0] = ee::dmaTagQword(ee::DMA_CNT, 5, 0);  // five quadwords the VIF skips as NOPs
    for (int i = 1; i < 6; ++i) p[i] = qwordU{{0, 0, 0, 0}};
    return;
  }
  // The shadow follows the surface, so that a later restore from it keeps drawing there.
  const auto *env = reinterpret_cast<const GsFrameEnv *>(p + 1);
  // The values are read back from the packet just built, so the shadow holds exactly what the GS
  // gets.
  m_regs.frame = env->frame.data;
  m_regs.scissor = env->scissor.data;
}

void IeRenderVU::restoreRenderSurface() {
  record("restoreRenderSurface");
  m_surface = nullptr;
  // Used as it is when there is no display or the renderer is not live; otherwise the display's
  // own size replaces it at the end.
  m_viewport = kDisplayViewport;
  if (!m_live || !m_display) return;
  if (m_dirty) pushState();
  qwordU *p = vifQueue().allocate(6);
  p[0] = ee::dmaTagQword(ee::DMA_CNT, 5, 0, ee::vifCode(ee::VIF_FLUSHA), ee::vifCode(ee::VIF_DIRECT, 0, 5));
  m_display->restoreRenderSurface(p + 1);
  const auto *env = reinterpret_cast<const GsFrameEnv *>(p + 1);
  m_regs.frame = env->frame.data;
  m_regs.scissor = env->scissor.data;
  if (m_display->width() > 0) m_viewport = {0, 0, m_display->width() - 1, m_display->height() - 1};
}

namespace {
// The two corners of a sprite over a W x H surface centred on 2048, 12.4 fixed point.
void spriteCorners(const IeDisplay *d, uint64_t &a, uint64_t &b, uint32_t depth) {
  float W, H;
  surfaceSize(d, W, H);
  // For 640 x 448 the first corner is (1728, 1824), or 27648 and 29184 in sixteenths, and the
  // second is (2368, 2272), or 37888 and 36352.
  const uint32_t x0 = uint32_t((2048 - W / 2) * 16), y0 = uint32_t((2048 - H / 2) * 16);
  const uint32_t x1 = uint32_t((2048 + W / 2) * 16), y1 = uint32_t((2048 + H / 2) * 16);
  a = uint64_t(x0) | uint64_t(y0) << 16 | uint64_t(depth) << 32;
  b = uint64_t(x1) | uint64_t(y1) << 16;
}
// Q fills the upper half of the register beside the colour and is set to 1.0.
uint64_t rgbaq(unsigned int rgba) { return uint64_t(rgba) | uint64_t(gs::floatBits(1.0f)) << 32; }
}  // namespace

void IeRenderVU::clear(unsigned int rgba, unsigned int depth) {
  record("clear");
  m_clears.push_back(rgba);
  if (!m_live) return;
  uint64_t a, b;
  spriteCorners(m_display, a, b, depth);
  // Eight writes and two tags make the 10 quadwords; a change to the list has to change both
  // numbers. TEST_1 and PRMODECONT are overridden for the sprite and then put back from the
  // shadow. ZBUF_1 is left alone, so a masked depth buffer stays unwritten.
  qwordU *p = beginRegisters(vifQueue().allocate(10), 8);
  *p++ = gs::makeAd(gs::TEST_1, kTestAlways);
  *p++ = gs::makeAd(gs::PRMODECONT, 1);
  *p++ = gs::makeAd(gs::PRIM, kSpritePrim);
  *p++ = gs::makeAd(gs::RGBAQ, rgbaq(rgba));
  *p++ = gs::makeAd(gs::XYZ2, a);
  *p++ = gs::makeAd(gs::XYZ2, b);
  *p++ = gs::makeAd(gs::TEST_1, m_regs.test);
  *p++ = gs::makeAd(gs::PRMODECONT, m_regs.prmodecont);
}

void IeRenderVU::clearZ(unsigned int depth) {
  record("clearZ");
  if (!m_live) return;
  uint64_t a, b;
  spriteCorners(m_display, a, b, depth);
  // The colour masked in the buffer drawn now, and that buffer's register back after the sprite.
  const uint64_t frame = drawnFrameRegister() | (m_regs.frame & ~0xFFFFFFFFull);
  // No colour is sent, because the full mask in FRAME_1 keeps the sprite from changing any.
  qwordU *p = beginRegisters(vifQueue().allocate(11), 9);
  *p++ = gs::makeAd(gs::TEST_1, kTestAlways);
  *p++ = gs::makeAd(gs::PRMODECONT, 1);
  *p++ = gs::makeAd(gs::FRAME_1, frame | uint64_t(0xFFFFFFFFu) << 32);
  *p++ = gs::makeAd(gs::PRIM, kSpritePrim);
  *p++ = gs::makeAd(gs::XYZ2, a);
  *p++ = gs::makeAd(gs::XYZ2, b);
  *p++ = gs::makeAd(gs::TEST_1, m_regs.test);
  *p++ = gs::makeAd(gs::FRAME_1, frame);
  *p++ = gs::makeAd(gs::PRMODECONT, m_regs.prmodecont);
}

void IeRenderVU::clearColor(unsigned int rgba) {
  record("clearColor");
  m_clears.push_back(rgba);
  if (!m_live) return;
  uint64_t a, b;
  spriteCorners(m_display, a, b, 0);
  // The reverse of clearZ: the depth mask bit is set for the sprite, so only colour is written,
  // and the shadow's ZBUF_1 follows it.
  qwordU *p = beginRegisters(vifQueue().allocate(12), 10);
  *p++ = gs::makeAd(gs::TEST_1, kTestAlways);
  *p++ = gs::makeAd(gs::ZBUF_1, m_regs.zbuf | uint64_t(1) << kZmsk);
  *p++ = gs::makeAd(gs::PRMODECONT, 1);
  *p++ = gs::makeAd(gs::PRIM, kSpritePrim);
  *p++ = gs::makeAd(gs::RGBAQ, rgbaq(rgba));
  *p++ = gs::makeAd(gs::XYZ2, a);
  *p++ = gs::makeAd(gs::XYZ2, b);
  *p++ = gs::makeAd(gs::TEST_1, m_regs.test);
  *p++ = gs::makeAd(gs::ZBUF_1, m_regs.zbuf);
  *p++ = gs::makeAd(gs::PRMODECONT, m_regs.prmodecont);
}

void IeRenderVU::enableDepthBuffer(bool on) {
  record("enableDepthBuffer");
  if (on) {
    gsSetField(m_regs.zbuf, kZmsk, 1, 0);
    gsSetField(m_regs.test, kZtst, 2, uint64_t(m_savedDepthTest));
  } else {
    const int current = int((m_regs.test >> kZtst) & 3);
    // Only the two real comparisons are remembered, so disabling twice does not store DepthAlways
    // and a later enable still finds the test used before.
    if (current == DepthGEqual || current == DepthGreater) m_savedDepthTest = current;
    gsSetField(m_regs.test, kZtst, 2, DepthAlways);
    gsSetField(m_regs.zbuf, kZmsk, 1, 1);
  }
  markDirty(DirtyTest | DirtyZbuf);
}

void IeRenderVU::enableDepthWrites(bool on) {
  record("enableDepthWrites");
  gsSetField(m_regs.zbuf, kZmsk, 1, on ? 0 : 1);
  markDirty(DirtyZbuf);
}

void IeRenderVU::setDepthTest(DepthTest test) {
  record("setDepthTest");
  gsSetField(m_regs.test, kZtst, 2, uint64_t(test) & 3);
  if ((test & 3) == DepthGEqual || (test & 3) == DepthGreater) m_savedDepthTest = test & 3;
  // Forgets that a decal material chose the test, so the next decal shader that setShader takes up
  // applies its own again.
  m_decal = 0;
  markDirty(DirtyTest);
}

void IeRenderVU::enableAlphaTest(bool on) {
  record("enableAlphaTest");
  gsSetField(m_regs.test, kAte, 1, on ? 1 : 0);
  m_colorKey = 0;
  markDirty(DirtyTest);
}

void IeRenderVU::setAlphaTest(AlphaTest method, float reference, AlphaTestFail fail) {
  record("setAlphaTest");
  gsSetField(m_regs.test, kAtst, 3, uint64_t(method) & 7);
  // 1.0 stands for an alpha of 128, so 0.5 gives 64. Only 8 bits are kept, and a reference of 2.0
  // wraps to 0.
  gsSetField(m_regs.test, kAref, 8, uint64_t(int(reference * 128.0f)) & 255);
  gsSetField(m_regs.test, kAfail, 2, uint64_t(fail) & 3);
  m_colorKey = 0;
  markDirty(DirtyTest);
}

void IeRenderVU::enableColorKey(bool on) {
  record("enableColorKey");
  gsSetField(m_regs.test, kAte, 1, on ? 1 : 0);
  if (on) {
    // Pixels with alpha 0 fail the test, and FailKeep leaves both colour and depth behind them
    // unchanged.
    gsSetField(m_regs.test, kAtst, 3, AlphaNotEqual);
    gsSetField(m_regs.test, kAref, 8, 0);
    gsSetField(m_regs.test, kAfail, 2, FailKeep);
  }
  m_colorKey = on;
  markDirty(DirtyTest);
}

// The display's buffers alternate: the frame register (without its mask) of the one drawn now, or
// of the render surface.
uint64_t IeRenderVU::drawnFrameRegister() const {
  uint64_t frame = m_regs.frame & 0xFFFFFFFFull;
  // While drawing to a render surface the shadow already names the right buffer, so the display is
  // asked only without one.
  if (!m_surface && m_display)
    if (IeSurface *drawn = m_display->drawnFrame()) {
      GsFrameEnv env;
      m_display->setDrawContext(&env, drawn, 0, 0, false);
      frame = env.frame.data & 0xFFFFFFFFull;
    }
  return frame;
}

void IeRenderVU::setFrameBufferMask(unsigned int mask) {
  record("setFrameBufferMask");
  // The address is fetched again along with the mask; the shadow's own could name the other of the
  // two buffers. Bits set in the mask protect the matching bits of the picture.
  m_regs.frame = drawnFrameRegister() | uint64_t(mask) << 32;
  markDirty(DirtyFrame);
}

void IeRenderVU::enableDither(bool on) {
  // Dithering is switched only with a 16-bit depth buffer; otherwise the register keeps its value.
  if (!m_display || m_display->zbuffDepth() != 16) return;
  m_regs.dthe = on ? 1 : 0;
  markDirty(DirtyDthe);
}

void IeRenderVU::setPrimOffset(const Vec2 &offset) {
  // Offsets count from the centre of the GS coordinate space. Only the matrices change here, so a
  // queueCamera has to follow for the VU to see them.
  m_primTransform(3, 0) = offset.x + 2048.0f;
  m_primTransform(3, 1) = offset.y + 2048.0f;
  mulMat4(m_projPrim, m_projection, m_primTransform);
}

void IeRenderVU::setViewport(const RectI &rect) {
  record("setViewport");
  applyViewport(rect);
}

void IeRenderVU::applyViewport(const RectI &rect) {
  m_viewport = rect;
  const bool half = m_display && m_display->inFrameMode();
  // In frame mode the rows are halved, so a last row of 447 becomes 223. The mask keeps each value
  // within its 11-bit field, so a negative edge wraps instead of spilling into its neighbours. The
  // right and bottom edges are inclusive.
  const uint64_t y0 = uint64_t(half ? rect.y0 / 2 : rect.y0) & 0x7FF, y1 = uint64_t(half ? rect.y1 / 2 : rect.y1) & 0x7FF;
  m_regs.scissor = (uint64_t(rect.x0) & 0x7FF) | (uint64_t(rect.x1) & 0x7FF) << 16 | y0 << 32 | y1 << 48;
  markDirty(DirtyScissor);
}

void IeRenderVU::setTextureOffsets(const Vec2 &offsets) {
  record("setTextureOffsets");
  m_textureOffsets = offsets;
}
