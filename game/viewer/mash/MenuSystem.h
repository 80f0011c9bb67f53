// The menu system: the stack of open menu screens and the keys sent to the top one.
#pragma once
#include <string>
#include <vector>

#include "game/viewer/mash/MashViewer.h"

// What a screen's key handler asks of the shell.
enum MenuAction {
  MenuResumePlay = 0,
  MenuNoAction = 1,
  MenuQuitGame = 2,
  MenuRestartGame = 3,
  MenuNextPeriod = 4,
  MenuReassignPads = 9,
};

// A button's index as the screens receive it.
enum ButtonCode {
  ButtonLeft = 0, ButtonRight = 1, ButtonUp = 2, ButtonDown = 3, ButtonSquare = 4, ButtonCircle = 5,
  ButtonTriangle = 6, ButtonCross = 7, ButtonStart = 8, ButtonSelect = 9, ButtonL1 = 10, ButtonL2 = 11,
  ButtonR1 = 12, ButtonR2 = 13, ButtonL3 = 14, ButtonR3 = 15,
};

// One registered screen. Nothing is drawn yet; the screens keep their key handling.
class MenuScreen {
 public:
  virtual ~MenuScreen() {}
  // Each time it becomes the top screen.
  virtual void init() {}
  // Each time it stops being the top screen.
  virtual void close() {}
  // Once a frame while it is the top screen (the screen file's animations advance).
  virtual void update() {}
  virtual int handleKeyPress(int button, int pad) { return MenuNoAction; }
};

class MenuSystem : public MashViewer {
 public:
  // Opens the screen of that title; a registered one is initialised.
  void PushScreen(const char *title);
  // Closes the top screen; the one below, if any, is initialised again.
  void PopScreen();
  // The key goes to the top screen (owner pad rules); MenuNoAction becomes MenuResumePlay when the
  // key closed the last screen.
  int Operate(int button, int pad);
  // The displayed screen's animations, then the top screen's frame.
  void Update() override;
  // The title of the top screen, null when none is open.
  const char *TopTitle() const { return m_stack.empty() ? nullptr : m_stack.back().c_str(); }
  bool Empty() const { return m_stack.empty(); }
  // The registered screen of that title; null when none.
  static MenuScreen *GetScreen(const char *title);

  int m_ownerPad = -1;  // -1 any controller

 private:
  std::vector<std::string> m_stack;
};
extern MenuSystem g_menuSystem;
