// The period's end screens over the disc tool's screen files: the scoreboard leading to the
// statistics, the statistics rows and titles by period, the way on to the next period or the
// post-game menu, and the post-game menu's rematch and quitting.
#include "game/viewer/mash/PeriodScreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashText.h"
#include "game/viewer/overlay/OSD.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/game/viewer/mash/menu_package_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

// Drives the end-of-period screens through the global menu system and checks what they answer.
// Each fixture test saves the game's globals, clears both teams' records and loads the menu
// package. It then sets the quarter, statistics or game type and either pushes a screen and sends
// it buttons, or asks a screen object directly for a text by name. The screens read those globals
// when asked, so a value must be set before the query that depends on it. TearDown puts back what
// SetUp saved; a test that touches other globals restores them itself.
class PeriodScreens : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    m_state = GameState.m_state;
    GameState.m_state = t_GameState::InPlay;  // statistics count and read
    // The records are copied before the loop below clears them. Clearing gives every test exact
    // totals, whatever ran earlier in the process.
    std::memcpy(m_stats, overlay->m_teamGameStat, sizeof m_stats);
    for (TeamStats &s : overlay->m_teamGameStat) s.reset();
    m_quarter = GameGlobals::g_iQuarter;
    m_end = GameGlobals::g_eendperiod;
    m_gameType = overlay->m_gameType;
    g_menuSystem = MenuSystem();
    // Loading comes after the menu system is replaced, because it initialises the system it is
    // given; a later assignment would discard that.
    m_package.load(g_menuSystem);
  }
  void TearDown() override {
    // The menu system is emptied before the package goes, so no screen is still open when its
    // pictures and fonts are released.
    g_menuSystem = MenuSystem();
    m_package.release();
    std::memcpy(overlay->m_teamGameStat, m_stats, sizeof m_stats);
    GameGlobals::g_iQuarter = m_quarter;
    GameGlobals::g_eendperiod = m_end;
    overlay->m_gameType = m_gameType;
    GameState.m_state = m_state;
    tearDownRig();
  }
  static std::string text(MenuScreen &screen, const char *name) {
    unsigned color = 0x7FFFFFFFu;
    // getText takes a plain char pointer, hence the cast. A null answer means the screen does not
    // know the name; it becomes "(none)" so that tables can expect it like any other text.
    const char *t = screen.getText(const_cast<char *>(name), color);
    return t ? t : "(none)";
  }

  menu_test::MenuPackage m_package;
  TeamStats m_stats[2];
  t_GameState::State m_state = t_GameState::PreGame;
  int m_quarter = 0, m_end = 0;
  uint32_t m_gameType = 0;
};

// Row 0 counts twos and threes together: 10 + 2 made of 21 + 6 attempts gives 12/27, and 12/27 is
// 44.4, cut to 44 pct. The score is 10 * 2 + 2 * 3 = 26. Row 3 is the offensive and defensive
// rebounds, 4/9, and has no percentage. Row 1 has no attempts and must answer 0 pct. The "lt"
// names read the other team, which stays at zero.
TEST_F(PeriodScreens, StatisticsRowsFormatEachTeamsRecord) {
  TeamStats &home = overlay->m_teamGameStat[0];
  const struct {
    int id, n;
  } adds[] = {{StatTwoMade, 10}, {StatTwoAttempts, 21}, {StatThreeMade, 2}, {StatThreeAttempts, 6},
              {StatOffensiveRebounds, 4}, {StatDefensiveRebounds, 9}, {StatAssists, 7}, {StatSteals, 3},
              {StatBlocks, 1}, {StatPersonalFouls, 5}, {StatTurnovers, 8}};
  for (const auto &a : adds) home.add(a.id, a.n);
  // 754 seconds is 12 * 60 + 34, shown as 12:34.
  GameGlobals::g_aiPossessionTimeSeconds[0] = 754;
  const struct {
    const char *name;
    const char *want;
  } cases[] = {
      {"rtstat0", "12/27"}, {"rtstat1", "0/0"},  {"rtstat2", "2/6"},      {"rtstat3", "4/9"},
      {"rtstat4", "7"},     {"rtstat5", "3"},    {"rtstat6", "1"},        {"rtstat7", "5"},
      {"rtstat8", "8"},     {"rtstat9", "12:34"}, {"rtpct0", "44 pct."},  {"rtpct1", "0 pct."},
      {"rtpct2", "33 pct."}, {"ltstat0", "0/0"},  {"score0", "26"},       {"score1", "0"},
      {"rtstat13", "(none)"}, {"rtpct3", "(none)"}, {"other", "(none)"},
  };
  for (const auto &c : cases) EXPECT_EQ(text(g_periodOverMenu, c.name), c.want) << c.name;
  // Out-of-range arguments, one below zero and one past the second team's index, answer null
  // instead of a text.
  EXPECT_EQ(GameStatsMenu::getStat(-1, 0), nullptr);
  EXPECT_EQ(GameStatsMenu::getStat(0, 2), nullptr);
  // TearDown does not restore possession time, so the test clears it for those that follow.
  GameGlobals::g_aiPossessionTimeSeconds[0] = 0;
}

// Quarters count from 0, so 1 is half time, the one case with two help texts and the divider
// between them; the others show a single text in the middle. Quarter 5 stands for the overtimes.
TEST_F(PeriodScreens, TheStatisticsAreTitledByThePeriodJustEnded) {
  const struct {
    int quarter;
    const char *title, *fade, *mid, *left, *right;
  } cases[] = {
      {0, "1st Period Stats", "1st period stats", "Continue", "(none)", "(none)"},
      {1, "Half Time Stats", "half time stats", "(none)", "standouts", "Continue"},
      {2, "3rd Period Stats", "3rd period stats", "Continue", "(none)", "(none)"},
      {3, "Game Stats", "game stats", "Continue", "(none)", "(none)"},
      {5, "Overtime Stats", "overtime stats", "Continue", "(none)", "(none)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.quarter);
    GameGlobals::g_iQuarter = c.quarter;
    g_menuSystem.PushScreen("period over");
    EXPECT_EQ(text(g_periodOverMenu, "titletext"), c.title);
    EXPECT_EQ(text(g_periodOverMenu, "fadetext"), c.fade);
    EXPECT_EQ(text(g_periodOverMenu, "midhelptext"), c.mid);
    EXPECT_EQ(text(g_periodOverMenu, "lefthelptext"), c.left);
    EXPECT_EQ(text(g_periodOverMenu, "righthelptext"), c.right);
    EXPECT_EQ(g_periodOverMenu.group()->getObject("helpdiv", true)->getVisibility(), c.quarter == 1);
    // The button pictures: cross in the middle, square and cross at half time.
    char mid[] = "midhelpbut", left[] = "lefthelpbut", right[] = "righthelpbut";
    const bool half = c.quarter == 1;
    // The expected pointer comes from the same texture lookup the screen uses, so this compares
    // identity, not pixels.
    EXPECT_EQ(g_periodOverMenu.getBitmap(mid), half ? nullptr : MashTexture::getBitmap("xbut.gst"));
    EXPECT_EQ(g_periodOverMenu.getBitmap(left), half ? MashTexture::getBitmap("squarebut.gst") : nullptr);
    EXPECT_EQ(g_periodOverMenu.getBitmap(right), half ? MashTexture::getBitmap("xbut.gst") : nullptr);
    // A new menu system closes the open screen. The screens themselves are global objects and keep
    // what was loaded, so the next push still finds them.
    g_menuSystem = MenuSystem();
  }
  // Without these two checks the picture comparisons above would also pass if nothing had been
  // loaded, null being equal to null.
  EXPECT_NE(MashTexture::getBitmap("xbut.gst"), nullptr) << "the screen file loads the button pictures";
  EXPECT_NE(MashTexture::getBitmap("squarebut.gst"), nullptr);
}

// The first cross always goes from the scoreboard to the statistics; only the second depends on
// the period. Before the end of the game it closes everything and returns MenuNextPeriod. After
// it, the action is MenuNoAction, because the menu moves on to another screen by itself.
TEST_F(PeriodScreens, CrossLeadsFromTheScoreboardToTheNextPeriodOrThePostGameMenu) {
  struct Case {
    const char *what;
    int quarter, end;
    int result;            // of the second cross
    const char *top;       // open after it
  } cases[] = {
      {"first period", 0, 1, MenuNextPeriod, nullptr},
      {"half time", 1, 2, MenuNextPeriod, nullptr},
      {"game over", 3, 3, MenuNoAction, "post game"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    g_menuSystem = MenuSystem();
    g_menuSystem.m_ownerPad = -1;
    GameGlobals::g_iQuarter = c.quarter;
    GameGlobals::g_eendperiod = c.end;
    g_menuSystem.PushScreen("scoreboard");
    // Buttons other than cross must leave the scoreboard open, or a stray press would skip it.
    for (int b : {ButtonTriangle, ButtonSquare, ButtonDown}) EXPECT_EQ(g_menuSystem.Operate(b, 1), MenuNoAction);
    EXPECT_STREQ(g_menuSystem.TopTitle(), "scoreboard");
    EXPECT_EQ(g_menuSystem.Operate(ButtonCross, 1), MenuNoAction);
    EXPECT_STREQ(g_menuSystem.TopTitle(), "period over");
    EXPECT_EQ(g_menuSystem.Operate(ButtonTriangle, 1), MenuNoAction) << "no way back";
    EXPECT_EQ(g_menuSystem.Operate(ButtonSquare, 1), MenuNoAction);
    EXPECT_STREQ(g_menuSystem.TopTitle(), "period over");
    EXPECT_EQ(g_menuSystem.Operate(ButtonCross, 1), c.result);
    // A null top means that no screen may be left open.
    if (c.top)
      EXPECT_STREQ(g_menuSystem.TopTitle(), c.top);
    else
      EXPECT_TRUE(g_menuSystem.Empty());
  }
}

TEST_F(PeriodScreens, ThePostGameMenuRematchesOnlyInALeagueMatch) {
  // The presses below come from controller 0, which is put on team 0 here. The fixture does not
  // save this, so the last line of the test sets it back to -1.
  overlay->m_controllerTeam[0] = 0;
  for (const auto &[type, rematch] : {std::pair{1u, true}, std::pair{8u, false}}) {
    SCOPED_TRACE(type);
    overlay->m_gameType = type;
    g_menuSystem = MenuSystem();
    // The post-game menu is a global whose state outlives the menu system, so it is reset before
    // each push to start from its first entry.
    g_postGameMenu.reset();
    g_menuSystem.PushScreen("post game");
    unsigned white = 0x7FFFFFFFu;
    EXPECT_STREQ(g_postGameMenu.getText(const_cast<char *>("menutext1"), white), "Rematch");
    // The colour is passed by reference: an entry that can be chosen leaves it as it was, a
    // disabled one overwrites it with a dim grey.
    EXPECT_EQ(white, rematch ? 0x7FFFFFFFu : 0x3C999999u);
    EXPECT_EQ(g_menuSystem.Operate(ButtonTriangle, 0), MenuNoAction) << "triangle does nothing";
    // Cross on the disabled entry does nothing and keeps the menu open; on the enabled one it
    // closes the menu and reports the restart.
    EXPECT_EQ(g_menuSystem.Operate(ButtonCross, 0), rematch ? MenuRestartGame : MenuNoAction);
    EXPECT_EQ(g_menuSystem.Empty(), rematch);
  }
  // Down from "rematch" to "player of the game"; past the last link the bar stays on quitting.
  g_menuSystem = MenuSystem();
  g_postGameMenu.reset();
  g_menuSystem.PushScreen("post game");
  g_menuSystem.Operate(ButtonDown, 0);
  // Each press is followed by three updates before the link is read or another press is sent.
  for (int f = 0; f < 3; ++f) g_menuSystem.Update();
  EXPECT_STREQ(g_postGameMenu.currentLink(), "player of the game");
  EXPECT_EQ(g_menuSystem.Operate(ButtonCross, 0), MenuNoAction) << "a link that opens nothing";
  // Seven presses in all with the one above, enough to run past the end or wrap round if the last
  // link did not hold the bar.
  for (int i = 0; i < 6; ++i) {
    g_menuSystem.Operate(ButtonDown, 0);
    for (int f = 0; f < 3; ++f) g_menuSystem.Update();
  }
  EXPECT_STREQ(g_postGameMenu.currentLink(), "quit game");
  EXPECT_EQ(g_postGameMenu.group()->getAnimation("menubaranim", true)->m_frame, 5) << "the bar on the last entry";
  EXPECT_EQ(g_menuSystem.Operate(ButtonCross, 0), MenuQuitGame);
  EXPECT_TRUE(g_menuSystem.Empty());
  overlay->m_controllerTeam[0] = -1;
}

// Team 1 has two threes and one free throw, 2 * 3 + 1 = 7; team 0 keeps the zero that SetUp gave
// it.
TEST_F(PeriodScreens, TheScoreboardShowsThePeriodTheCitiesAndTheScores) {
  overlay->m_teamGameStat[1].add(StatThreeMade, 2);
  overlay->m_teamGameStat[1].add(StatFreeThrowsMade, 1);
  char savedCity[sizeof overlay->m_teamInfo[0].m_city];
  // The city name is outside what the fixture saves, so the test keeps its own copy and writes it
  // back at the end.
  std::memcpy(savedCity, overlay->m_teamInfo[0].m_city, sizeof savedCity);
  std::snprintf(overlay->m_teamInfo[0].m_city, sizeof savedCity, "Alfaport");
  EXPECT_EQ(text(g_scoreboardMenu, "score1"), "7");
  EXPECT_EQ(text(g_scoreboardMenu, "score0"), "0");
  EXPECT_EQ(text(g_scoreboardMenu, "city0"), "Alfaport");
  EXPECT_EQ(text(g_scoreboardMenu, "quarter"), OSD::GetQuarterString(OSD::QuarterEnd));
  // A name that merely resembles "city0" must not be taken for a city.
  EXPECT_EQ(text(g_scoreboardMenu, "cities"), "(none)");
  char other[] = "logo";
  EXPECT_EQ(g_scoreboardMenu.getBitmap(other), nullptr);
  std::memcpy(overlay->m_teamInfo[0].m_city, savedCity, sizeof savedCity);
}

// 2/3 is 66.7 percent and must give 66, not 67. A whole of zero answers 0 without dividing.
TEST(MenuPercent, TruncatesAndAnswersZeroForNoWhole) {
  EXPECT_EQ(MenuScreen::getPercent(1, 3), 33);
  EXPECT_EQ(MenuScreen::getPercent(2, 3), 66);
  EXPECT_EQ(MenuScreen::getPercent(5, 0), 0);
}

}  // namespace
