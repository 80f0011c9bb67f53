#pragma once

#include <cstdint>

#include "libraries/graphics/GsRegisters.h"
#include "libraries/math/Color.h"
#include "libraries/math/Rect.h"
#include "platform/gs/libgraph.h"

class IeBitmap;
class IeSurface;
class IeSurfaceCache;

// The video output: signal and interlace, the frame and depth buffers at the bottom of graphics
// memory, double buffering with a clear at every swap, dithering for 16-bit colour, the flicker
// filter, and drawing redirected into off-screen bitmaps (render surfaces). It owns the surface
// cache, which it starts from its buffers and advances once a frame.
class IeDisplay {
 public:
  // 0: the GS's frame mode (half-height buffers, one field each); 1: one full-height buffer drawn
  // while shown, alternate lines masked; 2: two full-height buffers swapped at each flip.
  enum FrameMode : int32_t { FrameMode0 = 0, FrameMode1 = 1, FrameMode2 = 2 };
  enum VideoSignal : int32_t { NTSC = 0, PAL = 1 };

  // The display the pieces of the system draw to is the last one made.
  IeDisplay(FrameMode mode, VideoSignal signal, bool interlace, bool flicker);
  virtual ~IeDisplay();
  IeDisplay(const IeDisplay &) = delete;
  IeDisplay &operator=(const IeDisplay &) = delete;

  void setFrameMode(FrameMode mode, VideoSignal signal, bool interlace, bool flicker);
  // False (and nothing more changed) for a video mode other than NTSC or PAL, a size past 640 x 448
  // (NTSC) or 720 x 576 (PAL), or colour or depth bits other than 16, 24 and 32.
  bool setDisplayMode(short width, short height, short colorBits, short depthBits, bool clearOnSwap);
  // Red, green and blue x 255, alpha x 128, each clamped to a byte.
  void setBackgroundColor(const ColorRGBA &color);
  // True: the clear at each swap writes colour and depth; false: depth only.
  void clearOnFlip(bool colorToo);
  void reset();
  // Waits for the first odd field.
  void start();
  void vsync();
  void flip();

  bool isInterlace() const { return m_interlace == 1; }
  // Frame mode while the display's own buffer is drawn (an off-screen surface is full height).
  bool inFrameMode() const;
  int zbuffDepth() const;
  // With 16-bit colour only: the dither matrix (a DIMX value), sent at once.
  void ditherPattern(long dimx);
  // A frame block for drawing into the surface. A surface under a page keeps its place inside the
  // page: the offset and scissor move there.
  void setDrawContext(GsFrameEnv *env, IeSurface *surface, int frameMask, int scanMask, bool halfOffset);
  // Drawing goes into the bitmap (32, 24 or 16-bit colour only, else false); with a packet the frame
  // block is written there (5 quadwords) for the caller to send, else it is sent at once.
  bool setRenderSurface(IeBitmap *bitmap, int frameMask, int textureSet, void *packet);
  void restoreRenderSurface(void *packet);

  short width() const { return m_width; }
  short height() const { return m_height; }
  float aspect() const { return m_aspect; }
  const RectI &viewport() const { return m_viewport; }
  int field() const { return m_field; }
  int frameCounter() const { return m_frameCounter; }
  int bufferMode() const { return m_bufferMode; }
  int frameModeFlag() const { return m_frameModeFlag; }
  int videoMode() const { return m_videoMode; }
  int colorFormat() const { return m_colorFormat; }
  int depthFormat() const { return m_depthFormat; }
  bool flickerFilter() const { return m_flicker != 0; }
  IeSurfaceCache *surfaceCache() const { return m_cache; }
  IeSurface *frameSurface(int i) const { return m_frame[i & 1]; }
  IeSurface *depthSurface() const { return m_depth; }
  IeSurface *renderSurface() const { return m_current; }
  // The frame buffer being drawn now.
  IeSurface *drawnFrame() const;
  const sceGsDBuff &doubleBuffer() const { return m_db; }
  const GsDitherEnv &ditherEnv() const { return *m_dither; }
  const GsZBufEnv &zbufEnv() const { return *m_zbufEnv; }
  bool depthTestEnabled() const { return m_depthTest != 0; }
  bool depthWritesEnabled() const { return m_depthWrites != 0; }
  int depthTestMethod() const { return m_depthMethod; }

  static IeDisplay *s_instance;

 private:
  // What showing one buffer through the flicker filter takes: both read circuits, one line apart.
  struct FlickerSet {
    uint64_t pmode, smode2, dispfb2, display2, bgcolor, dispfb1, display1;
  };
  void sendFrameEnv(GsFrameEnv &env, void *packet);
  void noteDisplaySurfaces();

  int16_t m_frameModeFlag = 0;
  int16_t m_interlace = 1;
  int16_t m_videoMode = SCE_GS_NTSC;
  int16_t m_width = 0, m_height = 0;
  int16_t m_colorFormat = 0;
  int16_t m_depthFormat = 0x32;
  float m_aspect = 0.0f;
  RectI m_viewport{0, 0, 0, 0};
  int32_t m_field = 0;
  int32_t m_frameCounter = -1;
  int32_t m_bufferMode = 2;
  sceGsDBuff m_db{};
  FlickerSet m_flickerSet[2] = {};
  int32_t m_flicker = 0;
  IeSurfaceCache *m_cache = nullptr;
  IeSurface *m_frame[2] = {};
  IeSurface *m_depth = nullptr;
  IeSurface *m_current = nullptr;
  int32_t m_depthTest = 1, m_depthWrites = 1, m_depthMethod = 3, m_savedDepthMethod = 3;
  GsDitherEnv *m_dither = nullptr;
  GsZBufEnv *m_zbufEnv = nullptr;
  uint64_t m_background = 0;
  bool m_backgroundSet = false;
  uint64_t m_clearTest = gs::makeTest(false, 0, 0, 0, false, false, true, 1);  // colour and depth
};
