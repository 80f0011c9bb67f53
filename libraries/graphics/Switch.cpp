/*
 * Each update chooses one child, and draw() shows whatever index that update left behind, without
 * choosing again. The world matrix is refreshed before selectActiveChild() because the
 * distance-based switch measures from it. A slave switch copies its master's index as it stands at
 * that moment, so a master updated later is followed one update behind.
 */
#include "libraries/graphics/Switch.h"

#include <cmath>

#include "libraries/graphics/Camera.h"
#include "libraries/math/Vec4.h"

IeNode *IeSwitch::clone() const { return cloneByCopy(this); }

void IeSwitch::copyMembers(const IeSwitch *src) {
  IeTransform::copyMembers(src);
  m_activeChild = src->m_activeChild;
  m_updateOnlyActive = src->m_updateOnlyActive;
}

void IeSwitch::setActiveChild(int i) {
  if (i < 0)
    m_activeChild = -1;
  else if (i < slotCount())
    m_activeChild = i;
  else
    m_activeChild = slotCount() - 1;
}

void IeSwitch::update() {
  updateWorldData();
  selectActiveChild();
  if (m_activeChild < 0) return;
  if (!m_updateOnlyActive)
    IeNodeSet::update();
  else if (IeNode *child = activeNode())
    child->update();
}

void IeSwitch::draw(IeRenderVU *renderer) {
  if (!m_visible || m_activeChild < 0) return;
  if (IeNode *child = activeNode()) child->draw(renderer);
}

IeNode *IeSlaveSwitch::clone() const {
  IeSlaveSwitch *s = new IeSlaveSwitch(m_master);
  // The copy follows the same master as this switch, not a copy of that master.
  s->copyMembers(this);
  return s;
}

void IeSlaveSwitch::selectActiveChild() {
  if (m_master) setActiveChild(m_master->activeChild());
}

IeNode *IeLODSwitch::clone() const { return cloneByCopy(this); }

void IeLODSwitch::copyMembers(const IeLODSwitch *src) {
  IeSwitch::copyMembers(src);
  m_ranges = src->m_ranges;
}

void IeLODSwitch::selectActiveChild() {
  const IeCamera *camera = IeCamera::s_activeCamera;
  if (!camera) return;
  Vec4 p = Vec4(m_worldMatrix.translation()) * camera->viewMatrix();
  float d = p.z;
  // With x = 5, z = 20 and right() = 0.5 this gives 20 + 5 / 10 = 20.5. The test on z also keeps
  // the divisor from being zero.
  if (p.z > 0.0f) d = p.z + std::fabs(p.x / (camera->right() * p.z));
  // The first matching range wins where ranges overlap, and a {0, 0} padding range can match no
  // distance.
  for (int i = 0; i < rangeCount(); ++i)
    if (m_ranges[size_t(i)].min <= d && d < m_ranges[size_t(i)].max) {
      setActiveChild(i);
      return;
    }
  m_activeChild = 0;
}

void IeLODSwitch::setRange(int i, float min, float max) {
  if (i < 0) return;
  if (i >= rangeCount()) m_ranges.resize(size_t(i) + 1);
  m_ranges[size_t(i)] = {min, max};
}

IeLODRange *IeLODSwitch::range(int i) { return i >= 0 && i < rangeCount() ? &m_ranges[size_t(i)] : nullptr; }
