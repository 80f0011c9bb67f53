// The viewer of one player. So far the shared bodies, skins and light of all player viewers are
// entry points that the game viewer calls in its loading order; the bodies come with the players'
// presentation.
#pragma once

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"
#include "libraries/utilities/filepath.h"

class PlayerViewer : public HumanViewer {
 public:
  void Update() override {}
  void Draw() override {}

  static void SetLightDir(const Vec3 &dir) { s_lightDir = dir; }
  static void LoadModels() {}
  static void LoadSkinTextures(const FilePath &path) {}
  static void ReplaceSkins() {}
  static void InitSkinsCache() {}

  static inline Vec3 s_lightDir{0.0f, -1.0f, 0.0f};
};
