// The warm-up pass starter and the pass's launch at its release frame.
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

// The warm-up's chest pass and its frame events.
constexpr int kChestPassClip = 206;

}  // namespace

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
