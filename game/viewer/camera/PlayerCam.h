// Cameras that follow one player's body instead of the ball: a joint of a character model
// (kinematicsCam), a player's body part (playerCam), and the director's close shots of the focus
// player after a basket (heroCam) and of the player who leaves the court (subCam).
#pragma once

#include "game/viewer/camera/CameraView.h"

class HumanModel;
class t_Player;

class kinematicsCam : public CameraView {
 public:
  // Joints of the player skeleton the cameras frame.
  enum Joint { JointRoot = 0, JointLowerTorso = 2, JointNeck = 4, JointHead = 5 };

  kinematicsCam();
  ~kinematicsCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;
  void Update(bool unused, bool render) override;

  // World position (inches) of the joint, or of an offset (feet, in the joint's frame) from it;
  // without a model the last look-at point.
  Vec3 GetFocusPoint(int joint, const Vec3 *offset) const;

  int32_t m_joint = JointRoot;
  HumanModel *m_model = nullptr;
};

class playerCam : public kinematicsCam {
 public:
  enum FocusKind { FocusHalf = 0, FocusHero = 1, FocusFull = 2, FocusHead = 3 };

  playerCam() = default;
  ~playerCam() override = default;

  using CameraView::SetTarget;
  // The player and his model.
  void SetTarget(t_Player *player);
  void Select(int instance) override;
  void UpdateTarget(Vec3 &target) override;

  void GetFullFocus(Vec3 &target);
  void GetHeroFocus(Vec3 &target);
  void GetHeadFocus(Vec3 &target);
  // The neck's height under the head's point.
  void GetHalfFocus(Vec3 &target);

  int32_t m_focusKind = FocusFull;
  t_Player *m_player = nullptr;
  int32_t m_mirrorPos = 1;  // mirror the row's x for the +x basket
};

// How far the eye of a close shot stands from the player: in proportion to his height, pushed back
// while he runs towards the camera. One set per camera.
struct t_ShotDistance {
  int32_t haveVel = 0;  // a previous target is known
  float velocity = 0.0f;
  Vec3 oldpos;
  Vec3 dvec;

  // The zoom that puts the eye wanted inches (first: firstWanted) from the target.
  float Zoom(const Vec3 &target, const Vec3 &pos, float wanted, float firstWanted);
};

class heroCam : public playerCam {
 public:
  enum ShotType { HeroTable = 0, HeroReplay = 1, FoulTable = 2, DunkCelebration = 3 };
  static constexpr int kShotFrames = 75;

  heroCam();
  ~heroCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  int32_t m_shotType = HeroTable;

  static t_ShotDistance s_shot;
  static int32_t s_basketSel;  // the basket attacked at the selection
};

class subCam : public playerCam {
 public:
  subCam();
  ~subCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;

  static t_ShotDistance s_shot;
};

// Instances of the replay presets (rows 9-22 of the camera table).
enum ReplayPreset {
  AboveNetMd = 0, AboveNet, UnderBasketMd, UnderBasket, VLoAngSlash, LoSlashMd, LoSlash,
  HiSlashMd, HiSlash, MidCourt, IsoTight, UnderJumbo, POV, Rafter,
};
