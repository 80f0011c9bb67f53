// The scripted cameras: fixed shot lists played instead of following the play. The pre-game
// introduction (ending in a close-up of a hero player and the buzzer), the jump ball (skipped with
// CROSS), and the period-end sequence, which loops until the director leaves it. Each shot has a
// camera and a look-at point with straight drifts, a length, and flags for a cut into it, a
// dissolve out of it and a glide towards the next shot's framing.
#pragma once

#include "game/viewer/camera/CameraView.h"
#include "game/viewer/camera/PlayerCam.h"

class t_Player;

// One shot of a script.
struct t_SeqInfo {
  int32_t m_row;
  const char *m_name;
  Vec3 m_cam;        // feet; the tip-off camera's is polar (elevation, heading, distance)
  Vec3 m_look;       // feet
  Vec3 m_camDrift;   // per unit of the drift amount
  Vec3 m_lookDrift;
  float m_seconds;   // the shot lasts (int)(seconds x 30) frames
  float m_dissolve;  // seconds of the dissolve when the shot is left with one
  float m_drift;     // drift amount, scaled by the elapsed fraction
  int32_t m_cut;     // the view snaps into this shot
  int32_t m_dissolveOut;
  int32_t m_glide;   // camera and look-at move linearly to the next shot's

  int Frames() const { return int(m_seconds * 30.0f); }
};

// What the three scripts share: the script walk and the framing.
class scriptCam : public CameraView {
 public:
  static constexpr int kMaxRows = 15;

  scriptCam(const t_SeqInfo *rows, int count, int shownRows, float fov);
  ~scriptCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;
  void Update(bool unused, bool render) override;

  const t_SeqInfo &Row() const { return m_rows[m_shot]; }

  int32_t m_shot = 0;
  float m_progress = 1.0f;  // fraction of the shot still to run
  t_SeqInfo m_rows[kMaxRows];
  int32_t m_count;
  int32_t m_shown;  // rows played; reaching this one ends the script
  float m_startFov;

 protected:
  // The script ran out: post the end event (the period script loops instead).
  virtual void ScriptEnd() {}
  // After every shot change.
  virtual void ShotChanged() {}
  // The pre-game shot into the hero close-up uses its own dissolve.
  virtual void StartDissolve(float seconds);
  // CROSS skips to the last shot (the tip-off).
  virtual bool SkipPressed() { return false; }
  // Framing of row r's camera or look-at point at fraction t of the shot, in feet before the unit
  // step; look is the look-at point.
  Vec3 Frame(bool look, const Vec3 &start, float t) const;
  // The camera's units: the tip-off's polar camera is in inches already.
  bool m_camInFeet = true;
};

class pregameCam : public scriptCam {
 public:
  static constexpr int kHeroRow = 12;
  static constexpr int kCloseRow = 13;
  static const t_SeqInfo sSeqInfo[15];

  pregameCam();
  ~pregameCam() override = default;

  void Select(int instance) override;
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override;
  void UpdateTarget(Vec3 &target) override;

  // The home team's featured player: a profiled one most times, else the best rated.
  static t_Player *ChooseHero();

  static playerCam s_isoCam;
  static t_Player *s_hero;
  static Vec3 sHeroSite;  // inches
  static float heroZoom;

 protected:
  void ScriptEnd() override;
  void ShotChanged() override;
  void StartDissolve(float seconds) override;
};

class tipoffCam : public scriptCam {
 public:
  static const t_SeqInfo sSeqInfo[4];

  tipoffCam();
  ~tipoffCam() override = default;

  void Select(int instance) override;

 protected:
  void ScriptEnd() override;
  bool SkipPressed() override;
};

class periodCam : public scriptCam {
 public:
  static const t_SeqInfo sSeqInfo[8];

  periodCam();
  ~periodCam() override = default;

  // Also aims the two video-board shots at the board.
  void Select(int instance) override;
};
