// The further screens of the menus: camera settings, team strategy, the playbooks, the defensive
// matchups, standouts and player statistics, the substitution screens, the team statistics and the
// time-out menu. Of these only the substitution screen is bound to a screen file ("substitution").
#pragma once

#include <cstdint>

#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/mash/PeriodScreens.h"
#include "libraries/utilities/polybank.h"

struct PlayerStats;
struct ShotRecord;

// The team of the menu's owner controller; 0 without an owner or when it is on no team.
int menuOwnerTeam();
// The statistics texts of one player ("fgtotal", "points", ...) into the shared buffer; null for
// another name.
char *playerStatText(const char *name, const PlayerStats &stats);

// A screen that shows one team at a time; "team" toggles it.
class TeamViewScreen : public MenuScreen {
 public:
  // The owner's team shown.
  void init() override;
  void getEvent(char *name) override;
  // "teamname", "teamside", "teamcity"; null for another name.
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;

  int m_team = 0;

 protected:
  // The colour and logo switches of the shown team.
  void applyTeamView();
  // After "team" toggled the shown team.
  virtual void teamChanged() {}
};

// The pause menu of a practice: substitution of the free-throw shooter, the controllers, the camera
// settings and the replay, each only while it can be used.
class PracticePauseMenu : public LinkMenu {
 public:
  PracticePauseMenu();
  void init() override;
  void reset() override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  int handleKeyPress(int button, int pad) override;

  int32_t m_substitution = 0, m_replay = 0, m_controllers = 1, m_camera = 1;
};

// A link menu with no behaviour of its own.
class TimeoutMenu : public LinkMenu {};

// Camera settings: the preset, then its tilt, zoom and close-up.
class CameraViewMenu : public MenuScreen {
 public:
  void reset();
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  int m_row = 0;
};

// Team strategy: the automatic substitutions of the pressing controller's team.
class StrategyMenu : public LinkMenu {
 public:
  StrategyMenu();
  void reset() override;
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;
};

// The four set plays of the shown team and the four plays of the current row's set.
class OffensivePlaybook : public TeamViewScreen {
 public:
  void reset();
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  int m_row = 0;
};

// The shown team's defensive play for each of the four playbook buttons (rows 0..3) and its default
// strategy (row 4), stepped through the defensive playbook.
class DefensiveStrategy : public TeamViewScreen {
 public:
  static constexpr int kRows = 5;
  void reset();
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;
  // The byte row r edits for the team.
  static uint8_t *setting(int team, int row);

  int m_row = 0;
};

// Whom each defender of the shown team guards: cross marks a row, a second cross exchanges two.
class DefensiveMatchups : public TeamViewScreen {
 public:
  void reset();
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  int m_cursor = 0;
  int m_mark = -1;

 private:
  void showMark(int row, bool on);
  void moveBar();
};

// Both teams' best players of the match so far.
class StandoutsMenu : public MenuScreen {
 public:
  // The team's rostered player with the highest points + rebounds + 2 × (assists + steals + blocks)
  // (the first of a tie), that score in value; -1 with nobody rostered.
  static int getStandout(int team, int &value);
  void init() override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;

  int m_standout[2] = {-1, -1};
};

// One player's statistics; the previous and next player and the team are chosen by events.
class PlayerStatsMenu : public TeamViewScreen {
 public:
  void init() override;
  void getEvent(char *name) override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  const char *getTitle() const;

  int m_selected[2] = {};

 protected:
  void loadPhoto();
  void teamChanged() override { loadPhoto(); }
  const char *m_titleText = "Player Stats";
  const char *m_fadeText = "player stats";
};

// The standout of the better team; only triangle acts.
class PlayerOfGameMenu : public PlayerStatsMenu {
 public:
  PlayerOfGameMenu();
  void init() override;
  int handleKeyPress(int button, int pad) override;
};

// The line-ups as the substitution roster holds them: five court slots of the shown team, each
// exchanged with the bench players in turn; triangle applies them when every court player may play.
class SubstitutionMenu : public TeamViewScreen {
 public:
  void init() override;
  void getEvent(char *name) override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
  int handleKeyPress(int button, int pad) override;

  // Every court player of both teams' substitution roster is neither injured nor fouled out.
  static bool courtPlayersAvailable();
  // The substitution roster differs from the line-up of either team.
  static bool orderChanged();

  int m_slot = 0;
  int m_bench[2][5] = {};  // per court slot, the bench position it last exchanged with

 protected:
  void teamChanged() override { loadPhotos(); }
  void loadPhotos();
  // The slot a text's trailing digit names, else the selected slot.
  int slotOf(const char *name) const;
  // Exchanges the slot's entry with the next (by 1) or previous (by -1) bench entry.
  void exchange(int slot, int by);
  // Triangle: the screen closes unless a court player may not play.
  int leave();
};

// The free-throw shooter of team 0, chosen among its court players.
class FTSubstitutionMenu : public SubstitutionMenu {
 public:
  void init() override;
  void getEvent(char *name) override;
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;

  int m_entry = 1;
};

// The game statistics screen with a single back button.
class TeamStatsMenu : public GameStatsMenu {
 public:
  void init() override;
  char *getText(char *name, unsigned int &color) override;
  IeBitmap *getBitmap(char *name) override;
};

// The shots of the match on the court seen from the side or from above, filtered by team, player,
// kind and period, with the made and missed counts.
class ShotChartMenu : public MenuScreen {
 public:
  static constexpr int kAll = 7;
  // Hides the people, keeps the camera and places it for the view.
  void init() override;
  // The people shown and the camera back.
  void close() override;
  void draw(IeRenderGS *renderer) override;
  char *getText(char *name, unsigned int &color) override;
  int handleKeyPress(int button, int pad) override;
  // Where a shot's ball marker stands: its court position in inches, a shot at the far basket
  // (x < 0) turned round the centre so that every shot faces the basket at +x.
  static Point markerAt(const ShotRecord &shot);
  // Whether a shot's period (0..3 the quarters, then overtime) is in a period selection 0..7.
  static bool inSelection(int selection, int period);
  // The selection after (by 1) or before (by -1) this one among those the periods played allow.
  static int stepSelection(int selection, int by, int periodsPlayed);

  int m_team = 0, m_player = -1, m_kind = 0, m_period = kAll, m_view = 0, m_row = 0;
  int m_made = 0, m_missed = 0;

 private:
  void placeCamera();
  Vec3 m_savedLocation, m_savedDirection, m_savedUp;
};

extern SubstitutionMenu g_substitutionMenu;
