// The game options and game rules screens: each row binds a byte of the match settings to a table
// of choices; left and right step the row's choice and write its value into the byte at once.
#pragma once

#include <cstdint>

#include "game/viewer/mash/MenuSystem.h"

struct MenuChoice {
  const char *text;
  int value;
};

// A row of a settings screen: its choices, the byte it edits and the current choice.
struct MenuSettingRow {
  const MenuChoice *choices;
  int count;
  uint8_t *setting;
  int index;
};

class OptionsMenu : public MenuScreen {
 public:
  static constexpr int kRows = 11;
  // Each row's choice aligned with its byte (the choice of that value, else the first).
  void init() override;
  void reset();
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  int m_row = 0;
  MenuSettingRow m_rows[kRows] = {};
};

class RulesMenu : public MenuScreen {
 public:
  static constexpr int kRows = 8;
  void init() override;
  void reset();
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  int m_row = 0;
  MenuSettingRow m_rows[kRows] = {};
};

// The row tables as the settings block now lies.
void gameOptions(MenuSettingRow (&rows)[OptionsMenu::kRows]);
void gameRules(MenuSettingRow (&rows)[RulesMenu::kRows]);
