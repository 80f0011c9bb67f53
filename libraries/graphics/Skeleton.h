#pragma once

#include <string>
#include <vector>

#include "libraries/graphics/Transform.h"

// A character's bones: a tree of numbered joints below the skeleton node,
// which indexes every joint by its number. The skeleton holds no references
// on its joints; they live in its node tree.
class IeJoint : public IeTransform {
 public:
  explicit IeJoint(int number = 0) : m_number(number) {}

  IeNode *clone() const override;
  void copyMembers(const IeJoint *src);

  int number() const { return m_number; }
  void setNumber(int n) { m_number = n; }
  // This joint when its number matches, else the first match depth first
  // among child joints in slot order.
  IeJoint *findJoint(int number) const;

 private:
  int m_number;  // below 0: not yet numbered
};

class IeSkeleton : public IeNodeSet {
 public:
  IeSkeleton() { m_joints.reserve(40); }
  explicit IeSkeleton(int slots) : m_joints(size_t(slots > 0 ? slots : 0), nullptr) {}

  // Attaches the joint as a child of the skeleton node and enters it.
  void addRootJoint(IeJoint *joint);
  // A joint numbered below 0 gets the joint count as its number; the table
  // grows to reach the number.
  void addJoint(IeJoint *joint);

  IeJoint *joint(const std::string &name) const;
  IeJoint *findJoint(int number) const;

  int jointCount() const { return m_jointCount; }
  // Joint j of the table; null for an empty slot or a number outside it.
  IeJoint *jointAt(int j) const { return j >= 0 && j < int(m_joints.size()) ? m_joints[size_t(j)] : nullptr; }
  // The skeleton node's first child.
  IeNode *rootJoint() const { return childAt(0); }

 private:
  std::vector<IeJoint *> m_joints;
  int m_jointCount = 0;
};
