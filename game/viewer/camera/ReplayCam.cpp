/*
 * Films a recorded shot from a preset placed for the basket being attacked. Select draws the
 * preset, mirrors it and clears the basket latch; UpdateTarget then reads the recorded ball state
 * and possession to aim at the player, the ball or the basket, and sets m_holderSeen and
 * m_lookAtBasket. GetCamPos uses those two flags to choose how close to stand, and while spinning
 * swaps the fixed place for an orbit about the target.
 */
#include "game/viewer/camera/ReplayCam.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/player.h"
#include "game/ai/replayaction.h"
#include "game/ai/rules.h"
#include "game/viewer/Replay.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/camera/CameraPhysic.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/ee/kernel.h"

const int autoReplayCam::s_ReplayCameraJumperTable[7] = {IsoTight, UnderBasketMd, HiSlashMd, LoSlashMd,
                                                         UnderJumbo, VLoAngSlash, AboveNetMd};
const int autoReplayCam::s_ReplayCameraDunkTable[5] = {HiSlashMd, LoSlashMd, UnderJumbo, VLoAngSlash, AboveNetMd};

Vec3 autoReplayCam::Basket() const { return m_player ? t_Basket::GetPosition(m_player) : t_Basket::position[1]; }

void autoReplayCam::Select(int) {
  m_spinning = 0;
  if (!m_player) scePrintf("autoreplay NO player target selected\n");
  const Vec3 f = GetFocusPoint(JointRoot, nullptr);
  // AboveNetMd is last in both tables, so shortening the draw by one rules it out for a target
  // beyond 504 inches. The order of the tables matters for that reason.
  const unsigned drop = std::fabs(f.x) > 504.0f ? 1 : 0;
  int index = AboveNetMd;
  bool stop = false;
  if (m_shotType == DunkTable) {
    index = s_ReplayCameraDunkTable[Random.Get(unsigned(s_iSizeDunkTable) - drop)];
  } else if (m_shotType == JumpShotTable) {
    index = s_ReplayCameraJumperTable[Random.Get(unsigned(s_iSizeJumperTable) - drop)];
  } else {
    scePrintf("autoreplay: unknown shot type!\n");
    stop = true;
  }
  s_index = index;
  m_lookAtBasket = 0;
  playerCam::Select(index);
  if (m_mirrorPos && Basket().x < 0.0f) m_pos.x = -m_pos.x;
  if (stop) ReplayAction::Stop();
}

void autoReplayCam::UpdateTarget(Vec3 &target) {
  const Vec3 b = Basket();
  const Vec3 ball = BallModel::s_ballmodel[0].m_state.m_location;
  const int mode = Replay::g_replay.GetBallState();
  const int index = m_player && m_player->m_team >= 0 ? m_player->m_team * 5 + m_player->m_position : -1;
  bool follow = false;
  if (mode == t_BallAI::HoldDead) {
    if (m_shotType == DunkTable) {
      if (m_instance != AboveNetMd)
        follow = true;
      else
        m_lookAtBasket = 1;
    }
  } else if (index >= 0 && Replay::g_replay.GetBallPossession() == index) {
    follow = true;
    m_holderSeen = 1;
  } else if (mode == t_BallAI::HoldNone) {
    ReplayAction::Stop();
    follow = true;
  }
  Vec3 t;
  if (follow) {
    kinematicsCam::UpdateTarget(t);
    if (m_shotType == DunkTable) {
      // The aim slides from the dunker to a foot above the rim as the ball comes near it.
      const Vec3 r(t.x < 0.0f ? -499.0f : 499.0f, 132.0f, 0.0f);
      // Within 24 inches of r the aim is r itself, and from 204 inches outwards it is the player;
      // at 114 inches k is 0.5, halfway between.
      float k = std::max((ball - r).length() - 24.0f, 0.0f);
      if (k < 180.0f) {
        k /= 180.0f;
        t = t * k + r * (1.0f - k);
      }
    }
  } else {
    t = ball;
    // Absolute x lets either end match. Once the ball has been above the rim the flag stays set,
    // so the aim remains on the basket as the ball drops, until a tip-in or follow-up clears it.
    const bool aboveRim = ball.z > b.z - 10.0f && ball.z < b.z + 10.0f && std::fabs(ball.x) > std::fabs(b.x) - 10.0f &&
                          std::fabs(ball.x) < std::fabs(b.x) + 10.0f && ball.y > b.y;
    if (aboveRim) {
      t = b;
      m_lookAtBasket = 1;
    } else if (m_player && (m_player->m_action.IsActionTipin() || m_player->m_action.IsActionFollowup())) {
      m_lookAtBasket = 0;
    } else if (m_lookAtBasket) {
      t = b;
    }
    t.y = std::clamp(t.y, 48.0f, 1000.0f);
  }
  if (s_index == AboveNetMd) {
    const float l = std::fabs(t.x) / 47.0f * 60.0f + 30.0f;
    t.z = std::clamp(t.z, -l, l);
  }
  target = t;
  if (m_hideSupports) {
    const int basket = t.x >= 0.0f ? 1 : 0;
    ArenaViewer::ShowBackboardSupports(false, m_otherBasket ? 1 - basket : basket);
  }
}

void autoReplayCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  const Vec3 t = m_target;
  pos = m_pos;
  if (m_spinning) {
    Vec3 polar = CameraPhysic::CartesianToPolar(m_pos, t);
    // Four degrees a frame complete the turn in 90 frames, and the cap at 360 then holds the
    // camera at its starting heading. The angle is added afresh to the heading of m_pos, so errors
    // do not build up.
    polar.y += float(std::min(4 * s_mtxCounter, 360));
    if (polar.y > 180.0f) polar.y -= 360.0f;
    if (m_mode != 2) SetPolarMode();
    pos = polar;
    ++s_mtxCounter;
  }
  fov = 55.0f;
  const float dist = (t - m_pos).length();
  const int mode = Replay::g_replay.GetBallState();
  const bool inFlight = mode == t_BallAI::HoldShot || mode == t_BallAI::HoldMissedShot || mode == t_BallAI::HoldDead;
  if (inFlight && !m_lookAtBasket && (m_shotType == JumpShotTable || !m_holderSeen)) {
    // For a shot in flight the eye stands 145 inches off: a distance of 400 gives a zoom of 255,
    // and a nearer camera gets 0 rather than backing away.
    zoom = std::max(dist - 145.0f, 0.0f);
    return;
  }
  // The player of the last possession becomes the target; a record that names nobody keeps the
  // target there is.
  if (t_Player *last = GameRules.m_lastPossession.m_player) SetTarget(last);
  const float h = m_player ? float(m_player->Height()) : 72.0f;
  zoom = std::max(dist - 3.0f * h, 0.0f);
}
