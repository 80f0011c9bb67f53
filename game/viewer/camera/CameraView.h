// Camera views: one broadcast camera each, its placements (instances) taken from the camera table,
// and the per-frame step that runs its look-at target and position through the shared camera
// springs into the renderer's camera. Inches and degrees; court-relative rows are written for an
// offence attacking the +x basket.
#pragma once

#include <cstdint>

#include "game/viewer/camera/CameraPhysic.h"
#include "game/viewer/camera/CameraSpace.h"
#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

// One camera placement.
struct t_CamDef {
  int32_t m_type;  // camera kind taking the row: 1 game presets, 3 tip-off, 4 inbound, 5 pre-game and
                   // period end, 7 substitution, 8 free throw, 10 pull-back, 15 replay presets
  int32_t m_index;  // number within its kind
  const char *m_name;
  Vec3 m_pos;  // cartesian: position, each axis absolute or an offset; polar: pitch, heading, distance
  Vec3 m_refA;  // aim-at-reference point while the offence attacks the +x basket
  Vec3 m_refB;  // the same for the -x basket
  Vec3 m_siteMin, m_siteMax;  // box the look-at point is clamped into
  Vec3 m_deadMin, m_deadMax;  // dead zone of the look-at point
  Vec3 m_camScalar;  // per offset axis, how much of the target is added to the position
  Vec3 m_siteScalar;  // scale of the look-at point after the dead zone
  float m_zoom;
  float m_fov;  // horizontal, degrees
  float m_zoomRange;  // game camera: zoom per step of the user's zoom setting
  float m_unread;  // carried along; no camera reads it
  float m_closeUpZoom;  // game camera: zoom added near the basket
  int32_t m_hideSupports;  // the view hides a backboard support while live
  int32_t m_otherBasket;  // those of the basket not attacked
  int32_t m_mirror;  // game camera: mirrored for the -x basket
  int32_t m_axisMode[3];  // 1 offset (camera scalar x target added), 2 absolute
  int32_t m_mode;  // 1 cartesian, 2 polar, 3 polar aiming at the reference point
};

class CameraView {
 public:
  static constexpr int kMaxInstances = 32;
  static constexpr int kHistory = 15;
  static constexpr int kTableRows = 30;

  CameraView();
  virtual ~CameraView();
  CameraView(const CameraView &) = delete;
  CameraView &operator=(const CameraView &) = delete;

  virtual void Select(int instance);
  // The base gives the row's position, zoom and field of view.
  virtual void GetCamPos(Vec3 &pos, float &zoom, float &fov);
  // The base leaves the point as it is.
  virtual void UpdateTarget(Vec3 &target);
  // Once a frame for the live view; render moves the renderer's camera.
  virtual void Update(bool unused, bool render);

  // Appends a copy of the row.
  void AddInstance(const t_CamDef &def);
  // Loads a row into the view; place also places the springs there (a cut).
  void SetCam(const t_CamDef &def, bool place);
  // Prepares the change to this view after a selection: a cut, or a glide from what the last
  // camera showed.
  void ComputeDelta(bool cut);
  // The next Update places the springs instead of moving them.
  void Snap();
  void SetZoom(bool fast);
  void SetDeltaV(float target, float position, float polar);
  void SetPolarMode();
  // The camera's game heading on the court.
  static float GetDir();
  static bool IsInTransit();

  // Look-at processing: dead zone, site scalar, site box, target history.
  void SetTarget(Vec3 &target);
  Vec3 ComputeSite(const Vec3 &target) const;
  Vec3 GetSiteNull(const Vec3 &target) const;
  Vec3 GetSiteScalar(const Vec3 &target) const;
  Vec3 ClampSite(const Vec3 &target) const;
  void UpdateTargetHist(Vec3 &target);
  void ResetSiteHistory();
  Vec3 GetCameraScalar(const Vec3 &target) const;
  // Adds camera scalar x target on the offset axes of a relative row.
  void GetAbsolutePos(Vec3 &pos, const Vec3 &target) const;

  t_CamDef *m_instances[kMaxInstances] = {};
  int32_t m_numInstances = 0;
  int32_t m_instance = 0;
  int32_t m_relative = 0;  // some axis of the row is an offset
  int32_t m_axisMode[3] = {};
  Vec3 m_pos;
  Vec3 m_refA, m_refB;
  Vec3 m_target;  // look-at point after the site processing
  Vec3 m_siteMin, m_siteMax;
  Vec3 m_deadMin, m_deadMax;
  Vec3 m_camScalar, m_siteScalar;
  float m_zoom = 0.0f, m_fov = 0.0f;
  float m_minHeight = 0.0f;  // lowest eye height
  float m_unread = 0.0f;
  int32_t m_hideSupports = 0, m_otherBasket = 0;
  int32_t m_mirror = 0;
  int32_t m_aimAtReference = 0;  // the row's mode was 3
  int32_t m_snapPending = 0;
  float m_closeUpZoom = 0.0f, m_zoomRange = 0.0f;
  int32_t m_mode = 0;  // 1 cartesian, 2 polar
  t_Timer m_timer;  // for the kinds that time their shots
  int32_t m_histIndex = 0;
  Vec3 m_history[kHistory];  // the last look-at points
  Vec3 m_lastTarget;
  int32_t m_useHistory = 0;

  static t_CamDef s_CamTable[kTableRows];
  // The live camera's springs: the target physics, the transition delta decaying towards zero,
  // and the final physics (target physics plus delta) that the renderer shows.
  static CameraPhysic s_targPhys;
  static CameraPhysic s_finalPhys;
  static CameraPhysic s_deltaPhys;
  static CameraSpace s_space;
};
