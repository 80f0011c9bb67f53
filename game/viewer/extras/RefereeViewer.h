// The viewer of one referee: a skinned body posed from the referee's character model, in one of
// three skin tones, with a floor shadow. The body, its textures, two spare heads and the shadow
// model are loaded once and shared: the first referee draws the loaded body, the others clones of
// it with heads of their own.
#pragma once

#include <cstdint>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"

class IeJoint;
class IeLight;
class IeMesh;
class IeShader;
class IeShadowNode;
class IeSkinnedSkeleton;
class IeTexture;
class IeTextureSwitch;
class IeTransform;
class RefereeModel;
class Shadow;

class RefereeViewer : public HumanViewer {
 public:
  static constexpr int kSkinTypes = 3;
  static constexpr int kMaxShadows = 3;
  static constexpr int kFirstShadowTile = 10;  // tiles 0 to 9 are the players'
  static constexpr float kNearCull = 3.5f;     // feet in front of the camera below which he is not drawn

  // (referee model, skin type, jersey type; the jersey follows s_jersey)
  RefereeViewer(RefereeModel *model, int skinType, int jerseyType);
  bool Init() override;
  void Update() override {}
  void Draw() override;
  void RenderShadowTexture() override;
  void DrawShadow() override;

  void SetSkinType(int type) { m_skinType = type; }
  Shadow *CreateShadow(int tile, IeShadowNode *node);
  static void SetLightDir(const Vec3 &dir);
  // Loads the shared models once; later calls do nothing. False when the body is missing.
  static bool LoadModels();
  // Body scale from height (inches) and weight (pounds), against the body's 72 in and 180 lb.
  static void CalcScale(int height, int weight, Vec3 &out);
  void SetScale(int height, int weight);

  IeTransform *Body() const { return m_body; }
  // The mesh on the body's head joint (the model's own for the first body).
  IeNode *HeadMesh() const;

  RefereeModel *m_model;
  int32_t m_skinType;
  int32_t m_bodyIndex = 0;
  IeTransform *m_body = nullptr;
  IeSkinnedSkeleton *m_skinned = nullptr;
  Shadow *m_shadow = nullptr;
  IeShadowNode *m_shadowNode = nullptr;
  std::vector<IeJoint *> m_boneJoints;  // the body's joint of each of the model's bones

  static inline int32_t s_jersey = 0;  // 1: the development league's jersey
  static inline Vec3 s_lightDir{0.0f, -1.0f, 0.0f};
  static IeSkinnedSkeleton *s_masterBody;
  static uint32_t s_instanced;
  static IeMesh *s_masterHeads[2];
  static IeShader *s_skinShader, *s_jerseyShader;
  static IeTextureSwitch *s_skinTex;
  static IeTexture *s_jerseyTex;
  static IeShadowNode *s_masterShadowNode;
  static int32_t s_shadowId;
  static IeLight *s_shadowLight;
  static Shadow *s_shadow[kMaxShadows];
  static int16_t s_numRefShadows;

 private:
  void PoseBody();
};
