/*
 * Decides which controller drives which player and turns a pulled controller or START into a
 * pause. InitTeamControllers builds the links from the setup block; later calls move a pad between
 * players of its team or look one up. A link is recorded on both sides, in the pad's m_player and
 * the player's m_pad. With m_active set the pad is bound to its player, while an inactive one may
 * pass to another. Update relies on the pads having been read, since it looks at new presses and
 * connections.
 */
#include "game/ai/padmgr.h"

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

soPadMgr Controller;

namespace {

// The team of a player who can have pads: 0 or 1, else -1.
int TeamOf(const t_Player *player) {
  return player && (player->m_team == 0 || player->m_team == 1) ? player->m_team : -1;
}

void TraceLink(int pad, const t_Player *player) {
  if (host::traceEnabled()) host::trace("pad %d -> player %d", pad, player ? player->m_index : -1);
}

}  // namespace

void PadInfo::Reset() {
  m_active = 0;
  m_team = -1;
  // The player's m_pad is reached through m_player, so it has to be cleared before the pointer is
  // dropped.
  if (m_player) m_player->m_pad = -1;
  m_player = nullptr;
}

bool soPadMgr::IsConnected(int pad) { return ulpadMgr.m_pad[pad].IsConnected(); }

// Clears all links, binds the pads whose setup byte names a player, then hands leftover pads back
// to saved players. Clearing everything first matters, since Reset also wipes the old player's
// m_pad and would undo a fresh link if done later.
void soPadMgr::InitTeamControllers() {
  m_count[0] = m_count[1] = 0;
  for (int i = 0; i < kPorts; ++i) {
    m_ports[0][i] = m_ports[1][i] = -1;
    m_padInfo[i].Reset();
  }
  int ballPort = -1;
  auto noteBall = [&](int port) {
    if (ballPort == -1 && m_padInfo[port].m_player && m_padInfo[port].m_player->HoldsBall()) ballPort = port;
  };
  for (int i = 0; i < kPorts; ++i) {
    const int team = overlay->m_controllerTeam[i];
    if (team != 0 && team != 1) continue;
    // Ports are appended in ascending order: with ports 0 and 3 on team 1, m_ports[1] begins 0, 3
    // and m_count[1] is 2.
    m_ports[team][m_count[team]++] = i;
    m_padInfo[i].m_team = team;
    // Only the ten players can be named; any other byte leaves the pad unbound.
    const int index = overlay->m_controllerPlayer[i];
    if (index < 0 || index >= kPlayers) continue;
    t_Player *player = &Player[index];
    m_padInfo[i].m_player = player;
    m_padInfo[i].m_active = 1;
    player->m_pad = i;
    // A player bound here is struck from the saved list, or the next loop could give him a second
    // pad.
    for (t_Player *&saved : m_saved)
      if (saved == player) {
        saved = nullptr;
        break;
      }
    noteBall(i);
  }
  for (int j = 0; j < kPorts; ++j) {
    PadInfo &link = m_padInfo[j];
    t_Player *saved = m_saved[j];
    if (!link.m_active && saved && saved->m_team == link.m_team) {
      // m_active stays 0, so the restored pad still counts as free and can move to another player.
      link.m_player = saved;
      saved->m_pad = j;
      noteBall(j);
    }
    m_saved[j] = nullptr;
  }
  if (t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder; holder && TeamOf(holder) != -1) {
    // A pad already driving the holder wins; otherwise one of his team's pads is looked up and
    // moved to him.
    if (ballPort != -1) {
      AssignPlayerController(holder, ballPort);
    } else if (const int pad = GetPlayerController(holder); pad != -1) {
      AssignPlayerController(holder, pad);
    }
  }
  if (host::traceEnabled())
    for (int i = 0; i < kPorts; ++i)
      if (m_padInfo[i].m_team != -1)
        host::trace("pad %d team %d%s", i, m_padInfo[i].m_team, m_padInfo[i].m_active ? " bound" : "");
  for (int i = 0; i < kPorts; ++i)
    if (m_padInfo[i].m_player) TraceLink(i, m_padInfo[i].m_player);
}

void soPadMgr::SaveControllers() {
  for (int i = 0; i < kPorts; ++i) m_saved[i] = m_padInfo[i].m_player;
}

bool soPadMgr::ValidateJoyPad(t_Player *player, int pad) {
  const int t = TeamOf(player);
  if (t == -1 || !Usable(pad) || m_count[t] == 0) return false;
  PadInfo &link = m_padInfo[pad];
  if (link.m_team != t) return false;
  if (!link.m_active) return link.m_player == player;
  t_Player *q = link.m_player;
  if (!q) return true;
  if (q->m_pad != pad) return false;
  if (q == player) return true;
  link.m_player = nullptr;
  return false;
}

bool soPadMgr::AssignPlayerController(t_Player *player, int pad) {
  const int t = TeamOf(player);
  if (t == -1 || pad < 0 || pad >= kPorts || m_count[t] == 0) return false;
  PadInfo &link = m_padInfo[pad];
  if (link.m_team != t) return false;
  // A bound pad is not taken from its player. An unbound one is, and the player who loses it
  // receives the other's former pad number, which may be -1.
  if (link.m_active && link.m_player && link.m_player != player) return false;
  if (!IsConnected(pad)) return false;
  const bool moved = link.m_player != player;
  if (link.m_player && link.m_player != player) link.m_player->m_pad = player->m_pad;
  link.m_player = player;
  player->m_pad = pad;
  if (moved) TraceLink(pad, player);
  return true;
}

int soPadMgr::GetPlayerController(t_Player *player) {
  const int t = TeamOf(player);
  if (t == -1 || m_count[t] == 0) return -1;
  // With a single pad on the team there is nothing to choose: it goes to whoever asks, unless it
  // is pulled out or bound to another player.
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
    if (link.m_team != t) continue;
    if (link.m_active) {
      if (link.m_player == player) return pad;
      continue;
    }
    // The loop goes on after a candidate is found, because a pad bound to this player further down
    // the list still takes precedence.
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

// Stricter than GetPlayerController: an unbound pad that already drives somebody else is passed
// over.
int soPadMgr::GetAvailableController(t_Player *player) {
  const int t = TeamOf(player);
  if (t == -1 || m_count[t] == 0) return -1;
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
    if (ulpadMgr.m_pad[i].m_newPress & mask) return i;
  return -1;
}

void soPadMgr::CheckControllers() {
  for (int i = 0; i < kPorts; ++i) {
    if (IsConnected(i)) {
      if ((ulpadMgr.m_pad[i].m_newPress & PAD_START) && m_startPressedPort == -1) m_startPressedPort = i;
      continue;
    }
    if (m_padInfo[i].m_team == -1) {
      // A pad that played for nobody is forgotten at once.
      overlay->m_controllerTeam[i] = overlay->m_controllerPlayer[i] = overlay->m_controllerLogin[i] = -1;
      m_padInfo[i].Reset();
    } else if (m_lostPad == -1) {
      m_lostPad = i;
    }
  }
}

void soPadMgr::Update() {
  // Both branches below pause the game, so this return keeps a screen from being pushed again on
  // each frame.
  if (GameState.IsGamePaused()) return;
  CheckControllers();
  if (m_lostPad != -1) {
    GameState.SetGamePause(true);
    if (host::traceEnabled()) host::trace("pad %d lost: disconnect", m_lostPad);
    // The on-screen display's own layers are not in the game yet, so none is ever up.
    g_menuSystem.PushScreen("disconnect");
  } else if (m_startPressedPort != -1 && GameState.m_periodOverResult == 0) {
    GameState.SetGamePause(true);
    if (host::traceEnabled()) host::trace("pad %d START: pause menu", m_startPressedPort);
    g_disolve.SetMode(Disolve::DisolveCapture);
    g_disolve.Start(0.35f, 1.0f, 0.0f);
    g_menuSystem.PushScreen("pause menu");
  }
}

void soPadMgr::ReadRightAnalogPad(int pad) {
  // Gesture reading is switched off on the former pad first, so a bad port number leaves no pad in
  // that mode.
  ResetRightAnalogPad();
  if (pad < 0 || pad >= kPorts) return;
  m_rightAnalogPad = pad;
  ulpadMgr.m_pad[pad].SetReadRightAnalogPad(true);
}

void soPadMgr::ResetRightAnalogPad() {
  if (m_rightAnalogPad == -1) return;
  ulpadMgr.m_pad[m_rightAnalogPad].SetReadRightAnalogPad(false);
  m_rightAnalogPad = -1;
}

unsigned soPadMgr::GetRightAnalogButtons() const {
  return m_rightAnalogPad == -1 ? 0u : ulpadMgr.m_pad[m_rightAnalogPad].m_rightGestureNew;
}
