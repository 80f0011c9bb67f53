// The set-piece cameras: behind a human team's inbounder until the throw-in is caught, the free
// throws (a fixed view of a human shooter, or a drifting replay preset for a computer one that
// follows the ball once the shot goes up), and the pull-back from under the attacked basket after a
// replay with nobody in focus.
#pragma once

#include "game/viewer/camera/CameraView.h"
#include "game/viewer/camera/PlayerCam.h"

class inboundCam : public CameraView {
 public:
  inboundCam() = default;
  ~inboundCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  // The game camera runs "Broadcast", the side has a human player and the inbound spot lies in the
  // inbound camera area.
  bool IsAppropriate() const;

  int32_t m_team = 0;

  static float s_fsin, s_fcos;  // the lead direction
  static int32_t bLocked, bInFlight, bCaught;
  static Vec3 target;
};

class freethrowCam : public playerCam {
 public:
  static constexpr int kHumanView = 14;  // "HumanFreethrow"

  freethrowCam() = default;
  ~freethrowCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  // The first argument is not read; newView: the next selection draws a new view.
  void Reset(bool unused, bool newView) { m_newView = newView; }
  // The view looks at the shooter's face.
  static bool IsFacingShooter();
  void GetGameSite(Vec3 &target);
  void GetFixedSite(Vec3 &target);

  int32_t m_lockSite = 1;  // 1 the locked head point, 0 the ball
  int32_t m_lastShotView = 0;
  int32_t m_keepView = 0;
  int32_t m_newView = 0;

  static int32_t s_index;
  static int32_t s_bLastShot;
  static Vec3 s_LockPos;
  static Vec3 s_site;
  static t_Timer sTimer;  // frames of the current view
};

class pullbackCam : public CameraView {
 public:
  pullbackCam() = default;
  ~pullbackCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;
};
