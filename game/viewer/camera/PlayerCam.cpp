/*
 * Aims at a player's joint and keeps a close shot at a distance set by his height. Select picks a
 * preset and a focus kind; after that UpdateTarget turns the focus kind into a joint and asks the
 * model for its world position, while GetCamPos holds the preset's place and returns a zoom that
 * does the moving. The distance state is static, one for heroCam and one for subCam, and Select
 * must clear haveVel so that a new shot does not measure speed from the last shot's target.
 */
#include "game/viewer/camera/PlayerCam.h"

#include <algorithm>
#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/cammgr.h"
#include "game/ai/player.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/ee/kernel.h"

t_ShotDistance heroCam::s_shot;
int32_t heroCam::s_basketSel = 0;
t_ShotDistance subCam::s_shot;

namespace {

const int s_ReplayCameraHeroTable[4] = {IsoTight, UnderBasketMd, LoSlashMd, AboveNetMd};
const int s_ReplayCameraFoulTable[5] = {IsoTight, UnderBasket, LoSlash, UnderJumbo, AboveNetMd};
const int s_ReplayCameraDunkCelebrationTable[4] = {UnderBasket, UnderBasketMd, LoSlash, AboveNet};

float playerHeight(const t_Player *p) { return p ? float(p->Height()) : 0.0f; }

}  // namespace

kinematicsCam::kinematicsCam() { m_instance = -1; }

Vec3 kinematicsCam::GetFocusPoint(int joint, const Vec3 *offset) const {
  if (!m_model) {
    scePrintf("no model to focus on!\n");
    return m_target;
  }
  Vec3 out;
  m_model->GetJointWorldLocation(joint, offset ? *offset : Vec3::ZERO, out);
  return out;
}

void kinematicsCam::UpdateTarget(Vec3 &t) {
  t = GetFocusPoint(m_joint, nullptr);
  t.y = std::max(t.y, 24.0f);
}

void kinematicsCam::Select(int instance) {
  if (!m_model) scePrintf("no kinmodel targeted!\n");
  CameraView::Select(instance);
}

void kinematicsCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) { CameraView::GetCamPos(pos, zoom, fov); }

void kinematicsCam::Update(bool unused, bool render) { CameraView::Update(unused, render); }

void playerCam::SetTarget(t_Player *player) {
  m_player = player;
  m_model = player ? player->m_model : nullptr;
}

void playerCam::Select(int instance) {
  if (!m_player) scePrintf("no player targeted!\n");
  kinematicsCam::Select(instance);
}

void playerCam::UpdateTarget(Vec3 &t) {
  switch (m_focusKind) {
    case FocusHalf:
      GetHalfFocus(t);
      break;
    case FocusFull:
      GetFullFocus(t);
      break;
    case FocusHead:
      GetHeadFocus(t);
      break;
    default:
      GetHeroFocus(t);
      break;
  }
}

void playerCam::GetFullFocus(Vec3 &t) {
  m_joint = JointRoot;
  kinematicsCam::UpdateTarget(t);
}

void playerCam::GetHeroFocus(Vec3 &t) {
  m_joint = JointLowerTorso;
  kinematicsCam::UpdateTarget(t);
}

void playerCam::GetHeadFocus(Vec3 &t) {
  m_joint = JointHead;
  kinematicsCam::UpdateTarget(t);
}

void playerCam::GetHalfFocus(Vec3 &t) {
  const Vec3 a = GetFocusPoint(JointNeck, nullptr);
  const Vec3 up(0.0f, 0.5f, 0.0f);
  const Vec3 b = GetFocusPoint(JointHead, &up);
  t = Vec3(b.x, a.y, b.z);
}

float t_ShotDistance::Zoom(const Vec3 &T, const Vec3 &pos, float wanted, float firstWanted) {
  const float d = (T - pos).length();
  float X = wanted;
  if (haveVel) {
    dvec = T - oldpos;
    velocity = dvec.length();
    // A player standing still keeps the plain distance (and no direction can be taken).
    if (velocity > 0.0f) {
      const Vec3 n = (T - pos).normalizedOrZero();
      dvec = dvec.normalizedOrZero();
      // Moving straight towards the camera or across its view gives c = 1, straight away gives -1.
      // At 10 inches a call that makes k 0.5 or -0.5, so a wanted 80 inches becomes 120 or 40.
      const float c = std::clamp(1.0f - 2.0f * dvec.dot(n), -1.0f, 1.0f);
      const float k = std::min(c * velocity / 20.0f, 1.0f);
      X *= 1.0f + k;
    }
  } else {
    X = firstWanted;
  }
  oldpos = T;
  haveVel = 1;
  // The result is the travel towards the target: from 300 inches away with 120 wanted it is 180.
  return d - X;
}

heroCam::heroCam() { m_useHistory = 1; }

void heroCam::Select(int) {
  s_shot.haveVel = 0;
  int instance;
  if (m_shotType == FoulTable) {
    instance = s_ReplayCameraFoulTable[Random.Get(5u)];
    m_focusKind = FocusHero;
  } else if (m_shotType == DunkCelebration) {
    instance = s_ReplayCameraDunkCelebrationTable[Random.Get(4u)];
    m_focusKind = FocusHalf;
  } else {
    // One draw in four takes FocusHero, which GetCamPos gives the wider distance of two heights.
    m_focusKind = Random.Get(4u) == 0 ? FocusHero : FocusHalf;
    instance = s_ReplayCameraHeroTable[Random.Get(4u)];
  }
  playerCam::Select(instance);
  s_basketSel = t_Basket::GetIndex();
  if (m_mirrorPos && s_basketSel == 1) m_pos.x = -m_pos.x;
  m_timer.Set(kShotFrames, false);
}

void heroCam::UpdateTarget(Vec3 &t) {
  playerCam::UpdateTarget(t);
  if (m_instance != AboveNetMd) return;
  // The look-at point stays within a wedge that narrows towards the end line behind the camera.
  const float x = s_basketSel == 1 ? -t.x : t.x;
  // Behind the end line the wedge is closed.
  const float lim = std::max((564.0f - x) * 0.4f, 0.0f);
  // At x = 314 the limit is 100 inches, and at midcourt about 226. The max above also keeps the
  // lower bound from passing the upper one, which std::clamp requires.
  t.z = std::clamp(t.z, -lim, lim);
}

void heroCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  m_timer.Decrement();
  // Nothing latches here: the event is posted again on each call once the time is up, and also as
  // soon as the director's m_heroShot is clear.
  if (m_timer.IsExpired() || m_timer.GetCount() == 0) CameraMgr.PostEvent(CamEvHeroDone);
  if (!CameraMgr.m_heroShot) CameraMgr.PostEvent(CamEvHeroDone);
  pos = m_pos;
  const float h = playerHeight(m_player);
  float f = 2.0f;
  if (m_focusKind == FocusHalf)
    f = (m_instance == AboveNet || m_instance == UnderBasket || m_instance == LoSlash || m_instance == UnderJumbo)
            ? 1.2f
            : 1.0f;
  const float d = (m_target - pos).length();
  // A 72-inch player is held at 144 inches for FocusHero, at 86.4 for half focus on the four
  // listed presets and at 72 on the rest. The first call uses at most 30 inches, so the shot opens
  // tight on him.
  zoom = s_shot.Zoom(m_target, pos, h * f, std::min(d, 30.0f));
  fov = 55.0f;
}

subCam::subCam() {
  m_useHistory = 1;
  m_mirrorPos = 0;
}

void subCam::Select(int) {
  s_shot.haveVel = 0;
  scePrintf("SUBCAM select\n");
  if (!m_player) scePrintf("SUBCAM: no player target selected!\n");
  m_focusKind = FocusHero;
  Vec3 t = m_target;
  UpdateTarget(t);
  playerCam::Select(IsoTight);
}

void subCam::GetCamPos(Vec3 &pos, float &zoom, float &fov) {
  if (!CameraMgr.m_heroShot) CameraMgr.PostEvent(CamEvSubstitutionDone);
  pos = m_pos;
  const float d = (m_target - pos).length();
  // The shot opens at half the distance, then goes to two player heights. No timer runs here; the
  // director's flag ends the shot.
  zoom = s_shot.Zoom(m_target, pos, 2.0f * playerHeight(m_player), d * 0.5f);
  fov = 55.0f;
}
