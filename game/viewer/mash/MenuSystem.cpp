#include "game/viewer/mash/MenuSystem.h"

#include <cstring>

#include "game/viewer/mash/ControllerScreens.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/mash/MashAnimation.h"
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

void LinkMenu::addLink(const char *title) { m_links.push_back(title); }

void LinkMenu::reset() {
  if (m_group)
    if (MashAnimation *bar = m_group->getAnimation("menubaranim", true)) bar->m_frame = 0;
  m_current = 0;
}

int LinkMenu::handleKeyPress(int button, int pad) {
  switch (button) {
    case ButtonDown:
      if (m_current + 1 < m_links.size()) {
        ++m_current;
        soundFX.TriggerSoundFX(SfxMenuCursor);
      }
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
    case ButtonTriangle:
      if (!m_group) return MenuNoAction;
      soundFX.TriggerSoundFX(SfxMenuPushPop);
      g_menuSystem.PopScreen();
      passKey(button, pad);
      return MenuNoAction;
    default:
      passKey(button, pad);
      return MenuNoAction;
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
    {"gamestats.txt", "period over"}, {"disconnect.txt", "disconnect"},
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
    if (m_group == screen->group()) m_group = nullptr;
    delete screen->group();
    screen->attach(group);
  }
  // Initialised again with a screen open (a restarted match): the open screen shows its new group.
  if (MenuScreen *top = GetScreen(TopTitle())) m_group = top->group();
  return true;
}

void MenuSystem::Draw() {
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
  };
  for (const auto &row : kScreens)
    if (std::strcmp(row.title, title) == 0) return row.screen;
  return nullptr;
}

namespace {

// The period screens come with their own screen classes; until then their titles still open an
// empty screen, so that the period-end sequence sees its screens open and closed.
bool periodScreen(const char *title) {
  for (const char *t : {"scoreboard", "period over", "post game"})
    if (std::strcmp(t, title) == 0) return true;
  return false;
}

}  // namespace

void MenuSystem::PushScreen(const char *title) {
  if (!title) return;
  // A title no screen answers opens nothing.
  if (!GetScreen(title) && !periodScreen(title)) return;
  if (MenuScreen *top = GetScreen(TopTitle())) top->close();
  m_stack.emplace_back(title);
  MenuScreen *screen = GetScreen(title);
  Display(screen ? screen->group() : nullptr);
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
  const std::string &top = m_stack.back();
  if (m_ownerPad != -1 && pad != m_ownerPad && top != "controllers" &&
      !(button == ButtonTriangle && (top == "pause menu" || top == "practice pause menu")))
    return MenuNoAction;
  MenuScreen *screen = GetScreen(top.c_str());
  const int result = screen ? screen->handleKeyPress(button, pad) : int(MenuNoAction);
  return result == MenuNoAction && m_stack.empty() ? int(MenuResumePlay) : result;
}

void MenuSystem::Update() {
  MashViewer::Update();
  if (MenuScreen *top = GetScreen(TopTitle())) top->update();
}
