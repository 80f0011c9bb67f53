/*
 * Draws several placements of one cloned mesh, each under its own matrix, and switches the picture
 * in a shared texture between them. Placements have to be added before their picture indices are
 * set, and the visibility check has to run before either draw, since both go by its flags alone.
 * The streaming draw works one placement ahead: before it draws one, it starts caching the picture
 * of the next visible one.
 */
#include "libraries/graphics/MeshGroup.h"

#include "libraries/graphics/CacheUnit.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Texture.h"
#include "libraries/math/Vec4.h"
#include "platform/ee/kernel.h"

IeMeshGroup::IeMeshGroup() {
  for (auto &slot : m_textureIndices)
    for (int32_t &index : slot) index = -1;
}

IeMeshGroup::~IeMeshGroup() {
  for (int i = 0; i < m_count; ++i) delete m_instances[i];
}

void IeMeshGroup::getLocalTransform(Mat4 &out, const Vec3 &position, const Mat3 &rotation, const Vec3 &scale) {
  for (int r = 0; r < 3; ++r) {
    // Row r is scaled as a whole, so a row vector is stretched along its own axes before it is
    // turned: scale (2, 1, 1) doubles row 0 only.
    for (int c = 0; c < 3; ++c) out(r, c) = rotation(r, c) * scale[r];
    out(r, 3) = 0.0f;
  }
  out(3, 0) = position.x;
  out(3, 1) = position.y;
  out(3, 2) = position.z;
  out(3, 3) = 1.0f;
}

void IeMeshGroup::addInstance(const Vec3 &position, float angle, const Vec3 &axis, const Vec3 &scale) {
  if (m_count >= kMaxInstances) return;
  IeNode *copy = m_source ? m_source->clone() : nullptr;
  // A null clone fails this cast too. The count rises only at the end, so a dropped placement
  // leaves no gap in the arrays.
  auto *instance = dynamic_cast<IeMeshInstance *>(copy);
  if (!instance) {
    scePrintf("mesh group \"%s\": its source does not make mesh instances; placement dropped\n", name().c_str());
    delete copy;
    return;
  }
  Mat3 rotation;
  rotation.makeRotation(angle, axis.x, axis.y, axis.z);
  m_positions[m_count] = position;
  getLocalTransform(m_matrices[m_count], position, rotation, scale);
  instance->updateBounds();
  m_instances[m_count++] = instance;
}

void IeMeshGroup::getLocation(Vec3 &out, int i) const {
  if (i >= 0 && i < m_count) out = m_positions[i];
}

void IeMeshGroup::setInstanceShader(int slot, IeShader *shader, IeTextureSwitch *textures, const int *indices) {
  if (slot < 0 || slot >= kMaterialSlots) return;
  m_shaders[slot] = shader;
  if (textures && shader) shader->setTexture(textures);
  // Only placements already added get an index, so this has to follow addInstance; indices must
  // hold one entry for each of them.
  for (int i = 0; i < m_count; ++i) m_textureIndices[slot][i] = indices ? indices[i] : -1;
}

float IeMeshGroup::viewDepth(int i, const IeCamera &camera) const {
  return (Vec4(m_positions[i]) * camera.viewMatrix()).z;
}

bool IeMeshGroup::checkVisibilityOfInstances(IeCamera &camera) {
  bool any = false;
  for (int i = 0; i < m_count; ++i) {
    IeBoundingSphere sphere = m_instances[i]->worldSphere();
    sphere.centre += m_positions[i];
    // The flag stands until the next check, so the loop goes on after the first hit and leaves no
    // old flag behind.
    m_visible[i] = camera.testVisibility(sphere) && viewDepth(i, camera) > 3.5f;
    any = any || m_visible[i];
  }
  return any;
}

bool IeMeshGroup::anyInstanceVisible() const {
  for (int i = 0; i < m_count; ++i)
    if (m_visible[i]) return true;
  return false;
}

bool IeMeshGroup::cacheNextVisibleTextures(int first, IeCacheUnit *unit, IeCamera *camera) {
  if (first < 0 || first >= m_count || !unit || !camera) return false;
  int j = first;
  while (j < m_count && !(m_visible[j] && m_textureIndices[0][j] != -1)) ++j;
  if (j >= m_count) return false;
  auto *textures = m_shaders[0] ? dynamic_cast<IeTextureSwitch *>(m_shaders[0]->texture()) : nullptr;
  if (!textures) return false;
  textures->setActive(m_textureIndices[0][j]);
  const float depth = viewDepth(j, *camera);
  unit->waitCached();
  unit->cache(depth, 0xFFFF);
  return true;
}

void IeMeshGroup::drawPlacement(IeRenderVU *renderer, int i) {
  renderer->pushModelTransform(m_matrices[i]);
  m_instances[i]->draw(renderer);
  renderer->flushQueue(false);
  renderer->popModelTransform();
}

void IeMeshGroup::draw(IeRenderVU *renderer) {
  for (int i = 0; i < m_count; ++i)
    if (m_visible[i]) drawPlacement(renderer, i);
}

void IeMeshGroup::draw(IeRenderVU *renderer, IeCacheUnit *unit, IeCamera *camera, IeMeshGroup *next) {
  if (!unit) return;
  for (int i = 0; i < m_count; ++i) {
    if (!m_visible[i]) continue;
    unit->waitCached();
    // With placements 0 and 3 visible and both having pictures, drawing 0 starts caching for 3.
    // Drawing 3 finds nothing further here and asks the next group from its first placement.
    if (!cacheNextVisibleTextures(i + 1, unit, camera) && next) next->cacheNextVisibleTextures(0, unit, camera);
    unit->flip();
    drawPlacement(renderer, i);
  }
}
