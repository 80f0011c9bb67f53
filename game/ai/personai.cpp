#include "game/ai/personai.h"

#include "game/ai/gamestate.h"
#include "game/ai/handler.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/ai/warmup.h"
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
  const t_Action &action = m_owner->m_action;
  if (action.IsActionCritical() || action.IsActionSubCritical()) return;
  if (GameState.IsState(t_GameState::PreGame, 0)) gWarmupMgr.SetPlayerTask(m_owner);
}

void HumanAI::Update() {
  if (m_owner->m_tasks.m_humanSequence) {
    m_owner->m_tasks.m_humanSequence(m_owner);
    return;
  }
  // The pad's handler; of the phases only the toss has one yet.
  if (!GameState.IsState(t_GameState::TossBall, 0)) return;
  const int pad = m_owner->m_pad;
  if (pad < 0 || pad >= soPadMgr::kPorts) return;
  HumanControlHandler *handler = Controller.m_padInfo[pad].m_handler;
  if (handler && handler->PreUpdate(m_owner)) handler->Update(m_owner, pad);
}
