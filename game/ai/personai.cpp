#include "game/ai/personai.h"

#include "game/ai/gamestate.h"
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
