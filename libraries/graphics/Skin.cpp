/*
 * Prepares joint weights for skinned meshes and, at draw time, deforms their vertices on vector
 * unit 0 inside the scratchpad before streaming them towards VIF1. A skin's packets have to be
 * built before its weights are set, because the weight setup stores each primitive's packet
 * address in a pair of DMA tags; drawing then walks those tags in the same group and primitive
 * order. The skinned skeleton computes the skin matrices, pushes its world matrix and opens FIFO
 * mode before its skins draw, and a skin sends nothing outside that mode. The current scratchpad
 * half and the DMA channels are state shared by all skins.
 */
#include "libraries/graphics/Skin.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Vu0Code.h"
#include "platform/ee/arena.h"
#include "platform/ee/dma.h"
#include "platform/ee/heap.h"
#include "platform/ee/kernel.h"
#include "platform/ee/vu.h"
#include "platform/host/settings.h"
#include "platform/host/stage_clock.h"

namespace {

// 0x2000 bytes are 512 quadwords, the same size as kHalfQwc; checkMesh measures against one and
// half() steps by the other, so they must change together.
constexpr uint32_t kHalfBytes = 0x2000;
constexpr int kSkinFormat = VertexPosition | VertexNormal | VertexUV;
// Colour is part of the mask but not of kSkinFormat, so a mesh with vertex colours is refused as
// well as one lacking normals or UVs.
constexpr int kPacketFormatBits = VertexPosition | VertexNormal | VertexColor | VertexUV;

// Quadwords of a skin primitive's weight data: four weights a vertex, then a word of joint bytes.
int skinWeightQwc(int n) { return n + (n + 3) / 4; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The scratchpad pipeline

IeDeformPipeline::IeDeformPipeline() : m_vif1(IeDmaDrain::VIF1) {}

bool IeDeformPipeline::refuse(const IeMesh &mesh, const char *what, const char *fmt, ...) {
  char message[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  scePrintf("%s %s: %s\n", what, mesh.name().c_str(), message);
  return false;
}

bool IeDeformPipeline::checkMesh(IeMesh &mesh, const char *what, int count, int (*weightQwc)(int), int &prims,
                                 int &qwc) {
  if ((mesh.vertexFormat() & kPacketFormatBits) != kSkinFormat || mesh.compact())
    return refuse(mesh, what, "vertex format 0x%x cannot be deformed: it needs positions, normals and UVs in four floats",
                  mesh.vertexFormat());
  if (count <= 0) return refuse(mesh, what, "no vertex weights");
  prims = qwc = 0;
  for (int g = 0; g < mesh.polyGroupCount(); ++g) {
    IePolyGroup *group = mesh.polyGroup(g);
    if (!group->packet()) return refuse(mesh, what, "poly group %d has no packet", g);
    for (int k = 0; k < group->primitiveCount(); ++k) {
      const IePrimitive &p = *group->getPrimitive(k);
      const int n = p.vertexCount;
      if (!p.packetAddress || p.firstIndex < 0 || p.firstIndex + n > int(mesh.indices().size()))
        return refuse(mesh, what, "primitive %d of poly group %d is not built", k, g);
      // For a skin this is 3n + 5 + (n + 3) / 4 quadwords: 156 vertices give 468 + 5 + 39 = 512
      // and just fit, while 157 give 516 and are refused.
      if (stagedPacketQwc(n) + weightQwc(n) + 1 > kHalfQwc)
        return refuse(mesh, what, "a primitive of %d vertices does not fit the scratchpad", n);
      ++prims;
      qwc += weightQwc(n);
    }
  }
  // The fill step indexes the caller's weight array with these numbers unchecked, so each one is
  // tested here first.
  for (int v : mesh.indices())
    if (v < 0 || v >= count) return refuse(mesh, what, "vertex %d has no weights (%d given)", v, count);
  return true;
}

void IeDeformPipeline::allocate(int prims, int qwc, qwordU *&pairs, qwordU *&block) {
  pairs = static_cast<qwordU *>(ee::eeMemalign(64, size_t(prims) * 32 + 16));
  block = static_cast<qwordU *>(ee::eeMemalign(64, size_t(qwc) * 16 + 16));
  // A vertex count that is not a multiple of four leaves unused joint bytes at the end of a
  // primitive's data; clearing the block keeps them zero. Five vertices use 20 of 32 bytes.
  std::memset(block, 0, size_t(qwc) * 16);
}

void IeDeformPipeline::release(qwordU *&pairs, qwordU *&block) {
  ee::eeFree(pairs);
  ee::eeFree(block);
  pairs = block = nullptr;
}

void IeDeformPipeline::finishWeights(IeMesh &mesh) {
  if (!mesh.keepArrays()) mesh.freeVertexArrays();
  // DMA reads main memory, not the data cache, so the freshly written tags and weights have to be
  // written back before the first draw.
  FlushCache(0);
}

bool IeDeformPipeline::ready(IeRenderVU *renderer) { return renderer && renderer->fifoMode(); }

qwordU *IeDeformPipeline::half(int h) { return reinterpret_cast<qwordU *>(ee::scratchpad() + uint32_t(h) * kHalfBytes); }

void IeDeformPipeline::fetch(int h, const qwordU *tagPair) {
  // Half h may still be leaving for the ring; overwriting it before that transfer ends would
  // corrupt the previous primitive. The tag pair then lands packet data and weights back to back,
  // which puts the weights at quadword 2n + 4.
  m_outOf.sync();
  m_into.sendChain(half(h), const_cast<qwordU *>(tagPair));
}

void IeDeformPipeline::startGroup(IeRenderVU *renderer, IePolyGroup *group, const qwordU *firstPair) {
  group->draw(renderer, half(m_half));
  // With m_half at 0, the group header uses half 0 and the first primitive arrives in half 1.
  // m_half stays on that half, where the draw loop looks for its first staged primitive.
  m_half ^= 1;
  if (!firstPair) return;
  fetch(m_half, firstPair);
  m_into.sync();
}

void IeDeformPipeline::send(qwordU *staged, int n, uint32_t primitiveAddr) {
  const int body = stagedPacketQwc(n);
  // The header quadword becomes a count tag over the GIF tag and both blocks (its VIF codes stay);
  // the quadword after the normals references the rest of the primitive where it was built.
  staged[0].w[0] = uint32_t(ee::dmaTag(ee::DMA_CNT, uint32_t(body - 1)));
  // This tag overwrites the first quadword of weight data, so it can be written only after
  // deformation. For 5 vertices body is 14: the count tag covers 13 quadwords, this one sits at
  // index 14 and references 5 more from 224 bytes into the packet, and 15 quadwords are sent.
  staged[body] = ee::dmaTagQword(ee::DMA_REF, uint32_t(packetRestQwc(n)), primitiveAddr + uint32_t(body) * 16);
  m_outOf.sourceMFIFO(m_vif1, staged, body + 1);
}

// ---------------------------------------------------------------------------------------------------
// IeSkin

void sortWeights(const IeSkinVertexWeight &w, int *order) {
  // The result is a list of entry numbers; the weights themselves stay in place. Weights 0.2, 0.5,
  // 0, 0.3 give the order 1, 3, 0, 2.
  for (int i = 0; i < 4; ++i) order[i] = i;
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 4; ++j)
      if (w.weight[order[i]] < w.weight[order[j]]) std::swap(order[i], order[j]);
}

IeSkin::IeSkin(int vertices, int format, int indices, int groups) : IeMesh(vertices, format, indices, groups) {
  // checkMesh refuses compact meshes, since the deformation reads and writes whole quadwords.
  m_compact = false;
}

IeSkin::IeSkin(int vertices, int format, int indices, int groups, const Vec3 *positions, const Vec3 *normals,
               const Vec2 *uvs, const ColorRGBA *colors, const int *indexArray)
    : IeMesh(vertices, format, indices, groups, positions, normals, uvs, colors, indexArray) {
  m_compact = false;
}

IeSkin::~IeSkin() {
  ee::eeFree(m_tagPairs);
  ee::eeFree(m_weights);
}

void IeSkin::buildVertexBuffer() {
  const bool keep = m_keepArrays;
  // Forces the base build to keep the arrays whatever the caller chose, because setVertexWeights
  // still needs the indices. The caller's choice is restored afterwards and takes effect when the
  // weights are finished.
  m_keepArrays = true;
  IeMesh::buildVertexBuffer();
  m_keepArrays = keep;
}

bool IeSkin::setVertexWeights(int count, const IeSkinVertexWeight *weights) {
  // A null array becomes a count of zero, which checkMesh refuses before the fill step can read
  // from it.
  if (!weights) count = 0;
  return IeDeformPipeline::buildWeights(*this, "Skin", count, &skinWeightQwc, m_tagPairs, m_weights,
                                        [&](const IePrimitive &p, qwordU *out) {
    // The joint bytes follow the n weight quadwords, four bytes a vertex, in the same order as the
    // weights.
    auto *bytes = reinterpret_cast<uint8_t *>(out + p.vertexCount);
    for (int i = 0; i < p.vertexCount; ++i) {
      const int vertex = m_indices[size_t(p.firstIndex + i)];
      const IeSkinVertexWeight &w = weights[vertex];
      int order[4];
      sortWeights(w, order);
      // Entry order[0] carries the largest weight, so a vertex is refused when its main influence
      // has no joint, even if a lighter entry names one.
      if (w.joint[order[0]] < 0)
        return IeDeformPipeline::refuse(*this, "Skin", "vertex %d names no joint", vertex);
      auto *dst = reinterpret_cast<float *>(out[i].w);
      for (int e = 0; e < 4; ++e) {
        const int joint = w.joint[order[e]];
        if (joint < -1 || joint >= IeSkeleton::kMaxSkinnedJoints)
          return IeDeformPipeline::refuse(*this, "Skin", "vertex %d is bound to joint %d, beyond those that can be skinned",
                                          vertex, joint);
        dst[e] = w.weight[order[e]];
        // Joint numbers are stored multiplied by four, so joint 5 becomes 20; an entry of -1 gets
        // the marker kVu0NoBone instead.
        bytes[4 * i + e] = joint < 0 ? uint8_t(kVu0NoBone) : uint8_t(4 * joint);
      }
    }
    return true;
  });
}

// The copy points back at this skin instead of duplicating packets or weights, so the skin has to
// outlive its clones.
IeNode *IeSkin::clone() const { return new IeSkinInstance(const_cast<IeSkin *>(this)); }

void IeSkin::draw(IeRenderVU *renderer) {
  if (m_visible) drawInstance(renderer);
}

void IeSkin::drawInstance(IeRenderVU *renderer) {
  // One pipeline serves all skins, so its current half carries over from one skin to the next.
  static IeDeformPipeline s_pipeline;
  renderer->m_reflection = m_reflective && renderer->m_reflectionsAllowed > 0;
  ee::Vu &vu = ee::vu0();
  s_pipeline.draw(renderer, *this, m_tagPairs, [&vu](qwordU *staged, int n) {
    host::StageScope stage(host::Stage::Vu0Skin);
    // For 5 vertices the positions start at quadword 3, the normals at 9, the weights at 14 and
    // the joint bytes at 19. Both vertex blocks are overwritten in place, which is what send later
    // passes on.
    qwordU *pos = staged + 3, *nrm = staged + n + 4, *weights = staged + 2 * n + 4;
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(weights + n);
    // The program is looked up once for the primitive's vertices (each a call of it, as VCALLMS).
    const ee::MicroProgram deform = n > 0 ? vu.entry(kVu0SkinDeformAddr / 8) : nullptr;
    if (deform == &IeVu0SkinDeform) {
      // The program's vertices in one call, without the round trip through the registers.
      IeVu0SkinDeformVertices(vu, pos, nrm, weights, bytes, n);
      return;
    }
    for (int k = 0; k < n; ++k, bytes += 4) {
      // Register contract with the program: joint bytes in vi1 to vi4, position, normal and
      // weights in vf1 to vf3, results in vf4 and vf5.
      for (int b = 0; b < 4; ++b) vu.vi[b + 1] = bytes[b];
      std::memcpy(vu.vf[1], &pos[k], 16);
      std::memcpy(vu.vf[2], &nrm[k], 16);
      std::memcpy(vu.vf[3], &weights[k], 16);
      if (deform) deform(vu);
      std::memcpy(&pos[k], vu.vf[4], 16);
      std::memcpy(&nrm[k], vu.vf[5], 16);
    }
  });
}

IeNode *IeSkinInstance::clone() const {
  // The copy refers to the shared mesh directly, so cloning an instance does not build a chain of
  // instances.
  auto *copy = new IeSkinInstance(mesh());
  copy->IeNode::copyMembers(this);
  return copy;
}

void IeSkinInstance::draw(IeRenderVU *renderer) {
  // Calls drawInstance and not draw, so the instance's own visibility counts and hiding the
  // original skin does not hide it.
  if (m_visible && m_geometry) m_geometry->drawInstance(renderer);
}

IeSkin *skinOf(IeNode *entry) {
  // A null entry, or an instance of a mesh that is not a skin, yields null.
  if (auto *skin = dynamic_cast<IeSkin *>(entry)) return skin;
  if (auto *instance = dynamic_cast<IeSkinInstance *>(entry)) return dynamic_cast<IeSkin *>(instance->mesh());
  return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// IeSkinnedSkeleton

IeNode *IeSkinnedSkeleton::clone() const {
  auto *copy = new IeSkinnedSkeleton;
  copy->IeTransform::copyMembers(this);
  // The copy gets its own skeleton, so it can be posed separately while its skin instances share
  // the original geometry.
  if (m_skeleton) copy->m_skeleton = static_cast<IeSkeleton *>(m_skeleton->clone());
  for (int s = 0; s < m_skinSetCount; ++s)
    for (IeNode *skin : m_skinSets[s]) copy->attachToSet(s, skin->clone());
  copy->m_activeSkinSet = m_activeSkinSet;
  copy->m_skinSetCount = m_skinSetCount;
  return copy;
}

void IeSkinnedSkeleton::attachToSet(int set, IeNode *skin) {
  m_skinSets[set].push_back(skin);
  skin->attachParent(this);
}

void IeSkinnedSkeleton::attachSkin(IeSkin *skin) {
  if (skin) attachToSet(m_activeSkinSet, skin);
}

bool IeSkinnedSkeleton::addSkinSet() {
  if (m_skinSetCount >= kMaxSkinSets) {
    scePrintf("Skinned skeleton %s already has %d skin sets\n", name().c_str(), int(kMaxSkinSets));
    return false;
  }
  // The count starts at 1, so the first call activates set 1 and the second set 2; a third is
  // refused.
  m_activeSkinSet = m_skinSetCount++;
  return true;
}

void IeSkinnedSkeleton::setSkinSet(int set) {
  if (set >= 0 && set < kMaxSkinSets) m_activeSkinSet = int16_t(set);
}

void IeSkinnedSkeleton::sortSkins(bool (*before)(IeSkin *, IeSkin *)) {
  if (!before) return;
  for (int s = 0; s < m_skinSetCount; ++s)
    std::stable_sort(m_skinSets[s].begin(), m_skinSets[s].end(),
                     [before](IeNode *a, IeNode *b) { return before(skinOf(a), skinOf(b)); });
}

void IeSkinnedSkeleton::update() {
  IeTransform::update();
  if (m_skeleton) m_skeleton->update();
}

void IeSkinnedSkeleton::updateBounds() {
  IeNodeSet::updateBounds();
  if (m_skeleton) {
    m_skeleton->updateBounds();
    // The skeleton's sphere is in this node's space and is moved to world space here, whereas the
    // skins' spheres are combined as they are.
    m_worldSphere.combine(m_worldMatrix * m_skeleton->worldSphere());
  }
  for (IeNode *skin : m_skinSets[m_activeSkinSet]) {
    skin->updateBounds();
    m_worldSphere.combine(skin->worldSphere());
  }
}

void IeSkinnedSkeleton::draw(IeRenderVU *renderer) {
  if (!m_visible) return;
  bool deform = false;
  // Without pictures nobody sees the deformed skins: neither their matrices nor their packets are made.
  if (host::settings().pictures) {
    host::StageScope stage(host::Stage::Vu0Skin);
    // The matrices must be in vector unit 0 before a skin draws. A false result leaves out the
    // skins only; joint meshes and children are still drawn.
    deform = m_skeleton && m_skeleton->calcSkinMatrices();
  }
  renderer->pushModelTransform(m_worldMatrix);
  if (deform) {
    renderer->startFifo();
    for (IeNode *skin : m_skinSets[m_activeSkinSet]) skin->draw(renderer);
    renderer->stopFifo();
  }
  if (m_skeleton) m_skeleton->draw(renderer);
  renderer->popModelTransform();
  // The children are drawn after the pop, outside the matrix pushed for skins and skeleton.
  IeNodeSet::draw(renderer);
}

bool IeSkinnedSkeleton::traverse(IeCallback *callback) {
  if (IeNodeSet::traverse(callback)) return true;
  if (!callback) return false;
  for (IeNode *skin : m_skinSets[m_activeSkinSet])
    if (skin->traverse(callback)) return true;
  return m_skeleton && m_skeleton->traverse(callback);
}

IeNode *IeSkinnedSkeleton::findNode(const std::string &name) const {
  // Skins are compared by their own name only. When names repeat, the first match wins, and the
  // skeleton is searched before the children, unlike in traverse.
  for (IeNode *skin : m_skinSets[m_activeSkinSet])
    if (skin->name() == name) return skin;
  if (m_skeleton)
    if (IeNode *found = m_skeleton->findNode(name)) return found;
  return IeNodeSet::findNode(name);
}
