#include "game/ai/rules.h"

#include "game/ai/player.h"
#include "game/ai/skill.h"

t_GameRules GameRules;
t_Violation Violation;

void t_GameRules::Init() {
  m_lastTouched = nullptr;
  m_lastPossession = t_Possession();
  m_previousPossession = t_Possession();
}

void t_GameRules::UpdateLastPossession(t_Player *player) {
  m_previousPossession = m_lastPossession;
  m_lastPossession = t_Possession();
  if (player == nullptr) return;
  t_Possession &p = m_lastPossession;
  p.m_team = player->m_team;
  p.m_rosterSlot = player->m_rosterSlot;
  p.m_player = player;
  p.m_holdTicks = player->m_ballSkill != nullptr ? player->m_ballSkill->m_holdTicks : 0;
  const Vec3 &at = player->m_playerPhysic.GetPosition();
  p.m_x = at.x;
  p.m_z = at.z;
}
