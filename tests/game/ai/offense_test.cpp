/*
 * Exercises the off-ball side of the offense: screens, picks, cuts, zone timing, spacing and the
 * moves that get a man open. A test stands players on the floor, calls one skill, task, job or
 * goal directly, and reads back the target, task, timer or record it left. Nothing runs a whole
 * game tick, so timers and tick counts are set by hand. The players, the offense manager, the game
 * state and the goals are globals shared by the tests, so what a test changes must be reset before
 * the next one relies on it.
 */
#include "game/ai/offense.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/offensegoals.h"
#include "game/ai/offensejob.h"
#include "game/ai/personai.h"
#include "game/ai/team.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

// On the disc's clips: the screen spot reads the screen clips' travel.
class OffenseTest : public ActionTest {
 protected:
  // The base set-up comes first, and the manager is emptied here and again in TearDown so that no
  // screener or cutter recorded by one test is found by another.
  void SetUp() override {
    ActionTest::SetUp();
    GetOffenseManager()->Init();
    // Home side on the left half, the visitors on the right, out of each other's way.
    Place({{-400, 0, -300}, {-400, 0, -150}, {-400, 0, 0}, {-400, 0, 150}, {-400, 0, 300},
           {400, 0, -300}, {400, 0, -150}, {400, 0, 0}, {400, 0, 150}, {400, 0, 300}});
    // With the radius fixed at 15 and everybody standing, the screen tests can expect exact
    // distances: 30 x 1.1 = 33 in from a standing defender.
    for (t_Player &p : Player) {
      p.m_radius = 15.0f;
      p.m_playerPhysic.SetTargetToPosition();
      p.m_playerPhysic.m_currentPhysAction = PersonPhysic::PhysStand;
      p.m_offenseSkill->Init();
    }
  }
  void TearDown() override {
    GetOffenseManager()->Init();
    ActionTest::TearDown();
  }
  // Moves one player and leaves him standing on his own target. The distance and direction tables
  // are rebuilt after the move, as code that looks up one player from another would otherwise see
  // the old place. Calls in a row are fine: the last rebuild covers them all.
  void Put(t_Player &p, const Vec3 &at) {
    p.m_playerPhysic.m_position = at;
    p.m_playerPhysic.SetTargetToPosition();
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  // Drops the height, so that comparisons are made on the floor plane only.
  static Vec3 Target(const t_Player &p) { return Vec3(p.m_playerPhysic.m_target.x, 0.0f, p.m_playerPhysic.m_target.z); }
};

}  // namespace

// The defender is at the origin and the screened man at x = -100, so the two possible spots lie on
// the z axis. The screener stands at z = -60 and must get the negative one: z = -33 against a
// standing defender, z = -49.5 against a jogging one.
TEST_F(OffenseTest, AScreenSpotIsBesideTheDefenderByHisGait) {
  t_Player &S = Player[3], &B = Player[0], &D = Player[5];
  struct Case {
    const char *name;
    uint32_t gait;
    float factor;
  } cases[] = {{"standing", PersonPhysic::PhysStand, 1.1f}, {"moving", PersonPhysic::PhysJog, 1.65f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Put(D, Vec3(0, 0, 0));
    Put(B, Vec3(-100, 0, 0));
    Put(S, Vec3(-50, 0, -60));
    D.m_playerPhysic.m_currentPhysAction = c.gait;
    S.m_offenseSkill->SetScreenPosition(&B, &D);
    EXPECT_NEAR(t_Physic::CalcDistance(Target(S), Vec3()), 30.0f * c.factor, 1e-3f);
    // Across the line from the defender to the screened man, on the screener's side.
    EXPECT_NEAR(Target(S).x, 0.0f, 1e-3f);
    EXPECT_LT(Target(S).z, 0.0f);
    EXPECT_EQ(S.m_offenseSkill->m_screenTarget, &D);
    EXPECT_EQ(S.m_tasks.m_cpuSequence, &TaskSetScreen);
    // Without this the second case could pass its task check on the sequence left by the first.
    S.m_tasks.ClearAllSequence();
  }
}

// First the defender stands at z = 300, so the spots are z = 333 and z = 267. The screener at z =
// 330 is nearer to 333, but the court edge would shift that spot, so 267 is taken.
TEST_F(OffenseTest, AScreenSpotThatTheCourtEdgeWouldMoveLosesToTheOtherSide) {
  t_Player &S = Player[3], &B = Player[0], &D = Player[5];
  Put(D, Vec3(0, 0, 300));
  Put(B, Vec3(-100, 0, 300));
  Put(S, Vec3(10, 0, 330));  // nearer the side beyond the edge
  S.m_offenseSkill->SetScreenPosition(&B, &D);
  EXPECT_NEAR(Target(S).z, 300.0f - 33.0f, 1e-3f);
  // Both sides on the floor: the nearer one.
  Put(D, Vec3(0, 0, 0));
  Put(B, Vec3(-100, 0, 0));
  Put(S, Vec3(10, 0, 40));
  S.m_offenseSkill->SetScreenPosition(&B, &D);
  EXPECT_NEAR(Target(S).z, 33.0f, 1e-3f);
}

// The limit lies between the two gaps, at 132 in: at 140 in nobody is sent, at 120 in somebody is.
// The holder stays at (-400, 0, -300) from SetUp, so the gap is the defender's distance from him
// along x.
TEST_F(OffenseTest, NoScreenerAnswersAPickCallWithTheDefenderFarAway) {
  t_Player &P = Player[0], &D = Player[5];
  GiveBall(P);
  P.m_myDefender = &D;
  for (float gap : {140.0f, 120.0f}) {
    SCOPED_TRACE(gap);
    // Drops the screener of the previous round, so the answer belongs to this gap alone.
    GetOffenseManager()->Init();
    Put(D, Vec3(-400.0f + gap, 0, -300));
    P.m_offenseSkill->SetScreenClosestPlayer();
    t_Player *screener = GetOffenseManager()->GetScreenPlayer(0);
    if (gap > 132.0f) {
      EXPECT_EQ(screener, nullptr);
    } else {
      ASSERT_NE(screener, nullptr);
      // With the defender at (-280, 0, -300), player 1 is about 192 in from him and player 2 about
      // 323 in.
      EXPECT_EQ(screener, &Player[1]);  // the team-mate nearest the defender
      EXPECT_EQ(screener->m_offenseSkill->m_screenTarget, &D);
    }
  }
}

// The choice is random, so it is counted over 200 fixed seeds, which makes the count repeatable.
// An even chance gives 100 rolls with a standard deviation of about 7, so the bounds of 70 and 130
// lie some four deviations out.
TEST_F(OffenseTest, AfterAUsedPickTheScreenerRollsHalfTheTime) {
  t_Player &P = Player[0], &S = Player[1];
  t_Player *D = P.GetPlayerDefendingMe();
  ASSERT_NE(D, nullptr);
  GiveBall(P);
  int rolls = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    // The unsigned product wraps round, so neighbouring seeds give start states that are far
    // apart.
    Random.SetState(seed * 2654435761u);
    Put(S, Vec3(-300, 0, -250));
    GetOffenseManager()->SetScreenPlayer(&S, true);
    // The pick counts as set only when the screener's target is the holder's own defender; the
    // next test names another man and the holder goes on waiting.
    S.m_offenseSkill->m_screenTarget = D;
    S.m_tasks.ClearAllSequence();
    // Well below the 106 ticks that end a wait, so it is the pick that ends this one and not the
    // time.
    P.m_ballSkill->m_nonCriticalTicks = 20;
    TaskWaitForPick(&P);
    EXPECT_EQ(P.m_tasks.m_cpuSequence, &TaskUsePick);
    rolls += S.m_tasks.m_cpuSequence == &TaskCutToBasket;
    // Both players' tasks and the manager's record are cleared between rounds, so each seed starts
    // from the same state.
    P.m_tasks.ClearAllSequence();
    GetOffenseManager()->Init();
  }
  EXPECT_GT(rolls, 70);
  EXPECT_LT(rolls, 130);
}

// One tick decides: at 105 the holder keeps waiting and the screener stays recorded, at 106 the
// task is replaced or dropped and the screener is released with it.
TEST_F(OffenseTest, AWaitForAPickEndsAfter106TicksWithTheBall) {
  t_Player &P = Player[0], &S = Player[1];
  GiveBall(P);
  for (int ticks : {105, 106}) {
    SCOPED_TRACE(ticks);
    GetOffenseManager()->SetScreenPlayer(&S, true);
    S.m_offenseSkill->m_screenTarget = &Player[9];  // screening somebody else: not yet set
    P.m_tasks.SetAllSequence(TaskWaitForPick);
    P.m_ballSkill->m_nonCriticalTicks = ticks;
    TaskWaitForPick(&P);
    EXPECT_EQ(P.m_tasks.m_cpuSequence == &TaskWaitForPick, ticks < 106);
    EXPECT_EQ(GetOffenseManager()->GetScreenPlayer(0) == &S, ticks < 106);
  }
}

// The cut ends 48 in short of the rim on the midcourt side, since the direction is the sign of the
// end attacked. The task is run twice, first with the holder outside the box and then inside; only
// the second run ends it. The manager's record outlives the task, so a recorded cutter need not be
// cutting.
TEST_F(OffenseTest, ACutterStopsWhenTheHolderGetsInsideButStaysRecorded) {
  t_Player &K = Player[2], &H = Player[0];
  GiveBall(H);
  K.m_offenseSkill->CutToBasket();
  EXPECT_EQ(GetOffenseManager()->GetCuttingPlayer(0), &K);
  EXPECT_EQ(K.m_tasks.m_cpuSequence, &TaskCutToBasket);
  const Vec3 cut = t_Basket::GetPosition(&K) - Vec3(48.0f * float(t_Basket::GetDirection(&K)), 0, 0);
  EXPECT_NEAR(Target(K).x, cut.x, 1e-3f);
  TaskCutToBasket(&K);
  EXPECT_EQ(K.m_tasks.m_cpuSequence, &TaskCutToBasket);
  // The holder steps into the box near the basket he attacks.
  Put(H, Vec3(400.0f * float(t_Basket::GetDirection(&H)), 0, 0));
  ASSERT_TRUE(t_Court::IsInside(&H));
  TaskCutToBasket(&K);
  EXPECT_EQ(K.m_tasks.m_cpuSequence, nullptr);
  EXPECT_EQ(GetOffenseManager()->GetCuttingPlayer(0), &K);
}

// One row meets all the conditions and expects 2; each of the others breaks a single condition and
// expects 0.
TEST_F(OffenseTest, TheBallPathIsBlockedOnlyAfterTheHandlerSettles) {
  t_Player &P = Player[0];
  GiveBall(P);
  struct Case {
    const char *name;
    int ticks;
    float distance, angle;
    bool open, fastBreak, holdTimer;
    int expect;
  } cases[] = {
      {"fourteen ticks with the ball", 14, 100, 20, false, false, false, 0},
      {"fifteen ticks, 100 in out within 20 degrees", 15, 100, 20, false, false, false, 2},
      {"outside the 25-degree lane", 15, 100, 30, false, false, false, 0},
      {"beyond 120 in", 15, 125, 0, false, false, false, 0},
      {"an open handler", 15, 100, 0, true, false, false, 0},
      {"a fast break", 15, 100, 0, false, true, false, 0},
      {"a hold timer running", 15, 100, 0, false, false, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Put(P, Vec3(-100, 0, 0));
    const float toRim = t_Basket::GetPlayerDirection(&P);
    // Direction 0 points along +z, so a vector of the wanted length on z, turned by the rim
    // direction plus the case's angle, puts the opponent that many degrees off the line to the
    // rim.
    Put(Player[7], Vec3(-100, 0, 0) + t_Physic::Rotate2DVector(Vec3(0, 0, c.distance), toRim + c.angle));
    P.m_ballSkill->m_nonCriticalTicks = c.ticks;
    P.m_clearPath = c.open;
    GameState.m_fastBreak = c.fastBreak;
    // Cleared for every case, since a running timer alone is enough to make the answer 0.
    P.m_playerRecord.m_ballPathTimer[0].Clear();
    if (c.holdTimer) P.m_playerRecord.m_ballPathTimer[0].Set(10, false);
    EXPECT_EQ(P.m_offenseSkill->IsPlayerInBallPath(), c.expect);
  }
}

// The duration is drawn at random, so each target is tried 50 times against its bounds. The player
// himself never moves; only his target changes, which shows that the range goes by the target and
// not by where he stands.
TEST_F(OffenseTest, TheZoneDurationIsShortInTheKeyAndLongerOutside) {
  t_Player &P = Player[1];
  const float d = float(t_Basket::GetDirection(&P));
  struct Case {
    Vec3 target;
    int lo, hi;
  } cases[] = {{Vec3(450.0f * d, 0, 0), 6, 21}, {Vec3(200.0f * d, 0, 200), 30, 89}};
  for (const Case &c : cases) {
    for (int i = 0; i < 50; ++i) {
      P.m_playerPhysic.SetTargetPosition(c.target, false);
      P.m_offenseSkill->SetOffenseDuration();
      const int n = P.m_offenseSkill->m_zoneDuration.GetCount();
      EXPECT_GE(n, c.lo);
      EXPECT_LE(n, c.hi);
    }
  }
  // It counts down only while he stands on his target.
  P.m_offenseSkill->m_zoneDuration.Set(10, false);
  // He stands at (-400, 0, -150), away from this target, so the count stays at 10. Once the target
  // is his own position the next update takes it to 9.
  P.m_playerPhysic.SetTargetPosition(Vec3(0, 0, 0), false);
  P.m_offenseSkill->UpdateTimers();
  EXPECT_EQ(P.m_offenseSkill->m_zoneDuration.GetCount(), 10);
  P.m_playerPhysic.SetTargetToPosition();
  P.m_offenseSkill->UpdateTimers();
  EXPECT_EQ(P.m_offenseSkill->m_zoneDuration.GetCount(), 9);
}

// Being near is not enough by itself: two men at equal distances on opposite sides balance each
// other, while 30 in against 40 in leaves a remainder and still counts as bunched. A man at 50 in
// is too far to matter.
TEST_F(OffenseTest, TeamMatesBunchHimUnlessTheyCancelOut) {
  ZoneOffenseJob job(Player[2].m_computerAI);
  struct Case {
    const char *name;
    std::vector<Vec3> mates;
    bool bunched;
  } cases[] = {
      {"two at 30 in on opposite sides", {{30, 0, 0}, {-30, 0, 0}}, false},
      {"one at 30 in", {{30, 0, 0}}, true},
      {"30 and 40 in on opposite sides", {{30, 0, 0}, {-40, 0, 0}}, true},
      {"one at 50 in", {{50, 0, 0}}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Everybody far apart, then the player at the origin and the team-mates around him.
    Place({{-400, 0, -300}, {-400, 0, -150}, {0, 0, 0}, {-400, 0, 150}, {-400, 0, 300}});
    const int mates[2] = {1, 3};
    // Written straight to the position, without the table rebuild that Put does.
    for (size_t i = 0; i < c.mates.size(); ++i) Player[mates[i]].m_playerPhysic.m_position = c.mates[i];
    EXPECT_EQ(job.AmIBunched(), c.bunched);
  }
}

// No holder, HoldShot and a valid flight together stand for a shot in the air. A key clock of 29
// makes player 3 leave the key first, while 90 lets the others watch the shot. The zone and
// in-play jobs must choose alike.
TEST_F(OffenseTest, WithAShotUpEveryOffBallAttackerStopsAndOneAboutToBreakTheKeyRuleLeavesFirst) {
  t_Ball &ball = t_Ball::g_gameBall;
  ball.m_ai.m_holder = nullptr;
  ball.m_ai.m_holdMode = t_BallAI::HoldShot;
  ball.m_flight.m_valid = 1;
  Player[3].m_inKeyClock.SetTime(29);
  for (int i = 1; i < 5; ++i) {
    SCOPED_TRACE(i);
    t_Player &p = Player[i];
    if (i != 3) p.m_inKeyClock.SetTime(90);
    // A running duration keeps the default zone from asking for a turn.
    p.m_offenseSkill->m_zoneDuration.Set(50, false);
    for (AIJob *job : {static_cast<AIJob *>(new ZoneOffenseJob(p.m_computerAI)),
                       static_cast<AIJob *>(new InPlayOffenseJob(p.m_computerAI))}) {
      // Sends him elsewhere first, so that the goal's stop shows as the target coming back to his
      // own position.
      p.m_playerPhysic.SetTargetPosition(Vec3(0, 0, 0), false);
      AIGoal *goal = job->UpdateGoal();
      EXPECT_EQ(goal, i == 3 ? static_cast<AIGoal *>(&GoalExitKey) : &GoalCheckShotBall);
      if (goal == &GoalCheckShotBall) {
        goal->Update(job);
        EXPECT_EQ(Target(p), Vec3(p.m_playerPhysic.GetPosition().x, 0, p.m_playerPhysic.GetPosition().z));
      }
      delete job;
    }
  }
  // The ball is a global, so the shot is taken down again by hand.
  ball.m_flight.m_valid = 0;
  ball.m_ai.m_holdMode = t_BallAI::HoldPlayer;
}

// Play without a dribble move belongs to the zone job, a dribble move brings in the in-play job,
// and the inbound state hands over to the plain offense job even though the move is still set.
TEST_F(OffenseTest, TheInPlayJobRunsOnlyWhileTheHolderWorksADribbleMove) {
  InPlayOffenseJob inPlay(Player[1].m_computerAI);
  ZoneOffenseJob zone(Player[1].m_computerAI);
  OffenseJob inbound(Player[1].m_computerAI);
  GiveBall(Player[0]);
  EXPECT_FALSE(inPlay.ShouldDoJob());
  EXPECT_TRUE(zone.ShouldDoJob());
  EXPECT_FALSE(inbound.ShouldDoJob());
  Player[0].m_dribbleMove = 1;
  EXPECT_TRUE(inPlay.ShouldDoJob());
  GameState.m_state = t_GameState::Inbound;
  EXPECT_FALSE(inPlay.ShouldDoJob());
  EXPECT_FALSE(zone.ShouldDoJob());
  EXPECT_TRUE(inbound.ShouldDoJob());
  Player[0].m_dribbleMove = 0;
}

TEST_F(OffenseTest, APlayerOnHisTargetOnlyTurnsTowardTheBall) {
  ZoneOffenseJob job(Player[1].m_computerAI);
  GiveBall(Player[0]);
  t_PlayerPhysic &ph = Player[1].m_playerPhysic;
  ph.SetTargetToPosition();
  // An arbitrary mark: if it survives the update, no movement action was written. With the target
  // 100 in away it must be overwritten.
  ph.m_cpuGotoAction = 0x1234;
  job.CommonUpdate();
  EXPECT_EQ(ph.m_cpuGotoAction, 0x1234u);
  EXPECT_NEAR(ph.m_destDirection, t_Physic::GetPlayerDirection(&Player[1], &Player[0]), 1e-3f);
  ph.SetTargetPosition(Vec3(-300, 0, -150), false);
  job.CommonUpdate();
  EXPECT_NE(ph.m_cpuGotoAction, 0x1234u);
}

TEST_F(OffenseTest, TheDefaultZoneIsChosenAgainWhenTheDurationRunsOut) {
  ZoneOffenseJob job(Player[1].m_computerAI);
  GiveBall(Player[0]);
  Player[1].m_offenseSkill->m_zoneDuration.Set(5, false);
  EXPECT_EQ(GoalDefaultZone.GetPriority(&job), 0);
  Player[1].m_offenseSkill->m_zoneDuration.Clear();
  EXPECT_EQ(GoalDefaultZone.GetPriority(&job), 1);
}

// The step is 48 in at right angles to the line to the rim, the side chosen by the sign of the
// direction from the defender to the player.
TEST_F(OffenseTest, SideStepsAwayFromTheDefenderAndWaits60Ticks) {
  ZoneOffenseJob job(Player[1].m_computerAI);
  t_Player &p = Player[1], &d = Player[6];
  // The goal is one object shared by all jobs and tests, so Exit clears what an earlier use left.
  GoalGetOpen.Exit(&job);
  MasterTimer.Set(1000, true);
  Put(p, Vec3(0, 0, 0));
  Put(d, Vec3(-70, 0, 20));  // clear of the spot he steps to
  GoalGetOpen.SideStep(&job, &d);
  const float toRim = t_Basket::GetPlayerDirection(&p);
  const float h = t_Physic::GetPlayerDirection(&d, &p);
  const Vec3 expect = t_Physic::Rotate2DVector(Vec3(0, 0, 48), t_Physic::ClampDirection(toRim + (h >= 0 ? -90.0f : 90.0f)));
  EXPECT_NEAR(Target(p).x, expect.x, 1e-3f);
  EXPECT_NEAR(Target(p).z, expect.z, 1e-3f);
  EXPECT_EQ(GoalGetOpen.m_nextMoveTick, 1060);
  // Another player 59 ticks later: no move yet.
  MasterTimer.Set(1059, true);
  // The wait belongs to the goal and not to the player: a move at tick 1000 holds back player 2 as
  // well until 1060.
  ZoneOffenseJob other(Player[2].m_computerAI);
  const Vec3 before = Target(Player[2]);
  GoalGetOpen.SideStep(&other, &d);
  EXPECT_EQ(Target(Player[2]), before);
  GoalGetOpen.Exit(&job);
}

// The arrays are indexed by the phase before the call: 0 leads to 1, 1 to 2 and 2 back to 0. Waits
// are multiples of 3 up to 27 in phase 0, and multiples of 6 up to 54 in the other two. Thirty
// rounds visit each phase ten times.
TEST_F(OffenseTest, AFreestyleSequenceRunsItsThreePhasesWithTheirWaits) {
  ZoneOffenseJob job(Player[1].m_computerAI);
  GoalGetOpen.Exit(&job);
  MasterTimer.Set(0, true);
  const int phases[3] = {1, 2, 0};
  const int steps[3] = {3, 6, 6};
  for (int round = 0; round < 30; ++round) {
    const int phase = GoalGetOpen.m_freestylePhase;
    GoalGetOpen.Freestyle(&job);
    EXPECT_EQ(GoalGetOpen.m_freestylePhase, phases[phase]);
    const int wait = GoalGetOpen.m_minFrames;
    EXPECT_EQ(wait % steps[phase], 0);
    EXPECT_LE(wait, 9 * steps[phase]);
    // Jumps to the tick at which the next move is due, so every round makes a move.
    MasterTimer.Set(GoalGetOpen.m_nextMoveTick, true);
  }
  GoalGetOpen.Exit(&job);
  EXPECT_EQ(GoalGetOpen.m_freestylePhase, 0);
  // Put back by hand, because the goal outlives the test.
  GoalGetOpen.m_minFrames = 15;
}
