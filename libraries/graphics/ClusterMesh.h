#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/Skin.h"

class IePivotTransform;

// The weight of one vertex towards one cluster (-1: none). Also the record
// layout of model files.
struct IeClusterVertexWeight {
  float weight;
  int32_t cluster;
};
static_assert(sizeof(IeClusterVertexWeight) == 8);

// A mesh whose vertices each follow one of a table of pivot transforms by a
// weight: w = 1 takes a vertex with its cluster, 0.25 a quarter of the way
// from where it rests. Deformed on vector unit 0 in the skins' scratchpad
// pipeline, with the clusters' matrices at vector-unit-0 address 4 x cluster.
class IeClusterMesh : public IeMesh {
 public:
  // The clusters' matrices must fit vector unit 0's data memory, and their
  // addresses a byte.
  static constexpr int kMaxClusters = 64;

  IeClusterMesh(int vertices, int format, int indices, int groups);
  ~IeClusterMesh() override;
  IeClusterMesh(const IeClusterMesh &) = delete;
  IeClusterMesh &operator=(const IeClusterMesh &) = delete;

  // Both refuse (with a message) a table beyond kMaxClusters.
  bool setTransformTableSize(int size);
  // Grows the table to reach the cluster and makes the transform's world
  // matrix its own local matrix (not relative to a parent).
  bool setTransform(int cluster, IePivotTransform *transform);
  // After buildVertexBuffer: the tag pairs and weight data of every
  // primitive from count records (indexed by vertex number). Refused, with a message
  // and nothing kept, for packets that cannot be deformed, an index without a
  // record or a cluster outside the table.
  bool setVertexWeights(int count, const IeClusterVertexWeight *weights);
  // The packets as a mesh builds them; the arrays stay until the weights
  // exist.
  void buildVertexBuffer() override;

  // The VIF0 chain of the clusters' world matrices, built once from the
  // table as it is then; refused (with a message) while an entry is empty.
  bool initMatricesPacket();
  bool sendClusterMatrices();

  // The parent's world matrix is pushed around the draw, visible or not.
  void draw(IeRenderVU *renderer) override;
  // Deformed through the scratchpad in FIFO mode; drawn undeformed when the
  // cluster matrices cannot be sent.
  void drawInstance(IeRenderVU *renderer) override;

  IePivotTransform *transform(int cluster) const;
  int transformTableSize() const { return int(m_transforms.size()); }
  const qwordU *tagPairs() const { return m_tagPairs; }
  const qwordU *weightBlock() const { return m_weights; }
  const qwordU *matricesPacket() const { return m_matricesPacket; }

  // Deformation on (nothing in the system turns it off).
  static bool s_deformMesh;

 private:
  std::vector<IePivotTransform *> m_transforms;  // not owned
  qwordU *m_tagPairs = nullptr;                  // owned
  qwordU *m_weights = nullptr;                   // owned
  qwordU *m_matricesPacket = nullptr;            // owned
  bool m_weightsSet = false;
};
