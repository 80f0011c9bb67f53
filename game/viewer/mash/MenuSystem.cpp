#include "game/viewer/mash/MenuSystem.h"

MenuSystem g_menuSystem;

void MenuSystem::PushScreen(const char *title) {
  if (title) m_stack.emplace_back(title);
}
