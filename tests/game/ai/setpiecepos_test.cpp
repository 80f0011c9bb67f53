/*
 * Checks where players and referees are put for the tip-off, the warmup and the bench. In the
 * position setters an argument of 0 places the player at once, while 1 only gives him a target to
 * walk to. The period is a global read by the tip-off placement, so tests set it before the call
 * and the fixture returns it to 0. Sending someone to the bench also installs a task, which the
 * tests call by hand.
 */
#include <gtest/gtest.h>

#include "game/ai/ball.h"
#include "game/ai/referee.h"
#include "game/ai/setpiecepos.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class SetPiecePosTest : public ActionTest {
 protected:
  void TearDown() override {
    GameState.m_period = 0;
    ActionTest::TearDown();
  }
  // Drops the height, so a comparison covers only the place on the floor.
  static Vec3 XZ(const Vec3 &v) { return Vec3(v.x, 0.0f, v.z); }
};

TEST_F(SetPiecePosTest, TipOffPlacesSpreadOutAndWalksToTheRow) {
  struct Case {
    int period;
    int player;
    Vec3 row;
    float heading;
  };
  // Player 0's row spot in period 0 is (180, -80) at -66.1 degrees. In period 4 both coordinates
  // change sign and the heading gains 180, giving (-180, 80) at 113.9.
  const Case cases[] = {
      {0, 0, Vec3(180, 0, -80), -66.1f},
      {3, 7, Vec3(-35, 0, 20), 95.0f},
      // Overtime: mirrored through the centre, turned round.
      {4, 0, Vec3(-180, 0, 80), 113.9f},
      {5, 4, Vec3(36, 0, -100), 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.period * 100 + c.player);
    GameState.m_period = c.period;
    t_Player &p = Player[c.player];
    t_PlayerPhysic &ph = p.m_playerPhysic;
    SetTipOffPosition(&p, 0);
    // Placing starts him further out than his row spot, at twice its x and one and a half times
    // its z: (180, -80) becomes (360, -120).
    EXPECT_NEAR(ph.m_position.x, 2.0f * c.row.x, 1e-3f);
    EXPECT_NEAR(ph.m_position.z, 1.5f * c.row.z, 1e-3f);
    EXPECT_NEAR(ph.m_facing, c.heading, 1e-3f);
    EXPECT_NEAR(ph.m_destDirection, c.heading, 1e-3f);
    SetTipOffPosition(&p, 1);
    EXPECT_NEAR(ph.m_target.x, c.row.x, 1e-3f);
    EXPECT_NEAR(ph.m_target.z, c.row.z, 1e-3f);
    // Walking there leaves him where he stands.
    EXPECT_NEAR(ph.m_position.x, 2.0f * c.row.x, 1e-3f);
  }
}

TEST_F(SetPiecePosTest, RefereeTipOffSpotsAreNotMirrored) {
  // The players' row is flipped in period 4, yet both passes expect the same spot and facing for
  // the referee.
  for (int period : {0, 4}) {
    GameState.m_period = period;
    ForceAllRefereesToTipOff();
    t_Referee *tosser = RefereeMgr::GetRefInZone(0);
    ASSERT_NE(tosser, nullptr);
    EXPECT_NEAR(tosser->m_refPhysic.m_position.x, -13.0f, 1e-3f);
    EXPECT_NEAR(tosser->m_refPhysic.m_position.z, -44.5f, 1e-3f);
    EXPECT_NEAR(tosser->m_refPhysic.m_facing, 0.0f, 1e-3f);
  }
}

TEST_F(SetPiecePosTest, WarmupSpotsAndBenchSeats) {
  t_Player &p = Player[3];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  ForceAllPlayersToWarmup();
  EXPECT_EQ(XZ(ph.m_position), Vec3(444, 0, 215));
  EXPECT_NEAR(ph.m_facing, 170.0f, 1e-3f);
  EXPECT_EQ(XZ(Player[9].m_playerPhysic.m_position), Vec3(-444, 0, -215.5f));
  // The bench seats lie beyond the sideline and are never pulled back onto the court.
  for (t_Player &q : Player) {
    SetBenchPosition(&q, 1);
    EXPECT_LT(q.m_playerPhysic.m_target.z, -300.0f);
  }
  EXPECT_EQ(XZ(Player[5].m_playerPhysic.m_target), Vec3(-328, 0, -360));
  const float facing = ph.m_facing;
  SetBenchPosition(&p, 0);
  EXPECT_EQ(XZ(ph.m_position), Vec3(440, 0, -336));
  // Placing also moves the target onto the seat, so he has nowhere left to walk.
  EXPECT_EQ(XZ(ph.m_target), Vec3(440, 0, -336));
  EXPECT_EQ(ph.m_facing, facing);  // placing keeps his other headings
  EXPECT_NEAR(ph.m_destDirection, -157.5f, 1e-3f);
}

TEST_F(SetPiecePosTest, PlayerSentToTheBenchDropsTheBallFirst) {
  t_Player &p = Player[2];
  t_Ball &ball = t_Ball::g_gameBall;
  p.m_currentSkill->GiveBallToPlayer(&ball);
  ASSERT_TRUE(p.HoldsBall());
  SendPlayerToBench(&p);
  EXPECT_FALSE(p.HoldsBall());
  EXPECT_EQ(ball.m_ai.m_holder, nullptr);
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldNone);
  EXPECT_EQ(XZ(p.m_playerPhysic.m_target), Vec3(400, 0, -322));
  EXPECT_EQ(p.m_playerPhysic.m_cpuGotoAction, uint32_t(PersonPhysic::PhysWalk));
  EXPECT_EQ(p.m_state[2], Person::SetPieceToBench);
  EXPECT_EQ(p.m_tasks.m_cpuSequence, TaskGotoBenchPosition);
  // He walks off toward his seat.
  const float before = p.m_playerPhysic.CalcDistanceToTarget();
  for (int t = 0; t < 30; ++t) {
    // The task is run before each tick, since the test drives it itself. Thirty ticks need only
    // bring him closer, not all the way.
    p.m_tasks.m_cpuSequence(&p);
    Tick();
  }
  EXPECT_LT(p.m_playerPhysic.CalcDistanceToTarget(), before);
}

TEST_F(SetPiecePosTest, RefereeWalksToTheBenchAndGivesTheTaskUp) {
  t_Referee *r = RefereeMgr::GetRefInZone(1);
  ASSERT_NE(r, nullptr);
  SendRefereeToBench(r);
  EXPECT_EQ(r->m_state[2], Person::SetPieceToBench);
  EXPECT_NEAR(r->m_refPhysic.m_target.z, -368.0f, 1e-3f);
  // Standing him on his target counts as arrival, so a single call is enough for the task to clear
  // its own pointer.
  r->m_refPhysic.m_position = r->m_refPhysic.m_target;
  ASSERT_NE(r->m_refTask.m_cpuSequence, nullptr);
  r->m_refTask.m_cpuSequence(r);
  EXPECT_EQ(r->m_refTask.m_cpuSequence, nullptr);
}

}  // namespace
