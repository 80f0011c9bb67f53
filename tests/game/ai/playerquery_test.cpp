/*
 * Checks the questions players ask about one another: who guards whom, who is closest, who is in
 * the way, and how a defence rotates or a charge is found. Expected answers follow from the
 * coordinates in QueryTest::SetUp or from a layout the test places itself. Distance queries read a
 * table, so a case that moves a player through m_playerPhysic rebuilds it before asking.
 * Assignments, double teams and the ball's flight live in shared state, which the tests put back
 * by hand.
 */
#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// The game ball's predicted first bounce.
void BounceAt(const Vec3 &p) {
  // The bounce outlasts the case that sets it; EdgeCases clears it with Init() after its last
  // case.
  t_Ball::g_gameBall.m_flight.m_bounce = 1;
  t_Ball::g_gameBall.m_flight.m_bouncePosition = p;
}

// Players 0 to 4 are team 0 and 5 to 9 team 1, and at the start each defender i + 5 guards player
// i.
class QueryTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    // Team 0 attacks rim 0 (x = -499).
    Place({{-300, 0, 0}, {-250, 0, 100}, {-450, 0, -40}, {-200, 0, -150}, {-420, 0, 60},
           {-330, 0, 0}, {-270, 0, 90}, {-470, 0, -30}, {-230, 0, -140}, {-440, 0, 50}});
  }
};

TEST_F(QueryTest, MatchupsAndSwitches) {
  EXPECT_EQ(Player[1].GetMatchupPlayerIDefend(), &Player[6]);
  EXPECT_EQ(Player[6].GetMatchupPlayerDefendingMe(), &Player[1]);
  // Player 6 now has position 3 as his man, so player 1 has no defender and player 3 has two, 6
  // and 8; the search returns 6.
  overlay->m_teamSettings[1].m_matchup[1] = 3;  // nobody of team 1 guards position 1 any more
  EXPECT_EQ(Player[1].GetMatchupPlayerDefendingMe(), nullptr);
  EXPECT_EQ(Player[3].GetMatchupPlayerDefendingMe(), &Player[6]);  // the first in position order

  DefenseJob::SwitchAssignments(&Player[5], &Player[7]);
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[2]);
  EXPECT_EQ(Player[7].GetPlayerIDefend(), &Player[0]);
  EXPECT_EQ(Player[2].GetPlayerDefendingMe(), &Player[5]);
  // The double team takes precedence over the switch: 7 had just been given player 0 but now
  // reports the man he doubles.
  t_Player::m_pDoubleTeamDefender = &Player[7];
  t_Player::m_pDoubledOffPlayer = &Player[4];
  EXPECT_EQ(Player[7].GetPlayerIDefend(), &Player[4]);
  t_Player::ResetSwitchedPlayers();
  t_Player::m_pDoubleTeamDefender = t_Player::m_pDoubledOffPlayer = nullptr;
  // With the switch and the double team cleared, the pairing from the matchup table shows through
  // again.
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[0]);
}

// The checks run in table order on one layout. Pads, flags and the game type are restored, but the
// new positions of players 2 and 3 stay, so a case added later has to allow for them.
TEST_F(QueryTest, EdgeCases) {
  struct Case {
    const char *what;
    bool (*check)();
  } cases[] = {
      {"closest returns the asker when every candidate is on a pad",
       [] {
         for (int i = 5; i < 10; ++i) Player[i].m_pad = i - 5;
         bool ok = Player[0].GetClosestPlayerToBasket(1, false) == &Player[0] &&
                   Player[0].GetClosestPlayerToPlayer(1, false) == &Player[0];
         for (int i = 5; i < 10; ++i) Player[i].m_pad = -1;
         return ok;
       }},
      {"closest to the basket skips rotating players when asked",
       [] {
         Player[7].m_rotating = 1;
         // From the rim at x = -499, player 7 is about 42 in away and player 9 about 77, the
         // nearest two of team 1. Skipping 7 therefore leaves 9.
         bool ok = Player[0].GetClosestPlayerToBasket(1, true) == &Player[9] &&
                   Player[0].GetClosestPlayerToBasket(1, false) == &Player[7];
         Player[7].m_rotating = 0;
         return ok;
       }},
      {"closest to a player", [] { return Player[0].GetClosestPlayerToPlayer(1, false) == &Player[5]; }},
      {"a rebounder on the long axis counts for either side",
       [] {
         // At z = 0 he belongs to neither half, so he must be found for a bounce at z = 30 and at
         // z = -30, each about 32 in away.
         Player[2].m_playerPhysic.m_position = Vec3(-470, 0, 0);
         t_Physic::BuildDistTable();
         BounceAt(Vec3(-480, 0, 30));
         bool ok = Player[0].GetClosestRebounder(0) == &Player[2];
         BounceAt(Vec3(-480, 0, -30));
         return ok && Player[0].GetClosestRebounder(0) == &Player[2];
       }},
      {"a rebounder on the far side of the bounce is skipped",
       [] {
         // Moved to z = 10, he is across the axis from a bounce at z = -30. Player 0, on the axis
         // and about 182 in away, then beats player 3, who is on the right side but about 305 in
         // away.
         Player[2].m_playerPhysic.m_position = Vec3(-470, 0, 10);
         t_Physic::BuildDistTable();
         BounceAt(Vec3(-480, 0, -30));
         return Player[0].GetClosestRebounder(0) == &Player[0];
       }},
      {"nobody is in anybody's face in game type 4",
       [] {
         // Asked first in the normal game type, so the null that follows is due to type 4 and not
         // to the layout.
         bool before = Player[0].IsOpponentInMyFace(85, 50) == &Player[5];
         overlay->m_gameType = 4;
         bool after = Player[0].IsOpponentInMyFace(85, 50) == nullptr;
         overlay->m_gameType = GameTypeAttract;
         return before && after;
       }},
      {"not driving beyond 276 in even in a dunk",
       [] {
         // Player 3 starts about 335 in from the rim. The move to x = -300 brings him to 199 in
         // with the same dunk still set, so distance alone changes the answer.
         Player[3].m_action.SetActionFlag(t_Action::ActionDunk);
         bool far = !Player[3].IsPlayerDrivingToBasket();
         Player[3].m_playerPhysic.m_position = Vec3(-300, 0, 0);
         t_Physic::BuildDistTable();
         bool near = Player[3].IsPlayerDrivingToBasket();
         Player[3].m_action.ClearAction();
         return far && near;
       }},
      {"the corner band is behind the arc though nearer than 286 in",
       [] {
         // The location is written to the model because the toe check follows the body's
         // kinematics, not m_playerPhysic; no table has to be rebuilt.
         Player[1].m_model->GetKinematics()->m_location = Vec3(-420, 0, 275);
         bool corner = Player[1].CheckToesOutside3PtLine() && Player[1].m_behindArc == 1;
         Player[1].m_model->GetKinematics()->m_location = Vec3(-420, 0, 200);
         bool inside = !Player[1].CheckToesOutside3PtLine();
         Player[1].m_model->GetKinematics()->m_location = Vec3(-150, 0, 0);
         bool deep = Player[1].CheckToesOutside3PtLine();
         Player[1].m_model->GetKinematics()->m_location = Vec3();
         return corner && inside && deep;
       }},
      {"column and cone counts toward the rim",
       [] {
         // The column width covers both sides of the line: 48 reaches 24 in and misses player 7 at
         // 30 in, while 64 reaches 32 in and takes him in. In the cone, a range of 100 leaves just
         // player 5, who is 30 in away.
         const Vec3 rim = t_Basket::GetPosition();
         // Player 5 stands on the line to the rim, 7 30 in and 9 about 60 in off it; 7 and 9 are in
         // the key, 5 just short of it.
         return Player[0].GetNumberPlayersInLineOfSightColumn(1, rim, 48) == 1 &&
                Player[0].GetNumberPlayersInLineOfSightColumn(1, rim, 64) == 2 &&
                Player[0].GetNumberPlayersInLineOfSightCone(1, rim, 25, 1000) == 3 &&
                Player[0].GetNumberPlayersInLineOfSightCone(1, rim, 25, 100) == 1 &&
                Player[0].GetNumberPlayersInKey(1) == 2;
       }},
  };
  for (const Case &c : cases) EXPECT_TRUE(c.check()) << c.what;
  t_Ball::g_gameBall.m_flight.Init();
}

TEST_F(QueryTest, TheRotationSwitchesAtMostThreeDefenders) {
  // Team 1 doubles player 0 with player 6 (who guarded player 1); player 1 is open and gets the
  // pass. Every defender nearer the open man guards somebody in the rotate-to area.
  GameState.m_offenseTeam = 0;
  GameState.m_defenseTeam = 1;
  // Each defender is placed a few inches from the man that the one before him leaves: 7 is about 7
  // in from player 1, 8 is 8 in from player 2, and 9 is 8 in from player 3.
  Place({{-300, 0, 0}, {-250, 0, 100}, {-300, 0, 120}, {-320, 0, 140}, {-340, 0, 160},
         {-310, 0, 10}, {-305, 0, 5}, {-255, 0, 105}, {-300, 0, 112}, {-320, 0, 132}});
  t_Player::m_pDoubleTeamDefender = &Player[6];
  t_Player::m_pDoubledOffPlayer = &Player[0];
  t_Player::m_pOpenOffPlayer = &Player[1];
  Player[0].m_myDefender = &Player[5];
  // m_myDefender is a stored pointer, so it is refreshed after the double team has been set up and
  // before the rotation runs.
  for (int i = 0; i < 5; ++i) Player[i].m_myDefender = Player[i].GetPlayerDefendingMe();
  // The result is the man left open at the end: 7 takes 1 and leaves 2, 8 takes 2 and leaves 3, 9
  // takes 3 and leaves 4.
  t_Player *end = Player[1].RotateToOpenPlayerOnPass(false);
  EXPECT_EQ(t_Player::m_pSaveDoubleTeamDefender, &Player[6]);
  EXPECT_EQ(t_Player::m_pOpenOffPlayer, nullptr);
  for (const t_Player &p : Player) EXPECT_EQ(p.m_rotating, 0);
  // 7 (nearest the open man) guarded 2, 8 guarded 3, 9 guarded 4: three switches, then it stops at 4.
  EXPECT_EQ(end, &Player[4]);
  for (int i : {7, 8, 9}) EXPECT_NE(Player[i].m_switchedManIGuard, nullptr) << i;
  // Player 5 stays with player 0, the man being doubled, and takes no part in the chain.
  EXPECT_EQ(Player[5].m_switchedManIGuard, nullptr);
  t_Player::ResetSwitchedPlayers();
  t_Player::m_pDoubleTeamDefender = t_Player::m_pDoubledOffPlayer = nullptr;
}

TEST_F(QueryTest, ChargingNeedsADefenderSquarelyInTheWay) {
  t_Player &holder = Player[0];
  float a = 0, b = 0;
  holder.m_myDefender = nullptr;
  // Without a defender of his own there can be no charge, whatever the other fields hold.
  EXPECT_FALSE(holder.CheckForCharging(a, b));
  holder.m_myDefender = &Player[5];
  // Being blocked is enough by itself once he has a defender; the facing and the gap are set up
  // later.
  holder.m_blocked = 1;
  EXPECT_TRUE(holder.CheckForCharging(a, b));
  holder.m_blocked = 0;
  holder.m_faceOpponent = &Player[5];
  holder.m_radius = 20;
  // The heading is 10 degrees off the line to the defender, which still counts as squarely in the
  // way. The 30 added at the end make it 40, which no longer does.
  holder.m_playerPhysic.m_targetDirection = t_Physic::GetPlayerDirection(&holder, &Player[5]) + 10;
  Player[5].GetDefenseJob()->m_gap = 5;
  // A target beyond the defender, so the check below can see that a charge replaces it with the
  // holder's own position.
  holder.m_playerPhysic.m_target = Vec3(-450, 0, 0);
  EXPECT_TRUE(holder.CheckForCharging(a, b));
  EXPECT_EQ(holder.m_playerPhysic.m_target, Vec3(-300, 0, 0));  // he stops where he stands
  holder.m_playerPhysic.m_targetDirection += 30;
  EXPECT_FALSE(holder.CheckForCharging(a, b));
}

}  // namespace
