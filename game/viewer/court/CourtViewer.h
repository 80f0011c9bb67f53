// The court floor and what lies on it: the arena's floor group, the logos over and under the lines,
// and the shadow casters; the court colours read from the arena's court-lines palette.
#pragma once

#include <vector>

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

class FloorModel;
class IePalette;
class Logo;

class CourtViewer : public BaseViewer {
 public:
  static constexpr int kCourtColors = 17;

  CourtViewer();
  ~CourtViewer() override;

  // Takes the floor groups out of the arena viewer's model (after it has loaded).
  bool Init() override;
  void Update() override {}
  void Draw() override;

  static void SetLightDir(const Vec3 &dir) { s_lightDir = dir; }
  static void RegisterShadowCaster(KinematicsViewer *viewer) { s_shadowCasters.push_back(viewer); }

  // Slots 0-11, 13 and 14 from the first 13 stored palette words, as they lie in memory.
  static void ColorsFromPalette(const IePalette *palette, ColorRGB colors[kCourtColors]);

  FloorModel *m_floorModel = nullptr;
  Logo *m_logos = nullptr;
  Logo *m_logosUnder = nullptr;
  ColorRGB m_courtColors[kCourtColors];
  int32_t m_court = 0;
  int32_t m_arenaType = 0;

  static inline Vec3 s_lightDir{0.0f, -1.0f, 0.0f};
  static inline std::vector<KinematicsViewer *> s_shadowCasters;
  static inline CourtViewer *s_cv = nullptr;

 private:
  void SetupFloor();
  void DrawFloor();
  void DrawComposite(bool keepDepthWrites);
};
