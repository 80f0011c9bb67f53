// The arena's lights flaring toward the camera: a series flare strings ten sprites along the line
// from the light through the screen's centre, a glare is one sprite on the light. How much of a
// light the scene hides is measured on the GS: the alpha of a small area of the frame just drawn
// is set where the light's depth wins, copied into the construction surface and halved down to one
// value, which darkens a copy of the flare page before the sprites are drawn from it. All flare
// drawing is in pixels of the 640 x 448 screen.
#pragma once

#include <cstdint>

#include "libraries/math/Mat4.h"
#include "libraries/math/Vec3.h"

class IeCamera;
class IeRenderVU;
class IeTexture;
class IeTransform;

class LensFlare {
 public:
  enum Kind : int32_t { Glare = 0, Series = 2 };
  static constexpr int kElements = 10;

  // Builds the shared pictures, shaders and quads with the first flare, then the flare's own
  // quads.
  LensFlare(int number, const Vec3 &position);
  virtual ~LensFlare();
  LensFlare(const LensFlare &) = delete;
  LensFlare &operator=(const LensFlare &) = delete;

  void update(IeCamera *camera);
  void reset(const Vec3 &position) { m_position = m_previousPosition = position; }

  // Projects the light through the renderer's screen transform: on screen when in front of the
  // camera and within 32 pixels of the screen.
  void CalcArea(const Mat4 &screenTransform);
  // From the camera's eye and view direction: 0 off the view axis by 47 degrees or more, and
  // weaker as the light's own direction from the court centre turns from the view (left out for
  // a flare that is not one of the court's lights).
  void CalcStrength(const Vec3 &eye, const Vec3 &viewDirection, bool fromCourtCentre = true);
  // The sprites' screen positions.
  void CalcSeries();
  // All three, as the flare manager runs them before sampling.
  void CalcSampArea(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection);

  // One flare on its own, unmeasured (the screen transition's): the factor scales its sprites.
  void draw(IeRenderVU *renderer, float factor);

  // The manager's passes; each does nothing for a flare that is not on screen.
  // The frame's alpha around the light: 0, then 1 where the light is in front of the scene.
  void SampleScreen(IeRenderVU *renderer);
  // The 16 x 16 pixels around the light into the flare's 8 x 8 cell.
  void AquireSample(IeRenderVU *renderer);
  // Pass 0 halves the cell to 4 x 4, pass 1 to 2 x 2.
  void ReduceSample(IeRenderVU *renderer, int pass);
  // The darkened page copy and the sprites drawn from it.
  void GenerateFlare(IeRenderVU *renderer);
  static void Flush(IeRenderVU *renderer);
  // Renders into the construction surface, cleared to 0.
  static void ClearConstrBuf(IeRenderVU *renderer);
  // The flare page every flare draws from (the flare manager's); null draws from an empty page.
  static void SetPage(IeTexture *page);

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
  // The flare's own quads: transfer, first halving, second halving, attenuation.
  IeTransform *m_sampleQuad[4] = {};

  static const int g_seriesMap[kElements];
  static const float g_alpha[kElements];
  static const float g_scale[kElements];
  static const float g_dist[kElements];
  static const int g_soloMap[3];
  static constexpr float g_glScale = 0.75f, g_glAlpha = 1.0f;
  // The seven regions of a flare page: x0, y0, x1, y1 as fractions of the page.
  static const float g_uvRect[7][4];

 private:
  void Init();
  void CopyFlareTx(IeRenderVU *renderer);
  void AttenuateFlare(IeRenderVU *renderer);
  void ApplyFlare(IeRenderVU *renderer, int element);
};

// The arena's flares and glares, at most 32.
class FlareMgr {
 public:
  static constexpr int kMaxFlares = 32;
  virtual ~FlareMgr();
  // The flare page of the arena: "FlarePage.gst" for an even arena number, "FLPage2.gst" for an
  // odd one, read from the texture pack being read.
  void init(int arena);
  // Takes the flare; ignored beyond 32.
  void addFlare(LensFlare *flare);
  // The flares on screen this frame, their strengths and sprites computed.
  int CalcSampAreas(const Mat4 &screenTransform, const Vec3 &eye, const Vec3 &viewDirection);
  // Measures every flare on screen and draws its sprites over the frame drawn so far; the
  // camera's view is set again afterwards.
  void draw(IeRenderVU *renderer, IeCamera *camera);

  int m_count = 0;
  LensFlare *m_flare[kMaxFlares] = {};
  IeTexture *m_page = nullptr;
};
