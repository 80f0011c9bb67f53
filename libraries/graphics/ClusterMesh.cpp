/*
 * Moves a mesh's vertices towards where their clusters' matrices put them, on vector unit 0, each
 * time the mesh is drawn. The transform table comes first, then the vertex buffer, then the
 * weights, which are laid out primitive by primitive and checked against the table's size. At a
 * draw the matrix chain goes out over VIF0, and the pipeline then hands staged primitives to a
 * callback that runs the micro program vertex by vertex. Without tag pairs or matrices the plain
 * mesh is drawn instead.
 */
#include "libraries/graphics/ClusterMesh.h"

#include <cstring>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Vu0Code.h"
#include "libraries/graphics/vu0fn.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vif.h"
#include "platform/ee/vu.h"

namespace {

// Quadwords of a cluster primitive's weight data: a float a vertex, then a byte a vertex.
int clusterWeightQwc(int n) { return (n + 3) / 4 + (n + 15) / 16; }

// Mesh cull modes to the renderer's facing, in one pass.
constexpr int32_t kFaceCullOfMode[4] = {IeRenderVU::FaceCullBack, IeRenderVU::FaceCullFront,
                                        IeRenderVU::FaceCullNone, IeRenderVU::FaceCullBack};

}  // namespace

bool IeClusterMesh::s_deformMesh = true;

IeClusterMesh::IeClusterMesh(int vertices, int format, int indices, int groups)
    : IeMesh(vertices, format, indices, groups) {
  m_compact = false;
}

IeClusterMesh::~IeClusterMesh() {
  ee::eeFree(m_tagPairs);
  ee::eeFree(m_weights);
  ee::eeFree(m_matricesPacket);
}

bool IeClusterMesh::setTransformTableSize(int size) {
  if (size < 0 || size > kMaxClusters)
    return IeDeformPipeline::refuse(*this, "Cluster mesh", "%d clusters: at most %d can be deformed", size,
                                    kMaxClusters);
  m_transforms.resize(size_t(size), nullptr);
  return true;
}

bool IeClusterMesh::setTransform(int cluster, IePivotTransform *transform) {
  if (cluster < 0 || cluster >= kMaxClusters)
    return IeDeformPipeline::refuse(*this, "Cluster mesh", "cluster %d: at most %d can be deformed", cluster,
                                    kMaxClusters);
  // Setting cluster 5 in an empty table makes six entries; 0 to 4 stay null, and
  // initMatricesPacket refuses the table until they are filled.
  if (size_t(cluster) >= m_transforms.size()) m_transforms.resize(size_t(cluster) + 1, nullptr);
  m_transforms[size_t(cluster)] = transform;
  if (transform) transform->setInherit(0);
  return true;
}

IePivotTransform *IeClusterMesh::transform(int cluster) const {
  return cluster >= 0 && cluster < transformTableSize() ? m_transforms[size_t(cluster)] : nullptr;
}

void IeClusterMesh::buildVertexBuffer() {
  const bool keep = m_keepArrays;
  // setVertexWeights reads m_indices, so the arrays are kept through this build whatever the
  // caller chose; the caller's setting is put back afterwards.
  if (!m_weightsSet) m_keepArrays = true;
  IeMesh::buildVertexBuffer();
  m_keepArrays = keep;
}

bool IeClusterMesh::setVertexWeights(int count, const IeClusterVertexWeight *weights) {
  if (!weights) count = 0;
  m_weightsSet = IeDeformPipeline::buildWeights(*this, "Cluster mesh", count, &clusterWeightQwc, m_tagPairs, m_weights,
                                                [&](const IePrimitive &p, qwordU *out) {
    const int n = p.vertexCount;
    auto *w = reinterpret_cast<float *>(out);
    // The bytes start on the quadword after the floats: for n = 10, three quadwords of floats and
    // one of bytes, the 4 that clusterWeightQwc gives. drawInstance finds them by the same sum.
    auto *bytes = reinterpret_cast<uint8_t *>(out + (n + 3) / 4);
    for (int i = 0; i < n; ++i) {
      const int vertex = m_indices[size_t(p.firstIndex + i)];
      const IeClusterVertexWeight &cw = weights[vertex];
      if (cw.cluster >= transformTableSize())
        return IeDeformPipeline::refuse(*this, "Cluster mesh", "vertex %d follows cluster %d of %d", vertex,
                                        int(cw.cluster), transformTableSize());
      // A vertex without a cluster gets weight 0, which the draw skips, so its address byte is
      // never used.
      w[i] = cw.cluster < 0 ? 0.0f : cw.weight;
      // The address of the cluster's matrix, four quadwords each: cluster 63 gives 252, which
      // still fits the byte.
      bytes[i] = cw.cluster < 0 ? 0 : uint8_t(4 * cw.cluster);
    }
    return true;
  });
  return m_weightsSet;
}

bool IeClusterMesh::initMatricesPacket() {
  if (m_matricesPacket) return true;
  const int n = transformTableSize();
  if (n == 0) return IeDeformPipeline::refuse(*this, "Cluster mesh", "no clusters");
  for (int i = 0; i < n; ++i) {
    const IePivotTransform *t = m_transforms[size_t(i)];
    if (!t) return IeDeformPipeline::refuse(*this, "Cluster mesh", "cluster %d has no transform", i);
    // The chain refers to the matrix where it lies in the transform, so DMA must be able to reach
    // it there.
    if (!ee::inArena(&t->worldMatrix(), sizeof(Mat4)))
      return IeDeformPipeline::refuse(*this, "Cluster mesh", "cluster %d is outside main memory", i);
  }
  auto *packet = static_cast<qwordU *>(ee::eeMemalign(64, size_t(n) * 16));
  for (int i = 0; i < n; ++i)
    packet[i] = vu0MatrixTag(m_transforms[size_t(i)]->worldMatrix(), 4 * i);
  // Only the tag's low word changes: a count of 4 quadwords with tag id 0, the address staying as
  // it was.
  packet[n - 1].w[0] = 4;  // refe: the chain ends with the last matrix
  m_matricesPacket = packet;
  return true;
}

bool IeClusterMesh::sendClusterMatrices() {
  if (!initMatricesPacket()) return false;
  static IeDmaDrain s_vif0(IeDmaDrain::VIF0);
  // Writes the data cache back, since DMA reads memory and would miss matrices still held in the
  // cache.
  FlushCache(0);
  s_vif0.sendChain(m_matricesPacket);
  // The matrices must have arrived before the callback in drawInstance runs the program on them.
  s_vif0.sync();
  return true;
}

void IeClusterMesh::draw(IeRenderVU *renderer) {
  renderer->pushModelTransform(parentWorldMatrix());
  if (s_deformMesh)
    drawInstance(renderer);
  else
    IeMesh::drawInstance(renderer);
  renderer->popModelTransform();
}

void IeClusterMesh::drawInstance(IeRenderVU *renderer) {
  static IeDeformPipeline s_pipeline;
  if (!m_tagPairs || !sendClusterMatrices()) {
    IeMesh::drawInstance(renderer);
    return;
  }
  renderer->startFifo();
  if (m_faceCullMode >= 0 && m_faceCullMode <= 3) renderer->m_cullMode = kFaceCullOfMode[m_faceCullMode];
  renderer->m_reflection = m_reflective && renderer->m_reflectionsAllowed > 0;
  ee::Vu &vu = ee::vu0();
  s_pipeline.draw(renderer, *this, m_tagPairs, [&vu](qwordU *staged, int n) {
    // With n = 10, positions are at quadwords 3 to 12, normals at 14 to 23, weights at 24 to 26
    // and the address bytes at 27.
    qwordU *pos = staged + 3, *nrm = staged + n + 4;
    const float *weights = reinterpret_cast<const float *>(staged + 2 * n + 4);
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(staged + 2 * n + 4 + (n + 3) / 4);
    // The program is looked up at the first vertex it deforms, once for the primitive's vertices.
    ee::MicroProgram deform = nullptr;
    // Kept apart from the pointer so that a null entry is not looked up again at each vertex.
    bool called = false;
    for (int k = 0; k < n; ++k) {
      if (!(weights[k] > 0.0f)) continue;  // no cluster, or no pull: as built
      vu.vi[1] = bytes[k];
      std::memcpy(vu.vf[1], &pos[k], 16);
      std::memcpy(vu.vf[2], &nrm[k], 16);
      vu.vf[3][0] = weights[k];
      if (!called) {
        deform = vu.entry(kVu0ClusterDeformAddr / 8);
        called = true;
      }
      if (deform) deform(vu);
      std::memcpy(&pos[k], vu.vf[4], 16);
      std::memcpy(&nrm[k], vu.vf[5], 16);
    }
  });
  renderer->stopFifo();
}
