// The arena's lights flaring toward the camera: a series flare strings ten sprites along the line
// from the light through the screen's centre, a glare is one sprite on the light. This holds where
// a light lands on the 640 x 448 screen, how strongly it flares and where its sprites go; the
// occlusion measurement and the sprites' drawing come with the flare pages.
#pragma once

#include <cstdint>

#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"

class IeCamera;

class LensFlare {
 public:
  enum Kind : int32_t { Glare = 0, Series = 2 };
  static constexpr int kElements = 10;

  LensFlare(int number, const Vec3 &position);
  virtual ~LensFlare() = default;

  void update(IeCamera *camera);
  void reset(const Vec3 &position) { m_position = m_previousPosition = position; }

  // Projects the light through the renderer's screen transform: on screen when in front of the
  // camera and within 32 pixels of the screen.
  void CalcArea(const Mat4 &screenTransform);
  // From the camera's eye and view direction: 0 off the view axis by 47 degrees or more, and
  // weaker as the light's own direction from the court centre turns from the view.
  void CalcStrength(const Vec3 &eye, const Vec3 &viewDirection);
  // The sprites' screen positions.
  void CalcSeries();
  // All three, as the flare manager runs them before sampling.
  void CalcSampArea(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection);

  // The page region a glare's sprite uses, by its number's parity.
  int GlareRegion() const { return g_soloMap[m_number & 1]; }

  IeCamera *m_camera = nullptr;
  Kind m_kind = Series;
  int32_t m_elements = 1;
  int32_t m_number = 0;
  int32_t m_cellColumn = 0, m_cellRow = 0;
  int32_t m_onScreen = 0;
  float m_sizeFactor = 1.0f;
  float m_strength = 0.0f;
  Vec3 m_position;
  Vec3 m_previousPosition;
  Vec3 m_screenPosition;  // pixels and depth
  Vec3 m_elementPosition[kElements];

  static const int g_seriesMap[kElements];
  static const float g_alpha[kElements];
  static const float g_scale[kElements];
  static const float g_dist[kElements];
  static const int g_soloMap[3];
  static constexpr float g_glScale = 0.75f, g_glAlpha = 1.0f;
  // The seven regions of a flare page: x0, y0, x1, y1 as fractions of the page.
  static const float g_uvRect[7][4];
};

// The arena's flares and glares, at most 32.
class FlareMgr {
 public:
  static constexpr int kMaxFlares = 32;
  virtual ~FlareMgr();
  // Takes the flare; ignored beyond 32.
  void addFlare(LensFlare *flare);
  // The flares on screen this frame, their strengths and sprites computed.
  int CalcSampAreas(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection);

  int m_count = 0;
  LensFlare *m_flare[kMaxFlares] = {};
};
