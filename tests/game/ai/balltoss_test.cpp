// The jump-ball toss from the stand-in disc's clips: the jumpers' tip-off jump (58) and the
// referee's toss (15), both ball-handled.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/viewer/ball/BallModel.h"
#include "game/viewer/extras/RefereeModel.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimSemantics.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

constexpr int kJump = 58, kToss = 15;

class BallTossTest : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    LoadAll(false);
    // A big player against a guard: the two sets reach different heights.
    PlayerModel::s_aplayermodel[2].SetModelType(PlayerModel::ModelTypeBigPlayers);
    PlayerModel::s_aplayermodel[7].SetModelType(PlayerModel::ModelTypeGuards);
    for (int i : {2, 7}) {
      saved[i == 2 ? 0 : 1] = Player[i].m_model;
      Player[i].m_model = &PlayerModel::s_aplayermodel[i];
    }
    savedReferee = RefereeMgr::Referee[0].m_model;
    RefereeMgr::Referee[0].m_model = &RefereeModel::s_refereeModel[0];
    ball.Init(nullptr);
  }
  void TearDown() override {
    Player[2].m_model = saved[0];
    Player[7].m_model = saved[1];
    RefereeMgr::Referee[0].m_model = savedReferee;
    modeltest::DiscModelTest::TearDown();
  }

  // The ball's height in a person's clip at a semantic frame: root travel plus the ball in hand.
  static float BallHeight(Person *p, int clip, int frame) {
    return p->m_model->GetRootTranslation(clip, 0, frame << 12).y +
           p->m_model->PredictBallLocation(clip, frame, HumanModel::BallHandBall).y;
  }

  HumanModel *saved[2] = {};
  HumanModel *savedReferee = nullptr;
  t_Ball ball;
};

TEST_F(BallTossTest, TheDiscsClipsHandleTheBall) {
  for (int type : {1, 2}) {
    const AnimSemantics *jump = KinematicsModel::GetSemantics(type, kJump);
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(jump->IsBallHandled());
    EXPECT_GE(jump->m_firstBallFrame, 0);
  }
  const AnimSemantics *toss = KinematicsModel::GetSemantics(3, kToss);
  ASSERT_NE(toss, nullptr);
  EXPECT_TRUE(toss->IsBallHandled());
  EXPECT_GE(toss->m_lastBallFrame, 1);
}

// Peak 4 in above the higher jumper's reach, contact 6 in below the peak, a floating toss that
// tops out near peak + 4 (less half its launch speed: the tick integrator falls short of the
// continuous rise) and keeps 0.8 g until the ball is reset.
TEST_F(BallTossTest, TossFromTheDiscsClips) {
  const float reach = std::fmax(
      BallHeight(&Player[2], kJump, KinematicsModel::GetSemantics(1, kJump)->m_firstBallFrame),
      BallHeight(&Player[7], kJump, KinematicsModel::GetSemantics(2, kJump)->m_firstBallFrame));
  const float release = BallHeight(&RefereeMgr::Referee[0], kToss, KinematicsModel::GetSemantics(3, kToss)->m_lastBallFrame - 1);
  ASSERT_GT(reach, release);
  const float peak = reach + 4.0f;

  t_BallPhysic &b = ball.m_physic;
  b.m_position = b.m_previousPosition = Vec3(3.0f, release, -2.0f);
  b.DoTipOffToss();
  EXPECT_NEAR(b.m_tipOffContactHeight, peak - 6.0f, 1e-3f);
  EXPECT_FLOAT_EQ(b.m_gravity, 0.8f * GRAVITY);
  EXPECT_EQ(b.m_position.x, 0.0f);
  EXPECT_EQ(b.m_position.z, 0.0f);
  const float launch = b.m_velocity.y;
  EXPECT_NEAR(launch * launch / (2.0f * b.m_gravity), peak + 4.0f - release, 1e-2f);

  float top = b.m_position.y;
  for (int tick = 0; tick < 200 && b.m_velocity.y > 0.0f; ++tick) {
    b.Update();
    top = std::fmax(top, b.m_position.y);
    EXPECT_FLOAT_EQ(b.m_gravity, 0.8f * GRAVITY);
  }
  EXPECT_GT(top, peak);
  EXPECT_NEAR(top, peak + 4.0f - launch / 2.0f, b.m_gravity);
  b.ResetBall();
  EXPECT_EQ(b.m_gravity, GRAVITY);
}

// Jumpers whose clips do not handle the ball reach no higher than their root: the radicand of the
// launch speed can turn negative (below the referee's hand), and the toss then does not rise
// instead of becoming NaN.
TEST_F(BallTossTest, JumpWithoutTheBallLaunchesNoNaN) {
  AnimSemantics *jump[2] = {KinematicsModel::GetSemantics(1, kJump), KinematicsModel::GetSemantics(2, kJump)};
  const uint16_t flags[2] = {jump[0]->m_flags, jump[1]->m_flags};
  for (AnimSemantics *r : jump) r->m_flags = uint16_t(r->m_flags & ~AnimSemantics::FlagBallHandled);
  t_BallPhysic &b = ball.m_physic;
  b.m_position = b.m_previousPosition = Vec3(0.0f, 80.0f, 0.0f);
  b.DoTipOffToss();
  EXPECT_FALSE(std::isnan(b.m_velocity.y));

  // Jumpers with nothing to play at all: the peak is 4 in above the floor.
  Player[2].m_model = Player[7].m_model = nullptr;
  b.ResetBall();
  b.DoTipOffToss();
  for (int i = 0; i < 2; ++i) jump[i]->m_flags = flags[i];
  EXPECT_FLOAT_EQ(b.m_tipOffContactHeight, -2.0f);
  EXPECT_EQ(b.m_velocity.y, 0.0f);
  b.Update();
  EXPECT_FALSE(std::isnan(b.m_position.y));
}

// The game ball's toss sequence: only a ball released for the toss is thrown; the flight is then
// predicted as a shot and followed tick by tick while the toss rises.
TEST_F(BallTossTest, TossSequence) {
  ball.m_ai.m_holdMode = t_BallAI::HoldReferee;
  EXPECT_FALSE(BallTipOffToss(&ball));
  EXPECT_EQ(ball.m_physic.m_velocity.y, 0.0f);

  ball.m_ai.m_holdMode = t_BallAI::HoldTipOffToss;
  ball.m_ai.SetSequence(BallTipOffToss);
  ball.m_physic.m_position = ball.m_physic.m_previousPosition = Vec3(0.0f, 80.0f, 0.0f);
  ball.m_ai.Update();
  EXPECT_EQ(ball.m_ai.m_sequence, &BallTipOff);
  EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldTipOffToss);
  EXPECT_EQ(ball.m_flight.m_valid, 1);
  EXPECT_EQ(ball.m_flight.m_shot, 1);
  EXPECT_GT(ball.m_physic.m_velocity.y, 0.0f);
  for (int tick = 1; tick <= 5; ++tick) {
    ball.m_physic.Update();
    ball.m_ai.Update();
    EXPECT_EQ(ball.m_flight.m_currentTick, tick);
    EXPECT_EQ(ball.m_ai.m_sequence, &BallTipOff);  // nobody has tapped it
  }
}

}  // namespace
