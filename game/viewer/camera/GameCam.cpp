/*
 * Follows the ball for the chosen camera preset. UpdateTarget takes the look-at point from the
 * holder, the referee or the loose ball and keeps it in s_lastTarget, which GetCamPos reads, so it
 * has to run first. GetCamPos starts from the row's placement and applies tilt, mirroring, the aim
 * at the reference point and zoom, in that order.
 */
#include "game/viewer/camera/GameCam.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/court.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "libraries/stats/lowmem.h"

Vec3 gameCam::s_lastTarget;

namespace {

t_Player *ballHolder() { return t_Ball::g_gameBall.m_ai.m_holder; }

// The preset's signed setting bytes.
int zoomByte(int preset) { return CamOption(LowmemGameOptions::CameraZoom + preset); }
// The byte is centred on 32, so a stored 20 is a tilt of -12.
int tiltSetting(int preset) { return CamOption(LowmemGameOptions::CameraTilt + preset) - 32; }
bool closeUpOn(int preset) { return CamOption(LowmemGameOptions::CameraCloseUp + preset) != 0; }

}  // namespace

void gameCam::UpdateTarget(Vec3 &t) {
  Vec3 p;
  const t_BallAI &ai = t_Ball::g_gameBall.m_ai;
  if (ai.m_holder) {
    p = ai.m_holder->m_playerPhysic.m_position;
    // At or below 54 inches the point stays at 78, so the view rises only once y passes 54.
    p.y = std::max(p.y, 54.0f) + 24.0f;
  } else if (ai.m_refereeHolder) {
    p = ai.m_refereeHolder->m_refPhysic.m_position;
    p.y = std::max(p.y, 54.0f) + 24.0f;
  } else {
    p = t_Ball::g_gameBall.m_physic.m_position;
    p.y = std::max(p.y, 72.0f);
  }
  s_lastTarget = p;
  t = p;
  if (m_hideSupports) {
    const int basket = t_Basket::GetIndex();
    ArenaViewer::ShowBackboardSupports(false, m_otherBasket ? 1 - basket : basket);
  }
}

bool gameCam::CloseUpInKey() const {
  return closeUpOn(m_instance) && ballHolder() && t_Court::IsInCloseUpArea(ballHolder());
}

bool gameCam::CloseUpOuterArea() const {
  return closeUpOn(m_instance) && ballHolder() && t_Court::IsInOuterCloseUpArea(ballHolder());
}

void gameCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  CameraView::GetCamPos(pos, zoom, fov);
  const int p = m_instance;
  const float tilt = float(tiltSetting(p));
  if (m_mode == 1) {
    if (p == Overhead) {
      const float x0 = pos.x, x1 = x0 + 20.0f * tilt;
      // Keeps the camera out of the band between -x0 and x0. With x0 = 100, a tilt of -3 gives 40
      // and stays at 100, -7 gives -40 and goes to -100, and -12 gives -140, which is kept.
      if (x1 < x0 && x1 >= 0.0f)
        pos.x = x0;
      else
        pos.x = (-x0 < x1 && x1 <= 0.0f) ? -x0 : x1;
    } else {
      pos.y = std::max(pos.y + 6.0f * tilt, 54.0f);
    }
  } else {
    pos.x = std::clamp(pos.x + 0.7f * tilt, 5.0f, p == Shooter ? 40.0f : 80.0f);
  }
  bool mirrored = false;
  if (m_mirror && t_Basket::GetDirection() < 0) {
    if (m_mode == 1)
      pos.x = -pos.x;
    else
      pos.y = -pos.y;
    mirrored = true;
  }
  const Vec3 &T = s_lastTarget;
  if (m_aimAtReference) {
    Vec3 r = mirrored ? m_refB : m_refA;
    // Within 240 inches of a corner at (564, 300) the reference point slides along x by up to 180:
    // at 120 inches k is 0.5 and the shift 90.
    const float dx = 564.0f - std::fabs(T.x), dz = 300.0f - std::fabs(T.z);
    const float d2 = dx * dx + dz * dz;
    if (d2 < 57600.0f) {
      float k = std::max(0.0f, 1.0f - std::sqrt(d2) / 240.0f);
      if (mirrored) k = -k;
      r.x -= 180.0f * k;
    }
    pos.y = float(std::atan2(double(r.z - T.z), double(-(r.x - T.x))) * (180.0 / 3.1415927410125732) + 90.0);
  }
  if (GameState.m_state != t_GameState::FreeThrow) {
    const bool outer = CloseUpOuterArea(), key = CloseUpInKey();
    const int b = zoomByte(p);
    if (outer || key) {
      // With b = 31 half of m_closeUpZoom is added in the key and a quarter in the outer area; at
      // 63 nothing is.
      float add = m_closeUpZoom * float(63 - b) / 64.0f;
      if (!key) add *= 0.5f;
      zoom += add;
    } else if (p == Broadcast && T.z > 0.0f) {
      zoom -= T.z * 0.125f;
    }
    // A byte of 32 is neutral and 48 adds half of m_zoomRange.
    zoom += float(b - 32) / 32.0f * m_zoomRange;
  }
}
