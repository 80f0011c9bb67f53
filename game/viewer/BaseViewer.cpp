#include "game/viewer/BaseViewer.h"

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Display.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"

IeRenderVU BaseViewer::s_rendVU;
IeRenderGS BaseViewer::s_rendGS;
IeCamera BaseViewer::s_camera;
namespace {
// The display the whole program draws to: two full-height buffers swapped at each flip, NTSC,
// interlaced, with the flicker filter; its size is set by the frame viewer's display set-up.
IeDisplay s_theDisplay(IeDisplay::FrameMode2, IeDisplay::NTSC, true, true);
}  // namespace
IeDisplay *BaseViewer::s_display = &s_theDisplay;
int BaseViewer::s_frameRate = 30;
float BaseViewer::s_deltaTime = 1.0f / 30.0f;
uint64_t BaseViewer::s_stateFlags = 0;
