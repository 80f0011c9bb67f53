/*
 * Keeps a group node's local placement and turns it into a world matrix. The setters store a value
 * and raise dirty bits; update() then rebuilds the world matrix from the local one and the
 * parent's, and only after that updates the children, which multiply by it. The pivot form
 * supplies its own local matrix through the virtual getLocalTransform and can leave the parent
 * out.
 */
#include "libraries/graphics/Transform.h"

#include "libraries/graphics/Camera.h"

IeNode *IeTransform::clone() const { return cloneByCopy(this); }

void IeTransform::copyMembers(const IeTransform *src) {
  IeNodeSet::copyMembers(src);
  m_translation = src->m_translation;
  m_scale = src->m_scale;
  m_rotation = src->m_rotation;
}

void IeTransform::update() {
  updateWorldData();
  IeNodeSet::update();
}

void IeTransform::updateWorldData() {
  // While the flag is set, the stored translation, scale and rotation are not read, so code that
  // makes them non-identity has to clear it.
  if (!(m_flags & kIdentityLocal)) {
    Mat4 local;
    getLocalTransform(local);
    if (m_parent)
      mulMat4(m_worldMatrix, local, m_parent->worldMatrix());
    else
      m_worldMatrix = local;
  } else {
    m_worldMatrix = m_parent ? m_parent->worldMatrix() : Mat4::IDENTITY;
  }
  m_dirty = 0;
}

void IeTransform::cull(IeCamera *camera, CullTest test) {
  switch (test) {
    case CullNone:
    case CullLeavesOnly:
      m_visible = 1;
      IeNodeSet::cull(camera, test);
      break;
    case CullFull:
      m_visible = !camera || camera->testVisibility(m_worldSphere);
      // A group that fails the test does not pass the cull on to its children.
      if (m_visible) IeNodeSet::cull(camera, CullFull);
      break;
    case CullGroupOnly:
      m_visible = !camera || camera->testVisibility(m_worldSphere);
      break;
    case CullHide:
      m_visible = 0;
      break;
    default:
      break;
  }
}

void IeTransform::scaledRotationRows(Mat4 &out) const {
  for (int r = 0; r < 3; ++r) {
    // Points are row vectors, so row r is the image of local axis r: scale (2, 1, 1) doubles row 0
    // alone.
    for (int c = 0; c < 3; ++c) out(r, c) = m_rotation(r, c) * m_scale[r];
    out(r, 3) = 0.0f;
  }
}

void IeTransform::getLocalTransform(Mat4 &out) const {
  scaledRotationRows(out);
  out(3, 0) = m_translation.x;
  out(3, 1) = m_translation.y;
  out(3, 2) = m_translation.z;
  out(3, 3) = 1.0f;
}

void IeTransform::setTranslation(const Vec3 &t) {
  m_translation = t;
  m_flags &= ~kIdentityLocal;
  m_dirty |= kDirtyTranslation;
}

void IeTransform::setScale(const Vec3 &s) {
  m_scale = s;
  m_flags &= ~kIdentityLocal;
  m_dirty |= kDirtyScale;
}

void IeTransform::rotate(float angle, const Vec3 &axis) {
  m_rotation.makeRotation(angle, axis.x, axis.y, axis.z);
  m_flags &= ~(kIdentityLocal | kIdentityRotation);
  m_dirty |= kDirtyRotation;
}

void IeTransform::rotate(const Euler &e) {
  m_rotation.makeEuler(e);
  if (Vec3(e.x, e.y, e.z) == Vec3::ZERO)
    m_flags |= kIdentityRotation;
  else
    m_flags &= ~(kIdentityLocal | kIdentityRotation);
  m_dirty |= kDirtyRotation;
}

void IeTransform::rotate(const Vec3 &angles, int order) {
  rotate(Euler(angles.x, angles.y, angles.z, order));
}

void IeTransform::rotate(const Quat &q) {
  q.extractMatrix(m_rotation);
  m_flags &= ~(kIdentityLocal | kIdentityRotation);
  m_dirty |= kDirtyRotation;
}

IeNode *IePivotTransform::clone() const { return cloneByCopy(this); }

void IePivotTransform::copyMembers(const IePivotTransform *src) {
  IeTransform::copyMembers(src);
  m_pivot = src->m_pivot;
}

void IePivotTransform::update() {
  if (m_inherit) {
    IeTransform::update();
    return;
  }
  getLocalTransform(m_worldMatrix);
}

// p maps to (p - pivot) x SR + pivot + translation.
void IePivotTransform::getLocalTransform(Mat4 &out) const {
  scaledRotationRows(out);
  // Needs the rows filled above. With pivot (1, 0, 0), scale 2 and no rotation or translation, t
  // is (1, 0, 0) - (2, 0, 0) = (-1, 0, 0), so the pivot maps to 2 - 1 = 1 and stays put.
  const Vec3 t = m_pivot + m_translation - transformVector(m_pivot, out);
  out(3, 0) = t.x;
  out(3, 1) = t.y;
  out(3, 2) = t.z;
  out(3, 3) = 1.0f;
}
