/*
 * Gives drawable leaves their world bounds, visibility and model matrix, and lets instances reuse
 * a geometry under another parent. A cull pass stores the visibility flag that the draw calls read
 * later. Both node kinds share cullVisibility, so they answer a test alike. Two traversal
 * callbacks at the end search for a material and collect world boxes.
 */
#include "libraries/graphics/Geometry.h"

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"

IeBoundingBox IeGeometry::worldBoundingBox() const {
  if (!m_parent || m_parent->inWorldCoordinateSystem()) return m_modelBox;
  return parentWorldMatrix() * m_modelBox;
}

// Without a camera the two box tests count as visible. The default case hands back the flag passed
// in, so an earlier result survives.
bool IeGeometry::cullVisibility(bool visible, IeCamera *camera, CullTest test, const IeBoundingBox &worldBox) {
  switch (test) {
    case CullNone:
      return true;
    case CullFull:
    case CullLeavesOnly:
      return !camera || camera->testVisibility(worldBox);
    case CullHide:
      return false;
    default:
      return visible;
  }
}

void IeGeometry::cull(IeCamera *camera, CullTest test) {
  // Only these two tests read the box, so the matrix work is skipped for the others, which ignore
  // the model box passed instead.
  const bool boxed = test == CullFull || test == CullLeavesOnly;
  m_visible = cullVisibility(m_visible != 0, camera, test, boxed ? worldBoundingBox() : m_modelBox);
}

void IeGeometry::updateWorldSphere() {
  if (m_parent && !m_parent->inWorldCoordinateSystem())
    m_worldSphere = parentWorldMatrix() * m_modelSphere;
  else
    m_worldSphere = m_modelSphere;
}

void IeGeometry::drawUnderParent(IeRenderVU *renderer) {
  if (!m_visible) return;
  if (m_parent && !m_parent->inWorldCoordinateSystem()) {
    renderer->pushModelTransform(parentWorldMatrix());
    drawInstance(renderer);
    renderer->popModelTransform();
  } else {
    drawInstance(renderer);
  }
}

// Null is allowed: the node then keeps its default members and draws nothing until setGeometry
// supplies a geometry.
IeGeometryInstance::IeGeometryInstance(IeGeometry *geometry) : m_geometry(geometry) {
  if (geometry) IeNode::copyMembers(geometry);
}

void IeGeometryInstance::updateBounds() {
  if (m_geometry) m_worldSphere = parentWorldMatrix() * m_geometry->modelSphere();
}

IeBoundingBox IeGeometryInstance::worldBoundingBox() const {
  if (!m_geometry) return {};
  if (m_parent && m_parent->inWorldCoordinateSystem()) return m_geometry->modelBox();
  return parentWorldMatrix() * m_geometry->modelBox();
}

void IeGeometryInstance::cull(IeCamera *camera, CullTest test) {
  const bool boxed = test == CullFull || test == CullLeavesOnly;
  m_visible = IeGeometry::cullVisibility(m_visible != 0, camera, test, boxed ? worldBoundingBox() : IeBoundingBox());
}

// Tests this node's own flag and calls drawInstance directly, so the geometry's draw and its
// parent's matrix play no part.
void IeGeometryInstance::draw(IeRenderVU *renderer) {
  if (!m_visible || !m_geometry) return;
  renderer->pushModelTransform(parentWorldMatrix());
  m_geometry->drawInstance(renderer);
  renderer->popModelTransform();
}

// Returns true at the first match, which ends the search; without a match the shader stays null.
// Groups without a material are passed over before the name is read.
bool IeFindShader::operator()(IeObject *object) {
  auto *group = dynamic_cast<IePolyGroup *>(object);
  if (!group || !group->material() || group->material()->name() != m_name) return false;
  m_shader = group->material();
  return true;
}

bool IeBoundingBoxCB::operator()(IeObject *object) {
  if (auto *instance = dynamic_cast<IeMeshInstance *>(object))
    m_box.combine(instance->worldBoundingBox());
  else if (auto *mesh = dynamic_cast<IeMesh *>(object))
    m_box.combine(mesh->worldBoundingBox());
  // False keeps the traversal going, so that later meshes are merged too.
  return false;
}
