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
#include "libraries/utilities/ul_pad.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/viewer/mash/menu_package_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"

namespace {

class DisplayGlue : public ::testing::Test, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    setUpRig();
    std::memcpy(m_teams, overlay->m_controllerTeam, sizeof m_teams);
    std::memset(overlay->m_controllerTeam, 0xFF, sizeof m_teams);
    g_menuSystem = MenuSystem();
    m_package.load(g_menuSystem);
  }
  void TearDown() override {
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
  GameState.m_periodEndClock.Init(300);
  GameState.m_periodEndClock.Reset(true);
  GameState.SetGamePause(true);
  g_menuSystem.PushScreen("scoreboard");
  Comment::g_bSignedOff = 0;
  auto framesUntilTop = [](const char *title) {
    for (int f = 1; f <= 400; ++f) {
      UpdateOSD();
      const char *top = g_menuSystem.TopTitle();
      if (top && std::strcmp(top, title) == 0) return f;
    }
    return -1;
  };
  const int toStats = framesUntilTop("period over");
  EXPECT_GE(toStats, 299);
  EXPECT_LE(toStats, 302);
  EXPECT_EQ(g_menuSystem.m_ownerPad, -1) << "any controller operates the period screens";
  const int toPostGame = framesUntilTop("post game");
  EXPECT_GE(toPostGame, 299);
  EXPECT_LE(toPostGame, 302);
  UpdateOSD();
  EXPECT_EQ(Comment::g_bSignedOff, 1) << "the commentators sign off on the post-game menu";
  // Outside a league match the rematch does nothing: the menu stays.
  for (int f = 0; f < 320; ++f) UpdateOSD();
  EXPECT_STREQ(g_menuSystem.TopTitle(), "post game");
  EXPECT_TRUE(GameState.IsGamePaused());
  Controller.m_lostPad = lost;
}

}  // namespace

namespace {

// What each action code leaves in the match state, the camera director and the menus.
TEST_F(DisplayGlue, EachActionCodeDoesItsOneThing) {
  struct Seen {
    bool paused, quit, restart, replayEnd, replay, cameraOn;
    const char *top;
  };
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
  CameraMgr.m_saved = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    g_menuSystem = MenuSystem();
    g_menuSystem.PushScreen("scoreboard");
    GameState.SetGamePause(true);
    GameState.m_quit = GameState.m_restart = 0;
    CameraMgr.m_events = 0;
    CameraMgr.m_enabled = 1;
    handleAction(c.code);
    const Seen &w = c.want;
    EXPECT_EQ(GameState.IsGamePaused(), w.paused);
    EXPECT_EQ(GameState.m_quit != 0, w.quit);
    EXPECT_EQ(GameState.m_restart != 0, w.restart);
    EXPECT_EQ((CameraMgr.m_events >> CamEvManualReplayEnd) & 1, uint64_t(w.replayEnd));
    EXPECT_EQ((CameraMgr.m_events >> CamEvManualReplay) & 1, uint64_t(w.replay));
    EXPECT_EQ(CameraMgr.m_enabled != 0, w.cameraOn);
    EXPECT_STREQ(g_menuSystem.TopTitle(), w.top);
  }
  // With a saved camera state the replay is not asked for again.
  CameraMgr.m_saved = 1;
  CameraMgr.m_events = 0;
  handleAction(MenuManualReplay);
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
    seen.push_back(int(OSD::g_iButtons));
    return MenuNoAction;
  }
  std::vector<int> seen;
};

TEST_F(DisplayGlue, ADisplayLayerGetsTriangleOnItsRelease) {
  RecordingLayer layer;
  OSD::Push(&layer, 0);
  GameState.SetGamePause(true);
  ulPad &pad = ulpadMgr.m_pad[0];
  const ulPad saved = pad;
  const struct {
    unsigned short newPress, held, released;
  } frames[] = {{PAD_TRIANGLE, PAD_TRIANGLE, 0}, {0, PAD_TRIANGLE, 0}, {0, 0, PAD_TRIANGLE}, {PAD_CROSS, PAD_CROSS, 0}};
  for (const auto &f : frames) {
    pad.m_newPress = f.newPress, pad.m_held = f.held, pad.m_released = f.released;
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
  GameGlobals::g_bShowOffensePlaybook = 1;
  int gone = -1;
  for (int f = 0; f < 300 && gone < 0; ++f) {
    if (f == 40) PlayCoach.m_chosenPlay = 2;  // a play chosen: the pop-up's time starts again
    UpdateOSD();
    if (!GameGlobals::g_bShowOffensePlaybook) gone = f;
  }
  EXPECT_EQ(gone, 40 + 91);
  t_Ball::g_gameBall.m_ai.m_holder = holder;
  PlayCoach.m_chosenPlay = chosen;
  GameState.m_state = state;
  OSD_Manager::ClearPopUps();
}

}  // namespace
