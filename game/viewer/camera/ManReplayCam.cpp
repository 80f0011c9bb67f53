/*
 * Turns the pad's state into a polar camera about a movable look-at point during a manual replay.
 * UpdateTarget chooses and limits that point and leaves it in s_prevPos; GetCamPos steers
 * elevation, heading and distance round it, then pushes the result off the floor, the outer walls
 * and the backboards. State flows back too: BALL CAM's aim depends on sCartPos and the lowest aim
 * on oldymin, both left by GetCamPos. The statics outlive a replay, and Select does not itself
 * reset the last look-at point.
 */
#include "game/viewer/camera/ManReplayCam.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/ai/cammgr.h"
#include "game/ai/padmgr.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/camera/CameraPhysic.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/court/CourtViewer.h"
#include "game/viewer/icons/iconmgr.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"

const t_CamDef manReplayCam::manDef = {
    0, 0, "ManualReplay", {45, 70, 200}, {0, 60, 0}, {0, 60, 0},
    {-1000, 0, -1000}, {1000, 1000, 1000}, {0, 0, 0}, {0, 0, 0},
    {1, 1, 1}, {1, 1, 1}, 0, 65, 800, 0.03125f, 256, 0, 0, 0, {2, 2, 2}, 2};

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr int kReplayIcon = -1;  // the court viewer's replay cursor

// The pad that paused the game, or null: then no button is read and every stick rests.
const ulPad *steeringPad() {
  const int port = Controller.m_startPressedPort;
  return port >= 0 && port < soPadMgr::kPorts ? &ulpadMgr.m_pad[port] : nullptr;
}

unsigned held(const ulPad *p) { return p ? p->m_held : 0; }
unsigned pressed(const ulPad *p) { return p ? p->m_newPress : 0; }
float leftMag(const ulPad *p) { return p ? p->m_leftMag : 0.0f; }
float rightMag(const ulPad *p) { return p ? p->m_rightMag : 0.0f; }

// The backboards and their supports at the two ends, inches.
constexpr float kBoardNear = 460.0f, kBoardFar = 600.0f, kBoardLow = 100.0f, kBoardHigh = 240.0f,
                kBoardHalfWidth = 70.0f;

}  // namespace

manReplayCam::manReplayCam() {
  AddInstance(manDef);
  SetCam(manDef, false);
  m_mode = BallCam;
}

void manReplayCam::SetLabel(int mode) {
  if (mode == BallCam) {
    std::snprintf(s_target, sizeof s_target, "BALL CAM");
  } else if (mode == NetCam) {
    std::snprintf(s_target, sizeof s_target, "NET CAM");
  } else if (mode == Roaming) {
    std::snprintf(s_target, sizeof s_target, "ROAMING");
  } else if (mode >= 0 && mode < kPlayers && Player[mode].m_record) {
    // The record's name field need not end in a NUL.
    const GamePlayerData &r = Player[mode].Record();
    std::snprintf(s_target, sizeof s_target, "%.*s", int(sizeof r.m_nameText), r.m_nameText);
  } else {
    s_target[0] = '\0';
  }
  if (OverlayViewer::s_ov) OverlayViewer::s_ov->m_replayLabel = s_target;
}

int manReplayCam::NearestPlayer(const Vec3 &point) {
  int best = 0;
  float bestSq = 100000.0f;
  for (int i = 0; i < PlayerModel::s_numPlayers && i < kPlayers; ++i) {
    const Kinematics *k = PlayerModel::s_aplayermodel[i].GetKinematics();
    if (!k) continue;
    const float d = t_Physic::CalcSquareDistance(k->m_location, point);
    if (d < bestSq) {
      bestSq = d;
      best = i;
    }
  }
  return best;
}

void manReplayCam::Select(int) {
  m_mode = BallCam;
  SetLabel(m_mode);
  CameraView::Select(0);
  CourtViewer::EnableIcon(kReplayIcon, true);
}

void manReplayCam::UpdateTarget(Vec3 &target) {
  const ulPad *pad = steeringPad();
  Vec3 t = s_prevPos;
  const float m = leftMag(pad);
  if (!s_init) {
    s_init = 1;
    SetLabel(m_mode);
    CourtViewer::LockReplayIcon(false);
  }
  if (m > 0.5f) {
    m_mode = Roaming;
    SetLabel(m_mode);
    CourtViewer::LockReplayIcon(false);
  }
  bool lift = false;
  // Holding either button also blocks the sideways roaming below, even without up or down. While
  // something is being followed, t is replaced later and these 12-inch steps are lost.
  if (held(pad) & (PAD_R2 | PAD_L3)) {
    if (held(pad) & PAD_UP) t.y += 12.0f;
    if (held(pad) & PAD_DOWN) t.y -= 12.0f;
    lift = true;
  }
  if (pressed(pad) & PAD_R3) CourtViewer::EnableIcon(kReplayIcon, true);
  if (pressed(pad) & PAD_CROSS) {
    g_disolve.SetMode(Disolve::DisolveCapture);
    g_disolve.Start(1.0f, 1.0f, 0.0f);
    if (m_mode == Roaming) {
      m_mode = NearestPlayer(s_prevPos);
    } else {
      // The cycle runs BallCam -2, NetCam -1, then the players. With ten models 9 + 1 wraps to -2,
      // and -2 - 1 wraps to 9, so stepping does not land on Roaming (-3).
      m_mode += (held(pad) & PAD_R2) ? -1 : 1;
      if (m_mode < BallCam) m_mode = PlayerModel::s_numPlayers - 1;
      if (m_mode >= PlayerModel::s_numPlayers) m_mode = BallCam;
    }
    g_iconMgr.m_replayFocus = m_mode;
    soundFX.TriggerSoundFX(SfxMenuValue);
    CourtViewer::LockReplayIcon(true);
    SetLabel(m_mode);
  }

  if (m_mode >= 0) {
    const Kinematics *k = m_mode < PlayerModel::s_numPlayers ? PlayerModel::s_aplayermodel[m_mode].GetKinematics()
                                                             : nullptr;
    if (k) {
      t = k->m_location;
      // Closing in, the aim rises from his feet toward his head.
      const float distance = m_pos.z;
      if (distance < 300.0f && m_mode < kPlayers) {
        // Squaring f keeps the rise slow at first: at 150 inches f is 0.5, so an aim at height 0
        // rises a quarter of the way, to 20 inches for a height of 80.
        const float h = float(Player[m_mode].Height()), f = (300.0f - distance) / 300.0f;
        t.y += (h - t.y) * f * f;
      }
    }
  } else if (m_mode == BallCam) {
    t = BallModel::s_ballmodel[0].m_state.m_location;
    if (t.y < 48.0f) {
      // Near the ball a low ball is looked at as it is; further out the aim settles at 4 feet.
      const float d = (sCartPos - t).length();
      // At 78 inches both weights are 0.5, so a ball at 10 inches gives an aim of 29. The blend
      // reaches 48 at 156 inches, so there is no step there.
      t.y = d < 156.0f ? (1.0f - d / 156.0f) * t.y + (d / 156.0f) * 48.0f : 48.0f;
    }
  } else if (m_mode == NetCam) {
    t = sNetPos;
    if (BallModel::s_ballmodel[0].m_state.m_location.x < 0.0f) t.x = -t.x;
  } else if (!lift && m > 0.0f) {
    const float d = CameraMgr.GetRelDir(pad->m_leftDir);
    const Vec3 step = t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, 8.0f * m), d);
    t.x += step.x;
    t.z += step.z;
  }

  t.x = std::clamp(t.x, -564.0f, 564.0f);
  t.z = std::clamp(t.z, -336.0f, 336.0f);
  t.y = std::clamp(t.y, 1.0f, 1024.0f);
  // Once GetCamPos has run, oldymin is below 60 when the camera looks up from beneath. A minimum
  // of 12 inches then keeps the aim at 18 or higher, above the lowest camera.
  if (oldymin < 60.0f) t.y = std::max(t.y, oldymin + 6.0f);
  s_prevPos = t;
  CourtViewer::SetReplayIconPos(t.x / 12.0f, t.z / 12.0f);
  target = t;
}

bool manReplayCam::BackboardCollision(Vec3 &cam, Vec3 &target, const Vec3 &min, const Vec3 &max) {
  for (int i = 0; i < 3; ++i)
    if (!(cam[i] > min[i] && cam[i] < max[i])) return false;
  const float dist[6] = {cam.x - min.x, max.x - cam.x, cam.y - min.y, max.y - cam.y, cam.z - min.z, max.z - cam.z};
  int face = 0;
  // Distances are stored in min, max pairs per axis, so face / 2 is the axis and an even face is
  // the min side. With x at 590 in a box from 460 to 600, and the other faces further off, face 1
  // wins and x becomes 600.
  for (int f = 1; f < 6; ++f)
    if (dist[f] < dist[face]) face = f;
  const int axis = face / 2;
  cam[axis] = face % 2 == 0 ? min[axis] : max[axis];
  const ulPad *pad = steeringPad();
  if (leftMag(pad) > 0.5f) {
    const float d = t_Physic::ClampDirection(pad->m_leftDir + CameraView::GetDir());
    const Vec3 v = t_Physic::Rotate2DVector(Vec3(0.0f, 0.0f, -8.0f), d);
    // v points backwards, so subtracting it moves the target forwards. GetCamPos passes a copy of
    // the look-at point, so the shift affects its conversion back to polar but not s_prevPos.
    target.x -= v.x;
    target.z -= v.z;
  }
  return true;
}

void manReplayCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  const ulPad *pad = steeringPad();
  Vec3 p = m_pos;
  zoom = m_zoom;
  fov = m_fov;
  const float s = rightMag(pad);
  if (s > 0.0f) {
    switch (t_Physic::GetQuadrant(pad->m_rightDir)) {
      case 0:
        p.x += 4.0f * s;
        break;
      case 1:
        p.y -= 4.0f * s;
        break;
      case 2:
        p.x -= 4.0f * s;
        break;
      default:
        p.y += 4.0f * s;
        break;
    }
  }
  if (held(pad) & PAD_CIRCLE) p.z -= 4.0f;
  if (held(pad) & PAD_SQUARE) p.z += 4.0f;
  p.z += zoom;
  zoom = 0.0f;
  p.z = std::clamp(p.z, 40.0f, 1024.0f);
  p.x = std::clamp(p.x, -85.0f, 85.0f);
  p.y = t_Physic::ClampDirection(p.y);

  Vec3 look = s_prevPos;
  Vec3 k = CameraPhysic::PolarToCartesian(p, look);
  // Looking up from below, the camera may come down to a foot; looking down it stays higher.
  const float c = std::cos((p.x + sPolrPos.x) * 0.5f * kDegToRad);
  // c is the cosine of the mean of this and the last elevation. At level it is 1 and the minimum
  // is 60 inches; at 60 degrees c is 0.5, giving 102 looking down and 36 looking up.
  const float ymin = p.x <= 0.0f ? std::max(60.0f * c + 12.0f * (1.0f - c), 12.0f) : 60.0f * c + 144.0f * (1.0f - c);
  // The steered position is kept before any correction, so a push from a wall or backboard does
  // not alter what the user has dialled in.
  m_pos = p;
  sCartPos = k;
  if (ymin != oldymin) {
    m_minHeight = ymin;
    oldymin = ymin;
  }

  bool corrected = false;
  if (k.y < 0.0f || k.y > 1024.0f) {
    k.y = std::clamp(k.y, 0.0f, 1024.0f);
    corrected = true;
  }
  // The limit widens by half the height: at y = 100 the camera may reach x = 652. Height is
  // clamped first because the limit depends on it.
  if (std::fabs(k.x) - 602.0f > k.y / 2.0f) {
    k.x = std::copysign(602.0f + k.y / 2.0f, k.x);
    corrected = true;
  }
  if (std::fabs(k.z) - 354.0f > k.y / 2.0f) {
    k.z = std::copysign(354.0f + k.y / 2.0f, k.z);
    corrected = true;
  }
  for (int basket = 0; basket < 2; ++basket) {
    const float x = basket == 0 ? -k.x : k.x;
    const bool behind = x >= 540.0f && x <= 730.0f && std::fabs(k.z) <= 50.0f && k.y < 220.0f;
    ArenaViewer::ShowBackboardSupports(!behind, basket);
  }
  const Vec3 lo(kBoardNear, kBoardLow, -kBoardHalfWidth), hi(kBoardFar, kBoardHigh, kBoardHalfWidth);
  if (BackboardCollision(k, look, lo, hi)) corrected = true;
  if (BackboardCollision(k, look, Vec3(-hi.x, lo.y, lo.z), Vec3(-lo.x, hi.y, hi.z))) corrected = true;
  if (corrected) {
    k.y = std::max(k.y, ymin);
    p = CameraPhysic::CartesianToPolar(k, look);
    // Averaging headings of 170 and -170 would give 0, the opposite side. A gap above 90 degrees
    // therefore drops the old heading before the two positions are averaged to soften the
    // correction.
    if (std::fabs(p.y - sPolrPos.y) > 90.0f) sPolrPos.y = p.y;
    p = (p + sPolrPos) * 0.5f;
  }
  sPolrPos = p;
  pos = p;
}
