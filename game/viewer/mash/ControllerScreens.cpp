/*
 * Lets ports pick a team and a player, asks for a pulled controller back, and runs the pause menu
 * with its confirm box. The screens answer their screen files by name: getText and getBitmap fill
 * items, getEvent takes callbacks, and handleKeyPress turns a button into an edit or a Menu result
 * for the caller. The state they share lies in the port arrays of overlay, which are changed in
 * place. Texts are built in the static MenuScreen::m_buffer, so one lasts until the next is built.
 * PauseMenu::init must run before the menu is shown, because its flags decide what is dimmed.
 */
#include "game/viewer/mash/ControllerScreens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

ControllersMenu g_controllersMenu;
ControllerDisconnect g_controllerDisconnect;
PauseMenu g_pauseMenu;
ControllerDiagram g_controllerDiagram;
LinkMenu g_advancedControls;

namespace {

// With five players or fewer on the court only team 0 plays.
bool OneTeamOnCourt() { return PlayerModel::s_numPlayers < 6; }

// Values other than 0 and 1, such as the -1 of a port on no team, give the middle frame, so a
// port's team byte can be passed in unchecked.
int FrameOfTeam(int team) { return team == 0 ? 5 : team == 1 ? 15 : 0; }

}  // namespace

// The stand-in disc's clubs: 11 and 16; the other ids are grey.
const unsigned int s_teamColors[40] = {
    0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
    0x808080, 0x990066, 0x808080, 0x808080, 0x808080, 0x808080, 0xFF9966, 0x808080, 0x808080, 0x808080,
    0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
    0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080, 0x808080,
};

unsigned int teamColor(int side) {
  // The side is checked before m_teamId is indexed and the id before the table is, so a bad side
  // or id ends as grey and not as a read out of bounds.
  const int id = side == 0 || side == 1 ? overlay->m_teamId[side] : -1;
  return id >= 0 && id < int(std::size(s_teamColors)) ? s_teamColors[id] : 0x808080u;
}

// A side other than 0 gives the away logo.
IeBitmap *teamLogo(int side) { return OSD::g_pBitmap[side == 0 ? OSD::kHomeLogo : OSD::kAwayLogo]; }

// The club's colour fills the low three bytes and 0x3C goes into the top one, the alpha, so the
// table's entries must keep that byte zero. With leftSide 0 both panels carry team 0's colour, as
// the one-team game wants. A missing group or object is passed over.
void colorLogoLines(MashGroup *group, int leftSide) {
  if (!group) return;
  const struct {
    const char *name;
    int side;
  } lines[] = {{"rtlogolines", 0}, {"ltlogolines", leftSide}};
  for (const auto &l : lines)
    if (auto *r = dynamic_cast<MashRectangle *>(group->getObject(l.name, true))) r->setColor(teamColor(l.side) | 0x3C000000u);
}

const uint8_t *userRecord(int index) {
  // The front end keeps its users' records after its two marker bytes; this build has none filled.
  constexpr int kFirst = 8, kBytes = 4;
  // The whole record must lie inside the front end's block: index 2 takes bytes 16 to 19, so the
  // block must have at least 20.
  if (index < 0 || kFirst + (index + 1) * kBytes > kFrontEndBytes) return nullptr;
  const uint8_t *r = overlay->m_frontEnd + kFirst + index * kBytes;
  // Letters are stored as 0 to 25, which getText adds to 'A'. Three 26s mean no entry, and one
  // value above 25 is enough to reject the record, so that no character past Z is shown.
  if (r[0] == 26 && r[1] == 26 && r[2] == 26) return nullptr;  // blank
  for (int i = 0; i < 3; ++i)
    if (r[i] > 25) return nullptr;
  return r;
}

int getNumControllersOnTeam(int team) {
  int n = 0;
  for (int p = 0; p < ControllersMenu::kPorts; ++p) n += overlay->m_controllerTeam[p] == team;
  return n;
}

// The slot counts through both teams, 0 to 4 for team 0 and 5 to 9 for team 1, as
// m_controllerPlayer holds it. Negative arguments are turned away first, since free ports hold -1
// in both arrays and would match.
bool isPlayerLocked(int team, int slot) {
  if (team < 0 || slot < 0) return false;
  for (int p = 0; p < ControllersMenu::kPorts; ++p)
    if (overlay->m_controllerTeam[p] == team && overlay->m_controllerPlayer[p] == slot) return true;
  return false;
}

// Ports count from 0 but the file's animations from 1, so port 0 sets "ctrl1anim". The frame is
// kept in m_frame even when no group is attached.
void ControllersMenu::SetFrame(int port, int frame) {
  m_frame[port] = frame;
  if (!m_group) return;
  char name[24];
  std::snprintf(name, sizeof name, "ctrl%danim", port + 1);
  if (MashAnimation *a = m_group->getAnimation(name, true)) {
    a->m_frame = frame;
    a->m_state = MashAnimation::Stopped;
  }
}

void ControllersMenu::init() {
  for (int p = 0; p < kPorts; ++p) {
    SetFrame(p, FrameOfTeam(overlay->m_controllerTeam[p]));
    // A port still marked as moving would have its left, right and square presses ignored, so each
    // starts at rest.
    m_moving[p] = 0;
  }
  Controller.SaveControllers();
}

void ControllersMenu::attach(MashGroup *group) {
  MenuScreen::attach(group);
  colorLogoLines(group, OneTeamOnCourt() ? 0 : 1);
}

// The check runs before the base class draws, so a pulled controller's icon is already back in the
// middle in this frame. The lock is cleared along with the team because StartMove leaves it alone
// when a port joins a team: an old lock would come back with the port.
void ControllersMenu::draw(IeRenderGS *renderer) {
  for (int p = 0; p < kPorts; ++p)
    if (!ulpadMgr.m_pad[p].IsConnected()) {
      SetFrame(p, 0);
      overlay->m_controllerTeam[p] = overlay->m_controllerPlayer[p] = overlay->m_controllerLogin[p] = -1;
    }
  MenuScreen::draw(renderer);
}

IeBitmap *ControllersMenu::getBitmap(char *name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "homelogo") == 0) return teamLogo(0);
  if (std::strcmp(name, "awaylogo") == 0) return teamLogo(OneTeamOnCourt() ? 0 : 1);
  return nullptr;
}

// The number must follow "done" directly: "done3" ends the move of port 3, read from the fifth
// character on. Until it comes, handleKeyPress refuses further moves and locks for that port.
void ControllersMenu::getEvent(char *name) {
  if (!name || !std::strstr(name, "done")) return;
  const int port = std::atoi(name + 4);
  if (port >= 0 && port < kPorts) m_moving[port] = 0;
}

char *ControllersMenu::getText(char *name, unsigned int &) {
  if (!name) return nullptr;
  if (std::strstr(name, "login")) {
    const int port = std::atoi(name + 6);
    if (port < 0 || port >= kPorts) return nullptr;
    const int team = overlay->m_controllerTeam[port];
    // The first letter must agree with the port's team, so of "rlogin2" and "llogin2" at most one
    // shows a text, and neither does while port 2 is in the middle. The lock texts below follow
    // the same rule.
    if (!((team == 0 && name[0] == 'r') || (team == 1 && name[0] == 'l'))) return nullptr;
    const uint8_t *user = userRecord(overlay->m_controllerLogin[port]);
    if (!user) return nullptr;
    std::snprintf(m_buffer, sizeof m_buffer, "%c%c%c", 'A' + user[0], 'A' + user[1], 'A' + user[2]);
    return m_buffer;
  }
  if (!std::strstr(name, "lock")) return nullptr;
  const int port = std::atoi(name + 5);
  if (port < 0 || port >= kPorts) return nullptr;
  const int team = overlay->m_controllerTeam[port], slot = overlay->m_controllerPlayer[port];
  const GamePlayerData *player = nullptr;
  if (team == 0 && name[0] == 'r' && slot >= 0 && slot < 5) player = &overlay->m_playerInfo[0][slot];
  // Team 1's slots start at 5, so slot 7 is entry 2 of its row. A lock outside the range of the
  // port's own team leaves player null and shows nothing.
  if (team == 1 && name[0] == 'l' && slot >= 5 && slot < 10) player = &overlay->m_playerInfo[1][slot - 5];
  if (!player) return nullptr;
  // The precision stops the copy at the field's size, so a last name that fills its field needs no
  // terminator.
  std::snprintf(m_buffer, sizeof m_buffer, "%.*s", int(sizeof player->m_lastName), player->m_lastName);
  return m_buffer;
}

// The team byte changes at once, before the icon arrives, so the limit of five a team already
// counts this port. Going to the middle drops the player lock, which belongs to the team being
// left.
void ControllersMenu::StartMove(int port, int team) {
  overlay->m_controllerTeam[port] = int8_t(team);
  if (team == -1) overlay->m_controllerPlayer[port] = -1;
  m_moving[port] = 1;
  if (host::traceEnabled()) host::trace("controllers: port %d team %d", port, team);
}

int ControllersMenu::handleKeyPress(int button, int pad) {
  if (pad < 0 || pad >= kPorts) return MenuNoAction;
  const int team = overlay->m_controllerTeam[pad];
  switch (button) {
    case ButtonTriangle:
    case ButtonCross:
      // With one team on the court the screen stays open until at least one port has joined a
      // team; the key then just goes to the screen file.
      if (OneTeamOnCourt() && getNumControllersOnTeam(0) + getNumControllersOnTeam(1) == 0) {
        passKey(button, pad);
        return MenuNoAction;
      }
      g_menuSystem.PopScreen();
      return MenuReassignPads;
    // Team 1 is on the left, team 0 on the right and the middle between them, so changing sides
    // takes two presses: from 0 to -1, then from -1 to 1. A port can join team 1 when both teams
    // play and fewer than five ports are on it.
    case ButtonLeft:
      if (m_moving[pad]) return MenuNoAction;
      if (team == 0)
        StartMove(pad, -1);
      else if (team != 1 && !OneTeamOnCourt() && getNumControllersOnTeam(1) < 5)
        StartMove(pad, 1);
      else
        return MenuNoAction;
      passKey(button, pad);  // the icon's animation moves it
      return MenuNoAction;
    // The mirror of the left key, without the test for one team, because team 0 plays in either
    // case.
    case ButtonRight:
      if (m_moving[pad]) return MenuNoAction;
      if (team == 1)
        StartMove(pad, -1);
      else if (team != 0 && getNumControllersOnTeam(0) < 5)
        StartMove(pad, 0);
      else
        return MenuNoAction;
      passKey(button, pad);
      return MenuNoAction;
    case ButtonSquare: {
      if (m_moving[pad]) return MenuNoAction;
      if (team != 0 && team != 1) {
        passKey(button, pad);
        return MenuNoAction;
      }
      // The next slot of the team that no other port has locked; none past the last.
      const int first = team * 5, last = first + 4;
      // The search goes on from the present lock. A port of team 1 without a lock starts at 0, is
      // raised to 5, and takes 6 if another port holds 5. From 9 the loop does not run and chosen
      // stays -1, so one more press after the last slot unlocks the port.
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
      passKey(button, pad);
      return MenuNoAction;
    }
    default:
      passKey(button, pad);
      return MenuNoAction;
  }
}

char *ControllerDisconnect::getText(char *name, unsigned int &) {
  if (!name || std::strcmp(name, "ctrltext") != 0) return nullptr;
  // The owner's pad comes first; the lost pad is used when no owner is set.
  const int pad = g_menuSystem.m_ownerPad != -1 ? g_menuSystem.m_ownerPad : Controller.m_lostPad;
  if (pad < 0 || pad >= ControllersMenu::kPorts) return nullptr;
  // Pads are numbered four to a port: pad 5 is port 1, slot 1, and is shown as "2-B". Slot 0 gets
  // its "-A" when a multitap is attached, and otherwise no suffix. The array starts filled with
  // zeros, which ends the two characters written.
  const int port = pad / 4, slot = pad % 4;
  char suffix[3] = "";
  if (slot != 0 || ulpadMgr.IsMultitapAttached(port)) {
    suffix[0] = '-';
    suffix[1] = char('A' + slot);
  }
  std::snprintf(m_buffer, sizeof m_buffer, "Please reinsert controller in controller port %d%s\n", port + 1, suffix);
  return m_buffer;
}

int ControllerDisconnect::handleKeyPress(int button, int pad) {
  int result = MenuNoAction;
  if (button == ButtonCross) {
    const bool owner = g_menuSystem.m_ownerPad != -1;
    if (owner || pad == Controller.m_lostPad) {
      soundFX.TriggerSoundFX(SfxMenuConfirm);
      g_menuSystem.PopScreen();
      // With an owner set, closing the screen is enough; without one the caller is also told to
      // resume play.
      result = owner ? MenuNoAction : MenuResumePlay;
    }
  }
  passKey(button, pad);
  return result;
}

ControllerDiagram::ControllerDiagram() { addLink("advanced controls"); }

int ControllerDiagram::handleKeyPress(int button, int pad) {
  if (button == ButtonCross) return MenuNoAction;
  // Square is handed on as cross, the button that follows the current link, and the diagram has a
  // single link, "advanced controls".
  return LinkMenu::handleKeyPress(button == ButtonSquare ? int(ButtonCross) : button, pad);
}

// The order of the links goes with the numbers in getText: "replay" is the sixth link and
// "menutext6" its label. A link put in between must move the labels after it too.
PauseMenu::PauseMenu() {
  for (const char *link : {"time out", "substitution", "controllers", "player controls", "camera settings", "replay",
                           "team strategy", "player stats", "game stats", "shot chart", "game options", "game rules",
                           "quit game", "rematch"})
    addLink(link);
}

void PauseMenu::attach(MashGroup *group) {
  LinkMenu::attach(group);
  colorLogoLines(group, 1);
}

IeBitmap *PauseMenu::getBitmap(char *name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "homelogo") == 0) return teamLogo(0);
  if (std::strcmp(name, "awaylogo") == 0) return teamLogo(1);
  return nullptr;
}

void PauseMenu::ShowConfirm(bool on) {
  // The flag is set before the box is looked for, so quitting and restarting still take a second
  // cross when the file has no box.
  m_confirming = on;
  if (!m_group) return;
  if (MashObject *box = m_group->getObject("confirm", true))
    box->setVisibility(on);
  else
    std::fprintf(stderr, "hoopdemo: pause.txt: no \"confirm\"; the box is not shown\n");
}

void PauseMenu::init() {
  const int owner = g_menuSystem.m_ownerPad;
  // Without a valid owner the menu speaks for team 0. getText works out the team in the same way,
  // so the timeout count and the dimming belong to the same side.
  const int team = owner >= 0 && owner < ControllersMenu::kPorts ? overlay->m_controllerTeam[owner] : 0;
  m_timeout = m_substitution = m_strategy = m_replay = m_rules = 1;
  // Before the tip-off the effects are off; the menu's own sounds play while it is open.
  if (GameState.IsState(t_GameState::PreGame, overlay->m_gameType)) soundFX.m_bEnabled = 1;
  // An owner on no team cannot act for one, so the three entries that belong to a team are off;
  // the replay and the rules do not depend on the team.
  if (team < 0 || team > 1) {
    m_timeout = m_substitution = m_strategy = 0;
  } else {
    if (!GameGlobals::g_bCanSubstitute || GameGlobals::g_bSubstitutionPending) m_substitution = 0;
    if (GameGlobals::g_anTimeoutsRemaining[team] == 0 || !GameGlobals::g_abCanCallTimeout[team]) m_timeout = 0;
  }
  // A replay needs at least 20 recorded frames, the same limit as in PracticePauseMenu::init.
  if (Replay::g_replay.m_frameCount < 20) m_replay = 0;
  if (overlay->m_gameType == 9) m_rules = 0;
  ShowConfirm(false);
}

void PauseMenu::reset() {
  LinkMenu::reset();
  if (!m_group) return;
  if (MashAnimation *a = m_group->getAnimation("menutextanim", true)) {
    a->m_frame = 0;
    a->event(MashEvent::Frame, -1);
  }
}

int PauseMenu::handleKeyPress(int button, int pad) {
  const char *link = currentLink();
  const bool quitOrRematch = link && (std::strcmp(link, "quit game") == 0 || std::strcmp(link, "rematch") == 0);
  switch (button) {
    case ButtonTriangle:
      // With the box open, triangle closes just the box; the next press leaves the menu.
      if (m_confirming) {
        ShowConfirm(false);
        return MenuNoAction;
      }
      g_menuSystem.PopScreen();
      // Takes back the enabling done in init, so that the time before the tip-off goes on with the
      // effects off.
      if (GameState.IsState(t_GameState::PreGame, overlay->m_gameType)) soundFX.m_bEnabled = 0;
      return MenuResumePlay;
    case ButtonCross:
      if (m_confirming) {
        // The first cross on either link opens the box and the second carries the choice out. The
        // link is read afresh on each press, so if the current one is neither of the two by then,
        // cross only closes the box.
        if (quitOrRematch) {
          const bool quit = std::strcmp(link, "quit game") == 0;
          g_menuSystem.PopScreen();
          return quit ? MenuQuitGame : MenuRestartGame;
        }
        ShowConfirm(false);
        return MenuNoAction;
      }
      if (quitOrRematch) {
        ShowConfirm(true);
        return MenuNoAction;
      }
      // The substitution screen opens only while substitutions may be made.
      if (link && std::strcmp(link, "substitution") == 0 && !m_substitution) return MenuNoAction;
      return LinkMenu::handleKeyPress(button, pad);
    case ButtonUp:
    case ButtonDown:
      return LinkMenu::handleKeyPress(button, pad);
    default:
      return MenuNoAction;
  }
}

char *PauseMenu::getText(char *name, unsigned int &color) {
  if (!name) return nullptr;
  char *buffer = MenuScreen::m_buffer;
  const size_t size = sizeof MenuScreen::m_buffer;
  // Entries the owner cannot use now are dimmed.
  auto dim = [&color](bool available) { dimUnless(available, color); };
  const int owner = g_menuSystem.m_ownerPad;
  const int team = owner >= 0 && owner < ControllersMenu::kPorts ? overlay->m_controllerTeam[owner] : 0;
  if (std::strcmp(name, "menutext1") == 0) {
    if (team == 0 || team == 1)
      std::snprintf(buffer, size, "Timeout %d (%d)", GameGlobals::g_anTimeoutsRemaining[team], GameGlobals::g_nMaxTimeouts);
    else
      std::snprintf(buffer, size, "Timeout");
    dim(m_timeout);
  } else if (std::strcmp(name, "menutext2") == 0) {
    std::snprintf(buffer, size, "Substitutions");
    dim(m_substitution);
  } else if (std::strcmp(name, "menutext6") == 0) {
    std::snprintf(buffer, size, "Replay");
    dim(m_replay);
  } else if (std::strcmp(name, "menutext7") == 0) {
    std::snprintf(buffer, size, "Team Strategy");
    dim(m_strategy);
  } else if (std::strcmp(name, "menutext11") == 0) {
    std::snprintf(buffer, size, "Game Options");
    dim(false);
  } else if (std::strcmp(name, "menutext12") == 0) {
    std::snprintf(buffer, size, "Game Rules");
    dim(m_rules);
  } else if (std::strcmp(name, "ltscore") == 0) {
    std::snprintf(buffer, size, "%d", GameGlobals::GetPoints(1));
  } else if (std::strcmp(name, "rtscore") == 0) {
    std::snprintf(buffer, size, "%d", GameGlobals::GetPoints(0));
  } else if (std::strcmp(name, "confirmtext") == 0) {
    const char *link = currentLink();
    std::snprintf(buffer, size, "%s",
                  link && std::strcmp(link, "quit game") == 0 ? "Quit Current Game"
                  : link && std::strcmp(link, "rematch") == 0 ? "Restart Current Game"
                                                               : " ");
  }
  return buffer;
}
