/*
 * Checks how pads are tied to teams and players, how they change hands, and how Start or a pulled
 * pad pauses the game. Input is faked in globals: the pad's phase and presses in the pad library,
 * the team and login bytes in the overlay. InitTeamControllers or Update then turns these into
 * links, kept in two directions: the pad's record names a player and the player holds a pad
 * number. Many tests check both directions, since a change of hands can leave them different.
 */
#include "game/ai/padmgr.h"

#include <gtest/gtest.h>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/handler.h"
#include "game/viewer/mash/MenuSystem.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// The tests leave menus open, the game paused and buttons pressed, all in globals. TearDown undoes
// this before the base class takes down the players that the links point to.
class PadMgrTest : public PlayersTest {
 protected:
  void TearDown() override {
    g_menuSystem = MenuSystem();
    GameState.SetGamePause(false);
    Controller.ResetRightAnalogPad();
    // A Start press left here would pause the game at the next test's first Update.
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_newPress = pad.m_held = 0;
    for (t_Player *&saved : Controller.m_saved) saved = nullptr;
    Controller.SetHandler(nullptr);
    PlayersTest::TearDown();
  }
  // Replaces the port's new presses and leaves its phase alone, so a pad that must count as
  // connected needs its phase set separately.
  void Press(int pad, unsigned short buttons) { ulpadMgr.m_pad[pad].m_newPress = buttons; }
};

TEST_F(PadMgrTest, TheTeamByteMapsOnlyZeroAndOneToTeams) {
  const struct {
    int8_t team;
    int expected;
  } cases[] = {{0, 0}, {1, 1}, {2, -1}, {-1, -1}, {127, -1}};
  for (const auto &c : cases) {
    ConnectPad(3, c.team);
    // The cast makes a failure print the byte as a number; an int8_t would be streamed as a
    // character.
    EXPECT_EQ(Controller.m_padInfo[3].m_team, c.expected) << int(c.team);
    EXPECT_EQ(Controller.IsControllersOnTeam(0), c.expected == 0) << int(c.team);
    EXPECT_EQ(Controller.IsControllersOnTeam(1), c.expected == 1) << int(c.team);
  }
}

TEST_F(PadMgrTest, OnlyPlayerBytesZeroToNineBindAPlayer) {
  for (int8_t byte : {int8_t(0), int8_t(9), int8_t(10), int8_t(100), int8_t(-1)}) {
    // Players 5 to 9 are on team 1, so the team is matched to the byte and a valid byte is never
    // refused for the wrong side.
    ConnectPad(2, byte >= 5 && byte <= 9 ? 1 : 0, byte);
    const bool bound = byte >= 0 && byte <= 9;
    EXPECT_EQ(Controller.m_padInfo[2].m_active, bound ? 1 : 0) << int(byte);
    EXPECT_EQ(Controller.m_padInfo[2].m_player, bound ? &Player[byte] : nullptr) << int(byte);
    if (bound) EXPECT_EQ(Player[byte].m_pad, 2);
  }
}

// Without a player byte the pad answers for all five men of its team. Once it is bound to player
// 1, player 2 of the same team gets -1.
TEST_F(PadMgrTest, OnePadOnATeamServesAnyOfItsPlayersUnlessBoundToAnother) {
  ConnectPad(5, 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Controller.GetPlayerController(&Player[i]), 5) << i;
  EXPECT_EQ(Controller.GetPlayerController(&Player[7]), -1);
  ConnectPad(5, 0, 1);
  EXPECT_EQ(Controller.GetPlayerController(&Player[1]), 5);
  EXPECT_EQ(Controller.GetPlayerController(&Player[2]), -1);
}

// A binding is stronger than a request: the assignment is refused, the link is unchanged, and only
// the bound player finds the pad available or valid.
TEST_F(PadMgrTest, ABoundPadKeepsItsPlayer) {
  ConnectPad(0, 0, 1);
  EXPECT_FALSE(Controller.AssignPlayerController(&Player[2], 0));
  EXPECT_EQ(Controller.m_padInfo[0].m_player, &Player[1]);
  EXPECT_EQ(Controller.GetAvailableController(&Player[2]), -1);
  EXPECT_EQ(Controller.GetAvailableController(&Player[1]), 0);
  EXPECT_TRUE(Controller.ValidateJoyPad(&Player[1], 0));
  EXPECT_FALSE(Controller.ValidateJoyPad(&Player[2], 0));
}

TEST_F(PadMgrTest, AssignmentPassesThePadAndSwapsTheFormerPadIndex) {
  ConnectPad(0, 0);
  // The second pad is joined by hand: a readable phase and a team byte first, then
  // InitTeamControllers to make links from them.
  ulpadMgr.m_pad[1].m_phase = ulPad::PHASE_READ;
  overlay->m_controllerTeam[1] = 0;
  Controller.InitTeamControllers();
  ASSERT_TRUE(Controller.AssignPlayerController(&Player[0], 0));
  ASSERT_TRUE(Controller.AssignPlayerController(&Player[1], 1));
  // Player 1 takes pad 0: its former driver gets pad 1, whose link stays with player 1.
  ASSERT_TRUE(Controller.AssignPlayerController(&Player[1], 0));
  EXPECT_EQ(Player[1].m_pad, 0);
  EXPECT_EQ(Player[0].m_pad, 1);
  EXPECT_EQ(Controller.m_padInfo[0].m_player, &Player[1]);
  // Refusals: another team's pad, a pulled pad, a port outside 0..7.
  EXPECT_FALSE(Controller.AssignPlayerController(&Player[6], 0));
  // Only the phase changes here, so the refusal comes from the pad being gone and not from its
  // team.
  ulpadMgr.m_pad[1].m_phase = ulPad::PHASE_NONE;
  EXPECT_FALSE(Controller.AssignPlayerController(&Player[2], 1));
  EXPECT_FALSE(Controller.AssignPlayerController(&Player[2], 8));
  EXPECT_FALSE(Controller.AssignPlayerController(&Player[2], -1));
  EXPECT_FALSE(Controller.ValidateJoyPad(&Player[2], 8));
}

// The ball is given before the pad is connected, because the holder is looked up when the links
// are made.
TEST_F(PadMgrTest, AtTheMatchStartTheHolderGetsHisTeamsPadUnlessHeHasOne) {
  GiveBall(Player[3]);
  ConnectPad(4, 0);
  EXPECT_EQ(Player[3].m_pad, 4);
  EXPECT_EQ(Controller.m_padInfo[4].m_player, &Player[3]);
  // Bound to the holder already: nothing moves.
  ConnectPad(4, 0, 3);
  EXPECT_EQ(Player[3].m_pad, 4);
  EXPECT_EQ(Controller.m_padInfo[4].m_active, 1);
}

// InitTeamControllers rebuilds the links from the overlay, and the saved players let an unbound
// pad find its man again.
TEST_F(PadMgrTest, UnboundPadsReturnToThePlayersSavedWhenTheScreenOpened) {
  ConnectPad(0, 0);
  ASSERT_TRUE(Controller.AssignPlayerController(&Player[2], 0));
  Controller.SaveControllers();
  Controller.InitTeamControllers();
  EXPECT_EQ(Player[2].m_pad, 0);
  EXPECT_EQ(Controller.m_padInfo[0].m_player, &Player[2]);
  // The saved links are used once; a pad moved to the other team does not take the old player.
  ASSERT_TRUE(Controller.AssignPlayerController(&Player[2], 0));
  Controller.SaveControllers();
  // Player 2 is on team 0, so after the pad moves to team 1 the link may not be restored, and he
  // is left without a pad.
  overlay->m_controllerTeam[0] = 1;
  Controller.InitTeamControllers();
  EXPECT_EQ(Controller.m_padInfo[0].m_player, nullptr);
  EXPECT_EQ(Player[2].m_pad, -1);
  for (t_Player *saved : Controller.m_saved) EXPECT_EQ(saved, nullptr);
}

// Port 6 is pressed first, yet port 1 is reported, so port order decides and not the order of the
// presses.
TEST_F(PadMgrTest, StartPausesAndOpensThePauseMenuTheLowerPortWinning) {
  ConnectPad(1, 0);
  ulpadMgr.m_pad[6].m_phase = ulPad::PHASE_READ;
  Press(6, PAD_START);
  Press(1, PAD_START);
  Controller.Update();
  EXPECT_EQ(Controller.m_startPressedPort, 1);
  EXPECT_TRUE(GameState.IsGamePaused());
  ASSERT_NE(g_menuSystem.TopTitle(), nullptr);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "pause menu");
  // Paused, the manager waits: no second screen.
  Controller.Update();
  g_menuSystem.PopScreen();
  EXPECT_TRUE(g_menuSystem.Empty());
  // Resuming clears both ports.
  GameState.SetGamePause(false);
  EXPECT_EQ(Controller.m_startPressedPort, -1);
  EXPECT_EQ(Controller.m_lostPad, -1);
}

TEST_F(PadMgrTest, StartDuringThePeriodEndResultDoesNotPause) {
  ConnectPad(1, 0);
  Press(1, PAD_START);
  GameState.m_periodOverResult = 1;
  Controller.Update();
  EXPECT_FALSE(GameState.IsGamePaused());
  EXPECT_TRUE(g_menuSystem.Empty());
}

// Pad 5 plays for nobody, so its login and team bytes are reset to -1 and the game goes on. Pad 2
// is bound to player 6, so losing it pauses the game.
TEST_F(PadMgrTest, APulledTeamPadPausesWithTheDisconnectScreenAndATeamlessOneIsForgotten) {
  ConnectPad(2, 1, 6);
  ulpadMgr.m_pad[5].m_phase = ulPad::PHASE_NONE;
  overlay->m_controllerLogin[5] = 3;
  Controller.Update();
  EXPECT_FALSE(GameState.IsGamePaused());
  EXPECT_EQ(overlay->m_controllerLogin[5], -1);
  EXPECT_EQ(overlay->m_controllerTeam[5], -1);

  ulpadMgr.m_pad[2].m_phase = ulPad::PHASE_NONE;
  Controller.Update();
  EXPECT_EQ(Controller.m_lostPad, 2);
  EXPECT_TRUE(GameState.IsGamePaused());
  ASSERT_NE(g_menuSystem.TopTitle(), nullptr);
  EXPECT_STREQ(g_menuSystem.TopTitle(), "disconnect");
  EXPECT_EQ(overlay->m_controllerTeam[2], 1);  // kept for its return
}

// One common bit is enough: square or triangle finds port 4 through square alone. Port 6 also
// holds cross but loses to the lower port.
TEST_F(PadMgrTest, CheckForPadDepressFindsTheLowestPortSharingABit) {
  Press(4, PAD_CROSS | PAD_SQUARE);
  Press(6, PAD_CROSS);
  EXPECT_EQ(soPadMgr::CheckForPadDepress(PAD_CROSS), 4);
  EXPECT_EQ(soPadMgr::CheckForPadDepress(PAD_SQUARE | PAD_TRIANGLE), 4);
  EXPECT_EQ(soPadMgr::CheckForPadDepress(PAD_TRIANGLE), -1);
}

TEST_F(PadMgrTest, RightStickGesturesComeOnlyFromThePadBeingRead) {
  EXPECT_EQ(Controller.GetRightAnalogButtons(), 0u);
  ulpadMgr.m_pad[3].m_rightGestureNew = GESTURE_LEFT;
  EXPECT_EQ(Controller.GetRightAnalogButtons(), 0u);
  Controller.ReadRightAnalogPad(3);
  EXPECT_EQ(ulpadMgr.m_pad[3].m_readRightAnalog, 1);
  // Set again after the switch, so the check does not depend on the earlier gesture surviving it.
  ulpadMgr.m_pad[3].m_rightGestureNew = GESTURE_LEFT;
  EXPECT_EQ(Controller.GetRightAnalogButtons(), unsigned(GESTURE_LEFT));
  Controller.ReadRightAnalogPad(4);
  EXPECT_EQ(ulpadMgr.m_pad[3].m_readRightAnalog, 0);
  Controller.ResetRightAnalogPad();
  EXPECT_EQ(Controller.m_rightAnalogPad, -1);
  EXPECT_EQ(ulpadMgr.m_pad[4].m_readRightAnalog, 0);
  // TearDown clears presses and held buttons, so the gesture is cleared here.
  ulpadMgr.m_pad[3].m_rightGestureNew = 0;
}

// An unknown type returns 0 and leaves the links alone. A known one acts on every port: port 7
// gets a handler though only pad 0 was connected, and HandlerNone takes all handlers away and
// frees the players.
TEST_F(PadMgrTest, SetControlHandlerKnowsTypesOneToFive) {
  ConnectPad(0, 0, 1);
  for (int type : {0, 6, -1}) EXPECT_EQ(HumanControlHandler::SetControlHandler(type), 0) << type;
  EXPECT_EQ(Player[1].m_pad, 0);
  EXPECT_EQ(HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerInGame), 1);
  EXPECT_NE(Controller.m_padInfo[7].m_handler, nullptr);
  EXPECT_EQ(HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerNone), 1);
  for (const PadInfo &link : Controller.m_padInfo) EXPECT_EQ(link.m_handler, nullptr);
  for (const t_Player &p : Player) EXPECT_EQ(p.m_pad, -1);
}

}  // namespace
