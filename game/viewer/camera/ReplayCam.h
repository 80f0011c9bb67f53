// The automatic instant replay's camera: it stands on a replay preset mirrored to the scorer's
// basket and aims from the recorded ball (at the scorer while he holds it, at the ball in flight,
// at the basket once the ball went above it).
#pragma once

#include "game/viewer/camera/CameraView.h"
#include "game/viewer/camera/PlayerCam.h"

class autoReplayCam : public playerCam {
 public:
  enum ShotType { DunkTable = 0, JumpShotTable = 1 };

  static const int s_ReplayCameraJumperTable[7];
  static const int s_ReplayCameraDunkTable[5];
  static constexpr int s_iSizeJumperTable = 7, s_iSizeDunkTable = 5;

  autoReplayCam() = default;
  ~autoReplayCam() override = default;

  // The orbit at the replay's freeze: one turn round the target in 90 frames.
  void MatrixSpin() {
    m_spinning = 1;
    s_mtxCounter = 0;
  }
  // A preset of the shot type's table (the one over the net not for a target beyond 504 in).
  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  int32_t m_shotType = DunkTable;
  int32_t m_holderSeen = 0;  // the target was seen holding the ball in the playback
  int32_t m_lookAtBasket = 0;
  int32_t m_spinning = 0;

  static inline int32_t s_mtxCounter = 0;  // orbit frames
  static inline int32_t s_index = 0;       // the preset chosen last

 private:
  // The rim the target's team attacks.
  Vec3 Basket() const;
};
