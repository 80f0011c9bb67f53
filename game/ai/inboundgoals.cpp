#include "game/ai/inboundgoals.h"

#include "game/ai/ball.h"
#include "game/ai/court.h"
#include "game/ai/defensejob.h"
#include "game/ai/passcoach.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"

gInbound GoalInbound;
gInboundDefense GoalInboundDefense;
gInboundOffense GoalInboundOffense;

namespace {
constexpr unsigned kAvoidAll = 7;
}  // namespace

void gInbound::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  if (p->m_action.IsActionCritical() || !p->m_atTarget) return;
  t_Timer &wait = p->m_ballSkill->m_timer;
  // Armed by the set piece when he is ready: he waits it out; not armed, he passes at once.
  if (!wait.IsExpired() && wait.GetCount() > 0) {
    wait.Decrement();
    if (!wait.IsExpired() && wait.GetCount() > 0) return;
  }
  p->m_ballSkill->InboundPassBall(PassingCoach.FindPassReceiverByDistance(p));
}

void gInboundDefense::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  if (t_Player *man = p->GetPlayerIDefend()) {
    DefenseJob *defence = p->GetDefenseJob();
    const int pressure = man->HoldsBall() ? defence->GetDefensivePressure() : 0;
    physic.SetTargetPosition(defence->GetDefensivePositionBetweenPlayerAndBasket(man, pressure), true);
  }
  const t_Ball &ball = t_Ball::g_gameBall;
  physic.SetDestDirection(ball.m_ai.m_holder ? t_Physic::GetPlayerDirection(p, ball.m_ai.m_holder)
                                             : t_Physic::GetBallDirection(p));
  physic.GetCPUGotoActionType();
  physic.GotoStop(kAvoidAll, false);
}

void gInboundOffense::Update(AIJob *job) {
  t_PlayerPhysic &physic = job->m_pPlayer->m_playerPhysic;
  physic.SetDestDirection(t_Physic::GetBallDirection(job->m_pPlayer));
  physic.GetCPUGotoActionType();
  physic.GotoStop(kAvoidAll, false);
}
