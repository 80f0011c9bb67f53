#include "game/viewer/BaseViewer.h"

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderVU.h"

IeRenderVU BaseViewer::s_rendVU;
IeCamera BaseViewer::s_camera;
IeDisplay *BaseViewer::s_display = nullptr;
int BaseViewer::s_frameRate = 30;
float BaseViewer::s_deltaTime = 1.0f / 30.0f;
uint64_t BaseViewer::s_stateFlags = 0;
