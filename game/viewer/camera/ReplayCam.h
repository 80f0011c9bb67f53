// The two replay cameras the director holds: the automatic instant replay's, which follows the
// focus player on a replay preset, and the one a user steers through a replay. Both are plain views
// on their placements; their own steering comes with the replays.
#pragma once

#include "game/viewer/camera/CameraView.h"
#include "game/viewer/camera/PlayerCam.h"

class autoReplayCam : public playerCam {
 public:
  enum ShotType { DunkTable = 0, JumpShotTable = 1 };

  autoReplayCam() = default;
  ~autoReplayCam() override = default;

  // The orbit at the replay's freeze.
  void MatrixSpin() { m_spinning = 1; }

  int32_t m_shotType = DunkTable;
  int32_t m_holderSeen = 0;  // the target was seen holding the ball in the playback
  int32_t m_lookAtBasket = 0;
  int32_t m_spinning = 0;
};

class manReplayCam : public CameraView {
 public:
  // Its own placement, not one of the table's.
  static const t_CamDef manDef;

  manReplayCam();
  ~manReplayCam() override = default;
};
