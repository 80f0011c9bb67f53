// The ball handler's pass starters and the pass's launch at its release frame.
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/player.h"
#include "game/ai/shotpossible.h"
#include "game/ai/soundai.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"

// Starts a pass and returns 1, or 0 when there is no receiver or the pass action is refused. The
// ball leaves later, in PassBallRelease, which reads m_passReceiver and the coach's miss flag as
// left here.
int BallPlayerSkill::PassBall(t_Player *receiver) {
  if (!receiver) return 0;
  t_Player *p = m_owner;
  // If an alley-oop starts, the call ends before any ordinary pass is set up. One that looks
  // possible but that AlleyOop turns down falls through to the normal pass.
  if (IsAlleyOopPossible(p, receiver) && AlleyOop(receiver)) return 1;
  m_passReceiver = receiver;
  t_PassingCoach &coach = PassingCoach;
  // The coach is shared between passes, so the last pass's flags must go before CheckForMissedPass
  // judges this one.
  coach.SetMissPass(false);
  coach.m_stealPossible = false;
  coach.CheckForMissedPass(p, receiver, 0);
  const SequenceInfo pass = coach.GetPassType(p, receiver);
  if (!p->m_action.SetActionPass(pass.m_animation, pass.m_hand)) return 0;
  coach.SetupPass(p, receiver);
  if (receiver->m_team == p->m_team) SoundAI::Pass(p, receiver, Comment::PassGeneric);
  receiver->RotateToOpenPlayerOnPass(false);
  return 1;
}

// Unlike PassBall, tries no alley-oop, runs no miss check, makes no commentary call and does not
// turn the receiver.
int BallPlayerSkill::PassBallNoMiss(t_Player *receiver) {
  if (!receiver) return 0;
  t_Player *p = m_owner;
  m_passReceiver = receiver;
  PassingCoach.SetMissPass(false);
  PassingCoach.m_stealPossible = false;
  const SequenceInfo pass = PassingCoach.GetPassType(p, receiver);
  if (!p->m_action.SetActionPass(pass.m_animation, pass.m_hand)) return 0;
  PassingCoach.SetupPass(p, receiver);
  return 1;
}

int BallPlayerSkill::JumpShotPassBall(t_Player *receiver) {
  t_Player *p = m_owner;
  m_passReceiver = receiver;
  t_PassingCoach &coach = PassingCoach;
  coach.SetMissPass(false);
  coach.m_stealPossible = false;
  if (!m_jumpShot || !receiver) return 0;
  coach.CheckForMissedJumpPass(p, receiver, 0);
  const SequenceInfo pass = coach.GetJumpShotPassType(p, receiver);
  const t_Frame start = coach.GetJumpShotPassStartFrame(p, pass);
  // A negative start frame refuses the pass. The test stands before ClearAction, so a refusal here
  // leaves the current action running.
  if (start.Value() < 0) return 0;
  p->m_action.ClearAction();
  if (!p->m_action.SetActionJumpShotPass(pass.m_animation, pass.m_hand, start)) return 0;
  coach.SetupPass(p, receiver);
  SoundAI::Pass(p, receiver, Comment::PassGeneric);
  receiver->RotateToOpenPlayerOnPass(false);
  return 1;
}

void BallPlayerSkill::PassBallRelease(t_Ball *ball) {
  t_Player *receiver = m_passReceiver;
  if (!receiver || !ball || m_person->m_ball != ball || !receiver->m_currentSkill) return;
  const t_Ball::PassToExecute kind = m_person->m_passKind == 1 ? t_Ball::PassBounce : t_Ball::PassNormal;
  const bool missed = PassingCoach.m_missPass;
  Vec3 point;
  int ticks = 1;
  // The catch is planned before the launch because PassBall needs its point and ticks. With ticks
  // at 14, PassBall gets 14 and 22.
  receiver->m_currentSkill->CatchBall(m_owner, ball, point, ticks);
  const t_BallAI::HoldMode mode =
      GameState.IsState(t_GameState::Inbound, 0) ? t_BallAI::HoldInboundPass : t_BallAI::HoldPass;
  // The ball is given a receiver only when he is already catching and the pass is not a miss;
  // otherwise it gets nullptr.
  ball->PassBall(kind, mode, point, ticks, ticks + 8, missed,
                 receiver->m_action.IsActionCatching() && !missed ? receiver : nullptr);
}
