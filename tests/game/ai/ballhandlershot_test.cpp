// The ball handler's shot starters on the stand-in clips: the hook or jump shot DoJumpShot picks,
// the take-the-shot test that sends a point guard's ball to a team-mate, and the close-shot test
// that no jump shot passes.
#include <gtest/gtest.h>

#include "game/ai/ballhandlergoals.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/playcoach.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/ai/action_fixture.h"
#include "tests/game/ai/move_tables_fixture.h"

namespace {

class BallHandlerShotTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 2;
  }

  // Player i `d` inches straight out from his rim, facing it, with the ball.
  BallHandlerJob *Ready(int i, float d) {
    t_Player &p = Player[i];
    const float dir = float(t_Basket::GetDirection(&p));
    const Vec3 &rim = t_Basket::GetPosition(&p);
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    PlaceAt(p, Vec3(rim.x - dir * d, 0.0f, 0.0f), dir > 0 ? 90.0f : -90.0f);
    GiveBall(p);
    p.m_faceOpponentBall = nullptr;
    p.m_passReceiver = nullptr;
    p.m_personRecord.m_locked = 0;
    BallHandlerJob *job = p.GetBallHandlerJob();
    job->m_shootingBias = 0;
    return job;
  }
};

TEST_F(BallHandlerShotTest, DoJumpShotPicksTheShot) {
  const struct {
    int player;
    float d;
    bool inFace, locked;
    int started, clip;
  } cases[] = {
      {1, 120.0f, false, false, 1, 29},  // tall enough and in hook range
      {0, 120.0f, false, false, 1, 60},  // a guard shoots a jump shot there
      {1, 200.0f, false, false, 1, 60},
      {1, 200.0f, true, false, 1, 18},   // an opponent in his face: the quick release
      {1, 200.0f, false, true, 0, -1},   // a lock's shot is the post-up's: none without a lock partner
  };
  for (const auto &c : cases) {
    BallHandlerJob *job = Ready(c.player, c.d);
    t_Player &p = Player[c.player];
    p.m_faceOpponentBall = c.inFace ? &Player[5] : nullptr;
    p.m_personRecord.m_locked = c.locked;
    EXPECT_EQ(job->DoJumpShot(), c.started != 0) << c.player << " " << c.d;
    if (c.started) EXPECT_EQ(p.m_action.m_animation, c.clip) << c.player << " " << c.d;
  }
}

TEST_F(BallHandlerShotTest, DoJumpShotRefusedBehindTheBoard) {
  BallHandlerJob *job = Ready(1, 0.0f);
  t_Player &p = Player[1];
  const float dir = float(t_Basket::GetDirection(&p));
  PlaceAt(p, Vec3(dir * 540.0f, 0.0f, 0.0f), 0.0f);
  EXPECT_FALSE(job->DoJumpShot());
  EXPECT_FALSE(p.m_action.IsAction(t_Action::ActionShot));
}

TEST_F(BallHandlerShotTest, MakeShotPassesOrGivesUp) {
  // Too poor a look: nothing.
  BallHandlerJob *job = Ready(0, 100.0f);
  Player[0].m_shotPercentage = 20;
  EXPECT_FALSE(job->MakeShot(0));
  EXPECT_FALSE(Player[0].m_action.IsAction(t_Action::ActionShot));
  // The point guard with a low value rating and no sure shot passes.
  job = Ready(0, 100.0f);
  Player[0].m_shotPercentage = 60;
  Player[0].m_passReceiver = &Player[3];
  EXPECT_TRUE(job->MakeShot(0));
  EXPECT_TRUE(Player[0].m_action.IsActionPassing());
  // ... and without anybody to pass to he stops where he is.
  job = Ready(0, 100.0f);
  Player[0].m_shotPercentage = 60;
  Player[0].m_playerPhysic.m_target = Vec3(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(job->MakeShot(0));
  EXPECT_FLOAT_EQ(Player[0].m_playerPhysic.m_target.x, Player[0].m_playerPhysic.m_position.x);
  // Anybody else takes the shot.
  job = Ready(1, 200.0f);
  Player[1].m_shotPercentage = 100;
  EXPECT_TRUE(job->MakeShot(0));
  EXPECT_TRUE(Player[1].m_action.IsAction(t_Action::ActionShot));
}

TEST_F(BallHandlerShotTest, IsShotPossibleOnlyForACloseShot) {
  const MoveTablesFixture tables;
  overlay->m_playerInfo[Player[1].m_team][Player[1].m_rosterSlot].m_personality[0] = 0xDF;
  BallHandlerJob *job = Ready(1, 200.0f);
  Player[1].m_shotPercentage = 100;
  EXPECT_FALSE(job->IsShotPossible());
  job = Ready(1, 30.0f);
  Player[1].m_shotPercentage = 100;
  Player[1].m_record->m_rating[8] = 99;
  EXPECT_TRUE(job->IsShotPossible());
  // A shot percentage of 20 is never worth it.
  Player[1].m_shotPercentage = 20;
  EXPECT_FALSE(job->IsShotPossible());
}

// The computer fakes a close shot that would go up now, with an opponent in his face, about one
// time in ten; never once he has faked, with nobody in his face, once a close flag is on, or from
// 300 in out. The fake starts the pump-fake action.
TEST_F(BallHandlerShotTest, PumpFakeShotFakesACloseShotInTheDefendersFace) {
  const MoveTablesFixture tables;
  t_Player &p = Player[1];
  overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = 0xDF;
  const struct {
    bool faked, inFace, closeFlag;
    float d;
    bool fires;
  } cases[] = {{false, true, false, 30.0f, true},  {true, true, false, 30.0f, false}, {false, false, false, 30.0f, false},
               {false, true, true, 30.0f, false},  {false, true, false, 300.0f, false}};
  for (const auto &c : cases) {
    int fired = 0;
    for (int i = 0; i < 200; ++i) {
      BallHandlerJob *job = Ready(1, c.d);
      p.m_shotPercentage = 100;
      p.m_record->m_rating[8] = 99;
      p.m_faceOpponent = c.inFace ? &Player[5] : nullptr;
      p.m_dunkPossible = c.closeFlag;
      p.m_layupPossible = 0;
      job->m_pumpFaked = c.faked;
      fired += GoalPumpFakeShot.GetPriority(job) != 0;
    }
    if (c.fires) {
      EXPECT_GT(fired, 5) << c.d;
      EXPECT_LT(fired, 45) << c.d;
    } else {
      EXPECT_EQ(fired, 0) << c.faked << c.inFace << c.closeFlag << " " << c.d;
    }
  }
  BallHandlerJob *job = Ready(1, 30.0f);
  p.m_faceOpponent = nullptr;
  p.m_dunkPossible = 0;
  job->m_pumpFaked = 0;
  GoalPumpFakeShot.Update(job);
  EXPECT_TRUE(job->m_pumpFaked);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionPumpFake);
}

// A change of possession rolls the side's set-play percentage: sure at 100, never at 0, and only
// a success readies the play coach.
TEST_F(BallHandlerShotTest, SetupTeamPossessionRollsTheSidesSetPlayPercentage) {
  const uint8_t saved[2] = {overlay->m_teamInfo[0].m_setPlayPercent, overlay->m_teamInfo[1].m_setPlayPercent};
  const struct {
    int team, percent;
    bool ready;
  } cases[] = {{0, 100, true}, {1, 100, true}, {0, 0, false}, {1, 0, false}, {2, 100, false}, {-1, 100, false}};
  for (const auto &c : cases) {
    if (c.team == 0 || c.team == 1) overlay->m_teamInfo[c.team].m_setPlayPercent = uint8_t(c.percent);
    PlayCoach.m_playReady = 0;
    EXPECT_EQ(BallHandlerJob::SetupTeamPossession(c.team), c.ready) << c.team << " " << c.percent;
    EXPECT_EQ(PlayCoach.m_playReady, c.ready ? 1 : 0) << c.team << " " << c.percent;
  }
  for (int t = 0; t < 2; ++t) overlay->m_teamInfo[t].m_setPlayPercent = saved[t];
  PlayCoach.m_playReady = 1;
}

}  // namespace
