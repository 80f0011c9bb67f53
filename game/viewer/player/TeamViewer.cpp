#include "game/viewer/player/TeamViewer.h"

#include "libraries/stats/lowmem.h"

const GamePlayerData *TeamViewer::PlayerDataByPosition(int p) const {
  if (!overlay || m_side < 0 || m_side >= kTeams || p < 0 || p >= kRosterSize) return nullptr;
  const int slot = overlay->m_teamInfo[m_side].m_lineup[p];
  if (slot < 0 || slot >= kRosterSize) return nullptr;
  return &overlay->m_playerInfo[m_side][slot];
}
