#pragma once

#include <cstdint>
#include <vector>

#include "libraries/graphics/DmaChannel.h"
#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/Transform.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"

class IeRenderVU;
class IeSkeleton;

// The weights of one vertex: up to four joints (-1: none) and their weights.
// Also the record layout of model files.
struct IeSkinVertexWeight {
  int8_t joint[4];
  float weight[4];
};
static_assert(sizeof(IeSkinVertexWeight) == 20);

// The order of a vertex's four entries, heaviest first (equal weights keep
// their order).
void sortWeights(const IeSkinVertexWeight &w, int *order);

// The scratchpad pipeline of the meshes deformed each frame on vector unit 0:
// every primitive's undeformed packet data and its weight data come into one
// 8 KB half of the scratchpad while the previous primitive is deformed in the
// other half; the deformed half is turned into a VIF1 chain (its vertices,
// then a reference to the rest of the primitive in the prebuilt packet) and
// fed into the memory FIFO ring. The renderer must be in FIFO mode.
//
// Staged primitive of n vertices, in quadwords: 0 header, 1 GIF tag, 2 the
// position codes, 3.. the n positions, n + 3 the normal codes, n + 4.. the n
// normals, 2n + 4.. the weight data.
class IeDeformPipeline {
 public:
  // Quadwords of one primitive's header and position and normal blocks, and
  // of the rest of the primitive in its packet (texture coordinates and the
  // closing codes).
  static int stagedPacketQwc(int n) { return 2 * n + 4; }
  static int packetRestQwc(int n) { return (n + 1) / 2 + 2; }
  static constexpr int kHalfQwc = 512;

  IeDeformPipeline();

  // The weight data of a mesh, once its packets are built: checks that it
  // can be deformed (positions, normals and UVs in four floats, every
  // primitive built and small enough for a half, every index below count),
  // then allocates two tags per primitive and weightQwc(n) quadwords of
  // weight data, which fill(primitive, data) writes (false refuses). what
  // names the mesh kind in messages. On success the mesh's arrays go unless
  // kept; on refusal nothing is kept.
  template <class Fill>
  static bool buildWeights(IeMesh &mesh, const char *what, int count, int (*weightQwc)(int), qwordU *&pairs,
                           qwordU *&block, Fill fill);
  // "<what> <name>: <message>", and false.
  static bool refuse(const IeMesh &mesh, const char *what, const char *fmt, ...) __attribute__((format(printf, 3, 4)));

  // Draws the mesh's groups, each primitive deformed by deform(staged, n).
  // tagPairs holds two DMA tags per primitive in group and primitive order.
  template <class Deform>
  void draw(IeRenderVU *renderer, IeMesh &mesh, const qwordU *tagPairs, Deform deform);

 private:
  static bool checkMesh(IeMesh &mesh, const char *what, int count, int (*weightQwc)(int), int &prims, int &qwc);
  static void allocate(int prims, int qwc, qwordU *&pairs, qwordU *&block);
  static void release(qwordU *&pairs, qwordU *&block);
  static void finishWeights(IeMesh &mesh);
  static bool ready(IeRenderVU *renderer);
  static qwordU *half(int h);
  // Brings a primitive into half h, once what was sent out of it has left.
  void fetch(int h, const qwordU *tagPair);
  // The group's material and object header into the current half; then the
  // first primitive (when it has one) into the other half, waited for.
  void startGroup(IeRenderVU *renderer, IePolyGroup *group, const qwordU *firstPair);
  // The staged half as a chain into the ring.
  void send(qwordU *staged, int n, uint32_t primitiveAddr);

  IeDmaScratchPad m_into;  // main memory to the scratchpad
  IeDmaScratchPad m_outOf;  // the scratchpad into the ring
  IeDmaDrain m_vif1;
  int m_half = 0;
};

// A mesh whose vertices follow up to four joints of a skeleton. Beside its
// packets it keeps a tag pair and weight data per primitive; its vertices are
// deformed every frame with the skin matrices the skeleton left in vector
// unit 0. Positions and normals go into the packets as four floats.
class IeSkin : public IeMesh {
 public:
  IeSkin(int vertices, int format, int indices, int groups);
  IeSkin(int vertices, int format, int indices, int groups, const Vec3 *positions, const Vec3 *normals,
         const Vec2 *uvs, const ColorRGBA *colors, const int *indexArray);
  ~IeSkin() override;
  IeSkin(const IeSkin &) = delete;
  IeSkin &operator=(const IeSkin &) = delete;

  // The packets as a mesh builds them; the arrays stay, for the weights.
  void buildVertexBuffer() override;
  // After buildVertexBuffer: the tag pairs and weight data of every
  // primitive from the weights of count vertices (indexed by vertex number).
  // Refused, with a message and nothing kept, when the skin's packets cannot
  // be deformed (not position, normal and UV in four floats, or not built),
  // when an index has no weights, or when a vertex names no joint or a joint
  // beyond those that can be skinned.
  bool setVertexWeights(int count, const IeSkinVertexWeight *weights);

  IeNode *clone() const override;
  // When visible, drawInstance (the skinned skeleton has pushed its matrix).
  void draw(IeRenderVU *renderer) override;
  void drawInstance(IeRenderVU *renderer) override;

  const qwordU *tagPairs() const { return m_tagPairs; }
  const qwordU *weightBlock() const { return m_weights; }

 private:
  qwordU *m_tagPairs = nullptr;  // owned
  qwordU *m_weights = nullptr;   // owned
};

// A skin drawn a second time under another skinned skeleton, sharing all of it.
class IeSkinInstance : public IeMeshInstance {
 public:
  explicit IeSkinInstance(IeMesh *mesh) : IeMeshInstance(mesh) {}
  IeNode *clone() const override;
  // When visible, the skin's drawInstance (no matrix of its own).
  void draw(IeRenderVU *renderer) override;
};

// The skin a skin-set entry draws: the entry itself, or the skin of an instance.
IeSkin *skinOf(IeNode *entry);

// The node that ties a skeleton to its skins, in up to three interchangeable
// skin sets, and draws the active one deformed by the skeleton. Neither the
// skeleton nor the skins are its children or owned by it; the skins have it
// as their parent. A set holds skins and skin instances (a clone's sets hold
// instances).
class IeSkinnedSkeleton : public IeTransform {
 public:
  static constexpr int kMaxSkinSets = 3;

  IeSkinnedSkeleton() = default;
  // Frees the sets only.
  ~IeSkinnedSkeleton() override = default;

  IeNode *clone() const override;
  void update() override;
  void updateBounds() override;
  // The skin matrices, then the active set deformed in FIFO mode under this
  // node's matrix, the meshes hanging on joints, and the children. Without a
  // skeleton (or with one that cannot be skinned) the skins are left out.
  void draw(IeRenderVU *renderer) override;
  // The children (this node first), then the active set's skins, then the
  // skeleton; the first true stops the walk.
  bool traverse(IeCallback *callback) override;
  // A skin of the active set, else the skeleton's nodes, else the children.
  IeNode *findNode(const std::string &name) const override;

  void setSkeleton(IeSkeleton *skeleton) { m_skeleton = skeleton; }
  IeSkeleton *skeleton() const { return m_skeleton; }
  // Appends to the active set and becomes the skin's parent.
  void attachSkin(IeSkin *skin);
  // The next set becomes active; false (with a message) once three exist.
  bool addSkinSet();
  // Sets outside 0..2 are refused.
  void setSkinSet(int set);
  // Each set in drawing order: before(a, b) tells whether a goes first.
  void sortSkins(bool (*before)(IeSkin *, IeSkin *));

  int activeSkinSet() const { return m_activeSkinSet; }
  int skinSetCount() const { return m_skinSetCount; }
  const std::vector<IeNode *> &skinSet(int set) const { return m_skinSets[set < 0 || set >= kMaxSkinSets ? 0 : set]; }

 private:
  void attachToSet(int set, IeNode *skin);

  IeSkeleton *m_skeleton = nullptr;  // not owned
  std::vector<IeNode *> m_skinSets[kMaxSkinSets];
  int16_t m_activeSkinSet = 0;
  int16_t m_skinSetCount = 1;
};

// ---------------------------------------------------------------------------------------------------

template <class Fill>
bool IeDeformPipeline::buildWeights(IeMesh &mesh, const char *what, int count, int (*weightQwc)(int), qwordU *&pairs,
                                    qwordU *&block, Fill fill) {
  release(pairs, block);
  int prims = 0, qwc = 0;
  if (!checkMesh(mesh, what, count, weightQwc, prims, qwc)) return false;
  allocate(prims, qwc, pairs, block);
  qwordU *pair = pairs, *out = block;
  for (int g = 0; g < mesh.polyGroupCount(); ++g) {
    IePolyGroup *group = mesh.polyGroup(g);
    for (int k = 0; k < group->primitiveCount(); ++k, pair += 2) {
      const IePrimitive &p = *group->getPrimitive(k);
      const int n = p.vertexCount;
      pair[0] = ee::dmaTagQword(ee::DMA_REF, uint32_t(stagedPacketQwc(n)), p.packetAddress);
      pair[1] = ee::dmaTagQword(ee::DMA_REFE, uint32_t(weightQwc(n)), ee::physicalAddr(ee::consoleAddr(out)));
      if (!fill(p, out)) {
        release(pairs, block);
        return false;
      }
      out += weightQwc(n);
    }
  }
  finishWeights(mesh);
  return true;
}

template <class Deform>
void IeDeformPipeline::draw(IeRenderVU *renderer, IeMesh &mesh, const qwordU *tagPairs, Deform deform) {
  if (!ready(renderer) || !tagPairs) return;
  const qwordU *pair = tagPairs;
  for (int g = 0; g < mesh.polyGroupCount(); ++g) {
    IePolyGroup *group = mesh.polyGroup(g);
    const int count = group->primitiveCount();
    startGroup(renderer, group, count ? pair : nullptr);
    for (int k = 0; k < count; ++k, pair += 2) {
      const IePrimitive &p = *group->getPrimitive(k);
      m_into.sync();
      qwordU *staged = half(m_half);
      m_half ^= 1;
      if (k + 1 < count) fetch(m_half, pair + 2);  // overlaps the deformation below
      deform(staged, int(p.vertexCount));
      send(staged, p.vertexCount, p.packetAddress);
    }
  }
}
