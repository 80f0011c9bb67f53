/*
 * Deforms a mesh by adding weighted per-target offsets to a stored base shape. buildVertexBuffer
 * captures that base, animationSet records which target each channel drives, and deform blends
 * from the base into the live arrays and builds the packets again. Because deform starts from the
 * base and not from its previous result, weights do not pile up from call to call. The base has to
 * be captured before the first deform.
 */
#include "libraries/graphics/BlendMesh.h"

#include <algorithm>

#include "libraries/graphics/BlendAnim.h"

void blendVectorVU0(Vec3 *output, const Vec3 *base, const Vec3 *targets, const int *offsets, const float *weights,
                    int count) {
  // The accumulator starts at the base and takes one multiply-add per target.
  Vec3 acc = *base;
  const auto *bytes = reinterpret_cast<const char *>(targets);
  for (int k = 0; k < count; ++k) acc += *reinterpret_cast<const Vec3 *>(bytes + offsets[k]) * weights[k];
  *output = acc;
}

IeBlendMesh::IeBlendMesh(int vertices, int format, int indices, int groups, int targets)
    : IeMesh(vertices, format, indices, groups), m_targetCount(std::max(targets, 0)) {
  const size_t v = size_t(m_vertexCount), targetValues = v * size_t(m_targetCount);
  // Sized whatever the format says, while the base normals exist only with their format bits;
  // deform tests the base arrays to decide what to blend.
  m_normalTargets.resize(targetValues);
  if (format & BlendPositionTargets) {
    m_positionTargets.resize(targetValues);
    m_basePositions.resize(v);
  }
  if (format & BlendNormalTargets) m_baseNormals.resize(v);
  std::fill(std::begin(m_targetNumbers), std::end(m_targetNumbers), int16_t(-1));
  m_keepArrays = true;
  m_faceCullMode = 3;
}

int16_t IeBlendMesh::targetNumber(int channel) const {
  return channel >= 0 && channel < kMaxBlendChannels ? m_targetNumbers[channel] : int16_t(-1);
}

void IeBlendMesh::buildVertexBuffer() {
  if (!m_basePositions.empty() && m_positions.size() >= m_basePositions.size())
    std::copy_n(m_positions.begin(), m_basePositions.size(), m_basePositions.begin());
  if (!m_baseNormals.empty() && m_normals.size() >= m_baseNormals.size())
    std::copy_n(m_normals.begin(), m_baseNormals.size(), m_baseNormals.begin());
  IeMesh::buildVertexBuffer();
}

void IeBlendMesh::animationSet(IeBlendAnim *animation) {
  m_animation = animation;
  std::fill(std::begin(m_targetNumbers), std::end(m_targetNumbers), int16_t(-1));
  if (!animation) return;
  // The numbers are copied, so a channel target changed later in the animation has no effect here
  // until this is called again.
  const std::vector<int16_t> &targets = animation->channelTargets();
  for (size_t c = 0; c < targets.size() && c < size_t(kMaxBlendChannels); ++c)
    if (targets[c] >= 0 && targets[c] < m_targetCount) m_targetNumbers[c] = targets[c];
}

void IeBlendMesh::setActiveList(const int16_t *channels, int count) {
  // A count of 0 turns the list off, and deform goes back to considering every channel.
  m_activeCount = std::clamp(count, 0, kActiveEntries);
  for (int i = 0; i < m_activeCount; ++i) m_active[i] = channels[i];
}

void IeBlendMesh::setActiveEntry(int entry, int16_t channel) {
  if (entry >= 0 && entry < m_activeCount) m_active[entry] = channel;
}

void IeBlendMesh::deform(int count, float *weights) {
  // The channels that drive a target, as byte offsets into a vertex's targets.
  int offsets[kMaxBlendChannels];
  float w[kMaxBlendChannels];
  int m = 0;
  const int channels = weights ? std::min(count, int(kMaxBlendChannels)) : 0;
  auto use = [&](int k) {
    // Skipped channels take no slot, so offsets and w stay packed: if only channels 0 and 2 have
    // targets, m ends at 2.
    if (k < 0 || k >= channels || m_targetNumbers[k] < 0) return;
    offsets[m] = m_targetNumbers[k] * int(sizeof(Vec3));
    w[m++] = weights[k];
  };
  if (m_activeCount > 0)
    for (int i = 0; i < m_activeCount; ++i) use(m_active[i]);
  else
    for (int k = 0; k < channels; ++k) use(k);
  const size_t targets = size_t(m_targetCount);
  const size_t vertices = std::min(size_t(m_vertexCount), m_positions.size());
  if (!m_basePositions.empty() && m_positionTargets.size() >= vertices * targets)
    for (size_t i = 0; i < vertices && i < m_basePositions.size(); ++i)
      blendVectorVU0(&m_positions[i], &m_basePositions[i], m_positionTargets.data() + i * targets, offsets, w, m);
  if (!m_baseNormals.empty() && m_normals.size() >= m_baseNormals.size())
    for (size_t i = 0; i < m_baseNormals.size(); ++i) {
      blendVectorVU0(&m_normals[i], &m_baseNormals[i], m_normalTargets.data() + i * targets, offsets, w, m);
      // Adding offsets changes a normal's length, so it is normalized again after the blend.
      m_normals[i] = m_normals[i].normalizedOrZero(0.000001f);
    }
  // The mesh's own build: the base shape stays as it was.
  IeMesh::buildVertexBuffer();
}
