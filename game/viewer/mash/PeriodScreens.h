// The screens of a period's end: the scoreboard, the statistics of both teams so far, and after the
// last period the post-game menu with a rematch or quitting.
#pragma once

#include "game/viewer/mash/MenuSystem.h"

// "scoreboard": the period just ended, both scores, cities and logos; cross goes on to the
// statistics.
class ScoreboardMenu : public MenuScreen {
 public:
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  int handleKeyPress(int button, int pad) override;
};
extern ScoreboardMenu g_scoreboardMenu;

// Both teams' statistics of the match: the panels in the clubs' colours, the rows by name.
class GameStatsMenu : public MenuScreen {
 public:
  void attach(MashGroup *group) override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  int handleKeyPress(int button, int pad) override;
  // Row 0..12 of a team's statistics, formatted; null for another row.
  static char *getStat(int row, int team);
};

// "period over": the statistics titled by the period just ended; cross starts the next period or,
// after the last, opens the post-game menu. It cannot be left backwards.
class PeriodOverMenu : public GameStatsMenu {
 public:
  // Becomes its group's callback again; the half-time hint shown only at half time.
  void init() override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  int handleKeyPress(int button, int pad) override;
};
extern PeriodOverMenu g_periodOverMenu;

// "post game": the final score and links; only a rematch (in a league match) and quitting act.
class PostGameMenu : public LinkMenu {
 public:
  PostGameMenu();
  void attach(MashGroup *group) override;
  // A rematch only in a league match.
  void init() override;
  void reset() override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  int handleKeyPress(int button, int pad) override;

  int32_t m_rematch = 0;
};
extern PostGameMenu g_postGameMenu;
