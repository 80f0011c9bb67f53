#include "game/viewer/BaseViewer.h"

#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/RenderGS.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shadow.h"

// One translation unit fixes the construction order: the renderers, the camera, the lights, then the
// display (two full-height buffers swapped at each flip, NTSC, interlaced, with the flicker filter;
// its size is set by the frame viewer's display set-up).
IeRenderGS BaseViewer::s_rendGS;
IeRenderVU BaseViewer::s_rendVU;
IeCamera BaseViewer::s_camera;
IeLight BaseViewer::s_light[4];
IeDisplay BaseViewer::s_display(IeDisplay::FrameMode2, IeDisplay::NTSC, true, true);
int BaseViewer::s_frameRate = 30;
float BaseViewer::s_deltaTime = 1.0f / 30.0f;
uint64_t BaseViewer::s_stateFlags = 0;

void HumanViewer::SetModel(HumanModel *model) {
  m_kinematicsModel = model;
  m_humanModel = model;
}

void HumanViewer::RenderBodyShadow(Shadow *shadow, IeShadowNode *node) {
  if (!shadow || !node || !m_humanModel) return;
  const Kinematics &k = *m_humanModel->GetKinematics();
  node->setTranslation(k.GetLocationInFeet());
  node->rotate(k.m_orientation);
  node->update();
  node->updateBounds();
  shadow->updateView();
  shadow->updateImage();
}
