/*
 * Drives the controller assignment screen and its neighbours, the pause, disconnect and controls
 * screens, through the global menu system and checks what they leave in the shared overlay, pad
 * and sound state. Keys arrive either directly through Operate or as held button masks through
 * OperateMenuSystem, which adds press detection and repeat. A key changes a port's team at once,
 * but its icon then travels for some updates and further moves of that port are ignored, so tests
 * let icons arrive between presses. Unplugged pads are noticed in Draw, not in Update.
 */
#include "game/viewer/mash/ControllerScreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/main/onscreen.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/mash/MashAnimation.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "tests/game/viewer/mash/menu_package_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

// Starts each test with eight ports in the middle, all pads present, ten players on court and the
// "controllers" screen open. The overlay arrays, the player count and the menu system are globals,
// so the first two are saved and put back and the last is replaced with an empty one.
class ControllerScreensTest : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    std::memcpy(m_team, overlay->m_controllerTeam, sizeof m_team);
    std::memcpy(m_player, overlay->m_controllerPlayer, sizeof m_player);
    std::memcpy(m_login, overlay->m_controllerLogin, sizeof m_login);
    // Filling with 0xFF bytes makes each signed entry -1, which means no team, no locked player
    // and no login.
    std::memset(overlay->m_controllerTeam, 0xFF, sizeof m_team);
    std::memset(overlay->m_controllerPlayer, 0xFF, sizeof m_player);
    std::memset(overlay->m_controllerLogin, 0xFF, sizeof m_login);
    m_numPlayers = PlayerModel::s_numPlayers;
    PlayerModel::s_numPlayers = 10;
    // A pad in this phase counts as plugged in; with PHASE_NONE the first Draw would send its port
    // back to the middle.
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_phase = ulPad::PHASE_READ;
    g_menuSystem = MenuSystem();
    // The screen files move the icons and say when they have arrived.
    m_package.load(g_menuSystem);
    g_menuSystem.PushScreen("controllers");
  }
  void TearDown() override {
    // The menu system is emptied before the package it was loaded from is released.
    g_menuSystem = MenuSystem();
    m_package.release();
    tearDownRig();
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_phase = ulPad::PHASE_NONE;
    std::memcpy(overlay->m_controllerTeam, m_team, sizeof m_team);
    std::memcpy(overlay->m_controllerPlayer, m_player, sizeof m_player);
    std::memcpy(overlay->m_controllerLogin, m_login, sizeof m_login);
    PlayerModel::s_numPlayers = m_numPlayers;
    // Runs after the arrays and the player count are back, so the controllers are not set up from
    // a test's values.
    Controller.InitTeamControllers();
    GameState.SetGamePause(false);
  }
  // Sends one key event straight to the open screen, without press detection or repeat, and
  // returns the action the screen asks its caller to take.
  static int Key(int button, int pad) { return g_menuSystem.Operate(button, pad); }
  // Frames until every moving icon has arrived: none takes more than five.
  static void Arrive() {
    for (int f = 0; f < 6; ++f) g_menuSystem.Update();
  }
  // -1 is the middle, 0 the side reached with right and 1 the side reached with left.
  static int Team(int pad) { return overlay->m_controllerTeam[pad]; }
  // The court slot this port is tied to, or -1 for none.
  static int Lock(int pad) { return overlay->m_controllerPlayer[pad]; }

  int8_t m_team[8], m_player[8], m_login[8];
  int m_numPlayers = 0;
  menu_test::MenuPackage m_package;
};

TEST_F(ControllerScreensTest, RightAndLeftMoveAPortBetweenTheMiddleAndTheTeams) {
  EXPECT_EQ(Key(ButtonRight, 2), MenuNoAction);
  EXPECT_EQ(Team(2), 0);
  // A second press while the icon still moves does nothing.
  EXPECT_EQ(Key(ButtonLeft, 2), MenuNoAction);
  EXPECT_EQ(Team(2), 0);
  Arrive();
  Key(ButtonRight, 2);  // already on team 0
  EXPECT_EQ(Team(2), 0);
  // Written directly, so that leaving the team has a lock to clear.
  overlay->m_controllerPlayer[2] = 1;
  Key(ButtonLeft, 2);  // back to the middle, its lock cleared
  EXPECT_EQ(Team(2), -1);
  EXPECT_EQ(Lock(2), -1);
  Arrive();
  Key(ButtonLeft, 2);
  EXPECT_EQ(Team(2), 1);
  Arrive();
  Key(ButtonRight, 2);
  EXPECT_EQ(Team(2), -1);
}

TEST_F(ControllerScreensTest, ATeamTakesFiveControllersAtMost) {
  // No waiting is needed between presses because each goes to a different port, and an icon's
  // travel blocks only its own port.
  for (int p = 0; p < 6; ++p) Key(ButtonRight, p);
  EXPECT_EQ(getNumControllersOnTeam(0), 5);
  EXPECT_EQ(Team(5), -1);
}

TEST_F(ControllerScreensTest, WithOneTeamOnCourtOnlyTheHomeSideTakesControllers) {
  PlayerModel::s_numPlayers = 5;
  Key(ButtonLeft, 1);
  EXPECT_EQ(Team(1), -1);
  // Nobody on a team: the screen cannot be closed.
  EXPECT_EQ(Key(ButtonCross, 1), MenuNoAction);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "controllers");
  // Works without waiting because the refused left press never set the icon moving. The cross that
  // follows is accepted while this move is still under way.
  Key(ButtonRight, 1);
  EXPECT_EQ(Key(ButtonCross, 1), MenuReassignPads);
  EXPECT_TRUE(g_menuSystem.Empty());
}

TEST_F(ControllerScreensTest, SquareStepsThroughTheTeamsFreeSlots) {
  Key(ButtonRight, 0);
  Key(ButtonRight, 3);
  // Square waits for the icon to arrive.
  Key(ButtonSquare, 3);
  EXPECT_EQ(Lock(3), -1);
  Arrive();
  // Port 0 now holds slot 1, so port 3 must step over it: 0, 2, 3, 4, then -1 for no lock before
  // the round would start again.
  overlay->m_controllerPlayer[0] = 1;
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    Key(ButtonSquare, 3);
    seen.push_back(Lock(3));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3, 4, -1}));
  // The away side's slots are 5..9.
  Arrive();
  // Changing sides takes two presses, team 0 to the middle and the middle to team 1, each of which
  // has to arrive before the next counts.
  Key(ButtonLeft, 3);
  Arrive();
  Key(ButtonLeft, 3);
  Arrive();
  Key(ButtonSquare, 3);
  EXPECT_EQ(Lock(3), 5);
  // A port on no team locks nobody.
  Key(ButtonSquare, 6);
  EXPECT_EQ(Lock(6), -1);
}

TEST_F(ControllerScreensTest, AControllerPulledOutReturnsToTheMiddle) {
  Key(ButtonRight, 5);
  overlay->m_controllerLogin[5] = 2;
  // Pulled out while its icon is still on the way to team 0, so the reset must also work in
  // mid-move.
  ulpadMgr.m_pad[5].m_phase = ulPad::PHASE_NONE;
  g_menuSystem.Update();
  EXPECT_EQ(Team(5), 0) << "only the next drawing looks at the pads";
  g_menuSystem.Draw();
  EXPECT_EQ(Team(5), -1);
  EXPECT_EQ(Lock(5), -1);
  EXPECT_EQ(overlay->m_controllerLogin[5], -1);
  EXPECT_EQ(g_controllersMenu.m_frame[5], 0);
}

TEST_F(ControllerScreensTest, ClosingRebuildsTheLinksAndResumes) {
  GameState.SetGamePause(true);
  Key(ButtonRight, 0);
  // This call records that nothing is held. Without it, a cross left over from an earlier call
  // could make the next one look like a button kept down.
  OperateMenuSystem(0, 0, 0, -1);  // nothing held before: the cross is a new press
  ulpadMgr.m_pad[0].m_held = PAD_CROSS;
  OperateMenuSystem(0, PAD_CROSS, PAD_CROSS, -1);
  ulpadMgr.m_pad[0].m_held = 0;
  EXPECT_TRUE(g_menuSystem.Empty());
  EXPECT_EQ(Controller.m_padInfo[0].m_team, 0);
}

TEST_F(ControllerScreensTest, PauseMenuTriangleAndDisconnectCrossFromTheLostPadResume) {
  g_menuSystem = MenuSystem();
  GameState.SetGamePause(true);
  g_pauseMenu.reset();  // on "time out", whose cross opens nothing
  g_menuSystem.PushScreen("pause menu");
  // Pad 3 owns the pause menu, yet triangle from pad 5 closes it below.
  g_menuSystem.m_ownerPad = 3;
  EXPECT_EQ(Key(ButtonCross, 3), MenuNoAction);
  EXPECT_EQ(Key(ButtonTriangle, 5), MenuResumePlay);  // triangle from any pad
  EXPECT_TRUE(g_menuSystem.Empty());

  g_menuSystem.m_ownerPad = -1;
  g_menuSystem.PushScreen("disconnect");
  // Cross on the disconnect screen is accepted from this pad alone of the two tried: pad 2 leaves
  // the screen open and pad 4 resumes play.
  Controller.m_lostPad = 4;
  EXPECT_EQ(Key(ButtonCross, 2), MenuNoAction);
  EXPECT_FALSE(g_menuSystem.Empty());
  EXPECT_EQ(Key(ButtonCross, 4), MenuResumePlay);
  EXPECT_TRUE(g_menuSystem.Empty());
  Controller.m_lostPad = -1;
}

TEST_F(ControllerScreensTest, AHeldKeyRepeatsAfterSixFramesThenFourThenTwo) {
  // Square held on a port of team 0: every key event steps its locked player, so each change is
  // one event.
  Key(ButtonRight, 1);
  Arrive();
  std::vector<int> fired;
  int last = Lock(1);
  // The lock cycles through six values, -1 and 0 to 4, so each event changes it and none goes
  // unseen. The press fires at frame 0, the first repeat at 6, five more at gaps of four up to 26,
  // then 28 and 30 at gaps of two.
  for (int f = 0; f <= 30; ++f) {
    OperateMenuSystem(1, 0, PAD_SQUARE, 0);
    if (Lock(1) != last) fired.push_back(f);
    last = Lock(1);
  }
  EXPECT_EQ(fired, (std::vector<int>{0, 6, 10, 14, 18, 22, 26, 28, 30}));
  // Letting go and pressing again acts at once.
  OperateMenuSystem(1, 0, 0, 0);
  last = Lock(1);
  OperateMenuSystem(1, 0, PAD_SQUARE, 0);
  EXPECT_NE(Lock(1), last);
}

TEST_F(ControllerScreensTest, OfButtonsPressedTogetherOnlyTheLowestCodeActs) {
  // Left (code 0) puts a port in the middle on the away team; right (code 1) would move it back.
  OperateMenuSystem(2, 0, PAD_LEFT | PAD_RIGHT, -1);
  Arrive();
  EXPECT_EQ(Team(2), 1);
  // The icon has arrived by now, so a right press accepted by mistake would move the port to the
  // middle and be caught, not swallowed by the travel.
  OperateMenuSystem(2, 0, PAD_LEFT | PAD_RIGHT, -1);  // still held: no new press, no repeat yet
  EXPECT_EQ(Team(2), 1);
}

TEST_F(ControllerScreensTest, ThePlayerControlsOpenTheAdvancedOnesWithSquare) {
  g_menuSystem = MenuSystem();
  // Pushed onto a fresh menu system, so this is the bottom screen, and closing it at the end
  // returns MenuResumePlay where closing the one above it returned no action.
  g_menuSystem.PushScreen("player controls");
  EXPECT_EQ(Key(ButtonCross, 0), MenuNoAction);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "player controls") << "cross does nothing here";
  EXPECT_EQ(Key(ButtonSquare, 0), MenuNoAction);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "advanced controls");
  EXPECT_EQ(g_menuSystem.GetScreen(), &g_advancedControls);
  for (int b : {ButtonUp, ButtonDown, ButtonCross, ButtonSquare}) EXPECT_EQ(Key(b, 0), MenuNoAction) << b;
  EXPECT_STREQ(g_menuSystem.TopTitle(), "advanced controls") << "no links to move over or open";
  EXPECT_EQ(Key(ButtonTriangle, 0), MenuNoAction);
  EXPECT_EQ(g_menuSystem.GetScreen(), &g_controllerDiagram);
  EXPECT_EQ(Key(ButtonTriangle, 0), MenuResumePlay) << "the last screen closed";
  EXPECT_EQ(g_menuSystem.GetScreen(), nullptr);
}

TEST_F(ControllerScreensTest, AnOpenMenuHidesTheGeneralPopUp) {
  OSD_PopUp *saved = OSD_Manager::Get(OSD_Manager::RegionGeneral);
  OSD_Manager::g_aposdpopup[OSD_Manager::RegionGeneral] = &OSD_TeamStat::g_osdteamstat;
  // A separate system with no screens: its Draw must leave the pop-up registered, while drawing
  // the fixture's open screen clears the region.
  MenuSystem closed;
  closed.Draw();
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_TeamStat::g_osdteamstat) << "no menu open";
  g_menuSystem.Draw();
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), nullptr);
  OSD_Manager::g_aposdpopup[OSD_Manager::RegionGeneral] = saved;
}

TEST_F(ControllerScreensTest, BeforeTheTipOffThePauseMenuSwitchesTheEffectsOnWhileOpen) {
  const t_GameState::State savedState = GameState.m_state;
  const int32_t savedEnabled = soundFX.m_bEnabled;
  g_menuSystem = MenuSystem();
  // Each pair is a game state and the effects switch expected after closing. Before the game the
  // switch starts at 0, is 1 while the menu is open and returns to 0; in play it stays 1
  // throughout.
  for (const auto &[state, leftOn] : {std::pair{t_GameState::PreGame, 0}, std::pair{t_GameState::InPlay, 1}}) {
    GameState.m_state = state;
    soundFX.m_bEnabled = state == t_GameState::PreGame ? 0 : 1;
    g_menuSystem.PushScreen("pause menu");
    EXPECT_EQ(soundFX.m_bEnabled, 1) << state;
    EXPECT_EQ(Key(ButtonTriangle, 0), MenuResumePlay);
    EXPECT_EQ(soundFX.m_bEnabled, leftOn) << state;
  }
  GameState.m_state = savedState;
  soundFX.m_bEnabled = savedEnabled;
}

TEST_F(ControllerScreensTest, EveryPortsIconArrivesWhereItsTeamIsAndSaysSo) {
  // Each move starts where the last one ended and the final one returns to the middle, so no port
  // stays on a team and the limit of five is never met.
  const struct {
    int button, team;
    float x;  // where the icon rests
  } moves[] = {{ButtonRight, 0, 180.0f}, {ButtonLeft, -1, 0.0f}, {ButtonLeft, 1, -180.0f}, {ButtonRight, -1, 0.0f}};
  for (int p = 0; p < ControllersMenu::kPorts; ++p) {
    // The animations are numbered from 1, so port 0 uses "ctrl1anim".
    MashAnimation *icon = g_controllersMenu.group()->getAnimation(("ctrl" + std::to_string(p + 1) + "anim").c_str(), true);
    ASSERT_NE(icon, nullptr);
    for (const auto &m : moves) {
      SCOPED_TRACE(testing::Message() << "port " << p << " to team " << m.team);
      Key(m.button, p);
      EXPECT_EQ(Team(p), m.team);
      EXPECT_EQ(g_controllersMenu.m_moving[p], 1);
      // The bound makes a missing arrival signal fail the check below instead of looping forever.
      for (int f = 0; f < 10 && g_controllersMenu.m_moving[p]; ++f) g_menuSystem.Update();
      EXPECT_EQ(g_controllersMenu.m_moving[p], 0) << "no \"done\" came";
      EXPECT_EQ(icon->getTranslation().x, m.x);
      EXPECT_EQ(icon->m_state, MashAnimation::Stopped);
    }
  }
}

}  // namespace
