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
  PassBallToPerson(ball, m_passTarget, kind, mode);
}

void RefereeSkill::CallViolation() {
  m_referee->m_refAction.SetActionCallViolation(RefereeMgr::m_violation, SequenceInfo::Right);
}

void RefereeSkill::CallSignal() { m_referee->m_refAction.SetActionSignal(RefereeMgr::m_signal, SequenceInfo::Right); }
