#include "game/viewer/FrameViewer.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"
#include "platform/ee/hwreg.h"
#include "platform/ee/timer.h"
#include "platform/gs/libgraph.h"

uint64_t FrameViewer::s_frame = 0;
IeTimer FrameViewer::s_hBlankTimer(0, IeTimer::HBlank);

namespace {

// A frame that took less than a field's worth of lines waits for one more vertical blank, so that
// frames last two fields (30 a second).
constexpr uint32_t kLinesPerField = 262;

// The scene's near and far planes, in feet.
constexpr float kNear = 2.0f, kFar = 415.0f;

void restartLineCounter() {
  const IeTimer &t = FrameViewer::s_hBlankTimer;
  ee::hwWrite32(t.counterRegister(), 0);
  ee::hwWrite32(t.modeRegister(), ee::hwRead32(t.modeRegister()) | ee::kTimerCountEnable);
}

}  // namespace

FrameViewer::FrameViewer() {
  s_frameRate = 30;
  s_deltaTime = 1.0f / 30.0f;
}

void FrameViewer::InitDisplay(bool clearOnSwap) {
  s_display.setDisplayMode(640, 448, 16, 16, clearOnSwap);
  s_display.setBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
  s_display.reset();
  s_display.start();
  // The direct renderer follows the display's buffers from here on (the menus may draw before the
  // frame viewer's own set-up).
  s_rendGS.setDisplayTarget(&s_display);
  s_rendGS.initialize();
  restartLineCounter();
}

bool FrameViewer::Init() {
  BaseViewer::Init();

  s_rendGS.setDisplayTarget(&s_display);
  s_rendGS.initialize();
  s_rendGS.setViewFrustumPerspective(40.0f, kNear, kFar);
  s_rendGS.setDepthTest(IeRenderGS::DepthAlways);

  s_rendVU.setDisplayTarget(&s_display);
  s_rendVU.initialize();
  s_rendVU.setCanonicalClipVolume(2047.0f, 2047.0f);

  s_camera.setAspectRatio(float(s_display.width()) / float(s_display.height()));
  s_camera.setHorizontalFov(40.0f);
  s_camera.setLocation(Vec3(0.0f, 10.0f, 0.0f));
  s_camera.setDirection(Vec3(0.0f, 0.0f, 1.0f));
  s_camera.setUpVector(Vec3(0.0f, 1.0f, 0.0f));
  s_camera.setNearPlaneDistance(kNear);
  s_camera.setFarPlaneDistance(kFar);
  s_camera.rotate(Euler(0.0f, 0.0f, 0.0f, 5));
  s_camera.update();

  // A light from straight above, two from the sides a little below the horizon, and the fourth as
  // the first.
  static const struct {
    float level;
    Vec3 dir;
  } kLights[4] = {{1.2f, {0.0f, -1.0f, 0.0f}},
                  {0.8f, {-0.7f, -0.2f, -1.0f}},
                  {0.6f, {0.7f, 0.2f, 1.0f}},
                  {1.2f, {0.0f, -1.0f, 0.0f}}};
  for (int i = 0; i < 4; ++i) {
    IeLight &light = s_light[i];
    light.setColor(kLights[i].level, kLights[i].level, kLights[i].level);
    light.setDirection(kLights[i].dir);
    light.setSwitch(1);
    light.update();
    light.useLight(&s_rendVU, i);
  }
  return true;
}

void FrameViewer::StartFrame() {
  if ((ee::hwRead32(s_hBlankTimer.counterRegister()) & 0xFFFF) < kLinesPerField) s_display.vsync();
  s_display.vsync();
  s_display.flip();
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

void FrameViewer::SetCameraFov(float fov) {
  s_camera.setHorizontalFov(fov);
  s_rendGS.setViewFrustumPerspective(fov, kNear, kFar);
}

IeBitmap *ConstrSurf::s_bitmap[2] = {};

void ConstrSurf::Init(int slot) {
  if (slot < 0 || slot > 1 || s_bitmap[slot]) return;
  s_bitmap[slot] = new IeBitmap(512, 512 >> slot, 0, IeBitmap::RenderTarget | IeBitmap::HasAlpha, 0);
  // Held for the run: the textures drawing from it (shadows, dissolves) release only their own
  // references when they go.
  s_bitmap[slot]->incRefCount();
}

void ConstrSurf::Flush(int slot) {
  if (slot < 0 || slot > 1 || !s_bitmap[slot]) return;
  s_bitmap[slot]->flush();
}
