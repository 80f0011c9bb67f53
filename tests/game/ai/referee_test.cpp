/*
 * Exercises the three game officials through the shared RefereeMgr::Referee array, where the
 * fixture's set-up has just initialised them. The lower tests call one referee's action or
 * ChangeAction directly and read back the clip and kind. The higher ones place referees and ball,
 * raise a call or signal or run RefereeMgr::UpdateAI, then check who was picked and what he now
 * does. The positioning tests run RefTaskGotoPosition tick by tick and read the target it leaves
 * in the physics record. Since referees, ball, violation and game state are globals, each test
 * builds on its own earlier lines and the tear-downs put the state back.
 */
#include "game/ai/referee.h"

#include <gtest/gtest.h>

#include "game/ai/inbound.h"
#include "game/ai/rules.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// Adds the clean-up that PlayersTest does not do: its tear-down resets players, pads and the
// ball's holder, but not the ball's anchor, the referees' own records, pending calls or the
// inbound spot.
class RefereeTest : public PlayersTest {
 protected:
  void TearDown() override {
    // The ball may still be anchored to a referee here, and the base tear-down clears just the
    // holder.
    t_Ball::g_gameBall.AnchorBall(nullptr);
    for (t_Referee &r : RefereeMgr::Referee) {
      r.m_refAction.Init(&r);
      r.m_refTask.ClearAllSequence();
      r.m_refEvent.Init(&r);
    }
    // A pending call or signal blocks later ones, so one left standing would make the next test's
    // call be ignored.
    RefereeMgr::SetCallViolation(false);
    RefereeMgr::SetCallSignal(0);
    Violation.Init();
    // The lead referee's test expects a sideline that goes with no inbound spot on the +z side, so
    // a spot must not carry over.
    InboundManager.m_spot = Vec3();
    PlayersTest::TearDown();
  }

  static t_Referee &Ref(int i) { return RefereeMgr::Referee[i]; }
  // Sets the target to the same point as the position, so the referee has nowhere left to go and a
  // later change of target must come from the code under test.
  static void PlaceRef(int i, float x, float z) {
    Ref(i).m_refPhysic.m_position = Vec3(x, 0.0f, z);
    Ref(i).m_refPhysic.m_target = Ref(i).m_refPhysic.m_position;
  }
};

// Makes no call of its own to set anything up: it checks what InitReferees left behind in the
// fixture's SetUp, with zone numbers equal to referee indices and the list ending at the third.
TEST_F(RefereeTest, InitLinksTheThreeWithTheirZones) {
  EXPECT_EQ(RefereeMgr::Referee[0].m_pNextReferee, &RefereeMgr::Referee[1]);
  EXPECT_EQ(RefereeMgr::Referee[2].m_pNextReferee, nullptr);
  for (int z = 0; z < 3; ++z) EXPECT_EQ(RefereeMgr::GetRefInZone(z), &RefereeMgr::Referee[z]);
  EXPECT_EQ(RefereeMgr::GetRefInZone(3), nullptr);
  t_Referee &r = RefereeMgr::Referee[1];
  EXPECT_EQ(r.m_type, Person::PersonReferee);
  EXPECT_EQ(r.m_physic, &r.m_refPhysic);
  EXPECT_EQ(r.m_refPhysic.m_team, -1);
  EXPECT_EQ(r.m_refPhysic.m_playerFlag, 0);
  EXPECT_EQ(r.m_refPhysic.m_changeAction, static_cast<bool (*)(t_Referee *, int)>(&ChangeAction));
  EXPECT_FALSE(r.HasBall());
}

// The rows share one referee and build on each other. A refused request leaves the previous kind
// running, so the fixed-jog row expects KindRun from the row before it, and the back-in row
// expects KindStrafeMove. Reordering the rows changes those expectations. The last row sets two
// bits and expects the stand to win over the walk.
TEST_F(RefereeTest, ChangeActionPicksTheFirstMatchingLocomotion) {
  using P = PersonPhysic;
  struct Case {
    uint32_t bits;
    bool started;
    int kind;  // the kind running afterwards
  } cases[] = {
      {P::PhysStand, true, t_RefAction::KindStand},
      {P::PhysDecel, true, t_RefAction::KindWalk},
      {P::PhysWalk, true, t_RefAction::KindWalk},
      {P::PhysWalk | P::PhysTurbo, true, t_RefAction::KindJog},
      {P::PhysJog, true, t_RefAction::KindJog},
      {P::PhysJog | P::PhysTurbo, true, t_RefAction::KindRun},
      {P::PhysJog | P::PhysFixedJog, false, t_RefAction::KindRun},  // the jog-wave starts nothing
      {P::PhysRun, true, t_RefAction::KindRun},
      {P::PhysStrafeStand, true, t_RefAction::KindPace},
      {P::PhysStrafeMove, true, t_RefAction::KindStrafeMove},
      {P::PhysBackInStand, false, t_RefAction::KindStrafeMove},
      {P::PhysStand | P::PhysWalk, true, t_RefAction::KindStand},
  };
  t_Referee &r = RefereeMgr::Referee[0];
  for (const Case &c : cases) {
    // Cleared for each row so that a refusal shows as 0; otherwise the bits accepted in the row
    // before would still be there.
    r.m_refPhysic.m_currentPhysAction = 0;
    EXPECT_EQ(ChangeAction(&r, int(c.bits)), c.started) << c.bits;
    EXPECT_EQ(r.m_refAction.m_kind, c.kind) << c.bits;
    EXPECT_EQ(r.m_refPhysic.m_currentPhysAction, c.started ? c.bits : 0u) << c.bits;
  }
}

// The same argument, 6, is passed throughout, so the differences in clip come from the ball and
// the dribble: standing with the ball gives 6, standing while bouncing it 14, walking 16 and
// jogging 2. Run, pace and strafe are refused as long as he holds it.
TEST_F(RefereeTest, HoldingTheBallChoosesTheClips) {
  t_Referee &r = RefereeMgr::Referee[0];
  t_RefAction &a = r.m_refAction;
  t_Ball::g_gameBall.AnchorBall(&r);
  EXPECT_TRUE(a.SetActionStand(6));
  EXPECT_EQ(a.m_sequence, 6);
  a.SetDribbleState(true);
  EXPECT_TRUE(a.SetActionStand(6));
  EXPECT_EQ(a.m_sequence, 14);
  EXPECT_FALSE(a.SetActionWalk(6));  // not while bouncing it
  a.SetDribbleState(false);
  EXPECT_TRUE(a.SetActionWalk(6));
  EXPECT_EQ(a.m_sequence, 16);
  EXPECT_FLOAT_EQ(r.m_model->m_frameRateScale, 1.38f);
  EXPECT_TRUE(a.SetActionJog(6));
  EXPECT_EQ(a.m_sequence, 2);
  EXPECT_FALSE(a.SetActionRun(6));
  EXPECT_FALSE(a.SetActionPace(6));
  EXPECT_FALSE(a.SetActionStrafeMove(6));
  // Releasing the ball is what lets the run through: the same call was refused three lines
  // earlier.
  t_Ball::g_gameBall.AnchorBall(nullptr);
  EXPECT_TRUE(a.SetActionRun(6));
  EXPECT_EQ(a.m_sequence, 21);
  EXPECT_TRUE(a.IsActionMoving());
  EXPECT_FALSE(a.IsActionCritical());
  a.m_bits = 256;  // a pass runs: no locomotion replaces it
  EXPECT_FALSE(a.SetActionStand(6));
}

TEST_F(RefereeTest, PassesRunInOrderAndNothingWhilePaused) {
  // Static, so that the lambda below can use it without a capture; a capturing lambda would not
  // convert to a plain function pointer. It is zeroed separately because a static keeps its value
  // if the test is repeated in one process.
  static int ticks;
  ticks = 0;
  for (t_Referee &r : RefereeMgr::Referee) r.m_refTask.SetCPUSequence([](t_Referee *) { ++ticks; });
  RefereeMgr::ProcessReferees(false);
  EXPECT_EQ(ticks, 3);
  GameState.SetGamePause(true);
  RefereeMgr::ProcessReferees(false);
  GameState.SetGamePause(false);
  // Still 3: the paused pass ran no task, where an unpaused one would have brought the count to 6.
  EXPECT_EQ(ticks, 3);
  for (t_Referee &r : RefereeMgr::Referee) r.m_refTask.ClearAllSequence();
}

TEST_F(RefereeTest, TheIntroductionPlaysElevenThenTwelveThenRefuses) {
  t_RefAction &a = Ref(0).m_refAction;
  EXPECT_TRUE(a.SetActionTipOffIntro());
  EXPECT_EQ(a.m_sequence, 11);
  EXPECT_TRUE(a.SetActionTipOffIntro());
  EXPECT_EQ(a.m_sequence, 12);
  // The refused third call leaves the introduction as the running kind rather than clearing it.
  EXPECT_FALSE(a.SetActionTipOffIntro());
  EXPECT_EQ(a.m_kind, t_RefAction::KindTipOffIntro);
  // The introduction is not critical: a locomotion clip replaces it, and so it does a pickup.
  EXPECT_TRUE(a.SetActionWalk(6));
  EXPECT_TRUE(a.SetActionPickupBall(3, SequenceInfo::Right));
  EXPECT_FALSE(a.IsActionCritical());
  EXPECT_TRUE(a.SetActionStand(6));
}

// One chain on one referee, each step starting from the action the last one left. A running pass
// refuses a stand and a catch but gives way to a signal. Signal and call replace each other, while
// a second gesture of the same kind is refused.
TEST_F(RefereeTest, GesturesInterruptAnythingButThemselves) {
  t_RefAction &a = Ref(0).m_refAction;
  ASSERT_TRUE(a.SetActionPass(7, SequenceInfo::Right));
  EXPECT_TRUE(a.IsActionCritical());
  EXPECT_FALSE(a.SetActionStand(6));
  EXPECT_FALSE(a.SetActionCatchBall(10, SequenceInfo::Right, 1));
  EXPECT_TRUE(a.SetActionSignal(6, SequenceInfo::Right));  // interrupts the pass
  EXPECT_EQ(a.m_sequence, 12);
  EXPECT_EQ(Ref(0).m_refEvent.m_endEvent, &fe_DefaultEndFrame);
  EXPECT_FALSE(a.SetActionSignal(1, SequenceInfo::Right));  // a second signal
  EXPECT_TRUE(a.SetActionCallViolation(5, SequenceInfo::Right));
  EXPECT_EQ(a.m_kind, t_RefAction::KindCall);
  EXPECT_FALSE(a.SetActionCallViolation(7, SequenceInfo::Right));
  EXPECT_TRUE(a.SetActionSignal(6, SequenceInfo::Right));
  // Starting a gesture also records the standing bits, although the stand itself was refused
  // earlier.
  EXPECT_EQ(Ref(0).m_refPhysic.m_currentPhysAction, uint32_t(PersonPhysic::PhysStand));
}

TEST_F(RefereeTest, ZoneLayouts) {
  struct Case {
    int layout;
    bool result;
    int zones[3];  // of referees 0, 1, 2 afterwards, from 0, 1, 2
  } cases[] = {
      {RefereeMgr::ZonesOvertime, true, {0, 1, 2}}, {RefereeMgr::ZonesHomeTip, true, {2, 1, 0}},
      {RefereeMgr::ZonesAwayTip, false, {0, 1, 2}}, {RefereeMgr::ZonesViolation, false, {0, 1, 2}},
      {RefereeMgr::ZonesTimeout, false, {0, 1, 2}},
  };
  for (const Case &c : cases) {
    // Every row starts from zones 0, 1, 2. Without this the swap made by the home tip would carry
    // into the rows after it, which expect their zones unchanged.
    for (int i = 0; i < 3; ++i) Ref(i).m_refZone = i;
    EXPECT_EQ(RefereeMgr::ResetRefZones(c.layout), c.result) << c.layout;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ref(i).m_refZone, c.zones[i]) << c.layout << " referee " << i;
  }
  // After a home tip zone 0 is referee 2's.
  EXPECT_EQ(RefereeMgr::GetRefInZone(0), &Ref(0));
  RefereeMgr::ResetRefZones(RefereeMgr::ZonesHomeTip);
  EXPECT_EQ(RefereeMgr::GetRefInZone(0), &Ref(2));
  EXPECT_EQ(RefereeMgr::GetRefInZone(2), &Ref(0));
  EXPECT_EQ(RefereeMgr::GetRefInZone(3), nullptr);
  RefereeMgr::ResetRefZones(RefereeMgr::ZonesOvertime);
}

TEST_F(RefereeTest, ClosestRefereeTiesToTheLaterAndNeverTheExcluded) {
  PlaceRef(0, -100, 0);
  PlaceRef(1, 100, 0);
  PlaceRef(2, 0, 300);
  const Vec3 middle(0, 0, 0);
  // Referees 0 and 1 are both 100 in away and referee 2 is 300, so the later of the tied pair
  // wins.
  EXPECT_EQ(RefereeMgr::GetClosestRefToPos(middle, nullptr), &Ref(1));
  EXPECT_EQ(RefereeMgr::GetClosestRefToPos(middle, &Ref(1)), &Ref(0));
  // Referee 2 stands 10 in from this point but is excluded; the other two tie at about 307 in, and
  // again the later is taken.
  EXPECT_EQ(RefereeMgr::GetClosestRefToPos(Vec3(0, 0, 290), &Ref(2)), &Ref(1));
  t_Ball::g_gameBall.m_physic.m_position = Vec3(-90, 0, 0);
  EXPECT_EQ(RefereeMgr::GetClosestRefToBall(false, nullptr), &Ref(0));
  EXPECT_EQ(RefereeMgr::GetClosestRefToBall(false, &Ref(0)), &Ref(1));
}

TEST_F(RefereeTest, TheFirstCallAndTheFirstSignalWin) {
  PlaceRef(0, -300, 300);
  PlaceRef(1, 300, -300);
  PlaceRef(2, -300, -300);
  Violation.m_violator = &Player[3];
  Violation.m_kind = t_Violation::OutOfBounds;
  // About 14 in from referee 1, who is therefore expected to make the call.
  Violation.m_location = Vec3(290, 0, -290);
  RefereeMgr::SetCallViolation(true);
  EXPECT_EQ(RefereeMgr::m_pCallViolationRef, &Ref(1));
  EXPECT_EQ(RefereeMgr::m_violation, int(t_Violation::OutOfBounds));
  EXPECT_EQ(RefereeMgr::m_pViolationPlayer, &Player[3]);
  // The second violation lies beside referee 0 and has another violator, so a call that wrongly
  // replaced the first would show in both checks below.
  Violation.m_violator = &Player[6];
  Violation.m_kind = t_Violation::Backcourt;
  Violation.m_location = Vec3(-290, 0, 290);
  RefereeMgr::SetCallViolation(true);
  EXPECT_EQ(RefereeMgr::m_pCallViolationRef, &Ref(1));
  EXPECT_EQ(RefereeMgr::m_pViolationPlayer, &Player[3]);

  t_Ball::g_gameBall.m_physic.m_position = Vec3(-290, 0, 290);
  RefereeMgr::SetCallSignal(t_RefAction::SignalPlayStopped);
  EXPECT_EQ(RefereeMgr::m_pCallSignalRef, &Ref(0));  // nearest the ball
  RefereeMgr::SetCallSignal(t_RefAction::SignalTwoPoints);
  EXPECT_EQ(RefereeMgr::m_signal, 1);

  // The gesture's end clears what this referee acted out, and only that.
  fe_DefaultEndFrame(&Ref(1));
  EXPECT_EQ(RefereeMgr::m_pCallViolationRef, nullptr);
  EXPECT_EQ(RefereeMgr::m_violation, 0);
  EXPECT_EQ(RefereeMgr::m_pCallSignalRef, &Ref(0));
  fe_DefaultEndFrame(&Ref(0));
  EXPECT_EQ(RefereeMgr::m_pCallSignalRef, nullptr);
  EXPECT_EQ(RefereeMgr::m_signal, 0);
}

// These signals are assigned by zone, not by distance. The fixture leaves the ball at the centre
// with referee 1 nearest to it, yet an offence attacking +x expects the referee of zone 2.
TEST_F(RefereeTest, ScoringSignalsComeFromBeyondTheAttackedBaseline) {
  struct Case {
    int offense;  // period 0: team 1 attacks +x
    int signal;
    int zone;
  } cases[] = {{1, 6, 2}, {1, 7, 2}, {0, 6, 1}, {0, 7, 1}};
  for (const Case &c : cases) {
    GameState.m_offenseTeam = c.offense;
    // Signal 0 clears the pending one; without it the first row's signal would stand and the later
    // rows would be ignored.
    RefereeMgr::SetCallSignal(0);
    RefereeMgr::SetCallSignal(c.signal);
    EXPECT_EQ(RefereeMgr::m_pCallSignalRef, RefereeMgr::GetRefInZone(c.zone)) << c.offense << " " << c.signal;
    EXPECT_EQ(RefereeMgr::m_signal, c.signal);
  }
}

TEST_F(RefereeTest, TheSignallerActsItOutFacingTheBall) {
  PlaceRef(0, 0, 300);
  PlaceRef(1, 400, -300);
  PlaceRef(2, -400, -300);
  t_Ball::g_gameBall.m_physic.m_position = Vec3(0, 0, 200);
  RefereeMgr::SetCallSignal(t_RefAction::SignalPlayStopped);
  ASSERT_EQ(RefereeMgr::m_pCallSignalRef, &Ref(0));
  // Installed beforehand so that there is a positioning task to hold back: the target's z, still
  // 300 from PlaceRef, then shows that it did not re-aim him.
  Ref(0).m_refTask.SetCPUSequence(RefTaskGotoPosition);
  RefereeMgr::UpdateAI();
  EXPECT_EQ(Ref(0).m_refAction.m_kind, t_RefAction::KindSignal);
  // The ball is at z 200 and he is at z 300, so he looks straight down -z, which is 180 degrees.
  EXPECT_FLOAT_EQ(Ref(0).m_refPhysic.m_targetDirection, 180.0f);
  EXPECT_EQ(Ref(0).m_refPhysic.m_target.z, 300.0f);  // stands: no positioning this tick
}

TEST_F(RefereeTest, InPlayInstallsThePositioningAndStateWords) {
  GameState.m_state = t_GameState::InPlay;
  RefereeMgr::UpdateAI();
  for (t_Referee &r : RefereeMgr::Referee) {
    EXPECT_EQ(r.m_refTask.m_cpuSequence, &RefTaskGotoPosition);
    EXPECT_EQ(r.m_state[2], 3);
  }
  GameState.m_state = t_GameState::PeriodOver;
  // Drops the tasks installed during play, so the period-over update starts without them.
  RefereeMgr::ClearAllRefereeTasks();
  RefereeMgr::UpdateAI();
  for (t_Referee &r : RefereeMgr::Referee) EXPECT_EQ(r.m_state[2], Person::SetPieceToBench);
  EXPECT_EQ(Ref(1).m_refPhysic.m_target.z, -368.0f);
}

// The three-official pattern, offence attacking +x (team 1 in period 0): the ball is carried from
// the back court to the attacked end, each referee's target read after his task and then reached.
class RefereePositionTest : public RefereeTest {
 protected:
  void SetUp() override {
    // Must come first: the base set-up gives the offence to team 0 and empties the ball's holder,
    // both of which are replaced below.
    RefereeTest::SetUp();
    GameState.m_state = t_GameState::InPlay;
    GameState.m_offenseTeam = 1;
    GameState.m_defenseTeam = 0;
    GiveBall(Player[5]);
    for (t_Referee &r : RefereeMgr::Referee) r.m_pRefereeAI->SetIsAtTarget(false);
    // A static flag that keeps its last value inside a band around the middle, so it has to start
    // from a known side.
    RefereeAI::m_bBallInNearCourt = false;
  }
  void TearDown() override {
    RefereeAI::m_bBallInNearCourt = false;
    RefereeTest::TearDown();
  }
  // Moves holder and ball together, because the positioning code can look at either;
  // AdjustRefereePos, for one, takes account of where the holder stands.
  void Carry(float x, float z) {
    Player[5].m_playerPhysic.m_position = Vec3(x, 0, z);
    t_Ball::g_gameBall.m_physic.m_position = Vec3(x, 40, z);
  }
  // One tick of the task; with arrive the referee then stands on his target.
  Vec3 Tick(int i, bool arrive = true) {
    RefTaskGotoPosition(&Ref(i));
    // Copied before PlaceRef, which overwrites the referee's target as well as his position.
    const Vec3 target = Ref(i).m_refPhysic.m_target;
    if (arrive) PlaceRef(i, target.x, target.z);
    return target;
  }
};

TEST_F(RefereePositionTest, TheSidelineRefereeSettlesLevelWithTheFreeThrowLine) {
  PlaceRef(0, 0, 368);
  Carry(-200, -100);  // back court: he stands outside at half-way and does not move
  EXPECT_EQ(Tick(0).x, 0.0f);
  PlaceRef(0, 0, 300);  // inside the court: back to x = 0 on his sideline
  Vec3 t = Tick(0);
  EXPECT_EQ(t.x, 0.0f);
  EXPECT_EQ(t.z, 368.0f);
  Carry(200, -100);
  t = Tick(0);
  EXPECT_EQ(t.x, 336.0f);
  EXPECT_EQ(t.z, 368.0f);
  // The ball has gone 300 in deeper but the target stays at 336: he holds a fixed spot instead of
  // following the ball.
  Carry(500, -100);
  EXPECT_EQ(Tick(0).x, 336.0f);
}

TEST_F(RefereePositionTest, TheTrailFollowsAlongTheFarSidelineWithHysteresis) {
  PlaceRef(1, -300, -368);
  Ref(1).m_refPhysic.m_target = Vec3(0, 0, -368);  // on his way somewhere
  Carry(-200, -100);
  EXPECT_EQ(Tick(1).x, -200.0f);  // re-aimed at the ball's x
  Tick(1);                        // arrived: settled
  EXPECT_TRUE(Ref(1).m_pRefereeAI->GetIsAtTarget());
  Carry(-170, -100);  // 30 in along: stays
  EXPECT_EQ(Tick(1).x, -200.0f);
  // Just 20 in beyond the previous ball position but 50 in from his spot at -200, so the distance
  // that counts is measured from where he settled.
  Carry(-150, -100);  // 50 in: moves on
  const Vec3 t = Tick(1);
  EXPECT_EQ(t.x, -150.0f);
  EXPECT_EQ(t.z, -368.0f);
  Carry(450, -100);  // deeper than his spot: his own spot
  EXPECT_EQ(Tick(1).x, 336.0f);
}

// The ball is placed once and then stays put. Tick stands him on each target, and the following
// call gives the next leg from there.
TEST_F(RefereePositionTest, TheLeadStepsOutThenToTheCornerThenBeyondTheBaseline) {
  PlaceRef(2, 0, 0);
  Carry(300, -100);
  Vec3 t = Tick(2);
  EXPECT_EQ(t.x, 120.0f);
  EXPECT_EQ(t.z, 368.0f);  // the last inbound spot was not on the +z side
  t = Tick(2);
  EXPECT_EQ(t.x, 552.0f);
  EXPECT_EQ(t.z, 368.0f);
  t = Tick(2);
  EXPECT_EQ(t.x, 596.0f);
  EXPECT_EQ(t.z, -180.0f);
}

TEST_F(RefereePositionTest, AnOutOfBoundsBallPushesATargetAway) {
  struct Case {
    Vec3 target, ball;
    bool moved;
    Vec3 after;
  } cases[] = {
      {{336, 0, -368}, {350, 0, -350}, true, {288, 0, -368}},   // along the sideline, away from the ball
      {{336, 0, -368}, {320, 0, -350}, true, {384, 0, -368}},
      {{596, 0, -180}, {600, 0, -200}, true, {596, 0, -132}},   // beyond a baseline: along z
      {{336, 0, -368}, {336, 0, -300}, false, {336, 0, -368}},  // the ball is on the court
      {{336, 0, -368}, {400, 0, -400}, false, {336, 0, -368}},  // 48 in or more away
  };
  // SetUp gave the ball to Player[5]; with no holder the ball's own position decides.
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  for (const Case &c : cases) {
    t_Ball::g_gameBall.m_physic.m_position = c.ball;
    // A copy, since the function changes its argument in place. The shift is 48 in away from the
    // ball: with the target at x 336, a ball at x 350 sends it to 288 and one at 320 sends it to
    // 384.
    Vec3 target = c.target;
    EXPECT_EQ(AdjustRefereePos(&target), c.moved) << c.ball.x << " " << c.ball.z;
    EXPECT_FLOAT_EQ(target.x, c.after.x);
    EXPECT_FLOAT_EQ(target.z, c.after.z);
  }
  // A holder standing inside the court does not push anyone.
  GiveBall(Player[5]);
  Player[5].m_playerPhysic.m_position = Vec3(0, 0, 0);
  // The same ball and target as the first row, which was moved, so the holder's position alone
  // makes the difference.
  t_Ball::g_gameBall.m_physic.m_position = Vec3(350, 0, -350);
  Vec3 target(336, 0, -368);
  EXPECT_FALSE(AdjustRefereePos(&target));
}

// The steps depend on their order, each starting from the flag the last one left. The flag turns
// on past +60 and off past -60 and in between keeps its value, so z = -50 still reads true after
// 61, while 0 reads false after -61.
TEST_F(RefereeTest, TheNearCourtFlagHasASixtyInchBand) {
  RefereeAI::m_bBallInNearCourt = false;
  const struct {
    float z;
    bool near;
  } steps[] = {{50, false}, {61, true}, {-50, true}, {-61, false}, {0, false}};
  for (const auto &s : steps) {
    t_Ball::g_gameBall.m_physic.m_position = Vec3(0, 0, s.z);
    RefereeAI::CheckIfBallIsInNearCourt();
    EXPECT_EQ(RefereeAI::IsBallInNearCourt(), s.near) << s.z;
  }
}

// Both conditions are needed, and each is tried alone first: falling at 45 in, then rising at 39
// in. Falling at 39 in finally drops the toss and returns the game to the tip-off state.
TEST_F(RefereeTest, AnUntouchedTossBelowFortyInchesStartsTheTipOffAgain) {
  t_Ball &ball = t_Ball::g_gameBall;
  GameState.m_state = t_GameState::TossBall;
  ball.m_ai.m_holdMode = t_BallAI::HoldTipOffToss;
  ball.m_physic.m_position = Vec3(0, 45, 0);
  ball.m_physic.m_velocity = Vec3(0, -1, 0);
  RefereeMgr::UpdateAI();
  EXPECT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldTipOffToss));  // still above 40 in
  ball.m_physic.m_position.y = 39;
  ball.m_physic.m_velocity.y = 1;  // rising: not yet
  RefereeMgr::UpdateAI();
  EXPECT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldTipOffToss));
  ball.m_physic.m_velocity.y = -1;
  RefereeMgr::UpdateAI();
  EXPECT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldDroppedToss));
  EXPECT_EQ(GameState.m_state, t_GameState::TipOff);
  // Put back by hand, as neither tear-down resets the ball's hold mode.
  ball.m_ai.m_holdMode = t_BallAI::HoldNone;
}

// The dribble is recorded twice, in the skill data and in the action that picks the clips. Update
// must clear both once he has no ball, or the action would go on choosing the bouncing clips.
TEST_F(RefereeTest, ARefereeWithoutTheBallStopsDribbling) {
  t_Referee &r = Ref(0);
  r.m_skillData.m_mayDribble = 1;
  r.m_pRefereeSkill->SetDribbleState(true);
  EXPECT_EQ(r.m_refAction.m_dribbling, 1);
  r.m_pRefereeSkill->Update();
  EXPECT_EQ(r.m_skillData.m_dribbling, 0);
  EXPECT_EQ(r.m_refAction.m_dribbling, 0);
  EXPECT_EQ(r.m_pRefereeSkill->PassBall(nullptr), 0);
}

}  // namespace
