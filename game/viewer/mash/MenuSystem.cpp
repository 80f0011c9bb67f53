/*
 * Keeps a stack of screen titles and sends keys, frame steps and drawing to the screen whose title
 * is on top. Init loads the screen files and attaches each built group to its registered screen;
 * pushing and popping close the old top, change the stack, display the new top's group and then
 * call its init. The stack holds titles, not pointers, so the screen is looked up again at each
 * use. A key handler may push or pop through g_menuSystem while Operate is still running.
 */
#include "game/viewer/mash/MenuSystem.h"

#include <cstring>

#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/LibraryScreens.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/PeriodScreens.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "libraries/graphics/RenderGS.h"

MenuSystem g_menuSystem;

char MenuScreen::m_buffer[64];

void MenuScreen::attach(MashGroup *group) {
  m_group = group;
  if (m_group) m_group->setCallback(this);
}

void MenuScreen::draw(IeRenderGS *renderer) {
  if (m_group) m_group->draw(renderer);
}

void MenuScreen::passKey(int button, int pad) {
  if (m_group) m_group->handleKeyPress(button, pad);
}

int MenuScreen::handleKeyPress(int button, int pad) {
  if (!m_group) return MenuNoAction;
  if (button == ButtonTriangle) {
    soundFX.TriggerSoundFX(SfxMenuPushPop);
    g_menuSystem.PopScreen();
  }
  // The group belongs to this object and not to the stack, so it can still take the key after
  // PopScreen has removed the screen.
  passKey(button, pad);
  return MenuNoAction;
}

int MenuScreen::getPercent(int part, int whole) {
  if (whole == 0) return 0;
  // The cast drops the fraction: 2 of 3 gives 66.67 and returns 66.
  return int(float(part) * 100.0f / float(whole));
}

void MenuScreen::dimUnless(bool available, unsigned int &color) {
  if (available) return;
  // White turns to grey and black stays black, both with the top byte lowered from 7F to 3C. A
  // colour other than these two is left as it is, even for an unavailable entry.
  if (color == 0x7F000000u)
    color = 0x3C000000u;
  else if (color == 0x7FFFFFFFu)
    color = 0x3C999999u;
}

void LinkMenu::addLink(const char *title) { m_links.push_back(title); }

// The bar's frame and the current link are rewound together, because the up and down keys move
// both; rewinding one alone would leave the bar beside another link.
void LinkMenu::reset() {
  if (m_group)
    if (MashAnimation *bar = m_group->getAnimation("menubaranim", true)) bar->m_frame = 0;
  m_current = 0;
}

int LinkMenu::handleKeyPress(int button, int pad) {
  switch (button) {
    case ButtonDown:
      // The addition stays on the left because size() is unsigned: with no links, size() - 1 would
      // wrap to a huge number and let the index run on.
      if (m_current + 1 < m_links.size()) {
        ++m_current;
        soundFX.TriggerSoundFX(SfxMenuCursor);
      }
      // Passed on even when the link did not move, so the group's animations have to stop at the
      // ends by themselves.
      passKey(button, pad);
      return MenuNoAction;
    case ButtonUp:
      if (m_current < m_links.size() && m_current > 0) {
        --m_current;
        soundFX.TriggerSoundFX(SfxMenuCursor);
      }
      passKey(button, pad);
      return MenuNoAction;
    case ButtonCross:
      if (m_current >= m_links.size()) return MenuNoAction;
      soundFX.TriggerSoundFX(SfxMenuPushPop);
      g_menuSystem.PushScreen(m_links[m_current]);
      return MenuNoAction;
    default:
      return MenuScreen::handleKeyPress(button, pad);
  }
}

namespace {

// The screen files in the order they are loaded, with the title of the screen each one is for.
const struct {
  const char *file;
  const char *title;
} kScreenFiles[] = {
    {"pause.txt", "pause menu"},     {"controllers.txt", "controllers"}, {"playercontrols.txt", "player controls"},
    {"advancedcontrols.txt", "advanced controls"}, {"postgame.txt", "post game"}, {"period.txt", "scoreboard"},
    {"gamestats.txt", "period over"}, {"disconnect.txt", "disconnect"}, {"substitution.txt", "substitution"},
};

}  // namespace

bool MenuSystem::Init() {
  MashViewer::Init();
  for (const auto &row : kScreenFiles) {
    MenuScreen *screen = GetScreen(row.title);
    MashGroup *group = Load(row.file);
    if (!screen) {
      delete group;  // no screen of this title yet
      continue;
    }
    // The display must let go of the old group before it is deleted, or m_group would dangle until
    // the new one is set after the loop.
    if (m_group == screen->group()) m_group = nullptr;
    delete screen->group();
    screen->attach(group);
  }
  // Initialised again with a screen open (a restarted match): the open screen shows its new group.
  if (MenuScreen *top = GetScreen(TopTitle())) m_group = top->group();
  return true;
}

void MenuSystem::Draw() {
  // Tested before the pop-ups are cleared, so that they stay up while no menu is open.
  if (m_stack.empty()) return;
  // A menu hides the display's general pop-up.
  OSD_Manager::ClearPopUps();
  MenuScreen *top = GetScreen();
  if (!top) return;
  IeRenderGS &r = setUp2D();
  r.start();
  top->draw(&r);
  r.finished();
}

// Titles are compared exactly, case included, so those in kScreenFiles, in the links and in this
// table must agree letter for letter.
MenuScreen *MenuSystem::GetScreen(const char *title) {
  if (!title) return nullptr;
  static const struct {
    const char *title;
    MenuScreen *screen;
  } kScreens[] = {
      {"controllers", &g_controllersMenu},
      {"disconnect", &g_controllerDisconnect},
      {"pause menu", &g_pauseMenu},
      {"player controls", &g_controllerDiagram},
      {"advanced controls", &g_advancedControls},
      {"post game", &g_postGameMenu},
      {"scoreboard", &g_scoreboardMenu},
      {"period over", &g_periodOverMenu},
      {"substitution", &g_substitutionMenu},
  };
  for (const auto &row : kScreens)
    if (std::strcmp(row.title, title) == 0) return row.screen;
  return nullptr;
}

void MenuSystem::PushScreen(const char *title) {
  if (!title) return;
  // A title no screen answers opens nothing.
  if (!GetScreen(title)) return;
  // The old top is closed while its title is still on the stack, so TopTitle() inside its close()
  // is still its own.
  if (MenuScreen *top = GetScreen(TopTitle())) top->close();
  m_stack.emplace_back(title);
  MenuScreen *screen = GetScreen(title);
  Display(screen ? screen->group() : nullptr);
  // Runs last, when the stack and the displayed group are already those of the new screen.
  if (screen) screen->init();
}

void MenuSystem::PopScreen() {
  if (m_stack.empty()) return;
  if (MenuScreen *top = GetScreen(TopTitle())) top->close();
  m_stack.pop_back();
  MenuScreen *top = GetScreen(TopTitle());
  Display(top ? top->group() : nullptr);
  if (top) top->init();
}

int MenuSystem::Operate(int button, int pad) {
  if (m_stack.empty()) return MenuNoAction;
  // This reference holds only until the key handler runs, since a push or pop there can move or
  // destroy the string; nothing reads it afterwards.
  const std::string &top = m_stack.back();
  // With an owner set, keys of other pads are dropped except on the controllers screen and for
  // triangle on a pause menu. With owner 0, cross from pad 1 on "pause menu" returns MenuNoAction,
  // while its triangle goes through.
  if (m_ownerPad != -1 && pad != m_ownerPad && top != "controllers" &&
      !(button == ButtonTriangle && (top == "pause menu" || top == "practice pause menu")))
    return MenuNoAction;
  MenuScreen *screen = GetScreen(top.c_str());
  const int result = screen ? screen->handleKeyPress(button, pad) : int(MenuNoAction);
  // The stack is tested after the handler, which may have closed the last screen. Another result,
  // such as MenuQuitGame, is returned unchanged even then.
  return result == MenuNoAction && m_stack.empty() ? int(MenuResumePlay) : result;
}

void MenuSystem::Update() {
  MashViewer::Update();
  if (MenuScreen *top = GetScreen(TopTitle())) top->update();
}
