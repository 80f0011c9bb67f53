// Full-screen 2-D effects drawn with the vector-unit renderer over the finished picture: the
// vignette that darkens automatic replays, and a wipe that slides lettered chips across the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "game/viewer/overlay/ScreenTrans.h"
#include "libraries/math/Vec3.h"

class IeRenderVU;
class IeShader;
class QuadMesh;

class ScreenWipe {
 public:
  ScreenWipe() = default;
  virtual ~ScreenWipe();
  ScreenWipe(const ScreenWipe &) = delete;
  ScreenWipe &operator=(const ScreenWipe &) = delete;
  // The base draws nothing.
  virtual void draw(IeRenderVU *) {}
  void enable() { m_enabled = 1; }
  void disable() { m_enabled = 0; }

  int32_t m_enabled = 0;
  QuadMesh *m_mesh = nullptr;
  int32_t m_frame = 0;
  int32_t m_frameStep = 0;
  int32_t m_draws = 0;  // frames drawn
};

// A screen-sized quad through "vignette.gst" of the current texture package that subtracts the
// image from the picture: the edges darken.
class Vignette : public ScreenWipe {
 public:
  Vignette();
  ~Vignette() override;
  // Only while enabled; the renderer is back in 3-D view with depth test greater-or-equal after.
  void draw(IeRenderVU *renderer) override;

  IeShader *m_shader = nullptr;
};

// Nine lettered chips of "wipe.gst" that slide in, rest, slide out over a 480-frame cycle, over a
// background quad. Built for screens that want it; the running system makes none.
class ScreenWipeKyv : public ScreenWipe {
 public:
  static constexpr int kChips = 9;
  static constexpr int kCycle = 480;
  static constexpr float kSlide = 550.0f;
  struct Chip {
    int glyph;
    float x, y, w, h;
    int direction;  // 1 slides the other way
    int startFrame;
  };
  struct Glyph {
    float u, v, du, dv;
  };
  static const Chip s_chips[kChips];
  static const Glyph s_glyphs[];

  ScreenWipeKyv();
  ~ScreenWipeKyv() override;
  void draw(IeRenderVU *renderer) override;
  // The slide offset of a chip at a frame: in over 80 frames, resting to 280, out to 360, gone.
  static float SlideOffset(int frame, const Chip &chip);

  QuadMesh *m_background = nullptr;
  IeShader *m_shader = nullptr;
  std::vector<Vec3> m_unit;  // the chip quad's vertices on the unit square

 private:
  void drawChip(IeRenderVU *renderer, int i);
};

