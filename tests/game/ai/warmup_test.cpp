// The pre-game shoot-around's bookkeeping: the six practice balls, the first steps, the ball
// states and the rebounder, who passes, the waiting spots, and what Stop leaves behind.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/setpiecepos.h"
#include "game/ai/shothistory.h"
#include "game/ai/warmup.h"
#include "game/viewer/ball/BallViewer.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class WarmupTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    viewer = new BallViewer();
    GameState.m_state = t_GameState::PreGame;
    gWarmupMgr.Init();
    gWarmupMgr.InitPlayers();
    for (t_Player &p : Player) SetWarmupPosition(&p, 0);
  }
  void TearDown() override {
    gWarmupMgr.Stop();
    delete viewer;
    PlayersTest::TearDown();
  }

  static t_Ball &PracticeBall(int n) { return t_Ball::g_extraBalls[n - 1]; }
  static WarmupMgr::TeamBlock &Team(int t) { return gWarmupMgr.Block(t); }

  BallViewer *viewer = nullptr;
};

TEST_F(WarmupTest, SixPracticeBallsOutAndTheGameBallAway) {
  EXPECT_FALSE(t_Ball::g_gameBall.m_active);
  EXPECT_FALSE(viewer->IsShown(0));
  for (int t = 0; t < 2; ++t)
    for (int j = 0; j < 3; ++j) {
      const int n = 3 * t + j + 1;
      SCOPED_TRACE(n);
      t_Ball &ball = PracticeBall(n);
      EXPECT_TRUE(ball.m_active);
      EXPECT_TRUE(viewer->IsShown(n));
      EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldNone);
      EXPECT_EQ(ball.m_physic.m_position, Vec3(t == 0 ? 240.0f : -240.0f, 5.0f, 180.0f - 180.0f * float(j)));
      EXPECT_EQ(Team(t).m_balls[j], &ball);
      EXPECT_EQ(Team(t).m_ballState[j], WarmupMgr::BallPlaced);
    }
  EXPECT_EQ(t_Ball::g_maxActive, 6);
}

// Slots 0, 1 and 2 go for the three balls; slots 3 and 4 wait near their rows, the x offset
// drawn first.
TEST_F(WarmupTest, TheFirstStepFetchesOrWaits) {
  Random.SetState(4321);
  t_Random expect;
  expect.SetState(4321);
  for (t_Player &p : Player) {
    gWarmupMgr.SetPlayerTask(&p);
    const int t = p.m_index / 5, k = p.m_index % 5;
    SCOPED_TRACE(p.m_index);
    if (k < 3) {
      EXPECT_EQ(Team(t).m_step[k], WarmupMgr::StepFetch);
      EXPECT_EQ(p.m_personRecord.m_targetBall, Team(t).m_balls[k]);
      continue;
    }
    EXPECT_EQ(Team(t).m_step[k], WarmupMgr::StepWait);
    const float gx = float(expect.Get(200u)), gz = float(expect.Get(200u));
    const Vec3 row = WarmupRow(p.m_index);
    const Vec3 spot = gWarmupMgr.GetNextPosition(&p);
    EXPECT_FLOAT_EQ(spot.x, row.x + 48.0f * (gx / 100.0f - 1.0f));
    EXPECT_FLOAT_EQ(spot.z, row.z + 48.0f * (gz / 100.0f - 1.0f));
    EXPECT_LE(std::fabs(spot.x - row.x), 48.0f);
    EXPECT_LE(std::fabs(spot.z - row.z), 48.0f);
  }
  // A second call: the fetchers go after their balls, the waiters wait.
  gWarmupMgr.SetPlayerTask(&Player[0]);
  EXPECT_EQ(Player[0].m_tasks.m_cpuSequence, &TaskRetrieveBall);
  gWarmupMgr.SetPlayerTask(&Player[3]);
  EXPECT_EQ(Player[3].m_tasks.m_cpuSequence, &TaskWaitForAnyShot);
}

// A ball in a shot can be rebounded only once it is free; of the players waiting, the one nearest
// its bounce claims it, and nobody else does.
TEST_F(WarmupTest, TheNearestWaitingPlayerReboundsAFreeBall) {
  WarmupMgr::TeamBlock &b = Team(0);
  t_Ball &ball = PracticeBall(1);
  for (int k = 0; k < 5; ++k) b.m_step[k] = WarmupMgr::StepWait;
  b.m_step[1] = WarmupMgr::StepFetch;  // nearest of all, but busy
  Place({Vec3(100, 0, 0), Vec3(395, 0, 100), Vec3(300, 0, 0), Vec3(380, 0, 60), Vec3(200, 0, -100)});
  ball.m_ai.m_holdMode = t_BallAI::HoldShot;
  ball.m_flight.m_bounce = 1;
  ball.m_flight.m_bouncePosition = Vec3(400.0f, 0.0f, 100.0f);
  b.m_ballInShot = &ball;
  b.m_ballState[0] = WarmupMgr::BallShot;

  gWarmupMgr.Update();
  ASSERT_EQ(b.m_rebounder, &Player[3]);
  EXPECT_EQ(b.m_ballState[0], WarmupMgr::BallShot);  // still in the air
  gWarmupMgr.SetPlayerTask(&Player[3]);
  EXPECT_EQ(b.m_step[3], WarmupMgr::StepWait);  // not free yet: he waits
  EXPECT_EQ(b.m_ballInShot, &ball);

  ball.m_physic.m_rimContact = 1;  // off the rim: free
  gWarmupMgr.Update();
  ball.m_physic.m_rimContact = 0;
  EXPECT_EQ(b.m_ballState[0], WarmupMgr::BallFree);
  gWarmupMgr.SetPlayerTask(&Player[0]);  // not the rebounder
  EXPECT_EQ(b.m_step[0], WarmupMgr::StepWait);
  gWarmupMgr.SetPlayerTask(&Player[3]);
  EXPECT_EQ(b.m_step[3], WarmupMgr::StepFetch);
  EXPECT_EQ(Player[3].m_personRecord.m_targetBall, &ball);
  EXPECT_EQ(b.m_ballInShot, nullptr);
  gWarmupMgr.Update();
  EXPECT_EQ(b.m_rebounder, nullptr);  // no ball in a shot, no rebounder
}

// A fetched ball: slot 2 passes it when no pass is under way in either team; everyone else, and
// slot 2 while a pass is under way, shoots it.
TEST_F(WarmupTest, OnlySlotTwoPassesAndOnePassAtATime) {
  struct Case {
    int player;
    int passInProgress;
    int step;
  };
  const Case cases[] = {{0, 0, WarmupMgr::StepShoot}, {4, 0, WarmupMgr::StepShoot}, {2, 1, WarmupMgr::StepShoot},
                        {7, 1, WarmupMgr::StepShoot}, {2, 0, WarmupMgr::StepPass},  {7, 0, WarmupMgr::StepPass}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.player);
    t_Player &p = Player[c.player];
    WarmupMgr::TeamBlock &b = Team(c.player / 5);
    b.m_step[c.player % 5] = WarmupMgr::StepFetch;
    gWarmupMgr.m_passInProgress = c.passInProgress;
    GiveBall(p);
    p.m_personRecord.m_ball = b.m_balls[0];
    gWarmupMgr.SetPlayerTask(&p);
    EXPECT_EQ(b.m_step[c.player % 5], c.step);
    EXPECT_EQ(gWarmupMgr.m_passInProgress, c.step == WarmupMgr::StepPass ? 1 : c.passInProgress);
    p.m_personRecord.m_ball = nullptr;
  }
  // The pass goes to the waiting team-mate nearest the ball; nobody waiting, nobody.
  WarmupMgr::TeamBlock &b = Team(0);
  for (int k = 0; k < 5; ++k) b.m_step[k] = WarmupMgr::StepShoot;
  Player[2].m_personRecord.m_ball = b.m_balls[0];
  EXPECT_EQ(gWarmupMgr.ChoosePassRcvr(&Player[2]), nullptr);
  b.m_step[1] = b.m_step[4] = WarmupMgr::StepWait;
  b.m_distance[0][1] = 200.0f;
  b.m_distance[0][4] = 150.0f;
  EXPECT_EQ(gWarmupMgr.ChoosePassRcvr(&Player[2]), &Player[4]);
  Player[2].m_personRecord.m_ball = nullptr;
  EXPECT_EQ(gWarmupMgr.ChoosePassRcvr(&Player[2]), nullptr);
}

// A waiting player gives a crowding team-mate a little room, and his spot never leaves the court.
TEST_F(WarmupTest, WaitingSpotsMakeRoomAndStayOnTheCourt) {
  struct Case {
    Vec3 in, out;
  };
  const Case cases[] = {{{600, 0, 0}, {552, 0, 0}},     {{-553, 0, -300}, {-552, 0, -288}},
                        {{100, 0, 289}, {100, 0, 288}}, {{552, 0, -288}, {552, 0, -288}}};
  for (const Case &c : cases) {
    Vec3 p = c.in;
    clampOnCourt(p);
    EXPECT_EQ(p, c.out);
  }
  Place({Vec3(300, 0, 0), Vec3(300, 0, 100), Vec3(0, 0, 300), Vec3(-200, 0, 0), Vec3(200, 0, -300)});
  EXPECT_EQ(gWarmupMgr.ClosestPlayerToMe(0, &Player[0]), Vec3(0, 0, 100));
  Place({Vec3(300, 0, 0), Vec3(300, 0, 110)});
  EXPECT_EQ(gWarmupMgr.ClosestPlayerToMe(0, &Player[0]), Vec3::ZERO);
}

// A player at his spot with a ball waits while a team-mate's ball is in a shot.
TEST_F(WarmupTest, ATeamHasOneBallInAShot) {
  t_Player &p = Player[1];
  WarmupMgr::TeamBlock &b = Team(0);
  GiveBall(p);
  p.m_personRecord.m_ball = b.m_balls[1];
  b.m_ballInShot = b.m_balls[0];
  p.m_tasks.SetCPUSequence(TaskTakePracticeShot);
  p.m_atTarget = 1;
  TaskTakePracticeShot(&p);
  EXPECT_EQ(b.m_ballInShot, b.m_balls[0]);
  EXPECT_EQ(p.m_tasks.m_cpuSequence, &TaskTakePracticeShot);
  EXPECT_FALSE(p.m_action.IsActionShooting());
  p.m_personRecord.m_ball = nullptr;
}

// After the warm-up nothing of it is left: the practice balls put away and hidden, the game ball
// back as ball 0, everybody after the game ball, and no practice shot in the history.
TEST_F(WarmupTest, StopLeavesNothingOfTheWarmupBehind) {
  ShotHistory.m_nShots = 3;
  gWarmupMgr.SetPlayerTask(&Player[0]);
  gWarmupMgr.Stop();
  EXPECT_EQ(ShotHistory.m_nShots, 0);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_FALSE(PracticeBall(n).m_active) << n;
    EXPECT_FALSE(viewer->IsShown(n)) << n;
  }
  EXPECT_TRUE(t_Ball::g_gameBall.m_active);
  EXPECT_TRUE(viewer->IsShown(0));
  EXPECT_EQ(t_Ball::g_maxActive, 0);
  for (t_Player &p : Player) {
    EXPECT_EQ(p.m_personRecord.m_targetBall, &t_Ball::g_gameBall) << p.m_index;
    EXPECT_FALSE(p.m_tasks.IsInTask()) << p.m_index;
  }
}

}  // namespace
