#include "libraries/graphics/Geometry.h"

#include "libraries/graphics/Camera.h"

IeBoundingBox IeGeometry::worldBoundingBox() const {
  if (!m_parent || m_parent->inWorldCoordinateSystem()) return m_modelBox;
  return parentWorldMatrix() * m_modelBox;
}

void IeGeometry::cull(IeCamera *camera, CullTest test) {
  switch (test) {
    case CullNone:
      m_visible = 1;
      break;
    case CullFull:
    case CullLeavesOnly:
      m_visible = !camera || camera->testVisibility(worldBoundingBox());
      break;
    case CullHide:
      m_visible = 0;
      break;
    default:
      break;
  }
}
