#include "game/viewer/FrameViewer.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/Timer.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/timer.h"
#include "platform/gs/libgraph.h"

uint32_t FrameViewer::s_frame = 0;

namespace {

// A frame that took less than a field's worth of lines waits for one more vertical blank, so that
// frames last two fields (30 a second).
constexpr uint32_t kLinesPerField = 262;

// Timer 0 counting horizontal blanks: the television lines since the frame began.
const IeTimer &hBlankTimer() {
  static const IeTimer timer(0, IeTimer::HBlank);
  return timer;
}

void restartLineCounter() {
  const IeTimer &t = hBlankTimer();
  ee::hwWrite32(t.counterRegister(), 0);
  ee::hwWrite32(t.modeRegister(), ee::hwRead32(t.modeRegister()) | ee::kTimerCountEnable);
}

}  // namespace

void FrameViewer::InitDisplay(bool clearOnSwap) {
  IeDisplay *display = s_display;
  display->setDisplayMode(640, 448, 16, 16, clearOnSwap);
  display->setBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
  display->reset();
  display->start();
  // The direct renderer follows the display's buffers from here on.
  s_rendGS.setDisplayTarget(display);
  s_rendGS.initialize();
  restartLineCounter();
}

void FrameViewer::StartFrame() {
  IeDisplay *display = s_display;
  if ((ee::hwRead32(hBlankTimer().counterRegister()) & 0xFFFF) < kLinesPerField) display->vsync();
  display->vsync();
  display->flip();
  restartLineCounter();
  ++s_frame;
}

void FrameViewer::EndFrame() { sceGsSyncPath(0, 0); }

void FrameViewer::UpdateCamera(const Vec3 &pos, const Vec3 &dir, const Vec3 &up, float fov) {
  s_camera.setLocation(pos * (1.0f / 12.0f));
  s_camera.setDirection(dir);
  s_camera.setUpVector(up);
  SetCameraFov(fov);
  s_camera.update();
}

void FrameViewer::SetCameraFov(float fov) { s_camera.setHorizontalFov(fov); }

IeBitmap *ConstrSurf::s_bitmap[2] = {};

void ConstrSurf::Init(int slot) {
  if (slot < 0 || slot > 1 || s_bitmap[slot]) return;
  s_bitmap[slot] = new IeBitmap(512, 512 >> slot, 0, IeBitmap::RenderTarget | IeBitmap::HasAlpha, 0);
}

void ConstrSurf::Flush(int slot) {
  if (slot < 0 || slot > 1 || !s_bitmap[slot]) return;
  s_bitmap[slot]->flush();
}
