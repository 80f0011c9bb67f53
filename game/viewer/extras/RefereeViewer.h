// The viewer of one referee; the referees' body and shadows come with their presentation.
#pragma once

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"

class RefereeModel;

class RefereeViewer : public HumanViewer {
 public:
  // (referee model, skin type, jersey type)
  RefereeViewer(RefereeModel *model, int skinType, int jerseyType) : m_model(model), m_skinType(skinType), m_jerseyType(jerseyType) {}
  void Update() override {}
  void Draw() override {}

  void SetSkinType(int type) { m_skinType = type; }
  static void SetLightDir(const Vec3 &dir) { s_lightDir = dir; }
  static void LoadModels() {}

  RefereeModel *m_model;
  int32_t m_skinType;
  int32_t m_jerseyType;

  static inline int32_t s_jersey = 0;  // 1: the development league's jersey
  static inline Vec3 s_lightDir{0.0f, -1.0f, 0.0f};
};
