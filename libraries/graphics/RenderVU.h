#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/GsTests.h"
#include "libraries/math/Color.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Rect.h"
#include "libraries/math/Vec2.h"
#include "libraries/math/Vec3.h"

class IeBitmap;
class IeDisplay;
class IeDisplayList;
class IeShader;
class IeTexture;
class IeVifDmaQueue;

// The renderer of three-dimensional geometry. Everything it sends goes into
// the VIF1 queue in the scratchpad as self-tagged packets: the camera
// constants at each updateView, one object packet per poly group (which calls
// the group's prebuilt vertex packet and picks the vector-unit-1 pipeline),
// material and texture registers when they change, and a register packet of
// the GS drawing state shadowed here, sent only when a draw needs it.
//
// Until initialize has uploaded the microprograms nothing reaches the
// hardware. Besides, it keeps a log: its calls by name (the first
// kMaxRecordedCalls since clearCalls) and every draw with the state it was
// issued in, which the scene graph's tests read beside what was queued.
class IeRenderVU {
 public:
  static constexpr int kLightSlots = 4;
  static constexpr size_t kMaxRecordedCalls = 256;
  static constexpr int kModelStackDepth = 8;

  // The facing the next draw discards.
  enum FaceCullMode : int32_t { FaceCullNone = 0, FaceCullBack = 1, FaceCullFront = 2 };
  // GS depth and alpha test methods and alpha-fail actions.
  using DepthTest = GsTestModes::DepthTest;
  using AlphaTest = GsTestModes::AlphaTest;
  using AlphaTestFail = GsTestModes::AlphaTestFail;
  using enum GsTestModes::DepthTest;
  using enum GsTestModes::AlphaTest;
  using enum GsTestModes::AlphaTestFail;
  // The register shadow's reset values: depth test on, GREATER; depth
  // writes on.
  static constexpr uint64_t kDefaultTest = 0x70000;
  // The display's 640 x 448 frame buffer.
  static constexpr RectI kDisplayViewport{0, 0, 639, 447};

  struct Light {
    enum Kind { None, Ambient, Directional } kind = None;
    ColorRGB color;  // colour x intensity
    Vec3 direction;
  };
  struct Frustum {
    float hfov = 0, vfov = 0, nearDist = 0, farDist = 0;
  };
  // One draw call with the state it was issued in.
  struct Draw {
    std::string call;
    const void *packet = nullptr;  // vertex or card packet, cached address
    const void *extra = nullptr;   // destination (poly groups) or card table
    const IeShader *shader = nullptr;
    int32_t cullMode = 0, reflection = 0, clipping = 0, offscreen = 0, uvOffsetMode = 0;
    Vec2 textureOffsets;
    int modelDepth = 0;
    Mat4 model;  // the top of the model stack (identity when empty)
    const IeBitmap *surface = nullptr;  // the render surface (null: the display)
    RectI viewport;
    uint64_t test = 0;  // TEST_1
    uint64_t zbuf = 0;  // ZBUF_1
    bool view2D = false;
  };

  // The GS drawing registers the renderer keeps, in this order, and their
  // dirty bits.
  struct Registers {
    uint64_t colclamp = 0, frame = 0, prmodecont = 1, scissor = 0, test = kDefaultTest, zbuf = 0, dthe = 0;
    void defaultState(const IeDisplay *display);
  };
  enum Dirty : uint32_t {
    DirtyColclamp = 1, DirtyFrame = 2, DirtyPrmodecont = 4, DirtyScissor = 8, DirtyTest = 16, DirtyZbuf = 32,
    DirtyDthe = 64,
  };

  // The display whose buffers are drawn; the stored perspective is applied
  // again and the register shadow reset to its defaults.
  void setDisplayTarget(IeDisplay *display);
  IeDisplay *displayTarget() const { return m_display; }
  // Once, after setDisplayTarget: uploads both units' microprograms and the
  // VIF initialisation, and sets every default.
  void initialize();
  bool initialized() const { return m_live != 0; }
  // Queues one register packet of the dirty registers (an empty one when
  // nothing is dirty).
  void pushState();
  uint32_t dirtyBits() const { return m_dirty; }
  const Registers &registers() const { return m_regs; }
  // A sprite over the current render surface: colour and depth; depth alone;
  // colour alone. The registers are restored from the shadow after it.
  void clear(unsigned int rgba, unsigned int depth);
  void clearZ(unsigned int depth);
  void setFrameBufferMask(unsigned int mask);
  // Only with a 16-bit depth buffer.
  void enableDither(bool on);
  // On: texels of alpha 0 are not drawn (alpha test NOTEQUAL 0).
  void enableColorKey(bool on);
  void setCanonicalClipVolume(float cx, float cy);
  void setClipTransform(const Mat4 &m) { m_clipTransform = m; }
  // View x projection (without the primitive transform).
  Mat4 screenTransform() const;
  const Mat4 &projection() const { return m_projection; }
  const Mat4 &clipTransform() const { return m_clipTransform; }
  // A GIF packet recorded by the direct renderer, sent in the stream order.
  void drawDisplayList(IeDisplayList &list);
  // The queue every packet goes into (the scratchpad, 512 quadwords a half).
  static IeVifDmaQueue &vifQueue();

  // Clears the per-frame state (material, cull mode, reflection, texture
  // offsets), allows reflections, turns clipping on and clears the poly
  // groups' draw statistics.
  void start();
  // Ends the frame's drawing and sends what was queued.
  void finished();
  // One GS register write queued at once (register 63 with 0: texture flush).
  void setGsReg(long reg, long value);

  // Take effect at the next updateView.
  void setViewTransform(const Mat4 &view);
  void setViewFrustumPerspective(float hfov, float vfov, float nearDist, float farDist);
  void updateView();
  // Slot 0..3 keeps the light until it is set again; other slots are ignored.
  void setAmbientLight(int slot, const ColorRGB &color, float intensity);
  void setDirectionalLight(int slot, const ColorRGB &color, const Vec3 &direction, float intensity);
  // The directional lights' y components negated, around the drawing of a floor mirror image. The
  // lights' block that queued packets read stays as it was: the mirrored lights go into a block of
  // their own, and mirroring back returns to the first.
  void mirrorLights();

  // Makes the material current for the following packets; nothing when it
  // already is, or while the material is locked. A rendered texture draws
  // itself.
  void setShader(IeShader *shader);
  // Locked, the current material (with its colour key and decal state) stays
  // whatever the draws ask for: a pass that draws other objects in a material
  // of its own. start clears the lock.
  void setMaterialLock(bool on) { m_lock = on ? 1 : 0; }
  bool materialLocked() const { return m_lock != 0; }
  // A prebuilt poly-group packet with the current material, model matrix,
  // cull mode and switches. The two-argument form takes a packet supplied
  // elsewhere (null while deformed vertices are streamed) and a destination.
  void drawPolyGroup(void *packet);
  void drawPolyGroup(void *packet, void *destination);
  void drawLines(void *packet);
  void drawCards(void *packet, void *textureTable);

  // Pushes the matrix multiplied onto the stack (the given matrix applied
  // first); a push past the depth is counted but not stored, so the pops
  // still pair up.
  void pushModelTransform(const Mat4 &m);
  void popModelTransform();
  // False (and out untouched) on an empty stack.
  bool popModelTransform(Mat4 &out);
  int modelDepth() const { return m_modelDepth; }
  // The identity while the stack is empty.
  const Mat4 &modelTop() const;

  // FIFO mode: VIF1 reads a memory FIFO ring that the scratchpad feeds, so
  // that geometry deformed in the scratchpad streams to vector unit 1 without
  // passing through main memory. In it, the two-argument drawPolyGroup also
  // writes the group's object header at the destination (in the scratchpad)
  // and feeds it into the ring. stopFifo ends the stream and waits for it.
  void startFifo();
  void stopFifo();
  bool fifoMode() const { return m_fifoMode != 0; }

  // True: the horizontal poly groups' bias from the active camera's
  // position; false: one bias from the tilt of the view.
  void updateHzLodBias(bool fromCamera);

  // Draws go into the bitmap's graphics-memory surface, the viewport set to
  // its size; back to the display's frame buffer.
  void setRenderSurface(IeBitmap *bitmap, int frameMask);
  void restoreRenderSurface();
  // A clear of the current target's colour to an RGBA value.
  void clearColor(unsigned int rgba);
  // Off: a GEQUAL or GREATER test is kept for later, the test becomes
  // ALWAYS and depth writes are masked; on: writes and the kept test again.
  void enableDepthBuffer(bool on);
  // Depth writes alone, the test untouched.
  void enableDepthWrites(bool on);
  // Drawing in display pixels; the scene's view and perspective again; the
  // 2-D view sized to the current render surface.
  void setView2D();
  void setView3D();
  void set2DOffscreenView();
  void setDepthTest(DepthTest test);
  void enableAlphaTest(bool on);
  // Method, reference (0..1, 1.0 = 128) and fail action.
  void setAlphaTest(AlphaTest method, float reference, AlphaTestFail fail);
  // Projected coordinates to window coordinates; the offset is from the
  // window centre 2048.
  void setPrimTransform(const Mat4 &m);
  void setPrimOffset(const Vec2 &offset);
  void setViewport(const RectI &rect);
  // Added by the texture-offset programs while m_uvOffsetMode is on.
  void setTextureOffsets(const Vec2 &offsets);
  // Sends what was queued; waits when asked.
  void flushQueue(bool wait);

  const Light &light(int slot) const { return m_lights[slot]; }
  const Mat4 &viewTransform() const { return m_view; }
  const Frustum &frustum() const { return m_frustum; }
  int viewUpdates() const { return m_viewUpdates; }
  IeShader *shader() const { return m_shader; }
  IeTexture *texture() const { return m_texture; }
  const Mat4 &primTransform() const { return m_primTransform; }
  const RectI &viewport() const { return m_viewport; }
  const Vec2 &textureOffsets() const { return m_textureOffsets; }
  IeBitmap *renderSurface() const { return m_surface; }
  uint64_t testRegister() const { return m_regs.test; }
  uint64_t zbufRegister() const { return m_regs.zbuf; }
  bool view2D() const { return m_view2D != 0; }
  // The GS register writes, in order.
  const std::vector<std::pair<long, long>> &gsRegs() const { return m_gsRegs; }
  // The colour of each clear, in order.
  const std::vector<unsigned int> &clears() const { return m_clears; }
  const std::vector<std::string> &calls() const { return m_calls; }
  const std::vector<Draw> &draws() const { return m_draws; }
  void clearCalls() {
    m_calls.clear();
    m_draws.clear();
    m_gsRegs.clear();
  }

  // The switches meshes, shadows and viewers set directly.
  int32_t m_cullMode = FaceCullNone;  // FaceCullMode of the next draw
  int32_t m_clipping = 1;
  int32_t m_reflection = 0;           // this draw has a floor reflection
  int32_t m_reflectionsAllowed = 1;   // set at every start
  int32_t m_offscreen = 0;            // drawing into an offscreen surface
  int32_t m_uvOffsetMode = 0;         // the texture-offset programs add the offsets

 private:
  void record(const char *call) {
    if (m_calls.size() < kMaxRecordedCalls) m_calls.emplace_back(call);
  }
  void recordDraw(const char *call, const void *packet, const void *extra);
  // The camera constants for the current view into the queue.
  void queueCamera();

  // Window centre 2048, depth terms left to the perspective.
  static constexpr Mat4 kDefaultPrimTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2048, 2048, 0, 1};

  Mat4 m_pendingView, m_view;
  Frustum m_pendingFrustum, m_frustum;
  int m_viewUpdates = 0;
  Light m_lights[kLightSlots];
  IeShader *m_shader = nullptr;
  IeTexture *m_texture = nullptr;
  const void *m_textureBlock = nullptr;  // the texture's register block when it was made current
  Mat4 m_modelStack[kModelStackDepth];
  int m_modelDepth = 0;
  Vec2 m_textureOffsets;
  Mat4 m_primTransform = kDefaultPrimTransform;
  RectI m_viewport = kDisplayViewport;
  IeBitmap *m_surface = nullptr;
  Registers m_regs;
  uint32_t m_dirty = 0;
  int32_t m_savedDepthTest = DepthGreater;
  IeDisplay *m_display = nullptr;
  Mat4 m_projection, m_clipTransform, m_projPrim;
  float m_clipX = 2047.0f, m_clipY = 2047.0f, m_depthOffset = 0.0f;
  int32_t m_live = 0;
  int32_t m_colorKey = 0, m_decal = 0, m_lock = 0, m_softAA = 0;
  int m_pendingMaterial = 0;
  // Light direction and colour matrices (8 quadwords in main memory, read by
  // the dynamic-lit packets through DMA).
  float *m_lightMatrices = nullptr;  // the block in use, one of the two at m_lightBlocks
  float *m_lightBlocks = nullptr;
  void applyPerspective();
  void applyPerspective(const Frustum &frustum);
  void applyView2D();
  void applyViewport(const RectI &rect);
  void updateLightMatrices();
  // Material registers, then the object packet of the group's pipeline, at p.
  qwordU *writeObject(void *packet, qwordU *p);
  qwordU *writeState(qwordU *p);
  int objectQwc() const;
  void markDirty(uint32_t bits) { m_dirty |= bits; }
  uint64_t drawnFrameRegister() const;
  std::vector<unsigned int> m_clears;
  std::vector<std::pair<long, long>> m_gsRegs;
  int32_t m_view2D = 0;
  std::vector<std::string> m_calls;
  std::vector<Draw> m_draws;
  int32_t m_fifoMode = 0;
};
