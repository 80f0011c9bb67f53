// The drawn ball's hold detection over a ball-handled clip of the stand-in disc (the tip-off jump,
// whose one ball frame is the tip), and where a held ball is placed.
#include "game/viewer/ball/BallModel.h"

#include <gtest/gtest.h>

#include "game/viewer/player/PlayerModel.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

constexpr int kJump = 58;  // the tip-off jump handles the ball

class BallModelTest : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    LoadAll(false);
    // The holder without a body (a match run earlier in the process leaves one bound).
    holder.ReleaseCharacter();
    holder.PlayAnimation(kJump, 0, false);
    holder.Update(0.0f);
    record = holder.GetSemantics(kJump);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->IsBallHandled());
  }
  void TearDown() override {
    ball.m_state = BallAnimState();
    ball.m_holder = nullptr;
    ball.m_jumpShot = nullptr;
    modeltest::DiscModelTest::TearDown();
  }
  // The holder's clip at a frame and a fraction of the next; the ball's frame step.
  void At(float frame) {
    holder.SetAnimTime(frame / 30.0f);
    ball.m_holderModel = &holder;
    ball.Update(1.0f / 30.0f);
  }

  PlayerModel &holder = PlayerModel::s_aplayermodel[0];
  BallModel &ball = BallModel::s_ballmodel[8];
  const AnimSemantics *record = nullptr;
};

TEST_F(BallModelTest, InHandBetweenTheBallFrames) {
  const int first = record->m_firstBallFrame, last = record->m_lastBallFrame;
  ASSERT_GT(first, 0);
  At(float(first) - 0.5f);
  EXPECT_EQ(ball.m_state.m_inHand, 0);
  EXPECT_EQ(ball.m_holder, nullptr);
  At(float(first));
  EXPECT_EQ(ball.m_state.m_inHand, 1);
  EXPECT_EQ(ball.m_holder, &holder);
  EXPECT_EQ(ball.m_event, record->GetHandBallEvent(first));
  if (last >= 0 && last < record->GetFrameCount() - 2) {
    // On the last ball frame, past its start, the ball is out of the hand but keeps its holder.
    At(float(last) + 0.5f);
    EXPECT_EQ(ball.m_state.m_inHand, 0);
    EXPECT_EQ(ball.m_holder, &holder);
    At(float(last) + 1.5f);
    EXPECT_EQ(ball.m_holder, nullptr);
  }
  // A held ball is not turned.
  At(float(first));
  Vec3 axis(1.0f, 0.0f, 0.0f);
  ball.SetSpin(45.0f, axis);
  EXPECT_EQ(ball.m_state.m_spin.w, 1.0f);
}

// Half way through a dribble the ball meets the floor (the next hand point mirrored in it), and
// never sinks below its radius.
TEST_F(BallModelTest, DribbleMeetsTheFloor) {
  holder.GetKinematics()->m_location = Vec3(10.0f, 30.0f, 0.0f);  // both hands, without a skeleton
  ball.m_holder = &holder;
  ball.m_event = AnimSemantics::BallDribbled;
  ball.m_prevEvent = AnimSemantics::BallRightHand;
  ball.m_nextEvent = AnimSemantics::BallLeftHand;
  ball.m_fraction = 0.5f;
  ball.UpdateLocation();
  EXPECT_EQ(ball.m_state.m_location, Vec3(10.0f, 4.695f, 0.0f));
  EXPECT_EQ(ball.GetKinematics()->m_location, ball.m_state.m_location);
  ball.m_fraction = 0.25f;
  ball.UpdateLocation();
  EXPECT_FLOAT_EQ(ball.m_state.m_location.y, 15.0f);

  // A replay state just set is kept for one placement.
  ball.m_skipUpdate = 1;
  holder.GetKinematics()->m_location = Vec3(0.0f, 30.0f, 0.0f);
  ball.UpdateLocation();
  EXPECT_FLOAT_EQ(ball.m_state.m_location.x, 10.0f);
  EXPECT_EQ(ball.m_skipUpdate, 0);
}

// The disc's dribbling and ball-holding gaits and stands loop and handle the ball: the dribbled
// ball stays with its carrier however long he runs, where it was once dropped at the first frame.
TEST_F(BallModelTest, LoopingDribblesKeepTheBallInHand) {
  for (int clip : {31, 239, 42, 192, 198, 173, 174}) {
    const AnimSemantics *gait = holder.GetSemantics(clip);
    ASSERT_NE(gait, nullptr) << clip;
    EXPECT_TRUE(gait->IsLooping()) << clip;
    EXPECT_TRUE(gait->IsBallHandled()) << clip;
    EXPECT_LE(gait->GetNumEventRanges(), 4) << clip;
    holder.PlayAnimation(clip, 0, false);
    holder.Update(0.0f);
    const float frames = float(gait->GetFrameCount());
    for (float frame : {0.0f, frames * 0.5f, frames - 1.0f, frames + 3.0f, 2.0f * frames + 7.0f}) {
      holder.SetAnimTime(frame / 30.0f);
      ball.m_holderModel = &holder;
      ball.Update(1.0f / 30.0f);
      EXPECT_EQ(ball.m_holder, &holder) << clip << " at " << frame;
      EXPECT_EQ(ball.m_state.m_inHand, 1) << clip << " at " << frame;
    }
  }
}

}  // namespace
