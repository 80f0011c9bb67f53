/*
 * Frames throw-ins, free throws and the pull-back by taking a preset from CameraView and then
 * replacing its look-at point, position or zoom. Select chooses the preset and resets the view's
 * flags, UpdateTarget finds the look-at point, and GetCamPos builds the camera from what
 * UpdateTarget left behind, so UpdateTarget has to run first. The inbound and free-throw cameras
 * pass that state along in static members, which all instances share. Both post an event to
 * CameraMgr when their set piece is over.
 */
#include "game/viewer/camera/SetPieceCam.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/court.h"
#include "game/ai/freethrow.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/inbound.h"
#include "game/ai/player.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/camera/GameCam.h"
#include "libraries/utilities/ul_rand.h"

// The direction starts as sine 1 and cosine 0, which makes the camera's offset from its target run
// purely along z.
float inboundCam::s_fsin = 1.0f, inboundCam::s_fcos = 0.0f;
int32_t inboundCam::bLocked = 0, inboundCam::bInFlight = 0, inboundCam::bCaught = 0;
Vec3 inboundCam::target;

int32_t freethrowCam::s_index = 0;
int32_t freethrowCam::s_bLastShot = 0;
Vec3 freethrowCam::s_LockPos;
Vec3 freethrowCam::s_site;
t_Timer freethrowCam::sTimer;

namespace {

constexpr int kHumanInbound = 1;
const int s_FreeThrowCameraTable[5] = {AboveNetMd, HiSlashMd, LoSlashMd, UnderBasketMd, VLoAngSlash};
const int s_ReplayCameraPullbackTable[3] = {UnderBasket, LoSlash, AboveNet};

bool attacksMinusX() { return t_Basket::GetDirection() < 0; }

bool humanShooter() { return FreeThrowManager.m_human != 0; }

// The followed player's skill holds a ball.
bool holdsBall(const t_Player *p) { return p && p->m_personRecord.m_ball != nullptr; }

}  // namespace

bool inboundCam::IsAppropriate() const {
  const gameCam *game = CameraMgr.m_gameCam;
  if (!game || game->m_instance != gameCam::Broadcast) return false;
  return TeamHasHumanPlayer(m_team) &&
         t_Court::IsInInboundCameraArea(InboundManager.m_spot.x, InboundManager.m_spot.z);
}

void inboundCam::Select(int) {
  // Without this, a catch left over from an earlier throw-in would make the first GetCamPos post
  // the done event at once.
  bInFlight = bCaught = bLocked = 0;
  CameraView::Select(kHumanInbound);
}

// Follows the throw-in by watching the ball's holder. A first holder sets bLocked, losing the
// holder after that sets bInFlight, and the next holder turns bInFlight into bCaught, which
// GetCamPos reports.
void inboundCam::UpdateTarget(Vec3 &t) {
  const t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  if (holder) {
    if (bInFlight) {
      bInFlight = 0;
      bCaught = 1;
    }
    const int b = t_Basket::GetIndex();
    const Vec3 &p = holder->m_playerPhysic.m_position;
    // Lead past the holder towards the attacked basket.
    const float den = b == 1 ? 499.0f - p.x : p.x + 499.0f;
    const float lead = b == 1 ? 120.0f : -120.0f;
    // With both terms zero the division would be 0/0, so the angle is set to 0 instead.
    const float a = (den == 0.0f && p.z == 0.0f) ? 0.0f : std::atan(-p.z / den);
    s_fsin = std::sin(a);
    s_fcos = std::cos(a);
    t = ClampSite(Vec3(p.x + s_fcos * lead, 50.0f, p.z + s_fsin * lead));
    if (m_hideSupports) ArenaViewer::ShowBackboardSupports(false, m_otherBasket ? 1 - b : b);
    // From here on a missing holder means a pass in the air, not a throw-in still waiting for its
    // inbounder.
    bLocked = 1;
  } else if (bLocked) {
    // The pass is in the air: the view holds still.
    t = target;
    bInFlight = 1;
  } else {
    // Nobody has held the ball yet, so the game camera supplies the target.
    s_fsin = 1.0f;
    s_fcos = 0.0f;
    if (CameraMgr.m_gameCam) CameraMgr.m_gameCam->UpdateTarget(t);
  }
  // Kept for GetCamPos, and for the frozen view while the pass is in the air.
  target = t;
}

void inboundCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  // bCaught stays set until the next Select, so every call after the catch posts the event.
  if (bCaught) CameraMgr.PostEvent(CamEvInboundDone);
  const float s = attacksMinusX() ? -30.0f : 30.0f;
  pos = Vec3(target.x - s_fcos * s, 165.0f, target.z - s_fsin * s);
  zoom = m_zoom;
  fov = m_fov;
}

bool freethrowCam::IsFacingShooter() { return s_index == UnderBasketMd || s_index == VLoAngSlash || s_index == LoSlashMd; }

void freethrowCam::Select(int) {
  // m_newView is read here, so Reset must come before Select to have a say. The branches below
  // rank a human shooter first, then the last shot, then keeping the view, and draw a random
  // preset only when none of these applies.
  m_keepView = m_newView ? 0 : 1;
  m_lastShotView = 0;
  s_bLastShot = m_player ? (FreeThrowManager.InLastShot() && holdsBall(m_player)) : 0;
  playerCam::SetTarget(FreeThrowManager.m_shooter);
  if (humanShooter()) {
    s_index = kHumanView;
    GetHeadFocus(s_LockPos);
    m_lockSite = 1;
  } else if (s_bLastShot) {
    s_index = AboveNetMd;
    m_lastShotView = 1;
    m_keepView = 0;
    m_newView = 0;
  } else if (m_keepView) {
    m_lockSite = 0;
    // This preset has its own framing in GetCamPos, which the keep-view branch there would
    // otherwise replace.
    if (s_index == VLoAngSlash) m_keepView = 0;
  } else {
    // The drift in GetCamPos grows with this count, so a new view has to start from zero.
    sTimer.Set(0, true);
    s_index = s_FreeThrowCameraTable[Random.Get(5u)];
    m_lockSite = 1;
    GetHeadFocus(s_LockPos);
  }
  CameraView::Select(s_index);
}

void freethrowCam::GetFixedSite(Vec3 &t) { t = s_LockPos; }

void freethrowCam::GetGameSite(Vec3 &t) {
  t = t_Ball::g_gameBall.m_physic.m_position;
  const bool done = humanShooter() ? t_Ball::g_gameBall.m_ai.m_holdMode == t_BallAI::HoldLastFreeThrow
                                   : FreeThrowManager.InLastShot();
  if (done) {
    m_lockSite = 0;
    CameraMgr.PostEvent(CamEvFreeThrowDone);
    // Clears m_newView, so a following Select keeps the current view unless another Reset asks for
    // a new one.
    Reset(true, false);
  }
  t.y = std::clamp(t.y, 72.0f, 108.0f);
  if (s_index != VLoAngSlash) {
    t.y = 72.0f;
    // Squeezes the ball's x to a tenth of its distance from 420 on its own side: a ball at 300
    // gives 408, so the view hardly moves sideways.
    const float s = t.x > 0.0f ? 420.0f : -420.0f;
    t.x = (t.x - s) * 0.1f + s;
  }
}

void freethrowCam::UpdateTarget(Vec3 &t) {
  if (s_index == kHumanView && !humanShooter()) {
    GameGlobals::g_bInManFreeThrow = 0;
    // Select's keep-view branch reuses s_index, so the human view must be replaced before the
    // call.
    s_index = HiSlashMd;
    Select(0);
  }
  if (FreeThrowManager.InLastShot() && holdsBall(m_player)) {
    m_lockSite = 0;
    m_lastShotView = 1;
  }
  if (m_lockSite)
    GetFixedSite(t);
  else
    GetGameSite(t);
  if (humanShooter()) {
    // The fixed view's own look-at heights; the replay views' adjustments below are not for it.
    t.y = m_newView ? 84.0f : float(m_player ? m_player->Height() : 0) + 6.0f;
    t.x = t.x > 0.0f ? 408.0f : -408.0f;
    t.z = 0.0f;
  } else if (s_index == VLoAngSlash) {
    if (!m_lockSite) {
      // k is 0 up to 336 from the centre (28 x 12) and 1 at 564 (47 x 12). A ball at x 450 gives
      // 0.5, a point half way between the previous look-at point and the new one.
      const float k = std::max((std::fabs(t.x) / 12.0f - 28.0f) / 19.0f, 0.0f);
      t.z = -96.0f * (1.0f - k);
      t = t * k + s_site * (1.0f - k);
    }
  } else if (m_newView) {
    if (s_index == AboveNetMd)
      t.y -= 12.0f;
    else
      t.y = t.y - 12.0f + float(sTimer.GetCount()) * 0.025f;
  }
  // The next call blends from this point, and the kept view places its camera by it.
  s_site = t;
}

void freethrowCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  CameraView::GetCamPos(pos, zoom, fov);
  if (attacksMinusX()) {
    if (m_mode == 1)
      pos.x = -pos.x;
    else
      pos.y = -pos.y;
  }
  if (humanShooter()) {
    if (m_newView) {
      fov = 55.0f;
      zoom = 300.0f;
      pos.x = 20.0f;
      pos.y = 15.0f;
      // Ends the opening frame of the human view; from now on UpdateTarget looks at the shooter's
      // height plus 6 instead of 84.
      m_newView = 0;
    }
    return;
  }
  if (m_lastShotView) {
    if (CameraMgr.m_gameCam) CameraMgr.m_gameCam->GetCamPos(pos, zoom, fov);
    return;
  }
  if (m_keepView) {
    pos = Vec3(s_site.x, 256.0f, s_site.z + 420.0f);
    return;
  }
  if (s_index == VLoAngSlash && !s_bLastShot) {
    zoom += 12.0f;
    return;
  }
  if (!m_newView) return;
  // Ends the zoom 100 short of the locked head: a camera 500 away gets 400.
  zoom = (pos - s_LockPos).length() - 100.0f;
  if (s_index == VLoAngSlash) return;
  // The view drifts slowly while it stands.
  const float drift = float(sTimer.GetCount()) * 0.1f;
  if (s_index == AboveNetMd)
    pos.x += pos.x > 0.0f ? -drift : drift;
  else if (s_index == UnderBasketMd) {
    pos.z -= drift;
    zoom += drift;
  } else {
    zoom += drift;
  }
  // The drift stands still during a pause because its frame count does.
  if (!GameState.IsGamePaused()) sTimer.Increment();
}

void pullbackCam::Select(int) { CameraView::Select(s_ReplayCameraPullbackTable[Random.Get(3u)]); }

// Looks at a fixed point on the line z 0. The incoming x survives only for a preset other than the
// three, and the sign follows the direction of attack.
void pullbackCam::UpdateTarget(Vec3 &t) {
  float x = t.x;
  if (m_instance == AboveNet)
    x = -300.0f;
  else if (m_instance == UnderBasket || m_instance == LoSlash)
    x = -250.0f;
  if (attacksMinusX()) x = -x;
  t = Vec3(x, 40.0f, 0.0f);
}

void pullbackCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  CameraView::GetCamPos(pos, zoom, fov);
  if (!attacksMinusX()) pos.x = -pos.x;
  if (m_instance == UnderBasket)
    zoom = 250.0f;
  else if (m_instance == AboveNet)
    zoom = 400.0f;
  else if (m_instance == LoSlash)
    zoom = 600.0f;
}
