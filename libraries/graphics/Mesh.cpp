/*
 * Holds a mesh's vertex and index arrays together with reference-counted polygon groups, and
 * leaves packet building and drawing to those groups. The arrays are created first, groups are
 * added, and buildVertexBuffer then lets each group read the mesh's arrays before they are freed.
 * Drawing sets the cull and reflection state on the renderer and then runs through the groups.
 * Clones are instances that refer to the same mesh.
 */
#include "libraries/graphics/Mesh.h"

#include <algorithm>

#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"

namespace {

// Sizes v to n and copies src when given.
template <class T>
void fill(std::vector<T> &v, int n, const T *src, const T &blank) {
  // Every element is set to blank first; src, when given, must hold at least n elements.
  v.assign(size_t(n), blank);
  if (src) std::copy(src, src + n, v.begin());
}

// Mesh cull modes to the renderer's facing: 3 is the first of two passes.
constexpr int32_t kFaceCullOfMode[4] = {IeRenderVU::FaceCullBack, IeRenderVU::FaceCullFront,
                                        IeRenderVU::FaceCullNone, IeRenderVU::FaceCullFront};

}  // namespace

IeMesh::IeMesh(int vertices, int format, int indices, int groups) : IeMesh() {
  create(vertices, format, indices, groups, nullptr, nullptr, nullptr, nullptr, nullptr);
}

IeMesh::IeMesh(int vertices, int format, int indices, int groups, const Vec3 *positions, const Vec3 *normals,
               const Vec2 *uvs, const ColorRGBA *colors, const int *indexArray)
    : IeMesh() {
  create(vertices, format, indices, groups, positions, normals, uvs, colors, indexArray);
}

IeMesh::~IeMesh() {
  for (int i = 0; i < m_polyGroupCount; ++i) {
    IePolyGroup *g = m_polyGroups[size_t(i)];
    if (!g) continue;
    // A group may be held elsewhere as well: the last holder deletes it, any other just gives up
    // its reference.
    if (g->refCount() <= 1)
      delete g;
    else
      g->decRefCount();
  }
}

void IeMesh::create(int vertices, int format, int indices, int groups, const Vec3 *positions, const Vec3 *normals,
                    const Vec2 *uvs, const ColorRGBA *colors, const int *indexArray) {
  // Negative sizes become 0, since a cast to size_t would turn them into huge ones.
  if (vertices < 0) vertices = 0;
  if (indices < 0) indices = 0;
  if (groups < 0) groups = 0;
  m_vertexCount = vertices;
  m_vertexFormat = format;
  m_compact = true;
  m_keepArrays = false;
  m_faceCount = 0;
  m_polyGroupCount = 0;
  m_polyGroups.assign(size_t(groups), nullptr);
  m_positions.clear();
  m_normals.clear();
  m_uvs.clear();
  m_colors.clear();
  if (format & VertexPosition) fill(m_positions, vertices, positions, Vec3());
  if (format & VertexNormal) fill(m_normals, vertices, normals, Vec3());
  if (format & VertexUV) fill(m_uvs, vertices, uvs, Vec2());
  if (format & VertexColor) fill(m_colors, vertices, colors, ColorRGBA(0, 0, 0, 0));
  fill(m_indices, indices, indexArray, 0);
}

void IeMesh::addPolyGroup(IePolyGroup *group) {
  if (!group) return;
  // The group count given at creation is no upper limit: a mesh made for 2 groups grows to 3 slots
  // on the third add.
  if (size_t(m_polyGroupCount) >= m_polyGroups.size()) m_polyGroups.resize(size_t(m_polyGroupCount) + 1);
  m_polyGroups[size_t(m_polyGroupCount++)] = group;
  group->incRefCount();
  // The faces are counted at this moment, so a group that gains faces later does not change the
  // mesh's total.
  m_faceCount += group->faceCount();
}

IePolyGroup *IeMesh::polyGroup(int i) const {
  return i >= 0 && i < m_polyGroupCount ? m_polyGroups[size_t(i)] : nullptr;
}

void IeMesh::buildVertexBuffer() {
  if (m_positions.empty()) return;
  for (int i = 0; i < m_polyGroupCount; ++i) m_polyGroups[size_t(i)]->buildVifPackets(this);
  // This waits until the loop is done, because every group is given this mesh to build from.
  if (!m_keepArrays) freeVertexArrays();
}

void IeMesh::freeVertexArrays() {
  std::vector<Vec3>().swap(m_positions);
  std::vector<Vec3>().swap(m_normals);
  std::vector<Vec2>().swap(m_uvs);
  std::vector<ColorRGBA>().swap(m_colors);
  std::vector<int>().swap(m_indices);
}

IeNode *IeMesh::clone() const { return new IeMeshInstance(const_cast<IeMesh *>(this)); }

bool IeMesh::traverse(IeCallback *callback) {
  if (!callback) return false;
  // A true result from the callback ends the walk at once, and the mesh itself is offered before
  // its groups.
  if ((*callback)(this)) return true;
  for (int i = 0; i < m_polyGroupCount; ++i)
    if ((*callback)(m_polyGroups[size_t(i)])) return true;
  return false;
}

void IeMesh::computeModelBounds() {
  if (m_positions.empty()) return;
  const int n = int(std::min(m_positions.size(), size_t(m_vertexCount)));
  m_modelBox.compute(n, m_positions.data());
  m_modelSphere.compute(n, m_positions.data());
}

void IeMesh::drawInstance(IeRenderVU *renderer) {
  // A mode outside 0 to 3 leaves whatever cull mode the renderer already had.
  if (m_faceCullMode >= 0 && m_faceCullMode <= 3) renderer->m_cullMode = kFaceCullOfMode[m_faceCullMode];
  renderer->m_reflection = m_reflective && renderer->m_reflectionsAllowed > 0;
  for (int i = 0; i < m_polyGroupCount; ++i) m_polyGroups[size_t(i)]->draw(renderer);
  // In mode 3 the first pass culled front faces, so this second one draws the front faces after
  // the back ones. The renderer is left culling back faces.
  if (m_faceCullMode == 3) {
    renderer->m_cullMode = IeRenderVU::FaceCullBack;
    for (int i = 0; i < m_polyGroupCount; ++i) m_polyGroups[size_t(i)]->draw(renderer);
  }
}

IeNode *IeMeshInstance::clone() const {
  IeMeshInstance *copy = new IeMeshInstance(mesh());
  // Only the node's members are copied; the new instance shares the mesh.
  copy->IeNode::copyMembers(this);
  return copy;
}
