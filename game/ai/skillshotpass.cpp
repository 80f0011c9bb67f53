// The ball handler's shot and warm-up pass starters and the pass's launch at its release frame.
// The shot flies at the centre of the rim until the make-or-miss decision fits it to the shooter.
#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"

namespace {

constexpr int kJumpShotClip = 60;
// The warm-up's chest pass and its frame events.
constexpr int kChestPassClip = 206;

void fe_JumpShotReleaseFrame(t_Player *player) {
  player->m_events.m_frameEvent = nullptr;
  PersonSkillSharedData &record = player->m_personRecord;
  t_Ball *ball = record.m_ball;
  if (!ball) return;
  ball->DetachBall(t_BallAI::HoldShot, t_BallAI::LooseNone);
  ball->m_physic.CalculateJumpShot(t_Basket::GetPosition(player));
  ball->m_physic.SetModelPosition();
}

int ShootingHand(const t_Player *p) { return p->m_record && p->m_record->m_hand ? 1 : 0; }

}  // namespace

int BallPlayerSkill::ShootBall(int shotType, int style) {
  t_Player *p = m_owner;
  t_Ball *ball = m_person->m_ball;
  if (!ball) return 0;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const float toRim = t_Basket::GetShooterDirection(p);
  physic.SetDestDirection(toRim);
  physic.SetTargetDirection(toRim);
  if (!p->m_action.SetActionJumpShot(style, SequenceInfo::Hand(ShootingHand(p)))) return 0;
  ball->m_ai.m_shotType = shotType == 2 ? 3 : t_BallAI::ShotJumpShot;
  t_Event<t_Player, int> &events = p->m_events;
  events.m_triggerFrame = t_Frame(t_SemanticsFrame::LastBallFrame(p, p->m_action.m_animation)).Value();
  events.m_frameEvent = fe_JumpShotReleaseFrame;
  return 1;
}

int BallPlayerSkill::PassBallNoMiss(t_Player *receiver) {
  if (!receiver) return 0;
  t_Player *p = m_owner;
  m_person->m_passTarget = receiver->m_playerPhysic.m_position;
  m_passReceiver = receiver;
  p->m_playerPhysic.SetTargetDirection(p->m_playerPhysic.CalcDirection(&receiver->m_playerPhysic));
  if (!p->m_action.SetActionPass(kChestPassClip, SequenceInfo::Right)) return 0;
  PassingCoach.SetupPass(p, receiver);
  return 1;
}

void BallPlayerSkill::PassBallRelease(t_Ball *ball) {
  t_Player *receiver = m_passReceiver;
  if (!receiver || !ball || m_person->m_ball != ball) return;
  // Where the receiver's hands meet the ball at his catch clip's first ball frame.
  PersonSkillSharedData &to = receiver->m_personRecord;
  t_PlayerPhysic &at = receiver->m_playerPhysic;
  const SequenceInfo catchClip = to.m_catchSequence;
  const t_Frame firstBall(t_SemanticsFrame::FirstBallFrame(receiver, catchClip.m_animation));
  const float dir = at.CalcDirection(&ball->m_physic);
  Vec3 point = t_AnimPhysic::GetFullBallTrans(receiver, catchClip.m_animation, firstBall, catchClip.m_hand, dir, false);
  point.x += at.m_position.x;
  point.z += at.m_position.z;
  int frames = ball->m_physic.GetPassBallFrames(point.x, point.z);
  const int lead = firstBall.GetGame() + 1;
  if (frames < lead) frames = lead;
  to.m_catchStartTimer.Set(frames - lead, true);
  to.m_catchTimeout.Set(frames + 8, true);
  at.SetDestDirection(dir);
  const bool missed = PassingCoach.m_missPass;
  ball->PassBall(t_Ball::PassNormal, GameState.IsState(t_GameState::Inbound, 0) ? t_BallAI::HoldInboundPass : t_BallAI::HoldPass,
                 point, frames, frames + 8, missed, receiver->m_action.IsActionCatching() && !missed ? receiver : nullptr);
  m_passReceiver = nullptr;
}
