/*
 * Drives the movement of players and a referee one update at a time and checks facing, lean,
 * speed, choice of gait and arrival at a point. Tests write the body's fields directly, call the
 * updates in the order under test, and compare against hand-worked numbers. In the state tests a
 * request set by SetTargetAction or GotoStop passes through UpdateState to a change-action
 * callback, which records the word and answers yes or no. Bodies live in arrays shared between
 * tests, so fixtures set positions, scales and callbacks before use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/basket.h"
#include "game/ai/personphys.h"
#include "game/ai/playerphys.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// Degrees in a radian. The physics fields hold degrees while the model's orientation holds
// radians, so angles read from the model are multiplied by this.
constexpr float kDegrees = 57.29578f;

// Fixture that lines the players up away from the middle, so that a test can move one body without
// the others being near it.
class SteeringTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    // Everybody far apart on the far side of the court.
    std::vector<Vec3> where;
    // Player 0 gets x = -450, player 1 gets -350 and so on, all at z = -250.
    for (int i = 0; i < kPlayers; ++i) where.push_back(Vec3(-450.0f + 100.0f * float(i), 0.0f, -250.0f));
    Place(where);
    for (t_Player &p : Player) p.m_radius = 0.0f;
  }
  void TearDown() override {
    // The scale sits on a shared model, and the radius test sets it to 1.1; without this the
    // larger radii would carry over into later tests.
    for (t_Player &p : Player) p.m_model->GetKinematics()->m_modelScale = Vec3::ONES;
    PlayersTest::TearDown();
  }
  // The roll about z in degrees. It is negative while a body turns toward larger angles.
  float Lean(t_Player &p) { return p.m_model->GetKinematics()->m_orientation.z * kDegrees; }
};

// With a step of 10 the facing moves 18 degrees an update and reaches 90 on the fifth. The lean
// grows by 1.3333 for four updates to -5.3333, then recovers by 1.75 each time: -3.5833, -1.8333,
// -0.0833, and finally stops at 0 without swinging past it.
TEST_F(SteeringTest, TurnAndLeanSequence) {
  t_Player &p = Player[0];
  PersonPhysic &ph = p.m_playerPhysic;
  ph.m_facing = 0;
  ph.m_targetDirection = 90;
  p.m_model->GetKinematics()->m_orientation.z = 0;
  const float facings[] = {18, 36, 54, 72, 90, 90, 90, 90, 90};
  const float leans[] = {-1.3333f, -2.6667f, -4.0f, -5.3333f, -3.5833f, -1.8333f, -0.0833f, 0.0f, 0.0f};
  for (int t = 0; t < 9; ++t) {
    ph.m_step = 10;
    ph.UpdateDirection();
    EXPECT_NEAR(ph.m_facing, facings[t], 1e-4) << t;
    EXPECT_NEAR(Lean(p), leans[t], 1e-3) << t;
    // The flag is still 1 on the fifth update, the one that completes the turn, although the lean
    // is already recovering by then. It drops on the first update with nothing left to turn.
    EXPECT_EQ(ph.m_turningRight, t < 4 ? 1 : t == 4 ? 1 : 0) << t;
  }
  EXPECT_NEAR(p.m_model->GetKinematics()->m_orientation.y * kDegrees, 90, 1e-3);
}

// A turn of 18.5 takes a full 18 degrees first and then the remaining half, so the facing lands on
// the target exactly.
TEST_F(SteeringTest, SmallTurnsSnapAndStandingTurnsDoNotLean) {
  PersonPhysic &ph = Player[0].m_playerPhysic;
  ph.m_facing = 0;
  ph.m_targetDirection = 18.5f;
  ph.m_step = 2;
  ph.UpdateDirection();
  EXPECT_FLOAT_EQ(ph.m_facing, 18);
  EXPECT_NEAR(Lean(Player[0]), -1.3333f, 1e-3);  // the limit is 1.6 with step 2: not reached yet
  ph.UpdateDirection();
  EXPECT_FLOAT_EQ(ph.m_facing, 18.5f);
  ph.m_targetDirection = 19;
  ph.UpdateDirection();
  EXPECT_EQ(ph.m_turningRight, 0);  // half a degree snaps without a turning flag

  // A lean is planted beforehand because a zero would prove little: with no step, the 81 degree
  // turn must neither add to it nor let it recover.
  Player[0].m_model->GetKinematics()->m_orientation.z = 0.05f;
  ph.m_step = 0;
  ph.m_targetDirection = 100;
  ph.UpdateDirection();
  EXPECT_FLOAT_EQ(Player[0].m_model->GetKinematics()->m_orientation.z, 0.05f);
}

// Speed climbs by 1 an update, so the distance is the running sum 1, 1+2, up to 15. Braking takes
// 2 an update, 5 to 3 to 1, and then stops at 0 rather than -1; those updates add 3+1+0 and end at
// 19.
TEST_F(SteeringTest, AccelerationAndDecelerationTravel) {
  PersonPhysic &ph = Player[0].m_playerPhysic;
  ph.m_position = Vec3(0, 0, 0);
  // Direction 0 points along +z, which is why the travel is read from z.
  ph.SetAllDirection(0);
  ph.m_targetSpeed = 5;
  float travel[5];
  for (int t = 0; t < 5; ++t) {
    ph.m_translationMode = 0;
    ph.UpdateSpeed();
    ph.UpdatePosition();
    travel[t] = ph.m_position.z;
  }
  const float expected[] = {1, 3, 6, 10, 15};
  for (int t = 0; t < 5; ++t) EXPECT_NEAR(travel[t], expected[t], 1e-4) << t;
  EXPECT_NEAR(ph.m_step, 5, 1e-4);
  ph.m_targetSpeed = 0;
  const float speeds[] = {3, 1, 0};
  for (float s : speeds) {
    ph.m_translationMode = 0;
    ph.UpdateSpeed();
    ph.UpdatePosition();
    EXPECT_FLOAT_EQ(ph.m_speed, s);
  }
  EXPECT_NEAR(ph.m_position.z, 19, 1e-4);
  ph.m_translationMode = 1;  // root motion: the physic's own speed is dropped
  // A nonzero target is set so that the zero read afterwards shows that UpdateSpeed cleared it.
  ph.m_targetSpeed = 5;
  ph.UpdateSpeed();
  EXPECT_EQ(ph.m_speed, 0);
  EXPECT_EQ(ph.m_targetSpeed, 0);
}

// A run is not kept as such: it is stored as a jog with turbo switched on, while extra bits such
// as the breakdown stay in the word.
TEST_F(SteeringTest, RequestsAndTurbo) {
  PersonPhysic &ph = Player[0].m_playerPhysic;
  ph.SetTargetAction(PersonPhysic::PhysRun | PersonPhysic::PhysBreakdown);
  EXPECT_EQ(ph.m_requestedPhysAction, PersonPhysic::PhysJog | PersonPhysic::PhysBreakdown);
  EXPECT_TRUE(ph.IsTurbo());
  // Forcing sets the current and requested words together, with no UpdateState in between. Turbo
  // is still on from the run request, so the jog gains the turbo bit; the stand forced next does
  // not.
  ph.ForceAction(PersonPhysic::PhysJog);
  EXPECT_EQ(ph.m_currentPhysAction, PersonPhysic::PhysJog | PersonPhysic::PhysTurbo);
  EXPECT_EQ(ph.m_requestedPhysAction, ph.m_currentPhysAction);
  ph.ForceAction(PersonPhysic::PhysStand);
  EXPECT_EQ(ph.m_currentPhysAction, PersonPhysic::PhysStand);
  ph.UpdateTurbo();
  EXPECT_FALSE(ph.IsTurbo());

  // An inactive body is at every point and neither stands nor moves.
  ph.m_active = 0;
  EXPECT_TRUE(ph.IsAtPoint(1000, 1000));
  EXPECT_FALSE(ph.IsStanding());
  ph.m_active = 1;
  EXPECT_EQ(ph.GetNormalQuadrant(&ph), 0);
  EXPECT_EQ(ph.GetNormalOctant(&ph), 0);
}

// The coordinates are changed in place and keep their sign. An empty-handed body of radius 0 is
// held to 552 by 324; the ball and a radius of 20 together bring both limits in by 8.
TEST_F(SteeringTest, ClampTargetToCourt) {
  t_Player &p = Player[0];
  float x = 600, z = 400;
  p.m_playerPhysic.ClampTargetToCourt(x, z);
  EXPECT_EQ(x, 552);
  EXPECT_EQ(z, 324);
  GiveBall(p);
  p.m_radius = 20;
  x = -600, z = 400;
  p.m_playerPhysic.ClampTargetToCourt(x, z);
  EXPECT_EQ(x, -544);
  EXPECT_EQ(z, 316);
}

// At scale 1.1 the radii are 18, 80 and 264 times the scale. The braking ring ends at 120 times
// 1.1, which is 132, and starts 12 inside that, with both ends excluded.
TEST_F(SteeringTest, RadiiFollowTheBodyScale) {
  t_PlayerPhysic &ph = Player[0].m_playerPhysic;
  Player[0].m_model->GetKinematics()->m_modelScale = Vec3(1.1f, 1.1f, 1.1f);
  EXPECT_NEAR(ph.GetStopRadius(), 19.8f, 1e-4);
  EXPECT_NEAR(ph.m_stopRadius, 19.8f, 1e-4);
  EXPECT_NEAR(ph.GetDecelRadius(), 88.0f, 1e-4);
  EXPECT_NEAR(ph.GetBackInRadius(), 290.4f, 1e-3);
  EXPECT_FALSE(ph.InDecelRunRadius(120.0f));
  EXPECT_TRUE(ph.InDecelRunRadius(120.5f));
  EXPECT_TRUE(ph.InDecelRunRadius(131.9f));
  EXPECT_FALSE(ph.InDecelRunRadius(132.0f));
}

// A distance equal to a threshold already takes the faster gait: a defender jogs from 48 and runs
// from 96, while the ordinary choice runs only from 240.
TEST_F(SteeringTest, GaitsByDistance) {
  t_PlayerPhysic &ph = Player[0].m_playerPhysic;
  struct Case {
    float d;
    int player, defender;
  } cases[] = {{47, PersonPhysic::PhysWalk, PersonPhysic::PhysWalk}, {48, PersonPhysic::PhysWalk, PersonPhysic::PhysJog},
               {84, PersonPhysic::PhysJog, PersonPhysic::PhysJog},   {96, PersonPhysic::PhysJog, PersonPhysic::PhysRun},
               {239, PersonPhysic::PhysJog, PersonPhysic::PhysRun},  {240, PersonPhysic::PhysRun, PersonPhysic::PhysRun}};
  for (const Case &c : cases) {
    // The target is set relative to the body, so the distance is exactly the case's value wherever
    // the fixture put him.
    ph.m_target = ph.m_position + Vec3(c.d, 0, 0);
    EXPECT_EQ(ph.GetCPUGotoActionType(), c.player) << c.d;
    EXPECT_EQ(ph.GetDefenseCPUGotoActionType(), c.defender) << c.d;
  }
}

// The change-action callback as the action layer would be: it records the words and accepts or
// refuses as told.
std::vector<int> g_requests;
bool g_accept = true;
// The word is recorded before the answer is given, so refused requests count too. Only an accepted
// word reaches the current action.
bool RecordChange(t_Player *p, int bits) {
  g_requests.push_back(bits);
  if (g_accept) p->m_playerPhysic.m_currentPhysAction = uint32_t(bits);
  return g_accept;
}

// Adds the recording callback to player 1. The log and the answer are globals that outlive a test,
// so they are reset before the callback is installed.
class StateTest : public SteeringTest {
 protected:
  void SetUp() override {
    SteeringTest::SetUp();
    g_requests.clear();
    g_accept = true;
    ph().SetChangeAction(RecordChange);
  }
  t_PlayerPhysic &ph() { return Player[1].m_playerPhysic; }
};

// Hand, dribble and moving quadrant change only together with an accepted action. Two refusals
// leave all three at their old values and log two words; the third attempt is accepted and applies
// them all, with movement at 90 against a facing of 0 giving quadrant 1.
TEST_F(StateTest, ARefusedChangeIsAskedAgainAndChangesNothing) {
  ph().m_handTarget = 0;
  ph().m_dribbleTarget = 1;
  ph().m_movingLock = 1;
  ph().m_facing = 0;
  ph().m_movingDirection = 90;
  ph().SetTargetAction(PersonPhysic::PhysStrafeMove);
  g_accept = false;
  ph().UpdateState();
  ph().m_movingLock = 1;
  ph().UpdateState();
  EXPECT_EQ(g_requests.size(), 2u);
  EXPECT_EQ(ph().m_hand, 1);
  EXPECT_EQ(ph().m_dribble, 0);
  EXPECT_EQ(ph().m_movingQuadrant, -1);
  g_accept = true;
  ph().m_movingLock = 1;
  ph().UpdateState();
  EXPECT_EQ(ph().m_hand, 0);
  EXPECT_EQ(ph().m_dribble, 1);
  EXPECT_EQ(ph().m_movingQuadrant, 1);
  EXPECT_EQ(ph().m_currentPhysAction, PersonPhysic::PhysStrafeMove);
  // Action, hand and dribble already match their targets here, so the callback is not asked and
  // the log stays at three.
  ph().UpdateState();  // nothing more to change
  EXPECT_EQ(g_requests.size(), 3u);
}

// Turbo is switched on once and not switched off between the requests, so the difference between
// the two words comes from the action alone.
TEST_F(StateTest, TurboBitOnMovingRequestsOnly) {
  ph().SetTurbo(true);
  ph().SetTargetAction(PersonPhysic::PhysJog);
  ph().UpdateState();
  ph().SetTargetAction(PersonPhysic::PhysStand);
  ph().UpdateState();
  ASSERT_EQ(g_requests.size(), 2u);
  EXPECT_EQ(uint32_t(g_requests[0]), PersonPhysic::PhysJog | PersonPhysic::PhysTurbo);
  EXPECT_EQ(uint32_t(g_requests[1]), PersonPhysic::PhysStand);
}

TEST_F(StateTest, HandChangeCounterAndDribbleHand) {
  // Team 0 attacks the rim at -x: a player at the origin facing it has the rim straight ahead.
  ph().m_position = Vec3(0, 0, 0);
  // The position was written directly, so the table is rebuilt before a direction to the rim is
  // read.
  t_Physic::BuildDirTable();
  ph().m_hand = 0;
  ph().m_handTarget = 1;
  // Equal words leave no action to change, so the update below deals with the hand alone.
  ph().m_currentPhysAction = ph().m_requestedPhysAction = PersonPhysic::PhysStand;
  ph().UpdateState();
  EXPECT_EQ(ph().m_handChangeTicks, 1);
  // Subtracting 30 can leave the range of directions, hence the clamp.
  ph().m_facing = t_Physic::ClampDirection(t_Basket::GetPlayerDirection(&Player[1]) - 30.0f);
  // One update has already counted, so 59 more make 60, the last count at which the new hand is
  // held. At 61 the angle to the rim decides again.
  for (int t = 0; t < 59; ++t) ph().UpdateState();
  EXPECT_EQ(ph().m_handChangeTicks, 60);
  EXPECT_EQ(ph().GetDribbleHand(), 1);  // still held
  ph().UpdateState();
  EXPECT_EQ(ph().m_handChangeTicks, 61);
  EXPECT_EQ(ph().GetDribbleHand(), 0);  // 30 degrees to the left of the rim: back to the right hand
  ph().ForceHand(0);
  EXPECT_EQ(ph().m_handChangeTicks, 0);
}

// A change of 9 degrees is ignored and one of 10 is taken, measured from the direction currently
// stored.
TEST_F(StateTest, ADefendersDestinationIgnoresSmallChanges) {
  t_PlayerPhysic &defender = Player[6].m_playerPhysic;  // team 1 defends
  defender.m_destDirection = 20;
  defender.SetDestDirection(29);
  EXPECT_FLOAT_EQ(defender.m_destDirection, 20);
  defender.SetDestDirection(30);
  EXPECT_FLOAT_EQ(defender.m_destDirection, 30);
  ph().m_destDirection = 20;
  ph().SetDestDirection(25);  // an attacker takes any change
  EXPECT_FLOAT_EQ(ph().m_destDirection, 25);
}

TEST_F(StateTest, ARunnerInsideTheRingBrakes) {
  t_PlayerPhysic &runner = ph();
  runner.m_position = Vec3(0, 0, 0);
  runner.m_target = Vec3(0, 0, 115);  // between 108 and 120 in
  runner.SetCPUGotoAction(PersonPhysic::PhysRun);
  // GotoStop returns the distance left and also rewrites the request: the run becomes a jog with
  // the breakdown bit, which UpdateState then passes on.
  EXPECT_FLOAT_EQ(runner.GotoStop(0, false), 115);
  runner.UpdateState();
  ASSERT_EQ(g_requests.size(), 1u);
  EXPECT_TRUE(uint32_t(g_requests[0]) & PersonPhysic::PhysBreakdown);
  EXPECT_TRUE(uint32_t(g_requests[0]) & PersonPhysic::PhysJog);
  // Still braking further in while the current action carries it.
  runner.SetCPUGotoAction(PersonPhysic::PhysJog);
  // The request just made is a plain jog, so the breakdown bit checked below must have been put
  // back by GotoStop.
  runner.m_target = Vec3(0, 0, 112);
  runner.GotoStop(0, false);
  EXPECT_TRUE(runner.m_requestedPhysAction & PersonPhysic::PhysBreakdown);
  // Inside the decel radius a moving body decelerates.
  runner.m_target = Vec3(0, 0, 60);
  runner.GotoStop(0, false);
  EXPECT_EQ(runner.m_requestedPhysAction, PersonPhysic::PhysDecel);
}

// Ten units away is inside the stop radius of 18, so the call reports 0 left, asks for a stand and
// turns the body to its destination direction.
TEST_F(StateTest, GotoStopArrivesAndSlides) {
  t_PlayerPhysic &p = ph();
  p.m_position = Vec3(0, 0, 0);
  p.m_target = Vec3(10, 0, 0);
  p.m_destDirection = 45;
  EXPECT_EQ(p.GotoStop(0, true), 0);
  EXPECT_EQ(p.m_atTarget, 1);
  EXPECT_EQ(p.m_requestedPhysAction, PersonPhysic::PhysStand);
  EXPECT_FLOAT_EQ(p.m_targetDirection, 45);
  // With the second argument true, each call closes a tenth of the remaining gap: 10 gives 1, then
  // the 9 left give 0.9 more.
  EXPECT_FLOAT_EQ(p.m_position.x, 1);
  p.GotoStop(0, true);
  EXPECT_FLOAT_EQ(p.m_position.x, 1.9f);
  // A walk to a near point side-steps with the moving lock.
  p.m_target = Vec3(100, 0, 0);
  p.SetCPUGotoAction(PersonPhysic::PhysWalk);
  p.SetAllDirection(0);
  p.GotoStop(0, false);
  EXPECT_EQ(p.m_movingLock, 1);
  EXPECT_FLOAT_EQ(p.m_movingDirection, 90);
  EXPECT_FLOAT_EQ(p.m_targetDirection, 0);  // a quarter turn: he keeps facing and side-steps
}

TEST_F(SteeringTest, RefereeJogsEvenWhenAskedToRun) {
  t_RefereePhysic &ref = RefereeMgr::Referee[0].m_refPhysic;
  // A lambda without captures can only reach static storage, so the log is static and has to be
  // cleared by hand.
  static std::vector<int> words;
  words.clear();
  ref.SetChangeAction([](t_Referee *, int bits) {
    words.push_back(bits);
    return true;
  });
  ref.m_position = Vec3(0, 0, 0);
  ref.m_target = Vec3(0, 0, 191);
  EXPECT_EQ(ref.GetCPUGotoActionType(), int(PersonPhysic::PhysJog));
  // The run starts at exactly 192; one unit less is still a jog.
  ref.m_target = Vec3(0, 0, 192);
  EXPECT_EQ(ref.GetCPUGotoActionType(), int(PersonPhysic::PhysRun));
  ref.GotoStop(0, false);  // no braking ring: a plain run request, stored as a turbo jog
  EXPECT_EQ(ref.m_requestedPhysAction, PersonPhysic::PhysJog);
  EXPECT_TRUE(ref.IsTurbo());
  ref.UpdateState();
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(uint32_t(words[0]), PersonPhysic::PhysJog);  // no turbo bit for a referee
  // At 70 a referee who is already jogging is told to decelerate, as a player would be.
  ref.m_target = Vec3(0, 0, 70);
  ref.m_currentPhysAction = PersonPhysic::PhysJog;
  ref.GotoStop(0, false);
  EXPECT_EQ(ref.m_requestedPhysAction, PersonPhysic::PhysDecel);
  // The referee is shared and keeps its callback, so the regular one goes back in before the test
  // ends.
  ref.SetChangeAction(ChangeAction);
}

}  // namespace
