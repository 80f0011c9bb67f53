#pragma once

#include <cstdint>

#include "libraries/graphics/Node.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"

class IeCacheUnit;
class IeCamera;
class IeMeshInstance;
class IeShader;
class IeTextureSwitch;

// One mesh drawn at up to ten placements, each with its own matrix and its
// own picture from a texture switch, streamed through a double-buffered
// cache unit while the placement before is drawn. Groups chain: the last
// placement of one prepares the first of the next.
class IeMeshGroup : public IeNodeSet {
 public:
  static constexpr int kMaxInstances = 10;
  static constexpr int kMaterialSlots = 2;

  IeMeshGroup();
  // Deletes the placements it made.
  ~IeMeshGroup() override;

  // The mesh every placement draws; set before adding placements.
  void setSourceNode(IeNode *node) { m_source = node; }
  IeNode *sourceNode() const { return m_source; }
  // Position, rotation of angle (radians) about axis, scale; ignored past
  // ten placements. The source must clone into a mesh instance.
  void addInstance(const Vec3 &position, float angle, const Vec3 &axis, const Vec3 &scale);
  // Scale, then rotation, then translation (row vectors).
  static void getLocalTransform(Mat4 &out, const Vec3 &position, const Mat3 &rotation, const Vec3 &scale);
  // Placement i's position; nothing past the placements.
  void getLocation(Vec3 &out, int i) const;
  // Slot 0 or 1: the material, its texture switch and one picture index
  // per placement (all -1 without indices). Only slot 0 streams.
  void setInstanceShader(int slot, IeShader *shader, IeTextureSwitch *textures, const int *indices);
  // A placement is visible when its sphere, moved to its position, is in
  // view and its position lies more than 3.5 in front of the camera.
  bool checkVisibilityOfInstances(IeCamera &camera);
  bool anyInstanceVisible() const;
  // Starts caching the picture of the first visible placement from first on
  // that has one; false when there is none.
  bool cacheNextVisibleTextures(int first, IeCacheUnit *unit, IeCamera *camera);

  void update() override {}
  // Every visible placement under its matrix, without streaming.
  void draw(IeRenderVU *renderer) override;
  // Every visible placement with its picture, prepared one placement ahead;
  // the caller prepared the first.
  void draw(IeRenderVU *renderer, IeCacheUnit *unit, IeCamera *camera, IeMeshGroup *next);

  int instanceCount() const { return m_count; }
  IeMeshInstance *instance(int i) const { return i >= 0 && i < m_count ? m_instances[i] : nullptr; }
  bool instanceVisible(int i) const { return i >= 0 && i < m_count && m_visible[i]; }
  const Mat4 &instanceMatrix(int i) const { return m_matrices[i]; }
  int textureIndex(int slot, int i) const { return m_textureIndices[slot][i]; }
  IeShader *instanceShader(int slot) const { return slot >= 0 && slot < kMaterialSlots ? m_shaders[slot] : nullptr; }

 private:
  // The view depth of placement i's position.
  float viewDepth(int i, const IeCamera &camera) const;
  void drawPlacement(IeRenderVU *renderer, int i);

  IeNode *m_source = nullptr;  // not owned
  IeMeshInstance *m_instances[kMaxInstances] = {};
  IeShader *m_shaders[kMaterialSlots] = {};
  Mat4 m_matrices[kMaxInstances];
  Vec3 m_positions[kMaxInstances];
  int32_t m_visible[kMaxInstances] = {};
  int32_t m_textureIndices[kMaterialSlots][kMaxInstances];
  int32_t m_count = 0;
};
