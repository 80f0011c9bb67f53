// The referee's ball skill: taking the ball, bouncing or holding it, passing it to a player or to
// another referee with the flight timed to the receiver's catch clip, and the gestures.
#include <algorithm>

#include "game/ai/animphys.h"
#include "game/ai/frame.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"

RefereeSkill::RefereeSkill(t_Referee *referee, PersonSkillSharedData *shared)
    : PersonSkill(*shared, referee, &referee->m_refPhysic), m_referee(referee), m_physic(&referee->m_refPhysic) {}

void RefereeSkill::Init() {
  PersonSkill::Init();
  m_passTarget = nullptr;
}

void RefereeSkill::Update() {
  if (m_person->m_ball) return;
  m_person->m_mayDribble = 0;
  SetDribbleState(false);
}

void RefereeSkill::SetDribbleState(bool on) {
  PersonSkill::SetDribbleState(on);
  m_referee->m_refAction.SetDribbleState(m_person->m_dribbling != 0);
}

void RefereeSkill::AttachBall(t_Ball *ball) {
  ball->AttachBall(m_referee);
  m_person->m_ball = ball;
  m_person->m_mayDribble = 1;
  ForceDribbleState(false);
}

int RefereeSkill::PassBall(Person *receiver) {
  if (!receiver) return 0;
  m_passTarget = receiver;
  PassingCoach.SetMissPass(false);
  const SequenceInfo pass = PassingCoach.GetPassType(m_referee, receiver);
  if (!m_referee->m_refAction.SetActionPass(pass.m_animation, pass.m_hand)) return 0;
  if (receiver->m_type == Person::PersonReferee)
    PassingCoach.SetupPass(m_referee, static_cast<t_Referee *>(receiver));
  else
    PassingCoach.SetupPass(m_referee, static_cast<t_Player *>(receiver));
  return 1;
}

void RefereeSkill::PassBallRelease(t_Ball *ball) {
  if (m_person->m_ball != ball || !m_passTarget) return;
  // Every referee pass flies as a bounce pass.
  PassToPerson(ball, t_Ball::PassBounce, t_BallAI::HoldPass);
}

void RefereeSkill::PassToPerson(t_Ball *ball, t_Ball::PassToExecute kind, t_BallAI::HoldMode mode) {
  Person *r = m_passTarget;
  PersonSkillSharedData &record = *r->m_skill->m_person;
  const SequenceInfo c = record.m_catchSequence;
  const t_Frame ballFrame(t_SemanticsFrame::FirstBallFrame(r, c.m_animation));
  const float heading = r->m_physic->CalcDirection(&ball->m_physic);
  // Where his hands hold the ball at the catch, from the clip's start.
  Vec3 hands = t_AnimPhysic::GetFullBallTrans(r, c.m_animation, ballFrame, c.m_hand, 0.0f, true);

  const int ballTicks = ballFrame.GetGame(r);
  int wait = ballTicks, extra = 1;
  bool catching = false;
  const t_Timer &start = record.m_catchStartTimer;
  const bool startPending = !start.IsExpired() && start.GetCount() > 0;
  if (!startPending && t_Anim::CurrentAnim(r) == c.m_animation) {
    // He already plays the catch: aim at where his hands will be, from where his root is now.
    const t_Frame now(t_AnimFixFrame::CurrentFrame(r));
    Vec3 root = t_AnimPhysic::GetRootTrans(r, c.m_animation, now);
    if (c.m_hand == SequenceInfo::Left) root.x = -root.x;
    hands.x -= root.x;
    hands.z -= root.z;
    wait = std::max(ballTicks - now.GetGame(r), 0);
    extra = 0;
    catching = true;
  }

  Vec3 target = t_Physic::Rotate2DVector(hands, heading);
  target.x += r->m_physic->m_position.x;
  target.z += r->m_physic->m_position.z;

  const int n = ball->m_physic.GetPassBallFrames(target.x, target.z);
  const int f = std::max(n, wait + extra);
  record.m_catchAnim = c.m_animation;
  record.m_hand = c.m_hand;
  if (!catching) record.m_catchStartTimer.Set(f - wait - extra, true);
  r->m_physic->SetTargetDirection(heading);
  r->m_physic->SetDestDirection(heading);
  ball->PassBall(kind, mode, target, f, f + 20, false, catching ? r : nullptr);
}

void RefereeSkill::CallViolation() {
  m_referee->m_refAction.SetActionCallViolation(RefereeMgr::m_violation, SequenceInfo::Right);
}

void RefereeSkill::CallSignal() { m_referee->m_refAction.SetActionSignal(RefereeMgr::m_signal, SequenceInfo::Right); }
