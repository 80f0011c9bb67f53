#include "game/ai/rules.h"

#include "game/ai/player.h"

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
  m_lastPossession.m_player = player;
  RecordPossession(*player, m_lastPossession);
}
