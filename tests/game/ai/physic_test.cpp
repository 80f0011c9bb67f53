/*
 * Checks the court geometry, flight-time and collision helpers of t_Physic on literal values, then
 * the distance, direction and rank tables built from a fixed layout of ten players. The first
 * groups call static functions and need no game state. The table tests share global arrays and
 * fields on the players, so each one rebuilds the tables after the fixture has placed everybody,
 * and builds them again after a change to a player's eligibility.
 */
#include "game/ai/physic.h"

#include <gtest/gtest.h>

#include "tests/game/ai/players_fixture.h"

namespace {

// The range is closed at both ends: 180 and -180 each stay as they are, so one heading has two
// valid values. Whole turns are added or removed until the angle fits, as -540 + 360 = -180.
TEST(PhysicGeometry, ClampDirectionKeepsTheHalfTurns) {
  const float cases[][2] = {{190, -170}, {-540, -180}, {180, 180}, {-180, -180}, {-190, 170}, {720, 0}, {45, 45}};
  for (const auto &c : cases) EXPECT_FLOAT_EQ(t_Physic::ClampDirection(c[0]), c[1]) << c[0];
}

// The result is the second heading minus the first, brought into the half turn: -170 - 170 = -340,
// and + 360 gives 20.
TEST(PhysicGeometry, SignedTurnBetweenHeadings) {
  EXPECT_FLOAT_EQ(t_Physic::GetNormalDirection(170, -170), 20);
  EXPECT_FLOAT_EQ(t_Physic::GetNormalDirection(-170, 170), -20);
  EXPECT_FLOAT_EQ(t_Physic::GetNormalDirection(0, 90), 90);
}

// Sectors are centred on their heading, and an angle exactly between two goes to the lower one.
// With 32 partitions of 11.25 degrees, 5.625 is the edge between 0 and 1 and gives 0, while 359
// rounds up to 32 and wraps to 0. -45 counts as 315, the edge between quadrants 3 and 0, and gives
// 3.
TEST(PhysicGeometry, SectorBoundariesFallLow) {
  struct Case {
    float angle;
    int quadrant, octant, partition;
  } cases[] = {
      {-45.0f, 3, 7, 28}, {44.9f, 0, 1, 4}, {45.0f, 0, 1, 4}, {-22.5f, 0, 7, 30}, {0.0f, 0, 0, 0},
      {180.0f, 2, 4, 16}, {-180.0f, 2, 4, 16}, {359.0f, 0, 0, 0}, {5.625f, 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(t_Physic::GetQuadrant(c.angle), c.quadrant) << c.angle;
    EXPECT_EQ(t_Physic::GetOctant(c.angle), c.octant) << c.angle;
    EXPECT_EQ(t_Physic::GetAnglePartition32(c.angle), c.partition) << c.angle;
  }
}

// Heading 0 runs along +z and 90 along +x. Rotation leaves the height alone, and coincident points
// give a zero vector instead of a division by zero.
TEST(PhysicGeometry, HeadingsAndRotations) {
  EXPECT_FLOAT_EQ(t_Physic::CalcDirection(0, 0, 10, 0), 90);
  EXPECT_FLOAT_EQ(t_Physic::CalcDirection(0, 0, 0, -10), 180);
  const Vec3 v = t_Physic::Rotate2DVector(Vec3(0, 2, 10), 90);
  EXPECT_NEAR(v.x, 10, 1e-4);
  EXPECT_NEAR(v.z, 0, 1e-4);
  EXPECT_FLOAT_EQ(v.y, 2);
  const Vec3 back = t_Physic::Rotate2DVectorToLocal(v, 90);
  EXPECT_NEAR(back.z, 10, 1e-4);
  EXPECT_EQ(t_Physic::UnitVector(1, 1, 1, 1), Vec3());
  EXPECT_FLOAT_EQ(t_Physic::PointToUnitVectorDistance(Vec3(1, 0, 0), Vec3(0, 0, 0), Vec3(5, 0, -3)), 3);
}

// The sign of a distance is ignored and the count is at least 1. A pass changes its arc at 360, so
// one more inch costs three ticks.
TEST(PhysicGeometry, FlightTickCounts) {
  EXPECT_EQ(t_Physic::GetDistanceFrames(0), 1);
  EXPECT_EQ(t_Physic::GetDistanceFrames(100), 21);
  EXPECT_EQ(t_Physic::GetDistanceFrames(-100), 21);
  EXPECT_EQ(t_Physic::GetPassFrames(359), 14);  // 48.5 in of fall
  EXPECT_EQ(t_Physic::GetPassFrames(360), 17);  // 69.3 in
  EXPECT_EQ(t_Physic::GetPassFrames(720), 28);  // 180 in
  EXPECT_EQ(t_Physic::GetPassFrames(300), 13);
  EXPECT_EQ(t_Physic::GetShotFrames(219), 30);
}

TEST(PhysicCollision, RestitutionExchangesAndFixedSurfaces) {
  Vec3 a(2, 0, 0), b(0, 0, 0);
  t_Physic::CalcCollisionVelocities(1.0f, 1.0f, a, 1.0f, b);  // equal masses, elastic: swapped
  EXPECT_FLOAT_EQ(a.x, 0);
  EXPECT_FLOAT_EQ(b.x, 2);

  Vec3 p1(0, 0, 0), v1(1, 0, 1), p2(10, 0, 0), v2(0, 0, 0);
  t_Physic::CalcObliqueCollisionVelocities(1.0f, 1.0f, p1, v1, 1.0f, p2, v2);
  EXPECT_FLOAT_EQ(v1.x, 0);  // the part along the line of centres goes over
  EXPECT_FLOAT_EQ(v1.z, 1);  // the tangential part stays
  EXPECT_FLOAT_EQ(v2.x, 1);

  Vec3 w(0, -10, 3);
  // The speed along the normal is -10; the result is -10 * 0.8 = -8, and the vector leaves with
  // +8. A body already moving away keeps its 5 unscaled.
  EXPECT_FLOAT_EQ(t_Physic::CalcImmoveableCollisionVelocity(0.8f, w, Vec3(0, 1, 0)), -8);
  EXPECT_FLOAT_EQ(w.y, 8);
  EXPECT_FLOAT_EQ(w.z, 3);
  Vec3 away(0, 5, 0);
  EXPECT_FLOAT_EQ(t_Physic::CalcImmoveableCollisionVelocity(0.8f, away, Vec3(0, 1, 0)), 5);
  EXPECT_FLOAT_EQ(away.y, 5);
}

class PhysicTables : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    // Team 0 attacks rim 0 at -x in period 0.
    Place({{-400, 0, 0}, {-300, 0, 50}, {-480, 0, -20}, {100, 0, 0}, {0, 0, 200},
           {-350, 0, 10}, {-200, 0, 60}, {-470, 0, 30}, {50, 0, -10}, {10, 0, 150}});
    t_Ball::g_gameBall.m_physic.m_position = Vec3(-300, 40, 40);
  }
};

// A mirrored heading of exactly 0 would give -180 where CalcDirection gives 180; no two players
// here share an x, so that case does not arise.
TEST_F(PhysicTables, PlayerTablesMirrorTheUpperTriangle) {
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  for (int i = 0; i < kPlayers; ++i) {
    EXPECT_EQ(PlayerDistanceTable[i][i], 0.0f);
    for (int j = 0; j < kPlayers; ++j) {
      if (i == j) continue;
      EXPECT_EQ(PlayerDistanceTable[i][j], PlayerDistanceTable[j][i]);
      EXPECT_FLOAT_EQ(PlayerDirectionTable[j][i], t_Physic::ClampDirection(PlayerDirectionTable[i][j] - 180.0f));
      EXPECT_EQ(PlayerHextantTable[j][i], (PlayerHextantTable[i][j] + 16) % 32);
      EXPECT_NEAR(PlayerDirectionTable[j][i],
                  t_Physic::CalcDirection(Player[j].m_playerPhysic.m_position, Player[i].m_playerPhysic.m_position),
                  1e-3);
    }
  }
  EXPECT_FLOAT_EQ(PlayerDistanceTable[0][1], t_Physic::CalcDistance(-400, 0, -300, 50));
  EXPECT_FLOAT_EQ(BasketDistanceTable[1][3], 399.0f);  // rim 1 is the +x rim whatever the period
  EXPECT_FLOAT_EQ(BasketDirectionTable[0][3], -90.0f);
  // Measured on the floor: the ball's height of 40 does not count, only the 10 in z.
  EXPECT_FLOAT_EQ(BallDistanceTable[1], 10.0f);
}

TEST_F(PhysicTables, RanksCountNearerEligibleTeamMates) {
  t_Physic::BuildDistTable();
  // Team 0 by distance to the offence's rim (-499): player 2, 0, 1, 4, 3.
  EXPECT_EQ(Player[2].m_basketRank, 0);
  EXPECT_EQ(Player[0].m_basketRank, 1);
  EXPECT_EQ(Player[1].m_basketRank, 2);
  EXPECT_EQ(Player[3].m_basketRank, 4);
  EXPECT_EQ(Player[1].m_ballRank, 0);

  // A player on a pad, or falling, is not eligible and no longer pushes the others down.
  Player[2].m_pad = 3;
  // Rank 4 serves both for the last of five and for a player left out, so it alone does not tell
  // the two apart.
  Player[1].m_state[2] = Person::SetPieceFalling;
  t_Physic::BuildDistTable();
  EXPECT_EQ(Player[2].m_basketRank, 4);
  EXPECT_EQ(Player[2].m_ballRank, 4);
  EXPECT_EQ(Player[1].m_basketRank, 4);
  EXPECT_EQ(Player[0].m_basketRank, 0);
  EXPECT_EQ(Player[4].m_basketRank, 1);
  Player[1].m_state[2] = 0;

  // A critical action takes a player out as well.
  Player[2].m_pad = -1;
  Player[0].m_action.SetActionFlag(t_Action::ActionDunk);
  t_Physic::BuildDistTable();
  EXPECT_EQ(Player[0].m_basketRank, 4);
  EXPECT_EQ(Player[2].m_basketRank, 0);
  EXPECT_EQ(Player[1].m_basketRank, 1);
  Player[0].m_action.ClearAction();
}

TEST_F(PhysicTables, DoubleTeamRanksOfTheTargetsOpponents) {
  t_Physic::BuildDistTable();
  t_Physic::BuildDistToPlayerTable(&Player[0]);
  // Distances to player 0 at (-400, 0): 5 at 50.99, 7 at 76, 6 at 208.8, 8 and 9 far away.
  EXPECT_EQ(Player[5].m_doubleTeamRank, 0);
  EXPECT_EQ(Player[7].m_doubleTeamRank, 1);
  EXPECT_EQ(Player[6].m_doubleTeamRank, 2);
  // The new pad takes effect without another BuildDistTable: player 7 drops out and player 6 moves
  // up from 2 to 1.
  Player[7].m_pad = 0;
  t_Physic::BuildDistToPlayerTable(&Player[0]);
  EXPECT_EQ(Player[7].m_doubleTeamRank, 4);
  EXPECT_EQ(Player[6].m_doubleTeamRank, 1);
}

}  // namespace
