/*
 * Turns a request for a referee's movement or set piece into a playing clip, a kind and one bit in
 * m_bits, by which the next request is judged. Locomotion starters refuse while a critical or
 * sub-critical bit is set, then clear the old action and start their clip. Set pieces go through
 * StartSetPiece, which also forces the physics' action and hand. ChangeAction translates physics
 * bits into a locomotion starter.
 */
#include "game/ai/refaction.h"

#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/personphys.h"
#include "game/ai/referee.h"
#include "game/ai/passcoach.h"
#include "game/ai/pickup.h"
#include "game/ai/tipoff.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/animation/Kinematics.h"

void t_RefAction::Init(t_Referee *owner) {
  m_owner = owner;
  m_sequence = 23;
  m_hand = m_started = m_dribbling = m_kind = 0;
  m_bits = 0;
}

// Drops the busy bits and disarms both callbacks, -1 meaning no frame and no clip. The sequence,
// hand and dribble flag stay, because the next starter still reads them.
void t_RefAction::ClearAction() {
  m_kind = KindNone;
  m_bits = 0;
  if (!m_owner) return;
  m_owner->m_refPhysic.m_postUpdate = nullptr;
  t_Event<t_Referee, int> &events = m_owner->m_refEvent;
  events.m_triggerFrame = -1;
  events.m_eventAnimation = -1;
  events.m_frameEvent = events.m_endEvent = nullptr;
}

bool t_RefAction::IsActionStarted() const { return t_Anim::CurrentAnim(m_owner) == m_sequence; }

// Replays m_sequence with m_hand, so SetHand has to come first. Kind, bits and armed callbacks are
// kept, and the result is true even without a model.
bool t_RefAction::ChangeHand(int blend) {
  if (m_owner && m_owner->m_model) {
    SequenceInfo info{m_sequence, SequenceInfo::Hand(m_hand)};
    m_owner->m_model->PlayAnimation(info, blend, 0, true);
  }
  return true;
}

bool t_RefAction::Holding() const { return t_Ball::g_gameBall.IsPlayerAnchor(m_owner); }

bool t_RefAction::Start(int clip, int hand, int blend, float rate, Kind kind, uint32_t bit) {
  m_sequence = clip;
  m_hand = hand;
  m_started = 1;
  if (m_owner->m_model) {
    SequenceInfo info{clip, SequenceInfo::Hand(hand)};
    m_owner->m_model->PlayAnimation(info, blend, 0, true);
    // Written on every start, so a walk's 1.38 does not carry over into a stand. The call stores 1
    // in m_rate and returns it, leaving the clip's own factor: 1 * 1.38 = 1.38.
    m_owner->m_model->m_frameRateScale = GetPlayerAdjustedFrameRate(1.0f) * rate;
  }
  m_kind = kind;
  m_bits = bit;
  return true;
}

namespace {
// The referee's clips (animation ids of his model set).
constexpr int kStand = 23, kStandBall = 6, kStandBounce = 14;
constexpr int kWalk = 26, kWalkBall = 16;
constexpr int kJog = 19, kJogBall = 2;
constexpr int kRun = 21, kPace = 20, kStrafe = 22;
}  // namespace

bool t_RefAction::SetActionStand(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return false;
  ClearAction();
  // A holder who dribbles gets 14, a holder who does not gets 6, and empty hands get 23.
  const int clip = Holding() ? (m_dribbling ? kStandBounce : kStandBall) : kStand;
  return Start(clip, m_hand, blend, 1.0f, KindStand, 2);
}

bool t_RefAction::SetActionWalk(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return false;
  ClearAction();
  const bool holding = Holding();
  if (holding && m_dribbling) return false;
  m_owner->m_skill->SetDribbleState(false);
  return Start(holding ? kWalkBall : kWalk, m_hand, blend, 1.38f, KindWalk, 4);
}

bool t_RefAction::SetActionJog(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return false;
  ClearAction();
  m_owner->m_skill->SetDribbleState(false);
  return Start(Holding() ? kJogBall : kJog, m_hand, blend, 1.3f, KindJog, 8);
}

bool t_RefAction::SetActionRun(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return false;
  ClearAction();
  if (Holding()) return false;
  m_owner->m_skill->SetDribbleState(false);
  return Start(kRun, m_hand, blend, 1.0f, KindRun, 16);
}

bool t_RefAction::SetActionPace(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return false;
  ClearAction();
  if (Holding()) return false;
  m_owner->m_skill->SetDribbleState(false);
  return Start(kPace, m_hand, blend, 1.0f, KindPace, 32);
}

bool t_RefAction::SetActionStrafeMove(int blend) {
  if (IsActionCritical() || IsActionSubCritical()) return false;
  ClearAction();
  if (Holding()) return false;
  m_owner->m_skill->SetDribbleState(false);
  // Start stores this hand in m_hand, so it also replaces the earlier one for the clips that
  // follow.
  const int hand = m_owner->m_refPhysic.m_movingQuadrant == 1 ? 0 : 1;
  return Start(kStrafe, hand, blend, 1.0f, KindStrafeMove, 64);
}

bool t_RefAction::InTransition() const {
  const Kinematics *body = m_owner && m_owner->m_model ? m_owner->m_model->GetKinematics() : nullptr;
  return body && body->IsSegueRunning();
}

namespace {
constexpr int kIntro1 = 11, kIntro2 = 12, kToss = 15, kGesture = 12;
constexpr int kSetPieceBlend = 9;
}  // namespace

// Clears first, so callbacks armed for the old clip do not outlive it. Starters must set their
// trigger frame and callbacks after this returns; set earlier, they would be wiped.
bool t_RefAction::StartSetPiece(int clip, int hand, int physAction, Kind kind, uint32_t bit) {
  ClearAction();
  Start(clip, hand, kSetPieceBlend, 1.0f, kind, bit);
  t_RefereePhysic &physic = m_owner->m_refPhysic;
  physic.ForceAction(physAction);
  physic.ForceHand(hand);
  m_owner->m_refEvent.m_eventAnimation = clip;
  return true;
}

bool t_RefAction::SetActionTipOffIntro() {
  // From the stand (23) the first request plays 11, the next 12, and a third is refused. Bit 4096
  // is not critical, so the toss can follow straight on.
  if (m_sequence == kIntro2) return false;
  StartSetPiece(m_sequence == kIntro1 ? kIntro2 : kIntro1, SequenceInfo::Left, PersonPhysic::PhysStand,
                KindTipOffIntro, 4096);
  m_owner->m_refEvent.m_endEvent = fe_TipOffIntroEndFrame;
  return true;
}

bool t_RefAction::SetActionTipOff() {
  if (IsActionCritical()) return false;
  StartSetPiece(kToss, SequenceInfo::Left, PersonPhysic::PhysStand, KindTipOff, 2048);
  t_Event<t_Referee, int> &events = m_owner->m_refEvent;
  events.m_triggerFrame = t_Frame(t_SemanticsFrame::LastBallFrame(m_owner, kToss)).Value();
  events.m_frameEvent = fe_RefReleaseBallOnTip;
  events.m_endEvent = fe_TipOffEndFrame;
  return true;
}

bool t_RefAction::SetActionPickupBall(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return false;
  // Bit 1024 is in neither busy mask, so a locomotion request can cut a pickup short, while a pass
  // (256) or a catch (512) holds it off.
  StartSetPiece(clip, hand, PersonPhysic::PhysStand, KindPickup, 1024);
  m_owner->m_refEvent.m_endEvent = fe_PickUpLooseBallEndFrame;
  return true;
}

bool t_RefAction::SetActionPass(int clip, SequenceInfo::Hand hand) {
  if (IsActionCritical()) return false;
  StartSetPiece(clip, hand, PersonPhysic::PhysStand, KindPass, 256);
  t_Event<t_Referee, int> &events = m_owner->m_refEvent;
  events.m_triggerFrame = t_Frame(t_SemanticsFrame::LastBallFrame(m_owner, clip)).Value();
  events.m_frameEvent = fe_PassBallReleaseFrame;
  return true;
}

bool t_RefAction::SetActionCatchBall(int clip, SequenceInfo::Hand hand, int physAction) {
  if (IsActionCritical()) return false;
  StartSetPiece(clip, hand, physAction, KindCatch, 512);
  m_owner->m_refEvent.m_endEvent = fe_DefaultEndFrame;
  return true;
}

bool t_RefAction::SetActionSignal(int, SequenceInfo::Hand hand) {
  // Tested by kind, not by clip, since 12 also serves the second introduction clip and the whistle
  // call. There is no critical test, so a signal can cut into a pass or toss and drops its
  // callbacks.
  if (m_kind == KindSignal) return false;
  StartSetPiece(kGesture, hand, PersonPhysic::PhysStand, KindSignal, 32768);
  m_owner->m_refEvent.m_endEvent = fe_DefaultEndFrame;
  return true;
}

bool t_RefAction::SetActionCallViolation(Violations, SequenceInfo::Hand hand) {
  if (m_kind == KindCall) return false;
  StartSetPiece(kGesture, hand, PersonPhysic::PhysStand, KindCall, 65536);
  m_owner->m_refEvent.m_endEvent = fe_DefaultEndFrame;
  return true;
}

bool ChangeAction(t_Referee *referee, int bits) {
  t_RefAction &a = referee->m_refAction;
  const uint32_t b = uint32_t(bits);
  const bool turbo = b & PersonPhysic::PhysTurbo;
  constexpr int kBlend = 6;
  bool started;
  // The first matching bit wins, so stand beats any gait bit set with it. Turbo lifts a walk to a
  // jog and a jog to a run. A fixed jog without turbo returns false, as SetActionJogWave starts
  // nothing.
  if (b & PersonPhysic::PhysStand)
    started = a.SetActionStand(kBlend);
  else if (b & PersonPhysic::PhysDecel)
    started = a.SetActionWalk(kBlend);
  else if (b & PersonPhysic::PhysWalk)
    started = turbo ? a.SetActionJog(kBlend) : a.SetActionWalk(kBlend);
  else if (b & PersonPhysic::PhysJog)
    started = turbo ? a.SetActionRun(kBlend)
                    : (b & PersonPhysic::PhysFixedJog) ? a.SetActionJogWave(kBlend) : a.SetActionJog(kBlend);
  else if (b & PersonPhysic::PhysRun)
    started = a.SetActionRun(kBlend);
  else if (b & PersonPhysic::PhysStrafeStand)
    started = a.SetActionStrafeStand(kBlend);
  else if (b & PersonPhysic::PhysStrafeMove)
    started = a.SetActionStrafeMove(kBlend);
  else
    return false;
  // Recorded only on success, so a refused request leaves the earlier action in place.
  // fe_DefaultEndFrame reads this field to choose the gait to resume.
  if (started) referee->m_refPhysic.m_currentPhysAction = b;
  return started;
}
