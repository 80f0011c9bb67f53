/*
 * Runs the screens that follow a period: the scoreboard gives way to the statistics, which lead
 * either to the next period or, once the game is over, to the post-game menu. Each screen answers
 * requests for texts and images by object name, with null where it has nothing to show. Texts are
 * formatted into MenuScreen::m_buffer, which all of them share, so a returned text lasts until the
 * next one is written. The figures are read afresh from the game's globals at each request. Key
 * handlers pop their own screen before they push another or return an action to the caller.
 */
#include "game/viewer/mash/PeriodScreens.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/ai/gameglobals.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/mash/MashText.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"

ScoreboardMenu g_scoreboardMenu;
PeriodOverMenu g_periodOverMenu;
PostGameMenu g_postGameMenu;

namespace {

// A null name matches nothing, so callers pass names on unchecked; want must not be null.
bool is(const char *name, const char *want) { return name && std::strcmp(name, want) == 0; }

// The logos by image name: "homelogo", "awaylogo".
IeBitmap *logoNamed(const char *name) {
  if (is(name, "homelogo")) return teamLogo(0);
  if (is(name, "awaylogo")) return teamLogo(1);
  return nullptr;
}

// Team 0 is the home side, as in logoNamed. The text must be used before the next request
// overwrites the buffer.
char *points(int team) {
  std::snprintf(MenuScreen::m_buffer, sizeof MenuScreen::m_buffer, "%d", GameGlobals::GetPoints(team));
  return MenuScreen::m_buffer;
}

// Takes the result of add, called with 0 as its second argument, as the counter's total. Each row
// of getStat except the possession time is built from these totals.
int stat(int team, int id) { return TeamGameStat[team].add(id, 0); }

// g_iQuarter counts from 0, so 1 is the second period.
constexpr int kHalfTime = 1;
// Compared with g_eendperiod, not with the quarter.
constexpr int kGameOver = 3;

}  // namespace

char *ScoreboardMenu::getText(char *name, unsigned int &) {
  if (is(name, "quarter")) {
    std::snprintf(m_buffer, sizeof m_buffer, "%s", OSD::GetQuarterString(OSD::QuarterEnd));
    return m_buffer;
  }
  if (is(name, "score0")) return points(0);
  if (is(name, "score1")) return points(1);
  for (int team = 0; team < 2; ++team)
    if (is(name, team ? "city1" : "city0")) {
      const TeamRecord &r = overlay->m_teamInfo[team];
      // The precision stops the copy at the field's size, so a city that fills m_city without a
      // terminator is not read past its end.
      std::snprintf(m_buffer, sizeof m_buffer, "%.*s", int(sizeof r.m_city), r.m_city);
      return m_buffer;
    }
  return nullptr;
}

IeBitmap *ScoreboardMenu::getBitmap(char *name) { return logoNamed(name); }

int ScoreboardMenu::handleKeyPress(int button, int) {
  if (button == ButtonCross) {
    // The scoreboard leaves the stack before the statistics enter it, so they take its place
    // instead of lying over it.
    g_menuSystem.PopScreen();
    g_menuSystem.PushScreen("period over");
  }
  return MenuNoAction;
}

void GameStatsMenu::attach(MashGroup *group) {
  MenuScreen::attach(group);
  if (!group) return;
  // An object that is missing or is no rectangle comes out of the cast as null and is passed over.
  // The OR sets one bit in the colour's top byte and keeps the bits teamColor gave.
  for (int team = 0; team < 2; ++team)
    if (auto *field = dynamic_cast<MashRectangle *>(group->getObject(team ? "colorfield1" : "colorfield0", true)))
      field->setColor(teamColor(team) | 0x20000000u);
}

// Row 0 adds two- and three-point shots: 20 of 41 and 5 of 12 read "25/53". Rows 10 to 12 are the
// percentages of rows 0 to 2 in the same order, and getText relies on that distance of ten.
char *GameStatsMenu::getStat(int row, int team) {
  if (team < 0 || team > 1) return nullptr;
  const int fgMade = stat(team, StatTwoMade) + stat(team, StatThreeMade);
  const int fgTried = stat(team, StatTwoAttempts) + stat(team, StatThreeAttempts);
  const size_t size = sizeof m_buffer;
  switch (row) {
    case 0: std::snprintf(m_buffer, size, "%d/%d", fgMade, fgTried); break;
    case 1: std::snprintf(m_buffer, size, "%d/%d", stat(team, StatFreeThrowsMade), stat(team, StatFreeThrowAttempts)); break;
    case 2: std::snprintf(m_buffer, size, "%d/%d", stat(team, StatThreeMade), stat(team, StatThreeAttempts)); break;
    case 3: std::snprintf(m_buffer, size, "%d/%d", stat(team, StatOffensiveRebounds), stat(team, StatDefensiveRebounds)); break;
    case 4: std::snprintf(m_buffer, size, "%d", stat(team, StatAssists)); break;
    case 5: std::snprintf(m_buffer, size, "%d", stat(team, StatSteals)); break;
    case 6: std::snprintf(m_buffer, size, "%d", stat(team, StatBlocks)); break;
    case 7: std::snprintf(m_buffer, size, "%d", stat(team, StatPersonalFouls)); break;
    case 8: std::snprintf(m_buffer, size, "%d", stat(team, StatTurnovers)); break;
    case 9: {
      // 754 seconds read "12:34", and 65 read "1:05".
      const int seconds = GameGlobals::g_aiPossessionTimeSeconds[team];
      std::snprintf(m_buffer, size, "%d:%02d", seconds / 60, seconds % 60);
      break;
    }
    case 10: std::snprintf(m_buffer, size, "%d pct.", getPercent(fgMade, fgTried)); break;
    case 11: std::snprintf(m_buffer, size, "%d pct.", getPercent(stat(team, StatFreeThrowsMade), stat(team, StatFreeThrowAttempts))); break;
    case 12: std::snprintf(m_buffer, size, "%d pct.", getPercent(stat(team, StatThreeMade), stat(team, StatThreeAttempts))); break;
    default: return nullptr;
  }
  return m_buffer;
}

char *GameStatsMenu::getText(char *name, unsigned int &) {
  if (!name) return nullptr;
  // "score" first: no other field's name may hold it.
  if (std::strstr(name, "score")) return points(std::atoi(name + 5));
  // The prefix picks the team, left for 1 and right for 0, and the number after it the row.
  // "ltstat3" gives team 1's rebounds, while "rtpct1" becomes row 11, team 0's free-throw
  // percentage. The offsets 6 and 5 are the prefix lengths, so the prefix must stand at the start
  // of the name.
  if (std::strstr(name, "ltstat")) return getStat(std::atoi(name + 6), 1);
  if (std::strstr(name, "rtstat")) return getStat(std::atoi(name + 6), 0);
  if (std::strstr(name, "ltpct")) return getStat(std::atoi(name + 5) + 10, 1);
  if (std::strstr(name, "rtpct")) return getStat(std::atoi(name + 5) + 10, 0);
  return nullptr;
}

IeBitmap *GameStatsMenu::getBitmap(char *name) { return logoNamed(name); }

int GameStatsMenu::handleKeyPress(int button, int pad) { return MenuScreen::handleKeyPress(button, pad); }

// The hint is set once here, so g_iQuarter must already stand for the period just ended when the
// screen starts.
void PeriodOverMenu::init() {
  if (!m_group) return;
  m_group->setCallback(this);
  if (MashObject *help = m_group->getObject("helpdiv", true))
    help->setVisibility(GameGlobals::g_iQuarter == kHalfTime);
  else
    std::fprintf(stderr, "hoopdemo: gamestats.txt: no \"helpdiv\"; the half-time hint is not shown\n");
}

char *PeriodOverMenu::getText(char *name, unsigned int &color) {
  if (!name) return nullptr;
  const int q = GameGlobals::g_iQuarter;
  // Column 4 serves all overtimes: quarter 6 is held to 4 and reads "Overtime Stats". A negative
  // quarter becomes 0, which keeps the index inside the five titles.
  const int column = q < 0 ? 0 : q > 4 ? 4 : q;
  static const char *const kTitles[5] = {"1st Period Stats", "Half Time Stats", "3rd Period Stats", "Game Stats",
                                         "Overtime Stats"};
  static const char *const kFades[5] = {"1st period stats", "half time stats", "3rd period stats", "game stats",
                                        "overtime stats"};
  const char *text = nullptr;
  if (is(name, "titletext")) text = kTitles[column];
  else if (is(name, "fadetext")) text = kFades[column];
  else if (is(name, "midhelptext")) text = q == kHalfTime ? nullptr : "Continue";
  else if (is(name, "lefthelptext")) text = q == kHalfTime ? "standouts" : nullptr;
  else if (is(name, "righthelptext")) text = q == kHalfTime ? "Continue" : nullptr;
  else return GameStatsMenu::getText(name, color);
  if (!text) return nullptr;
  // The titles are constants but the caller gets a writable pointer, so it receives a copy.
  std::snprintf(m_buffer, sizeof m_buffer, "%s", text);
  return m_buffer;
}

IeBitmap *PeriodOverMenu::getBitmap(char *name) {
  // Half time has a button on the left and one on the right, other periods one in the middle. The
  // help texts in getText follow the same split; change both together, or a button loses its
  // label.
  const bool half = GameGlobals::g_iQuarter == kHalfTime;
  if (is(name, "midhelpbut")) return half ? nullptr : MashTexture::getBitmap("xbut.gst");
  if (is(name, "lefthelpbut")) return half ? MashTexture::getBitmap("squarebut.gst") : nullptr;
  if (is(name, "righthelpbut")) return half ? MashTexture::getBitmap("xbut.gst") : nullptr;
  return GameStatsMenu::getBitmap(name);
}

int PeriodOverMenu::handleKeyPress(int button, int pad) {
  switch (button) {
    case ButtonCross:
      // Popping first suits both outcomes: the post-game menu replaces this screen, and
      // MenuNextPeriod reaches the caller with the screen already gone.
      g_menuSystem.PopScreen();
      if (GameGlobals::g_eendperiod == kGameOver) {
        g_menuSystem.PushScreen("post game");
        return MenuNoAction;
      }
      return MenuNextPeriod;
    // Consumed here so that the key does not reach the base class.
    case ButtonTriangle:
      return MenuNoAction;
    case ButtonSquare:
      if (GameGlobals::g_iQuarter == kHalfTime) return MenuNoAction;
      return GameStatsMenu::handleKeyPress(button, pad);
    default:
      return GameStatsMenu::handleKeyPress(button, pad);
  }
}

PostGameMenu::PostGameMenu() {
  // handleKeyPress compares the current link with these names, so a name changed here must change
  // there too.
  for (const char *link : {"rematch", "player of the game", "player stats", "game stats", "shot chart", "quit game"})
    addLink(link);
}

void PostGameMenu::attach(MashGroup *group) {
  LinkMenu::attach(group);
  colorLogoLines(group, 1);
}

// getText dims the entry by this value and handleKeyPress refuses the choice by it, so both follow
// the game type found here.
void PostGameMenu::init() { m_rematch = overlay->m_gameType == 1 ? 1 : 0; }

void PostGameMenu::reset() {
  LinkMenu::reset();
  if (!m_group) return;
  // The frame goes back to 0 before the event is sent, so the event finds the animation at its
  // start.
  if (MashAnimation *a = m_group->getAnimation("menutextanim", true)) {
    a->m_frame = 0;
    a->event(MashEvent::Frame, -1);
  }
}

char *PostGameMenu::getText(char *name, unsigned int &color) {
  if (is(name, "menutext1")) {
    std::snprintf(m_buffer, sizeof m_buffer, "Rematch");
    dimUnless(m_rematch, color);
  } else if (is(name, "ltscore")) {
    return points(1);
  } else if (is(name, "rtscore")) {
    return points(0);
  }
  return m_buffer;
}

IeBitmap *PostGameMenu::getBitmap(char *name) { return logoNamed(name); }

int PostGameMenu::handleKeyPress(int button, int pad) {
  const char *link = currentLink();
  switch (button) {
    case ButtonCross:
      if (is(link, "rematch")) {
        // A refused rematch leaves the menu open, while an accepted one and quitting remove it
        // before the caller gets the action.
        if (!m_rematch) return MenuNoAction;
        g_menuSystem.PopScreen();
        return MenuRestartGame;
      }
      if (is(link, "quit game")) {
        g_menuSystem.PopScreen();
        return MenuQuitGame;
      }
      return LinkMenu::handleKeyPress(button, pad);
    case ButtonUp:
    case ButtonDown:
      return LinkMenu::handleKeyPress(button, pad);
    default:
      return MenuNoAction;
  }
}
