/*
 * Builds one backboard's glass pane and decides whether it shows. update must run before draw, as
 * it sets m_visible and shifts the reflection's texture coordinates.
 */
#include "game/viewer/court/GlassRefl.h"

#include "game/viewer/court/GlassShader.h"
#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/QuadMesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Transform.h"

// The order matters: the shader reads m_side and the mesh takes the finished shader. Without a
// board the pane gets no parent.
GlassRefl::GlassRefl(IeTexture *reflection, IeTransform *board, bool side) : m_side(side ? 1 : 0) {
  makeShader(reflection);
  if (m_shader) makeMesh();
  m_sphere = new IeBoundingSphere(Vec3(m_side ? 42.75f : -42.75f, 12.0f, 0.0f), 4.0f);
  if (m_mesh && board) {
    m_mesh->attachParent(board);
    m_mesh->updateBounds();
  }
}

void GlassRefl::makeShader(IeTexture *reflection) { m_shader = new GlassShader(reflection, m_side != 0); }

void GlassRefl::makeMesh() {
  // The pane just behind the board joint's plane, in its frame (feet).
  const Vec3 corners[4] = {{-3.0f, -0.1f, -0.01f}, {3.0f, -0.1f, -0.01f}, {-3.0f, 3.1f, -0.01f}, {3.0f, 3.1f, -0.01f}};
  const ColorRGBA tint(0.7f, 0.9f, 0.9f, 1.0f);
  m_mesh = new QuadMesh(corners, 4, 3, 1.0f, 1.0f, m_shader, tint, true, false);
}

void GlassRefl::update(IeCamera *camera) {
  // Cleared first so that each early return below leaves the pane hidden.
  m_visible = 0;
  if (!camera) return;
  // Only the pane the camera looks toward.
  const bool towardPlusX = camera->direction().x > 0.0f;
  // A camera direction with x exactly 0 counts as toward minus x and selects side 0.
  if (towardPlusX != (m_side != 0)) return;
  if (!camera->testVisibility(*m_sphere)) return;
  m_visible = 1;
  if (m_mesh && m_shader) m_shader->reflectUVs(m_mesh, camera);
}

void GlassRefl::draw(IeRenderVU *renderer) {
  if (!m_mesh || !m_visible) return;
  renderer->enableDepthWrites(false);
  // The qualified call runs IeMesh's own draw, bypassing any override in QuadMesh.
  m_mesh->IeMesh::draw(renderer);
  renderer->enableDepthWrites(true);
}
