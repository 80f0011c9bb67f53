// The game camera: normal play on the user's preset (rows 0-8 of the camera table). It looks at the
// ball or whoever holds it, applies the preset's tilt and zoom settings, closes in near the basket,
// and on the "Shooter" preset looks from behind the play towards the attacked basket.
#pragma once

#include "game/viewer/camera/CameraView.h"

class gameCam : public CameraView {
 public:
  enum Preset { Press = 0, TV, Sideline, Upcourt, Behind, Classic, Broadcast, Overhead, Shooter };

  gameCam() = default;
  ~gameCam() override = default;

  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  // The ball handler is in the close-up area (the key), or in the wider outer one; both false while
  // the preset's close-up switch is off or nobody holds the ball.
  bool CloseUpInKey() const;
  bool CloseUpOuterArea() const;

  // The last look-at point, read by the position step of the same frame.
  static Vec3 s_lastTarget;
};
