// The free-throw set piece's bookkeeping.
#pragma once

class t_Player;

class CFreeThrowManager {
 public:
  void Init() { m_shooter = nullptr; }

  t_Player *m_shooter = nullptr;
};
extern CFreeThrowManager FreeThrowManager;
