/*
 * Takes alpha-blended meshes out of the normal scene draw and draws them sorted by view depth. The
 * traversal callback fills one list and hides each node it adds; cull hides them again, and draw
 * refreshes the depths, sorts and shows each node just for its own call. The list holds plain
 * pointers and nothing here removes an entry, so listed nodes must stay alive while the sorter is
 * used.
 */
#include "libraries/graphics/AlphaSorter.h"

#include <algorithm>
#include <cfloat>

#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Shader.h"
#include "libraries/math/Vec4.h"

namespace {

// The mesh a collected node draws.
IeMesh *meshOf(IeNode *node) {
  // An instance lends its mesh for the group test, but the instance itself is what gets listed and
  // hidden.
  if (auto *instance = dynamic_cast<IeMeshInstance *>(node)) return instance->mesh();
  return dynamic_cast<IeMesh *>(node);
}

}  // namespace

bool IeAlphaSorter::operator()(IeObject *object) {
  auto *node = dynamic_cast<IeNode *>(object);
  IeMesh *mesh = node ? meshOf(node) : nullptr;
  if (!mesh) return false;
  for (int i = 0; i < mesh->polyGroupCount(); ++i) {
    IeShader *material = mesh->polyGroup(i)->material();
    if (!material || !material->alphaBlendingEnabled()) continue;
    m_sortNodes.push_back({node, 0.0f});
    node->setVisible(false);
    node->updateBounds();
  }
  return false;
}

void IeAlphaSorter::setSortBias(const std::string &name, const Vec3 &offset) {
  for (SortNode &entry : m_sortNodes) {
    if (entry.node->name() != name) continue;
    IeMesh *mesh = meshOf(entry.node);
    mesh->setBoundingSphere(mesh->modelSphere().centre + offset, mesh->modelSphere().radius);
    entry.node->updateBounds();
  }
}

void IeAlphaSorter::cull() {
  for (SortNode &entry : m_sortNodes) entry.node->setVisible(false);
}

void IeAlphaSorter::draw(IeRenderVU *renderer, IeCamera *camera) {
  if (!camera) return;
  for (SortNode &entry : m_sortNodes) {
    const float z = (Vec4(entry.node->worldSphere().centre) * camera->viewMatrix()).z;
    // A depth that is not a number sorts last and is not drawn, so the sort
    // always sees a consistent order.
    entry.depth = z == z ? z : -FLT_MAX;
  }
  std::sort(m_sortNodes.begin(), m_sortNodes.end(), compareCameraZ);
  for (SortNode &entry : m_sortNodes) {
    // A depth of exactly 0 is skipped too, as are the entries given -FLT_MAX above.
    if (!(entry.depth > 0.0f)) continue;
    entry.node->setVisible(true);
    entry.node->draw(renderer);
    entry.node->setVisible(false);
  }
}
