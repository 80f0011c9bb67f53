/*
 * Scrolls the texture of the advertising boards in steps and draws them separately from the arena
 * root. The constructor finds the node and prepares its materials, update turns the live or
 * replayed clock into m_scroll, and draw hands that offset to the renderer.
 */
#include "game/viewer/arena/AddBoards.h"

#include <cmath>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/FrameViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Transform.h"

AddBoards::AddBoards(IeTransform *root)
    : m_frameTime(1.0f / float(BaseViewer::s_frameRate)), m_frameRate(float(BaseViewer::s_frameRate)) {
  if (!root) return;
  m_boards = root->findNode("ADBRDS");
  if (!m_boards) return;
  if (auto *set = dynamic_cast<IeNodeSet *>(m_boards))
    for (int i = 0; i < set->slotCount(); ++i)
      if (auto *mesh = dynamic_cast<IeMesh *>(set->childAt(i))) modifyShader(mesh);
  IeNodeSet *parent = m_boards->parent();
  if (parent) {
    parent->detachChild(m_boards);
    m_boards->attachParent(parent);
  }
}

void AddBoards::modifyShader(IeMesh *mesh) {
  mesh->setReflective(true);
  for (int g = 0; g < mesh->polyGroupCount(); ++g) {
    IePolyGroup *group = mesh->polyGroup(g);
    IeShader *shader = group ? group->material() : nullptr;
    if (!shader) continue;
    shader->setShadeSource(IeShader::ShadeFlat);
    shader->setShadeMode(IeShader::Flat);
    shader->setConstantAlpha(1.0f);
    const ColorRGB grey = ColorRGB::WHITE * 0.7f;
    shader->setAmbientColor(grey);
    shader->setDiffuseColor(grey);
  }
}

// Truncation keeps the sign of x, so a negative rest is lifted by m: -3 with m = 80 gives 77.
float AddBoards::modFunc(float x, float m) {
  const float r = x - std::trunc(x / m) * m;
  return r < 0.0f ? r + m : r;
}

float AddBoards::smoothStep(float a, float b, float x) {
  if (x < a) return 0.0f;
  if (x >= b) return 1.0f;
  const float t = (x - a) / (b - a);
  return t * t * (3.0f - 2.0f * t);
}

// With m_rate 0.05 a panel lasts 20 s and the cycle 80 s. At 19 s the first step is half done,
// giving 0.5 / 4 = 0.125; at 50 s two steps are complete, giving 0.5.
float AddBoards::scrollFunc(float t) const {
  const float p = 1.0f / m_rate, x = modFunc(t, 4.0f * p);
  float sum = 0.0f;
  for (int k = 0; k < 4; ++k) sum += smoothStep(0.9f * p, p, x - float(k) * p);
  return sum / 4.0f;
}

void AddBoards::update(bool replay) {
  if (!m_boards) return;
  if (replay) {
    m_scroll = scrollFunc(m_replayTime);
  } else {
    // The offset is taken before the clock advances, and a replay leaves this clock where it was.
    m_scroll = scrollFunc(m_time);
    m_time += m_frameTime;
  }
}

void AddBoards::draw(IeRenderVU *renderer, IeCamera *camera) {
  if (!m_boards || !renderer) return;
  renderer->m_uvOffsetMode = 1;
  renderer->setTextureOffsets(Vec2(0.0f, m_scroll));
  if ((FrameViewer::s_frame & 1) || (BaseViewer::s_stateFlags & BaseViewer::StateCameraCut))
    m_boards->cull(camera, IeNode::CullTest(3));
  m_boards->draw(renderer);
  // Switched off again so that whatever is drawn next does not get the boards' offset.
  renderer->m_uvOffsetMode = 0;
}
