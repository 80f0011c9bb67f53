// The starters of the set pieces and of the moments around play: the tip-off stance, jump and
// fluffs, the free-throw routine and the lane players' fluffs, the warm-up idle, foul reactions,
// the celebration's end, stumbles, falls and getting up.
#include "game/ai/action.h"
#include "game/ai/freethrow.h"
#include "game/ai/fouls.h"
#include "game/ai/gamestate.h"
#include "game/ai/head.h"
#include "game/ai/player.h"
#include "game/ai/playerevent.h"
#include "game/ai/tipoff.h"
#include "game/ai/warmup.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"

namespace {

using EndFn = void (*)(t_Player *);
using P = PersonPhysic;

constexpr int kBlend = 9;

int ShootingHand(const t_Player *p) { return p->m_record && p->m_record->m_hand ? 1 : 0; }

// Hand 1 when the last random value falls in the lower half (no new draw).
int RandomHand() { return Random.PercentLast(50) ? 1 : 0; }

// The clip's frame events: the event animation, an end callback and an optional framed one.
void ArmEvents(t_Player *p, int clip, EndFn end, EndFn atFrame = nullptr, t_SemanticsFrame frame = t_SemanticsFrame()) {
  t_Event<t_Player, int> &events = p->m_events;
  events.m_eventAnimation = clip;
  if (end) events.m_endEvent = end;
  if (atFrame) {
    events.m_triggerFrame = t_Frame(frame).Value();
    events.m_frameEvent = atFrame;
  }
}

// Root motion at full length, in the model and in the physics.
void FullTranslation(t_Player *p) { ResetScale(p); }

}  // namespace

// The protocol's common steps for these starters: cleared, root motion on, the clip played at the
// player's rate, the physics told it stands still with the hand, the type and its bit.
int t_Action::StartSetPiece(int clip, int hand, int blend, short flags, int physAction, int type) {
  ClearAction();
  m_xzTranslation = 1;
  Play(clip, hand, blend, flags);
  if (physAction) Physic().ForceAction(physAction);
  Physic().ForceHand(hand);
  SetActionFlag(type);
  return 1;
}

// The free-throw clips that keep the running action: no clear, no rate change.
void t_Action::PlayKeepingAction(int clip, int hand, int blend) {
  m_animation = clip;
  m_hand = hand ? SequenceInfo::Left : SequenceInfo::Right;
  if (!m_owner->m_model) return;
  SequenceInfo request{clip, m_hand};
  m_owner->m_model->PlayAnimation(request, blend, 0, true);
}

void t_Action::LockOtherFoot() { LockFoot(!ShootingHand(m_owner)); }

int t_Action::SetActionTipOffIdle() {
  if (IsActionCritical()) return 0;
  StartSetPiece(290, 0, kBlend, 0, P::PhysStand, ActionStand);
  // The stance plays, but the caller is told nothing started.
  return 0;
}

int t_Action::SetActionTipOff() {
  if (IsActionCritical()) return 0;
  Physic().SetModelPosition();
  StartSetPiece(58, 0, 0, 0, P::PhysStand, ActionTipOff);
  ArmEvents(m_owner, 58, fe_TipOffEndFrame, fe_TipOffLandFrame, t_SemanticsFrame::LastJumpFrame(m_owner, 58));
  // The jump is not stretched by the player's size.
  FullTranslation(m_owner);
  return 1;
}

int t_Action::SetActionTipOffFluff(int index) {
  static constexpr int kClips[] = {269, 277, 329, 246, 270, 287, 360, 361, 359};
  if (IsActionCritical() || IsAction(ActionFluff)) return 0;
  const int clip = index >= 0 && index < int(std::size(kClips)) ? kClips[index] : 271;
  StartSetPiece(clip, ShootingHand(m_owner), kBlend, 0, P::PhysStand, ActionFluff);
  ArmEvents(m_owner, clip, fe_TipOffFluffEndFrame);
  return 1;
}

int t_Action::SetActionWarmupIdle() {
  if (IsActionCritical() || IsAction(ActionFluff)) return 0;
  StartSetPiece(271, ShootingHand(m_owner), kBlend, 0, P::PhysStand, ActionFluff);
  ArmEvents(m_owner, 271, fe_WarmupIdleEndFrame);
  return 1;
}

int t_Action::SetActionFreeThrowStand() {
  PlayKeepingAction(16, m_hand, kBlend);
  LockOtherFoot();
  ArmEvents(m_owner, 16, fe_FreeThrowStandEndFrame);
  return 1;
}

int t_Action::SetActionFreeThrowSetHuman() {
  const int hand = ShootingHand(m_owner);
  StartSetPiece(14, hand, 3, 0, P::PhysStand, ActionFreeThrow);
  if (m_owner->m_model) m_owner->m_model->SetAnimTime(0.0f);
  LockOtherFoot();
  ArmEvents(m_owner, 14, fe_freeThrowSetEnd);
  Physic().SetMovingLock(true);
  HeadAI::m_bShootingFreeThrow = 1;
  return 1;
}

int t_Action::SetActionFreeThrowSet2() {
  const int hand = ShootingHand(m_owner);
  PlayKeepingAction(14, hand, kBlend);
  m_xzTranslation = 1;
  LockOtherFoot();
  ArmEvents(m_owner, 14, fe_FreeThrowSetEndFrame);
  Physic().ForceAction(P::PhysStand);
  Physic().ForceHand(hand);
  Physic().SetMovingLock(false);
  SetActionFlag(ActionFreeThrow);
  HeadAI::m_bShootingFreeThrow = 1;
  return 1;
}

int t_Action::SetActionFreeThrowShoot() {
  StartSetPiece(15, ShootingHand(m_owner), 0, 0, P::PhysStand, ActionFreeThrow);
  LockOtherFoot();
  ArmEvents(m_owner, 15, nullptr, fe_FreeThrowReleaseFrame, t_SemanticsFrame::LastBallFrame(m_owner, 15));
  Physic().SetMovingLock(false);
  return 1;
}

int t_Action::SetActionFreeThrow(bool force) {
  if (!force && IsActionCritical()) return 0;
  int clip;
  EndFn end;
  if (m_owner->m_record && m_owner->m_record->m_ownFreeThrow) {
    // His own routine: the stretch, with the ball or without it.
    clip = HoldsBall() ? 16 : 286;
    end = fe_FreeThrowStretchEndFrame;
  } else if (Random.Percent(50)) {
    clip = 16;
    end = fe_FreeThrowStretchEndFrame;
  } else {
    clip = 13;
    end = m_owner->IsHumanPlayer() ? fe_FreeThrowDribbleEndFrame : fe_FreeThrowDribbleEndFrameCPU;
  }
  StartSetPiece(clip, ShootingHand(m_owner), kBlend, 0, P::PhysStand,
                FreeThrowManager.m_human ? ActionFreeThrow : ActionFreeThrowRoutine);
  LockOtherFoot();
  ArmEvents(m_owner, clip, end);
  return 1;
}

int t_Action::SetActionFreeThrowDribble(bool human) {
  PlayKeepingAction(13, m_hand, kBlend);
  LockOtherFoot();
  ArmEvents(m_owner, 13, human ? fe_FreeThrowDribbleEndFrame : fe_FreeThrowDribbleEndFrameCPU);
  return 1;
}

int t_Action::SetActionFreeThrowFluff(int index) {
  struct Fluff {
    int clip;
    int hand;  // -1 random
    bool lockFoot;
  };
  static constexpr Fluff kFluffs[] = {{269, -1, true},  {270, -1, true}, {276, -1, false},
                                      {277, -1, false}, {278, -1, false}, {274, 0, true},
                                      {275, 0, true},   {272, 1, true},  {273, 1, true}};
  static constexpr Fluff kOther = {271, -1, false};
  if (IsActionCritical() || IsAction(ActionFluff)) return 0;
  const Fluff &f = index >= 0 && index < int(std::size(kFluffs)) ? kFluffs[index] : kOther;
  const int hand = f.hand < 0 ? RandomHand() : f.hand;
  StartSetPiece(f.clip, hand, kBlend, 0, P::PhysStand, ActionFluff);
  if (f.lockFoot) LockFoot(hand);
  ArmEvents(m_owner, f.clip, fe_FreeThrowFluffEndFrame);
  return 1;
}

int t_Action::SetActionFoulReaction(bool fouler) {
  if (IsActionCritical()) return 0;
  int clip;
  int face = -1;
  float seconds = 0.0f;
  if (fouler) {
    switch (Random.Get(3u)) {
      case 0: clip = 268, face = t_HeadPhysic::faceCalledForFoul, seconds = 1.2f; break;
      case 1: clip = 249, face = t_HeadPhysic::faceCalledForFoul, seconds = 1.75f; break;
      default: clip = 282; break;
    }
  } else if (Random.Get(2u) == 1) {
    clip = 255, face = t_HeadPhysic::faceFouled, seconds = 1.0f;
  } else {
    clip = 348, face = t_HeadPhysic::faceFouled, seconds = 2.0f;
  }
  if (face >= 0) m_owner->m_head.AnimateFace(t_HeadPhysic::FacialEvent(face), seconds);
  StartSetPiece(clip, RandomHand(), kBlend, 0, P::PhysStand, ActionReaction);
  ArmEvents(m_owner, clip, fouler ? fe_FoulerEndFrame : fe_FouleeEndFrame);
  return 1;
}

int t_Action::SetCelebrationEndAction() {
  if (IsActionCritical()) return 0;
  StartSetPiece(255, ShootingHand(m_owner), kBlend, 0, P::PhysStand, ActionReaction);
  ArmEvents(m_owner, 255, fe_CelebrationEndFrame);
  // He turns toward the centre line.
  Physic().SetTargetDirection(Physic().m_position.x < 0.0f ? 90.0f : -90.0f);
  return 1;
}

// Down on the floor until the end callback moves him on.
void t_Action::MarkDown() {
  FullTranslation(m_owner);
  m_owner->m_state[2] = Person::SetPieceFalling;
}

int t_Action::SetActionStumble(QuadrantType quadrant) {
  if (IsActionCritical() || HoldsBall()) return 0;
  int clip = 350, hand = 0;
  switch (quadrant) {
    case 0: clip = 351; break;
    case 1: clip = 352, hand = 1; break;
    case 3: clip = 352; break;
    default: break;
  }
  StartSetPiece(clip, hand, kBlend, 0, 0, ActionFall);
  ArmEvents(m_owner, clip, fe_StumbleEndFrame);
  MarkDown();
  return 1;
}

int t_Action::SetActionFall(QuadrantType quadrant) {
  if (IsActionCritical()) return 0;
  int clip = 279, hand = 0;
  EndFn end = fe_FallEndFrameBackRight;
  switch (quadrant) {
    case 0: clip = 280, end = fe_FallEndFrameFrontRight; break;
    case 1: clip = 281, hand = 1, end = fe_FallEndFrameSideLeft; break;
    case 3: clip = 281, end = fe_FallEndFrameSideRight; break;
    default: break;
  }
  StartSetPiece(clip, hand, kBlend, AnimAction::FlagLockOrientation, 0, ActionFall);
  ArmEvents(m_owner, clip, end, fe_FallSoundFrame, t_SemanticsFrame::LastFallFrame(m_owner, clip));
  MarkDown();
  return 1;
}

int t_Action::SetActionGetUp(int quadrant) {
  if (IsActionCritical()) return 0;
  // Quicker get-ups while the ball is live.
  const bool live = GameState.IsState(t_GameState::InPlay, 0);
  int clip = live ? 322 : 283, hand = 0;
  switch (quadrant) {
    case 0: clip = live ? 323 : 284; break;
    case 1: clip = live ? 324 : 285, hand = 1; break;
    case 3: clip = live ? 324 : 285; break;
    default: break;
  }
  StartSetPiece(clip, hand, kBlend, 0, 0, ActionGetUp);
  ArmEvents(m_owner, clip, fe_GetupEndFrame);
  MarkDown();
  return 1;
}
