// The free-throw aiming display: the shot arc from the shooter toward the basket and the launch it
// stands for. The free-throw set piece drives it through the static operations and reads the
// launch back. Distances in feet; the release point comes in inches, mirrored toward +x.
#pragma once

#include "game/viewer/BaseViewer.h"
#include "libraries/math/Vec3.h"

class ArcModel;
class IeTransform;

class FreethrowGfx : public BaseViewer {
 public:
  // The arc is there from construction, so the launch can be computed before anything is drawn.
  FreethrowGfx();
  ~FreethrowGfx() override;
  FreethrowGfx(const FreethrowGfx &) = delete;
  FreethrowGfx &operator=(const FreethrowGfx &) = delete;
  // Remakes the arc with its bubbles from the free-throw pack, hidden, under the root that places
  // it behind the free-throw line. Without the pack the arc keeps its untextured sprites.
  bool Init() override;
  void Update() override {}
  // The arc as its draw mode says; nothing while paused or in a replay.
  void Draw() override;

  static void Restart();
  static void PowerArc();
  static void CycleArc();
  static void DoneArc();
  static void PerfectArc(bool perfect);
  static void SetArcPower(float p1, float p2, float p3, float turn);
  static void SetRelease(Vec3 &point);
  static void SetArc(bool otherEnd, float apex, float cutoff);
  // Launch speed (feet per second), heading correction and elevation (degrees).
  static void GetArcTrajectory(float &speed, float &heading, float &elevation);
  // Faces the bubbles to the camera and places the root: turned by the turn, at the arc's origin.
  static void UpdateArc();

  static FreethrowGfx *s_ftv;

  ArcModel *m_arc = nullptr;
  IeTransform *m_root = nullptr;
  float m_turn = 0.0f;
  float m_releaseHeight = 0.0f;
  float m_distance = 0.0f;
  float m_heading = 0.0f;
  int m_otherEnd = 0;
};
