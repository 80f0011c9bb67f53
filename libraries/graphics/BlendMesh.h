#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/Mesh.h"

class IeBlendAnim;

// Vertex-format bits of blend meshes: position targets (either bit) and
// normal targets (either bit).
enum BlendTargetFormat : int32_t {
  BlendPositionTargets = 0x40 | 0x100,
  BlendNormalTargets = 0x80 | 0x200,
};

// output = base + the sum over k < count of weights[k] x the target at byte
// offset offsets[k] from targets; with count 0 the base itself.
void blendVectorVU0(Vec3 *output, const Vec3 *base, const Vec3 *targets, const int *offsets, const float *weights,
                    int count);

// A morph-target mesh: every vertex has a base position and normal and, per
// target, an offset from them. deform blends the offsets by the weights of
// the animation's channels and rebuilds the packets. Its arrays stay, and
// both facings are drawn, back faces first.
class IeBlendMesh : public IeMesh {
 public:
  // The weights of at most this many channels blend at once.
  static constexpr int kMaxBlendChannels = 8;

  // Target arrays hold vertex i's target j at i x targets + j.
  IeBlendMesh(int vertices, int format, int indices, int groups, int targets);

  // The current positions and normals become the base shape, then the
  // packets are built.
  void buildVertexBuffer() override;
  // Stores the driving animation and takes from its channels the target
  // each channel's weight moves toward (a channel naming no target of this
  // mesh moves nothing).
  void animationSet(IeBlendAnim *animation);
  // Blends count channel weights into the positions (when the mesh has a
  // base shape of positions) and the normals (when it has normal targets),
  // then rebuilds the packets. Count 0, or all weights 0, gives the base.
  void deform(int count, float *weights);

  std::vector<Vec3> &positionTargets() { return m_positionTargets; }
  std::vector<Vec3> &normalTargets() { return m_normalTargets; }
  const std::vector<Vec3> &basePositions() const { return m_basePositions; }
  const std::vector<Vec3> &baseNormals() const { return m_baseNormals; }
  IeBlendAnim *animation() const { return m_animation; }
  int targetCount() const { return m_targetCount; }
  // Channel k's weight moves toward target targetNumber(k); -1 for none.
  int16_t targetNumber(int channel) const;

  // The active list: the channels (by index) whose weights deform the mesh, in list order. Until
  // one is set every channel applies; an entry outside the channels applies nothing.
  static constexpr int kActiveEntries = 4;
  void setActiveList(const int16_t *channels, int count);
  // Entry i of a set list gets another channel; ignored outside the list.
  void setActiveEntry(int entry, int16_t channel);
  int16_t activeEntry(int entry) const {
    return entry >= 0 && entry < m_activeCount ? m_active[entry] : int16_t(-1);
  }
  int activeCount() const { return m_activeCount; }

 private:
  std::vector<Vec3> m_positionTargets;
  std::vector<Vec3> m_normalTargets;
  IeBlendAnim *m_animation = nullptr;  // not owned
  int32_t m_targetCount;
  int16_t m_targetNumbers[kMaxBlendChannels];
  int16_t m_active[kActiveEntries] = {};
  int32_t m_activeCount = 0;
  std::vector<Vec3> m_basePositions;
  std::vector<Vec3> m_baseNormals;
};
