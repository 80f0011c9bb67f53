#include "game/ai/padmgr.h"

#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"

soPadMgr Controller;

void PadInfo::Reset() {
  m_active = 0;
  m_team = -1;
  if (m_player) m_player->m_pad = -1;
  m_player = nullptr;
}

bool soPadMgr::IsConnected(int pad) const {
  return ulpadMgr.m_pad[pad].IsConnected();
}

void soPadMgr::InitTeamControllers() {
  m_count[0] = m_count[1] = 0;
  for (int i = 0; i < kPorts; ++i) {
    m_ports[0][i] = m_ports[1][i] = -1;
    m_padInfo[i].Reset();
  }
  for (int i = 0; i < kPorts; ++i) {
    const int team = overlay->m_controllerTeam[i];
    if (team != 0 && team != 1) continue;
    m_ports[team][m_count[team]++] = i;
    m_padInfo[i].m_team = team;
    const int player = overlay->m_controllerPlayer[i];
    if (player >= 0 && player < kPlayers) {
      m_padInfo[i].m_player = &Player[player];
      m_padInfo[i].m_active = 1;
      Player[player].m_pad = i;
    }
  }
}

bool soPadMgr::ValidateJoyPad(t_Player *player, int pad) {
  if (!Usable(pad) || m_count[player->m_team] == 0) return false;
  PadInfo &link = m_padInfo[pad];
  if (link.m_team != player->m_team) return false;
  if (!link.m_active) return link.m_player == player;
  t_Player *q = link.m_player;
  if (!q || q == player) return true;
  if (q->m_pad != pad) return false;
  link.m_player = nullptr;
  return false;
}

bool soPadMgr::AssignPlayerController(t_Player *player, int pad) {
  if (!Usable(pad) || m_count[player->m_team] == 0) return false;
  PadInfo &link = m_padInfo[pad];
  if (link.m_team != player->m_team) return false;
  if (link.m_active && link.m_player && link.m_player != player) return false;
  if (link.m_player && link.m_player != player) link.m_player->m_pad = player->m_pad;
  link.m_player = player;
  player->m_pad = pad;
  return true;
}

int soPadMgr::GetPlayerController(t_Player *player) {
  const int t = player->m_team;
  if (m_count[t] == 0) return -1;
  if (m_count[t] == 1) {
    const int pad = m_ports[t][0];
    const PadInfo &link = m_padInfo[pad];
    return IsConnected(pad) && (!link.m_active || link.m_player == player) ? pad : -1;
  }
  int candidate = -1, fallback = -1;
  const int preferred = player->GetPreferredController(false);
  for (int k = 0; k < m_count[t]; ++k) {
    const int pad = m_ports[t][k];
    if (!IsConnected(pad)) continue;
    const PadInfo &link = m_padInfo[pad];
    if (link.m_active) {
      if (link.m_player == player) return pad;
      continue;
    }
    if (candidate != -1) continue;
    if (preferred == -1) {
      candidate = pad;
    } else if (pad == preferred) {
      candidate = pad;
      player->GetPreferredController(true);
    } else if (fallback == -1) {
      fallback = pad;
    }
  }
  return candidate != -1 ? candidate : fallback;
}

int soPadMgr::GetAvailableController(t_Player *player) {
  const int t = player->m_team;
  for (int k = 0; k < m_count[t]; ++k) {
    const int pad = m_ports[t][k];
    if (!IsConnected(pad)) continue;
    const PadInfo &link = m_padInfo[pad];
    if (link.m_player == player || (!link.m_active && !link.m_player)) return pad;
  }
  return -1;
}

int soPadMgr::CheckForPadDepress(unsigned mask) {
  for (int i = 0; i < kPorts; ++i)
    if ((ulpadMgr.m_pad[i].m_newPress & mask) == mask) return i;
  return -1;
}
