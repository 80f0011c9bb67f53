#include "game/ai/refaction.h"

#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/personphys.h"
#include "game/ai/referee.h"
#include "libraries/animation/HumanModel.h"

void t_RefAction::Init(t_Referee *owner) {
  m_owner = owner;
  m_sequence = 23;
  m_hand = m_started = m_dribbling = m_kind = 0;
  m_bits = 0;
}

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
  const int hand = m_owner->m_refPhysic.m_movingQuadrant == 1 ? 0 : 1;
  return Start(kStrafe, hand, blend, 1.0f, KindStrafeMove, 64);
}

bool ChangeAction(t_Referee *referee, int bits) {
  t_RefAction &a = referee->m_refAction;
  const uint32_t b = uint32_t(bits);
  const bool turbo = b & PersonPhysic::PhysTurbo;
  constexpr int kBlend = 6;
  bool started;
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
  if (started) referee->m_refPhysic.m_currentPhysAction = b;
  return started;
}

namespace {

constexpr int kTossClip = 15;

// The toss clip's last ball frame: the ball leaves the referee's hand and the jump ball is up.
void fe_RefReleaseBallOnTip(t_Referee *referee) {
  referee->m_refEvent.m_frameEvent = nullptr;
  t_Ball &ball = t_Ball::g_gameBall;
  if (ball.m_ai.m_refereeHolder == referee) ball.m_ai.m_holdMode = t_BallAI::HoldTipOffToss;
}

}  // namespace

// Until the introduction clips are built the referee goes straight into the toss.
bool t_RefAction::SetActionTipOffIntro() {
  if (IsActionCritical()) return false;
  ClearAction();
  Start(kTossClip, 0, 9, 1.0f, KindNone, 0);
  t_Event<t_Referee, int> &events = m_owner->m_refEvent;
  const t_SemanticsFrame release = t_SemanticsFrame::LastBallFrame(m_owner, kTossClip);
  events.m_eventAnimation = kTossClip;
  events.m_triggerFrame = release.m_frame < 0 ? 0 : t_Frame(release).Value();
  events.m_frameEvent = fe_RefReleaseBallOnTip;
  return true;
}
