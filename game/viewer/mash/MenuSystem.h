// The menu system: the stack of open menu screens.
#pragma once
#include <string>
#include <vector>

class MenuSystem {
 public:
  // Opens the registered screen of that title.
  void PushScreen(const char *title);
  // The title of the top screen, null when none is open.
  const char *TopTitle() const { return m_stack.empty() ? nullptr : m_stack.back().c_str(); }
  bool Empty() const { return m_stack.empty(); }

  int m_ownerPad = -1;  // -1 any controller

 private:
  std::vector<std::string> m_stack;
};
extern MenuSystem g_menuSystem;
