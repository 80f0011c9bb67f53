// The display glue: at a period's end with nobody on a team the open period screens move on by
// themselves each time the period-end clock runs out; each action code a screen returns.
#include "game/main/onscreen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/cammgr.h"
#include "game/ai/gameglobals.h"
#include "game/ai/playcoach.h"
#include "game/ai/player.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/sound/Comment.h"
#include "game/viewer/mash/MenuSystem.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/mash/menu_package_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

// Runs on the render rig with a freshly loaded menu package. What the tests touch are process-wide
// objects such as GameState, Controller and g_menuSystem, so a test that changes one beyond what
// TearDown resets has to put it back itself.
class DisplayGlue : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    std::memcpy(m_teams, overlay->m_controllerTeam, sizeof m_teams);
    // Bytes of 0xFF read as -1 in a signed 8-bit team number, which puts no controller on a team.
    // The original assignment waits in m_teams until TearDown.
    std::memset(overlay->m_controllerTeam, 0xFF, sizeof m_teams);
    // The menu system is replaced before the package is loaded into it; a screen left by an
    // earlier test would otherwise still be on top.
    g_menuSystem = MenuSystem();
    m_package.load(g_menuSystem);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the menus go before the package they were loaded from,
    // and the rig goes last.
    g_menuSystem = MenuSystem();
    m_package.release();
    std::memcpy(overlay->m_controllerTeam, m_teams, sizeof m_teams);
    GameState.m_periodOverResult = 0;
    GameState.SetGamePause(false);
    tearDownRig();
  }
  int8_t m_teams[8];
  menu_test::MenuPackage m_package;
};

TEST_F(DisplayGlue, UnattendedScreensMoveOnEveryPeriodEndClock) {
  // The game is over: the scoreboard is up and nobody plays.
  const int lost = Controller.m_lostPad;
  Controller.m_lostPad = -1;
  GameState.m_periodOverResult = 3;
  // 300 ticks, with one UpdateOSD call standing for one frame, so a screen should last about 300
  // calls. The bounds of 299 to 302 below allow for the frames spent on the switch itself.
  GameState.m_periodEndClock.Init(300);
  GameState.m_periodEndClock.Reset(true);
  GameState.SetGamePause(true);
  g_menuSystem.PushScreen("scoreboard");
  Comment::g_bSignedOff = 0;
  // Counts updates from 1 until the named screen is on top. The limit of 400 lies well past the
  // expected 302, so a screen that never comes gives -1 and fails the lower bound instead of
  // looping forever.
  auto framesUntilTop = [](const char *title) {
    for (int f = 1; f <= 400; ++f) {
      UpdateOSD();
      const char *top = g_menuSystem.TopTitle();
      // The title is tested for null before strcmp, which may not be given a null pointer.
      if (top && std::strcmp(top, title) == 0) return f;
    }
    return -1;
  };
  const int toStats = framesUntilTop("period over");
  EXPECT_GE(toStats, 299);
  EXPECT_LE(toStats, 302);
  EXPECT_EQ(g_menuSystem.m_ownerPad, -1) << "any controller operates the period screens";
  // The test does not touch the clock between the two waits, so this second count near 300 also
  // shows that the clock started over when the screen changed.
  const int toPostGame = framesUntilTop("post game");
  EXPECT_GE(toPostGame, 299);
  EXPECT_LE(toPostGame, 302);
  // One more update runs with the post-game menu already on top, and the sign-off flag, cleared at
  // the start, is expected after it.
  UpdateOSD();
  EXPECT_EQ(Comment::g_bSignedOff, 1) << "the commentators sign off on the post-game menu";
  // Outside a league match the rematch does nothing: the menu stays.
  for (int f = 0; f < 320; ++f) UpdateOSD();
  // The 320 updates outlast a full 300-tick clock, so the menu has been through one more expiry by
  // now and is still here.
  EXPECT_STREQ(g_menuSystem.TopTitle(), "post game");
  EXPECT_TRUE(GameState.IsGamePaused());
  Controller.m_lostPad = lost;
}

}  // namespace

namespace {

// What each action code leaves in the match state, the camera director and the menus.
TEST_F(DisplayGlue, EachActionCodeDoesItsOneThing) {
  // What is observed after one action code. The two replay fields stand for event bits of the
  // camera director, and top is the title of the uppermost menu.
  struct Seen {
    bool paused, quit, restart, replayEnd, replay, cameraOn;
    const char *top;
  };
  // The loop starts from a paused game, the camera on and the scoreboard up. A row with only
  // paused and cameraOn true, such as 5 or 40, therefore expects the code to change nothing. Code
  // 0 is the one that lifts the pause, and 10 both raises an event and brings up another menu.
  const struct {
    int code;
    Seen want;
  } cases[] = {
      {0, {false, false, false, false, false, true, "scoreboard"}},
      {1, {true, false, false, false, false, true, "scoreboard"}},
      {2, {true, true, false, false, false, true, "scoreboard"}},
      {3, {true, false, true, false, false, true, "scoreboard"}},
      {5, {true, false, false, false, false, true, "scoreboard"}},
      {6, {true, false, false, false, false, true, "scoreboard"}},
      {10, {true, false, false, true, false, true, "pause menu"}},
      {11, {true, false, false, false, true, true, "scoreboard"}},
      {12, {true, false, false, false, false, false, "scoreboard"}},
      {13, {true, false, false, false, false, true, "scoreboard"}},
      {14, {true, false, false, false, false, true, "scoreboard"}},
      {17, {true, false, false, false, false, true, "scoreboard"}},
      {40, {true, false, false, false, false, true, "scoreboard"}},
  };
  const uint64_t events = CameraMgr.m_events;
  const int32_t enabled = CameraMgr.m_enabled, saved = CameraMgr.m_saved;
  // Cleared for the whole table, because code 11 raises its replay event only while no camera
  // state is saved; the case after the loop covers the other side.
  CameraMgr.m_saved = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    g_menuSystem = MenuSystem();
    g_menuSystem.PushScreen("scoreboard");
    GameState.SetGamePause(true);
    // Quit, restart, the events and the camera switch are set afresh for each row, so that a flag
    // raised by code 2 or 3 cannot show up in the next row.
    GameState.m_quit = GameState.m_restart = 0;
    CameraMgr.m_events = 0;
    CameraMgr.m_enabled = 1;
    handleAction(c.code);
    const Seen &w = c.want;
    EXPECT_EQ(GameState.IsGamePaused(), w.paused);
    EXPECT_EQ(GameState.m_quit != 0, w.quit);
    EXPECT_EQ(GameState.m_restart != 0, w.restart);
    // m_events is a mask indexed by event number: shifting the event down to bit 0 gives 0 or 1,
    // which compares directly with the bool.
    EXPECT_EQ((CameraMgr.m_events >> CamEvManualReplayEnd) & 1, uint64_t(w.replayEnd));
    EXPECT_EQ((CameraMgr.m_events >> CamEvManualReplay) & 1, uint64_t(w.replay));
    EXPECT_EQ(CameraMgr.m_enabled != 0, w.cameraOn);
    EXPECT_STREQ(g_menuSystem.TopTitle(), w.top);
  }
  // With a saved camera state the replay is not asked for again.
  CameraMgr.m_saved = 1;
  CameraMgr.m_events = 0;
  handleAction(MenuManualReplay);
  // The whole mask is compared, so raising some different event in place of the replay would fail
  // as well.
  EXPECT_EQ(CameraMgr.m_events, 0u);
  CameraMgr.m_events = events;
  CameraMgr.m_enabled = enabled;
  CameraMgr.m_saved = saved;
  GameState.m_quit = GameState.m_restart = 0;
}

}  // namespace

namespace {

// A display layer that keeps the buttons it was operated with.
class RecordingLayer : public OSD {
 public:
  void VirtualDraw() override {}
  int VirtualOperate() override {
    // One entry is added per call, so the length of the list also tells how many times the layer
    // was operated.
    seen.push_back(int(OSD::g_iButtons));
    return MenuNoAction;
  }
  std::vector<int> seen;
};

TEST_F(DisplayGlue, ADisplayLayerGetsTriangleOnItsRelease) {
  RecordingLayer layer;
  // The stack is given the address of a local object. It has to be emptied through g_iStack before
  // the test returns, or later updates would reach a dead layer.
  OSD::Push(&layer, 0);
  GameState.SetGamePause(true);
  ulPad &pad = ulpadMgr.m_pad[0];
  const ulPad saved = pad;
  // Triangle is pressed, held and let go over three frames, then Cross is pressed. The layer
  // should see 0, 0, Triangle and Cross: Triangle is held back until its release, while Cross
  // arrives on the press.
  const struct {
    unsigned short newPress, held, released;
  } frames[] = {{PAD_TRIANGLE, PAD_TRIANGLE, 0}, {0, PAD_TRIANGLE, 0}, {0, 0, PAD_TRIANGLE}, {PAD_CROSS, PAD_CROSS, 0}};
  for (const auto &f : frames) {
    pad.m_newPress = f.newPress, pad.m_held = f.held, pad.m_released = f.released;
    // Names port 0 as the pad that operates the layer. With no port named the layer gets no
    // buttons, as the later test without a controller shows.
    Controller.m_startPressedPort = 0;
    UpdateOSD();
  }
  pad = saved;
  Controller.m_startPressedPort = -1;
  OSD::g_iStack = 0;
  EXPECT_EQ(layer.seen, (std::vector<int>{0, 0, PAD_TRIANGLE, PAD_CROSS}));
}

TEST_F(DisplayGlue, APlaybookPopUpGoesNinetyFramesAfterTheLastChangeOfChoice) {
  const t_GameState::State state = GameState.m_state;
  GameState.m_state = t_GameState::InPlay;
  t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
  const int chosen = PlayCoach.m_chosenPlay;
  PlayCoach.m_chosenPlay = 0;
  // The flag serves both ways: setting it asks for the pop-up, and its return to 0 is how the loop
  // learns that the pop-up has gone.
  GameGlobals::g_bShowOffensePlaybook = 1;
  int gone = -1;
  for (int f = 0; f < 300 && gone < 0; ++f) {
    if (f == 40) PlayCoach.m_chosenPlay = 2;  // a play chosen: the pop-up's time starts again
    UpdateOSD();
    if (!GameGlobals::g_bShowOffensePlaybook) gone = f;
  }
  // The choice changes just before update 40. Updates 40 to 130 still leave the flag up and update
  // 131 clears it. Had the change not restarted the time, the flag would have dropped about 40
  // updates sooner.
  EXPECT_EQ(gone, 40 + 91);
  t_Ball::g_gameBall.m_ai.m_holder = holder;
  PlayCoach.m_chosenPlay = chosen;
  GameState.m_state = state;
  OSD_Manager::ClearPopUps();
}

// The match state the display switches read, put back afterwards.
struct SavedMatch {
  SavedMatch()
      : state(GameState.m_state), shot(GameState.m_shotClock), game(GameState.m_gameClock),
        replayPause(GameState.m_replayPause), rule(Rules->m_rule[LowmemRules::ShotClock]) {}
  // Being a destructor, this also runs when a failed assertion leaves the test early. The pause,
  // the pop-ups and the display flags are not restored to earlier values but set to their idle
  // state.
  ~SavedMatch() {
    GameState.m_state = state;
    GameState.m_shotClock = shot;
    GameState.m_gameClock = game;
    GameState.m_replayPause = replayPause;
    Rules->m_rule[LowmemRules::ShotClock] = rule;
    GameState.SetGamePause(false);
    // The loop variable is a reference to the pointer, so the entries of the array itself are
    // cleared, not copies of them.
    for (OSD_PopUp *&p : OSD_Manager::g_aposdpopup) p = nullptr;
    OSD_Manager::s_autoReplay = 0;
    OSD_Manager::s_pregame = 0;
    GameGlobals::g_bBallInPlay = 0;
  }
  t_GameState::State state;
  // The clocks are kept as whole objects, not just as times, so assigning them back also undoes
  // whatever else SetTime or an update changed in them.
  t_ShotClock shot;
  t_GameClock game;
  int32_t replayPause;
  uint8_t rule;
};

// At 30 ticks a second 297 is 9.9 s and shows the clock, while 300 is exactly 10 s and hides it.
// Where a switch is expected, shownBefore is the opposite of shownAfter; where they are equal, the
// update must leave the display as it found it, as with 270 against a game clock of 240.
TEST_F(DisplayGlue, TheShotClockShowsItsLastTenSecondsOnlyWhileItRunsUnderTheGameClock) {
  const SavedMatch saved;
  // Clocks in ticks (30 a second): 8730 is 4:51 of the game clock.
  const struct {
    const char *what;
    t_GameState::State state;
    bool rule;
    int shot, game;
    bool shownBefore, shownAfter;
  } cases[] = {
      {"9 s left in play", t_GameState::InPlay, true, 270, 8730, false, true},
      {"9.9 s left", t_GameState::InPlay, true, 297, 8730, false, true},
      {"10 s left", t_GameState::InPlay, true, 300, 8730, true, false},
      {"shot clock above the game clock: left off", t_GameState::InPlay, true, 270, 240, false, false},
      {"shot clock above the game clock: left on", t_GameState::InPlay, true, 270, 240, true, true},
      {"both clocks equal: left on", t_GameState::InPlay, true, 240, 240, true, true},
      {"ball dead at a throw-in: left off", t_GameState::Inbound, true, 270, 8730, false, false},
      {"shot-clock rule off", t_GameState::InPlay, false, 270, 8730, true, false},
      {"pre-game", t_GameState::PreGame, true, 270, 8730, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    GameState.m_state = c.state;
    Rules->m_rule[LowmemRules::ShotClock] = c.rule ? 1 : 0;
    GameState.m_shotClock.SetTime(c.shot);
    GameState.m_gameClock.SetTime(c.game);
    OSD_Manager::EnableShotClock(c.shownBefore ? 1 : 0);
    UpdateOSD();
    // Shown means that the shot clock's own object occupies its screen region.
    EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionShotClock) == &OSD_ShotClock::g_osdshotclock, c.shownAfter);
  }
}

TEST_F(DisplayGlue, TheAutoReplayIndicatorShowsOnlyWhileAnInstantReplayHoldsTheGame) {
  const SavedMatch saved;
  GameState.m_state = t_GameState::InPlay;
  const struct {
    const char *what;
    bool paused, replayPause;
    int shown;
  } cases[] = {
      {"an instant replay's pause", true, true, 1},
      {"playing", false, false, 0},
      {"paused by a person", true, false, 0},
      {"the replay flag left over from a replay, play resumed", false, true, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    GameState.SetGamePause(c.paused);
    GameState.m_replayPause = c.replayPause ? 1 : 0;
    // Starts from the wrong value on purpose, so the check passes only if the update really writes
    // the indicator.
    OSD_Manager::s_autoReplay = 1 - c.shown;
    UpdateOSD();
    EXPECT_EQ(OSD_Manager::s_autoReplay, c.shown);
    EXPECT_EQ(GameState.IsGamePaused(), c.paused && c.replayPause) << "paused with nothing open: play resumes";
  }
}

TEST_F(DisplayGlue, ALayerOpenWithNoPausingPadIsOperatedWithoutAController) {
  RecordingLayer layer;
  OSD::Push(&layer, 0);
  GameState.SetGamePause(true);
  Controller.m_startPressedPort = -1, Controller.m_lostPad = -1;
  UpdateOSD();
  OSD::g_iStack = 0;
  // Exactly one entry, and it is 0: the layer was still operated once, with no buttons.
  EXPECT_EQ(layer.seen, std::vector<int>{0});
}

// The right stick's gesture as the pads hold it for the frame's display glue: the push a control
// handler has just acted on.
void gesture(unsigned char g) { ulpadMgr.m_pad[0].m_rightGestureNew = g; }

TEST_F(DisplayGlue, TheWheelsShowTheChoiceMadeOnTheRightStick) {
  const SavedMatch saved;
  GameState.m_state = t_GameState::InPlay;
  t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  t_Ball::g_gameBall.m_ai.m_holder = &Player[0];
  const int chosen = PlayCoach.m_chosenPlay, setChosen = PlayCoach.m_setChosen;
  const unsigned char savedGesture = ulpadMgr.m_pad[0].m_rightGestureNew;

  // A second play call: the first one left its chosen play (set kind 0) behind.
  PlayCoach.m_chosenPlay = 0, PlayCoach.m_setChosen = 0;
  GameGlobals::g_bShowOffensePlaybook = 1;
  Controller.ReadRightAnalogPad(0);
  // Leftovers planted for the opening to clear: set 2 is marked and a play is still being held on
  // display.
  OSD_OPlaybook::g_iSetSelected = 2, OSD_OPlaybook::m_holdPlaySelection = 15;  // the earlier call's play
  gesture(0);
  UpdateOSD();
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, -1) << "an opened call starts with nothing chosen";
  gesture(0x10);  // up: the handler chose the set of kind 0 on this push
  // The control handler does not run in this test, so its result is written by hand next to the
  // gesture that would have caused it. The display needs both in the same frame.
  PlayCoach.m_setChosen = 1;
  UpdateOSD();
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, 0);
  gesture(0);
  // The push is new for a single frame only. With the gesture back at 0, these updates show that
  // the mark does not depend on the stick staying pushed.
  for (int f = 0; f < 3; ++f) UpdateOSD();
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, 0) << "the chosen set stays while the call is open";
  GameGlobals::g_bShowOffensePlaybook = 0;
  OSD_Manager::ClearPopUps();

  // The defensive wheel: the handler has taken the choice (left) and closed its request.
  GameGlobals::g_bShowDefensePlaybook = 1;
  Controller.ReadRightAnalogPad(0);
  UpdateOSD();
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, -1);
  // The request is dropped and the hold flag raised together, the state in which the wheel stays
  // up for a moment to show the answer. The flag is used up by the next update, as the last check
  // of this part confirms.
  GameGlobals::g_bShowDefensePlaybook = 0, GameGlobals::g_bHoldDPlaybook = 1;
  gesture(0x80);
  UpdateOSD();
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, 3) << "the held wheel shows the strategy chosen";
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_DPlaybook::g_osddplaybook);
  EXPECT_EQ(OSD_DPlaybook::g_osddplaybook.m_fLifetime, 0.5f);
  EXPECT_EQ(Controller.m_rightAnalogPad, -1) << "and the stick is no longer read";
  EXPECT_EQ(GameGlobals::g_bHoldDPlaybook, 0);

  ulpadMgr.m_pad[0].m_rightGestureNew = savedGesture;
  PlayCoach.m_chosenPlay = chosen, PlayCoach.m_setChosen = setChosen;
  t_Ball::g_gameBall.m_ai.m_holder = holder;
  // These selections are static and outlive the test, so they go back to -1, nothing chosen, and
  // the hold counts to 0.
  OSD_OPlaybook::g_iSetSelected = OSD_OPlaybook::g_iPlaySelected = OSD_DPlaybook::g_iRowSelected = -1;
  OSD_OPlaybook::m_holdSetSelection = OSD_OPlaybook::m_holdPlaySelection = 0;
}

}  // namespace
