#include "game/viewer/player/TeamViewer.h"

#include "game/viewer/player/PlayerHead.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"

const GamePlayerData *TeamViewer::PlayerDataByPosition(int p) const {
  if (!overlay || m_side < 0 || m_side >= kTeams || p < 0 || p >= kRosterSize) return nullptr;
  const int slot = overlay->m_teamInfo[m_side].m_lineup[p];
  if (slot < 0 || slot >= kRosterSize) return nullptr;
  return &overlay->m_playerInfo[m_side][slot];
}

void TeamViewer::PaintPlayers() {
  if (m_side != Home && m_side != Away) return;
  for (int p = 0; p < PlayerModel::s_numPlayersPerTeam && p < 5; ++p) {
    const int model = m_side * 5 + p;
    PlayerModel::s_aplayermodel[model].SetPlayerHead(&PlayerHead::s_playerHead[model]);
  }
}
