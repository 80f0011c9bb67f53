#pragma once

#include <string>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"

// A bone of a character: a transform with a joint number and a joint-style
// local matrix. A point is scaled, taken through the rotate axis, the
// rotation, the orientation and the reciprocal of the parent's scale, then
// translated. The two fixed blocks around the rotation are cached and rebuilt
// only from their dirty parts.
class IeJoint : public IeTransform {
 public:
  // Dirty bits beside the transform's: orientation or parent scale changed;
  // rotate axis changed.
  static constexpr int32_t kDirtyOrientation = 0x100;
  static constexpr int32_t kDirtyRotateAxis = 0x200;

  IeJoint() : IeJoint(0) {}
  explicit IeJoint(int number);

  IeNode *clone() const override;
  // The transform members (children cloned), the number, both angle sets,
  // the inverse parent scale and the inverse bind matrix; the copy's caches
  // are rebuilt on first use.
  void copyMembers(const IeJoint *src);

  // Scale, rotate axis, rotation, orientation, inverse parent scale,
  // translation, applied in that order.
  void getLocalTransform(Mat4 &out) const override;
  // The local matrix the joint would have with another rotation: its own
  // cached blocks around the given one (predicting a pose without applying
  // it).
  void localTransformFor(const Mat3 &rotation, Mat4 &out) const;

  // Each of these also drops the identity-local shortcut, so a joint whose
  // only non-trivial part is its orientation, rotate axis or parent scale is
  // still placed by it.
  void orient(const Vec3 &angles, int order);
  void rotateAxis(const Vec3 &angles);
  void parentScale(const Vec3 &scale);
  Vec3 getParentScale() const;

  // Updates the joint (and everything below it), then keeps the inverse of
  // its world matrix as its bind pose.
  void setBindPose();

  // This joint when the number matches, else the first match depth first
  // among child joints in child order; null when none.
  IeJoint *findJoint(int number) const;

  int number() const { return m_number; }
  void setNumber(int number) { m_number = number; }
  const Euler &rotateAxisAngles() const { return m_rotateAxis; }
  const Euler &orientation() const { return m_orientation; }
  const Vec3 &inverseParentScale() const { return m_inverseParentScale; }
  const Mat4 &inverseBindMatrix() const { return m_inverseBind; }

 private:
  // Rebuilds the cached blocks from their dirty parts.
  void refreshBlocks() const;

  int32_t m_number;
  Euler m_rotateAxis;
  Euler m_orientation;
  Vec3 m_inverseParentScale = Vec3::ONES;
  Mat4 m_inverseBind;
  // Scale x rotate axis; orientation x inverse parent scale x translation.
  mutable Mat4 m_preRotation, m_postRotation;
  // Dirty bits whose cached block has not been rebuilt yet. The transform's
  // own bits are cleared by every update, including one that takes the
  // identity shortcut without asking for the local matrix, so the caches
  // keep their own record.
  mutable int32_t m_staleCaches;
};

// The node that owns a character's joint tree (as its children) and indexes
// every joint by its number. It produces the skin matrices (inverse bind x
// current world of each joint) in vector unit 0's data memory, joint j's at
// quadword address 4j, and draws the meshes hanging on joints from a flat
// list. The joints are not counted: they live in the node tree.
class IeSkeleton : public IeNodeSet {
 public:
  // The skin-matrix batches: 32 joints at a time, and no more than 48 in all
  // (the second batch's two arrays must end inside the 256 quadwords of the
  // unit's data memory).
  static constexpr int kJointsPerBatch = 32;
  static constexpr int kMaxSkinnedJoints = 48;

  // Collects, for every joint with children, the children that are not
  // joints.
  class FindDrawNodes : public IeCallback {
   public:
    explicit FindDrawNodes(std::vector<IeNode *> &nodes) : m_nodes(nodes) {}
    bool operator()(IeObject *object) override;

   private:
    std::vector<IeNode *> &m_nodes;
  };

  IeSkeleton();
  explicit IeSkeleton(int slots);
  ~IeSkeleton() override;

  IeNode *clone() const override;

  void addRootJoint(IeJoint *joint);
  // A joint numbered below 0 takes the joint count as its number; the table
  // grows to reach the number, and the joint replaces an earlier occupant.
  void addJoint(IeJoint *joint);
  IeJoint *joint(const std::string &name) const;
  IeJoint *findJoint(int number) const;
  // The table slot (null when empty or out of range).
  IeJoint *jointAt(int number) const;
  // The skeleton node's first child.
  IeNode *rootJoint() const { return childAt(0); }

  // Takes the parent's world matrix (the skeleton has no local transform of
  // its own), then updates the joint tree.
  void update() override;
  // As update does, but only for the skeleton's own matrix and the joints from the root down to
  // `joint`, for a caller that reads no other joint. False (nothing done) when `joint` is not one
  // of this skeleton's, reached through joints alone.
  bool updatePathTo(IeJoint *joint);
  void draw(IeRenderVU *renderer) override;

  // Updates and stores every joint's bind pose, then builds the skin-matrix
  // packet when there is none. False (with a message) when the skeleton
  // cannot be skinned: see initSkinMatricesPacket.
  bool setBindPose();
  // Builds the VIF0 chain that brings every joint's inverse bind and world
  // matrix into vector unit 0. Refused, with a message, for a skeleton of
  // more than kMaxSkinnedJoints joints or with an empty slot among its
  // numbers; it then has no packet and no skin matrices.
  bool initSkinMatricesPacket();
  // Computes the skin matrices of the last update into vector unit 0; false
  // when the skeleton has no packet and none can be built.
  bool calcSkinMatrices();

  // The body scale: the root takes it as its scale, every joint with
  // children too, and every joint but the root takes it as parent scale.
  void scale(const Vec3 &s);
  // One bone: its own scale, and the parent scale of its child joints.
  void scaleBone(int number, const Vec3 &s);

  void optimize();

  int jointCount() const { return m_jointCount; }
  int tableSize() const { return int(m_joints.size()); }
  size_t tableCapacity() const { return m_joints.capacity(); }
  const std::vector<IeNode *> &drawNodes() const { return m_drawNodes; }
  const qwordU *skinMatricesPacket() const { return m_skinMatricesPacket; }

 private:
  std::vector<IeJoint *> m_joints;
  std::vector<IeNode *> m_drawNodes;
  int32_t m_jointCount = 0;
  qwordU *m_skinMatricesPacket = nullptr;  // owned, in main memory for the DMA
};
