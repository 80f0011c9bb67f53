#include "game/viewer/FrameViewer.h"

#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "platform/gs/libgraph.h"
#include "platform/host/clock.h"

uint32_t FrameViewer::s_frame = 0;

namespace {
// A frame that took less than a field's worth of lines waits for one more vertical blank, so that
// frames last two fields (30 a second).
constexpr uint64_t kLinesPerField = 262;
}  // namespace

void FrameViewer::InitDisplay(bool interlaced) { m_frameStartLines = host::vblankClock().hblankCount(); }

uint64_t FrameViewer::linesSinceFrameStart() const {
  return host::vblankClock().hblankCount() - m_frameStartLines;
}

void FrameViewer::StartFrame() {
  if (linesSinceFrameStart() < kLinesPerField) sceGsSyncV(0);
  sceGsSyncV(0);
  m_frameStartLines = host::vblankClock().hblankCount();
  ++s_frame;
}

void FrameViewer::EndFrame() {}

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
