// The court floor and what lies on it: the arena's floor group, the logos over and under the lines,
// and the shadow casters; the court colours read from the arena's court-lines palette. A polished
// floor is rendered into the construction surface with the scene's camera and stamped onto the
// screen over the people's mirror images drawn before: floor colour plus 0.15 of what is there.
#pragma once

#include <vector>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/icons/Icon.h"
#include "libraries/graphics/Bounds.h"
#include "libraries/math/Color.h"
#include "libraries/math/Vec3.h"

class BallShadow;
class CourtLines;
class FloorShadow;
class FloorModel;
class IeBitmap;
class IeCamera;
class IePalette;
class IeShader;
class IeTexture;
class QuadMesh;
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

  // The arena light, for the balls' shadows.
  static void SetLightDir(const Vec3 &dir);
  static void RegisterShadowCaster(KinematicsViewer *viewer) { s_shadowCasters.push_back(viewer); }

  // The floor icons (each does nothing before the viewer or the icon exists): player icon i
  // (0-9) on at the floor point p in colour c, spinning by a (inner) and b (outer); on or off (a
  // negative i is the replay cursor); the replay cursor's floor point and its locked look.
  static void UpdateIcon(int i, const Vec3 &p, const ColorRGBA &c, Icon::IconType t, float a, float b);
  static void EnableIcon(int i, bool on);
  static void SetReplayIconPos(float x, float z);
  static void LockReplayIcon(bool locked);
  static Icon *PlayerIcon(int i);

  // Slots 0-11, 13 and 14 from the first 13 stored palette words, as they lie in memory.
  static void ColorsFromPalette(const IePalette *palette, ColorRGB colors[kCourtColors]);
  // One shadow under each photographer and under each bystander copy (of those the game has).
  static void DrawPeopleShadows(BallShadow &shadow, IeRenderVU &r, bool photogs, bool bystanders);

  FloorModel *m_floorModel = nullptr;
  CourtLines *m_courtLines = nullptr;
  FloorShadow *m_floorShadow = nullptr;  // the stanchions'; null when the arena has its own shadows
  BallShadow *m_ballShadow = nullptr;
  BallShadow *m_seatShadow = nullptr;
  BallShadow *m_peopleShadow = nullptr;  // under each photographer and bystander
  int32_t m_shadowsOn = 0;  // the shadow pass runs only while set
  Icon *m_replayIcon = nullptr;
  Icon *m_icons[10] = {};
  Logo *m_logos = nullptr;
  Logo *m_logosUnder = nullptr;
  ColorRGB m_courtColors[kCourtColors];
  int32_t m_court = 0;
  int32_t m_arenaType = 0;

  // The screen stamp: its render target, the floor's screen rectangle this frame, the stamp rows
  // from min y down, and the 11 x 2 mesh that carries the stamp onto the floor plane.
  static constexpr int kStampColumns = 11;
  IeBitmap *m_stampBitmap = nullptr;
  float m_stampWidth = 512.0f, m_stampHeight = 512.0f;
  IeTexture *m_stampTx = nullptr;
  IeShader *m_stampShader = nullptr;
  QuadMesh *m_stampMesh = nullptr;
  IeBoundingBox m_floorRect;
  float m_minX = 0.0f, m_minY = 0.0f;
  // The floor's rectangle on the screen from the floor model's bounds, clamped to the display.
  void SetupConstruction();
  // Every stamp vertex where the camera's ray through its stamp pixel meets the floor plane.
  void updateStampMesh(IeCamera *camera);

  static inline Vec3 s_lightDir{0.0f, -1.0f, 0.0f};
  static inline std::vector<KinematicsViewer *> s_shadowCasters;
  static inline CourtViewer *s_cv = nullptr;

 private:
  void SetupFloor();
  void SetupIcons();
  void DrawIcons();
  void SetupShadows();
  void DrawShadows();
  void DrawFloor();
  void DrawComposite(bool keepDepthWrites);
  void buildStampMesh();
  void StampScreen(IeCamera *camera);
  void DrawIntoStamp(IeCamera *camera);
  void DrawStamp(IeCamera *camera);
};
