/*
 * Checks how the Goto behaviours of t_PlayerPhysic turn a target into a requested action, a
 * heading, a speed and an at-target flag. A test places players, rebuilds the distance and
 * direction tables, sets a target and then calls a behaviour; several call GetCPUGotoActionType in
 * between. The returned float is the distance still to go, with 0 for a player who has arrived or
 * been stopped. Positions that depend on the attacked rim are multiplied by Attack(), so those
 * cases hold for either end of the court.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/personai.h"
#include "game/ai/playerphys.h"
#include "game/ai/skill.h"
#include "tests/game/ai/players_fixture.h"

namespace {

using P = PersonPhysic;

// Parks the players in a row and gives each test the means to move one of them without leaving
// stale tables.
class PlayerGotoTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    std::vector<Vec3> where;
    // Player 0 stands at x = -450 and player 5 at x = 50, all 250 in away from the z = 0 line on
    // which most tests work.
    for (int i = 0; i < kPlayers; ++i) where.push_back(Vec3(-450.0f + 100.0f * float(i), 0.0f, -250.0f));
    Place(where);
    for (t_Player &p : Player) {
      p.m_radius = 0.0f;
      p.m_playerPhysic.m_active = 1;
    }
  }
  // The Player array is shared between tests, so flags raised by hand, such as m_locked, m_contact
  // and m_forceStance, are lowered here before the base fixture is torn down.
  void TearDown() override {
    for (t_Player &p : Player) {
      p.m_defenseSkill->m_forceStance = 0;
      p.m_personRecord.m_locked = 0;
      p.m_personRecord.m_contact = 0;
      p.m_personRecord.m_dampingTimer.Clear();
      p.m_ballSkill->m_nonCriticalTicks = 0;
    }
    DefenseJob::m_pHelpDefender = nullptr;
    PlayersTest::TearDown();
  }
  // Puts one player at a point (facing the heading) and rebuilds the tables.
  void Put(t_Player &p, const Vec3 &at, float heading = 0.0f) {
    // Position and target are the same point, so he has nowhere to go until the test sets a
    // target. The position is written directly, which is why both tables have to be rebuilt
    // afterwards.
    p.m_playerPhysic.m_position = p.m_playerPhysic.m_target = at;
    p.m_playerPhysic.SetAllDirection(heading);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  // +1 when the offence attacks the +x rim.
  static float Attack() { return t_Basket::GetPosition().x > 0.0f ? 1.0f : -1.0f; }
};

TEST_F(PlayerGotoTest, TransitionRunStartsAtThreeHundredInches) {
  t_Player &p = Player[0];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  const float a = Attack();
  // Starting 100 in on his own side of the middle, he has a target 299 in further on at a * 199,
  // in the other half.
  Put(p, Vec3(-a * 100.0f, 0.0f, 0.0f));
  ASSERT_TRUE(t_Court::IsInBackCourt(&p));

  // 299 in: exactly the plain stop behaviour, and no run is recorded.
  ph.SetTargetPosition(-a * 100.0f + a * 299.0f, 0.0f, false);
  ph.GetCPUGotoActionType();
  // The whole physics state is copied so that GotoTransition and GotoStop start from identical
  // values; without the restore below, the second would run on what the first had changed.
  const t_PlayerPhysic before = ph;
  const float viaTransition = ph.GotoTransition(7, 0, P::PhysTrot);
  const t_PlayerPhysic afterTransition = ph;
  ph = before;
  const float viaStop = ph.GotoStop(7, false);
  EXPECT_FLOAT_EQ(viaTransition, viaStop);
  EXPECT_EQ(afterTransition.m_requestedPhysAction, ph.m_requestedPhysAction);
  EXPECT_FLOAT_EQ(afterTransition.m_targetDirection, ph.m_targetDirection);
  // A start distance of 0 means that no run is recorded.
  EXPECT_EQ(afterTransition.m_transitionStart, 0.0f);
  EXPECT_FALSE(afterTransition.TransitionInProgress());

  // 300 in: the run is recorded and holds while the target stays within 36 in of it.
  ph.SetTargetPosition(-a * 100.0f + a * 300.0f, 0.0f, false);
  ph.GetCPUGotoActionType();
  EXPECT_NEAR(ph.GotoTransition(7, 0, P::PhysTrot), 300.0f, 0.01f);
  EXPECT_NEAR(ph.m_transitionStart, 300.0f, 0.01f);
  EXPECT_TRUE(ph.TransitionInProgress());
  const Vec3 recorded = ph.m_transitionTarget;
  // The target is shifted sideways by 35 and then 37 in, to either side of the 36 in tolerance.
  ph.m_target = recorded + Vec3(0.0f, 0.0f, 35.0f);
  EXPECT_TRUE(ph.TransitionInProgress());
  ph.m_target = recorded + Vec3(0.0f, 0.0f, 37.0f);
  EXPECT_FALSE(ph.TransitionInProgress());
  // Any other behaviour ends the run.
  ph.GotoStop(7, false);
  EXPECT_EQ(ph.m_transitionStart, 0.0f);
}

TEST_F(PlayerGotoTest, TransitionBackRunIsAPlainJog) {
  t_Player &p = Player[0];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  const float a = Attack();
  Put(p, Vec3(-a * 100.0f, 0.0f, 0.0f), 0.0f);
  ph.SetTargetPosition(-a * 100.0f + a * 400.0f, 0.0f, false);
  ph.GotoTransition(0, 0, P::PhysRun);  // records the run: 400 in is beyond the back-in radius
  // Overwritten by hand: the next call sees 250 in left of a run that began at 500 in.
  ph.m_transitionStart = 500.0f;
  ph.SetTargetPosition(-a * 100.0f + a * 250.0f, 0.0f, false);
  ph.m_turbo = 0;
  ph.GotoTransition(0, 0, P::PhysRun);
  // PhysRun was passed in, yet a jog without turbo must come out because he runs backwards.
  EXPECT_EQ(ph.m_requestedPhysAction, uint32_t(P::PhysJog));
  EXPECT_EQ(ph.m_turbo, 0);
  EXPECT_EQ(ph.m_movingQuadrantRequested, 2);
  // He moves toward the target while his body is turned the opposite way, which matches moving
  // quadrant 2.
  EXPECT_NEAR(t_Physic::GetNormalDirection(ph.m_movingDirection, ph.m_targetDirection), 180.0f, 0.01f);
}

TEST_F(PlayerGotoTest, ScreenTurnsAwayFromASpotFarOffTheFacing) {
  t_Player &screener = Player[0];
  t_PlayerPhysic &ph = screener.m_playerPhysic;
  Put(screener, Vec3(0.0f, 0.0f, 0.0f), 0.0f);
  // The spot is 10 in away, inside this 30 in radius, so he stops where he is and his target
  // becomes his own position.
  ph.m_screenStopRadius = 30.0f;
  ph.SetTargetPosition(10.0f, 0.0f, false);
  ph.m_destDirection = 61.0f;
  EXPECT_EQ(ph.GotoPick(&Player[5], 7), 0.0f);
  // 61 degrees off to the right: the body turns 90 degrees away from the spot's heading.
  EXPECT_NEAR(ph.m_targetDirection, -29.0f, 1e-4f);
  EXPECT_EQ(ph.m_target, Vec3(0.0f, 0.0f, 0.0f));
  EXPECT_EQ(ph.m_atTarget, 0);  // not yet facing within 20 degrees
  EXPECT_NE(screener.m_action.m_type, t_Action::ActionPick);
  // Once the body has turned within 20 degrees the side screen starts, to the right.
  ph.m_facing = -15.0f;
  EXPECT_EQ(ph.GotoPick(&Player[5], 7), 0.0f);
  EXPECT_EQ(screener.m_action.m_type, t_Action::ActionPick);
  EXPECT_EQ(ph.m_atTarget, 1);
  // The running pick and the turned body are undone so that the mirrored case starts like the
  // first: -61 + 90 = 29.
  screener.m_action.ClearAction();
  ph.SetAllDirection(0.0f);
  ph.m_destDirection = -61.0f;
  ph.GotoPick(&Player[5], 7);
  EXPECT_NEAR(ph.m_targetDirection, 29.0f, 1e-4f);
}

// Nobody has been given the ball, so there is no holder to line up against. A target 10 in away
// counts as reached, and the speed of 4 must drop to 0.
TEST_F(PlayerGotoTest, ArrivedDefenderWithoutABallHolderStandsStill) {
  t_Player &d = Player[5];
  t_PlayerPhysic &ph = d.m_playerPhysic;
  Put(d, Vec3(100.0f, 0.0f, 0.0f));
  ph.SetTargetPosition(110.0f, 0.0f, false);
  ph.m_speed = ph.m_targetSpeed = 4.0f;
  EXPECT_EQ(ph.GotoDefense(7), 0.0f);
  EXPECT_EQ(ph.m_requestedPhysAction, uint32_t(P::PhysStand));
  EXPECT_EQ(ph.m_speed, 0.0f);
  EXPECT_EQ(ph.m_targetSpeed, 0.0f);
  EXPECT_EQ(ph.m_movementMode, 0);
}

// The arrived defender's alignment test, measured from the rim the offence attacks.
TEST_F(PlayerGotoTest, ArrivedDefenderAlignmentAgainstTheBallHolder) {
  t_Player &man = Player[0];
  t_Player &d = Player[5];
  // The cases rely on defender 5 being paired with man 0; with another pairing they would measure
  // the wrong man.
  ASSERT_EQ(d.GetPlayerIDefend(), &man);
  const Vec3 rim = t_Basket::GetPosition();
  const float a = Attack();
  struct Case {
    const char *name;
    Vec3 defender;
    uint32_t manAction;
    int atTarget;
    uint32_t request;
    int translationMode;
  };
  // The man is 200 in out from the rim. A defender 100 in to his side is about 26.6 degrees off
  // the line on the floor (cosine about 0.894), while one at 150 in out stands exactly on it.
  const Vec3 manAt(rim.x - a * 200.0f, 0.0f, 0.0f);
  const Case cases[] = {
      // Out of line: seen from the far rim he would count as in line (cosine about 0.987).
      {"to the side, man moving", manAt + Vec3(0.0f, 0.0f, 100.0f), P::PhysJog, 0, P::PhysStrafeMove, 1},
      {"on the line, man moving", Vec3(rim.x - a * 150.0f, 0.0f, 0.0f), P::PhysJog, 1, P::PhysBackInStand, 0},
      {"to the side, man standing", manAt + Vec3(0.0f, 0.0f, 100.0f), P::PhysStand, 1, P::PhysBackInStand, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Put(man, manAt, -90.0f * a);
    Put(d, c.defender, 90.0f * a);
    GiveBall(man);
    // The first and third cases differ in this value alone: from the same spot, the defender must
    // go on strafing against a moving man but may settle against a standing one.
    man.m_playerPhysic.m_currentPhysAction = c.manAction;
    d.m_defenseSkill->m_forceStance = 1;
    // A target 5 in from where he stands makes him count as arrived, so the alignment test decides
    // the result.
    d.m_playerPhysic.SetTargetPosition(c.defender.x + 5.0f, c.defender.z, false);
    // Cleared so that the request checked below was made by this call and not by the previous
    // case.
    d.m_playerPhysic.m_requestedPhysAction = 0;
    d.m_playerPhysic.GotoDefense(7);
    EXPECT_EQ(d.m_playerPhysic.m_atTarget, c.atTarget);
    EXPECT_EQ(d.m_playerPhysic.m_requestedPhysAction, c.request);
    EXPECT_EQ(d.m_playerPhysic.m_translationMode, c.translationMode);
    // All three cases expect mode 1, unlike the defender without a ball holder, who ends in mode
    // 0.
    EXPECT_EQ(d.m_playerPhysic.m_movementMode, 1);
  }
  // The far rim's view of the first case, for the record: in line.
  const Vec3 far(-rim.x, rim.y, rim.z);
  const Vec3 u1 = (manAt + Vec3(0.0f, 0.0f, 100.0f) - far).normalized(), u2 = (manAt - far).normalized();
  EXPECT_GT(u1.dot(u2), 0.985f);
}

TEST_F(PlayerGotoTest, KeepMovingBallHandlerArrivingChangesNothing) {
  t_Player &p = Player[0];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  Put(p, Vec3(0.0f, 0.0f, 0.0f), 30.0f);
  GiveBall(p);
  ph.SetTargetPosition(6.0f, 0.0f, false);
  // Action, heading and speed are given values of their own, so the checks can tell leaving them
  // alone from setting them again.
  ph.m_requestedPhysAction = P::PhysJog;
  ph.m_targetDirection = 45.0f;
  ph.m_speed = ph.m_targetSpeed = 5.0f;
  // He is 6 in away and the full 6 in are returned; with the flag off, the same distance counts as
  // arrived and returns 0.
  EXPECT_NEAR(ph.GotoPlayerWithBall(7, true), 6.0f, 1e-4f);
  EXPECT_EQ(ph.m_requestedPhysAction, uint32_t(P::PhysJog));
  EXPECT_EQ(ph.m_targetDirection, 45.0f);
  EXPECT_EQ(ph.m_speed, 5.0f);
  EXPECT_EQ(ph.m_target, Vec3(6.0f, 0.0f, 0.0f));
  // Without the flag he stops on the spot.
  EXPECT_EQ(ph.GotoPlayerWithBall(7, false), 0.0f);
  EXPECT_EQ(ph.m_requestedPhysAction, uint32_t(P::PhysStand));
  EXPECT_EQ(ph.m_speed, 0.0f);
}

TEST_F(PlayerGotoTest, ProtectedDribbleFallsBackBeyondTheProtectCone) {
  t_Player &p = Player[0];
  t_Player &blocker = Player[5];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  const float a = Attack();
  GiveBall(p);
  p.m_personRecord.m_mayDribble = 1;
  // Along with the right to dribble and a blocker in the ball's path, this is part of the setup
  // under which the protected dribble is expected.
  p.m_ballSkill->m_nonCriticalTicks = 20;
  Put(p, Vec3(0.0f, 0.0f, 0.0f), 90.0f * a);
  Put(blocker, Vec3(a * 60.0f, 0.0f, 0.0f));
  // The blocker stands 60 in toward the rim, and the cone cases mean something only if he is seen
  // there.
  ASSERT_EQ(p.m_offenseSkill->IsPlayerInBallPath(), 2);
  const float toRim = t_Basket::GetPlayerDirection(&p);
  struct Case {
    float off;
    bool protect;
  };
  // The two angles enclose the edge of the cone: 111 degrees off the rim direction still protects,
  // 113 no longer does.
  for (const Case &c : {Case{111.0f, true}, Case{113.0f, false}}) {
    SCOPED_TRACE(c.off);
    const Vec3 dir = t_Physic::UnitVector(toRim + c.off);
    ph.SetTargetPosition(dir.x * 200.0f, dir.z * 200.0f, false);
    ph.GetCPUGotoActionType();
    // Cleared because the first case leaves PhysBendMove behind, which would otherwise fail the
    // second.
    ph.m_requestedPhysAction = 0;
    ph.GotoPlayerWithBall(0, false);
    EXPECT_EQ(ph.m_requestedPhysAction == P::PhysBendMove, c.protect);
  }
}

TEST_F(PlayerGotoTest, LockedPlayerEndsOnTheCollisionHeading) {
  t_Player &p = Player[0];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  using Goto = void (*)(t_PlayerPhysic &);
  // The behaviours take different arguments; wrapping each in a lambda without captures gives them
  // one function type, so a single loop can run them all.
  const Goto behaviours[] = {
      [](t_PlayerPhysic &g) { g.GotoStop(7, false); },
      [](t_PlayerPhysic &g) { g.GotoContinue(7); },
      [](t_PlayerPhysic &g) { g.GotoPick(&Player[5], 7); },
      [](t_PlayerPhysic &g) { g.GotoDefense(7); },
      [](t_PlayerPhysic &g) { g.GotoPlayerWithBall(7, false); },
      [](t_PlayerPhysic &g) { g.GotoTransition(7, 0, P::PhysTrot); },
  };
  // Kind 0 locks the player with collision mode 1; kind 1 leaves him unlocked and uses collision
  // mode 3. Either must override the heading that a behaviour chose.
  for (int lockKind = 0; lockKind < 2; ++lockKind) {
    for (const Goto &go : behaviours) {
      // Each behaviour changes heading and target, so the player is set up afresh before every
      // call.
      Put(p, Vec3(0.0f, 0.0f, 0.0f), 0.0f);
      ph.SetTargetPosition(200.0f, 100.0f, false);
      ph.GetCPUGotoActionType();
      p.m_personRecord.m_locked = lockKind == 0;
      p.m_personRecord.m_collisionMode = lockKind == 0 ? 1 : 3;
      // A heading that the target at (200, 100) would not produce, so a match can only come from
      // the collision.
      ph.m_collisionDirection = -33.0f;
      go(ph);
      EXPECT_EQ(ph.m_targetDirection, -33.0f);
    }
  }
  // Put back by hand, since TearDown does not reset this field.
  p.m_personRecord.m_collisionMode = 1;
}

TEST_F(PlayerGotoTest, DampedContactWalksWithoutTurbo) {
  t_Player &p = Player[0];
  t_PlayerPhysic &ph = p.m_playerPhysic;
  Put(p, Vec3(0.0f, 0.0f, 0.0f), 90.0f);
  ph.SetTargetPosition(400.0f, 0.0f, false);
  ph.GetCPUGotoActionType();
  // Run first without contact as a control: the walk that follows is then due to m_contact and not
  // to the distance or the facing.
  ph.GotoStop(0, false);
  EXPECT_NE(ph.m_requestedPhysAction, uint32_t(P::PhysWalk));
  p.m_personRecord.m_contact = 1;
  ph.GotoStop(0, false);
  EXPECT_EQ(ph.m_requestedPhysAction, uint32_t(P::PhysWalk));
  EXPECT_EQ(ph.m_turbo, 0);
  // The post-up direction follows the heading he travels along.
  EXPECT_NEAR(ph.m_postupDirection.x, 1.0f, 1e-5f);
}

}  // namespace
