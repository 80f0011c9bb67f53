/*
 * Keeps the tree of scene nodes and carries update, bounds, culling, drawing and searches down it.
 * A group passes each call to its children in slot order and skips empty slots. Attaching a node
 * also points it at the group's world matrix, so later changes to that matrix reach the child
 * without another call. Detaching points it back at the shared identity, so the pointer is never
 * null.
 */
#include "libraries/graphics/Node.h"

// The matrix of every detached node.
static const Mat4 s_identityMatrix = Mat4::IDENTITY;

IeNode::IeNode() : m_pWorldMatrix(&s_identityMatrix) {}

void IeNode::cull(IeCamera *, CullTest test) { m_visible = test != CullHide; }

bool IeNode::traverse(IeCallback *callback) { return callback ? (*callback)(this) : false; }

void IeNode::copyMembers(const IeNode *src) {
  IeObject::copyMembers(src);
  m_visible = src->m_visible;
}

void IeNode::attachParent(IeNodeSet *parent) {
  m_parent = parent;
  m_pWorldMatrix = &parent->worldMatrix();
}

void IeNode::detachParent(IeNodeSet *) {
  m_parent = nullptr;
  m_pWorldMatrix = &s_identityMatrix;
}

IeNodeSet::~IeNodeSet() {
  m_children.clear();
  m_childCount = 0;
}

IeNode *IeNodeSet::clone() const { return cloneByCopy(this); }

void IeNodeSet::copyMembers(const IeNodeSet *src) {
  IeNode::copyMembers(src);
  m_flags = src->m_flags;
  // Clones are appended to whatever slots this group already has, so copying into a filled group
  // adds to it.
  for (IeNode *child : src->m_children)
    if (child) attachChild(child->clone());
}

void IeNodeSet::update() {
  for (IeNode *child : m_children)
    if (child) child->update();
}

void IeNodeSet::updateBounds() {
  m_worldSphere.radius = 0.0f;
  for (IeNode *child : m_children)
    if (child) {
      child->updateBounds();
      m_worldSphere.combine(child->worldSphere());
    }
}

// The group's own flag stays untouched: CullHide reaches the children, yet draw still enters this
// group.
void IeNodeSet::cull(IeCamera *camera, CullTest test) {
  for (IeNode *child : m_children)
    if (child) child->cull(camera, test);
}

void IeNodeSet::draw(IeRenderVU *renderer) {
  if (!m_visible) return;
  for (IeNode *child : m_children)
    if (child && child->visible()) child->draw(renderer);
}

bool IeNodeSet::traverse(IeCallback *callback) {
  if (!callback) return false;
  if ((*callback)(this)) return true;
  for (IeNode *child : m_children)
    if (child && child->traverse(callback)) return true;
  return false;
}

IeNode *IeNodeSet::findNode(const std::string &name) const {
  for (IeNode *child : m_children)
    if (child && child->name() == name) return child;
  // The cast yields null for holes and leaves alike, so no separate null test is needed.
  for (IeNode *child : m_children)
    if (auto *set = dynamic_cast<IeNodeSet *>(child))
      if (IeNode *found = set->findNode(name)) return found;
  return nullptr;
}

void IeNodeSet::attachChild(IeNode *node) {
  if (!node) return;
  m_children.push_back(node);
  ++m_childCount;
  node->attachParent(this);
}

void IeNodeSet::detachChild(IeNode *node) {
  if (!node) return;
  for (size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i] != node) continue;
    m_children[i] = nullptr;
    node->detachParent(this);
    --m_childCount;
    // With slots A, B, A, detaching A leaves a hole and B, and the count drops from 3 to 1.
    if (i + 1 == m_children.size()) {
      m_children.pop_back();
      break;
    }
  }
}

IeNode *IeNodeSet::detachChildAt(int i) {
  if (i < 0 || i >= slotCount()) return nullptr;
  IeNode *node = m_children[size_t(i)];
  if (node) {
    node->detachParent(this);
    m_children[size_t(i)] = nullptr;
    --m_childCount;
  }
  if (i + 1 == slotCount()) m_children.pop_back();
  return node;
}

void IeNodeSet::setChildAt(int i, IeNode *node) {
  if (i < 0 || !node) return;
  // Setting slot 3 of a one-slot group makes slots 1 and 2 holes, which childCount leaves out.
  if (size_t(i) >= m_children.size()) m_children.resize(size_t(i) + 1, nullptr);
  if (IeNode *old = m_children[size_t(i)])
    old->detachParent(this);
  else
    ++m_childCount;
  m_children[size_t(i)] = node;
  node->attachParent(this);
}
