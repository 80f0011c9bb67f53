/*
 * Checks the choices a team makes from its players' state, such as best passer, best shooter and
 * help defender, and which of its records outlast a clear. A test places the ten players by
 * distance from the attacked rim, overwrites the scores, ranks or controller types that a choice
 * reads, then runs Update() or one getter and compares the resulting pointer. Players 0 to 4 form
 * Team[0] and 5 to 9 Team[1]. Teams, offense manager and help defender are shared state, so the
 * fixture clears them around the tests.
 */
#include "game/ai/team.h"

#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/offense.h"
#include "game/ai/personai.h"
#include "game/viewer/icons/iconmgr.h"
#include "players_fixture.h"

namespace {

// The home side attacks; the fixture's match-ups put away player 5 + k on home player k.
class TeamTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    GetOffenseManager()->Init();
    DefenseJob::m_pHelpDefender = nullptr;
    // Neutral values, so that a test sets only the fields it is about: zero scores make nobody
    // best passer or shooter, and everybody counts as in position and uncovered.
    for (t_Player &p : Player) {
      p.m_bestPassScore = p.m_shotPercentage = 0;
      p.m_basketRank = 4;
      p.m_inPosition = 1;
      p.m_fastBreakCover = nullptr;
    }
    m_rim = t_Basket::GetPosition();
    // Points from the rim back to x = 0. With the rim at x = 600 the sign is -1, and FromRim(200)
    // gives x = 400.
    m_toCentre = m_rim.x > 0 ? -1.0f : 1.0f;
  }
  void TearDown() override {
    for (t_Team &t : Team) t.Reset();
    GetOffenseManager()->Init();
    DefenseJob::m_pHelpDefender = nullptr;
    PlayersTest::TearDown();
  }
  // A point dist inches from the attacked rim toward mid-court, z across.
  Vec3 FromRim(float dist, float z = 0.0f) const { return Vec3(m_rim.x + m_toCentre * dist, 0.0f, z); }
  // Everybody placed from their distances to the attacked rim.
  void PlaceAt(const float (&dist)[kPlayers], const float (&z)[kPlayers]) {
    std::vector<Vec3> where;
    for (int i = 0; i < kPlayers; ++i) where.push_back(FromRim(dist[i], z[i]));
    Place(where);
  }

  Vec3 m_rim;
  float m_toCentre = 1.0f;
};

TEST_F(TeamTest, BestPasserAndShooterCountOnlyPositiveScores) {
  const float dist[kPlayers] = {200, 220, 240, 260, 280, 190, 210, 230, 250, 270};
  const float z[kPlayers] = {};
  PlaceAt(dist, z);
  for (t_Player *p = &Player[0]; p; p = p->m_nextTeammate) p->m_bestPassScore = p->m_shotPercentage = -5;
  // Zero is the highest pass score here, against -5 for his team-mates, so a plain maximum would
  // pick player 2.
  Player[2].m_bestPassScore = 0;
  Team[0].Update();
  EXPECT_EQ(Team[0].m_pBestPasser, nullptr);
  EXPECT_EQ(Team[0].m_pBestShooter, nullptr);

  Player[1].m_bestPassScore = 30;
  Player[3].m_bestPassScore = 30;  // equal: the earlier one
  // Players 4 and 0 tie at 45; the lower index wins, whatever order the scores are written in.
  Player[4].m_shotPercentage = 45;
  Player[0].m_shotPercentage = 45;
  GiveBall(Player[3]);
  Team[0].Update();
  EXPECT_EQ(Team[0].m_pBestPasser, &Player[1]);
  EXPECT_EQ(Team[0].m_pBestShooter, &Player[0]) << "the holder is not left out";
}

TEST_F(TeamTest, ABackCourtPlayerIsNeverTheBestPasserWhileTheBallIsInTheFrontCourt) {
  // Player 1 stands beyond mid-court; the ball is with player 0 near the rim.
  const float dist[kPlayers] = {150, 700, 240, 260, 280, 190, 210, 230, 250, 270};
  const float z[kPlayers] = {};
  PlaceAt(dist, z);
  Player[1].m_bestPassScore = 90;
  Player[2].m_bestPassScore = 10;
  GiveBall(Player[0]);
  // Only the ball moves between the two checks, while the players stay put. At 150 in player 1's
  // 90 loses to player 2's 10; at 700 in it wins.
  t_Ball::g_gameBall.m_physic.m_position = FromRim(150);
  EXPECT_EQ(Team[0].GetBestPasser(), &Player[2]);
  t_Ball::g_gameBall.m_physic.m_position = FromRim(700);
  EXPECT_EQ(Team[0].GetBestPasser(), &Player[1]) << "the ball in the back court too";
}

TEST_F(TeamTest, InPositionSkipsThePeopleAtControllers) {
  Player[3].m_inPosition = 0;
  Team[0].Update();
  EXPECT_EQ(Team[0].m_inPosition, 0);
  EXPECT_EQ(Team[0].m_inPositionTicks, 0);
  // Takes player 3's 0 out of the decision, so the other four put the team in position and two
  // updates count two ticks.
  Player[3].m_aiType = t_Player::AIHuman;
  Team[0].Update();
  Team[0].Update();
  EXPECT_EQ(Team[0].m_inPosition, 1);
  EXPECT_EQ(Team[0].m_inPositionTicks, 2);
  for (int i = 0; i < 5; ++i) Player[i].m_aiType = t_Player::AIHuman;
  EXPECT_TRUE(Team[0].IsTeamInPosition()) << "no computer player";
  for (int i = 0; i < 5; ++i) Player[i].m_aiType = t_Player::AIComputer;
}

TEST_F(TeamTest, TheHelpDefender) {
  // Holder 0 at 200 in from the rim; his defender 5 further out at 240 in (beaten); the help must
  // stand nearer than 236 in.
  const float dist[kPlayers] = {200, 300, 300, 300, 300, 240, 230, 220, 260, 300};
  const float z[kPlayers] = {};
  // Ranks as the tables would leave them (placing rebuilds them).
  auto rank = [] {
    for (int i = 5; i < kPlayers; ++i) Player[i].m_basketRank = 4;
    Player[6].m_basketRank = 2;
    Player[7].m_basketRank = 2;  // equal ranks: the later one
    Player[8].m_basketRank = 1;  // best rank, but beyond 200 + 36 in
    Player[9].m_basketRank = 6;  // never above 5
  };
  PlaceAt(dist, z);
  rank();

  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  Team[1].Update();
  EXPECT_EQ(Team[1].m_pBestHelpDefender, nullptr) << "no holder";
  EXPECT_EQ(DefenseJob::m_pHelpDefender, nullptr);

  GiveBall(Player[0]);
  // The limit is 200 + 36 = 236 in: players 6 (230) and 7 (220) are within it, 5 (240), 8 (260)
  // and 9 (300) are not.
  Team[1].Update();
  EXPECT_EQ(Team[1].m_pBestHelpDefender, &Player[7]);
  EXPECT_EQ(DefenseJob::m_pHelpDefender, &Player[7]) << "the holder has beaten his man";

  // His man squarely between him and the rim: the help stays chosen but unpublished.
  const float inFront[kPlayers] = {200, 300, 300, 300, 300, 170, 230, 220, 260, 300};
  // Only player 5 has moved, from 240 to 170 in, so the choice cannot change; what changes is
  // whether it is published.
  PlaceAt(inFront, z);
  rank();
  Team[1].Update();
  EXPECT_EQ(Team[1].m_pBestHelpDefender, &Player[7]);
  EXPECT_EQ(DefenseJob::m_pHelpDefender, nullptr);

  // The screener's defender helps whatever his rank and distance.
  ASSERT_EQ(GetOffenseManager()->SetScreenPlayer(&Player[4], false), 1);
  Player[9].m_aiType = t_Player::AIComputer;
  EXPECT_EQ(Team[1].GetBestHelpDefender(), &Player[9]);
  Player[9].m_aiType = t_Player::AIHuman;
  EXPECT_EQ(Team[1].GetBestHelpDefender(), &Player[7]) << "people are never chosen";
  Player[9].m_aiType = t_Player::AIComputer;
}

TEST_F(TeamTest, TheFarthestUnguardedAttacker) {
  // Farthest means farthest up the court, so the smallest distance wins: player 1 at 100 in, then
  // player 3 at 150 once player 1 is covered.
  const float dist[kPlayers] = {400, 100, 300, 150, 500, 400, 400, 400, 400, 400};
  const float z[kPlayers] = {};
  PlaceAt(dist, z);
  EXPECT_EQ(Team[0].GetFarthestUnguardedPlayer(), &Player[1]);
  Player[1].m_fastBreakCover = &Player[6];
  EXPECT_EQ(Team[0].GetFarthestUnguardedPlayer(), &Player[3]);
  for (int i = 0; i < 5; ++i) Player[i].m_fastBreakCover = &Player[5];
  EXPECT_EQ(Team[0].GetFarthestUnguardedPlayer(), nullptr);
}

TEST_F(TeamTest, CutterAndScreenerStayRecorded) {
  Team[0].SetCut(&Player[2]);
  Team[0].SetPick(&Player[3]);
  // Clearing keeps both pointers, so a later reader still sees the last cutter and screener.
  Team[0].ClearCut();
  Team[0].ClearPick();
  EXPECT_EQ(Team[0].m_pCutter, &Player[2]);
  EXPECT_EQ(Team[0].m_pScreener, &Player[3]);
  EXPECT_EQ(GetOffenseManager()->m_cutter[0], &Player[2]);
  // The team's record takes the new screener while the offense manager keeps player 3, so the two
  // can disagree.
  Team[0].SetPick(&Player[4]);
  EXPECT_EQ(Team[0].m_pScreener, &Player[4]);
  EXPECT_EQ(GetOffenseManager()->GetScreenPlayer(0), &Player[3]) << "the pick does not force";
}

TEST_F(TeamTest, IconSelectionsGoToTheirSide) {
  IconMgr::g_offPassCtrl = IconMgr::g_defSelCtrl = -1;
  IconMgr::g_selOffCpuOnly = IconMgr::g_selDefCpuOnly = false;
  // Different pad numbers show which side's global each call wrote.
  Player[6].m_pad = 3;
  Player[1].m_pad = 2;
  t_IconManager::UpdateIconSwitch(&Player[6]);
  EXPECT_EQ(IconMgr::g_defSelCtrl, 3);
  EXPECT_TRUE(IconMgr::g_selDefCpuOnly);
  t_IconManager::UpdateIconPassing(&Player[1]);
  EXPECT_EQ(IconMgr::g_offPassCtrl, 2);
  EXPECT_FALSE(IconMgr::g_selOffCpuOnly);
  EXPECT_EQ(IconMgr::g_defSelCtrl, 3);
  EXPECT_TRUE(IconMgr::g_selDefCpuOnly);
  IconMgr::g_offPassCtrl = IconMgr::g_defSelCtrl = -1;
}

}  // namespace
