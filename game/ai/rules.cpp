#include "game/ai/rules.h"

#include "game/ai/fouls.h"
#include "game/ai/passcoach.h"
#include "game/ai/player.h"
#include "game/ai/skill.h"
#include "libraries/stats/lowmem.h"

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

void t_Violation::SetViolation(t_Player *violator, int kind, bool shooting) {
  m_shooting = shooting;
  m_kind = kind;
  m_violator = violator;
  if (violator) {
    const Vec3 &at = violator->m_playerPhysic.GetPosition();
    m_location.x = at.x;
    m_location.z = at.z;
  }
  if (kind == DefensiveInKey || kind == 14 || kind == TechnicalFoul) {
    m_technical = kind;
    Fouls.ResetFouler();
    Fouls.ResetFoulee();
  } else {
    m_technical = 0;
  }
  PassingCoach.ClearThieves();
}

void t_Violation::SetTechnicalShooter(int side) {
  t_Player *first = t_Player::FirstOfTeam(side);
  m_shooter = nullptr;
  int best = 0;
  for (t_Player *p = first; p; p = p->m_nextTeammate)
    if (p->m_record && p->m_record->m_rating[9] > best) {
      best = p->m_record->m_rating[9];
      m_shooter = p;
    }
  // With no rated shooter the side's first player goes to the line.
  if (!m_shooter) m_shooter = first;
}
