// The menu system: the stack of open menu screens and the keys sent to the top one.
#pragma once
#include <string>
#include <vector>

#include "game/viewer/mash/MashObject.h"
#include "game/viewer/mash/MashViewer.h"

// What a screen's key handler asks of the shell.
enum MenuAction {
  MenuResumePlay = 0,
  MenuNoAction = 1,
  MenuQuitGame = 2,
  MenuRestartGame = 3,
  MenuNextPeriod = 4,
  MenuResetDefense = 7,
  MenuApplySubs = 8,
  MenuReassignPads = 9,
  MenuBackToPause = 10,
  MenuManualReplay = 11,
  MenuCameraOff = 12,
  MenuCameraOn = 13,
};

// A button's index as the screens receive it.
enum ButtonCode {
  ButtonLeft = 0, ButtonRight = 1, ButtonUp = 2, ButtonDown = 3, ButtonSquare = 4, ButtonCircle = 5,
  ButtonTriangle = 6, ButtonCross = 7, ButtonStart = 8, ButtonSelect = 9, ButtonL1 = 10, ButtonL2 = 11,
  ButtonR1 = 12, ButtonR2 = 13, ButtonL3 = 14, ButtonR3 = 15,
};

// One registered screen: the callback of its screen file's group (null when the file is missing),
// which it draws and whose animations it feeds with the keys it lets through.
class MenuScreen : public MashCallback {
 public:
  ~MenuScreen() override {}
  char *getText(char *name, unsigned int &color) override { return nullptr; }
  IeBitmap *getBitmap(char *name) override { return nullptr; }
  void getEvent(char *name) override {}
  // Takes the group built from the screen's file and becomes its callback.
  virtual void attach(MashGroup *group);
  MashGroup *group() const { return m_group; }
  // Each time it becomes the top screen.
  virtual void init() {}
  // Each time it stops being the top screen.
  virtual void close() {}
  // Once a frame while it is the top screen.
  virtual void update() {}
  virtual void draw(IeRenderGS *renderer);
  // Triangle closes the screen (with the push-pop sound); every key, triangle too, then reaches the
  // group. Nothing without a group.
  virtual int handleKeyPress(int button, int pad);

  // part × 100 / whole in single precision, truncated; 0 for no whole.
  static int getPercent(int part, int whole);
  // An entry not available now is dimmed when authored in pure white or black.
  static void dimUnless(bool available, unsigned int &color);

  // Shared by every screen's texts: a text returned from it lasts until the next screen text. It
  // holds the longest text a screen formats (the disconnect message); longer ones are cut.
  static char m_buffer[64];

 protected:
  // The key to the group's animations and objects (nothing without a group).
  void passKey(int button, int pad);

  MashGroup *m_group = nullptr;
};

// A screen of links: up and down move the current link (stopping on the first and last, as the
// screen files' bars do), cross opens the screen of the current link's title.
class LinkMenu : public MenuScreen {
 public:
  // The bar animation ("menubaranim") back to frame 0 and the first link current.
  virtual void reset();
  int handleKeyPress(int button, int pad) override;
  const char *currentLink() const { return m_current < m_links.size() ? m_links[m_current] : nullptr; }

 protected:
  // Appends a link; the first one becomes current.
  void addLink(const char *title);

  size_t m_current = 0;  // m_links.size(): no link
  std::vector<const char *> m_links;
};

class MenuSystem : public MashViewer {
 public:
  // The menu fonts, then the screen files from the screen package, each built and handed to its
  // screen. The screen package and the package of the menus' pictures are set before.
  bool Init() override;
  // The top screen, in the 2-D view; nothing with no screen open.
  void Draw() override;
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
  // The top screen; null when none is open or its title has no screen.
  MenuScreen *GetScreen() const { return GetScreen(TopTitle()); }
  // The registered screen of that title; null when none.
  static MenuScreen *GetScreen(const char *title);

  int m_ownerPad = -1;  // -1 any controller

 private:
  std::vector<std::string> m_stack;
};
extern MenuSystem g_menuSystem;
