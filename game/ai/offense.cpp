#include "game/ai/offense.h"

#include "game/ai/player.h"

OffenseManager *GetOffenseManager() {
  static OffenseManager s_manager;
  return &s_manager;
}

int OffenseManager::SetCuttingPlayer(t_Player *player) {
  if (!player || player->m_team < 0 || player->m_team > 1) return 0;
  m_cutter[player->m_team] = player;
  return 1;
}

int OffenseManager::SetScreenPlayer(t_Player *player, bool force) {
  if (!player || player->m_team < 0 || player->m_team > 1) return 0;
  if (m_screener[player->m_team] && !force) return 0;
  m_screener[player->m_team] = player;
  return 1;
}
