#include "game/ai/personai.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/gamestate.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"

t_Player *DefenseJob::m_pHelpDefender = nullptr;

t_Player *BallHandlerJob::GetBestComputerPass(bool) {
  // No pass evaluation yet: no team-mate qualifies.
  m_owner->m_bestPassScore = -100;
  return nullptr;
}

int BallHandlerJob::GetNumberOpponentsLineOfSightColumn(const Vec3 &point, float width) {
  if (overlay->m_gameType == 4) return 0;
  return m_owner->GetNumberPlayersInLineOfSightColumn(m_owner->m_team ^ 1, point, width);
}

void DefenseJob::SwitchAssignments(t_Player *a, t_Player *b) {
  if (!a || !b || a == b) return;
  t_Player *manA = a->GetPlayerIDefend();
  t_Player *manB = b->GetPlayerIDefend();
  a->m_switchedManIGuard = manB;
  b->m_switchedManIGuard = manA;
  if (manB) manB->m_switchedManGuardingMe = a;
  if (manA) manA->m_switchedManGuardingMe = b;
}

bool DefenseJob::IsDefenderBeat(float margin) const {
  const t_Player *attacker = t_Ball::g_gameBall.m_ai.m_holder;
  if (!attacker || !m_owner) return false;
  if (margin == -1.0f) margin = 4.0f;
  const float mine = t_Basket::GetPlayerDistance(m_owner);
  if (t_Basket::GetPlayerDistance(attacker) < std::max(0.0f, mine - margin)) return true;
  const Vec3 &at = attacker->m_playerPhysic.GetPosition();
  const float toRim = t_Physic::CalcDirection(at, t_Basket::GetPosition());
  const float toDefender = t_Physic::CalcDirection(at, m_owner->m_playerPhysic.GetPosition());
  return std::fabs(std::fabs(toRim) - std::fabs(toDefender)) >= 40.0f;
}

void PlayerAI::Update() {
  m_owner->m_blocked = 0;
  if (m_owner->m_tasks.m_cpuSequence) {
    m_owner->m_tasks.m_cpuSequence(m_owner);
    return;
  }
  m_owner->m_blockedTicks = 0;
}

void HumanAI::Update() {
  if (m_owner->m_tasks.m_humanSequence) m_owner->m_tasks.m_humanSequence(m_owner);
}
