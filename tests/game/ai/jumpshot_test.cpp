// Jump and hook shots played through the stand-in clips: the starter's styles and facing, the
// frame events from the jump to the landing, the controller-driven release with its window, the
// fake in the run-up and the travelling call, the meter's rise with the clip, and the timing
// helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/ballphys.h"
#include "game/ai/basket.h"
#include "game/ai/rules.h"
#include "game/ai/shooting.h"
#include "libraries/stats/stats.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class JumpShotTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    shooter = &Player[0];
    dir = float(t_Basket::GetDirection(shooter));
    rim = t_Basket::GetPosition(shooter);
    Violation.Init();
    overlay->m_rules.m_rule[LowmemRules::JumpShotTravel] = 0;
    overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 2;
  }
  void TearDown() override {
    t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldNone;
    ActionTest::TearDown();
  }

  // The shooter `d` inches straight out from the rim, facing it, with the ball.
  void Ready(float d, bool human = false) {
    PlaceAt(*shooter, Vec3(rim.x - dir * d, 0.0f, 0.0f), dir > 0 ? 90.0f : -90.0f);
    GiveBall(*shooter);
    t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
    shooter->m_aiType = human ? t_Player::AIHuman : t_Player::AIComputer;
    shooter->m_pad = human ? 0 : -1;
    shooter->m_shotPercentage = 50;
  }

  // One tick with the shooter's human task, as the person AI runs it after the frame events.
  void Step(bool releaseButton = false) {
    ulpadMgr.m_pad[0].m_released = releaseButton ? 0x20 : 0;
    Tick();
    if (shooter->m_tasks.m_humanSequence) shooter->m_tasks.m_humanSequence(shooter);
    ulpadMgr.m_pad[0].m_released = 0;
  }

  float LowerTime() const { return shooter->m_model->GetKinematics()->GetAction().GetTime(); }
  bool Launched() const { return t_Ball::g_gameBall.m_ai.m_holdMode == t_BallAI::HoldShot; }
  int Attempts() const { return shooter->m_gameStats ? shooter->m_gameStats->add(StatTwoAttempts, 0) : -1; }
  PlayerSkillSharedData &Rec() { return shooter->m_playerRecord; }
  BallPlayerSkill *Skill() { return shooter->m_ballSkill; }

  // Ticks until the clip ends and he stands again (at most `limit`).
  void RunOut(int limit = 120) {
    for (int i = 0; i < limit && shooter->m_action.IsAction(t_Action::ActionShot); ++i) Step();
  }

  void ExpectMadeShotDropsIn(float out, float across, int style);

  t_Player *shooter = nullptr;
  float dir = 1.0f;
  Vec3 rim;
};

TEST_F(JumpShotTest, StylesFollowTheDistance) {
  const struct {
    float d;
    int style, played, clip;
  } cases[] = {
      {100.0f, 3, 1, 60}, {40.0f, 3, 2, 18}, {40.0f, 1, 2, 18}, {200.0f, 2, 2, 18}, {500.0f, 1, 7, 96}, {500.0f, 2, 7, 96},
  };
  for (const auto &c : cases) {
    Ready(c.d);
    shooter->m_action.ClearAction();
    ASSERT_EQ(Skill()->ShootBall(1, c.style), 1) << c.d;
    EXPECT_EQ(Skill()->m_shotStyle, c.played) << c.d << " " << c.style;
    EXPECT_EQ(shooter->m_action.m_animation, c.clip) << c.d << " " << c.style;
    EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, t_BallAI::ShotJumpShot);
    // A computer shooter runs no meter.
    EXPECT_EQ(Rec().m_meterState, 0);
    EXPECT_EQ(Rec().m_meterResult, 6);
  }
}

TEST_F(JumpShotTest, LockedPostUpRefusesAndLeavesTheMeter) {
  Ready(150.0f, true);
  Rec().m_meterState = 2;
  Rec().m_meterResult = 3;
  shooter->m_personRecord.m_locked = 1;
  EXPECT_EQ(Skill()->ShootBall(1, 1), 0);
  EXPECT_EQ(Rec().m_meterState, 2);
  EXPECT_EQ(Rec().m_meterResult, 3);
  shooter->m_personRecord.m_locked = 0;
}

TEST_F(JumpShotTest, HookShotSquaresUpAndPicksTheHand) {
  const struct {
    float x, facing, heading;
    int hand;
  } cases[] = {
      {400.0f, 120.0f, 180.0f, 1}, {400.0f, 30.0f, 0.0f, 0}, {-400.0f, -150.0f, 180.0f, 0}, {-400.0f, -60.0f, 0.0f, 1},
  };
  for (const auto &c : cases) {
    shooter->m_action.ClearAction();
    PlaceAt(*shooter, Vec3(c.x, 0.0f, 60.0f), c.facing);
    GiveBall(*shooter);
    ASSERT_EQ(Skill()->ShootBall(2, 1), 1) << c.x << " " << c.facing;
    EXPECT_FLOAT_EQ(std::fabs(shooter->m_playerPhysic.m_targetDirection), c.heading) << c.x << " " << c.facing;
    EXPECT_EQ(shooter->m_action.m_hand, c.hand ? SequenceInfo::Left : SequenceInfo::Right) << c.x << " " << c.facing;
    EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, 3);
  }
  EXPECT_EQ(Skill()->ShootBall(3, 1), 0);
}

// Jump frame: one attempt, the higher jump; last ball frame: the launch; the end: he stands.
TEST_F(JumpShotTest, ComputerShotRunsFromTheJumpToTheLanding) {
  Ready(200.0f);
  const int before = Attempts();
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  const int jump = t_Frame(t_SemanticsFrame::FirstJumpFrame(shooter, 60)).Value();
  int launchedAt = -1, attemptAt = -1;
  for (int i = 0; i < 120 && shooter->m_action.IsAction(t_Action::ActionShot); ++i) {
    Step();
    if (attemptAt < 0 && Attempts() != before) {
      attemptAt = shooter->m_events.m_currentFrame;
      EXPECT_FALSE(Launched());
    }
    if (launchedAt < 0 && Launched()) launchedAt = shooter->m_events.m_currentFrame;
  }
  EXPECT_EQ(Attempts(), before + 1);
  EXPECT_GE(attemptAt, jump);
  ASSERT_GE(launchedAt, 0);
  EXPECT_GE(launchedAt, t_Frame(t_SemanticsFrame::LastBallFrame(shooter, 60)).Value());
  EXPECT_FALSE(shooter->HoldsBall());
  EXPECT_FALSE(shooter->m_action.IsAction(t_Action::ActionShot));
  EXPECT_EQ(shooter->m_events.m_frameEvent, nullptr);
  EXPECT_EQ(shooter->m_events.m_endEvent, nullptr);
  const Vec3 &scale = shooter->m_model->GetKinematics()->m_translationScale;
  EXPECT_FLOAT_EQ(scale.y, 1.0f);
}

// A practice ball leaves at the release like the game ball but counts no attempt.
TEST_F(JumpShotTest, PracticeBallCountsNoAttempt) {
  Ready(200.0f);
  t_Ball practice;
  shooter->m_personRecord.m_ball = &practice;
  practice.m_ai.m_holder = shooter;
  practice.m_ai.m_holdMode = t_BallAI::HoldPlayer;
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  const int before = Attempts();
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  RunOut();
  EXPECT_EQ(Attempts(), before);
  EXPECT_EQ(practice.m_ai.m_holdMode, t_BallAI::HoldShot);
}

// The release at the first tick inside the window grades on time; the ball leaves when the arms
// reach the release pose.
TEST_F(JumpShotTest, HumanReleaseInTheWindowIsOnTime) {
  Ready(200.0f, true);
  ShootingManager.Init(shooter, 0);
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  EXPECT_EQ(Rec().m_meterState, 1);
  EXPECT_EQ(Rec().m_meterResult, 0);
  EXPECT_EQ(shooter->m_tasks.m_humanSequence, TaskJumpShot);
  const float early = Skill()->m_earlyLimit;
  EXPECT_LT(Skill()->m_veryEarlyLimit, early);
  EXPECT_LT(early, Skill()->m_lateLimit);
  EXPECT_LT(Skill()->m_lateLimit, Skill()->m_veryLateLimit);
  bool released = false;
  for (int i = 0; i < 120 && !Launched(); ++i) {
    const bool now = !released && Rec().m_meterState == 2 && LowerTime() + kTick > early;
    Step(now);
    released = released || now;
  }
  ASSERT_TRUE(released);
  EXPECT_EQ(Rec().m_meterResult, 3);
  EXPECT_TRUE(Launched());
  RunOut();
  EXPECT_EQ(shooter->m_tasks.m_humanSequence, nullptr);
  EXPECT_EQ(Rec().m_meterState, 0);
}

TEST_F(JumpShotTest, ReleaseInTheRunUp) {
  // Three ticks after the start: the shot goes on with the rating alone.
  Ready(200.0f, true);
  ShootingManager.Init(shooter, 0);
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  for (int i = 0; i < 3; ++i) Step(i == 2);
  EXPECT_EQ(Rec().m_meterResult, 7);
  for (int i = 0; i < 120 && !Launched(); ++i) Step();
  EXPECT_TRUE(Launched());
  RunOut();

  // Just before the jump: called off, he stands with the ball.
  shooter->m_action.ClearAction();
  Ready(200.0f, true);
  ShootingManager.Init(shooter, 0);
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  const float fake = Skill()->m_fakeLimit;
  Step();
  for (int i = 0; i < 120 && Rec().m_meterState == 1; ++i) Step(LowerTime() > fake);
  EXPECT_EQ(Rec().m_meterResult, 7);
  EXPECT_TRUE(shooter->HoldsBall());
  EXPECT_FALSE(Launched());
  EXPECT_FALSE(shooter->m_action.IsAction(t_Action::ActionShot));
  EXPECT_EQ(shooter->m_tasks.m_humanSequence, nullptr);
}

// The control handler stores the release before the task runs in the same tick: the run-up
// release still goes on with result 7 rather than being graded in the air.
TEST_F(JumpShotTest, HandlerReleaseInTheRunUp) {
  Ready(200.0f, true);
  ShootingManager.Init(shooter, 0);
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  Step();
  Step();
  ulpadMgr.m_pad[0].m_released = 0x20;
  Tick();
  Skill()->ShootBallRelease();
  shooter->m_tasks.m_humanSequence(shooter);
  ulpadMgr.m_pad[0].m_released = 0;
  EXPECT_EQ(Rec().m_meterResult, 7);
  for (int i = 0; i < 120 && !Launched(); ++i) Step();
  EXPECT_TRUE(Launched());
  RunOut();
}

TEST_F(JumpShotTest, HoldingThroughTheLanding) {
  for (const bool travelRule : {false, true}) {
    shooter->m_action.ClearAction();
    Violation.Init();
    overlay->m_rules.m_rule[LowmemRules::JumpShotTravel] = travelRule;
    Ready(200.0f, true);
    ShootingManager.Init(shooter, 0);
    ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
    for (int i = 0; i < 120 && shooter->m_tasks.m_humanSequence; ++i) Step();
    EXPECT_EQ(Rec().m_meterResult, 6) << travelRule;
    EXPECT_TRUE(shooter->HoldsBall()) << travelRule;
    EXPECT_FALSE(Launched()) << travelRule;
    EXPECT_EQ(Violation.m_kind, travelRule ? int(t_Violation::Travelling) : int(t_Violation::None)) << travelRule;
    EXPECT_EQ(Violation.m_violator, travelRule ? shooter : nullptr) << travelRule;
  }
}

// The gauge follows the clip: the top mark at the last ball frame, then it tops out at 40 and
// goes off while the button is still held.
TEST_F(JumpShotTest, MeterRisesWithTheClip) {
  Ready(200.0f, true);
  ShootingManager.Init(shooter, 0);
  ASSERT_EQ(Skill()->ShootBall(1, 1), 1);
  const int release = t_Frame(t_SemanticsFrame::LastBallFrame(shooter, 60)).Value();
  int last = 0, atRelease = -1;
  for (int i = 0; i < 60 && ShootingManager.m_active; ++i) {
    Step();
    ShootingManager.Update();
    if (!ShootingManager.m_active) break;
    EXPECT_GE(ShootingManager.m_value, last);
    last = ShootingManager.m_value;
    if (atRelease < 0 && shooter->m_events.m_currentFrame >= release) atRelease = last;
  }
  EXPECT_GE(atRelease, 35);
  EXPECT_LE(atRelease, 37);
  EXPECT_EQ(ShootingManager.m_value, 40);
  EXPECT_EQ(ShootingManager.m_visible, 0);
  ShootingManager.Reset();
}

TEST(JumpShotTiming, UpperBodyStep) {
  const float P = 1.0f / 30.0f;
  const struct {
    float u, target, step;
  } cases[] = {
      {1.0f, 0.5f, 0.0f},                          // already past
      {0.5f, 0.5f + P * 0.5f, P * 0.5f},            // within one frame: the whole gap
      {0.0f, 0.5f, P + (0.5f - P) * 0.25f},         // a quarter of the rest on top of a frame
      {0.0f, P * 1.1f, P * 1.1f},                   // the minimum quarter would pass it
      {0.0f, P * 2.0f, P + P * 0.25f},              // the quarter-frame minimum
  };
  for (const auto &c : cases) EXPECT_NEAR(GetJumpShotTimeIncr(c.u, c.target), c.step, 1e-6f) << c.u << " " << c.target;
}

TEST_F(JumpShotTest, JumpHeightByRating) {
  Ready(60.0f);  // close: rating byte 3
  const struct {
    int rating;
    float factor;
  } cases[] = {{99, 1.125f}, {50, 1.0f}, {1, 0.875f}};
  for (const auto &c : cases) {
    shooter->m_record->m_rating[3] = int8_t(c.rating);
    EXPECT_NEAR(CalcJumpShotEnhancement(shooter), c.factor, 1e-5f) << c.rating;
  }
}

}  // namespace

// A made jump shot from `out` in toward mid-court and `across` in toward the sideline of the rim
// centre: the ball leaves from above the head and drops through the ring.
void JumpShotTest::ExpectMadeShotDropsIn(float out, float across, int style) {
  SCOPED_TRACE(testing::Message() << out << " in out, " << across << " across");
  Ready(10.0f);
  const Vec3 at(rim.x - dir * out, 0.0f, across);
  PlaceAt(*shooter, at, t_Physic::ClampDirection(t_Physic::CalcDirection(at, rim)));
  shooter->m_shotPercentage = 200;  // made whatever the difficulty
  shooter->m_action.ClearAction();
  ASSERT_EQ(Skill()->ShootBall(1, style), 1);
  t_BallPhysic &ball = t_Ball::g_gameBall.m_physic;
  for (int i = 0; i < 120 && !Launched(); ++i) {
    // The held ball goes where the match's body puts it.
    ball.m_position = shooter->m_model->GetBallInHandWorldLocation(false, false, HumanModel::BallHandBall);
    Step();
  }
  ASSERT_TRUE(Launched());
  EXPECT_GT(ball.m_position.y, 90.0f) << "released from the hand, above the head";
  bool through = false;
  for (int i = 0; i < 150 && !through && ball.m_position.y > ball.m_radius; ++i) {
    ball.Update();
    through = ball.m_throughRim != 0;
  }
  EXPECT_TRUE(through) << "the ball ended at " << ball.m_position.x - rim.x << " " << ball.m_position.y << " "
                       << ball.m_position.z - rim.z << " from the rim";
  ball.m_inNet = 0;
  RunOut();
}

// A jump shot the decision makes goes through the ring from anywhere: the ball leaves from the
// shooting hand, not from where the match's body holds it (at the root, four feet lower), from which
// close shots rose into the ring from below and mid-range ones came down too flat on the far rim.
TEST_F(JumpShotTest, AMadeJumpShotDropsThroughTheRing) {
  struct Case {
    float out, across;
    int style;
  };
  // From 30 in out on; a shooter behind the rim releases in front of the glass.
  const Case cases[] = {{30.0f, 0.0f, 1},  {85.0f, 0.0f, 1},  {92.0f, 20.0f, 3},  {60.0f, 60.0f, 1},
                        {150.0f, 0.0f, 1}, {0.0f, 120.0f, 1}, {250.0f, 90.0f, 1}, {-17.0f, 10.0f, 1}};
  for (const Case &c : cases) ExpectMadeShotDropsIn(c.out, c.across, c.style);
}

// From under about two feet the shooting hand is below the ring and within its reach, from where
// any arc rises into the ring from underneath: the ball leaves from just outside that reach.
TEST_F(JumpShotTest, AMadeJumpShotFromUnderTheRimGoesIn) {
  const struct {
    float out, across;
  } cases[] = {{0.0f, 0.0f},  {6.0f, 0.0f},   {12.0f, 0.0f},  {18.0f, 0.0f},  {24.0f, 0.0f}, {10.0f, 10.0f},
               {0.0f, 18.0f}, {15.0f, -15.0f}, {-8.0f, 12.0f}, {20.0f, 12.0f}, {36.0f, 0.0f}, {0.0f, 36.0f}};
  for (const auto &c : cases) ExpectMadeShotDropsIn(c.out, c.across, 1);
}
