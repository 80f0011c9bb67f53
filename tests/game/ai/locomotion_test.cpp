// Players walking, running, stopping and turning on the stand-in disc's clips: the goto steers the
// physics, the physics asks the action layer through the change-action callback, the starters and
// the turn clips play.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/ai/action.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/passcoach.h"
#include "game/ai/personai.h"
#include "game/ai/fatigue.h"
#include "game/ai/playerevent.h"
#include "game/sound/SoundFX.h"
#include "libraries/animation/AnimClip.h"
#include "tests/game/ai/action_fixture.h"

namespace {

using P = PersonPhysic;

void MakeHuman(t_Player &p) {
  p.m_pad = 0;
  p.m_aiType = t_Player::AIHuman;
}

class GotoTest : public ActionTest {
 protected:
  void TearDown() override {
    Fatigue.Init(true);
    ActionTest::TearDown();
  }

  // What the run of a computer player sent 300 in behind him went through.
  struct Trace {
    std::set<int> clips;        // the action's clips
    std::set<int> types;        // the action's types
    int firstTransition = -1;   // the first turn clip
    float turn = 0.0f;
    float topSpeed = 0.0f;      // the loco motion's target speed, in/s
    bool slowedInside80 = false;
    float finalDistance = 1e9f;
    int finalType = -1;
    int finalClip = -1;
  };

  // A spot in the offence's front court, and one in its back court.
  static Vec3 Front() { return Vec3(100.0f * float(t_Basket::GetDirection()), 0.0f, 150.0f); }
  static Vec3 Back() { return Vec3(-300.0f * float(t_Basket::GetDirection()), 0.0f, 150.0f); }

  Trace SendBehind(t_Player &p, const Vec3 &from, int ticks) {
    PlaceAt(p, from, 0.0f);
    p.m_playerPhysic.ForceAction(P::PhysStand);
    p.m_playerPhysic.m_target = Vec3(from.x, 0.0f, from.z - 300.0f);
    Trace t;
    t_PlayerPhysic &ph = p.m_playerPhysic;
    // The gait is chosen for the whole way when the goal is set.
    ph.GetCPUGotoActionType();
    for (int i = 0; i < ticks; ++i) {
      ph.m_target = Vec3(from.x, 0.0f, from.z - 300.0f);
      ph.GotoStop(7, false);
      Tick();
      ph.UpdateTurbo();
      const t_Action &a = p.m_action;
      t.clips.insert(a.m_animation);
      t.types.insert(a.m_type);
      if (a.m_type == t_Action::ActionTransition && t.firstTransition < 0) {
        t.firstTransition = a.m_animation;
        t.turn = a.m_transitionTurn;
      }
      if (a.m_type == t_Action::ActionMove) t.topSpeed = std::fmax(t.topSpeed, a.m_targetSpeed);
      const float d = ph.CalcDistanceToTarget();
      if (d < 80.0f && (ph.m_currentPhysAction & P::PhysDecel)) t.slowedInside80 = true;
    }
    t.finalDistance = ph.CalcDistanceToTarget();
    t.finalType = p.m_action.m_type;
    t.finalClip = p.m_action.m_animation;
    return t;
  }
};

// Offence (team 0) player: the turn clip first, the loco motion (jog clip field, type 3) at a run,
// braking inside 80 in, standing within 18 in.
TEST_F(GotoTest, TurnsRunsSlowsAndStandsAtASpotBehindHim) {
  t_Player &p = Player[1];
  ASSERT_FALSE(t_Court::IsInBackCourt(Front()));
  const Trace t = SendBehind(p, Front(), 240);
  EXPECT_EQ(t.firstTransition, 354);
  EXPECT_FLOAT_EQ(t.turn, 180.0f);
  EXPECT_TRUE(t.clips.count(289));
  EXPECT_TRUE(t.types.count(t_Action::ActionMove));
  EXPECT_GE(t.topSpeed, 215.0f);
  EXPECT_LE(t.topSpeed, 300.0f);
  EXPECT_TRUE(t.slowedInside80);
  EXPECT_LT(t.finalDistance, 18.0f * p.GetScale().x);
  EXPECT_EQ(t.finalType, t_Action::ActionStand);
  EXPECT_EQ(t.finalClip, 286);
}

TEST_F(GotoTest, WithoutTurboHeJogs) {
  t_Player &p = Player[1];
  Fatigue.m_turbo[p.m_team][p.m_rosterSlot] = 0.0f;
  const Trace t = SendBehind(p, Front(), 240);
  EXPECT_EQ(t.firstTransition, 354);
  EXPECT_FLOAT_EQ(t.topSpeed, 210.0f);
  EXPECT_LT(t.finalDistance, 18.0f * p.GetScale().x);
}

TEST_F(GotoTest, InTheBackCourtTheTurnIs349) {
  t_Player &p = Player[1];
  ASSERT_TRUE(t_Court::IsInBackCourt(Back()));
  const Trace t = SendBehind(p, Back(), 30);
  EXPECT_EQ(t.firstTransition, 349);
}

// A defender (team 1) ends on the defensive stance or one of its variants.
TEST_F(GotoTest, ADefenderStandsInHisStance) {
  t_Player &p = Player[6];
  const Trace t = SendBehind(p, Front(), 240);
  EXPECT_LT(t.finalDistance, 18.0f * p.GetScale().x);
  EXPECT_EQ(t.finalType, t_Action::ActionStand);
  EXPECT_TRUE(t.finalClip == 325 || (t.finalClip >= 264 && t.finalClip <= 267)) << t.finalClip;
}

// With the target ahead he starts at once; a computer player closer to his target than the turn
// clip's travel and 24 in goes there without it.
TEST_F(GotoTest, NoTransitionAheadOrCloseToTheTarget) {
  t_Player &p = Player[1];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  const AnimClip *turn = p.m_model->GetKinematics()->GetClipLibrary()->GetAnimationClip(354);
  ASSERT_NE(turn, nullptr);
  const float reach = turn->GetDistance() + 24.0f;
  struct Case {
    float dz;
    bool transition;
  } cases[] = {{+300.0f, false}, {-300.0f, true}, {-(reach + 1.0f), true}, {-(reach - 1.0f), false}, {-40.0f, reach <= 40.0f}};
  for (const Case &c : cases) {
    PlaceAt(p, Front(), 0.0f);
    ph.ForceAction(P::PhysStand);
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    ph.m_target = Front() + Vec3(0.0f, 0.0f, c.dz);
    ph.m_targetDirection = ph.CalcDirectionToTarget();
    EXPECT_EQ(p.m_action.HaveTransition(P::PhysJog), c.transition) << c.dz;
  }
  EXPECT_EQ(p.m_action.m_transitionClip, 354);
}

// During a turn clip every request waits except a stand or a strafe move.
TEST_F(GotoTest, ATransitionRefusesARunButAStandInterruptsIt) {
  t_Player &p = Player[1];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  PlaceAt(p, Front(), 0.0f);
  ph.ForceAction(P::PhysStand);
  ph.m_target = Front() + Vec3(0.0f, 0.0f, -300.0f);
  ph.m_targetDirection = ph.CalcDirectionToTarget();
  ph.SetTargetAction(P::PhysJog);
  Tick();
  ASSERT_EQ(p.m_action.m_type, t_Action::ActionTransition);
  ASSERT_EQ(ph.m_currentPhysAction, uint32_t(P::PhysJog));
  for (int i = 0; i < 5; ++i) {
    ph.SetTargetAction(P::PhysRun);  // a turbo jog
    Tick();
    EXPECT_EQ(p.m_action.m_type, t_Action::ActionTransition) << i;
    EXPECT_EQ(ph.m_currentPhysAction, uint32_t(P::PhysJog)) << i;
  }
  ph.SetTargetAction(P::PhysStand);
  Tick();
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
  EXPECT_EQ(ph.m_currentPhysAction, uint32_t(P::PhysStand));
  EXPECT_EQ(ph.m_preUpdate, nullptr);
}

// The ball holder's start toward his left plays 231 mirrored and dribbles on in the other hand.
TEST_F(GotoTest, ABallHoldersSideStartEndsInTheOtherHand) {
  t_Player &p = Player[1];
  GiveBall(p);
  t_PlayerPhysic &ph = p.m_playerPhysic;
  PlaceAt(p, Front(), 0.0f);
  ph.ForceAction(P::PhysStand);
  ph.ForceHand(0);
  p.m_action.SetHand(0);
  ph.m_target = Front() + Vec3(-300.0f, 0.0f, 0.0f);  // heading -90: quadrant 3
  ph.m_targetDirection = ph.CalcDirectionToTarget();
  ASSERT_TRUE(ChangeAction(&p, P::PhysJog));
  EXPECT_EQ(p.m_action.m_animation, 231);
  EXPECT_FLOAT_EQ(p.m_action.m_transitionTurn, 90.0f);
  EXPECT_TRUE(p.m_action.InRightHand());
  // Target at +90 instead: the mirrored start.
  p.m_action.ClearAction();
  ph.ForceAction(P::PhysStand);
  p.m_action.SetActionStand(0);
  ph.m_target = Front() + Vec3(300.0f, 0.0f, 0.0f);
  ph.m_targetDirection = ph.CalcDirectionToTarget();
  ph.SetTargetAction(P::PhysJog);
  Tick();
  ASSERT_EQ(p.m_action.m_type, t_Action::ActionTransition);
  EXPECT_EQ(p.m_action.m_animation, 231);
  EXPECT_FLOAT_EQ(p.m_action.m_transitionTurn, -90.0f);
  EXPECT_TRUE(p.m_action.InLeftHand());
  for (int i = 0; i < 40 && p.m_action.m_type == t_Action::ActionTransition; ++i) {
    ph.m_targetDirection = ph.CalcDirectionToTarget();
    ph.SetTargetAction(P::PhysJog);
    Tick();
  }
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionMove);
  EXPECT_EQ(p.m_action.m_animation, 42);  // the dribbling jog
  EXPECT_TRUE(p.m_action.InRightHand());
  EXPECT_EQ(ph.m_hand, 0);
}

// The stand's clip by ball, energy, rebound and match state.
TEST_F(ActionTest, StandClipDecisions) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  struct Case {
    const char *what;
    bool ball;
    bool dribbling;
    float energy;
    t_GameState::State state;
    int clip;
  } cases[] = {
      {"dribbling", true, true, 1.0f, t_GameState::InPlay, 31},
      {"holding", true, false, 1.0f, t_GameState::InPlay, 173},
      {"tired", false, false, 0.19f, t_GameState::InPlay, 353},
      {"fresh", false, false, 0.2f, t_GameState::InPlay, 286},
      {"free throw with the ball", true, true, 1.0f, t_GameState::FreeThrow, 16},
      {"free throw without", false, false, 0.19f, t_GameState::FreeThrow, 286},
      {"tip-off", true, false, 1.0f, t_GameState::TipOff, 286},
      {"game over", false, false, 1.0f, t_GameState::GameOver, 286},
  };
  // The tired stand follows the stored energy only with fatigue on.
  overlay->m_options.m_option[LowmemGameOptions::Fatigue] = 1;
  for (const Case &c : cases) {
    if (c.ball) {
      GiveBall(p);
    } else {
      p.m_personRecord.m_ball = nullptr;
      t_Ball::g_gameBall.m_ai.m_holder = nullptr;
    }
    Fatigue.m_energy[p.m_team][p.m_rosterSlot] = c.energy;
    GameState.m_state = c.state;
    a.ClearAction();
    a.SetDribbleState(c.dribbling);
    EXPECT_EQ(a.SetActionStand(0), 1) << c.what;
    EXPECT_EQ(a.m_animation, c.clip) << c.what;
    EXPECT_EQ(a.m_type, t_Action::ActionStand) << c.what;
    EXPECT_EQ(a.m_flags, uint64_t(2)) << c.what;
  }
  Fatigue.Init(true);
}

// A defender's stance follows the ball holder and the man he guards.
TEST_F(ActionTest, DefensiveStances) {
  t_Player &d = Player[5];  // guards Player[0]
  t_Player &man = *d.GetPlayerIDefend();
  t_Player &holder = Player[2];
  ASSERT_NE(&man, &holder);
  t_Action &a = d.m_action;
  auto stand = [&]() {
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    a.ClearAction();
    a.SetActionStand(0);
    return a.m_animation;
  };
  GiveBall(holder);
  // The holder far from the rim, the man 30 in away across the line to the ball: 265, mirrored on
  // the court's side where z times the attack direction is positive.
  const float dir = float(t_Basket::GetDirection());
  PlaceAt(holder, Vec3(-200.0f * dir, 0.0f, 0.0f), 0.0f);
  PlaceAt(d, Vec3(100.0f * dir, 0.0f, 100.0f * dir), 0.0f);
  PlaceAt(man, Vec3(100.0f * dir, 0.0f, 130.0f * dir), 0.0f);
  EXPECT_EQ(stand(), 265);
  EXPECT_TRUE(a.InLeftHand());
  PlaceAt(d, Vec3(100.0f * dir, 0.0f, -100.0f * dir), 0.0f);
  PlaceAt(man, Vec3(100.0f * dir, 0.0f, -130.0f * dir), 0.0f);
  EXPECT_EQ(stand(), 265);
  EXPECT_TRUE(a.InRightHand());
  // The man on the line to the ball: 266.
  PlaceAt(man, Vec3(0.0f, 0.0f, -70.0f * dir), 0.0f);
  EXPECT_EQ(stand(), 266);
  // The man far away and the holder near the rim: 264, which sets the guarding mark.
  PlaceAt(man, Vec3(-400.0f * dir, 0.0f, 250.0f), 0.0f);
  PlaceAt(holder, Vec3(420.0f * dir, 0.0f, 0.0f), 0.0f);
  d.m_state[0] = 0;
  EXPECT_EQ(stand(), 264);
  EXPECT_EQ(d.m_state[0], 1);
  // The help defender near the basket in play: 267.
  DefenseJob::m_pHelpDefender = &d;
  EXPECT_EQ(stand(), 267);
  DefenseJob::m_pHelpDefender = nullptr;
  // No holder: 264 for the pass's receiver, else the stance.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  holder.m_personRecord.m_ball = nullptr;
  EXPECT_EQ(stand(), 325);
  PassingCoach.m_receiver = &d;
  EXPECT_EQ(stand(), 264);
  PassingCoach.m_receiver = nullptr;
}

// A human still running fast brakes first and gets his stand once the loco motion is slow.
TEST_F(ActionTest, AHumanRunningOnBrakesBeforeHeStands) {
  t_Player &p = Player[1];
  MakeHuman(p);
  t_Action &a = p.m_action;
  ASSERT_EQ(a.SetActionJog(0), 1);
  a.m_locoMotion.SetSpeed(200.0f);
  EXPECT_EQ(a.SetActionStand(6), 0);
  EXPECT_EQ(a.m_type, t_Action::ActionMove);
  EXPECT_FLOAT_EQ(a.m_targetSpeed, 0.0f);
  EXPECT_FLOAT_EQ(a.m_acceleration, 260.0f);
  a.m_locoMotion.SetSpeed(30.0f);
  EXPECT_EQ(a.SetActionStand(6), 1);
  EXPECT_EQ(a.m_type, t_Action::ActionStand);
}

// Retargeting the loco motion; the approach rates; the run speed by rating.
TEST_F(ActionTest, LocoMotionSpeedsAndRates) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  ASSERT_EQ(a.SetActionMove(100.0f, 0), 1);
  EXPECT_TRUE(a.IsActionWalking());
  // Critical now, yet the same loco motion only takes the new speed.
  a.m_flags |= uint64_t(1) << t_Action::ActionShot;
  a.m_criticalFirst = -1;
  EXPECT_EQ(a.SetActionMove(210.0f, 0), 1);
  EXPECT_FLOAT_EQ(a.m_acceleration, 150.0f);  // a computer player from walk to jog
  EXPECT_TRUE(a.IsActionJogging());
  a.m_flags = uint64_t(1) << 3;
  MakeHuman(p);
  a.SetActionMove(100.0f, 0);
  EXPECT_FLOAT_EQ(a.m_acceleration, 300.0f);  // a human
  struct Case {
    int rating;
    float speed;
  } runs[] = {{25, 215.0f}, {40, 215.0f}, {70, 257.5f}, {100, 300.0f}, {120, 300.0f}};
  int8_t ratings[20] = {};
  const int8_t *saved = p.m_ratings;
  p.m_ratings = ratings;
  for (const Case &c : runs) {
    ratings[14] = int8_t(c.rating);
    a.SetActionRun(0);
    EXPECT_FLOAT_EQ(a.m_targetSpeed, c.speed) << c.rating;
    EXPECT_TRUE(a.IsActionRunning());
  }
  p.m_ratings = saved;
}

TEST_F(ActionTest, AStandingStartJumpsTo70Percent) {
  t_Action &a = Player[1].m_action;
  ASSERT_EQ(a.SetActionJog(6), 1);
  EXPECT_FLOAT_EQ(a.m_locoMotion.GetSpeed(), 147.0f);
  EXPECT_EQ(a.m_animation, 289);
  EXPECT_EQ(a.m_flags, uint64_t(1) << 3);
}

TEST_F(ActionTest, RunStartSoundOnceInTenStarts) {
  t_Player &p = Player[1];
  const uint32_t before = soundFX.m_triggered[SfxRunStart];
  int sounds = 0;
  for (int i = 0; i < 400; ++i) {
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    const uint32_t n = soundFX.m_triggered[SfxRunStart];
    p.m_action.SetActionRun(0);
    sounds += soundFX.m_triggered[SfxRunStart] - n;
    // Already running: never.
    const uint32_t m = soundFX.m_triggered[SfxRunStart];
    p.m_action.SetActionRun(0);
    EXPECT_EQ(soundFX.m_triggered[SfxRunStart], m);
  }
  EXPECT_GT(sounds, 15);
  EXPECT_LT(sounds, 70);
  EXPECT_GE(soundFX.m_triggered[SfxRunStart], before);
}

// Starters that always or sometimes refuse.
TEST_F(ActionTest, Refusals) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  EXPECT_EQ(a.SetActionStrafeStand(6), 0);
  // A bend move without the ball clears the action and refuses.
  a.SetActionJog(0);
  EXPECT_EQ(a.SetActionBendMove(9), 0);
  EXPECT_EQ(a.m_type, t_Action::ActionNone);
  // A side step of an unknown kind likewise.
  a.SetActionStand(0);
  EXPECT_EQ(a.SetActionStep(2, 1), 0);
  EXPECT_EQ(a.m_type, t_Action::ActionNone);
  EXPECT_EQ(a.SetActionStep(1, 1), 1);
  EXPECT_EQ(a.m_animation, 256);
  EXPECT_TRUE(a.InLeftHand());
  EXPECT_TRUE(a.IsActionSubCritical());
  // The decel wants a fast loco motion.
  a.ClearAction();
  a.SetActionStand(0);
  EXPECT_EQ(a.SetActionDecel(0), 0);
  a.SetActionRun(0);
  a.m_locoMotion.SetSpeed(250.0f);
  EXPECT_EQ(a.SetActionDecel(0), 1);
  // A limp or a trot with the ball.
  GiveBall(p);
  a.ClearAction();
  EXPECT_EQ(a.SetActionWalkLimp(6), 0);
  EXPECT_EQ(a.SetActionTrot(6), 0);
  // A breakdown already playing is kept.
  a.SetActionBreakdown(4);
  EXPECT_EQ(a.m_animation, 9);
  EXPECT_EQ(a.m_flags, uint64_t(1) << 4);
  EXPECT_EQ(a.SetActionBreakdown(4), 1);
  // The play call plays nothing.
  EXPECT_EQ(a.SetActionCallPlay(1), 0);
}

// Pivots: the clip by ball, stance and direction, scaled to the angle asked for.
TEST_F(ActionTest, PivotClipsAndScale) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  struct Case {
    int kind;
    float angle;
    bool ball;
    int lowClip;  // played from a stance (0: from the plain stand)
    int clip;
    float scale;
  } cases[] = {
      {1, 45.0f, false, 0, 294, 0.5f},    {1, -45.0f, false, 0, 298, 0.5f},
      {2, 45.0f, false, 0, 298, 0.5f},    {2, -90.0f, false, 0, 294, 1.0f},
      {1, -175.0f, false, 0, 297, 175.0f / 180.0f},
      {1, 45.0f, false, 325, 293, 0.5f},  {1, 170.0f, false, 325, 295, 170.0f / 180.0f},
      {1, 45.0f, true, 0, 110, 0.5f},     {1, -60.0f, true, 173, 112, 60.0f / 90.0f},
      {2, 180.0f, true, 0, 113, 1.0f},
  };
  for (const Case &c : cases) {
    if (c.ball) {
      GiveBall(p);
    } else {
      p.m_personRecord.m_ball = nullptr;
    }
    a.ClearAction();
    a.m_animation = c.lowClip ? c.lowClip : 286;
    ASSERT_EQ(a.SetActionPivot(c.kind, c.angle), 1) << c.kind << " " << c.angle;
    EXPECT_EQ(a.m_animation, c.clip) << c.kind << " " << c.angle;
    EXPECT_NEAR(p.m_model->GetKinematics()->m_orientationScale, c.scale, 1e-6f);
    EXPECT_EQ(a.m_hand, c.kind == 2 ? SequenceInfo::Left : SequenceInfo::Right);
    EXPECT_EQ(a.m_footLocked, 1);
    EXPECT_EQ(a.m_xzTranslation, 0);
    EXPECT_EQ(p.m_playerPhysic.m_currentPhysAction, uint32_t(c.lowClip ? P::PhysBendStand : P::PhysStand));
    // A second pivot waits for this one.
    EXPECT_EQ(a.SetActionPivot(c.kind, c.angle), 0);
  }
}

// The pivot's end: a stand at full orientation scale.
TEST_F(ActionTest, APivotEndsInAStand) {
  t_Player &p = Player[1];
  p.m_playerPhysic.ForceAction(P::PhysStand);
  ASSERT_EQ(p.m_action.SetActionPivot(1, 45.0f), 1);
  EXPECT_EQ(p.m_events.m_endEvent, &fe_EndPivotFrame);
  for (int i = 0; i < 30 && p.m_action.m_type == t_Action::ActionPivot; ++i) Tick();
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionStand);
  EXPECT_FLOAT_EQ(p.m_model->GetKinematics()->m_orientationScale, 1.0f);
  EXPECT_EQ(p.m_action.m_footLocked, 1);  // the foot of the other side stays planted
}

// Walking sideways and backward under the moving lock.
TEST_F(ActionTest, SideAndBackWalks) {
  t_Player &p = Player[1];
  t_Action &a = p.m_action;
  struct Case {
    int quadrant;
    bool ball;
    int clip;
    int hand;
  } cases[] = {{1, false, 358, 1}, {3, false, 358, 0}, {2, false, 248, 0},
               {1, true, 241, 1},  {3, true, 241, 0},  {2, true, 4, 0}};
  for (const Case &c : cases) {
    if (c.ball) {
      GiveBall(p);
    } else {
      p.m_personRecord.m_ball = nullptr;
    }
    a.ClearAction();
    a.SetHand(0);
    p.m_playerPhysic.m_movingQuadrantRequested = c.quadrant;
    ASSERT_EQ(a.SetActionWalk(6), 1);
    EXPECT_EQ(a.m_animation, c.clip) << c.quadrant << c.ball;
    EXPECT_EQ(int(a.m_hand), c.hand) << c.quadrant << c.ball;
    EXPECT_EQ(a.m_type, t_Action::ActionWalk);
    EXPECT_NEAR(p.m_model->m_frameRateScale, c.ball ? 1.3f : 1.0f, 1e-6f);
  }
  // Ahead it is the loco motion at walking speed.
  p.m_playerPhysic.m_movingQuadrantRequested = 0;
  a.ClearAction();
  ASSERT_EQ(a.SetActionWalk(6), 1);
  EXPECT_EQ(a.m_type, t_Action::ActionMove);
  EXPECT_TRUE(a.IsActionWalking());
}

// The defensive shuffle through the radial motion, and the dribbling strafe.
TEST_F(ActionTest, StrafeMoves) {
  t_Player &p = Player[6];
  t_Action &a = p.m_action;
  t_PlayerPhysic &ph = p.m_playerPhysic;
  ph.m_facing = 0.0f;
  ph.m_movingDirection = -90.0f;
  ph.m_targetSpeed = 6.0f;
  ASSERT_EQ(a.SetActionStrafeMove(6), 1);
  EXPECT_EQ(a.m_animation, 263);
  EXPECT_EQ(a.m_type, t_Action::ActionStrafeMove);
  EXPECT_EQ(a.m_flags, uint64_t(1) << 2 | uint64_t(1) << 26);
  EXPECT_FLOAT_EQ(a.m_radialMotion.GetAngle(), -90.0f);
  EXPECT_FLOAT_EQ(a.m_radialMotion.GetSpeed(), 180.0f * 0.8f);
  EXPECT_EQ(a.SetActionStrafeMove(6), 1);  // kept
  GiveBall(p);
  a.ClearAction();
  ph.m_movingQuadrantRequested = 3;
  ASSERT_EQ(a.SetActionStrafeMove(3), 1);
  EXPECT_EQ(a.m_animation, 241);
  EXPECT_TRUE(a.InLeftHand());
  EXPECT_EQ(ph.m_hand, 1);
  EXPECT_EQ(a.m_flags, uint64_t(1) << 2 | uint64_t(1) << 32);
}

}  // namespace
