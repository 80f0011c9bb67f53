#include "game/viewer/mash/MenuSystem.h"

#include <cstring>

#include "game/viewer/mash/ControllerScreens.h"

MenuSystem g_menuSystem;

MenuScreen *MenuSystem::GetScreen(const char *title) {
  if (!title) return nullptr;
  static const struct {
    const char *title;
    MenuScreen *screen;
  } kScreens[] = {
      {"controllers", &g_controllersMenu},
      {"disconnect", &g_controllerDisconnect},
      {"pause menu", &g_pauseMenu},
  };
  for (const auto &row : kScreens)
    if (std::strcmp(row.title, title) == 0) return row.screen;
  return nullptr;
}

void MenuSystem::PushScreen(const char *title) {
  if (!title) return;
  if (MenuScreen *top = GetScreen(TopTitle())) top->close();
  m_stack.emplace_back(title);
  if (MenuScreen *screen = GetScreen(title)) screen->init();
}

void MenuSystem::PopScreen() {
  if (m_stack.empty()) return;
  if (MenuScreen *top = GetScreen(TopTitle())) top->close();
  m_stack.pop_back();
  if (MenuScreen *top = GetScreen(TopTitle())) top->init();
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
