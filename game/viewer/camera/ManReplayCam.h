// The camera a person steers through a user replay: the right stick and circle/square move it on a
// sphere round its look-at point, and the look-at point follows the ball, the net, one of the ten
// court players, or roams under the left stick. It keeps out of the backboards and the floor, puts
// the replay cursor on the floor under its look-at point and names what it follows on the replay
// bar. Driven by the pad whose START paused the game.
#pragma once

#include "game/viewer/camera/CameraView.h"

class manReplayCam : public CameraView {
 public:
  // What the look-at point follows (m_mode); 0..9 a court player.
  enum Follow { Roaming = -3, BallCam = -2, NetCam = -1 };
  static constexpr int kLabelChars = 32;

  // Its own placement, not one of the table's: polar, elevation 45, heading 70, 200 inches out.
  static const t_CamDef manDef;

  manReplayCam();
  ~manReplayCam() override = default;

  // Each time the manual replay starts: BALL CAM from the placement, the cursor shown.
  void Select(int instance) override;
  // Polar (elevation, heading, distance) about the look-at point.
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  // The bar's label for a follow mode; the text stays in s_target.
  void SetLabel(int mode);
  // The court player whose model stands nearest the point within about 316 inches; 0 when none.
  static int NearestPlayer(const Vec3 &point);
  // A camera strictly inside the box goes onto the box's nearest face; while the user roams, the
  // look-at point is taken 8 inches further along the roaming direction. True on a hit.
  static bool BackboardCollision(Vec3 &cam, Vec3 &target, const Vec3 &min, const Vec3 &max);

  // The follow mode. The base view's own m_mode (cartesian or polar) is CameraView::m_mode.
  int32_t m_mode = BallCam;

  // Shared by every manual replay: they survive from one replay to the next.
  static inline const Vec3 sNetPos{498.0f, 120.0f, 0.0f};
  static inline Vec3 s_prevPos;  // look-at point of the previous frame
  static inline Vec3 sCartPos;   // camera position of the previous frame
  static inline Vec3 sPolrPos;   // polar camera position of the previous frame
  static inline char s_target[kLabelChars] = {};
  static inline float oldymin = 0.0f;  // the minimum camera height last handed to the view
  static inline int32_t s_init = 0;
};
