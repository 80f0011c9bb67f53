// The menu system over the disc tool's menu package: the screen files built and handed to their
// screens, the top screen's group displayed as screens are pushed and popped, and the registered
// screens drawn through the real renderer, each matching its golden picture.
#include "game/viewer/mash/MenuSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/LibraryScreens.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/mash/MashShapes.h"
#include "game/viewer/mash/MashText.h"
#include "game/viewer/mash/PeriodScreens.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/graphics/GstFile.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/ul_pad.h"
#include "tests/game/viewer/mash/menu_package_fixture.h"
#include "tests/game/viewer/mash/mtml_mutator.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tools/discmaker/photo_content.h"
#include "tools/discmaker/stats_writer.h"
#include "game/ai/fouls.h"
#include "game/viewer/overlay/PhotoManager.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/menu_content.h"
#include "tools/discmaker/package_writer.h"
#include "tools/discmaker/stats_writer.h"

namespace {

// Each test gets its own menu system, with the built menu package loaded into it. Loading hands
// every screen file's group to a global screen object such as g_pauseMenu, so those screens are
// shared by this menu system, by g_menuSystem and by all the tests. SetUp therefore saves the
// globals the screens read, puts them in a known state and clears what an earlier test may have
// left. A test pushes a screen, runs Update and then reads the group's objects or calls draw() for
// a picture. TearDown closes the screens and puts the saved values back.
class MenuScreens : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    // The demonstration's clubs, both on the court: the panels' colours and logos follow them.
    for (int side = 0; side < 2; ++side) m_teamIds[side] = overlay->m_teamId[side];
    overlay->m_teamId[0] = 11;
    overlay->m_teamId[1] = 16;
    // Ten players stand for two teams on the court. With five, the controller screen shows the
    // home logo on both sides, so the count has to be fixed before a test looks at logos.
    m_numPlayers = PlayerModel::s_numPlayers;
    PlayerModel::s_numPlayers = 10;
    m_package.load(menus);
    // The value -1 means no team, no locked player and no login. A test then sets only the ports
    // it is about, and the other ports draw as unassigned.
    for (int p = 0; p < 8; ++p)
      overlay->m_controllerTeam[p] = overlay->m_controllerPlayer[p] = overlay->m_controllerLogin[p] = -1;
    // The screens draw no logos unless a test gives them some.
    for (int i : {OSD::kHomeLogo, OSD::kAwayLogo}) {
      // The comparison gives 0 for the home logo and 1 for the away logo, the order in which
      // TearDown puts them back.
      m_logos[i == OSD::kAwayLogo] = OSD::g_pBitmap[i];
      OSD::g_pBitmap[i] = nullptr;
    }
    // The pause screen is a global and remembers its current link between openings, so without the
    // reset a test would start where the last one stopped.
    g_pauseMenu.reset();
    g_menuSystem.m_ownerPad = -1;
  }
  // The screens are popped while the package is still loaded, because the groups on display came
  // from it. The rig goes last, mirroring SetUp.
  void TearDown() override {
    while (!menus.Empty()) menus.PopScreen();
    OSD::g_pBitmap[OSD::kHomeLogo] = m_logos[0];
    OSD::g_pBitmap[OSD::kAwayLogo] = m_logos[1];
    m_package.release();
    for (int side = 0; side < 2; ++side) overlay->m_teamId[side] = m_teamIds[side];
    PlayerModel::s_numPlayers = m_numPlayers;
    tearDownRig();
  }
  // Draws the top screen of this fixture's menu system, not of g_menuSystem, and returns what the
  // rig's display then shows. The renderer is the viewer's shared one, so its target is swapped
  // for the rig's display and put back afterwards.
  gs::Picture draw() {
    IeRenderGS &rgs = BaseViewer::s_rendGS;
    IeDisplay *savedTarget = rgs.displayTarget();
    rgs.setDisplayTarget(m_display.get());
    rgs.initialize();
    m_display->vsync();
    m_display->flip();
    menus.Draw();
    gs::Picture p = show();
    rgs.setDisplayTarget(savedTarget);
    return p;
  }

  // Separate from g_menuSystem, though both push the same global screens. Tests that press keys go
  // through g_menuSystem, since that is the one the screens pop themselves from.
  MenuSystem menus;
  IeBitmap *m_logos[2] = {};
  int16_t m_teamIds[2] = {};
  int m_numPlayers = 0;
  menu_test::MenuPackage m_package;
};

TEST_F(MenuScreens, EachScreenFileGoesToTheScreenOfItsTitle) {
  const struct {
    const char *title;
    MenuScreen *screen;
  } rows[] = {{"pause menu", &g_pauseMenu},
              {"controllers", &g_controllersMenu},
              {"disconnect", &g_controllerDisconnect},
              {"player controls", &g_controllerDiagram},
              {"advanced controls", &g_advancedControls},
              {"post game", &g_postGameMenu},
              {"scoreboard", &g_scoreboardMenu},
              {"game stats", &g_periodOverMenu},  // the statistics screen answers "period over"
              {"substitution", &g_substitutionMenu}};
  for (const auto &r : rows) {
    SCOPED_TRACE(r.title);
    // Fatal on purpose: the next two lines go through this pointer, and a file that failed to
    // reach its screen would leave it null.
    ASSERT_NE(r.screen->group(), nullptr);
    EXPECT_STREQ(r.screen->group()->getName(), r.title);
    EXPECT_EQ(r.screen->group()->getCallback(), nullptr) << "a group keeps no callback; its objects have it";
  }
  // The controller screen's port animations are there, one a port.
  for (int p = 1; p <= 8; ++p)
    EXPECT_NE(g_controllersMenu.group()->getAnimation(("ctrl" + std::to_string(p) + "anim").c_str(), true), nullptr) << p;
}

// Follows the stack up and down again. The displayed group has to be that of the top screen after
// each step, and a pop has to bring back the screen beneath. The refused title must leave the
// stack as it was, or the later pops would come out one screen off.
TEST_F(MenuScreens, TheTopScreensGroupIsDisplayed) {
  EXPECT_EQ(menus.displayed(), nullptr);
  menus.PushScreen("pause menu");
  EXPECT_EQ(menus.displayed(), g_pauseMenu.group());
  menus.PushScreen("controllers");
  EXPECT_EQ(menus.displayed(), g_controllersMenu.group());
  menus.PushScreen("shot chart");  // no such screen: nothing opens
  EXPECT_STREQ(menus.TopTitle(), "controllers");
  menus.PushScreen("scoreboard");
  EXPECT_EQ(menus.displayed(), g_scoreboardMenu.group());
  menus.PopScreen();
  EXPECT_EQ(menus.displayed(), g_controllersMenu.group());
  menus.PopScreen();
  EXPECT_EQ(menus.displayed(), g_pauseMenu.group());
  menus.PopScreen();
  EXPECT_EQ(menus.displayed(), nullptr);
}

// The frames are read straight after the push, with no Update between, so opening the screen must
// itself place the icons.
TEST_F(MenuScreens, PortIconsSitOnTheirTeamsFrames) {
  overlay->m_controllerTeam[0] = 0;
  overlay->m_controllerTeam[1] = 1;
  menus.PushScreen("controllers");
  // Port 0 is on team 0 and rests on frame 5, port 1 is on team 1 and rests on frame 15, and port
  // 2 still has the -1 from SetUp and stays on frame 0. The animation names count from one, so
  // port 0 is "ctrl1anim".
  const int want[3] = {5, 15, 0};
  for (int p = 0; p < 3; ++p) {
    MashAnimation *a = g_controllersMenu.group()->getAnimation(("ctrl" + std::to_string(p + 1) + "anim").c_str(), true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_frame, want[p]) << p;
  }
}

// Sets every value the pictures depend on, then opens, settles, draws and closes the screens one
// by one. The substitution screen has a test of its own because it also needs rosters and
// photographs.
TEST_F(MenuScreens, EachScreenMatchesItsGolden) {
  // Controllers 1 and 2 plugged in, one on each team; the first locked to a home player.
  overlay->m_controllerTeam[0] = 0;
  overlay->m_controllerTeam[1] = 1;
  overlay->m_controllerPlayer[0] = 1;
  // The whole name field is saved, not just its text, so that the copy back at the end restores
  // every byte of it.
  char savedName[sizeof overlay->m_playerInfo[0][1].m_lastName];
  std::memcpy(savedName, overlay->m_playerInfo[0][1].m_lastName, sizeof savedName);
  std::snprintf(overlay->m_playerInfo[0][1].m_lastName, sizeof savedName, "Marlow");
  // Only the phases of the first two pads are touched, and both are put back once the pictures are
  // drawn.
  const int savedPhase[2] = {ulpadMgr.m_pad[0].m_phase, ulpadMgr.m_pad[1].m_phase};
  ulpadMgr.m_pad[0].m_phase = ulpadMgr.m_pad[1].m_phase = ulPad::PHASE_READ;
  // The pause menu's entries as the match leaves them: three time-outs of seven, no substitutions.
  GameGlobals::g_anTimeoutsRemaining[0] = 3;
  GameGlobals::g_nMaxTimeouts = 7;
  GameGlobals::g_abCanCallTimeout[0] = 1;
  GameGlobals::g_bCanSubstitute = 0;
  // The replay entry's look depends on how many frames are recorded, so the count is fixed rather
  // than left to the tests that ran before.
  Replay::g_replay.m_frameCount = 0;
  // The end of the first period: the cities, some statistics and two and a half minutes of possession.
  TeamStats savedStats[2];
  TeamRecord savedTeams[2];
  // The statistics and team records are saved as raw bytes for both sides at once, and the same
  // sizes are used to put them back below.
  std::memcpy(savedStats, overlay->m_teamGameStat, sizeof savedStats);
  std::memcpy(savedTeams, overlay->m_teamInfo, sizeof savedTeams);
  const t_GameState::State savedState = GameState.m_state;
  const int savedQuarter = GameGlobals::g_iQuarter, savedEnd = GameGlobals::g_eendperiod;
  GameState.m_state = t_GameState::InPlay;
  for (int team = 0; team < 2; ++team) {
    // The figures below are added to the counters, so these must start from zero for the
    // percentages to come out the same on each run.
    overlay->m_teamGameStat[team].reset();
    std::snprintf(overlay->m_teamInfo[team].m_city, sizeof overlay->m_teamInfo[team].m_city, "%s",
                  team ? "Betaville" : "Alfaport");
    // The home side gets 9 of 20 twos, 3 of 8 threes and 5 assists, and the away side 10 of 20, 3
    // of 7 and 6. Both have 4 of 6 free throws. The small differences make two swapped columns
    // show up in the picture.
    for (const auto &[id, n] : {std::pair{StatTwoMade, 9 + team}, std::pair{StatTwoAttempts, 20}, std::pair{StatThreeMade, 3},
                                std::pair{StatThreeAttempts, 8 - team}, std::pair{StatFreeThrowsMade, 4},
                                std::pair{StatFreeThrowAttempts, 6}, std::pair{StatAssists, 5 + team}})
      overlay->m_teamGameStat[team].add(id, n);
    // Gives 150 seconds to the home side and 180 to the away side, that is 2:30 and 3:00.
    GameGlobals::g_aiPossessionTimeSeconds[team] = int16_t(150 + 30 * team);
  }
  // Quarters count from zero, so this is the first period, and the next line marks it as ended.
  GameGlobals::g_iQuarter = 0;
  GameGlobals::g_eendperiod = 1;
  // These are the titles the screens answer to when pushed, which need not be their group names:
  // "period over" opens the screen whose group is called "game stats".
  for (const char *title : {"controllers", "pause menu", "disconnect", "player controls", "advanced controls",
                            "scoreboard", "period over", "post game"}) {
    SCOPED_TRACE(title);
    menus.PushScreen(title);
    // The pause menu's link texts fade in over its first frames.
    for (int f = 0; f < 12; ++f) menus.Update();
    const gs::Picture p = draw();
    // The golden's name is the title with a prefix and underscores for spaces, so "pause menu" is
    // compared with "menu_pause_menu". Renaming a title here means renaming its picture too.
    std::string name = std::string("menu_") + title;
    for (char &c : name)
      if (c == ' ') c = '_';
    EXPECT_TRUE(golden::matchesGolden(name, p.rgba, p.width, p.height));
    // Each screen is closed before the next is opened, so no picture is taken with another screen
    // beneath it.
    menus.PopScreen();
  }
  std::memcpy(overlay->m_teamGameStat, savedStats, sizeof savedStats);
  std::memcpy(overlay->m_teamInfo, savedTeams, sizeof savedTeams);
  GameState.m_state = savedState;
  GameGlobals::g_iQuarter = savedQuarter;
  GameGlobals::g_eendperiod = savedEnd;
  GameGlobals::g_aiPossessionTimeSeconds[0] = GameGlobals::g_aiPossessionTimeSeconds[1] = 0;
  ulpadMgr.m_pad[0].m_phase = savedPhase[0];
  ulpadMgr.m_pad[1].m_phase = savedPhase[1];
  std::memcpy(overlay->m_playerInfo[0][1].m_lastName, savedName, sizeof savedName);
}

}  // namespace

namespace {

// The links in the order the bar visits them. A link's index is also the frame the bar animation
// rests on, from 0 for "time out" to 13 for "rematch", so the order must match the screen file.
const std::string kPauseLinks[] = {"time out", "substitution", "controllers", "player controls", "camera settings",
                                   "replay", "team strategy", "player stats", "game stats", "shot chart",
                                   "game options", "game rules", "quit game", "rematch"};

// Keys on the pause menu of the menu system the screens pop themselves from.
class PauseMenuKeys : public MenuScreens {
 protected:
  // The base SetUp comes first because it loads the package that gives the pause screen its group.
  // The global menu system is then emptied, so that the pause menu is the only screen on it.
  void SetUp() override {
    MenuScreens::SetUp();
    while (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
    g_menuSystem.PushScreen("pause menu");
  }
  // The global system is emptied before the base TearDown releases the package its screens were
  // built from.
  void TearDown() override {
    while (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
    MenuScreens::TearDown();
  }
  // Presses the buttons in turn on pad 0 and returns the answer to the last one only. A test that
  // cares about an earlier answer has to make a separate call.
  int keys(std::initializer_list<int> buttons) {
    int r = MenuNoAction;
    for (int b : buttons) r = g_menuSystem.Operate(b, 0);
    return r;
  }
  // The confirmation box is an object of the pause menu's own group that is shown and hidden. It
  // is not a screen on the stack, so closing it leaves the menu open.
  bool boxShown() { return g_pauseMenu.group()->getObject("confirm", true)->getVisibility(); }
};

// The first cross on either entry only opens the box, and the second one gives the action.
// Quitting also closes the menu, which is why it has to be pushed again for the rematch half.
TEST_F(PauseMenuKeys, QuitAndRematchAskFirst) {
  // Twelve presses take the bar from index 0, "time out", to index 12, "quit game". The assertion
  // after the loop keeps the rest of the test from confirming the wrong entry.
  const int down12[] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  for (int b : down12) g_menuSystem.Operate(b, 0);
  ASSERT_STREQ(g_pauseMenu.currentLink(), "quit game");
  EXPECT_EQ(keys({ButtonCross}), MenuNoAction);
  EXPECT_TRUE(boxShown());
  // getText takes the colour by reference and may change it, so even a test that only wants the
  // text has to pass a variable.
  unsigned color = 0x7FFFFFFFu;
  EXPECT_STREQ(g_pauseMenu.getText(const_cast<char *>("confirmtext"), color), "Quit Current Game");
  EXPECT_EQ(keys({ButtonTriangle}), MenuNoAction) << "triangle closes only the box";
  EXPECT_FALSE(boxShown());
  EXPECT_FALSE(g_menuSystem.Empty());
  // The first cross opens the box again and the second confirms, so the value returned is that of
  // the second press.
  EXPECT_EQ(keys({ButtonCross, ButtonCross}), MenuQuitGame);
  EXPECT_TRUE(g_menuSystem.Empty());

  g_menuSystem.PushScreen("pause menu");
  // Reopening the menu keeps the link it was closed on. From "quit game" at index 12 the first
  // press reaches 13 and the second has nowhere to go, whereas from the top two presses would only
  // reach "controllers". The cross then opens the box.
  EXPECT_EQ(keys({ButtonDown, ButtonDown, ButtonCross}), MenuNoAction);  // the bar stops on "rematch"
  ASSERT_STREQ(g_pauseMenu.currentLink(), "rematch");
  // Both entries share one box and one text field, so the wording must follow the current link.
  EXPECT_STREQ(g_pauseMenu.getText(const_cast<char *>("confirmtext"), color), "Restart Current Game");
  EXPECT_EQ(keys({ButtonCross}), MenuRestartGame);
}

// Walks the menu with 240 presses and checks after each one that the bar and the current link
// agree, including when a press runs into either end of the list.
TEST_F(PauseMenuKeys, TheBarRestsOnTheCurrentLink) {
  MashAnimation *bar = g_pauseMenu.group()->getAnimation("menubaranim", true);
  ASSERT_NE(bar, nullptr);
  const int presses[] = {ButtonUp, ButtonDown, ButtonDown, ButtonUp, ButtonDown, ButtonDown, ButtonDown, ButtonUp,
                         ButtonUp, ButtonUp, ButtonUp, ButtonUp};
  for (int i = 0; i < 20; ++i)
    for (int b : presses) {
      // Every third round, starting with the first, replaces the mixed presses with twelve downs,
      // which drives the bar towards the last entry and against it. The other rounds move it back
      // and forth.
      g_menuSystem.Operate(i % 3 == 0 ? ButtonDown : b, 0);
      // The bar is an animation, so it gets four updates to come to rest before its frame is
      // compared.
      for (int f = 0; f < 4; ++f) g_menuSystem.Update();
      // The expected frame is the link's index in the table. A link missing from the table would
      // give 14, one past the last entry.
      ASSERT_EQ(bar->m_frame, int(std::find(std::begin(kPauseLinks), std::end(kPauseLinks),
                                            std::string(g_pauseMenu.currentLink())) - std::begin(kPauseLinks)));
    }
}

// Each case changes one condition and names the texts that must come back grey, while the other
// texts asked for must keep their colour. The text "menutext11" is dimmed in all three cases,
// whatever the condition.
TEST_F(PauseMenuKeys, UnavailableEntriesAreDimmed) {
  struct Case {
    const char *name;
    int ownerTeam;
    int replayFrames;
    uint32_t gameType;
    const char *dimmed;  // the texts that come back dimmed
  } cases[] = {
      {"no team", -1, 100, 8, "menutext1 menutext2 menutext7 menutext11"},
      {"short replay", 0, 19, 8, "menutext6 menutext11"},
      {"game type 9", 0, 100, 9, "menutext11 menutext12"},
  };
  // Time-outs and substitutions are both allowed here, so in the "no team" case the missing team
  // is the only reason left for the first two texts to dim.
  GameGlobals::g_anTimeoutsRemaining[0] = 3;
  GameGlobals::g_abCanCallTimeout[0] = 1;
  GameGlobals::g_bCanSubstitute = 1;
  GameGlobals::g_bSubstitutionPending = 0;
  const uint32_t savedType = overlay->m_gameType;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The pause menu looks at the team of the pad that owns it, so the team is set on port 2 and
    // that port is made the owner.
    overlay->m_controllerTeam[2] = int8_t(c.ownerTeam);
    g_menuSystem.m_ownerPad = 2;
    Replay::g_replay.m_frameCount = c.replayFrames;
    overlay->m_gameType = c.gameType;
    // The screen is initialised again once all of the case's values are in place, so nothing
    // carries over from the case before.
    g_pauseMenu.init();
    for (const char *name : {"menutext1", "menutext2", "menutext6", "menutext7", "menutext11", "menutext12"}) {
      unsigned color = 0x7FFFFFFFu;
      g_pauseMenu.getText(const_cast<char *>(name), color);
      // Both strings are padded with spaces so that only whole names match. Without them
      // "menutext1" would be found inside "menutext11" and wrongly expected to be dimmed.
      const bool dimmed = std::string(" ") .append(c.dimmed).append(" ").find(std::string(" ") + name + " ") != std::string::npos;
      // Dimming replaces white with grey 0x99 in each colour byte and lowers the top byte, the
      // alpha, from 0x7F to 0x3C.
      EXPECT_EQ(color, dimmed ? 0x3C999999u : 0x7FFFFFFFu) << name;
    }
    unsigned red = 0x7F0000FFu;
    g_pauseMenu.getText(const_cast<char *>("menutext11"), red);
    EXPECT_EQ(red, 0x7F0000FFu) << "only pure white or black dims";
  }
  overlay->m_gameType = savedType;
  Replay::g_replay.m_frameCount = 0;
  g_menuSystem.m_ownerPad = -1;
}

}  // namespace

namespace {

// Pads are numbered four to a port. Pad 6 is 6 / 4 = 1, the second port, with 6 % 4 = 2, the slot
// lettered C. Pads 4 and 0 are the first slots of their ports and are named without a letter.
TEST_F(MenuScreens, DisconnectTextNamesThePortAndTheMultitapSlot) {
  struct Case {
    int lost;
    const char *want;
  } cases[] = {{6, "Please reinsert controller in controller port 2-C\n"},
               {4, "Please reinsert controller in controller port 2\n"},
               {0, "Please reinsert controller in controller port 1\n"}};
  const int savedLost = Controller.m_lostPad;
  g_menuSystem.m_ownerPad = -1;
  for (const Case &c : cases) {
    Controller.m_lostPad = c.lost;
    unsigned color = 0x7FFFFFFFu;
    const char *text = g_controllerDisconnect.getText(const_cast<char *>("ctrltext"), color);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.want) << c.lost;
  }
  Controller.m_lostPad = savedLost;
}

// The field's first letter picks the side, r for home and l for away, and its digit is the port
// counted from zero. A field answers only when its port is on that side and locked to a player.
TEST_F(MenuScreens, LockTextsNameTheLockedPlayerOnHisSide) {
  std::snprintf(overlay->m_playerInfo[0][2].m_lastName, 16, "Home%d", 2);
  std::snprintf(overlay->m_playerInfo[1][1].m_lastName, 16, "Away%d", 1);
  overlay->m_controllerTeam[3] = 0;
  overlay->m_controllerPlayer[3] = 2;
  overlay->m_controllerTeam[4] = 1;
  // Player numbers run on across the two teams, five to a side, so 6 on the away side is 6 - 5 =
  // 1, the record named "Away1" above.
  overlay->m_controllerPlayer[4] = 6;
  unsigned color = 0;
  EXPECT_STREQ(g_controllersMenu.getText(const_cast<char *>("rlock3"), color), "Home2");
  EXPECT_EQ(g_controllersMenu.getText(const_cast<char *>("llock3"), color), nullptr) << "the other side's field";
  EXPECT_STREQ(g_controllersMenu.getText(const_cast<char *>("llock4"), color), "Away1");
  EXPECT_EQ(g_controllersMenu.getText(const_cast<char *>("rlock5"), color), nullptr) << "not locked";
  EXPECT_EQ(g_controllersMenu.getText(const_cast<char *>("rlock9"), color), nullptr) << "no such port";
}

TEST_F(MenuScreens, LoginTextsShowTheUsersLettersOnHisSide) {
  // The user records are four bytes each, so the eight bytes saved below cover records 0 and 1,
  // the two the test overwrites.
  uint8_t *records = overlay->m_frontEnd + 8;
  const uint8_t saved[8] = {records[0], records[1], records[2], records[3], records[4], records[5], records[6], records[7]};
  // Letters are stored as numbers from 0 for A, so 1, 14, 1 reads "BOB", and 26 stands for a
  // blank. Record 0 is made all blank and record 1 holds the name.
  const uint8_t bob[4] = {1, 14, 1, 0}, blank[4] = {26, 26, 26, 0};
  std::memcpy(records, blank, 4);
  std::memcpy(records + 4, bob, 4);
  overlay->m_controllerTeam[3] = 0;
  overlay->m_controllerTeam[4] = 1;
  unsigned color = 0;
  struct Case {
    const char *field;
    int login;
    const char *want;
  } cases[] = {
      {"rlogin3", 1, "BOB"},      {"llogin3", 1, nullptr},  // the other side's field
      {"llogin4", 1, "BOB"},      {"rlogin3", 0, nullptr},  // a blank record
      {"rlogin3", -1, nullptr},   {"rlogin3", 40, nullptr},  // none, and an index past the records
      {"rlogin9", 1, nullptr},                               // no such port
  };
  for (const Case &c : cases) {
    // Both ports get the same login, so whether a field answers depends on its side and port and
    // not on which of them has a user.
    overlay->m_controllerLogin[3] = overlay->m_controllerLogin[4] = int8_t(c.login);
    const char *text = g_controllersMenu.getText(const_cast<char *>(c.field), color);
    if (c.want)
      EXPECT_STREQ(text, c.want) << c.field << " " << c.login;
    else
      EXPECT_EQ(text, nullptr) << c.field << " " << c.login;
  }
  std::memcpy(records, saved, sizeof saved);
  overlay->m_controllerLogin[3] = overlay->m_controllerLogin[4] = -1;
}

// Checks the colour table against the club list first, then that the screens took the colours of
// the two clubs chosen in SetUp.
TEST_F(MenuScreens, LogoLinesTakeTheClubsColours) {
  // The table agrees with the club list, red in the low byte.
  dm::ClubTable clubs;
  std::string why;
  ASSERT_TRUE(dm::loadClubTable(clubs, why)) << why;
  for (const dm::ClubRow &club : clubs.clubs) {
    // Stops the test before the id is used as an index into the colour table on the next line.
    ASSERT_LT(club.id, 40);
    // Red goes in the low byte, green above it and blue above that, so a colour of 0x12, 0x34,
    // 0x56 is expected as 0x563412.
    EXPECT_EQ(s_teamColors[club.id], unsigned(club.colour[0] | club.colour[1] << 8 | club.colour[2] << 16)) << club.id;
  }
  // Home on the right, away on the left; both see-through.
  for (MenuScreen *screen : {static_cast<MenuScreen *>(&g_pauseMenu), static_cast<MenuScreen *>(&g_controllersMenu)}) {
    for (const auto &[name, side] : {std::pair{"rtlogolines", 0}, std::pair{"ltlogolines", 1}}) {
      auto *lines = dynamic_cast<MashRectangle *>(screen->group()->getObject(name, true));
      ASSERT_NE(lines, nullptr) << name;
      // All four corners carry the same colour, so the rectangle is flat. The 0x3C goes in the top
      // byte, which the team colour leaves at zero, and makes it see-through.
      for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(lines->getColor(corner), teamColor(side) | 0x3C000000u) << name;
    }
  }
  EXPECT_NE(teamColor(0), teamColor(1)) << "the two clubs are told apart";
  EXPECT_EQ(teamColor(7), 0x808080u) << "no side 7: grey";
}

TEST_F(MenuScreens, LogosComeFromTheDisplay) {
  // Two different addresses inside the package stand in for the bitmaps. The test only compares
  // the pointers it gets back and draws nothing with them.
  IeBitmap *home = reinterpret_cast<IeBitmap *>(&m_package.m_bytes[0]), *away = reinterpret_cast<IeBitmap *>(&m_package.m_bytes[1]);
  OSD::g_pBitmap[OSD::kHomeLogo] = home;
  OSD::g_pBitmap[OSD::kAwayLogo] = away;
  const int savedPlayers = PlayerModel::s_numPlayers;
  // getBitmap is given writable arrays here, not literals. The third name is one that no screen
  // answers to.
  char homelogo[] = "homelogo", awaylogo[] = "awaylogo", other[] = "logo";
  EXPECT_EQ(g_pauseMenu.getBitmap(homelogo), home);
  EXPECT_EQ(g_pauseMenu.getBitmap(awaylogo), away);
  EXPECT_EQ(g_pauseMenu.getBitmap(other), nullptr);
  PlayerModel::s_numPlayers = 10;
  EXPECT_EQ(g_controllersMenu.getBitmap(homelogo), home);
  EXPECT_EQ(g_controllersMenu.getBitmap(awaylogo), away);
  EXPECT_EQ(g_controllersMenu.getBitmap(other), nullptr);
  PlayerModel::s_numPlayers = 5;  // one team on the court: its logo on both sides
  EXPECT_EQ(g_controllersMenu.getBitmap(awaylogo), home);
  PlayerModel::s_numPlayers = savedPlayers;
  OSD::g_pBitmap[OSD::kHomeLogo] = OSD::g_pBitmap[OSD::kAwayLogo] = nullptr;
}

TEST_F(MenuScreens, TheSubstitutionScreenMatchesItsGolden) {
  // The stand-in clubs' first two with their photographs; the home side's centre fouled out and a
  // bench player brought in for its second slot, with some statistics.
  std::vector<uint8_t> block(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
  int16_t roster[2][12];
  std::memcpy(roster, GameGlobals::g_iSubstituteRoster, sizeof roster);
  const t_Fouls fouls = Fouls;
  const t_GameState::State state = GameState.m_state;
  GameState.m_state = t_GameState::InPlay;
  dm::ClubTable table;
  std::string why;
  ASSERT_TRUE(dm::loadClubTable(table, why)) << why;
  for (int side = 0; side < 2; ++side) {
    const dm::ClubRow &club = table.clubs[size_t(side)];
    TeamRecord &t = TeamInfo[side];
    std::memset(t.m_city, 0, sizeof t.m_city);
    std::memset(t.m_name, 0, sizeof t.m_name);
    std::memcpy(t.m_city, club.city.data(), std::min(club.city.size(), sizeof t.m_city));
    std::memcpy(t.m_name, club.name.data(), std::min(club.name.size(), sizeof t.m_name));
    // The lineup and substitute arrays hold twelve entries a side, so a longer club roster is cut
    // to that.
    t.m_rosterCount = int16_t(std::min<size_t>(club.roster.size(), 12));
    for (int k = 0; k < t.m_rosterCount; ++k) {
      // Lineup and roster both start as the identity, slot k holding player k, which gives the
      // swap below a plain meaning.
      t.m_lineup[k] = int16_t(k);
      GameGlobals::g_iSubstituteRoster[side][k] = int16_t(k);
      const dm::PlayerRow &row = table.players[size_t(club.roster[size_t(k)])];
      GamePlayerData &p = PlayerInfo[side][k];
      p.m_playerId = uint16_t(row.id);
      std::memset(p.m_nameText, 0, sizeof p.m_nameText);
      // The field is cleared first and the copy stops one byte short, so a name that is too long
      // is cut and still ends in a zero.
      std::memcpy(p.m_nameText, row.last.data(), std::min(row.last.size(), sizeof p.m_nameText - 1));
      p.m_position = uint8_t(row.position);
      p.m_shirtNumber = int8_t(row.shirt);
      PlayerGameStat[side][k].reset();
    }
  }
  // Player 6 now sits in the home side's slot 1 and player 1 in slot 6, which is how a
  // substitution looks in the roster.
  std::swap(GameGlobals::g_iSubstituteRoster[0][1], GameGlobals::g_iSubstituteRoster[0][6]);
  Fouls = t_Fouls();
  Fouls.m_fouledOutOrder[0][2] = 1;
  const uint8_t limit = Rules->m_rule[LowmemRules::FoulOutLimit];
  Rules->m_rule[LowmemRules::FoulOutLimit] = 6;
  // Gives one home player 4 of 7 twos and 3 assists, while every other player was reset to zero
  // above.
  PlayerGameStat[0][0].add(StatTwoMade, 4);
  PlayerGameStat[0][0].add(StatTwoAttempts, 7);
  PlayerGameStat[0][0].add(StatAssists, 3);
  // The photo manager reads from this package, so it has to outlive the drawing, and the manager
  // is released below before the package goes out of scope.
  const osd_test::LoadedPackage photos(dm::photoFiles(table));
  g_photoMgr.init(photos.get());
  menus.PushScreen("substitution");
  for (int f = 0; f < 4; ++f) menus.Update();
  const gs::Picture p = draw();
  EXPECT_TRUE(golden::matchesGolden("menu_substitution", p.rgba, p.width, p.height));
  menus.PopScreen();
  g_photoMgr.release();
  Rules->m_rule[LowmemRules::FoulOutLimit] = limit;
  Fouls = fouls;
  GameState.m_state = state;
  std::memcpy(GameGlobals::g_iSubstituteRoster, roster, sizeof roster);
  std::memcpy(overlay, block.data(), block.size());
}

// No picture or text is compared. The test passes when every round gets through loading, keys,
// updates and drawing to the end, and its one assertion only checks that the package could be
// written.
TEST_F(MenuScreens, DamagedScreenFilesLoadAndRunCleanly) {
  // One of the stand-in screen files damaged at a time, loaded through the menu system, then every
  // screen opened, given keys from two controllers, advanced, drawn and closed.
  const char *const files[] = {"pause.txt",   "controllers.txt", "playercontrols.txt", "advancedcontrols.txt",
                               "postgame.txt", "period.txt",     "gamestats.txt",      "disconnect.txt",
                               "substitution.txt"};
  const char *const titles[] = {"pause menu", "controllers", "player controls", "advanced controls",
                                "post game",  "scoreboard",  "period over",     "disconnect",
                                "substitution"};
  const std::vector<dm::PackageItem> good = dm::menuPackageItems();
  while (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
  // A fixed seed makes the generator give the same numbers on each run, so a round that fails can
  // be repeated.
  std::mt19937 rng(69);
  for (int i = 0; i < 240; ++i) {
    std::vector<dm::PackageItem> items = good;
    // The nine files take turns, so over 240 rounds each is damaged 26 or 27 times while the other
    // eight stay whole.
    const char *file = files[size_t(i) % std::size(files)];
    std::string damaged;
    for (dm::PackageItem &item : items)
      if (item.name == file) {
        damaged = mtml_test::mutate(std::string(item.bytes.begin(), item.bytes.end()), rng);
        item.bytes.assign(damaged.begin(), damaged.end());
      }
    // On a failure the damaged text itself is printed, which shows the input without running the
    // earlier rounds again.
    SCOPED_TRACE(testing::Message() << file << " damaged as:\n" << damaged);
    dm::Bytes bytes;
    ASSERT_TRUE(dm::writePackage(items, bytes));
    FileBuf buf(reinterpret_cast<char *>(bytes.data()), unsigned(bytes.size()));
    const Package *pack = reinterpret_cast<const Package *>(buf.m_data);
    // The package is set only for the length of Init and cleared straight after, since its bytes
    // and buffer are gone at the end of the round.
    IeGstFile::setGstPack(pack);
    menus.SetScreenPack(pack);
    menus.Init();
    menus.SetScreenPack(nullptr);
    IeGstFile::setGstPack(nullptr);
    for (const char *title : titles) {
      // Init filled the shared screens through the fixture's menu system, and they are opened
      // through the global one because the screens pop themselves from it.
      g_menuSystem.PushScreen(title);
      for (int key : {ButtonDown, ButtonUp, ButtonRight, ButtonSquare, ButtonLeft, ButtonCross, ButtonTriangle}) {
        for (int pad : {0, 3}) g_menuSystem.Operate(key, pad);
        g_menuSystem.Update();
      }
      // A key may have closed the screen, so drawing is skipped when the stack is empty. The
      // draw() helper cannot be used here because it draws the fixture's own menu system.
      if (!g_menuSystem.Empty()) {
        IeRenderGS &rgs = BaseViewer::s_rendGS;
        IeDisplay *savedTarget = rgs.displayTarget();
        rgs.setDisplayTarget(m_display.get());
        rgs.initialize();
        g_menuSystem.Draw();
        rgs.setDisplayTarget(savedTarget);
      }
      while (!g_menuSystem.Empty()) g_menuSystem.PopScreen();
    }
  }
  // The undamaged screens back for whatever runs next.
  m_package.release();
  m_package.load(menus);
}

}  // namespace
