// The replay bar and the free-throw bar the overlay viewer draws, and the user's replay control:
// a modal display layer that starts a user replay and steps, plays, fast-forwards and rewinds it
// with speed ramps that coast to rest when the buttons are let go.
#pragma once

#include <cstdint>

#include "game/viewer/overlay/OSD.h"

class IeBitmap;
class IeRenderGS;

class ReplayOvly {
 public:
  static constexpr int kLabelChars = 80;
  static constexpr float kBarLength = 248.0f;  // at 100 %

  // The images come from the current texture package; the float has no effect.
  ReplayOvly(const char *label, float unused, bool freeThrow);
  ~ReplayOvly() { releaseImages(); }
  ReplayOvly(const ReplayOvly &) = delete;
  ReplayOvly &operator=(const ReplayOvly &) = delete;
  // Cut to the field; the replay kind's label is upper-cased.
  void setLabel(const char *label);
  void setFramePct(int percent);
  void disable() { m_disabled = 1; }
  // Nothing while disabled; the screen size changes nothing.
  void draw(IeRenderGS *gs, float screenWidth, float screenHeight);

  void makeMesh(float w, float h);
  void makeBar();
  void releaseImages();

  IeBitmap *m_controls = nullptr;
  IeBitmap *m_help = nullptr;
  char m_label[kLabelChars] = {};
  int m_freeThrow = 0;
  int m_textAlpha = 128;
  int m_percent = 0;
  int m_minimised = 0;
  int m_disabled = 0;
  float m_scale = 1.0f;
  float m_width = 640.0f, m_height = 160.0f;
  float m_bar[4][4] = {};
  float m_quad[4][4] = {};
  float m_quadUV[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
  uint32_t m_color = 0x80808080u;

 private:
  void drawParts(IeRenderGS *gs);
  void setDrawModes(IeRenderGS *gs, IeBitmap *image);
  void drawBgnd(IeRenderGS *gs, float x, float y);
  void drawBar(IeRenderGS *gs, float bx, float by, uint32_t colour);
  void drawText(float tx, float ty, const char *text);
};

// What the replay control drives: the replay buffer's playback (the default), or a test's own.
class ReplayTransport {
 public:
  virtual ~ReplayTransport() = default;
  virtual void Begin(bool user) = 0;
  virtual void End() = 0;
  virtual bool AtEnd() const = 0;
  virtual bool AtBeginning() const = 0;
  // Moves the position by a sixteenth of a frame (+1 or -1) without showing it.
  virtual void Nudge(int sixteenths) = 0;
  // Moves by speed sixteenths, held to the recording.
  virtual void Increment(int speed) = 0;
  // The position from 0 at the oldest frame to 100 at the newest; 0 with fewer than two frames.
  virtual int Percent() const = 0;
};

// The user's replay control.
class OSD_Replay : public OSD {
 public:
  // Controller bits.
  static constexpr unsigned kSelect = 0x100, kTriangle = 0x10, kR1 = 0x8, kL1 = 0x4, kR2 = 0x2, kL2 = 0x1,
                            kUp = 0x1000, kDown = 0x4000;
  static constexpr int kMaxSpeed = 16, kMaxFastSpeed = 256, kRampWait = 9;

  void VirtualDraw() override {}
  int VirtualOperate() override;
  void VirtualOnPush() override;
  void VirtualOnPop() override;
  // Null: the replay buffer's own playback.
  static void SetTransport(ReplayTransport *transport);
  static ReplayTransport &Transport();

  static OSD_Replay g_osdreplay;
  static int32_t g_fix4Speed;     // sixteenths of a frame a frame; negative rewinds
  static int32_t g_iForwardTime;  // how long a forward button is held (1 a frame for R1, 4 for R2)
  static int32_t g_iReverseTime;
  static int32_t g_iTimeIncr;  // the last ramp's step, for coasting
  static int32_t g_ovlyState;  // 0 the replay bar shown, 1 hidden

 private:
  // One held forward (dir 1) or backward (-1) button ramping by step up to limit.
  static void Ramp(int dir, int step, int limit);
  static void Coast();
};

// The automatic replay's indicator sprite.
class OSD_AutoReplay : public OSD {
 public:
  void VirtualDraw() override;
  static OSD_AutoReplay g_osdautoreplay;
};

// A layer that draws through an optional hook; nothing sets it.
class OSD_Adjuster : public OSD {
 public:
  void VirtualDraw() override {
    if (m_drawHook) m_drawHook();
  }
  void (*m_drawHook)() = nullptr;
  static OSD_Adjuster g_osdadjuster;
};
