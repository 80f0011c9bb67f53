// The post-up clips of a locked collision: the lock table by side and situation, the ball request,
// the transition ends and the refusal while critical.
#include <gtest/gtest.h>

#include "game/ai/action.h"
#include "game/ai/lockcollision.h"
#include "libraries/animation/AnimAction.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using PostupTest = ActionTest;

// The table calls the lookup directly, with no clip played, so it pins the choice of clip and hand
// apart from the starters that use it. One field can decide a row: lock 16 for an attacker who has
// the ball and dribbles gives clip 139 with in set and 119 without.
TEST_F(PostupTest, LockTable) {
  struct Case {
    int lock;
    bool offense, ball, dribbling, in;
    int clip, hand;
  } cases[] = {
      {1, true, true, false, false, 111, 1},   {1, false, true, false, false, 317, 0},
      {4, false, true, true, true, 304, 1},    {4, true, true, true, true, 120, 0},
      {4, true, true, false, false, 111, 1},   {16, true, true, true, true, 139, 0},
      {16, true, true, true, false, 119, 0},   {16, false, false, false, false, 314, 0},
      {32, true, true, false, false, 123, 0},  {64, false, true, true, false, 306, 1},
      {256, false, true, false, false, 310, 0}, {2048, true, false, false, false, 313, 1},
      // No clips for an end sequence: the clip field stays and the hand is 0.
      {4096, true, true, true, true, 57, 0},
  };
  t_Action &a = Player[1].m_action;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "lock " << c.lock << " offence " << c.offense);
    // Both fields get known values first because the lookup writes them as well as returning them.
    // In the last row clip 57 survives while the hand goes from left (1) to 0, which shows that
    // only the clip is left alone.
    a.m_animation = 57;
    a.m_hand = SequenceInfo::Left;
    const SequenceInfo s = a.GetLockCollisionAnim(c.lock, c.offense, c.ball, c.dribbling, c.in);
    EXPECT_EQ(s.m_animation, c.clip);
    EXPECT_EQ(s.m_hand, c.hand);
    EXPECT_EQ(a.m_animation, c.clip);
    EXPECT_EQ(a.m_hand, c.hand);
  }
}

TEST_F(PostupTest, LockClipsAndBallRequest) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  Kinematics *body = p.m_model->GetKinematics();
  // A transition ends in the lock's transition callback; the attacker's plays without the lock flag.
  a.ClearAction();
  ASSERT_EQ(a.SetActionLockCollision(2, true, true, true, false, true), 1);
  EXPECT_EQ(a.m_animation, 120);
  EXPECT_EQ(a.m_type, t_Action::ActionLockCollision);
  EXPECT_EQ(a.m_flags, uint64_t(1) << 27);
  EXPECT_EQ(p.m_events.m_eventAnimation, 120);
  EXPECT_EQ(p.m_events.m_endEvent, fe_LockTransitionEndFrame);
  // The starter only queues the clip; the body takes it up on this update, so its flags and blend
  // can't be read before it.
  p.m_model->Update(kTick);
  EXPECT_EQ(body->GetAction().m_flags & AnimAction::FlagLockOrientation, 0);
  EXPECT_TRUE(body->IsSegueRunning());
  // A base lock has no end callback and, cut in, no blend.
  ASSERT_EQ(a.SetActionLockCollision(32, false, true, true, false, false), 1);
  EXPECT_EQ(a.m_animation, 306);
  EXPECT_EQ(p.m_events.m_endEvent, nullptr);
  p.m_model->Update(kTick);
  EXPECT_EQ(body->GetAction().m_clip, 306);
  EXPECT_FALSE(body->IsSegueRunning());
  EXPECT_EQ(body->GetAction().m_flags & AnimAction::FlagLockOrientation, AnimAction::FlagLockOrientation);

  // Locks 32 and 64 share clip 300 for the attacker and differ only in the hand, 0 against 1.
  struct Request {
    int lock;
    bool offense;
    int clip, hand;
  } requests[] = {{32, true, 300, 0}, {32, false, 299, 0}, {16, true, 302, 0}, {16, false, 301, 0},
                  {64, true, 300, 1}, {1, true, 306, 0}};
  for (const Request &r : requests) {
    ASSERT_EQ(a.SetActionPostupBallRequest(r.lock, r.offense, true), 1);
    EXPECT_EQ(a.m_animation, r.clip) << r.lock;
    EXPECT_EQ(a.m_hand, r.hand) << r.lock;
    // Bit 27 is the one the plain lock clip set by itself above; a ball request carries it
    // together with bit 25.
    EXPECT_EQ(a.m_flags, uint64_t(1) << 25 | uint64_t(1) << 27);
    // Goes back to the base lock's clip before the next request. The last row expects 306 and
    // would otherwise start from the 300 of the row before it.
    a.m_animation = 306;
  }

  // While critical only a pass out of the lock may change the lock clips.
  LockedCollision &lock = *p.m_playerRecord.m_lockedCollision;
  a.SetActionFlag(t_Action::ActionShot);
  // Makes sure that the two zeros below are refusals of a critical action.
  ASSERT_TRUE(a.IsActionCritical());
  EXPECT_EQ(a.SetActionPostupBallRequest(16, true, true), 0);
  EXPECT_EQ(a.SetActionLockCollision(16, true, true, true, false, true), 0);
  lock.m_phase = LockedCollision::PhasePassingOut;
  // The arguments equal those of the refused call, so the phase alone turns the 0 into a 1.
  EXPECT_EQ(a.SetActionLockCollision(16, true, true, true, false, true), 1);
  // The phase was set by hand, so the lock is not left passing out.
  lock.Init();
}


TEST_F(PostupTest, ShotsAndMovesOutOfTheLock) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  GiveBall(p);
  // Where the two clips differ, as 135 and 136 do, the starter may play either one; equal numbers
  // demand that exact clip.
  struct Shot {
    int base, kind;
    int clip1, clip2, hand;
  } shots[] = {{16, 0, 141, 141, 0}, {32, 2, 141, 141, 0}, {32, 0, 135, 136, 0}, {64, 0, 135, 136, 1}};
  for (const Shot &s : shots) {
    a.ClearAction();
    ASSERT_EQ(a.SetActionPostupShot(s.base, s.kind), 1);
    EXPECT_TRUE(a.m_animation == s.clip1 || a.m_animation == s.clip2) << s.base;
    EXPECT_EQ(a.m_hand, s.hand);
    EXPECT_EQ(a.m_type, t_Action::ActionShot);
    // A post-up shot arms the same frame and end callbacks as an ordinary jump shot, so a change
    // to those reaches both.
    EXPECT_EQ(p.m_events.m_frameEvent, fe_JumpShotFirstJumpFrame);
    EXPECT_EQ(p.m_events.m_endEvent, fe_JumpShotEndFrame);
  }
  struct End {
    int type, base;
    bool dribbling;
    int clip1, clip2, hand, phys;
    // In these rows the moves that keep the right to dribble request a run, and those that end it
    // request a stand.
    bool keepsDribble;
  } ends[] = {
      {2048, 16, false, 137, 137, 0, PersonPhysic::PhysStand, false},
      {4096, 16, false, 137, 137, 1, PersonPhysic::PhysStand, false},
      {512, 32, true, 130, 130, 0, PersonPhysic::PhysRun, true},
      {1024, 64, false, 134, 134, 1, PersonPhysic::PhysRun, true},
      // The end sequence of a weak stick on shoot.
      {8192, 16, true, 127, 128, 0, PersonPhysic::PhysStand, false},
  };
  for (const End &e : ends) {
    SCOPED_TRACE(e.type);
    a.ClearAction();
    // Granted anew for each row, so a 0 afterwards can only come from the move itself.
    p.m_personRecord.m_mayDribble = 1;
    a.m_dribbling = e.dribbling;
    ASSERT_EQ(a.SetActionPostupEndSequence(e.type, e.base), 1);
    EXPECT_TRUE(a.m_animation == e.clip1 || a.m_animation == e.clip2) << a.m_animation;
    EXPECT_EQ(a.m_hand, e.hand);
    EXPECT_EQ(a.m_type, t_Action::ActionPostupEndSequence);
    EXPECT_TRUE(a.IsActionPostupEndSequence());
    EXPECT_EQ(p.m_events.m_endEvent, fe_LockDefaultEndFrame);
    // Only the low 16 bits are compared; whatever the upper half of the request holds is ignored.
    EXPECT_EQ(p.m_playerPhysic.m_requestedPhysAction & 0xffff, uint32_t(e.phys));
    EXPECT_EQ(p.m_personRecord.m_mayDribble, e.keepsDribble ? 1 : 0);
    // Type 8192 is the row that tests this in earnest: it starts with the dribble on, while the
    // other two rows checked here start with it off.
    if (!e.keepsDribble) EXPECT_EQ(a.m_dribbling, 0);
  }
}

}  // namespace
