#include "libraries/graphics/Skeleton.h"

IeNode *IeJoint::clone() const {
  IeJoint *j = new IeJoint;
  j->copyMembers(this);
  return j;
}

void IeJoint::copyMembers(const IeJoint *src) {
  IeTransform::copyMembers(src);
  m_number = src->m_number;
}

IeJoint *IeJoint::findJoint(int number) const {
  if (m_number == number) return const_cast<IeJoint *>(this);
  for (IeNode *child : m_children)
    if (auto *j = dynamic_cast<IeJoint *>(child))
      if (IeJoint *found = j->findJoint(number)) return found;
  return nullptr;
}

void IeSkeleton::addRootJoint(IeJoint *joint) {
  attachChild(joint);
  addJoint(joint);
}

void IeSkeleton::addJoint(IeJoint *joint) {
  if (joint->number() < 0) joint->setNumber(m_jointCount);
  size_t slot = size_t(joint->number());
  if (m_joints.size() <= slot) m_joints.resize(slot + 1, nullptr);
  if (!m_joints[slot]) ++m_jointCount;
  m_joints[slot] = joint;
}

IeJoint *IeSkeleton::joint(const std::string &name) const {
  for (IeJoint *j : m_joints)
    if (j && j->name() == name) return j;
  return nullptr;
}

IeJoint *IeSkeleton::findJoint(int number) const {
  for (IeNode *child : m_children)
    if (auto *j = dynamic_cast<IeJoint *>(child))
      if (IeJoint *found = j->findJoint(number)) return found;
  return nullptr;
}
