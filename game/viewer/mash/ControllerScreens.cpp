#include "game/viewer/mash/ControllerScreens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/ai/padmgr.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

ControllersMenu g_controllersMenu;
ControllerDisconnect g_controllerDisconnect;
PauseMenu g_pauseMenu;

namespace {

// With five players or fewer on the court only team 0 plays.
bool OneTeamOnCourt() { return PlayerModel::s_numPlayers < 6; }

int FrameOfTeam(int team) { return team == 0 ? 5 : team == 1 ? 15 : 0; }

}  // namespace

int getNumControllersOnTeam(int team) {
  int n = 0;
  for (int p = 0; p < ControllersMenu::kPorts; ++p) n += overlay->m_controllerTeam[p] == team;
  return n;
}

bool isPlayerLocked(int team, int slot) {
  if (team < 0 || slot < 0) return false;
  for (int p = 0; p < ControllersMenu::kPorts; ++p)
    if (overlay->m_controllerTeam[p] == team && overlay->m_controllerPlayer[p] == slot) return true;
  return false;
}

void ControllersMenu::init() {
  for (int p = 0; p < kPorts; ++p) {
    m_frame[p] = FrameOfTeam(overlay->m_controllerTeam[p]);
    m_moving[p] = m_moveFrames[p] = 0;
  }
  Controller.SaveControllers();
}

void ControllersMenu::update() {
  char event[8];
  for (int p = 0; p < kPorts; ++p) {
    if (!ulpadMgr.m_pad[p].IsConnected()) {
      m_frame[p] = 0;
      overlay->m_controllerTeam[p] = overlay->m_controllerPlayer[p] = overlay->m_controllerLogin[p] = -1;
    }
    if (m_moving[p] && m_moveFrames[p] > 0 && --m_moveFrames[p] == 0) {
      m_frame[p] = FrameOfTeam(overlay->m_controllerTeam[p]);
      std::snprintf(event, sizeof event, "done%d", p);
      getEvent(event);
    }
  }
}

void ControllersMenu::getEvent(const char *name) {
  if (!std::strstr(name, "done")) return;
  const int port = std::atoi(name + 4);
  if (port >= 0 && port < kPorts) m_moving[port] = 0;
}

void ControllersMenu::StartMove(int port, int team) {
  overlay->m_controllerTeam[port] = int8_t(team);
  if (team == -1) overlay->m_controllerPlayer[port] = -1;
  m_moving[port] = 1;
  m_moveFrames[port] = kMoveFrames;
  if (host::traceEnabled()) host::trace("controllers: port %d team %d", port, team);
}

int ControllersMenu::handleKeyPress(int button, int pad) {
  if (pad < 0 || pad >= kPorts) return MenuNoAction;
  const int team = overlay->m_controllerTeam[pad];
  switch (button) {
    case ButtonTriangle:
    case ButtonCross:
      if (OneTeamOnCourt() && getNumControllersOnTeam(0) + getNumControllersOnTeam(1) == 0) return MenuNoAction;
      g_menuSystem.PopScreen();
      return MenuReassignPads;
    case ButtonLeft:
      if (m_moving[pad]) return MenuNoAction;
      if (team == 0)
        StartMove(pad, -1);
      else if (team != 1 && !OneTeamOnCourt() && getNumControllersOnTeam(1) < 5)
        StartMove(pad, 1);
      return MenuNoAction;
    case ButtonRight:
      if (m_moving[pad]) return MenuNoAction;
      if (team == 1)
        StartMove(pad, -1);
      else if (team != 0 && getNumControllersOnTeam(0) < 5)
        StartMove(pad, 0);
      return MenuNoAction;
    case ButtonSquare: {
      if (m_moving[pad] || (team != 0 && team != 1)) return MenuNoAction;
      // The next slot of the team that no other port has locked; none past the last.
      const int first = team * 5, last = first + 4;
      int candidate = overlay->m_controllerPlayer[pad] + 1;
      int chosen = -1;
      for (; candidate <= last; ++candidate) {
        if (candidate < first) candidate = first;
        if (!isPlayerLocked(team, candidate)) {
          chosen = candidate;
          break;
        }
      }
      overlay->m_controllerPlayer[pad] = int8_t(chosen);
      if (host::traceEnabled()) host::trace("controllers: port %d locks player %d", pad, chosen);
      return MenuNoAction;
    }
    default:
      return MenuNoAction;
  }
}

int ControllerDisconnect::handleKeyPress(int button, int pad) {
  if (button != ButtonCross) return MenuNoAction;
  const bool owner = g_menuSystem.m_ownerPad != -1;
  if (!owner && pad != Controller.m_lostPad) return MenuNoAction;
  g_menuSystem.PopScreen();
  return owner ? MenuNoAction : MenuResumePlay;
}

int PauseMenu::handleKeyPress(int button, int pad) {
  if (button != ButtonTriangle) return MenuNoAction;
  g_menuSystem.PopScreen();
  return MenuResumePlay;
}
