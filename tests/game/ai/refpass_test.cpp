// A referee's pass on the stand-in disc's clips: the flight timed so that the receiver's catch
// clip reaches its first ball frame when the ball arrives.
#include <gtest/gtest.h>

#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/inbound.h"
#include "game/ai/passcoach.h"
#include "game/ai/pickup.h"
#include "game/ai/physic.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/viewer/extras/RefereeModel.h"
#include "tests/game/ai/players_fixture.h"
#include "tests/game/viewer/player/model_fixture.h"

namespace {

// The players' fixture, driven from the model fixture.
struct Match : PlayersTest {
  void Up() { SetUp(); }
  void Down() { TearDown(); }
  void TestBody() override {}
};

class RefereePassTest : public modeltest::DiscModelTest {
 protected:
  void SetUp() override {
    modeltest::DiscModelTest::SetUp();
    LoadAll(false);
    m_match.Up();
    GameState.m_state = t_GameState::Inbound;
    PassingCoach.Init();
    PassingCoach.ClearPasserAndReceiver();
    t_Ball &ball = t_Ball::g_gameBall;
    m_savedModel = ball.m_model;
    ball.Init(nullptr);
    ball.m_physic.m_position = Vec3(0, 40, -300);
    for (t_Referee &r : RefereeMgr::Referee) r.m_refAction.SetActionStand(0);  // no clip left from before
    Place(0, 0, -300);
    passer().m_pRefereeSkill->GiveBallToPlayer(&ball);
  }
  void TearDown() override {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
    ball.m_model = m_savedModel;
    PassingCoach.ClearPasserAndReceiver();
    for (t_Referee &r : RefereeMgr::Referee) {
      r.m_refTask.ClearAllSequence();
      r.m_refEvent.Init(&r);
      r.m_refAction.Init(&r);
      r.m_skillData.m_ball = nullptr;
    }
    m_match.Down();
    modeltest::DiscModelTest::TearDown();
  }

  static t_Referee &passer() { return RefereeMgr::Referee[0]; }
  static void Place(int i, float x, float z) {
    t_RefereePhysic &p = RefereeMgr::Referee[i].m_refPhysic;
    p.m_position = p.m_target = Vec3(x, 0, z);
    p.SetAllDirection(90);
    p.SetModelPosition();
  }

  // One frame as the loop runs it for the referees, their models and the ball, in two halves:
  // the pass is released by a frame event of the first.
  static void FirstHalf() {
    for (RefereeModel &m : RefereeModel::s_refereeModel) m.Update(PersonPhysic::s_frameTime);
    RefereeMgr::ProcessReferees(true);
  }
  static void SecondHalf() {
    RefereeMgr::ProcessReferees(false);
    t_Ball::g_gameBall.PreUpdate();
    t_Ball::g_gameBall.PostUpdate();
  }
  static void Frame() {
    FirstHalf();
    SecondHalf();
  }

  // Frames until the pass is released, stopping just after the launch: the flight's planned
  // ticks (its pass timer is 20 more), or -1.
  static int RunToRelease() {
    for (int tick = 0; tick < 120; ++tick) {
      FirstHalf();
      if (t_Ball::g_gameBall.m_ai.m_holdMode == t_BallAI::HoldPass) return t_Ball::g_gameBall.m_ai.m_passTimer.GetCount() - 20;
      SecondHalf();
    }
    return -1;
  }

  Match m_match;
  BallModel *m_savedModel = nullptr;
};

// A short pass (his catch starts before the release) and a long one (it starts later).
class RefereeToRefereeTest : public RefereePassTest, public ::testing::WithParamInterface<float> {};

TEST_P(RefereeToRefereeTest, CaughtAtTheCatchClipsBallFrame) {
  t_Referee &to = RefereeMgr::Referee[1];
  Place(1, GetParam(), -300);
  to.m_refPhysic.SetAllDirection(-90);
  ASSERT_EQ(passer().m_pRefereeSkill->PassBall(&to), 1);
  EXPECT_EQ(passer().m_refAction.m_sequence, 5);  // more than 144 in: the long pass
  EXPECT_EQ(PassingCoach.m_refereeReceiver, &to);
  EXPECT_EQ(to.m_skillData.m_catchSequence.m_animation, 10);

  const int f = RunToRelease();
  ASSERT_GT(f, 0);
  t_Ball &ball = t_Ball::g_gameBall;
  const int n = t_Physic::GetPassFrames(ball.m_physic.CalcDistance(ball.m_physic.m_aimTarget));
  EXPECT_GE(f, n);
  const int ballTicks = t_Frame(t_SemanticsFrame::FirstBallFrame(&to, 10)).GetGame(&to);
  if (ball.GetBallAnchor() == to.m_model) {
    // A short flight: his catch had started before the release, so the ball is aimed at where his
    // hands will be at the ball frame still ahead of him.
    EXPECT_EQ(t_Anim::CurrentAnim(&to), 10);
    EXPECT_LT(t_Frame(t_AnimFixFrame::CurrentFrame(&to)).Value(), t_Frame(t_SemanticsFrame::FirstBallFrame(&to, 10)).Value());
  } else {
    // Not yet catching: wait = the clip's lead-in to its ball frame, extra = 1.
    EXPECT_EQ(to.m_skillData.m_catchStartTimer.GetCount(), f - ballTicks - 1);
  }

  SecondHalf();
  int caughtAt = -1;
  for (int tick = 1; tick <= f + 10 && caughtAt < 0; ++tick) {
    Frame();
    if (ball.m_ai.m_refereeHolder == &to) caughtAt = tick;
  }
  ASSERT_GT(caughtAt, 0);
  EXPECT_EQ(t_Anim::CurrentAnim(&to), 10);
  EXPECT_GE(t_Frame(t_AnimFixFrame::CurrentFrame(&to)).Value(), t_Frame(t_SemanticsFrame::FirstBallFrame(&to, 10)).Value());
  EXPECT_NEAR(caughtAt, f, 2);
  EXPECT_EQ(to.GetBall(), &ball);
  EXPECT_FALSE(PassingCoach.HasAPasserAndReceiver());
  EXPECT_EQ(passer().GetBall(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Distances, RefereeToRefereeTest, ::testing::Values(240.0f, 620.0f));

TEST_F(RefereePassTest, ToAStandingPlayerTheCatchStartsSoItsBallFrameMeetsTheBall) {
  t_Player &to = Player[2];
  to.m_playerPhysic.m_position = to.m_playerPhysic.m_target = Vec3(500, 0, -150);
  ASSERT_EQ(passer().m_pRefereeSkill->PassBall(&to), 1);
  EXPECT_EQ(PassingCoach.m_receiver, &to);
  EXPECT_EQ(to.m_personRecord.m_catchSequence.m_animation, 227);
  EXPECT_EQ(to.m_tasks.m_cpuSequence, &TaskInboundReceiveStandingPassFromRef);

  const int f = RunToRelease();
  ASSERT_GT(f, 0);
  t_Ball &ball = t_Ball::g_gameBall;
  EXPECT_GE(f, t_Physic::GetPassFrames(ball.m_physic.CalcDistance(ball.m_physic.m_aimTarget)));
  const int ballTicks = t_Frame(t_SemanticsFrame::FirstBallFrame(&to, 227)).GetGame(&to);
  ASSERT_GT(ballTicks, 1);
  EXPECT_GT(f, ballTicks + 1);  // a long flight: the catch starts later
  EXPECT_EQ(to.m_personRecord.m_catchStartTimer.GetCount(), f - ballTicks - 1);
  // He turns to face the ball.
  EXPECT_FLOAT_EQ(to.m_playerPhysic.m_destDirection, to.m_playerPhysic.CalcDirection(&ball.m_physic));
}

TEST_F(RefereePassTest, AReleaseWithoutTheBallOrATargetLaunchesNothing) {
  t_Ball &ball = t_Ball::g_gameBall;
  passer().m_pRefereeSkill->PassBallRelease(&ball);  // no pass target
  EXPECT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldReferee));
  t_Ball other;
  passer().m_pRefereeSkill->m_passTarget = &RefereeMgr::Referee[1];
  passer().m_pRefereeSkill->PassBallRelease(&other);  // not the ball he holds
  EXPECT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldReferee));
  EXPECT_EQ(passer().GetBall(), &ball);
}

// A referee fetching a dead ball: steered to it, the pickup clip that fits, the ball his at the
// clip's ball frame, and a stand at its end.
TEST_F(RefereePassTest, ARefereePicksUpADeadBallAtTheClipsBallFrame) {
  PickupAnimations.m_bInitialized = 0;  // measured on this disc's clips
  t_PickupSkill::Init();
  const PickupAnimGroup &group = PickupAnimations.m_referee;
  ASSERT_EQ(group.m_count, 6);
  float reach = 1e9f;
  for (int i = 0; i < group.m_count; ++i) {
    const PickupAnimInfo &row = group.m_pInfo[i];
    EXPECT_GT(row.m_ballFrame.Value(), 0) << row.m_anim;
    if (i > 0) EXPECT_LE(group.m_pInfo[i - 1].m_rootDistance, row.m_rootDistance);
    if (row.m_motionType == 1) reach = std::fmin(reach, row.m_ballDistance);
  }
  ASSERT_GT(reach, 1.0f);

  t_Ball &ball = t_Ball::g_gameBall;
  ball.DetachBall(t_BallAI::HoldDead, t_BallAI::LooseNone);
  t_Referee &r = RefereeMgr::Referee[1];
  Place(1, 100, -300);  // facing +x
  ball.m_physic.m_position = Vec3(100 + 0.8f * reach, ball.m_physic.m_radius, -300);
  ball.m_flight.m_valid = 0;
  GameState.m_state = t_GameState::Inbound;

  int started = -1;
  for (int tick = 0; tick < 10 && started < 0; ++tick) {
    if (t_PickupSkill::GuidePersonToPickup(&r) == 1) started = tick;
  }
  ASSERT_EQ(started, 0);
  EXPECT_EQ(r.m_refAction.m_kind, t_RefAction::KindPickup);
  EXPECT_EQ(r.m_refTask.m_cpuSequence, static_cast<void (*)(t_Referee *)>(&TaskPickupBall));
  const int clip = r.m_skillData.m_pickupAnim;
  const t_Frame ballFrame(t_SemanticsFrame::FirstBallFrame(&r, clip));

  int takenAt = -1;
  for (int tick = 1; tick < 60 && takenAt < 0; ++tick) {
    for (RefereeModel &m : RefereeModel::s_refereeModel) m.Update(PersonPhysic::s_frameTime);
    RefereeMgr::ProcessReferees(true);
    if (r.m_refTask.m_cpuSequence) r.m_refTask.m_cpuSequence(&r);
    if (r.HasBall()) {
      takenAt = tick;
      EXPECT_GE(t_Frame(t_AnimFixFrame::CurrentFrame(&r)).Value(), ballFrame.Value());
    }
  }
  ASSERT_GT(takenAt, 0);
  EXPECT_EQ(ball.m_ai.m_refereeHolder, &r);
  EXPECT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldReferee));
  fe_PickUpLooseBallEndFrame(&r);
  EXPECT_EQ(r.m_refAction.m_kind, t_RefAction::KindStand);
  EXPECT_EQ(r.m_refAction.m_sequence, 6);  // standing with the ball
  EXPECT_EQ(r.m_skillData.m_mayDribble, 1);
}

// A dead ball lying still after a violation, fetched by the referee who also puts it in: he walks
// up to it, and however he stops (his stop radius is wider than a stand-up pickup's reach) one of
// his pickup clips meets it.
struct DeadBallFetch {
  float x, z;     // the ball, from the referee at (0, -300) facing +x
  int withinFrames;
};

class RefereeFetchTest : public RefereePassTest, public ::testing::WithParamInterface<DeadBallFetch> {
 protected:
  void TearDown() override {
    InboundManager = t_InboundManager();
    RefereePassTest::TearDown();
  }
};

TEST_P(RefereeFetchTest, TheRetrievingRefereeTakesADeadBallLyingStill) {
  PickupAnimations.m_bInitialized = 0;  // measured on this disc's clips
  t_PickupSkill::Init();
  const DeadBallFetch c = GetParam();
  t_Ball &ball = t_Ball::g_gameBall;
  ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
  ball.m_physic.m_position = Vec3(c.x, ball.m_physic.m_radius, -300 + c.z);
  ball.m_flight.m_valid = 0;
  t_Referee &r = passer();
  InboundManager.m_spot = Vec3(0, 0, 368);
  InboundManager.m_inboundReferee = InboundManager.m_retrievingReferee = &r;
  r.m_refTask.SetCPUSequence(RefTaskInboundDeadBall);

  int takenAt = -1;
  for (int tick = 0; tick < c.withinFrames && takenAt < 0; ++tick) {
    FirstHalf();
    if (r.m_refTask.m_cpuSequence) r.m_refTask.m_cpuSequence(&r);
    if (r.HasBall()) takenAt = tick;
  }
  ASSERT_GE(takenAt, 0) << "the referee stands " << r.m_refPhysic.CalcDistance(&ball.m_physic) << " in from the ball";
  EXPECT_EQ(ball.m_ai.m_refereeHolder, &r);
}

INSTANTIATE_TEST_SUITE_P(Balls, RefereeFetchTest,
                         ::testing::Values(DeadBallFetch{17, 0, 60},      // at his stop radius, ahead
                                           DeadBallFetch{120, 0, 150},    // a walk ahead
                                           DeadBallFetch{-60, 40, 150},   // behind him
                                           DeadBallFetch{0, -240, 200})); // to his side, farther

}  // namespace
