// The screens that deal with controllers: the assignment screen ("controllers"), where each port is
// moved to a team and may lock one of its players, and the one that waits for a pulled controller
// ("disconnect"); and the pause menu. They edit the setup block's port bytes, and the keys their
// screen files' animations answer reach the files.
#pragma once
#include <cstdint>

#include "game/viewer/mash/MenuSystem.h"

// The number of ports whose team byte is the team.
int getNumControllersOnTeam(int team);
// Some port of the team is locked to the slot.
bool isPlayerLocked(int team, int slot);

// The clubs' colours by team id, in the screens' colour order (red in the low byte).
extern const unsigned int s_teamColors[40];
// The colour of a side's club; a neutral grey for an id outside the table.
unsigned int teamColor(int side);
// The team logos of the on-screen display: side 0 the home team's.
IeBitmap *teamLogo(int side);
// "rtlogolines" in team 0's colour and "ltlogolines" in the left side's, both see-through.
void colorLogoLines(MashGroup *group, int leftSide);
// The three letters of a user record (the login entry of a port), null for none or a blank one.
const uint8_t *userRecord(int index);

class ControllersMenu : public MenuScreen {
 public:
  static constexpr int kPorts = 8;

  // The team panels' lines in the clubs' colours.
  void attach(MashGroup *group) override;
  // The ports' icons on their sides; the controller manager saves whom each pad drives.
  void init() override;
  // Controllers pulled out while the screen is up go back to the middle, then the screen.
  void draw(IeRenderGS *renderer) override;
  // "homelogo", "awaylogo" (the home one with one team on the court).
  IeBitmap *getBitmap(char *name) override;
  // The icon of a port has arrived ("done" and the port number).
  void getEvent(char *name) override;
  // "rlockN" / "llockN": the last name of the player port N is locked to, on its side;
  // "rloginN" / "lloginN": the letters of its user.
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  // The frame each port's icon was set to: 0 the middle, 5 team 0's side, 15 team 1's.
  int32_t m_frame[kPorts] = {};
  // The icon moves: set by a move, cleared by the screen file's "done" callback on arrival.
  int32_t m_moving[kPorts] = {};

 private:
  void StartMove(int port, int team);
  // The icon's frame, here and in the port's animation of the screen file ("ctrl%danim", port + 1),
  // which then rests.
  void SetFrame(int port, int frame);
};
extern ControllersMenu g_controllersMenu;

class ControllerDisconnect : public MenuScreen {
 public:
  // "ctrltext": the port (and multitap slot) to plug the controller back into.
  char *getText(char *name, unsigned int &color) override;
  // Cross from the pulled controller (or any, with an owner set) closes it.
  int handleKeyPress(int button, int pad) override;
};
extern ControllerDisconnect g_controllerDisconnect;

// The controller diagram ("player controls"): square opens the second diagram, cross does nothing.
class ControllerDiagram : public LinkMenu {
 public:
  ControllerDiagram();
  int handleKeyPress(int button, int pad) override;
};
extern ControllerDiagram g_controllerDiagram;
// The second diagram ("advanced controls"): a link menu without links, left with triangle.
extern LinkMenu g_advancedControls;

// The pause menu: the score, the match's options as links with those the owner cannot use now
// dimmed, and a box that asks before quitting or restarting.
class PauseMenu : public LinkMenu {
 public:
  PauseMenu();
  // The score panels' lines in the clubs' colours.
  void attach(MashGroup *group) override;
  IeBitmap *getBitmap(char *name) override;
  // The availability of the entries for the owner's team; the box closed.
  void init() override;
  void reset() override;
  int handleKeyPress(int button, int pad) override;
  char *getText(char *name, unsigned int &color) override;

  int32_t m_timeout = 1, m_substitution = 1, m_strategy = 1, m_replay = 1, m_rules = 1;
  int32_t m_confirming = 0;

 private:
  void ShowConfirm(bool on);
};
extern PauseMenu g_pauseMenu;
