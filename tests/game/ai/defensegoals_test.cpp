// The computer defender's goals: bites on fakes, the cut-off of a beaten team-mate's man, the
// fast-break pick-up, man-to-man with its switch back, and the facing.
#include "game/ai/defensegoals.h"

#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/defensejob.h"
#include "game/ai/offense.h"
#include "game/ai/passcoach.h"
#include "game/ai/personai.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/defense_fixture.h"

namespace {

class DefenseGoalsTest : public DefenseTest {
 protected:
  void SetUp() override {
    DefenseTest::SetUp();
    m_savedRandom = Random.GetState();
    PassingCoach.m_receiver = nullptr;
    LineUp(-500.0f, 20.0f, 320.0f);
    for (t_Player &p : Player) p.m_fastBreakCover = p.m_fastBreakHelpTarget = nullptr;
  }
  void TearDown() override {
    overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 0;
    GameState.m_fastBreak = 0;
    Random.SetState(m_savedRandom);
    DefenseTest::TearDown();
  }

  uint32_t m_savedRandom = 0;
};

TEST_F(DefenseGoalsTest, ABiteIsJudgedOncePerFakeWithTheDifficultysChance) {
  t_Player &man = Player[0], &d = Player[5];
  GiveBall(man);
  Put(man, At(250.0f));
  Put(d, At(200.0f));
  const_cast<int8_t *>(d.m_ratings)[17] = 60;
  const_cast<int8_t *>(man.m_ratings)[5] = 60;  // d = 0
  man.m_action.SetActionFlag(t_Action::ActionFakeDribble);
  man.m_ballSkill->m_fakeDribbleKind = 1;
  struct Case {
    int difficulty, percent;
  } cases[] = {{0, 50}, {1, 25}, {2, 15}, {3, 8}, {6, 25}};
  for (const Case &c : cases) {
    overlay->m_options.m_option[LowmemGameOptions::Difficulty] = uint8_t(c.difficulty);
    for (uint32_t seed = 0; seed < 60; ++seed) {
      Job(5)->m_bJukeSeen = 0;
      Job(5)->m_biteTick = 0;
      Random.SetState(seed * 69069u + 1u);
      t_Random copy = Random;
      EXPECT_EQ(GoalBiteJuke.GetPriority(Job(5)) != 0, copy.Percent(c.percent)) << c.difficulty;
      // The same fake again: not judged, no draw.
      const uint32_t after = Random.GetState();
      EXPECT_EQ(GoalBiteJuke.GetPriority(Job(5)), 0);
      EXPECT_EQ(Random.GetState(), after);
    }
  }
  // The fake ends: the next one is judged again.
  man.m_ballSkill->m_fakeDribbleKind = -1;
  EXPECT_EQ(GoalBiteJuke.GetPriority(Job(5)), 0);
  EXPECT_EQ(Job(5)->m_bJukeSeen, 0);
  man.m_ballSkill->m_fakeDribbleKind = 2;
  GoalBiteJuke.GetPriority(Job(5));
  EXPECT_EQ(Job(5)->m_bJukeSeen, 1);
  man.m_ballSkill->m_fakeDribbleKind = -1;
  man.m_action.ClearAction();
}

TEST_F(DefenseGoalsTest, TheCutOffTakesTheManOnlyOnHisLineToTheRim) {
  // Home 0 has beaten away 5; away 6 is the help defender.
  t_Player &a = Player[0], &beaten = Player[5], &help = Player[6];
  GiveBall(a);
  Put(beaten, At(300.0f));
  Put(a, At(220.0f));
  a.m_myDefender = &beaten;
  DefenseJob::m_pHelpDefender = &help;
  Put(help, At(120.0f, 60.0f));  // off the line: about 25 degrees
  ASSERT_TRUE(GoalCutoff.GetPriority(Job(6)));
  GoalCutoff.Update(Job(6));
  EXPECT_EQ(help.GetPlayerIDefend(), &Player[1]) << "not yet";
  const Vec3 target = help.m_playerPhysic.m_target;
  // On the attacker's line from the rim, about as far out as he stands now (the steering clamps).
  EXPECT_NEAR(t_Physic::CalcDirection(m_rim, target), t_Physic::CalcDirection(m_rim, a.m_playerPhysic.GetPosition()), 0.5f);
  EXPECT_NEAR(t_Physic::CalcDistance(target, m_rim), t_Basket::GetPlayerDistance(&help), 5.0f);
  Put(help, At(120.0f, 10.0f));  // about 5 degrees
  GoalCutoff.Update(Job(6));
  EXPECT_EQ(help.GetPlayerIDefend(), &a);
  EXPECT_EQ(beaten.GetPlayerIDefend(), &Player[1]);
  EXPECT_EQ(DefenseJob::m_pHelpDefender, nullptr) << "the help is done";
  // A holder locked in a post-up, or at the rim, is not cut off.
  DefenseJob::m_pHelpDefender = &help;
  a.m_personRecord.m_locked = 1;
  EXPECT_EQ(GoalCutoff.GetPriority(Job(6)), 0);
  a.m_personRecord.m_locked = 0;
}

TEST_F(DefenseGoalsTest, TheFastBreakPickUpNeedsTheFlagAndAManBetweenHimAndHisOwn) {
  t_Player &d = Player[5];
  Put(d, At(300.0f));
  Put(Player[0], At(500.0f, 100.0f));  // his own man, far up the floor
  for (int i = 1; i < 5; ++i) Put(Player[i], At(600.0f + 10.0f * float(i), -200.0f));
  Put(Player[3], At(400.0f, -100.0f));  // the farthest up, unguarded
  for (int i = 6; i < kPlayers; ++i) Player[i].m_playerPhysic.m_position = At(700.0f, 300.0f);
  t_Physic::BuildDistTable();
  GameState.m_fastBreak = 0;
  EXPECT_EQ(GoalFBHelp.GetPriority(Job(5)), 0);
  GameState.m_fastBreak = 1;
  ASSERT_EQ(GoalFBHelp.GetPriority(Job(5)), 1);
  EXPECT_EQ(d.m_fastBreakHelpTarget, &Player[3]);
  EXPECT_EQ(Player[3].m_fastBreakCover, &d);
  GoalFBHelp.Exit(Job(5));
  EXPECT_EQ(Player[3].m_fastBreakCover, nullptr);
  // The unguarded man nearer the rim than he is: no pick-up.
  Put(Player[3], At(250.0f, -100.0f));
  EXPECT_EQ(GoalFBHelp.GetPriority(Job(5)), 0);
}

TEST_F(DefenseGoalsTest, AStandingManIsNotRetargetedWhileTheHolderHasBeatenHisDefenderButIsFaced) {
  t_Player &holder = Player[0], &holderGuard = Player[5], &man = Player[1], &d = Player[6];
  GiveBall(holder);
  Put(holderGuard, At(250.0f, -150.0f));
  Put(holder, At(180.0f, -150.0f));  // past his defender
  holder.m_myDefender = &holderGuard;
  Put(man, At(300.0f, 100.0f));
  Put(d, At(220.0f, 200.0f));
  const Vec3 kept(1.0f, 0.0f, 2.0f);
  d.m_playerPhysic.m_target = kept;
  GoalDefaultDef.Update(Job(6));
  EXPECT_EQ(d.m_playerPhysic.m_target, kept);
  const float mean = t_Physic::ClampDirection(
      (t_Physic::CalcDirection(m_rim, man.m_playerPhysic.GetPosition()) +
       t_Physic::CalcDirection(m_rim, holder.m_playerPhysic.GetPosition())) * 0.5f);
  EXPECT_NEAR(d.m_playerPhysic.m_destDirection, mean, 0.01f) << "he still turns";
  // Once the man moves he is guarded again.
  man.m_playerPhysic.m_step = 3.0f;
  GoalDefaultDef.Update(Job(6));
  EXPECT_NE(d.m_playerPhysic.m_target, kept);
}

TEST_F(DefenseGoalsTest, ASwitchedDefenderSwitchesBackBesideHisTeamMate) {
  GiveBall(Player[2]);
  Put(Player[2], At(300.0f, -200.0f));
  DefenseJob::SwitchAssignments(&Player[5], &Player[6]);  // 5 guards 1, 6 guards 0
  Put(Player[5], At(200.0f, 100.0f));
  Put(Player[6], At(200.0f, 110.0f));
  GoalDefaultDef.Update(Job(5));
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[0]);
  EXPECT_EQ(Player[6].GetPlayerIDefend(), &Player[1]);
  // Apart, they keep the switch.
  DefenseJob::SwitchAssignments(&Player[5], &Player[6]);
  Put(Player[6], At(200.0f, 140.0f));
  GoalDefaultDef.Update(Job(5));
  EXPECT_EQ(Player[5].GetPlayerIDefend(), &Player[1]);
}

}  // namespace
