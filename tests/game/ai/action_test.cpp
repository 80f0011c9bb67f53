// The action's state: types and flag bits, the critical windows, the hand and dribble changes, the
// per-tick update and the charge test, on the stand-in disc's clips.
#include <gtest/gtest.h>


#include "game/ai/action.h"
#include "game/ai/basket.h"
#include "game/ai/playerevent.h"
#include "libraries/animation/AnimSemantics.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using P = PersonPhysic;

// Plays a clip on the player's body outside the action layer and starts it.
void PlayOnBody(t_Player &p, int clip) {
  SequenceInfo request{clip, SequenceInfo::Right};
  p.m_model->PlayAnimation(request, 0, 0, false);
  p.m_model->Update(1.0f / 30.0f);
}

TEST_F(ActionTest, AfterInitNothingIsSet) {
  t_Action a;
  a.Init(&Player[3]);
  EXPECT_EQ(a.m_type, t_Action::ActionNone);
  EXPECT_EQ(a.m_animation, 286);
  EXPECT_FALSE(a.IsActionCritical());
  EXPECT_FALSE(a.IsActionSubCritical());
  for (int n = 0; n < 64; ++n) EXPECT_FALSE(a.IsAction(n)) << n;
}

// Critical frames are [first, last); a critical type without a window, or whose clip has not
// started, is critical throughout.
TEST_F(ActionTest, CriticalWindow) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  PlayOnBody(p, 16);
  a.m_animation = 16;
  a.m_flags = uint64_t(1) << t_Action::ActionShot;
  a.m_criticalFirst = 10;
  a.m_criticalLast = 20;
  struct Case {
    int frame;
    bool critical;
  } cases[] = {{0, false}, {9, false}, {10, true}, {19, true}, {20, false}, {40, false}};
  for (const Case &c : cases) {
    p.m_model->SetAnimTime((float(c.frame) + 0.25f) / 30.0f);
    ASSERT_EQ(p.m_model->GetKinematics()->GetAction().GetFrame(), c.frame);
    EXPECT_EQ(a.IsActionCritical(), c.critical) << c.frame;
  }
  a.m_animation = 15;  // not yet playing
  EXPECT_TRUE(a.IsActionCritical());
  a.m_animation = 16;
  a.m_criticalFirst = a.m_criticalLast = -1;
  EXPECT_TRUE(a.IsActionCritical());
  // A type outside the masks is never critical.
  a.m_flags = uint64_t(1) << t_Action::ActionCatch;
  EXPECT_FALSE(a.IsActionCritical());
  // Flag bits above 31 lie outside both masks.
  a.m_flags = uint64_t(1) << 38 | uint64_t(1) << 36 | uint64_t(1) << 32;
  EXPECT_FALSE(a.IsActionCritical());
  EXPECT_FALSE(a.IsActionSubCritical());
}

TEST_F(ActionTest, CriticalFramesFromTheClipsSemantics) {
  t_Action &a = Player[1].m_action;
  a.m_animation = 60;  // the jump shot: critical up to its last jump frame
  a.GetCriticalFrames();
  const AnimSemantics *shot = Player[1].m_model->GetSemantics(60);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(a.m_criticalFirst, shot->GetEventFrameFirst(AnimSemantics::EventCritical));
  EXPECT_EQ(a.m_criticalLast, shot->GetEventFrameLast(AnimSemantics::EventCritical));
  EXPECT_GE(a.m_criticalFirst, 0);
  a.m_animation = 286;
  a.GetCriticalFrames();
  EXPECT_EQ(a.m_criticalFirst, -1);
  EXPECT_EQ(a.m_criticalLast, -1);
}

// The flag bits several types share.
TEST_F(ActionTest, SharedFlagBits) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  GiveBall(p);
  a.ClearAction();
  ASSERT_EQ(a.SetActionBendMove(9), 1);
  EXPECT_TRUE(a.IsAction(32));
  EXPECT_EQ(a.m_type, t_Action::ActionBendMove);
  a.ClearAction();
  ASSERT_EQ(a.SetActionBreakdown(8), 1);
  EXPECT_TRUE(a.IsAction(4));
  EXPECT_TRUE(a.IsActionBreakdown());
  EXPECT_TRUE(a.IsActionRunning() == false);
  for (bool ball : {true, false}) {
    if (!ball) p.m_personRecord.m_ball = nullptr;
    a.ClearAction();
    ASSERT_EQ(a.SetActionStrafeMove(6), 1) << ball;
    EXPECT_TRUE(a.IsAction(2)) << ball;
    EXPECT_EQ(a.IsAction(32), ball);
    EXPECT_EQ(a.IsAction(26), !ball);
  }
  // The rebound catch's flag: sub-critical without a clip.
  const int clip = a.m_animation;
  a.SetActionFlag(30);
  EXPECT_TRUE(a.IsActionSubCritical());
  EXPECT_EQ(a.m_animation, clip);
}

TEST_F(ActionTest, MovingClips) {
  t_Action &a = Player[1].m_action;
  a.ClearAction();
  for (int clip : {356, 239, 289, 42, 327, 192}) EXPECT_TRUE(a.IsActionMoving(clip)) << clip;
  EXPECT_FALSE(a.IsActionMoving(60));
  EXPECT_FALSE(a.IsActionMoving(347));  // the sprint is no cycle the queries walk
  a.SetActionJog(0);
  EXPECT_TRUE(a.IsActionMoving(60));
}

// A changed dribble restarts the gait the flag bits name; a breakdown goes on as a run.
TEST_F(ActionTest, UpdateDribbleStateRestartsTheGait) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  a.ClearAction();
  a.SetActionBreakdown(4);
  ASSERT_EQ(a.UpdateDribbleState(6), 1);
  EXPECT_EQ(a.m_type, t_Action::ActionMove);
  EXPECT_TRUE(a.IsActionRunning());
  GiveBall(p);
  p.m_personRecord.m_dribbling = 0;
  ASSERT_EQ(a.UpdateDribbleState(6), 1);  // the ball changes the loco style
  EXPECT_EQ(a.m_animation, 42);
  a.SetActionFlag(t_Action::ActionSpecial);
  EXPECT_EQ(a.UpdateDribbleState(6), 0);
}

// A hand change mirrors the gait and carries on half a cycle later, in step.
TEST_F(ActionTest, ChangeHandMirrorsTheGaitInStep) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  a.ClearAction();
  a.SetActionJog(0);
  Run(3);
  const float duration = a.m_locoMotion.GetDuration();
  ASSERT_GT(duration, 0.0f);
  float expected = p.m_model->GetAnimTime() - duration * 0.5f;
  if (expected < 0.0f) expected += duration;
  a.SetHand(1);
  ASSERT_EQ(a.ChangeHand(4), 1);
  p.m_model->Update(0.0f);
  const AnimAction &now = p.m_model->GetKinematics()->GetAction();
  EXPECT_TRUE(now.m_flags & AnimAction::FlagMirrored);
  EXPECT_NEAR(now.GetTime(), expected, 1e-3f);
  a.SetActionFlag(t_Action::ActionTransition);
  EXPECT_EQ(a.ChangeHand(4), 0);
}

TEST_F(ActionTest, ChargeTest) {
  t_Player &d = Player[6];
  t_Action &a = d.m_action;
  PlaceAt(d, Vec3(0.0f, 0.0f, 0.0f), 0.0f);
  a.ClearAction();
  a.SetActionFlag(t_Action::ActionCatch);
  a.m_lastStandingTick = uint32_t(MasterTimer.GetCount()) - 20;
  EXPECT_FALSE(a.IsChargePossible());
  a.m_lastStandingTick = uint32_t(MasterTimer.GetCount()) - 8;
  EXPECT_TRUE(a.IsChargePossible());  // stood fewer than 9 ticks ago
  a.SetActionFlag(t_Action::ActionStand);
  EXPECT_TRUE(a.IsChargePossible());
  // Under the rim nobody draws a charge.
  PlaceAt(d, t_Basket::GetPosition(), 0.0f);
  EXPECT_FALSE(a.IsChargePossible());
}

// The human whose loco motion was braked to 0 is made to stand by the physics.
TEST_F(ActionTest, AHumanBrakedToZeroIsForcedToStand) {
  t_Player &p = Player[1];
  p.m_pad = 0;
  p.m_aiType = t_Player::AIHuman;
  t_Action &a = p.m_action;
  a.ClearAction();
  a.SetActionJog(0);
  a.m_targetSpeed = 0.0f;
  p.m_playerPhysic.m_requestedPhysAction = P::PhysJog;
  a.Update();
  EXPECT_EQ(p.m_playerPhysic.m_requestedPhysAction, uint32_t(P::PhysStand));
  EXPECT_EQ(p.m_playerPhysic.m_currentPhysAction, uint32_t(P::PhysStand));
}

TEST_F(ActionTest, PhysActionSpeeds) {
  EXPECT_FLOAT_EQ(t_Action::GetPhysActionSpeed(P::PhysWalk), 100.0f / 30.0f);
  EXPECT_FLOAT_EQ(t_Action::GetPhysActionSpeed(P::PhysRun), 257.5f / 30.0f);
  EXPECT_FLOAT_EQ(t_Action::GetPhysActionSpeed(P::PhysJog), 7.0f);
  EXPECT_FLOAT_EQ(t_Action::GetPhysActionSpeed(P::PhysStand), 7.0f);
}

TEST_F(ActionBodyTest, APivotLocksThePivotFootsToes) {
  t_Player &p = Player[1];
  p.m_action.ClearAction();
  p.m_action.SetActionStand(0);
  ASSERT_EQ(p.m_action.SetActionPivot(1, 45.0f), 1);
  EXPECT_EQ(p.m_action.m_animation, 294);
  EXPECT_FLOAT_EQ(body->GetKinematics()->m_orientationScale, 0.5f);
  EXPECT_EQ(body->GetLockedFoot(), body->m_rightToes);
  ASSERT_EQ(p.m_action.SetActionStand(0), 1);
  EXPECT_EQ(body->GetLockedFoot(), 0);
}

// A standing player turning in place pivots on the toes opposite to the turn; a contact drops it.
TEST_F(ActionBodyTest, TurningInPlacePivotsOnTheOtherFoot) {
  t_Player &p = Player[1];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  p.m_action.ClearAction();
  p.m_action.SetActionStand(0);
  ph.ForceAction(P::PhysStand);
  Run(12);  // the stand's blend is over
  struct Case {
    int right, left, contact;
    int foot;
  } cases[] = {{1, 0, 0, body->m_leftToes}, {0, 1, 0, body->m_rightToes}, {0, 0, 0, 0}, {1, 0, 1, 0}};
  for (const Case &c : cases) {
    body->UnlockFoot();
    ph.m_turningRight = c.right;
    ph.m_turningLeft = c.left;
    p.m_personRecord.m_contact = c.contact;
    p.m_action.Update();
    EXPECT_EQ(body->GetLockedFoot(), c.foot) << c.right << c.left << c.contact;
  }
  p.m_personRecord.m_contact = 0;
}

}  // namespace
