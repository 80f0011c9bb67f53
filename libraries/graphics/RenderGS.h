// The direct GS renderer: the main processor transforms each vertex and writes finished GIF
// packets into a double-buffered GIF DMA queue in the scratchpad, keeping its own shadow of the GS
// registers. The menus, the markup screens, the 2-D text and the on-screen display draw through
// it, and the decal stamps paint textures with a second one. It can also record what it draws into
// an IeDisplayList for the vector-unit renderer to replay.
//
// The scratchpad holds the vector-unit renderer's VIF1 queue too: whoever switches between the two
// renderers first waits until the graphics paths are idle (sceGsSyncPath).
#pragma once

#include <cstdint>

#include "libraries/graphics/DisplayList.h"
#include "libraries/graphics/DmaDrainQueue.h"
#include "libraries/graphics/GsTests.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/Mat4.h"

class IeBitmap;
class IeDisplay;
class IePalette;

enum GsPrimitive : int32_t {
  GsPoint = 0,
  GsLine = 1,
  GsLineStrip = 2,
  GsTriangle = 3,
  GsTriangleStrip = 4,
  GsTriangleFan = 5,
  GsSprite = 6,
  GsQuad = 7,  // four vertices a quad, each quad a fan of its own
  GsNone = 8,
};

// A rectangle of floats by its corners.
struct RectF {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class IeRenderGS {
 public:
  // Entries of the model-matrix stack: the base entry and at most seven pushed ones.
  static constexpr int kModelStackSize = 8;
  // Quadwords of each half of the GIF queue; the two halves fill the scratchpad.
  static constexpr unsigned kQueueHalf = 512;

  using TextureFunction = IeTexture::TextureFunction;
  using TextureFilter = IeTexture::TextureFilter;
  using TextureWrapMode = IeTexture::TextureWrapMode;
  using ShadeMode = IeShader::ShadeMode;
  using ShadeSource = IeShader::ShadeSource;
  using ColorBlend = IeShader::ColorBlend;
  using AlphaBlend = IeShader::AlphaBlend;
  enum ScreenCoordType : int32_t { ScreenPixels = 0, ScreenNormalised = 1 };
  using DepthTest = GsTestModes::DepthTest;
  using AlphaTest = GsTestModes::AlphaTest;
  using AlphaTestFail = GsTestModes::AlphaTestFail;
  using enum GsTestModes::DepthTest;
  using enum GsTestModes::AlphaTest;
  using enum GsTestModes::AlphaTestFail;

  // One row of the primitive table.
  struct PrimitiveTag {
    uint16_t prim;          // GS PRIM type
    uint16_t perPrimitive;  // vertices a primitive adds
    uint32_t minimum;       // vertices of the first primitive
    uint32_t registers;     // registers a primitive takes, untextured
    uint32_t registersTextured;
    uint32_t clipMask;      // six clip flags a vertex of one primitive
  };
  static const PrimitiveTag s_primitiveTag[8];

  // The shadow of the GS registers this renderer sets, in this order.
  struct Registers {
    uint64_t alpha, clamp, spare0, tex0, tex1, tex2, texa, miptbp1, miptbp2, spare1, test, zbuf, scissor, prmodecont;
    void defaultState(IeDisplay *display);
  };
  enum Dirty : uint32_t {
    DirtyAlpha = 0x1,
    DirtyClamp = 0x2,
    DirtyTex0 = 0x8,
    DirtyTex1 = 0x10,
    DirtyTex2 = 0x20,
    DirtyTexa = 0x40,
    DirtyTest = 0x80,
    DirtyZbuf = 0x100,
    DirtyScissor = 0x200,
    DirtyTexflush = 0x400,
    DirtyMiptbp = 0x800,
    DirtyPrmodecont = 0x1000,
  };
  // PRIM attribute bits.
  static constexpr uint32_t kIip = 0x8, kTme = 0x10, kAbe = 0x40, kFst = 0x100;

  IeRenderGS() = default;
  IeRenderGS(const IeRenderGS &) = delete;
  IeRenderGS &operator=(const IeRenderGS &) = delete;

  // Set-up and frame.
  void setDisplayTarget(IeDisplay *display);
  IeDisplay *displayTarget() const { return m_display; }
  void initialize();
  void start();
  void finished();

  // Drawing: between draw and endDraw only the vertex operations may be called. A draw takes at
  // most the vertices setMaxVerticesPerPrimitive allows (64 by default), a whole number of
  // primitives.
  void draw(GsPrimitive kind);
  // Position x, y, z, w in screen coordinates; colour bytes R, G, B, A from low to high.
  void addVertex2d(const float *position, unsigned int rgba);
  void addVertex2d(const float *position, const float *st);
  void addVertex2d(const float *position, const float *st, unsigned int rgba);
  // Texel coordinates in 10.4 fixed point; the primitive addresses texels directly (FST).
  void addVertex2d(const float *position, const short *uv, unsigned int rgba);
  // A model-space position (x, y, z, 1) through model x view x projection.
  void addVertex(const float *position, const float *st, unsigned int rgba);
  void endDraw();
  void setMaxVerticesPerPrimitive(unsigned int n) { m_maxReserve = n * 3 + 1; }

  // Coordinates and matrices.
  void useScreenCoordinates(ScreenCoordType type);
  // Pushes a model matrix: the new top is the given matrix followed by the previous top, so the
  // given matrix acts first on vertices added afterwards. Every push must be popped. A push beyond
  // the stack's depth is counted but leaves the top as it was, so a screen nested too deeply draws
  // wrongly instead of writing past the stack.
  void pushModelTransform(const Mat4 &m);
  // Drops the top model matrix, restoring the previous one; the base entry is never popped.
  void popModelTransform();
  // Replaces the top entry.
  void setModelTransform(const Mat4 &m);
  void setViewTransform(const Mat4 &view);
  // Horizontal field of view in degrees; camera-space z is the distance in front.
  void setViewFrustumPerspective(float fov, float nearDist, float farDist);
  void setViewFrustumOrthographic(const RectF &rect, float nearDist, float farDist);

  const Mat4 &modelTop() const { return m_model[m_top < kModelStackSize ? m_top : kModelStackSize - 1]; }
  // Pushes not yet popped (0: only the base entry).
  int modelDepth() const { return m_top; }
  const Mat4 &modelViewProjection() const { return m_mvp; }

  // Render state: setters edit the shadow and mark it; the marked registers go out before the next
  // draw.
  void setShaderMode(ShadeMode mode);
  void setShaderSource(ShadeSource) {}
  void setTextureMapping(bool on) { setAttribute(kTme, on); }
  void enableAlphaBlending(bool on) { setAttribute(kAbe, on); }
  void setTexturePerspectiveCorrection(bool on) { m_perspective = on; }
  void setTexture(IeBitmap *bitmap);
  void setTextureFunction(TextureFunction function);
  void setTextureMagFilter(TextureFilter filter);
  void setTextureMinFilter(TextureFilter filter);
  int textureMagFilter() const { return int(gs::field(m_regs.tex1, 5, 1)); }
  void setTextureWrap(TextureWrapMode s, TextureWrapMode t);
  void setTextureLODFixed(short k);
  void enableAlphaTest(bool on);
  // Reference 0..1 (1.0 = 128).
  void setAlphaTest(AlphaTest test, float reference, AlphaTestFail fail);
  void setAlphaBlendFunction(ColorBlend a, ColorBlend b, AlphaBlend c, ColorBlend d);
  void enableDepthBuffer(bool on);
  void enableDepthWrites(bool on);
  void setDepthTest(DepthTest test);
  // One register write sent in the stream at once (after the marked state).
  void setGsReg(long reg, long value);
  void pushState();
  // Drawing into a bitmap's texture set (a mip level or the base) and back to the display.
  bool setRenderSurface(IeBitmap *bitmap, int frameMask, int textureSet);
  void restoreRenderSurface();

  // Display lists: what is drawn between the two goes into the list instead of to the GS. A
  // recording must fit one queue half.
  void beginDisplayList(IeDisplayList &list);
  void endDisplayList(IeDisplayList &list);
  bool recording() const { return m_list != nullptr; }

  const Registers &registers() const { return m_regs; }
  uint32_t dirty() const { return m_dirty; }
  uint32_t attributes() const { return m_attributes; }
  int textureFunction() const { return m_textureFunction; }
  // Primitives drawn this frame, by kind.
  unsigned drawn(GsPrimitive kind) const { return kind < GsNone ? m_drawn[kind] : 0; }
  const float *screenScale() const { return m_scale; }
  const float *screenOffset() const { return m_offset; }
  short lodTerm() const { return m_lodTerm; }
  IeBitmap *currentBitmap() const { return m_bitmap; }

  static IeDmaDrainQueue &s_dmaQueue();

 private:
  void setAttribute(uint32_t bit, bool on) { m_attributes = on ? m_attributes | bit : m_attributes & ~bit; }
  // Room in the queue; a recording that would not fit its half stops the program.
  qwordU *reserve(unsigned int n);
  // The write pointer back to what was committed.
  void commit();
  // Appends the vertex's registers (four bits each) while the first primitive is described.
  void putXyzf(qwordU *q, float x, float y, float z, float w);
  void put2d(qwordU *q, const float *position);
  // Room for a vertex of so many quadwords (false: no primitive open, or past the reservation).
  bool openVertex(unsigned qwords);
  void closeVertex(uint64_t regs, int n, unsigned qwords);
  // A frame block written at p: counted, and referenced while recording.
  void frameBlock(qwordU *p, IeDisplayList::VramType type, void *object);
  void closeTag(qwordU *tag, uint32_t nloop);
  void updateMvp();
  void updateViewProjection();
  int surfaceWidth() const;
  int surfaceHeight() const;
  float heightFactor() const;

  IeDisplay *m_display = nullptr;
  Registers m_regs{};
  int32_t m_kind = GsNone;
  IeBitmap *m_bitmap = nullptr;
  IePalette *m_palette = nullptr;
  uint32_t m_attributes = 0;
  uint32_t m_dirty = 0;
  uint32_t m_maxReserve = 193;
  int32_t m_textureFunction = 0;
  int32_t m_coordType = ScreenPixels;
  int16_t m_coordWidth = 0, m_coordHeight = 0;
  int32_t m_perspective = 1;
  int16_t m_lodTerm = 0;
  float m_scale[4] = {1, 1, 1, 1};
  float m_offset[4] = {0, 0, 0, 0};
  Mat4 m_model[kModelStackSize];
  int m_top = 0;
  Mat4 m_view, m_projection, m_viewProjection, m_mvp;
  // The open primitive.
  qwordU *m_vertexWrite = nullptr;
  qwordU *m_gifTag = nullptr;
  uint32_t m_vertexCount = 0;
  int32_t m_countdown = 0;
  uint32_t m_prim = 0;
  uint32_t m_regCount = 0;
  uint64_t m_regList = 0;
  uint32_t m_quadTags = 0;  // quads already closed in packets of their own
  qwordU *m_reserveEnd = nullptr;
  // Recording.
  IeDisplayList *m_list = nullptr;
  qwordU *m_listStart = nullptr;
  qwordU *m_lastTag = nullptr;
  unsigned m_drawn[8] = {};
};
