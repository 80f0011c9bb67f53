// Where the stand-in disc's clips carry a player and the ball, asked without playing them.
#include <gtest/gtest.h>

#include "game/ai/animphys.h"
#include "game/ai/physic.h"
#include "libraries/animation/AnimSemantics.h"
#include "tests/game/ai/action_fixture.h"

namespace {

constexpr int kJog = 289, kStand = 286, kSideStep = 257, kTipOffJump = 58, kJumpShot = 60;

void ExpectNear(const Vec3 &a, const Vec3 &b, float tolerance, const char *what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The jog covers 7 in a frame along +z over a 30-frame loop.
TEST_F(ActionTest, ProjectedPositionOfTheJog) {
  t_Player &p = Player[1];
  ASSERT_EQ(PlayingClip(p), kStand);
  ExpectNear(t_AnimPhysic::GetProjectedPosition(&p, t_GameFrame(45), kJog), Vec3(0.0f, 0.0f, 315.0f), 0.05f,
             "one and a half loops from frame 0");
  ExpectNear(t_AnimPhysic::GetProjectedPosition(&p, t_GameFrame(10), kJog), Vec3(0.0f, 0.0f, 70.0f), 0.05f,
             "within the loop");
  EXPECT_EQ(t_AnimPhysic::GetProjectedPosition(&p, t_GameFrame(0), kJog), Vec3::ZERO);
  // Standing: no travel, whatever the ticks.
  EXPECT_EQ(t_AnimPhysic::GetProjectedPosition(&p, t_GameFrame(45)), Vec3::ZERO);
  EXPECT_EQ(t_AnimPhysic::GetProjectedPosition(&p, t_GameFrame(45), kJumpShot), Vec3::ZERO);
  // Jogging, from where the loop is now.
  p.m_action.ClearAction();
  p.m_action.SetActionJog(0);
  Run(3);
  ExpectNear(t_AnimPhysic::GetProjectedPosition(&p, t_GameFrame(45)), Vec3(0.0f, 0.0f, 315.0f), 0.05f, "jogging");
}

TEST_F(ActionTest, FramesForDistanceOnTheJog) {
  t_Player &p = Player[1];
  struct Case {
    float distance;
    int clip;
    int start;
    int ticks;
  } cases[] = {
      {105.0f, kJog, 0, 15},           // 14 whole frames and all of the 15th
      {4.0f, kJog, 0, 1},              // part of the first frame still takes a tick
      {210.0f, kJog, 0, 30},           // one whole loop
      {280.0f, kJog, 20 << 12, 40},    // wrapping: 10 frames to the loop's end, then 30 more
      {105.0f, kJumpShot, 0, t_AnimPhysic::kUnreachable},  // no moving clip
  };
  for (const Case &c : cases)
    EXPECT_EQ(t_AnimPhysic::CalcFramesForDistance(&p, c.distance, c.clip, t_AnimFixFrame(c.start)), c.ticks)
        << c.distance << " " << c.clip;
  // The loco stand is in velocity mode but goes nowhere: the search gives up.
  p.m_action.SetActionJog(0);
  ASSERT_TRUE(p.m_action.IsActionMoving(kStand));
  ASSERT_TRUE(VelocityMode(&p, kStand));
  EXPECT_EQ(t_AnimPhysic::CalcFramesForDistance(&p, 105.0f, kStand, t_AnimFixFrame(0)), t_AnimPhysic::kUnreachable);
  // A clip in position mode, even while moving.
  ASSERT_FALSE(VelocityMode(&p, kJumpShot));
  EXPECT_EQ(t_AnimPhysic::CalcFramesForDistance(&p, 105.0f, kJumpShot, t_AnimFixFrame(0)), t_AnimPhysic::kUnreachable);
}

// The side step travels 24 in along +x: mirrored for the left hand first, then turned.
TEST_F(ActionTest, FullRootTransMirrorsThenTurns) {
  t_Player &p = Player[1];
  const t_Frame end(t_SemanticsFrame::LastFrame(&p, kSideStep));
  const Vec3 root = t_AnimPhysic::GetRootTrans(&p, kSideStep, end);
  ASSERT_NEAR(root.x, 24.0f, 0.1f);
  ExpectNear(t_AnimPhysic::GetFullRootTrans(&p, kSideStep, end, SequenceInfo::Left, 0.0f, true),
             Vec3(-root.x, root.y, root.z), 1e-4f, "mirrored");
  ExpectNear(t_AnimPhysic::GetFullRootTrans(&p, kSideStep, end, SequenceInfo::Left, 90.0f, true),
             t_Physic::Rotate2DVector(Vec3(-root.x, root.y, root.z), 90.0f), 1e-4f, "mirrored, then turned");
  ExpectNear(t_AnimPhysic::GetFullRootTrans(&p, kSideStep, end, SequenceInfo::Right, 90.0f, false),
             Vec3(0.0f, root.y, 0.0f), 1e-4f, "the height alone");
  // The database form reads the same clip of the big players' set.
  ExpectNear(t_AnimPhysic::GetFullRootTrans(1, kSideStep, end, SequenceInfo::Left, 90.0f, true),
             t_AnimPhysic::GetFullRootTrans(&p, kSideStep, end, SequenceInfo::Left, 90.0f, true), 1e-4f, "database");
  EXPECT_EQ(t_AnimPhysic::GetRootTrans(7, kSideStep, end), Vec3::ZERO);
}

TEST_F(ActionBodyTest, BallTransAtAndPastTheEnd) {
  t_Player &p = Player[1];
  const AnimSemantics *jump = p.m_model->GetSemantics(kTipOffJump);
  ASSERT_TRUE(jump && jump->IsBallHandled());
  const t_SemanticsFrame last = t_SemanticsFrame::LastFrame(&p, kTipOffJump);
  const Vec3 atEnd = t_AnimPhysic::GetBallTrans(&p, kTipOffJump, t_Frame(last));
  // The ball lies off the root (the body's root joint is the pelvis, which the clip places).
  EXPECT_GT(atEnd.y + t_AnimPhysic::GetRootTrans(&p, kTipOffJump, t_Frame(last)).y, 10.0f);
  EXPECT_EQ(t_AnimPhysic::GetBallTrans(&p, kTipOffJump, t_Frame(t_SemanticsFrame(last.m_frame + 12))), atEnd);
  EXPECT_NE(t_AnimPhysic::GetBallTrans(&p, kTipOffJump, t_Frame(t_SemanticsFrame(19))), atEnd);
  // A clip that does not handle the ball.
  EXPECT_EQ(t_AnimPhysic::GetBallTrans(&p, kJumpShot, t_Frame(t_SemanticsFrame(20))), Vec3::ZERO);
  // The database form predicts on the first model of the set.
  const t_Frame tip(t_SemanticsFrame(19));
  ExpectNear(t_AnimPhysic::GetBallTrans(1, kTipOffJump, tip), t_AnimPhysic::GetBallTrans(&p, kTipOffJump, tip), 1e-3f,
             "database");
  EXPECT_EQ(t_AnimPhysic::GetBallTrans(5, kTipOffJump, tip), Vec3::ZERO);
  // The full query: root travel plus the ball, both mirrored and turned.
  const Vec3 full = t_AnimPhysic::GetFullBallTrans(&p, kTipOffJump, tip, SequenceInfo::Left, 90.0f, true);
  Vec3 sum = t_AnimPhysic::GetRootTrans(&p, kTipOffJump, tip) + t_AnimPhysic::GetBallTrans(&p, kTipOffJump, tip);
  sum.x = -sum.x;
  ExpectNear(full, t_Physic::Rotate2DVector(sum, 90.0f), 1e-3f, "full");
}

}  // namespace
