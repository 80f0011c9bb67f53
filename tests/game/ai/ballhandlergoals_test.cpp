#include "game/ai/ballhandlergoals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/ai/animtables.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/defensegoals.h"
#include "game/ai/defensejob.h"
#include "game/ai/dunk.h"
#include "game/ai/offense.h"
#include "game/ai/personai.h"
#include "libraries/utilities/timer.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class BallGoalsTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    for (t_Player &p : Player) {
      p.m_action.ClearAction();
      p.m_action.SetActionStand(0);
      p.m_playerPhysic.SetPosition(900.0f, 900.0f);
    }
    m_savedHolder = t_Ball::g_gameBall.m_ai.m_holder;
  }
  void TearDown() override {
    t_Ball::g_gameBall.m_ai.m_holder = m_savedHolder;
    GoalPause.m_pauseEnd = 0;
    PlayersTest::TearDown();
  }
  static BallHandlerJob *Head(t_Player &p) { return p.m_computerAI->GetBallHandlerJob(); }
  // Attack direction of team 0, to place players in its front court.
  static float Dir() { return float(t_Basket::GetDirection(0)); }

 private:
  t_Player *m_savedHolder = nullptr;
};

TEST_F(BallGoalsTest, AllGoalObjectsWithTheirMinimumFrames) {
  const struct {
    const AIGoal *goal;
    int minFrames;
  } table[] = {
      {&GoalAlleyOop, 15},    {&GoalPostPumpFake, 15},       {&GoalLastDitchShot, 15},  {&GoalSpecialMove, 15},
      {&GoalFastBreak, 0},    {&GoalBackCourt, 15},          {&GoalDrive, 0},           {&GoalNearDestination, 15},
      {&GoalLongHold, 15},    {&GoalOOPPass, 15},            {&GoalOOPShot, 0},         {&GoalOffPass, 15},
      {&GoalLuckPass, 15},    {&GoalDunk, 0},                {&GoalNewCourtPosition, 15}, {&GoalStartPlay, 0},
      {&GoalContinuePlay, 0}, {&GoalPumpFake, 0},            {&GoalDefaultBall, 0},     {&GoalInbound, 0},
      {&GoalCreepMove, 0},    {&GoalJumper, 0},              {&GoalLayup, 0},           {&GoalWorkZone, 15},
      {&GoalRandomMove, 0},   {&GoalGenericShot, 0},         {&GoalResetPosition, 0},   {&GoalOutsideDribble, -1},
      {&GoalInsideDribble, 0}, {&GoalJuke, 0},               {&GoalOpportunityOverride, 0}, {&GoalPumpFakeShot, 0},
      {&GoalJumperPass, 0},   {&GoalJRDribble, -1},          {&GoalPause, 30},
  };
  ASSERT_EQ(std::size(table), std::size(AllBallHandlerGoals));
  for (size_t i = 0; i < std::size(table); ++i) {
    EXPECT_EQ(AllBallHandlerGoals[i], table[i].goal) << i;
    // The two dribble goals rewrite theirs at run time.
    if (table[i].minFrames >= 0) EXPECT_EQ(table[i].goal->m_minFrames, table[i].minFrames) << table[i].goal->m_label;
  }
  EXPECT_EQ(GoalGenericShot.m_roll, -1);
  EXPECT_EQ(GoalOutsideDribble.m_move.m_roll, -1);
}

TEST_F(BallGoalsTest, ChainedJobsListTheirGoalsAndNeverTheElevenOthers) {
  PlayerAI &ai = *Player[0].m_computerAI;
  const std::set<const AIGoal *> unchained = {&GoalAlleyOop, &GoalCreepMove,     &GoalPostPumpFake,       &GoalSpecialMove,
                                              &GoalStartPlay, &GoalRandomMove,   &GoalWorkZone,           &GoalNearDestination,
                                              &GoalLuckPass,  &GoalNewCourtPosition, &GoalJumperPass};
  const size_t sizes[] = {1, 13, 16, 14, 17, 0};
  int i = 0;
  for (AIJob *j = ai.GetBallHandlerJob(); j; j = j->m_pNextJob, ++i) {
    ASSERT_LT(i, 6);
    EXPECT_EQ(j->m_goals.size(), sizes[i]) << j->m_label;
    for (AIGoal *g : j->m_goals) EXPECT_EQ(unchained.count(g), 0u) << j->m_label << " " << g->m_label;
  }
  AIJob *jrec = ai.GetBallHandlerJob()->m_pNextJob;
  const AIGoal *head[] = {&GoalLastDitchShot, &GoalPause, &GoalResetPosition, &GoalDunk, &GoalLayup, &GoalDrive};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(jrec->m_goals[size_t(k)], head[k]);
  EXPECT_EQ(jrec->m_goals.back(), &GoalDefaultBall);
  // The out-of-position job ends without the default goal.
  EXPECT_EQ(jrec->m_pNextJob->m_goals.back(), &GoalOutsideDribble);
}

TEST_F(BallGoalsTest, PauseFiresForAboutFourCatchesInFive) {
  t_Player &p = Player[0];
  p.m_playerPhysic.SetPosition(200.0f * Dir(), 0.0f);
  int fired = 0;
  for (int i = 0; i < 2000; ++i) {
    GoalPause.m_pauseEnd = 0;
    fired += GoalPause.GetPriority(Head(p)) != 0;
  }
  EXPECT_NEAR(fired / 2000.0, 0.8, 0.04);
  // Past the first non-critical tick it fires only while the pause end lies ahead.
  p.m_ballSkill->m_nonCriticalTicks = 3;
  GoalPause.m_pauseEnd = 0;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(GoalPause.GetPriority(Head(p)), 0);
  GoalPause.m_pauseEnd = MasterTimer.GetCount() + 5;
  EXPECT_EQ(GoalPause.GetPriority(Head(p)), 1);
}

TEST_F(BallGoalsTest, BestComputerPassKeepsBetween48And360Inches) {
  t_Player &h = Player[0];
  const float d = Dir();
  h.m_playerPhysic.SetPosition(100.0f * d, 0.0f);
  // Team-mates at these distances ahead of him (deeper in the front court), opponents far away.
  const struct {
    float along;
    bool eligible;
  } mates[] = {{40.0f, false}, {47.0f, false}, {60.0f, true}, {300.0f, true}, {361.0f, false}};
  for (int round = 0; round < 5; ++round) {
    for (int k = 0; k < 4; ++k) {
      const auto &m = mates[(k + round) % 5];
      Player[k + 1].m_playerPhysic.SetPosition((100.0f + m.along) * d, 0.0f);
    }
    t_Player *best = Head(h)->GetBestComputerPass(false);
    if (best) {
      const float dist = t_Physic::CalcDistance(h.m_playerPhysic.GetPosition(), best->m_playerPhysic.GetPosition());
      EXPECT_GE(dist, 48.0f);
      EXPECT_LE(dist, 360.0f);
    } else {
      EXPECT_EQ(h.m_bestPassScore, -100);
    }
  }
  // Nobody in range: none, and -100 kept.
  for (int k = 1; k < 5; ++k) Player[k].m_playerPhysic.SetPosition(100.0f * d + 20.0f, 0.0f);
  EXPECT_EQ(Head(h)->GetBestComputerPass(false), nullptr);
  EXPECT_EQ(h.m_bestPassScore, -100);
}

TEST_F(BallGoalsTest, PassDistanceTermByRange) {
  t_Player &h = Player[0];
  t_Player &m = Player[1];
  h.m_playerPhysic.SetPosition(0.0f, 300.0f);
  const struct {
    float gap;
    int value;
  } cases[] = {{0.0f, -30}, {48.0f, -15}, {96.0f, 15}, {395.0f, 15}, {396.0f, -6}, {397.0f, 0}, {700.0f, 0}};
  for (const auto &c : cases) {
    m.m_playerPhysic.SetPosition(c.gap, 300.0f);
    EXPECT_EQ(Head(h)->GetPassDistancePercentage(&m), c.value) << c.gap;
  }
  EXPECT_EQ(Head(h)->GetPassDistancePercentage(&h), 0);
}

TEST_F(BallGoalsTest, ThreePointLineTargetAndDribbleRolls) {
  const Vec3 t = BallHandlerJob::MoveTargetCloserTo3PointLine(Vec3(0, 5, 0), Vec3(-500, 7, 0), 20.0f);
  EXPECT_NEAR(t.x, -200.0f, 0.01);
  EXPECT_NEAR(t.z, 0.0f, 0.01);
  EXPECT_EQ(t.y, 7.0f);
  DribbleRoll r;
  EXPECT_TRUE(r.Advance());
  EXPECT_GE(r.m_roll, 0);
  EXPECT_LT(r.m_roll, 100);
  EXPECT_FALSE(r.Advance());
  EXPECT_EQ(r.m_elapsed, 0);
}

TEST_F(BallGoalsTest, DriveNeverNearTheRim) {
  t_Player &p = Player[0];
  t_Ball::g_gameBall.m_ai.m_holder = &p;
  const Vec3 &b = t_Basket::GetPosition(&p);
  p.m_playerPhysic.SetPosition(b.x, b.z + 30.0f);
  p.m_clearPath = 1;
  p.m_personRecord.m_ball = &t_Ball::g_gameBall;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GoalDrive.GetPriority(Head(p)), 0);
  p.m_playerPhysic.SetPosition(b.x - 200.0f * Dir(), b.z);
  EXPECT_NE(GoalDrive.GetPriority(Head(p)), 0);
  p.m_blocked = 1;  // the charge flag
  EXPECT_EQ(GoalDrive.GetPriority(Head(p)), 0);
  p.m_blocked = 0;
  p.m_personRecord.m_ball = nullptr;
}

}  // namespace

namespace {

// The dunk goal on the disc's clips: it stands within the dunker's reach only, and a started dunk
// drives on with the charge-move task.
class BallGoalsFinishTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    SpecialAnim.Init();
  }
  void TearDown() override {
    overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 0;
    ActionTest::TearDown();
  }
};

TEST_F(BallGoalsFinishTest, TheDunkGoalStandsWithinTheDunkersReachAndItsDunkDrivesOn) {
  t_Player &p = Player[1];
  uint8_t *personality = overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality;
  personality[0] = 0xDF;  // every dunk category
  personality[1] = 0;
  personality[10] = 100;  // always goes for the dunk
  GiveBall(p);
  p.m_clearPath = 1;
  p.m_dunkPossible = 1;
  const float reach = t_DunkSkill::GetMaxDunkDistance(&p);
  ASSERT_GT(reach, 60.0f);
  const Vec3 &rim = t_Basket::GetPosition(&p);
  const float toCentre = rim.x > 0.0f ? -1.0f : 1.0f;
  const float heading = rim.x > 0.0f ? 90.0f : -90.0f;
  BallHandlerJob *job = p.m_computerAI->GetBallHandlerJob();
  const struct {
    float distance;
    int priority;
  } cases[] = {{reach - 1.0f, 1}, {reach + 1.0f, 0}};
  for (const auto &c : cases) {
    PlaceAt(p, Vec3(rim.x + toCentre * c.distance, 0.0f, rim.z), heading);
    EXPECT_EQ(GoalDunk.GetPriority(job), c.priority) << c.distance;
  }
  // On the hardest level the dunk always starts when one fits.
  overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 3;
  PlaceAt(p, Vec3(rim.x + toCentre * 60.0f, 0.0f, rim.z), heading);
  p.m_playerPhysic.m_step = 0.0f;
  GoalDunk.Update(job);
  EXPECT_EQ(p.m_action.m_type, t_Action::ActionDunk);
  EXPECT_EQ(p.m_tasks.m_cpuSequence, &TaskDoChargeMove);
}

}  // namespace

namespace {

// A charge leaves a reset-position request: the point guard brings the ball back out to the point,
// anybody else gives it up; the request is for computer holders only.
TEST_F(BallGoalsTest, ResetPositionTakesTheBallBackOut) {
  const Vec3 rim = t_Basket::GetPosition(0);
  const Vec3 nearRim(rim.x - 100.0f * Dir(), 0.0f, 40.0f), point(rim.x - 300.0f * Dir(), 0.0f, 0.0f);
  struct Case {
    const char *what;
    int player;
    Vec3 at;
    bool request, holds, person;
    int priority;
    bool requestAfter;
  } cases[] = {
      {"no request", 0, nearRim, false, true, false, 0, false},
      {"the guard near the rim", 0, nearRim, true, true, false, 1, true},
      {"the guard at the point: done", 0, point, true, true, false, 0, false},
      {"a forward with the ball", 2, nearRim, true, true, false, 1, true},
      {"a forward without it", 2, nearRim, true, false, false, 0, true},
      {"a person's holder", 0, nearRim, true, true, true, 0, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    t_Player &p = Player[c.player];
    p.m_playerPhysic.SetPosition(c.at.x, c.at.z);
    t_Player &holder = c.holds ? p : Player[4];
    GiveBall(holder);
    holder.m_aiType = c.person ? t_Player::AIHumanBall : t_Player::AIComputerBall;
    p.m_ballSkill->m_resetPosition = c.request;
    EXPECT_EQ(GoalResetPosition.GetPriority(Head(p)), c.priority);
    EXPECT_EQ(p.m_ballSkill->m_resetPosition != 0, c.requestAfter);
    holder.m_aiType = t_Player::AIComputerBall;
  }
  // The guard heads for the spot 336 in out from the rim on the court's axis, facing the rim.
  t_Player &g = Player[0];
  g.m_playerPhysic.SetPosition(nearRim.x, nearRim.z);
  GiveBall(g);
  g.m_ballSkill->m_resetPosition = 1;
  GoalResetPosition.Update(Head(g));
  EXPECT_NEAR(g.m_playerPhysic.m_target.x, rim.x - 336.0f * Dir(), 0.01f);
  EXPECT_NEAR(g.m_playerPhysic.m_target.z, 0.0f, 0.01f);
  EXPECT_EQ(g.m_ballSkill->m_resetPosition, 1);
}

}  // namespace

namespace {

// The dribble goals' moves by their roll, on the disc's clips: the holder on the court's axis,
// facing the rim, his roll drawn.
class DribbleGoalsTest : public BallGoalsFinishTest {
 protected:
  void TearDown() override {
    GoalJRDribble.m_move = DribbleRoll();
    GoalOutsideDribble.m_move = DribbleRoll();
    BallGoalsFinishTest::TearDown();
  }
  BallHandlerJob *Ready(t_Player &p, float fromRim, DribbleRoll &move, int roll, bool faced) {
    const Vec3 &rim = t_Basket::GetPosition(&p);
    const float toCentre = rim.x > 0.0f ? -1.0f : 1.0f;
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    PlaceAt(p, Vec3(rim.x + toCentre * fromRim, 0.0f, 0.0f), rim.x > 0.0f ? 90.0f : -90.0f);
    GiveBall(p);
    p.m_personRecord.m_mayDribble = 1;
    p.m_personRecord.m_dribbling = 0;
    p.m_clearPath = 0;
    p.m_faceOpponent = faced ? &Player[6] : nullptr;
    p.m_ballSkill->m_dribbleMoves = 0;
    p.m_ballSkill->m_pivotFoot = 0;
    p.m_tasks.ClearAllSequence();
    BallHandlerJob *job = p.m_computerAI->GetBallHandlerJob();
    job->m_pumpFaked = 0;
    move = DribbleRoll();
    move.m_roll = roll;
    move.m_stamp = MasterTimer.GetCount();
    return job;
  }
};

// With the best rating 14 (R = 1): out beyond 240 in a fake dribble below 30, a pump fake at 30..59
// with a man in his face, else protect; nearer, a pump fake below 70 with a man in his face, else
// protect. The pump fake uses up the goal's 31 ticks.
TEST_F(DribbleGoalsTest, TheJustReceivedDribbleByRollDistanceAndDefender) {
  t_Player &p = Player[1];
  reinterpret_cast<int8_t *>(p.m_record)[14] = 99;
  ASSERT_EQ(t_Player::AdjustRating(p.m_ratings[14]), 100);
  enum Move { Fake, Pump, Protect };
  const struct {
    float fromRim;
    int roll;
    bool faced;
    Move move;
  } cases[] = {
      {300.0f, 0, true, Fake},     {300.0f, 29, false, Fake},  {300.0f, 30, true, Pump},
      {300.0f, 59, true, Pump},    {300.0f, 45, false, Protect}, {300.0f, 60, true, Protect},
      {150.0f, 69, true, Pump},    {150.0f, 0, false, Protect}, {150.0f, 70, true, Protect},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromRim << " in, roll " << c.roll << (c.faced ? ", faced" : ""));
    BallHandlerJob *job = Ready(p, c.fromRim, GoalJRDribble.m_move, c.roll, c.faced);
    GoalJRDribble.Update(job);
    EXPECT_EQ(p.m_ballSkill->m_dribbleMoves, c.move == Protect ? 0 : 1);
    EXPECT_EQ(job->m_pumpFaked, c.move == Pump ? 1 : 0);
    EXPECT_EQ(p.m_action.m_type == t_Action::ActionFakeDribble, c.move == Fake);
    if (c.move == Fake) {
      EXPECT_GT(GoalJRDribble.m_minFrames, 0) << "held for the fake's clip";
    }
    if (c.move == Pump) {
      EXPECT_GE(GoalJRDribble.m_move.m_elapsed, 45);
      EXPECT_EQ(GoalJRDribble.GetPriority(job), 0);
    }
  }
}

// The outside dribble's moves: runs, jukes, spins and the freestyle count (two at most), the wait
// and the pick call do not; the juke and the spin start a special move carried by its task. A roll
// kept from the last update is no new move.
TEST_F(DribbleGoalsTest, TheOutsideDribbleCountsItsMovesByRoll) {
  t_Player &p = Player[1];
  const uint32_t saved = Random.GetState();
  // The shared generator set so that its next Get(100) gives the roll.
  const auto nextRollIs = [](int roll) {
    for (uint32_t x = 0;; ++x)
      if ((x * 1664525u + 1013904223u) % 100u == unsigned(roll)) return Random.SetState(x);
  };
  const struct {
    int roll;
    bool counted, special;
    int minFrames;
  } cases[] = {
      {0, true, false, 60},  {29, true, false, 60}, {30, true, true, -1}, {59, true, true, -1},
      {60, true, false, 60}, {64, true, false, 60}, {65, false, false, 0}, {80, false, false, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.roll);
    BallHandlerJob *job = Ready(p, 300.0f, GoalOutsideDribble.m_move, -1, false);
    p.m_playerPhysic.SetCPUGotoAction(PersonPhysic::PhysJog);
    GoalOutsideDribble.m_minFrames = -1;
    ASSERT_EQ(GoalOutsideDribble.GetPriority(job), 1);
    nextRollIs(c.roll);
    GoalOutsideDribble.Update(job);
    EXPECT_EQ(GoalOutsideDribble.m_move.m_roll, c.roll);
    EXPECT_EQ(p.m_ballSkill->m_dribbleMoves, c.counted ? 1 : 0);
    // A move that plays as a fake dribble holds the goal for its clip (-1).
    if (c.minFrames >= 0)
      EXPECT_EQ(GoalOutsideDribble.m_minFrames, c.minFrames);
    else if (p.m_action.m_type == t_Action::ActionFakeDribble)
      EXPECT_GT(GoalOutsideDribble.m_minFrames, 0);
    else
      EXPECT_EQ(GoalOutsideDribble.m_minFrames, 0);
    EXPECT_EQ(p.m_tasks.m_cpuSequence == &TaskDoSpecialMove, c.special);
    EXPECT_EQ(p.m_dribbleMove, 1);
    p.m_tasks.ClearAllSequence();
    GoalOutsideDribble.Update(job);
    EXPECT_EQ(p.m_ballSkill->m_dribbleMoves, c.counted ? 1 : 0);
  }
  p.m_ballSkill->m_dribbleMoves = 2;
  EXPECT_EQ(GoalOutsideDribble.GetPriority(p.m_computerAI->GetBallHandlerJob()), 0);
  Random.SetState(saved);
}

}  // namespace

namespace {

// A wing or a forward in his back court looks for an outlet: the guard (position 0) or the
// position-3 player, each only in his half, nearer the centre line and on the court. Without one
// he brings it up himself.
TEST_F(BallGoalsFinishTest, TheBackCourtOutletIsATeamMateNearerTheCentreLineInTheSameHalf) {
  t_Player &p = Player[1], &a = Player[3], &b = Player[0];
  ASSERT_EQ(p.m_position, 1);
  ASSERT_EQ(a.m_position, 3);
  ASSERT_EQ(b.m_position, 0);
  const float d = float(t_Basket::GetDirection(&p));  // toward the attacked end
  const struct {
    const char *what;
    float ax, bx;
    const t_Player *outlet;
  } cases[] = {
      {"the wing nearer the line", -100.0f, 200.0f, &a},
      {"the guard nearer the line", 200.0f, -150.0f, &b},
      {"both over the line", 150.0f, 200.0f, nullptr},
      {"the wing deeper than him", -450.0f, 200.0f, nullptr},
  };
  BallHandlerJob *job = p.m_computerAI->GetBallHandlerJob();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    for (t_Player &q : Player) q.m_playerPhysic.SetPosition(900.0f, 900.0f);
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    PlaceAt(p, Vec3(-300.0f * d, 0.0f, 50.0f), 0.0f);
    PlaceAt(a, Vec3(c.ax * d, 0.0f, -100.0f), 0.0f);
    PlaceAt(b, Vec3(c.bx * d, 0.0f, 100.0f), 0.0f);
    GiveBall(p);
    ASSERT_TRUE(t_Court::IsInBackCourt(&p));
    GoalBackCourt.m_holdCounter = 0;
    p.m_personRecord.m_contact = 0;
    p.m_blocked = 0;
    p.m_ballSkill->m_passReceiver = nullptr;
    GoalBackCourt.Update(job);
    EXPECT_EQ(p.m_ballSkill->m_passReceiver, c.outlet);
    if (!c.outlet) {
      // He heads up the floor for his zone spot.
      EXPECT_GT(p.m_playerPhysic.m_target.x * d, -300.0f);
    }
  }
}

// A defender biting on his man's fake makes the drive go without a draw of the shared generator.
TEST_F(BallGoalsFinishTest, ABitingDefenderMakesTheDriveGoWithoutADraw) {
  t_Player &p = Player[1], &def = Player[6];
  const float d = float(t_Basket::GetDirection(&p));
  PlaceAt(p, Vec3(200.0f * d, 0.0f, 0.0f), 0.0f);
  GiveBall(p);
  p.m_clearPath = 0;
  p.m_blocked = 0;
  p.m_myDefender = &def;
  reinterpret_cast<int8_t *>(p.m_record)[20 + 6] = 0;  // never drives on his own
  BallHandlerJob *job = p.m_computerAI->GetBallHandlerJob();
  DefenseJob *guard = def.GetDefenseJob();
  AIGoal *const was = guard->m_pCurrentGoal;
  guard->m_pCurrentGoal = &GoalBiteJuke;
  const uint32_t state = Random.GetState();
  EXPECT_EQ(GoalDrive.GetPriority(job), 1);
  EXPECT_EQ(Random.GetState(), state);
  guard->m_pCurrentGoal = was;
  EXPECT_EQ(GoalDrive.GetPriority(job), 0);
  p.m_myDefender = nullptr;
}

}  // namespace
