/*
 * Builds joint matrices from cached blocks, indexes a character's joints by number, and multiplies
 * their inverse bind and world matrices on vector unit 0 for skinning. Joints are attached to the
 * tree and entered in the table; setBindPose then stores the inverse bind matrices and prepares a
 * DMA packet. After each update, calcSkinMatrices sends that packet and runs the multiplication in
 * one or two batches. The packet refers to the joints' matrices in place, so it picks up new poses
 * without being rebuilt.
 */
#include "libraries/graphics/Skeleton.h"

#include "libraries/graphics/vu0fn.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"

namespace {

// Each mask lists the inputs of one cached block. The joint's rotation is in neither, so a change
// of rotation alone rebuilds nothing and costs only the products.
constexpr int32_t kPostBits = IeTransform::kDirtyTranslation | IeJoint::kDirtyOrientation;
constexpr int32_t kPreBits = IeTransform::kDirtyScale | IeJoint::kDirtyRotateAxis;
constexpr int32_t kCacheBits = kPostBits | kPreBits;

// Matrix rows are columns-scaled by s: m x Scale(s).
void scaleColumns(Mat4 &m, const Vec3 &s) {
  for (int r = 0; r < 4; ++r) {
    m(r, 0) *= s.x;
    m(r, 1) *= s.y;
    m(r, 2) *= s.z;
  }
}

// Scale(s) x m: each axis row scaled.
void scaleRows(Mat4 &m, const Vec3 &s) {
  for (int c = 0; c < 3; ++c) {
    m(0, c) *= s.x;
    m(1, c) *= s.y;
    m(2, c) *= s.z;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// IeJoint

IeJoint::IeJoint(int number) : m_number(number), m_staleCaches(kCacheBits) {
  m_dirty |= kDirtyOrientation | kDirtyRotateAxis;
}

IeNode *IeJoint::clone() const { return cloneByCopy(this); }

void IeJoint::copyMembers(const IeJoint *src) {
  IeTransform::copyMembers(src);
  m_number = src->m_number;
  m_rotateAxis = src->m_rotateAxis;
  m_orientation = src->m_orientation;
  m_inverseParentScale = src->m_inverseParentScale;
  m_inverseBind = src->m_inverseBind;
  // The cached blocks are not copied, so both must count as stale or the copy would use matrices
  // never built from its members.
  m_staleCaches = kCacheBits;
}

void IeJoint::refreshBlocks() const {
  const int32_t stale = m_dirty | m_staleCaches;
  if (stale & kPostBits) {
    m_postRotation.makeEuler(m_orientation);
    scaleColumns(m_postRotation, m_inverseParentScale);
    // Set after the column scaling, which also touches the translation row. With a parent scale of
    // 2 the columns are halved, but a translation of 10 must stay 10.
    m_postRotation.setTranslation(m_translation);
  }
  if (stale & kPreBits) {
    m_preRotation.makeEuler(m_rotateAxis);
    scaleRows(m_preRotation, m_scale);
  }
  m_staleCaches &= ~kCacheBits;
}

void IeJoint::getLocalTransform(Mat4 &out) const {
  if (m_flags & kIdentityRotation) {
    refreshBlocks();
    mulMat4(out, m_preRotation, m_postRotation);
    return;
  }
  localTransformFor(m_rotation, out);
}

void IeJoint::localTransformFor(const Mat3 &rotation, Mat4 &out) const {
  refreshBlocks();
  Mat4 r;
  r.setRotation(rotation);
  mulMat4(out, m_preRotation, r);
  mulMat4(out, out, m_postRotation);
}

void IeJoint::orient(const Vec3 &angles, int order) {
  m_orientation = Euler(angles.x, angles.y, angles.z, order);
  m_dirty |= kDirtyOrientation;
  m_staleCaches |= kDirtyOrientation;
  m_flags &= ~kIdentityLocal;
}

void IeJoint::rotateAxis(const Vec3 &angles) {
  m_rotateAxis = Euler(angles.x, angles.y, angles.z, 0);
  m_dirty |= kDirtyRotateAxis;
  m_staleCaches |= kDirtyRotateAxis;
  m_flags &= ~kIdentityLocal;
}

void IeJoint::parentScale(const Vec3 &scale) {
  m_inverseParentScale = Vec3(1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z);
  // The reciprocal scale shares the orientation's bit because both are baked into the
  // post-rotation block.
  m_dirty |= kDirtyOrientation;
  m_staleCaches |= kDirtyOrientation;
  m_flags &= ~kIdentityLocal;
}

Vec3 IeJoint::getParentScale() const {
  return Vec3(1.0f / m_inverseParentScale.x, 1.0f / m_inverseParentScale.y, 1.0f / m_inverseParentScale.z);
}

void IeJoint::setBindPose() {
  update();
  m_worldMatrix.inverse(m_inverseBind);
}

IeJoint *IeJoint::findJoint(int number) const {
  if (m_number == number) return const_cast<IeJoint *>(this);
  for (IeNode *child : m_children)
    if (auto *j = dynamic_cast<IeJoint *>(child))
      if (IeJoint *found = j->findJoint(number)) return found;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// IeSkeleton

bool IeSkeleton::FindDrawNodes::operator()(IeObject *object) {
  auto *joint = dynamic_cast<IeJoint *>(object);
  if (!joint || joint->childCount() == 0) return false;
  for (int i = 0; i < joint->slotCount(); ++i) {
    IeNode *child = joint->childAt(i);
    if (child && !dynamic_cast<IeJoint *>(child)) m_nodes.push_back(child);
  }
  return false;
}

IeSkeleton::IeSkeleton() { m_joints.reserve(40); }

IeSkeleton::IeSkeleton(int slots) : m_joints(size_t(slots > 0 ? slots : 0), nullptr) {}

IeSkeleton::~IeSkeleton() { ee::eeFree(m_skinMatricesPacket); }

IeNode *IeSkeleton::clone() const {
  auto *copy = new IeSkeleton(tableSize());
  copy->IeNodeSet::copyMembers(this);
  copy->m_jointCount = m_jointCount;
  // The table must point into the cloned tree, not at the source's joints, so each number is
  // looked up again. The draw list is not carried over; the copy draws through its tree until
  // optimize is called.
  for (int i = 0; i < tableSize(); ++i) copy->m_joints[size_t(i)] = copy->findJoint(i);
  if (m_skinMatricesPacket) copy->initSkinMatricesPacket();
  return copy;
}

void IeSkeleton::addRootJoint(IeJoint *joint) {
  if (!joint) return;
  attachChild(joint);
  addJoint(joint);
}

void IeSkeleton::addJoint(IeJoint *joint) {
  if (!joint) return;
  if (joint->number() < 0) joint->setNumber(m_jointCount);
  const size_t slot = size_t(joint->number());
  if (slot >= m_joints.size()) m_joints.resize(slot + 1, nullptr);
  // Only a newly filled slot counts. A joint numbered 5 in an empty table makes six slots but a
  // count of 1, and replacing it leaves the count at 1.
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

IeJoint *IeSkeleton::jointAt(int number) const {
  return number >= 0 && number < tableSize() ? m_joints[size_t(number)] : nullptr;
}

void IeSkeleton::update() {
  if (m_parent) m_worldMatrix = m_parent->worldMatrix();
  IeNodeSet::update();
}

bool IeSkeleton::updatePathTo(IeJoint *joint) {
  IeJoint *path[kMaxSkinnedJoints];
  int depth = 0;
  for (IeNodeSet *n = joint; n != this; n = n->parent()) {
    auto *j = dynamic_cast<IeJoint *>(n);
    if (!j || depth == kMaxSkinnedJoints) return false;
    path[depth++] = j;
  }
  // The whole path is checked before anything is written. It was gathered from the joint upwards,
  // so it is walked backwards: 7, 3, 0 is updated as 0, 3, 7, each parent before its child.
  if (m_parent) m_worldMatrix = m_parent->worldMatrix();
  while (depth > 0) path[--depth]->updateWorldData();
  return true;
}

void IeSkeleton::draw(IeRenderVU *renderer) {
  if (!m_visible) return;
  // The flat list exists only after optimize and is not refreshed by itself, so call optimize
  // again after meshes or joints are attached or removed.
  if (m_drawNodes.empty()) {
    IeNodeSet::draw(renderer);
    return;
  }
  for (IeNode *node : m_drawNodes) node->draw(renderer);
}

bool IeSkeleton::setBindPose() {
  update();
  for (IeJoint *j : m_joints)
    if (j) j->setBindPose();
  // An existing packet is kept because its tags name addresses, not values. It covers the joints
  // present when it was built, so a changed joint set needs initSkinMatricesPacket again.
  return m_skinMatricesPacket || initSkinMatricesPacket();
}

bool IeSkeleton::initSkinMatricesPacket() {
  const int n = m_jointCount;
  if (n > kMaxSkinnedJoints) {
    scePrintf("Skeleton %s has %d joints: at most %d can be skinned\n", name().c_str(), n, kMaxSkinnedJoints);
    return false;
  }
  for (int j = 0; j < n; ++j) {
    const IeJoint *joint = jointAt(j);
    if (!joint) {
      scePrintf("Skeleton %s has no joint %d of its %d\n", name().c_str(), j, n);
      return false;
    }
    // The DMA reads both matrices where they are.
    if (!ee::inArena(&joint->inverseBindMatrix(), sizeof(Mat4)) || !ee::inArena(&joint->worldMatrix(), sizeof(Mat4))) {
      scePrintf("Skeleton %s: joint %d is outside main memory\n", name().c_str(), j);
      return false;
    }
  }
  if (n == 0) return false;

  auto *packet = static_cast<qwordU *>(ee::eeMemalign(64, size_t(n) * 32 + 16));
  const int m = n < kJointsPerBatch ? n : kJointsPerBatch;
  int last = 0;
  for (int j = 0; j < n; ++j) {
    const IeJoint *joint = m_joints[size_t(j)];
    // Each batch holds its bind tags, then its world tags. With 40 joints, entries 0 to 31 and 32
    // to 63 serve the first batch, 64 to 71 and 72 to 79 the second.
    const int bindAt = j < kJointsPerBatch ? j : j + kJointsPerBatch;
    const int worldAt = j < kJointsPerBatch ? j + m : j + n;
    // With 40 joints, the first batch's world matrices start at quadword 128. The second batch
    // reuses that space, with bind matrices from 128 and world matrices from 160.
    const int worldVu = j < kJointsPerBatch ? 4 * j + 4 * m : 4 * j + 4 * (n - kJointsPerBatch);
    packet[bindAt] = vu0MatrixTag(joint->inverseBindMatrix(), 4 * j);
    packet[worldAt] = vu0MatrixTag(joint->worldMatrix(), worldVu);
    last = worldAt;
  }
  // The tag written last ends the whole chain; with a second batch the first chain ends too.
  packet[last].w[0] = 4;
  // Entry 63 is the world tag of joint 31, where the first transfer has to stop.
  if (n > kJointsPerBatch) packet[2 * kJointsPerBatch - 1].w[0] = 4;
  packet[2 * n] = qwordU{};
  ee::eeFree(m_skinMatricesPacket);
  m_skinMatricesPacket = packet;
  return true;
}

bool IeSkeleton::calcSkinMatrices() {
  if (!m_skinMatricesPacket && !initSkinMatricesPacket()) return false;
  // The DMA reads main memory, so matrices still in the data cache must be written back first.
  FlushCache(0);
  static IeDmaDrain s_vif0(IeDmaDrain::VIF0);
  int n = m_jointCount, first = 0, second = 4 * n;
  qwordU *chain = m_skinMatricesPacket;
  if (n > kJointsPerBatch) {
    s_vif0.sendChain(chain);
    s_vif0.sync();
    // This product must finish with the first batch's world matrices before the second chain
    // overwrites them; its results below quadword 128 stay.
    vu0MulMatrixArray(0, 4 * kJointsPerBatch, kJointsPerBatch);
    n -= kJointsPerBatch;
    first = 4 * kJointsPerBatch;
    second = first + 4 * n;
    chain += 2 * kJointsPerBatch;
  }
  s_vif0.sendChain(chain);
  s_vif0.sync();
  vu0MulMatrixArray(first, second, n);
  return true;
}

void IeSkeleton::scale(const Vec3 &s) {
  for (IeJoint *j : m_joints) {
    if (!j || j->number() < 0) continue;
    if (j->number() == 0) {
      j->setScale(s);
      j->parentScale(Vec3::ONES);
      continue;
    }
    if (j->childCount() > 0) j->setScale(s);
    // Dividing by the parent's scale stops the body scale from compounding: with s 2, a child's
    // own 2 times 1/2 times the parent's 2 gives 2, not 4. A leaf keeps its own scale.
    j->parentScale(s);
  }
}

void IeSkeleton::scaleBone(int number, const Vec3 &s) {
  IeJoint *j = jointAt(number);
  if (!j) return;
  j->setScale(s);
  // The child joints cancel this scale, so they keep their size while their offsets from the bone
  // still stretch with it.
  for (int i = 0; i < j->slotCount(); ++i)
    if (auto *child = dynamic_cast<IeJoint *>(j->childAt(i))) child->parentScale(s);
}

void IeSkeleton::optimize() {
  // Cleared first so that a repeated call does not list a node twice and draw it twice.
  m_drawNodes.clear();
  FindDrawNodes find(m_drawNodes);
  traverse(&find);
}
