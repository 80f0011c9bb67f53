#include "game/ai/defensejob.h"

#include <algorithm>
#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/basket.h"

#include "game/ai/gamestate.h"
#include "game/ai/inboundgoals.h"
#include "game/ai/personai.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"

t_Player *DefenseJob::m_pHelpDefender = nullptr;

namespace {
bool Defends(const t_Player *p) { return p->m_team == GameState.m_defenseTeam; }
}  // namespace

DefenseJob::DefenseJob(PlayerAI *ai) : AIJob(ai) {
  SetLabel("Defense Job");
  DefenseJob::Init();
  DefenseJob::Reset();
}

void DefenseJob::Init() {
  // Its goals come with the defensive goals.
  m_goals.clear();
  m_pressureDistance = 0.0f;
}

bool DefenseJob::ShouldDoJob() { return Defends(m_pPlayer) && GameState.IsState(t_GameState::InPlay, 0); }

void DefenseJob::Reset() {
  AIJob::Reset();
  m_bZoneDefense = 0;
  m_zone = m_pPlayer ? m_pPlayer->m_position : 0;
  m_pZonePlayer = nullptr;
  m_biteTick = 0;
  m_biteReaction = -1;
  m_bJukeSeen = 0;
}

bool DefenseJob::IsDefenderBeat(float margin) const {
  const t_Player *attacker = t_Ball::g_gameBall.m_ai.m_holder;
  if (!attacker || !m_pPlayer) return false;
  if (margin == -1.0f) margin = 4.0f;
  const float mine = t_Basket::GetPlayerDistance(m_pPlayer);
  if (t_Basket::GetPlayerDistance(attacker) < std::max(0.0f, mine - margin)) return true;
  const Vec3 &at = attacker->m_playerPhysic.GetPosition();
  const float toRim = t_Physic::CalcDirection(at, t_Basket::GetPosition());
  const float toDefender = t_Physic::CalcDirection(at, m_pPlayer->m_playerPhysic.GetPosition());
  return std::fabs(std::fabs(toRim) - std::fabs(toDefender)) >= 40.0f;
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

InboundDefenseJob::InboundDefenseJob(PlayerAI *ai) : DefenseJob(ai) {
  SetLabel("Inbnd Defense Job");
  InboundDefenseJob::Init();
}
void InboundDefenseJob::Init() {
  m_goals.clear();
  m_goals.push_back(&GoalInboundDefense);
}
bool InboundDefenseJob::ShouldDoJob() { return Defends(m_pPlayer) && GameState.IsState(t_GameState::Inbound, 0); }

DefaultDefenseJob::DefaultDefenseJob(PlayerAI *ai) : DefenseJob(ai) {
  SetLabel("Def Defense Job");
  DefaultDefenseJob::Init();
}
void DefaultDefenseJob::Init() { m_goals.clear(); }
