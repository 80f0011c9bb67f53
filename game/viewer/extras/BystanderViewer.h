// The viewer of one group of courtside bystanders: one pose drawn at two or three placements as a
// mesh group, each copy with its own face picture. The faces are streamed through one shared cache
// unit while the groups in view are drawn one after another; which groups take part in a frame is
// decided by a cull pass during the update, which links them into a chain.
#pragma once

#include <cstdint>

#include "game/viewer/BaseViewer.h"

class FileBuf;
class IeCacheUnit;
class IeMeshGroup;
class IeShader;
class IeTextureSwitch;
class IeTransform;
class Package;

class BystanderViewer : public BaseViewer {
 public:
  static constexpr int kGroups = 4;
  static constexpr int kMaxCopies = 3;
  static constexpr int kFaces = 10;
  static constexpr int kPlacements = 11;

  explicit BystanderViewer(int index) : m_index(index) {}
  ~BystanderViewer() override;
  // Loads from the photographers' package, or from the bystanders' own buffer when null.
  bool Init() override { return Init(nullptr); }
  bool Init(Package *photogData);
  // Starts the face stream for the first of the chain.
  void Update() override;
  void Draw() override;
  // Joins this frame's chain when a copy is in view.
  void Cull();
  bool Culled() const;
  static void CullReset();

  static void LoadData();
  static void UnloadData();
  static void LoadModels(Package *photogData);
  static void InitCache();
  // Every copy's face number, from the counter shared by all groups (face 4 is never handed out).
  void SetOptions();
  // The shared face counter back to 0 (a new game viewer starts the faces afresh).
  static void ResetFaces();
  // Lets the loaded poses and faces go.
  static void Unload();

  IeMeshGroup *m_group = nullptr;
  BystanderViewer *m_next = nullptr;
  int32_t m_index;
  int32_t m_count = 0;
  int32_t m_face[kMaxCopies] = {};

  // The placements: positions (x, z) in feet on the floor and the turn about the vertical.
  static const float s_placeX[kPlacements], s_placeZ[kPlacements], s_placeAngle[kPlacements];
  static const int s_firstPlace[kGroups], s_placeCount[kGroups];

  static IeTransform *s_masterBody[kGroups];
  static IeShader *s_faceShader[kGroups];
  static IeTextureSwitch *s_faceTexture;
  static IeMeshGroup *s_bystanderModel[kGroups];
  static int32_t s_numModels;
  static FileBuf *s_textureFiles;
  static int32_t s_dataloaded;
  static IeCacheUnit *s_bystanderTexCache;
  static int32_t s_cacheReady;
  static BystanderViewer *s_lastBystander;
  static uint32_t s_cullstate;
  static int32_t s_nextFace;
};
