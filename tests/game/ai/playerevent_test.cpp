// The callbacks that end or continue a player's body actions, armed on the stand-in disc's clips.
#include <gtest/gtest.h>

#include "game/ai/action.h"
#include "game/ai/playerevent.h"
#include "game/sound/SoundFX.h"
#include "libraries/animation/Kinematics.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using P = PersonPhysic;
constexpr int kJumpClip = 177;  // jumps between frames 6 and 24
constexpr int kNoJumpClip = 57;

// Some tests arm a callback and let Run or Tick carry the clip over its trigger frame; others call
// the fe_ function directly and check what it leaves behind.
class PlayerEventTest : public ActionTest {
 protected:
  // A catch played on the body as its starter would, with the catch frame armed at frame 2.
  void Catch(t_Player &p, int clip, uint32_t physAction) {
    GiveBall(p);
    // Zeroed after the ball is handed over, so the 1 expected in the jogging test must come from
    // the catch callback.
    p.m_personRecord.m_dribbling = 0;
    p.m_playerPhysic.ForceAction(int(physAction));
    p.m_action.ClearAction();
    SequenceInfo request{clip, SequenceInfo::Right};
    p.m_model->PlayAnimation(request, 0, 0, false);
    p.m_action.m_animation = clip;
    p.m_action.SetActionFlag(t_Action::ActionCatch);
    p.m_events.m_eventAnimation = clip;
    p.m_events.m_frameEvent = fe_CaughtBallFrame;
    // The trigger is stored as a t_Frame value, not as the semantics frame number: the landing
    // test below expects 2 * land in the same field.
    p.m_events.m_triggerFrame = t_Frame(t_SemanticsFrame(2)).Value();
  }
};

TEST_F(PlayerEventTest, ACatchWhileJoggingRunsOnDribbling) {
  t_Player &p = Player[1];
  Catch(p, kJumpClip, P::PhysJog);
  // Enough to pass the trigger at frame 2, so the callback has fired when the checks run.
  Run(3);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionMove);
  EXPECT_EQ(p.m_action.m_animation, 42);
  EXPECT_EQ(p.m_personRecord.m_dribbling, 1);
  // The jogging catch leaves the event slot empty; the standing catch below puts a second callback
  // in it instead.
  EXPECT_EQ(p.m_events.m_frameEvent, nullptr);
}

// One event slot serves two steps here: the catch callback replaces itself with fe_LandFrame,
// which plays the sound and then empties the slot.
TEST_F(PlayerEventTest, AStandingCatchLandsWithASoundAtTheLastJumpFrame) {
  t_Player &p = Player[1];
  Catch(p, kJumpClip, P::PhysStand);
  p.m_playerPhysic.m_requestedPhysAction = P::PhysStand;
  const int land = t_SemanticsFrame::LastJumpFrame(&p, kJumpClip).m_frame;
  // The landing has to lie after the catch trigger at frame 2, or the hand-over between the two
  // callbacks could not be observed.
  ASSERT_GT(land, 2);
  // The counter keeps running totals, so the checks compare with this reading and not with a fixed
  // number.
  const uint32_t before = soundFX.m_triggered[SfxLanding];
  Run(3);
  EXPECT_EQ(p.m_events.m_frameEvent, &fe_LandFrame);
  // If the last jump frame is the 24 noted at kJumpClip, the trigger is 48 and the loop below
  // stops at frame 23, with the sound still to come.
  EXPECT_EQ(p.m_events.m_triggerFrame, 2 * land);
  while (t_AnimFrame::CurrentFrame(&p).m_frame < land - 1) Tick();
  EXPECT_EQ(soundFX.m_triggered[SfxLanding], before);
  Run(2);
  EXPECT_EQ(soundFX.m_triggered[SfxLanding], before + 1);
  EXPECT_EQ(p.m_events.m_frameEvent, nullptr);
  // Running on past the landing shows that the sound is not repeated once the slot is empty.
  Run(5);
  EXPECT_EQ(soundFX.m_triggered[SfxLanding], before + 1);
}

// Without a jump frame the catch keeps asking, so a jog started later runs on at once.
TEST_F(PlayerEventTest, ACatchWithoutAJumpWaitsForTheJog) {
  t_Player &p = Player[1];
  Catch(p, kNoJumpClip, P::PhysStand);
  p.m_playerPhysic.m_requestedPhysAction = P::PhysStand;
  Run(4);
  // Still armed although frame 2 has passed: while he stands and the clip has no jump, the
  // callback neither ends the catch nor hands over to fe_LandFrame.
  EXPECT_EQ(p.m_events.m_frameEvent, &fe_CaughtBallFrame);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionCatch);
  p.m_playerPhysic.ForceAction(P::PhysJog);
  Tick();
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionMove);
  EXPECT_EQ(p.m_action.m_animation, 42);
}

TEST_F(PlayerEventTest, ACrossoverEndsInTheOtherHand) {
  t_Player &p = Player[1];
  GiveBall(p);
  p.m_playerPhysic.ForceAction(P::PhysStand);
  for (int hand : {0, 1}) {
    p.m_playerPhysic.ForceHand(hand);
    // Physics and action each keep their own hand. Both start on the same one, and the callback
    // must flip both: 0 becomes 1, then 1 becomes 0.
    p.m_action.SetHand(hand);
    p.m_ballSkill->m_specialDribbleKind = 2;
    fe_CrossoverDribbleEndFrame(&p);
    EXPECT_EQ(p.m_playerPhysic.m_hand, 1 - hand);
    EXPECT_EQ(int(p.m_action.m_hand), 1 - hand);
    EXPECT_EQ(p.m_ballSkill->m_specialDribbleKind, -1);
    EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
  }
}

// Back on his feet after a stumble or a get-up: a stand, full-length root motion, set-piece state 3.
TEST_F(PlayerEventTest, StumbleAndGetUpEndsStand) {
  t_Player &p = Player[1];
  for (auto end : {fe_StumbleEndFrame, fe_GetupEndFrame}) {
    // Action, scales and state are spoiled again on each pass, so the second callback cannot pass
    // on what the first one restored.
    p.m_action.SetActionFlag(t_Action::ActionFall);
    p.m_playerPhysic.SetScale(Vec3(0.5f, 1.0f, 0.5f));
    p.SetTranslationScale(Vec3(0.5f, 1.0f, 0.5f));
    p.m_state[2] = 1;
    end(&p);
    EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
    EXPECT_EQ(p.m_playerPhysic.m_currentPhysAction, uint32_t(P::PhysStand));
    EXPECT_EQ(p.m_model->GetKinematics()->m_translationScale, Vec3::ONES);
    EXPECT_EQ(p.m_state[2], 3);
  }
}

// The default end: the holder who stands stops dribbling and holds his spot; on the move he dribbles.
TEST_F(PlayerEventTest, DefaultEndFollowsThePhysics) {
  t_Player &p = Player[1];
  GiveBall(p);
  struct Case {
    uint32_t phys;
    int dribbling;
    int type;
  } cases[] = {{P::PhysStand, 0, t_Action::ActionStand}, {P::PhysJog, 1, t_Action::ActionMove}};
  for (const Case &c : cases) {
    p.m_action.SetActionFlag(t_Action::ActionCatch);
    p.m_playerPhysic.ForceAction(int(c.phys));
    p.m_playerPhysic.m_target = Vec3(400.0f, 0.0f, 0.0f);
    fe_DefaultEndFrame(&p);
    EXPECT_EQ(p.m_personRecord.m_dribbling, c.dribbling);
    EXPECT_EQ(p.m_action.m_type, c.type);
    // Compares two truth values: standing must have replaced the target at x = 400, jogging must
    // have left it alone.
    EXPECT_EQ(p.m_playerPhysic.m_target.x == 400.0f, c.phys != P::PhysStand);
  }
}

TEST_F(PlayerEventTest, FakeDribbleEndKeepsThePivotFoot) {
  t_Player &p = Player[1];
  GiveBall(p);
  p.m_playerPhysic.ForceAction(P::PhysStand);
  p.m_playerPhysic.ForceHand(1);
  // Both kinds must read -1 afterwards, which is the value for no such dribble running.
  p.m_ballSkill->m_fakeDribbleKind = 3;
  p.m_ballSkill->m_pivotFoot = 2;
  fe_FakeDribbleEndFrame(&p);
  EXPECT_EQ(p.m_ballSkill->m_fakeDribbleKind, -1);
  EXPECT_EQ(p.m_ballSkill->m_specialDribbleKind, -1);
  EXPECT_TRUE(p.m_action.InLeftHand());
  // The pivot foot 2 set above comes back as m_footLocked 1, so the two fields count feet
  // differently.
  EXPECT_EQ(p.m_action.m_footLocked, 1);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
}

TEST_F(PlayerEventTest, FallSoundClearsItself) {
  t_Player &p = Player[1];
  // Armed by hand and then called directly, so the empty slot at the end is the callback's own
  // work and not that of the code that ticks events.
  p.m_events.m_frameEvent = fe_FallSoundFrame;
  const uint32_t before = soundFX.m_triggered[SfxFall];
  fe_FallSoundFrame(&p);
  EXPECT_EQ(soundFX.m_triggered[SfxFall], before + 1);
  EXPECT_EQ(p.m_events.m_frameEvent, nullptr);
}

}  // namespace
