/*
 * Turns vertices and render state into GIF packets on the main processor and queues them for the
 * GS. Register setters edit a shadow and set dirty bits; pushState sends the marked registers as
 * one packet, and draw calls it before opening a primitive. draw reserves queue room and leaves a
 * gap for the tag, the vertex calls append quadwords, and endDraw fills in the tag, whose loop
 * count is known only then, and gives back unused room. Renderers share one queue but keep their
 * own shadow and matrices. While recording, the same path fills one queue half, which
 * endDisplayList copies out for the list.
 */
#include "libraries/graphics/RenderGS.h"

#include <bit>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/Surface.h"
#include "libraries/graphics/SurfaceCache.h"
#include "libraries/math/Vec4.h"
#include "platform/ee/arena.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/gs/gif.h"

// Indexed by GsPrimitive, so the rows must keep the enum's order. The second column is how many
// vertices one GIF loop describes, the third how many the first primitive needs. The mask has six
// bits a vertex: a triangle takes 3 x 6 = 18 bits, 0x3FFFF.
const IeRenderGS::PrimitiveTag IeRenderGS::s_primitiveTag[8] = {
    {0, 1, 1, 2, 3, 0x3F},         // point
    {1, 2, 2, 4, 6, 0xFFF},        // line
    {2, 1, 2, 2, 3, 0xFFF},        // line strip
    {3, 3, 3, 6, 9, 0x3FFFF},      // triangle
    {4, 1, 3, 2, 3, 0x3FFFF},      // triangle strip
    {5, 1, 3, 2, 3, 0x3FFFF},      // triangle fan
    {6, 2, 2, 4, 6, 0xFFF},        // sprite
    {5, 4, 4, 8, 12, 0xFFFFFF},    // quad: a fan of four
};

namespace {

// The end-of-packet flag, bit 15 of a GIF tag's first word.
constexpr uint32_t kGifEop = 0x8000;
// TEX0 is left out because start and beginDisplayList clear m_bitmap, which makes the next
// setTexture mark it.
constexpr uint32_t kStateMarkedAtStart = IeRenderGS::DirtyAlpha | IeRenderGS::DirtyClamp | IeRenderGS::DirtyTex1 |
                                         IeRenderGS::DirtyTest | IeRenderGS::DirtyZbuf | IeRenderGS::DirtyPrmodecont;

// 12.4 fixed point, truncated, kept inside [0, max] (NaN gives 0).
uint32_t fixed4(float v, uint32_t max) {
  const float f = v * 16.0f;
  // Written as a negated comparison so that NaN, which fails every ordered comparison, ends here
  // with the negatives instead of reaching the integer conversion.
  if (!(f > 0.0f)) return 0;
  if (f >= float(max)) return max;
  return uint32_t(f);
}

qwordU words(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return qwordU{{a, b, c, d}}; }

// The last argument is a write mask, hence the negation. Without a display or a depth surface the
// result is 0 whatever was asked for.
uint64_t zbufOf(const IeDisplay *display, bool writes) {
  const IeSurface *depth = display ? display->depthSurface() : nullptr;
  if (!depth) return 0;
  return gs::makeZbuf(unsigned(depth->address / 32) & 0x1FF, unsigned(display->depthFormat()), !writes);
}

}  // namespace

// A function-local static, so it is built on first use and shared by all renderers; two of them
// drawing in turn append to the same stream.
IeDmaDrainQueue &IeRenderGS::s_dmaQueue() {
  // Both halves fill the scratchpad, which the vector-unit renderer's VIF1 queue uses as well.
  static IeDmaDrainQueue queue(IeDmaDrain::GIF, kQueueHalf, ee::scratchpad());
  return queue;
}

// ---- set-up and frame ----

void IeRenderGS::Registers::defaultState(IeDisplay *display) {
  // Ordinary transparency, (source - destination) x source alpha + destination, with the fixed
  // factor at 0x80, which the GS counts as 1.0.
  alpha = gs::makeAlpha(0, 1, 0, 1, 0x80);
  clamp = 0;
  spare0 = 0;
  tex0 = 0;
  tex1 = 0xFC000000060ull;  // bilinear both ways, K = -4.0
  tex2 = 0;
  texa = gs::makeTexa(0x7F, false, 0x81);
  miptbp1 = miptbp2 = 0;
  spare1 = 0;
  test = 0x70000;  // depth test on, GREATER
  zbuf = zbufOf(display, true);
  const IeSurface *s = display ? display->renderSurface() : nullptr;
  const unsigned w = s ? unsigned(s->width) : display ? unsigned(display->width()) : 1;
  const unsigned h = s ? unsigned(s->height) : display ? unsigned(display->height()) : 1;
  // Scissor bounds are inclusive, so a 640-wide surface gives 0..639; a zero size stays at 0
  // instead of wrapping below it.
  scissor = gs::makeScissor(0, w ? w - 1 : 0, 0, h ? h - 1 : 0);
  prmodecont = 1;
}

// The shadow goes back to defaults first, as its depth address and scissor come from the display;
// the screen mapping is then rebuilt in the same mode for the new size.
void IeRenderGS::setDisplayTarget(IeDisplay *display) {
  m_display = display;
  m_regs.defaultState(display);
  useScreenCoordinates(ScreenCoordType(m_coordType));
}

void IeRenderGS::initialize() {
  m_attributes = 0;
  m_kind = GsNone;
  m_vertexCount = 0;
  m_bitmap = nullptr;
  m_list = nullptr;
  m_dirty = 0;
  m_maxReserve = 193;
  m_regs.defaultState(m_display);
  useScreenCoordinates(ScreenPixels);
  m_perspective = 1;
  m_view = Mat4::IDENTITY;
  m_model[0] = Mat4::IDENTITY;
  m_top = 0;
  // Comes after the view, the base model matrix and m_top are set, since it ends by multiplying
  // all of them into m_mvp.
  setViewFrustumPerspective(64.0f, 1.0f, 1000.0f);
  s_dmaQueue().setMode(IeDmaDrainQueue::DmaModeChain);
}

void IeRenderGS::start() {
  m_vertexCount = 0;
  // A render surface of another size may have become current since the mapping was made, and its
  // scale and offset depend on that size.
  if (surfaceWidth() != m_coordWidth || surfaceHeight() != m_coordHeight) useScreenCoordinates(ScreenCoordType(m_coordType));
  for (unsigned &n : m_drawn) n = 0;
  m_bitmap = nullptr;
  IeSurface::s_path3Queue = &s_dmaQueue();
  m_dirty |= kStateMarkedAtStart;
}

// The flush comes before the queue is withdrawn from IeSurface and before the cache mark moves on,
// so this frame's packets are sent off first.
void IeRenderGS::finished() {
  s_dmaQueue().flush();
  IeSurface::s_path3Queue = nullptr;
  if (IeSurfaceCache *cache = IeSurfaceCache::s_instance) cache->advanceMark();
}

// ---- the queue ----

qwordU *IeRenderGS::reserve(unsigned int n) {
  IeDmaDrainQueue &q = s_dmaQueue();
  // The extra quadword is a margin: with 512 in a half and 319 used, a request for 193 would need
  // 513 and stops the program, while one for 192 passes.
  if (m_list && unsigned(q.m_write - q.m_half[q.m_current]) + n + 1 > q.m_size) {
    // Another half would send what was recorded to the GS and lose it from the list.
    scePrintf("%s: the recording does not fit one queue half of %u quadwords\n", m_list->name(), q.m_size);
    std::exit(1);
  }
  return q.reserve(n);
}

// Sets the write pointer from m_count, so a writer must add what it wrote to the count before
// calling this. pushState reserves 12 quadwords; with one register marked it counts 2, and the
// other 10 are free again.
void IeRenderGS::commit() {
  IeDmaDrainQueue &q = s_dmaQueue();
  q.m_write = q.m_half[q.m_current] + q.m_count;
}

// Leaves m_dirty at 0, so a register goes out again only after something marks it anew.
void IeRenderGS::pushState() {
  if (!m_dirty) return;
  qwordU *p = reserve(12);
  qwordU *tag = p++;
  auto ad = [&p](uint8_t reg, uint64_t value) { *p++ = gs::makeAd(reg, value); };
  if (m_dirty & DirtyAlpha) ad(gs::ALPHA_1, m_regs.alpha);
  if (m_dirty & DirtyClamp) ad(gs::CLAMP_1, m_regs.clamp);
  if (m_dirty & DirtyTex0) {
    // The reference is taken before the write, while p still points at the TEX0 quadword, and its
    // position is counted from the start of the list.
    if (m_list && m_bitmap) m_list->addVramRef(IeDisplayList::VramTexture, short(p - m_listStart), m_bitmap);
    ad(gs::TEX0_1, m_regs.tex0);
  }
  if (m_dirty & DirtyMiptbp) {
    ad(gs::MIPTBP1_1, m_regs.miptbp1);
    ad(gs::MIPTBP2_1, m_regs.miptbp2);
  }
  if (m_dirty & DirtyTex1) ad(gs::TEX1_1, m_regs.tex1);
  if (m_dirty & DirtyTex2) ad(gs::TEX2_1, m_regs.tex2);
  if (m_dirty & DirtyTexa) ad(gs::TEXA, m_regs.texa);
  if (m_dirty & DirtyTest) ad(gs::TEST_1, m_regs.test);
  if (m_dirty & DirtyZbuf) ad(gs::ZBUF_1, m_regs.zbuf);
  if (m_dirty & DirtyScissor) ad(gs::SCISSOR_1, m_regs.scissor);
  if (m_dirty & DirtyTexflush) ad(gs::TEXFLUSH, 0);
  if (m_dirty & DirtyPrmodecont) ad(gs::PRMODECONT, m_regs.prmodecont);
  // One loop per register written, the tag itself not counted. The tag goes in last because this
  // number is not known earlier, and it carries no end-of-packet flag.
  const uint32_t n = uint32_t(p - tag - 1);
  *tag = gs::makeGifTag(n, false, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
  s_dmaQueue().m_count += n + 1;
  m_lastTag = tag;
  m_dirty = 0;
  commit();
}

// Pending state goes out first, so an older shadow value cannot follow and override this write.
// The shadow does not learn the new value: a later push of the same register replaces it.
void IeRenderGS::setGsReg(long reg, long value) {
  pushState();
  qwordU *p = reserve(2);
  p[0] = gs::makeGifTag(1, !m_list, false, 0, gs::GIF_PACKED, 1, gs::GIF_REG_AD);
  p[1] = gs::makeAd(uint8_t(reg), uint64_t(value));
  s_dmaQueue().m_count += 2;
  m_lastTag = p;
  commit();
}

// ---- drawing ----

void IeRenderGS::draw(GsPrimitive kind) {
  if (kind < GsPoint || kind >= GsNone) {
    m_kind = GsNone;
    return;
  }
  // Must precede the reservation below: the state packet moves the write pointer, and its
  // registers have to reach the GS before the primitive's tag.
  if (m_dirty) pushState();
  const PrimitiveTag &row = s_primitiveTag[kind];
  // Quads need a tag of their own each (see closeTag).
  const unsigned room = kind == GsQuad ? m_maxReserve + m_maxReserve / 12 + 1 : m_maxReserve;
  // With the default of 193, 64 vertices of three quadwords plus a tag, quads get 193 + 16 + 1 =
  // 210; sixteen quads need 192 for vertices and 16 for tags, 208 in all.
  qwordU *p = reserve(room);
  m_kind = kind;
  m_gifTag = p;
  m_vertexWrite = p + 1;
  s_dmaQueue().m_count += 1;
  // The attributes are copied here, so a change to blending, texturing or shading during an open
  // primitive waits for the next draw.
  m_prim = row.prim | m_attributes;
  m_vertexCount = 0;
  m_regCount = 0;
  m_regList = 0;
  m_countdown = row.perPrimitive;
  m_quadTags = 0;
  m_reserveEnd = p + room;
}

// Called by each vertex function before it writes. On false the vertex is dropped whole: nothing
// is written or counted.
bool IeRenderGS::openVertex(unsigned qwords) {
  if (m_kind == GsNone) return false;
  // Several quads in one draw: the GS would fan every later quad from the first vertex, so each
  // quad after the first starts a packet of its own.
  const bool newQuad = m_kind == GsQuad && m_vertexCount > 0 && m_vertexCount % 4 == 0;
  // The tag a new quad needs is included in the test, so a quad is not started when only its first
  // vertex would fit.
  if (m_vertexWrite + qwords + (newQuad ? 1 : 0) > m_reserveEnd) return false;  // past the reservation
  if (newQuad) {
    // One loop is enough, because the register list of a quad names the registers of all four
    // vertices.
    closeTag(m_gifTag, 1);
    ++m_quadTags;
    m_gifTag = m_vertexWrite++;
    s_dmaQueue().m_count += 1;
  }
  return true;
}

// Builds the tag's register list from the first primitive only; the GIF repeats it for the rest,
// so later vertices of a draw must have the same layout. Triangles with texture and colour list 3
// x 3 = 9 registers, and 12 such vertices make 4 loops.
void IeRenderGS::closeVertex(uint64_t regs, int n, unsigned qwords) {
  if (m_countdown > 0) {
    m_regList |= regs << (4 * m_regCount);
    m_regCount += uint32_t(n);
    --m_countdown;
  }
  ++m_vertexCount;
  s_dmaQueue().m_count += qwords;
}

// Values outside the GS range are pinned to its edge, not wrapped: x and y end up between 0 and
// 4095.94.
void IeRenderGS::putXyzf(qwordU *q, float x, float y, float z, float w) {
  // PACKED XYZF2: Z sits in bits 4..27 and F in bits 4..11 of their words, so the 12.4 values land
  // there as they are; the fog and the ADC bit stay clear of stray bits.
  *q = words(fixed4(x, 0xFFFF), fixed4(y, 0xFFFF), fixed4(z, 0x0FFFFFFF) & 0x0FFFFFF0u, fixed4(w, 0xFF0) & 0xFF0u);
}

namespace {

constexpr uint64_t kRgbaq = gs::GIF_REG_RGBAQ, kSt = gs::GIF_REG_ST, kUv = gs::GIF_REG_UV, kXyzf2 = gs::GIF_REG_XYZF2;

// Spreads the packed colour to one byte per word, as PACKED mode expects: 0x80FF0000 gives R 0, G
// 0, B 255, A 128.
qwordU rgbaq(unsigned int rgba) { return words(rgba & 0xFF, (rgba >> 8) & 0xFF, (rgba >> 16) & 0xFF, rgba >> 24); }
// In PACKED mode the GIF holds Q from this quadword and applies it at the next RGBAQ write, so ST
// has to come before the colour.
qwordU st(float s, float t, float q) { return words(gs::floatBits(s), gs::floatBits(t), gs::floatBits(q), 0); }

}  // namespace

// As in the other vertex functions, the position comes last: writing XYZF2 is what makes the GS
// take the vertex, with the colour and texture coordinates set by then.
void IeRenderGS::addVertex2d(const float *position, unsigned int rgba) {
  if (!openVertex(2)) return;
  m_vertexWrite[0] = rgbaq(rgba);
  put2d(m_vertexWrite + 1, position);
  m_vertexWrite += 2;
  closeVertex(kRgbaq | kXyzf2 << 4, 2, 2);
}

// Sends no colour, so the vertex takes whatever the last RGBAQ write left in the GS.
void IeRenderGS::addVertex2d(const float *position, const float *stIn) {
  if (!openVertex(2)) return;
  m_vertexWrite[0] = st(stIn[0], stIn[1], 1.0f);
  put2d(m_vertexWrite + 1, position);
  m_vertexWrite += 2;
  closeVertex(kSt | kXyzf2 << 4, 2, 2);
}

void IeRenderGS::addVertex2d(const float *position, const float *stIn, unsigned int rgba) {
  if (!openVertex(3)) return;
  m_vertexWrite[0] = st(stIn[0], stIn[1], 1.0f);
  m_vertexWrite[1] = rgbaq(rgba);
  put2d(m_vertexWrite + 2, position);
  m_vertexWrite += 3;
  closeVertex(kSt | kRgbaq << 4 | kXyzf2 << 8, 3, 3);
}

void IeRenderGS::addVertex2d(const float *position, const short *uv, unsigned int rgba) {
  if (!openVertex(3)) return;
  // The cast through uint16_t stops a negative coordinate from spreading its sign bits into the
  // upper half of the word.
  m_vertexWrite[0] = words(uint32_t(uint16_t(uv[0])), uint32_t(uint16_t(uv[1])), 0, 0);
  m_vertexWrite[1] = rgbaq(rgba);
  put2d(m_vertexWrite + 2, position);
  m_vertexWrite += 3;
  // Set on the open primitive's PRIM value alone, so the next draw starts without it. It still
  // takes effect here because the tag is written after the vertices.
  m_prim |= kFst;
  closeVertex(kUv | kRgbaq << 4 | kXyzf2 << 8, 3, 3);
}

void IeRenderGS::addVertex(const float *position, const float *stIn, unsigned int rgba) {
  if (!openVertex(3)) return;
  const Vec4 p = Vec4(position[0], position[1], position[2], 1.0f) * m_mvp;
  // With w at 0 the factor becomes 0, avoiding a division by zero. Otherwise S and T are scaled by
  // 1/w and the GS divides by Q per pixel, which gives perspective-correct texturing. The screen
  // scale and offset are not applied, since the projection already yields GS coordinates.
  const float q = p.w != 0.0f ? 1.0f / p.w : 0.0f;
  m_vertexWrite[0] = st(stIn[0] * q, stIn[1] * q, q);
  m_vertexWrite[1] = rgbaq(rgba);
  putXyzf(m_vertexWrite + 2, p.x * q, p.y * q, p.z * q, p.w * q);
  m_vertexWrite += 3;
  closeVertex(kSt | kRgbaq << 4 | kXyzf2 << 8, 3, 3);
}

void IeRenderGS::put2d(qwordU *q, const float *position) {
  putXyzf(q, position[0] * m_scale[0] + m_offset[0], position[1] * m_scale[1] + m_offset[1],
          position[2] * m_scale[2] + m_offset[2], position[3] * m_scale[3] + m_offset[3]);
}

// Outside a recording each drawing tag ends its packet. Inside one the flag stays clear, and
// m_lastTag lets endDisplayList set it on the final tag.
void IeRenderGS::closeTag(qwordU *tag, uint32_t nloop) {
  *tag = gs::makeGifTag(nloop, !m_list, true, m_prim, gs::GIF_PACKED, m_regCount, m_regList);
  m_lastTag = tag;
}

// The vertex count must be a whole number of primitives: quadwords of a leftover vertex are
// counted in the queue but not in the loops, so the GIF would read them as the next tag.
void IeRenderGS::endDraw() {
  if (m_kind == GsNone) return;
  const PrimitiveTag &row = s_primitiveTag[m_kind];
  const uint32_t nloop = m_vertexCount / row.perPrimitive;
  // Two quads make nloop 2 with one tag already closed, leaving 1 for the tag still open.
  closeTag(m_gifTag, nloop - m_quadTags);
  uint32_t primitives = nloop;
  // Strips and fans add one primitive per vertex after the first: 6 strip vertices give 6 + 1 - 3
  // = 4 triangles, and fewer than 3 give none.
  if (row.perPrimitive < row.minimum) primitives = nloop + 1 > row.minimum ? nloop + 1 - row.minimum : 0;
  m_drawn[m_kind] += primitives;
  m_kind = GsNone;
  commit();
}

// ---- coordinates and matrices ----

int IeRenderGS::surfaceWidth() const {
  if (!m_display) return 640;
  const IeSurface *s = m_display->renderSurface();
  return s ? s->width : m_display->width();
}

int IeRenderGS::surfaceHeight() const {
  if (!m_display) return 448;
  const IeSurface *s = m_display->renderSurface();
  return s ? s->height : m_display->height();
}

float IeRenderGS::heightFactor() const { return m_display && m_display->inFrameMode() ? 0.5f : 1.0f; }

// Maps screen positions into the GS drawing space, whose centre 2048 is the middle of the surface.
// Depth runs backwards to suit the GREATER test: with 24 bits, z 0 becomes 16777215, the nearest,
// and z 1 becomes 0.
void IeRenderGS::useScreenCoordinates(ScreenCoordType type) {
  const float w = float(surfaceWidth()), h = float(surfaceHeight());
  const float z = std::ldexp(1.0f, m_display ? m_display->zbuffDepth() : 24);
  if (type == ScreenNormalised) {
    // Here -1..1 spans the surface: on a width of 640, x = -1 lands on 2048 - 320 = 1728. The
    // height factor is not needed, because h / 2 already follows the surface.
    const float s[4] = {w / 2, h / 2, 1 - z, 1}, o[4] = {2048, 2048, z - 1, 0};
    for (int i = 0; i < 4; ++i) m_scale[i] = s[i], m_offset[i] = o[i];
  } else {
    const float s[4] = {1, heightFactor(), 1 - z, 1}, o[4] = {2048 - w / 2, 2048 - h / 2, z - 1, 0};
    for (int i = 0; i < 4; ++i) m_scale[i] = s[i], m_offset[i] = o[i];
  }
  m_coordType = type;
  m_coordWidth = int16_t(surfaceWidth());
  m_coordHeight = int16_t(surfaceHeight());
}

void IeRenderGS::pushModelTransform(const Mat4 &m) {
  if (m_top + 1 < kModelStackSize) m_model[m_top + 1] = m * m_model[m_top];
  // Counted even when the stack is full, so that the matching pop brings the depth back in step;
  // modelTop then keeps returning the last entry.
  ++m_top;
  updateMvp();
}

void IeRenderGS::popModelTransform() {
  if (m_top > 0) --m_top;
  updateMvp();
}

void IeRenderGS::setModelTransform(const Mat4 &m) {
  if (m_top < kModelStackSize) m_model[m_top] = m;
  updateMvp();
}

void IeRenderGS::setViewTransform(const Mat4 &view) {
  m_view = view;
  updateViewProjection();
}

void IeRenderGS::updateViewProjection() {
  m_viewProjection = m_view * m_projection;
  updateMvp();
}

// Vectors are rows multiplied from the left, so the model matrix acts first, then view and
// projection. Whatever changes one of the three has to end here, or addVertex works with an old
// product.
void IeRenderGS::updateMvp() { m_mvp = modelTop() * m_viewProjection; }

// The level-of-detail term of a view whose pixels per unit are `scale`: -16 log2(scale). A surface of
// no width (a display not set up yet) or a degenerate view leaves no term rather than an overflow.
static int16_t lodTermFor(float scale) {
  // A 640-wide surface at 64 degrees has a scale of about 512, so log2 is 9 and the term -144.
  const float lod = scale > 0.0f ? 16.0f * std::log2(scale) : 0.0f;
  return int16_t(-std::clamp(lod, -32767.0f, 32767.0f));
}

void IeRenderGS::setViewFrustumPerspective(float fov, float nearDist, float farDist) {
  const float w = float(surfaceWidth()), f = heightFactor();
  const float z = std::ldexp(1.0f, m_display ? m_display->zbuffDepth() : 24) - 1.0f;
  // Half the width over the tangent of half the angle, the constant turning degrees into radians.
  // The vertical scale reuses it, so the vertical angle follows from the surface height.
  const float s = (w / 2) / std::tan(fov * 0.5f * 0.017453292f);
  const float range = farDist - nearDist;
  Mat4 p = Mat4::ZERO;
  p(0, 0) = s;
  p(1, 1) = f * s;
  // Multiplied by camera z and later divided by w, which is that same z, so it adds a constant
  // 2048 and keeps the view centred.
  p(2, 0) = 2048.0f;
  p(2, 1) = 2048.0f;
  // Together with p(3, 2) this puts the near plane at z and the far plane at 1 after the divide,
  // so nearer points have larger depths. nearDist and farDist must differ, and nearDist must not
  // be 0.
  p(2, 2) = (farDist - z * nearDist) / range;
  p(2, 3) = 1.0f;
  p(3, 2) = nearDist * farDist * (z - 1.0f) / range;
  m_projection = p;
  m_lodTerm = lodTermFor(s);
  updateViewProjection();
}

void IeRenderGS::setViewFrustumOrthographic(const RectF &r, float nearDist, float farDist) {
  // Both axes map the rectangle onto the whole surface, whatever its height.
  const float w = float(surfaceWidth()), h = float(surfaceHeight());
  const float z = std::ldexp(1.0f, m_display ? m_display->zbuffDepth() : 24) - 1.0f;
  // The rectangle needs a width and a height, and the two distances must differ, since all three
  // are divisors.
  const float sx = w / (r.x1 - r.x0), sy = h / (r.y1 - r.y0), range = farDist - nearDist;
  Mat4 p = Mat4::IDENTITY;
  p(0, 0) = sx;
  p(1, 1) = sy;
  p(2, 2) = -(z - 1.0f) * 2.0f / range;
  // Moves the rectangle's middle to 2048, so x0 lands on 2048 - w / 2 and x1 on 2048 + w / 2. w
  // stays 1, so addVertex's divide changes nothing.
  p(3, 0) = 2048.0f - (w / 2) * (r.x0 + r.x1) / (r.x1 - r.x0);
  p(3, 1) = 2048.0f - (h / 2) * (r.y0 + r.y1) / (r.y1 - r.y0);
  p(3, 2) = (farDist - z * nearDist) / range;
  m_projection = p;
  m_lodTerm = lodTermFor(sx);
  updateViewProjection();
}

// ---- render state ----

void IeRenderGS::setShaderMode(ShadeMode mode) {
  if (mode == IeShader::Flat) setAttribute(kIip, false);
  if (mode == IeShader::Gouraud) setAttribute(kIip, true);
}

void IeRenderGS::setTexture(IeBitmap *bitmap) {
  if (!bitmap) return;
  bool uploaded = false;
  if (m_list)
    bitmap->registerSurface();
  else
    uploaded = bitmap->cache();
  sceGsTex0 tex0;
  sceGsTex1 tex1;
  sceGsMiptbp1 mip1;
  sceGsMiptbp2 mip2;
  bitmap->surfaceInfo(tex0, tex1, mip1, mip2);
  // The bitmap gives where it lies and its levels; the texture function, the filters and the level
  // of detail stay as this renderer was set.
  uint64_t t0 = std::bit_cast<uint64_t>(tex0);
  // Carries over the two texture-function bits, so a setTextureFunction call outlasts a change of
  // texture.
  gsSetField(t0, 35, 2, gs::field(m_regs.tex0, 35, 2));
  uint64_t t1 = m_regs.tex1;
  gsSetField(t1, 2, 3, tex1.MXL);
  gsSetField(t1, 9, 1, tex1.MTBA);
  const bool mips = bitmap->mipCount() > 0 || tex1.MXL != 0;
  m_regs.tex0 = t0;
  m_regs.tex1 = t1;
  m_regs.miptbp1 = std::bit_cast<uint64_t>(mip1);
  m_regs.miptbp2 = std::bit_cast<uint64_t>(mip2);
  if (uploaded) {
    // The GS may still hold old texels in its texture cache from the memory just overwritten.
    m_dirty |= DirtyTexflush;
    m_bitmap = nullptr;
    if (bitmap->kind() == IeBitmap::Indexed) {
      // The GS reloads its colour table only when CBP changes: send it once cleared.
      gsSetField(m_regs.tex0, 37, 14, 0);
      m_dirty |= DirtyTex0;
      pushState();
      // The push sent the cleared address and reset the dirty bits, so the real value goes back
      // into the shadow and the block below marks TEX0 a second time.
      m_regs.tex0 = t0;
      m_palette = bitmap->palette();
    }
  }
  if (bitmap != m_bitmap || uploaded) {
    m_dirty |= DirtyTex0;
    if (mips) m_dirty |= DirtyTex1 | DirtyMiptbp;
    m_bitmap = bitmap;
  }
  // With a 16-bit depth buffer the alpha test keeps transparent texels out of it.
  if (m_display && (m_display->depthFormat() == gs::PSMZ16 || m_display->depthFormat() == gs::PSMZ16S)) {
    uint64_t test = m_regs.test;
    const bool alpha = (bitmap->flags() & IeBitmap::HasAlpha) != 0;
    gsSetField(test, 0, 1, alpha);
    gsSetField(test, 1, 3, AlphaGreater);
    gsSetField(test, 4, 8, 0);
    gsSetField(test, 12, 2, FailKeep);
    if (test != m_regs.test) {
      m_regs.test = test;
      m_dirty |= DirtyTest;
    }
  }
}

void IeRenderGS::setTextureFunction(TextureFunction function) {
  static constexpr int kTfx[4] = {0, 1, 2, 3};
  // Value 4 shares the GS code of 0. Other values out of range leave the register bits alone,
  // though textureFunction still reports them.
  const int f = int(function) == 4 ? 0 : int(function);
  if (f >= 0 && f < 4) gsSetField(m_regs.tex0, 35, 2, uint64_t(kTfx[f]));
  m_textureFunction = function;
  m_dirty |= DirtyTex0;
}

void IeRenderGS::setTextureMagFilter(TextureFilter filter) {
  gsSetField(m_regs.tex1, 5, 1, uint64_t(filter) & 1);
  m_dirty |= DirtyTex1;
}

void IeRenderGS::setTextureMinFilter(TextureFilter filter) {
  gsSetField(m_regs.tex1, 6, 3, uint64_t(filter) & 7);
  m_dirty |= DirtyTex1;
}

void IeRenderGS::setTextureWrap(TextureWrapMode s, TextureWrapMode t) {
  gsSetField(m_regs.clamp, 0, 2, uint64_t(s) & 3);
  gsSetField(m_regs.clamp, 2, 2, uint64_t(t) & 3);
  m_dirty |= DirtyClamp;
}

// Selects a fixed level instead of one computed from Q. k is signed with four fraction bits: 16
// means level 1.0, and -64 is stored as 0xFC0, the default -4.0.
void IeRenderGS::setTextureLODFixed(short k) {
  gsSetField(m_regs.tex1, 0, 1, 1);
  gsSetField(m_regs.tex1, 19, 2, 0);
  gsSetField(m_regs.tex1, 32, 12, uint64_t(uint16_t(k)) & 0xFFF);
  m_dirty |= DirtyTex1;
}

void IeRenderGS::enableAlphaTest(bool on) {
  gsSetField(m_regs.test, 0, 1, on);
  m_dirty |= DirtyTest;
}

void IeRenderGS::setAlphaTest(AlphaTest test, float reference, AlphaTestFail fail) {
  const float aref = reference * 128.0f;
  gsSetField(m_regs.test, 1, 3, uint64_t(test) & 7);
  // 0.5 becomes 64; anything from about 1.99 upwards is held at 255, and negatives or NaN give 0.
  gsSetField(m_regs.test, 4, 8, !(aref > 0.0f) ? 0 : aref >= 255.0f ? 255 : uint64_t(aref));
  gsSetField(m_regs.test, 12, 2, uint64_t(fail) & 3);
  m_dirty |= DirtyTest;
}

// Chooses the terms of (A - B) x C + D. The fixed factor is not touched and keeps its default.
void IeRenderGS::setAlphaBlendFunction(ColorBlend a, ColorBlend b, AlphaBlend c, ColorBlend d) {
  gsSetField(m_regs.alpha, 0, 2, uint64_t(a) & 3);
  gsSetField(m_regs.alpha, 2, 2, uint64_t(b) & 3);
  gsSetField(m_regs.alpha, 4, 2, uint64_t(c) & 3);
  gsSetField(m_regs.alpha, 6, 2, uint64_t(d) & 3);
  m_dirty |= DirtyAlpha;
}

void IeRenderGS::enableDepthBuffer(bool on) {
  gsSetField(m_regs.test, 16, 1, on);
  m_dirty |= DirtyTest;
}

// Rebuilt from the display instead of flipping the mask bit, so it also picks up the current depth
// surface.
void IeRenderGS::enableDepthWrites(bool on) {
  m_regs.zbuf = zbufOf(m_display, on);
  m_dirty |= DirtyZbuf;
}

void IeRenderGS::setDepthTest(DepthTest test) {
  gsSetField(m_regs.test, 17, 2, uint64_t(test) & 3);
  m_dirty |= DirtyTest;
}

// ---- render surfaces ----

bool IeRenderGS::setRenderSurface(IeBitmap *bitmap, int frameMask, int textureSet) {
  if (!m_display || !bitmap) return false;
  // Marked state belongs to drawing on the old surface, and sending it moves the write pointer, so
  // it goes before the reservation.
  if (m_dirty) pushState();
  qwordU *p = reserve(5);
  const bool ok = m_display->setRenderSurface(bitmap, frameMask, textureSet, p);
  if (ok) frameBlock(p, IeDisplayList::VramRenderSurface, bitmap);
  useScreenCoordinates(ScreenCoordType(m_coordType));
  return ok;
}

void IeRenderGS::restoreRenderSurface() {
  if (!m_display) return;
  if (m_dirty) pushState();
  qwordU *p = reserve(5);
  if (m_display->drawnFrame()) {
    m_display->restoreRenderSurface(p);
    frameBlock(p, IeDisplayList::VramDisplayBuffer, m_display);
  }
  // The surface size may have changed, and pixel coordinates are relative to its middle.
  useScreenCoordinates(ScreenCoordType(m_coordType));
}

void IeRenderGS::frameBlock(qwordU *p, IeDisplayList::VramType type, void *object) {
  if (m_list) {
    m_list->addVramRef(type, short(p - m_listStart), object);
    p[0].w[0] &= ~kGifEop;  // only the list's last tag ends the packet
  }
  m_lastTag = p;
  s_dmaQueue().m_count += 5;
  commit();
}

// ---- display lists ----

void IeRenderGS::beginDisplayList(IeDisplayList &list) {
  if (m_list) return;
  list.release();
  IeDmaDrainQueue &q = s_dmaQueue();
  // Sends earlier drawing on its way, so that the recording starts with a queue half to itself and
  // holds nothing drawn before it.
  q.flush();
  q.setMode(IeDmaDrainQueue::DmaModeNormal);
  m_bitmap = nullptr;
  m_list = &list;
  m_listStart = q.m_write;
  m_lastTag = nullptr;
  // The list carries these registers itself, so its replay does not depend on what was set before
  // it.
  m_dirty |= kStateMarkedAtStart;
}

void IeRenderGS::endDisplayList(IeDisplayList &list) {
  if (m_list != &list) return;
  if (m_dirty) pushState();
  // After pushState, whose packet may have become the last one and carries no flag of its own.
  if (m_lastTag) m_lastTag->w[0] |= kGifEop;
  IeDmaDrainQueue &q = s_dmaQueue();
  const unsigned n = q.m_count;
  qwordU *buffer = nullptr;
  if (n) {
    // Rounded up to 8 quadwords, or 128 bytes, to match the alignment: 13 quadwords take room for
    // 16. An empty recording skips this and hands the list a null buffer.
    buffer = static_cast<qwordU *>(ee::eeMemalign(128, size_t((n + 7) & ~7u) * sizeof(qwordU)));
    // The DMA writes to memory behind the data cache, so dirty lines are written back first; a
    // later write-back could otherwise land on top of the copied packets.
    FlushCache(0);
    IeDmaScratchPad spr;
    spr.receive(buffer, m_listStart, int(n));
    // The copy must be complete before the queue is reset, as the source half is then free for new
    // packets.
    spr.sync();
  }
  q.flushNoDma();
  q.setMode(IeDmaDrainQueue::DmaModeChain);
  list.adopt(buffer, int(n));
  m_list = nullptr;
  m_lastTag = nullptr;
  // The textures set during the recording went into the list and not to the GS, so the next
  // setTexture has to send TEX0 again.
  m_bitmap = nullptr;
}
