// The starters of the shots, passes, catches and defensive moves on the stand-in disc's clips:
// what each plays and arms, and the refusals and special cases of the moves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/ai/action.h"
#include "game/ai/gamestate.h"
#include "game/ai/lockcollision.h"
#include "game/ai/passcoach.h"
#include "game/ai/playerevent.h"
#include "game/ai/skill.h"
#include "libraries/animation/AnimAction.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using P = PersonPhysic;
using H = SequenceInfo::Hand;
using Callback = void (*)(t_Player *);

// The frame a starter arms.
enum Trigger { None, FirstJump, LastJump, FirstBall, LastBall, Frame0 };

int TriggerValue(t_Player &p, Trigger t, int clip) {
  switch (t) {
    case FirstJump: return t_Frame(t_SemanticsFrame::FirstJumpFrame(&p, clip)).Value();
    case LastJump: return t_Frame(t_SemanticsFrame::LastJumpFrame(&p, clip)).Value();
    case FirstBall: return t_Frame(t_SemanticsFrame::FirstBallFrame(&p, clip)).Value();
    case LastBall: return t_Frame(t_SemanticsFrame::LastBallFrame(&p, clip)).Value();
    case Frame0: return 0;
    default: return -1;
  }
}

class MovesTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    t_Player &p = Me();
    ASSERT_GE(p.Height(), 78);
    p.m_personality = m_personality;
    p.m_aiType = t_Player::AIComputer;
  }
  void TearDown() override {
    Me().m_personRecord.m_passKind = Me().m_personRecord.m_catchKind = 0;
    Me().m_playerRecord.m_lockedCollision->Init();
    ActionTest::TearDown();
  }
  static t_Player &Me() { return Player[1]; }

  int8_t m_personality[24] = {};
};

// Every starter from a standing player: the clip, hand, blend and animation flags, XZ flag, the
// frame event and end callback, the forced phys action, the critical window, type and flag bit.
TEST_F(MovesTest, StarterTable) {
  struct Case {
    const char *what;
    std::function<int(t_Action &)> start;
    int clip, hand, blend;
    uint16_t flags;
    int xz;
    Trigger trigger;
    Callback frame, end;
    int phys;
    bool window;
    int type;
  };
  constexpr uint16_t kSegue = AnimAction::FlagSegueNewTranslation;
  const H L = SequenceInfo::Left, R = SequenceInfo::Right;
  const Case cases[] = {
      {"jump shot", [&](t_Action &a) { return a.SetActionJumpShot(0, L); }, 60, 1, 6, 0, 1,
       FirstJump, fe_JumpShotFirstJumpFrame, fe_JumpShotEndFrame, P::PhysStand, true, 12},
      {"jump shot kind 2", [&](t_Action &a) { return a.SetActionJumpShot(2, R); }, 18, 0, 6, 0, 1, FirstJump,
       fe_JumpShotFirstJumpFrame, fe_JumpShotEndFrame, P::PhysStand, true, 12},
      {"jump shot kind 7", [&](t_Action &a) { return a.SetActionJumpShot(7, R); }, 96, 0, 6, 0, 1, FirstJump,
       fe_JumpShotFirstJumpFrame, fe_JumpShotEndFrame, P::PhysStand, true, 12},
      {"hook shot", [&](t_Action &a) { return a.SetActionHookShot(5, L); }, 29, 1, 9, 0, 1, FirstJump,
       fe_JumpShotFirstJumpFrame, fe_JumpShotEndFrame, P::PhysStand, true, 12},
      {"pump fake", [&](t_Action &a) { return a.SetActionFakePump(5, R); }, 57, 0, 0, 0, 1, None, nullptr,
       fe_DefaultEndFrame, P::PhysStand, false, 13},
      {"dunk", [&](t_Action &a) { return a.SetActionDunk(100, L); }, 100, 1, 6, kSegue, 1, FirstJump,
       fe_DunkBallJumpFrame, fe_DunkBallEndFrame, P::PhysJog, true, 15},
      {"layup", [&](t_Action &a) { return a.SetActionLayup(101, R); }, 101, 0, 6, kSegue, 1, LastBall,
       fe_LayupBallReleaseFrame, nullptr, P::PhysJog, true, 14},
      {"alley-oop pass", [&](t_Action &a) { return a.SetActionAlleyOopPass(60, R); }, 60, 0, 9, 0, 1, LastBall,
       fe_AlleyOopPassBallReleaseFrame, nullptr, P::PhysStand, true, 6},
      {"alley-oop dunk", [&](t_Action &a) { return a.SetActionAlleyOopDunk(183, L); }, 183, 1, 0, 0, 1, FirstJump,
       fe_AlleyOopDunkJumpFrame, nullptr, P::PhysJog, true, 15},
      {"put-back dunk", [&](t_Action &a) { return a.SetActionFollowUpDunk(R); }, 0, 0, 0, 0, 1, Frame0,
       fe_FollowUpDunkJumpFrame, nullptr, P::PhysStand, true, 15},
      {"tip-in", [&](t_Action &a) { return a.SetActionTipIn(L); }, 229, 1, 0, 0, 1, FirstJump, fe_TipInJumpFrame,
       nullptr, P::PhysStand, true, 15},
      {"pass", [&](t_Action &a) { return a.SetActionPass(60, R); }, 60, 0, 5, 0, 1, LastBall,
       fe_PassBallReleaseFrame, nullptr, P::PhysStand, true, 6},
      {"jump-shot pass", [&](t_Action &a) { return a.SetActionJumpShotPass(95, L, t_Frame()); }, 95, 1, 9, 0, 0,
       LastBall, fe_PassBallReleaseFrame, nullptr, P::PhysStand, true, 6},
      {"catch", [&](t_Action &a) { return a.SetActionCatchBall(227, L, P::PhysWalk); }, 227, 1, 4, 0, 1, FirstBall,
       fe_CaughtBallFrame, fe_DefaultEndFrame, P::PhysWalk, false, 7},
      {"steal running", [&](t_Action &a) { return a.SetActionStealBall(215, R); }, 215, 0, 2, 0, 1, FirstBall,
       fe_StealBallCheckFrame, fe_StealBallEndFrame, P::PhysRun, true, 17},
      {"steal standing", [&](t_Action &a) { return a.SetActionStealBall(214, R); }, 214, 0, 2, 0, 1, FirstBall,
       fe_StealBallCheckFrame, fe_StealBallEndFrame, P::PhysStand, true, 17},
      {"block", [&](t_Action &a) { return a.SetActionBlockShot(0, R, P::PhysJog); }, 0, 0, 3, 0, 1, FirstJump,
       fe_BlockShotExpression, fe_DefaultEndFrame, P::PhysJog, true, 18},
      // The box-out has no jump, so its catch is armed at its first ball frame, which it lacks:
      // it never reaches for the ball.
      {"box-out", [&](t_Action &a) { return a.SetActionBoxout(); }, 252, 0, 9, 0, 1, None,
       fe_ReboundBallCatchFrame, nullptr, P::PhysStand, false, 21},
      {"rebound", [&](t_Action &a) { return a.SetActionReboundBall(229, L); }, 229, 1, 9, 0, 1, FirstJump,
       fe_ReboundBallJumpFrame, nullptr, P::PhysStand, true, 19},
      // A clip without a jump catches at its first ball frame.
      {"rebound without a jump", [&](t_Action &a) { return a.SetActionReboundBall(214, R); }, 214, 0, 9, 0, 1,
       FirstBall, fe_ReboundBallCatchFrame, nullptr, P::PhysStand, true, 19},
      {"push standing", [&](t_Action &a) { return a.SetActionPush(); }, 205, 0, 9, 0, 1, None, nullptr,
       fe_IntentionalFoulEndFrame, P::PhysStand, true, 16},
      {"screen kind 0", [&](t_Action &a) { return a.SetActionPick(0, R); }, 330, 0, 9, 0, 0, None, nullptr,
       fe_PickEndFrame, P::PhysStand, false, 11},
      {"screen kind 1", [&](t_Action &a) { return a.SetActionPick(1, L); }, 331, 1, 9, 0, 0, None, nullptr,
       fe_PickEndFrame, P::PhysStand, false, 11},
      // The held screen has no end: it lasts until another action replaces it.
      {"screen kind 2", [&](t_Action &a) { return a.SetActionPick(2, R); }, 292, 0, 9, 0, 0, None, nullptr, nullptr,
       P::PhysStand, false, 11},
  };
  t_Player &p = Me();
  t_Action &a = p.m_action;
  Kinematics *body = p.m_model->GetKinematics();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    a.ClearAction();
    ASSERT_EQ(a.SetActionStand(0), 1);
    Run(3);
    p.m_playerPhysic.ForceAction(P::PhysStand);
    ASSERT_EQ(c.start(a), 1);
    EXPECT_EQ(a.m_animation, c.clip);
    EXPECT_EQ(a.m_hand, c.hand);
    EXPECT_EQ(a.m_xzTranslation, c.xz);
    EXPECT_EQ(a.m_type, c.type);
    EXPECT_EQ(a.m_flags, uint64_t(1) << c.type);
    const t_Event<t_Player, int> &e = p.m_events;
    EXPECT_EQ(e.m_eventAnimation, c.clip);
    EXPECT_EQ(e.m_frameEvent, c.frame);
    EXPECT_EQ(e.m_endEvent, c.end);
    const int trigger = TriggerValue(p, c.trigger, c.clip);
    EXPECT_EQ(e.m_triggerFrame, trigger);
    if (c.trigger != None) EXPECT_GE(trigger, 0);
    EXPECT_EQ(p.m_playerPhysic.m_requestedPhysAction & 0xffff, uint32_t(c.phys));
    EXPECT_EQ(p.m_playerPhysic.m_hand, c.hand);
    const AnimSemantics *record = p.m_model->GetSemantics(c.clip);
    const int first = c.window && record ? record->GetEventFrameFirst(AnimSemantics::EventCritical) : -1;
    EXPECT_EQ(a.m_criticalFirst, first);
    // The clip is queued: it blends in over the blend frames with the starter's flags (mirrored for
    // the left hand).
    p.m_model->Update(kTick);
    EXPECT_EQ(body->GetAction().m_clip, c.clip);
    const uint16_t mirror = c.hand ? AnimAction::FlagMirrored : 0;
    EXPECT_EQ(body->GetAction().m_flags & (kSegue | AnimAction::FlagMirrored), c.flags | mirror);
    if (c.blend > 0 && !(c.type == 18)) {
      EXPECT_TRUE(body->IsSegueRunning());
      EXPECT_NEAR(body->GetSegueLength(), float(c.blend) / 30.0f, 1e-4f);
    }
  }
}

// The jump shot's clip by kind; kind 3 decides with the random number already drawn.
TEST_F(MovesTest, JumpShotKinds) {
  t_Action &a = Me().m_action;
  BallPlayerSkill *skill = Me().m_ballSkill;
  ASSERT_NE(skill, nullptr);
  struct Case {
    int kind;
    uint32_t state;  // the generator's state: state % 100 is the last draw
    int clip;
    int jumpShotFlag;
  } cases[] = {{0, 0, 60, 1}, {5, 0, 60, 1}, {2, 0, 18, 0}, {7, 0, 96, 0},
               {3, 39, 60, 0}, {3, 40, 95, 0}, {3, 199, 95, 0}, {3, 100, 60, 0}};
  for (const Case &c : cases) {
    a.ClearAction();
    Random.SetState(c.state);
    skill->m_jumpShot = 7;
    ASSERT_EQ(a.SetActionJumpShot(c.kind, SequenceInfo::Right), 1) << c.kind;
    EXPECT_EQ(a.m_animation, c.clip) << c.kind << " " << c.state;
    EXPECT_EQ(skill->m_jumpShot, c.jumpShotFlag) << c.kind;
    EXPECT_EQ(Random.GetState(), c.state) << "no new number is drawn";
  }
}

// A dunk asked while the body still blends is refused and leaves him at full length.
TEST_F(MovesTest, DunkWhileBlendingIsRefusedAtFullScale) {
  t_Player &p = Me();
  t_Action &a = p.m_action;
  Kinematics *body = p.m_model->GetKinematics();
  a.ClearAction();
  ASSERT_EQ(a.SetActionStand(0), 1);
  Run(2);
  ASSERT_EQ(a.SetActionBoxout(), 1);
  p.m_model->Update(kTick);
  ASSERT_TRUE(a.InTransition());
  p.m_playerPhysic.SetScale(Vec3(1.3f, 1.0f, 1.3f));
  body->SetTranslationScale(Vec3(1.3f, 1.0f, 1.3f));
  EXPECT_EQ(a.SetActionDunk(100, SequenceInfo::Right), 0);
  EXPECT_EQ(a.m_type, t_Action::ActionBoxout);
  EXPECT_EQ(p.m_playerPhysic.m_scale, Vec3::ONES);
  EXPECT_EQ(body->m_translationScale, Vec3::ONES);
}

// A computer dunker celebrates by his personality's chance, never in game types 4 and 5; a
// celebrating dunk reads no critical window. A human never celebrates.
TEST_F(MovesTest, DunkCelebration) {
  t_Player &p = Me();
  t_Action &a = p.m_action;
  struct Case {
    int chance;
    uint32_t gameType;
    bool human;
    bool celebrates;
  } cases[] = {{0, 0, false, false}, {100, 0, false, true}, {100, 4, false, false},
               {100, 5, false, false}, {100, 0, true, false}};
  const AnimSemantics *record = p.m_model->GetSemantics(100);
  ASSERT_NE(record, nullptr);
  for (const Case &c : cases) {
    m_personality[23] = int8_t(c.chance);
    overlay->m_gameType = c.gameType;
    p.m_aiType = c.human ? t_Player::AIHuman : t_Player::AIComputer;
    for (int i = 0; i < 20; ++i) {
      a.ClearAction();
      p.m_model->StopAnimation();
      ASSERT_EQ(a.SetActionDunk(100, SequenceInfo::Right), 1);
      EXPECT_EQ(p.m_events.m_endEvent, c.celebrates ? fe_SpecialCelebrationEndFrame : fe_DunkBallEndFrame)
          << c.chance << " " << c.gameType;
      EXPECT_EQ(a.m_criticalFirst, c.celebrates ? -1 : record->GetEventFrameFirst(AnimSemantics::EventCritical));
    }
  }
}

TEST_F(MovesTest, RefusalsAndSpecialMoves) {
  t_Player &p = Me();
  t_Action &a = p.m_action;
  // A guard asked for the put-back dunk loses what he did and gets nothing.
  t_Player &guard = Player[0];
  ASSERT_LT(guard.Height(), 78);
  ASSERT_EQ(guard.m_action.SetActionBoxout(), 1);
  EXPECT_EQ(guard.m_action.SetActionFollowUpDunk(SequenceInfo::Right), 0);
  EXPECT_EQ(guard.m_action.m_type, t_Action::ActionNone);
  EXPECT_EQ(guard.m_events.m_endEvent, nullptr);

  // While a critical special move runs, only a pass or a jump shot may start.
  a.ClearAction();
  a.SetActionFlag(t_Action::ActionShot);
  a.m_flags |= uint64_t(1) << t_Action::ActionSpecial;
  ASSERT_TRUE(a.IsActionCritical());
  const uint64_t special = a.m_flags;
  EXPECT_EQ(a.SetActionHookShot(0, SequenceInfo::Right), 0);
  EXPECT_EQ(a.SetActionDunk(100, SequenceInfo::Right), 0);
  EXPECT_EQ(a.SetActionCatchBall(227, SequenceInfo::Right, P::PhysStand), 0);
  EXPECT_EQ(a.m_flags, special);
  EXPECT_EQ(a.SetActionPass(60, SequenceInfo::Right), 1);
  a.m_flags = special;
  EXPECT_EQ(a.SetActionJumpShot(0, SequenceInfo::Right), 1);

  // A second steal is refused even outside the first one's critical window.
  a.ClearAction();
  ASSERT_EQ(a.SetActionStealBall(214, SequenceInfo::Right), 1);
  Run(1);
  a.m_criticalFirst = a.m_criticalLast = 100;
  ASSERT_FALSE(a.IsActionCritical());
  EXPECT_EQ(a.SetActionStealBall(214, SequenceInfo::Right), 0);
  // Push and screens refuse a sub-critical action; a box-out does not.
  a.ClearAction();
  a.SetActionFlag(t_Action::ActionReboundCatch);
  ASSERT_TRUE(a.IsActionSubCritical());
  EXPECT_EQ(a.SetActionPush(), 0);
  EXPECT_EQ(a.SetActionPick(0, SequenceInfo::Right), 0);
  EXPECT_EQ(a.SetActionStealBall(214, SequenceInfo::Right), 0);
  EXPECT_EQ(a.SetActionBoxout(), 1);
  // Any other screen kind plays the clip he has.
  a.ClearAction();
  ASSERT_EQ(a.SetActionBoxout(), 1);
  EXPECT_EQ(a.SetActionPick(5, SequenceInfo::Right), 1);
  EXPECT_EQ(a.m_animation, 252);
  EXPECT_EQ(p.m_events.m_endEvent, nullptr);
}

// A pass out of a locked post-up and a catch inside one move the lock's phase.
TEST_F(MovesTest, PassAndCatchInALock) {
  t_Player &p = Me();
  t_Action &a = p.m_action;
  LockedCollision &lock = *p.m_playerRecord.m_lockedCollision;
  p.m_personRecord.m_passKind = 4;
  a.ClearAction();
  ASSERT_EQ(a.SetActionPass(60, SequenceInfo::Right), 1);
  EXPECT_EQ(lock.m_phase, LockedCollision::PhasePassingOut);
  EXPECT_EQ(a.m_criticalFirst, -1);
  EXPECT_EQ(p.m_events.m_frameEvent, static_cast<Callback>(fe_PassBallReleaseFrame));

  p.m_personRecord.m_catchKind = 1;
  a.ClearAction();
  ASSERT_EQ(a.SetActionCatchBall(227, SequenceInfo::Left, P::PhysStand), 1);
  EXPECT_EQ(lock.m_phase, LockedCollision::PhaseCatchingIn);
  EXPECT_EQ(p.m_events.m_frameEvent, nullptr);
  EXPECT_EQ(p.m_events.m_triggerFrame, -1);
  EXPECT_EQ(p.m_events.m_endEvent, fe_LockTransitionEndFrame);
  EXPECT_EQ(a.m_footLocked, 0);

  // At the free-throw line an ordinary catch plants the foot opposite the catching hand.
  p.m_personRecord.m_catchKind = 0;
  GameState.m_state = t_GameState::FreeThrow;
  a.ClearAction();
  ASSERT_EQ(a.SetActionCatchBall(227, SequenceInfo::Left, P::PhysStand), 1);
  EXPECT_EQ(a.m_footLocked, 1);
  EXPECT_EQ(p.m_events.m_frameEvent, fe_CaughtBallFrame);
}

}  // namespace
