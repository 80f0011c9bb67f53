#pragma once

#include "libraries/graphics/Node.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

// The group node that places its children: a point is scaled along the local
// axes, rotated, then translated, and the world matrix is local x parent's
// world. The world matrix is recomputed on every update.
class IeTransform : public IeNodeSet {
 public:
  // Dirty bits, cleared by update; subclasses use bits from 0x100 up.
  static constexpr int32_t kDirtyTranslation = 1;
  static constexpr int32_t kDirtyRotation = 2;
  static constexpr int32_t kDirtyScale = 4;
  static constexpr int32_t kDirtyPivot = 8;

  IeTransform() = default;

  IeNode *clone() const override;
  // The node-set members (children cloned), then translation, scale and
  // rotation. The copy's world matrix stays the identity until its update.
  void copyMembers(const IeTransform *src);

  void update() override;
  void cull(IeCamera *camera, CullTest test) override;
  virtual void getLocalTransform(Mat4 &out) const;
  void updateWorldData();

  // Every writer of translation or scale drops the identity-local shortcut.
  void setTranslation(const Vec3 &t);
  void setScale(const Vec3 &s);
  void rotate(float angle, const Vec3 &axis);
  // All-zero angles mark the rotation as the identity (the local shortcut is
  // left as it was).
  void rotate(const Euler &e);
  void rotate(const Vec3 &angles, int order);
  void rotate(const Quat &q);

  const Vec3 &translation() const { return m_translation; }
  const Vec3 &scale() const { return m_scale; }
  const Mat3 &rotation() const { return m_rotation; }
  int32_t dirtyBits() const { return m_dirty; }

 protected:
  // Rows 0..2 of the rotation, each times its axis' scale.
  void scaledRotationRows(Mat4 &out) const;

  Vec3 m_translation;
  Vec3 m_scale = Vec3::ONES;
  Mat3 m_rotation;
  int32_t m_dirty = 0;
};

// A transform whose scale and rotation act about a pivot point. With inherit
// cleared its world matrix is its local matrix alone and its children are
// not updated (deformers read such matrices relative to their mesh).
class IePivotTransform : public IeTransform {
 public:
  IePivotTransform() = default;

  IeNode *clone() const override;
  // The transform members and the pivot; the copy inherits.
  void copyMembers(const IePivotTransform *src);

  void update() override;
  void getLocalTransform(Mat4 &out) const override;

  void setPivot(const Vec3 &p) {
    m_pivot = p;
    m_dirty |= kDirtyPivot;
  }
  const Vec3 &pivot() const { return m_pivot; }
  void setInherit(int inherit) { m_inherit = inherit; }
  int inherit() const { return m_inherit; }

 protected:
  Vec3 m_pivot;
  int32_t m_inherit = 1;
};
