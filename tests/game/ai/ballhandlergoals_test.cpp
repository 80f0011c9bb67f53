/*
 * Checks how a computer ball handler weighs its options: which goals its chained jobs hold and in
 * what order, when a goal's GetPriority answers non-zero, how a pass is scored, and what Update
 * then starts. The goals and players are shared globals, which is why the fixtures put back the
 * pause end, the ball's holder and the difficulty between tests. A priority test stages positions
 * and flags first, then asks the goal directly instead of letting the jobs choose.
 */
#include "game/ai/ballhandlergoals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/ai/animtables.h"
#include "game/ai/ballhandlerjob.h"
#include "game/ai/basket.h"
#include "game/ai/dunk.h"
#include "game/ai/offense.h"
#include "game/ai/personai.h"
#include "tests/game/ai/action_fixture.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class BallGoalsTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    // Everybody starts on one far spot with a plain standing action, so a test has to place only
    // the players it is about and the rest stay out of passing range.
    for (t_Player &p : Player) {
      p.m_action.ClearAction();
      p.m_action.SetActionStand(0);
      p.m_playerPhysic.SetPosition(900.0f, 900.0f);
    }
    m_savedHolder = t_Ball::g_gameBall.m_ai.m_holder;
  }
  void TearDown() override {
    t_Ball::g_gameBall.m_ai.m_holder = m_savedHolder;
    // GoalPause is one object for all players, so a pause end left in it would outlive the test.
    GoalPause.m_pauseEnd = 0;
    PlayersTest::TearDown();
  }
  // The first job of the player's chain. The tests pass it to goals it does not list as well,
  // since the job is how a goal gets at its player.
  static BallHandlerJob *Head(t_Player &p) { return p.m_computerAI->GetBallHandlerJob(); }
  // Attack direction of team 0, to place players in its front court.
  static float Dir() { return float(t_Basket::GetDirection(0)); }

 private:
  t_Player *m_savedHolder = nullptr;
};

TEST_F(BallGoalsTest, AllGoalObjectsWithTheirMinimumFrames) {
  // Listed in the order of AllBallHandlerGoals, as entries are compared by index and by address. A
  // minFrames of -1 skips the check of that value.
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
  // The sizes must agree before the loop, which indexes both arrays with the same i.
  ASSERT_EQ(std::size(table), std::size(AllBallHandlerGoals));
  for (size_t i = 0; i < std::size(table); ++i) {
    EXPECT_EQ(AllBallHandlerGoals[i], table[i].goal) << i;
    // The two dribble goals rewrite theirs at run time.
    if (table[i].minFrames >= 0) EXPECT_EQ(table[i].goal->m_minFrames, table[i].minFrames) << table[i].goal->m_label;
  }
  // Advance draws rolls from 0 to 99, so -1 cannot be mistaken for a drawn one.
  EXPECT_EQ(GoalGenericShot.m_roll, -1);
  EXPECT_EQ(GoalOutsideDribble.m_move.m_roll, -1);
}

TEST_F(BallGoalsTest, ChainedJobsListTheirGoalsAndNeverTheElevenOthers) {
  PlayerAI &ai = *Player[0].m_computerAI;
  const std::set<const AIGoal *> unchained = {&GoalAlleyOop, &GoalCreepMove,     &GoalPostPumpFake,       &GoalSpecialMove,
                                              &GoalStartPlay, &GoalRandomMove,   &GoalWorkZone,           &GoalNearDestination,
                                              &GoalLuckPass,  &GoalNewCourtPosition, &GoalJumperPass};
  // Goals per job, from the head of the chain on: the head has one and the sixth job none.
  const size_t sizes[] = {1, 13, 16, 14, 17, 0};
  int i = 0;
  for (AIJob *j = ai.GetBallHandlerJob(); j; j = j->m_pNextJob, ++i) {
    // Stops a longer chain from reading past the end of sizes.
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
    // Cleared before each try, so that a pause end set by one try cannot decide the next.
    GoalPause.m_pauseEnd = 0;
    fired += GoalPause.GetPriority(Head(p)) != 0;
  }
  // With 2000 independent tries at 0.8 the standard deviation is about 0.009, so a margin of 0.04
  // is more than four of them and a chance failure is rare.
  EXPECT_NEAR(fired / 2000.0, 0.8, 0.04);
  // Past the first non-critical tick it fires only while the pause end lies ahead.
  p.m_ballSkill->m_nonCriticalTicks = 3;
  GoalPause.m_pauseEnd = 0;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(GoalPause.GetPriority(Head(p)), 0);
  // Five counts ahead of the timer, so the pause is still running when the priority is asked.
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
  // Four team-mates share five distances, and each round shifts them by one: round 0 uses 40, 47,
  // 60 and 300, round 1 uses 47, 60, 300 and 361. Every round thus has somebody in range and
  // somebody out of it.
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
  // Both stand at z 300, so the gap in x is the whole distance. Close passes cost points, the
  // samples from 96 to 395 earn a flat 15, 396 falls to -6, and from 397 on the term is 0.
  const struct {
    float gap;
    int value;
  } cases[] = {{0.0f, -30}, {48.0f, -15}, {96.0f, 15}, {395.0f, 15}, {396.0f, -6}, {397.0f, 0}, {700.0f, 0}};
  for (const auto &c : cases) {
    m.m_playerPhysic.SetPosition(c.gap, 300.0f);
    EXPECT_EQ(Head(h)->GetPassDistancePercentage(&m), c.value) << c.gap;
  }
  // The holder himself scores 0, not the -30 a team-mate gets at the same zero distance.
  EXPECT_EQ(Head(h)->GetPassDistancePercentage(&h), 0);
}

TEST_F(BallGoalsTest, ThreePointLineTargetAndDribbleRolls) {
  // The target is pulled in from x -500 to -200 and keeps its own height of 7, not the 5 of the
  // first point.
  const Vec3 t = BallHandlerJob::MoveTargetCloserTo3PointLine(Vec3(0, 5, 0), Vec3(-500, 7, 0), 20.0f);
  EXPECT_NEAR(t.x, -200.0f, 0.01);
  EXPECT_NEAR(t.z, 0.0f, 0.01);
  EXPECT_EQ(t.y, 7.0f);
  DribbleRoll r;
  EXPECT_TRUE(r.Advance());
  EXPECT_GE(r.m_roll, 0);
  EXPECT_LT(r.m_roll, 100);
  // A second call straight after the draw keeps the roll and reports nothing new.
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
  // Asked 20 times, so that a priority resting on a random draw would show itself.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GoalDrive.GetPriority(Head(p)), 0);
  // Only the position has changed, to 200 in out towards the centre, so the zero before came from
  // standing 30 in from the rim.
  p.m_playerPhysic.SetPosition(b.x - 200.0f * Dir(), b.z);
  EXPECT_NE(GoalDrive.GetPriority(Head(p)), 0);
  p.m_blocked = 1;  // the charge flag
  EXPECT_EQ(GoalDrive.GetPriority(Head(p)), 0);
  p.m_blocked = 0;
  // TearDown restores the ball's holder but not this pointer in the player's record.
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
  // The dunk further down starts 60 in out, which has to lie within his reach.
  ASSERT_GT(reach, 60.0f);
  const Vec3 &rim = t_Basket::GetPosition(&p);
  // Position and heading flip with the end the rim is at. For a rim at x 499, a distance of 60
  // puts him at x 439 with heading 90.
  const float toCentre = rim.x > 0.0f ? -1.0f : 1.0f;
  const float heading = rim.x > 0.0f ? 90.0f : -90.0f;
  BallHandlerJob *job = p.m_computerAI->GetBallHandlerJob();
  const struct {
    float distance;
    int priority;
  } cases[] = {{reach - 1.0f, 1}, {reach + 1.0f, 0}};
  // One inch either side of the reach, with everything else equal, pins the limit to the distance
  // alone.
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
  // The first spot is about 108 in from the rim and off the axis, the second 300 in out on it.
  const Vec3 nearRim(rim.x - 100.0f * Dir(), 0.0f, 40.0f), point(rim.x - 300.0f * Dir(), 0.0f, 0.0f);
  struct Case {
    const char *what;
    int player;
    Vec3 at;
    // request is the flag set beforehand, holds says whether he or Player[4] has the ball, and
    // person marks that holder as human.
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
    // Asking for the priority can itself change the request: at the point, 300 in out, the guard
    // counts as back and the flag is cleared, though the spot he is sent to is 336 in out.
    EXPECT_EQ(p.m_ballSkill->m_resetPosition != 0, c.requestAfter);
    // The last case marks the guard as a person, and he is used again below as a computer holder.
    holder.m_aiType = t_Player::AIComputerBall;
  }
  // The guard heads for the spot 336 in out from the rim on the court's axis, facing the rim.
  t_Player &g = Player[0];
  g.m_playerPhysic.SetPosition(nearRim.x, nearRim.z);
  GiveBall(g);
  g.m_ballSkill->m_resetPosition = 1;
  GoalResetPosition.Update(Head(g));
  // With the rim at x 499 the target is x 163; at the other end it is -163.
  EXPECT_NEAR(g.m_playerPhysic.m_target.x, rim.x - 336.0f * Dir(), 0.01f);
  EXPECT_NEAR(g.m_playerPhysic.m_target.z, 0.0f, 0.01f);
  // Update only sends him on his way; the request stays set until a later GetPriority finds him
  // there.
  EXPECT_EQ(g.m_ballSkill->m_resetPosition, 1);
}

}  // namespace
