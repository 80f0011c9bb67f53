#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libraries/graphics/Bounds.h"
#include "libraries/graphics/Object.h"
#include "libraries/math/Mat4.h"

class IeCamera;
class IeNodeSet;
class IeRenderVU;

// A node of the scene graph. It is drawn and bounded with the cached world
// matrix of its parent (the shared identity while detached), so a leaf needs
// no matrix of its own.
class IeNode : public IeObject {
 public:
  // The request cull carries down a subtree.
  enum CullTest : int32_t {
    CullNone = 0,        // everything visible
    CullFull = 1,        // groups by sphere, leaves by box, hidden groups not descended
    CullGroupOnly = 2,   // the group's own sphere test only
    CullLeavesOnly = 3,  // groups visible, leaves by box
    CullHide = 4,        // hidden
  };

  IeNode();

  virtual IeNode *clone() const = 0;
  virtual void update() = 0;
  virtual void updateBounds() = 0;
  // Visible for every test but CullHide.
  virtual void cull(IeCamera *camera, CullTest test);
  virtual void draw(IeRenderVU *renderer) {}
  // The callback's result on this node; false without a callback.
  virtual bool traverse(IeCallback *callback);

  // The object members and the visible flag.
  void copyMembers(const IeNode *src);
  void attachParent(IeNodeSet *parent);
  void detachParent(IeNodeSet *parent);

  bool visible() const { return m_visible != 0; }
  void setVisible(bool v) { m_visible = v; }
  IeNodeSet *parent() const { return m_parent; }
  // The matrix this node is drawn and bounded with: its parent's world
  // matrix, the identity while detached.
  const Mat4 &parentWorldMatrix() const { return *m_pWorldMatrix; }
  const Mat4 *worldMatrixPtr() const { return m_pWorldMatrix; }
  const IeBoundingSphere &worldSphere() const { return m_worldSphere; }

 protected:
  int32_t m_visible = 1;
  IeNodeSet *m_parent = nullptr;  // not owned
  const Mat4 *m_pWorldMatrix;
  IeBoundingSphere m_worldSphere;
};

// A group node: child slots (holes stay where children were detached, so slot
// indices are stable) and the cached world matrix its children draw with.
// Children are neither counted nor deleted by their parent.
class IeNodeSet : public IeNode {
 public:
  // Flag bits: the local transform is the identity; its rotation is.
  static constexpr int32_t kIdentityLocal = 1;
  static constexpr int32_t kIdentityRotation = 2;

  IeNodeSet() = default;
  // Empties the slots; the children are left as they are.
  ~IeNodeSet() override;

  IeNode *clone() const override;
  // The node members and flags, then a clone of every child in slot order
  // (holes are not reproduced); the world matrix is not copied.
  void copyMembers(const IeNodeSet *src);

  void update() override;
  void updateBounds() override;
  void cull(IeCamera *camera, CullTest test) override;
  void draw(IeRenderVU *renderer) override;
  bool traverse(IeCallback *callback) override;
  // A descendant by exact name: direct children first, then each child's
  // subtree in slot order. This node itself is never compared.
  virtual IeNode *findNode(const std::string &name) const;

  void attachChild(IeNode *node);
  // Empties every slot holding the node; the last slot itself is removed.
  void detachChild(IeNode *node);
  // The node in slot i, detached, or null; the last slot is removed.
  IeNode *detachChildAt(int i);
  void setChildAt(int i, IeNode *node);
  bool inWorldCoordinateSystem() const { return (m_flags & kIdentityLocal) && !m_parent; }

  int childCount() const { return m_childCount; }
  int slotCount() const { return int(m_children.size()); }
  IeNode *childAt(int i) const { return i >= 0 && i < slotCount() ? m_children[size_t(i)] : nullptr; }
  int32_t flags() const { return m_flags; }
  const Mat4 &worldMatrix() const { return m_worldMatrix; }

 protected:
  std::vector<IeNode *> m_children;
  int32_t m_childCount = 0;
  int32_t m_flags = kIdentityLocal | kIdentityRotation;
  Mat4 m_worldMatrix;
};

// The usual clone: a new node of the same class filled by its copyMembers.
template <class T>
IeNode *cloneByCopy(const T *src) {
  T *copy = new T;
  copy->copyMembers(src);
  return copy;
}
