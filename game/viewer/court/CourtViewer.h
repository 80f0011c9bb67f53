// The court floor, its lines and the shadows on it. So far it keeps its shadow casters and the
// light direction; the floor comes with the court.
#pragma once

#include <vector>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"

class CourtViewer : public BaseViewer {
 public:
  CourtViewer() { s_shadowCasters.clear(); }
  void Update() override {}
  void Draw() override {}

  static void SetLightDir(const Vec3 &dir) { s_lightDir = dir; }
  static void RegisterShadowCaster(KinematicsViewer *viewer) { s_shadowCasters.push_back(viewer); }

  static inline Vec3 s_lightDir{0.0f, -1.0f, 0.0f};
  static inline std::vector<KinematicsViewer *> s_shadowCasters;
};
