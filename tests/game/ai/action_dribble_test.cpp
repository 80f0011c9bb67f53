// The ball handler's dribble moves on the stand-in disc's clips: the clip by gait, kind and hand,
// the crossover ends, the fakes, the freestyle moves and the locomotion after a special move.
#include <gtest/gtest.h>

#include "game/ai/action.h"
#include "game/ai/pickup.h"
#include "game/ai/playerevent.h"
#include "libraries/animation/AnimAction.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using P = PersonPhysic;
using Callback = void (*)(t_Player *);

class DribbleTest : public ActionTest {
 protected:
  // The base fixture comes first, then the ball: a special dribble is refused to a player without
  // one, as the first test checks at its end.
  void SetUp() override {
    ActionTest::SetUp();
    GiveBall(Me());
  }
  static t_Player &Me() { return Player[1]; }
  // A fresh action in the gait asked for.
  static void Ready(int physAction, int hand) {
    // Clearing here keeps one table row from leaking into the next. A refused special dribble is
    // expected to show ActionNone, which would fail if the last row's type were still set.
    t_Action &a = Me().m_action;
    a.ClearAction();
    a.SetHand(hand);
    Me().m_playerPhysic.ForceAction(physAction);
  }
};

TEST_F(DribbleTest, SpecialDribbleByGaitKindAndHand) {
  // One row is one call. Standing, kind 2, hand 0 must start clip 162 and end through the
  // crossover callback; the same move with hand 1 must start 164 and end through the ordinary one.
  struct Case {
    int gait, kind, hand;
    int clip;  // 0: refused
    bool crossover;
    int type;
    int phys;  // forced phys action; 0: the physics keeps its own
    uint16_t flags;
  } cases[] = {
      {P::PhysStand, 0, 0, 157, false, 38, P::PhysStand, AnimAction::FlagLockOrientation},
      {P::PhysStand, 1, 0, 156, false, 38, P::PhysStand, AnimAction::FlagLockOrientation},
      {P::PhysStand, 2, 0, 162, true, 29, P::PhysStand, AnimAction::FlagLockOrientation},
      {P::PhysStand, 2, 1, 164, false, 29, P::PhysStand, AnimAction::FlagLockOrientation},
      {P::PhysStand, 8, 1, 19, true, 29, P::PhysStand, AnimAction::FlagLockOrientation},
      {P::PhysStand, 6, 0, 0, false, 0, 0, 0},
      {P::PhysWalk, 0, 1, 170, true, 29, P::PhysWalk, AnimAction::FlagLockOrientation},
      {P::PhysWalk, 4, 0, 168, false, 29, P::PhysWalk, AnimAction::FlagLockOrientation},
      {P::PhysWalk, 8, 0, 243, true, 29, P::PhysJog, AnimAction::FlagLockOrientation},
      {P::PhysWalk, 7, 0, 0, false, 0, 0, 0},
      // Jogging with the right hand, kind 2: the spin that ends in a crossover.
      {P::PhysJog, 2, 0, 149, true, 29, 0, 0},
      {P::PhysJog, 3, 0, 148, false, 29, 0, 0},
      {P::PhysRun, 6, 1, 151, false, 29, 0, 0},
      {P::PhysJog, 4, 0, 0, false, 0, 0, 0},
      {P::PhysJog, 9, 0, 0, false, 0, 0, 0},
  };
  t_Player &p = Me();
  t_Action &a = p.m_action;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "gait " << c.gait << " kind " << c.kind << " hand " << c.hand);
    Ready(c.gait, c.hand);
    p.m_model->StopAnimation();
    const int started = a.SetActionSpecialDribble(c.kind);
    ASSERT_EQ(started, c.clip ? 1 : 0);
    if (!c.clip) {
      EXPECT_EQ(a.m_type, t_Action::ActionNone);
      continue;
    }
    EXPECT_EQ(a.m_animation, c.clip);
    EXPECT_EQ(a.m_hand, c.hand);
    EXPECT_EQ(a.m_type, c.type);
    // The flag word holds just the bit of the action's type. The shift is done in 64 bits because
    // type 38 lies beyond a 32-bit word.
    EXPECT_EQ(a.m_flags, uint64_t(1) << c.type);
    EXPECT_EQ(p.m_events.m_eventAnimation, c.clip);
    EXPECT_EQ(p.m_events.m_endEvent, c.crossover ? fe_CrossoverDribbleEndFrame : fe_SpecialDribbleEndFrame);
    // Only the low 16 bits are compared. A row with phys 0 expects the gait that Ready forced, so
    // a jog stays PhysJog, while walking with kind 8 must move up from PhysWalk to PhysJog.
    EXPECT_EQ(p.m_playerPhysic.m_requestedPhysAction & 0xffff, uint32_t(c.phys ? c.phys : c.gait));
    // The lock flag is read from the action the kinematics is playing, so the model gets one tick
    // before the check.
    p.m_model->Update(kTick);
    EXPECT_EQ(p.m_model->GetKinematics()->GetAction().m_flags & AnimAction::FlagLockOrientation, c.flags);
  }
  // Without the ball nothing starts.
  p.m_personRecord.m_ball = nullptr;
  // Standing, kind 2, hand 0 started clip 162 in the table, so the missing ball is what makes this
  // call return 0.
  Ready(P::PhysStand, 0);
  EXPECT_EQ(a.SetActionSpecialDribble(2), 0);
}

TEST_F(DribbleTest, FakesBeforeTheDribble) {
  // In the plain rows the quadrant picks the clip, 0 to 3 giving 159, 160, 158 and 161. In the
  // alternate rows the hand before matters too: quadrant 1 gives 153 from hand 1 and 154 from hand
  // 0, and quadrant 3 the reverse.
  struct Case {
    int quadrant, hand, handBefore;
    bool alternate;
    int clip, playHand;  // clip 0: refused; -1: the clip he had
  } cases[] = {
      {0, 1, 0, false, 159, 1}, {1, 1, 0, false, 160, 0}, {2, 1, 0, false, 158, 0}, {3, 1, 1, false, 161, 0},
      {1, 0, 1, true, 153, 1},  {1, 0, 0, true, 154, 0},  {3, 0, 1, true, 154, 1},  {3, 0, 0, true, 153, 0},
      {0, 0, 0, true, -1, 0},   {-1, 0, 0, false, 0, 0},
  };
  t_Player &p = Me();
  t_Action &a = p.m_action;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "quadrant " << c.quadrant << " alternate " << c.alternate);
    Ready(P::PhysStand, c.handBefore);
    // A player who is dribbling gets no fake, so this must be 0 for a row to start.
    a.m_dribbling = 0;
    // A known clip to recognise afterwards. Quadrant 0 with alternate set starts the fake and
    // returns 1 but must leave 173 in place, which the table writes as -1.
    a.m_animation = 173;
    const int started = a.SetActionFakeDribble(c.quadrant, SequenceInfo::Hand(c.hand), c.alternate);
    ASSERT_EQ(started, c.clip ? 1 : 0);
    if (!c.clip) continue;
    EXPECT_EQ(a.m_animation, c.clip < 0 ? 173 : c.clip);
    EXPECT_EQ(a.m_hand, c.playHand);
    EXPECT_EQ(a.m_type, t_Action::ActionFakeDribble);
    EXPECT_EQ(p.m_events.m_endEvent, fe_FakeDribbleEndFrame);
    EXPECT_EQ(p.m_playerPhysic.m_requestedPhysAction & 0xffff, uint32_t(P::PhysBendStand));
    // The fake changes the action's hand, not the physics' one: in the first row the action goes
    // to hand 1 while the physics stays at 0.
    EXPECT_EQ(p.m_playerPhysic.m_hand, c.handBefore);
    EXPECT_EQ(a.m_footLocked, 1);
  }
  // A player already dribbling has no fake.
  Ready(P::PhysStand, 0);
  a.m_dribbling = 1;
  EXPECT_EQ(a.SetActionFakeDribble(0, SequenceInfo::Right, false), 0);
}

TEST_F(DribbleTest, FreestyleMoves) {
  // Octants 1 and 7 of kind 4 share clip 21 and differ in the hand, 0 against 1. Kind 32 starts at
  // octants 1 and 6 but is refused at 0 and 4.
  struct Case {
    int octant, kind;
    bool faceOpponent;
    int clip, hand;  // clip 0: refused; hand -1: unchanged (left here)
    bool end;
  } cases[] = {
      {5, 1, false, 22, -1, false}, {0, 4, false, 21, -1, false}, {1, 4, false, 21, 0, false},
      {6, 4, false, 26, 0, false},  {7, 4, false, 21, 1, false},  {4, 4, false, 20, -1, false},
      {1, 32, false, 24, 0, true},  {6, 32, false, 23, 1, true},  {4, 32, false, 0, 0, false},
      {0, 32, false, 0, 0, false},  {0, 2, false, 0, 0, false},
  };
  t_Player &p = Me();
  t_Action &a = p.m_action;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "octant " << c.octant << " kind " << c.kind);
    // Hand 1 is set before each call, which is why a row with hand -1 expects 1 afterwards.
    Ready(P::PhysJog, 1);
    const int started = a.SetActionFreestyleDribble(c.octant, c.kind);
    ASSERT_EQ(started, c.clip ? 1 : 0);
    if (!c.clip) continue;
    EXPECT_EQ(a.m_animation, c.clip);
    EXPECT_EQ(a.m_hand, c.hand < 0 ? 1 : c.hand);
    EXPECT_EQ(a.m_type, t_Action::ActionFreestyleDribble);
    EXPECT_TRUE(a.IsAction(32));
    // Among these rows only the kind 32 moves that start carry an end callback; the others must
    // leave the event null.
    EXPECT_EQ(p.m_events.m_endEvent, c.end ? fe_FreestyleDribbleEndFrame : nullptr);
  }
  // Facing an opponent the head-on move plays.
  p.m_faceOpponent = &Player[6];
  Ready(P::PhysJog, 1);
  // The table refuses octant 0 with kind 32, so the opponent set above is what lets it start.
  // Either of two clips is accepted.
  ASSERT_EQ(a.SetActionFreestyleDribble(0, 32), 1);
  EXPECT_TRUE(a.m_animation == 27 || a.m_animation == 28);
  p.m_faceOpponent = nullptr;
}

TEST_F(DribbleTest, LocomotionAfterASpecialMove) {
  // The ball changes the clip but not the gait: a walk end plays 239 with it and 356 without, both
  // in PhysWalk.
  struct Case {
    t_Action::SpecialEndType type;
    bool ball;
    int clip, phys;
    Callback frame;
  } cases[] = {
      {t_Action::SpecialEndWalk, true, 239, P::PhysWalk, fe_SpecialEndFrame},
      {t_Action::SpecialEndWalk, false, 356, P::PhysWalk, fe_SpecialEndFrame},
      {t_Action::SpecialEndJog, true, 42, P::PhysJog, fe_SpecialEndFrame},
      {t_Action::SpecialEndRun, false, 327, P::PhysJog, fe_SpecialEndFrame},
      {t_Action::SpecialEndCelebrate, true, 286, P::PhysStand, fe_SpecialCelebrationEndFrame},
      {t_Action::SpecialEndStand, true, 173, P::PhysStand, fe_SpecialEndFrame},
      {t_Action::SpecialEndStand, false, 286, P::PhysStand, fe_SpecialEndFrame},
  };
  t_Player &p = Me();
  t_Action &a = p.m_action;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " ball " << c.ball);
    // Set before the action starts, since the clip depends on it: a stand end gives 173 with the
    // ball and 286 without.
    p.m_personRecord.m_ball = c.ball ? &t_Ball::g_gameBall : nullptr;
    Ready(P::PhysStand, 0);
    a.m_dribbling = 0;
    // Cleared for each row, so that turbo found on afterwards was switched on by this call.
    p.m_playerPhysic.m_turbo = 0;
    ASSERT_EQ(a.SetSpecialEndAction(c.type), 1);
    EXPECT_EQ(a.m_animation, c.clip);
    EXPECT_EQ(a.m_type, t_Action::ActionSpecial);
    EXPECT_EQ(p.m_events.m_frameEvent, c.frame);
    // The trigger is half the number of the clip's last semantic frame: a last frame of 40 would
    // trigger at 20.
    EXPECT_EQ(p.m_events.m_triggerFrame, t_SemanticsFrame::LastFrame(&p, c.clip).m_frame / 2);
    EXPECT_EQ(p.m_playerPhysic.m_requestedPhysAction & 0xffff, uint32_t(c.phys));
    // A run end asks for PhysJog like a jog end; turbo is what tells the two apart.
    EXPECT_EQ(p.m_playerPhysic.m_turbo != 0, c.type == t_Action::SpecialEndRun);
  }
}

}  // namespace

namespace {

// The pickup cuts in when the pickup skill marked it, else blends over 4 frames.
TEST_F(DribbleTest, PickupBall) {
  t_Player &p = Me();
  t_Action &a = p.m_action;
  Kinematics *body = p.m_model->GetKinematics();
  for (int mark : {0, 1}) {
    a.ClearAction();
    // The stand is started and run first, so that the pickup has a clip to blend from.
    a.SetActionStand(0);
    Run(2);
    // This is the mark: 0 must give a blend, 1 a cut.
    p.m_state[1] = mark;
    ASSERT_EQ(a.SetActionPickupBall(227, SequenceInfo::Left), 1);
    EXPECT_EQ(a.m_animation, 227);
    EXPECT_EQ(a.m_hand, SequenceInfo::Left);
    EXPECT_EQ(a.m_type, t_Action::ActionSpecial);
    EXPECT_EQ(p.m_events.m_endEvent, static_cast<Callback>(fe_PickUpLooseBallEndFrame));
    EXPECT_EQ(p.m_playerPhysic.m_hand, 1);
    p.m_model->Update(kTick);
    // One tick after the start a 4-frame blend is still under way, so a running segue shows the
    // blend and its absence the cut.
    EXPECT_EQ(body->IsSegueRunning(), mark == 0) << mark;
  }
  // The last pass leaves the mark at 1, so it is put back.
  p.m_state[1] = 0;
}

}  // namespace
