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

class ControllersMenu : public MenuScreen {
 public:
  static constexpr int kPorts = 8;

  // The ports' icons on their sides; the controller manager saves whom each pad drives.
  void init() override;
  // Controllers pulled out while the screen is up go back to the middle; moving icons advance.
  void update() override;
  // The icon of a port has arrived ("done" and the port number).
  void getEvent(char *name) override;
  // "rlockN" / "llockN": the last name of the player port N is locked to, on its side.
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  // The frame of each port's icon: 0 the middle, 5 team 0's side, 15 team 1's.
  int32_t m_frame[kPorts] = {};
  int32_t m_moving[kPorts] = {};
  int32_t m_moveFrames[kPorts] = {};  // until the moving icon arrives
  // Frames an icon takes to cross to a side or back.
  static constexpr int kMoveFrames = 5;

 private:
  void StartMove(int port, int team);
  // The icon's frame, here and in the port's animation of the screen file ("ctrl%danim", port + 1).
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

// The pause menu: the score, the match's options as links with those the owner cannot use now
// dimmed, and a box that asks before quitting or restarting.
class PauseMenu : public LinkMenu {
 public:
  PauseMenu();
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
