/*
 * Drives the computer players through a throw-in, one tick per Update on the job's player. The
 * inbounder waits on his spot and passes, a defender gets a guarding spot and a heading, and an
 * attacker turns to the ball while he walks. The goals hold no state of their own: the wait lives
 * in the inbounder's ball skill, the rest in each player's physics.
 */
#include "game/ai/inboundgoals.h"

#include "game/ai/ball.h"
#include "game/ai/basket.h"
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
    // The wait is counted down here, so it stands still while he is off his spot. The second test
    // lets him pass in the very tick the count runs out.
    wait.Decrement();
    if (!wait.IsExpired() && wait.GetCount() > 0) return;
  }
  p->m_ballSkill->InboundPassBall(PassingCoach.FindPassReceiverByDistance(p));
}

void gInboundDefense::Update(AIJob *job) {
  t_Player *p = job->m_pPlayer;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  t_Player *man = p->GetPlayerIDefend();
  t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  // Without a man to guard, the target spot stays as it was and just the heading is renewed.
  if (man) {
    DefenseJob *defence = p->GetDefenseJob();
    const int pressure = man->HoldsBall() ? defence->GetDefensivePressure() : 0;
    Vec3 spot = defence->GetDefensivePositionBetweenPlayerAndBasket(man, pressure);
    physic.SetTargetPositionDefense(spot, true);
  }
  const Vec3 &rim = t_Basket::GetPosition();
  float heading;
  if (man && t_Court::IsInFrontCourt(man)) {
    if (man == holder)
      heading = t_Physic::CalcDirection(rim, physic.GetPosition());
    else if (!holder)
      heading = t_Physic::GetPlayerDirection(p, man);
    else
      heading = t_Physic::ClampDirection(
          (t_Physic::CalcDirection(rim, man->m_playerPhysic.GetPosition()) +
           t_Physic::CalcDirection(rim, holder->m_playerPhysic.GetPosition())) * 0.5f);
  } else {
    heading = holder ? t_Physic::GetPlayerDirection(p, holder)
                     : t_Physic::CalcDirection(Vec3(), t_Ball::g_gameBall.m_physic.m_position);
  }
  physic.SetDestDirection(heading);
}

void gInboundOffense::Update(AIJob *job) {
  t_PlayerPhysic &physic = job->m_pPlayer->m_playerPhysic;
  physic.SetDestDirection(t_Physic::GetBallDirection(job->m_pPlayer));
  physic.GetCPUGotoActionType();
  physic.GotoStop(kAvoidAll, false);
}
