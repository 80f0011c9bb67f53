// The defence skill's questions (in the ball's path, the stance) and its pad moves.
#include <gtest/gtest.h>

#include "game/ai/basket.h"
#include "game/ai/defensejob.h"
#include "game/ai/passcoach.h"
#include "players_fixture.h"

namespace {

class DefenceSkillTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    DefenseJob::ResetDefense();
    PassingCoach.m_receiver = nullptr;
    m_rim = t_Basket::GetPosition();
    m_toCentre = m_rim.x > 0.0f ? -1.0f : 1.0f;
    std::vector<Vec3> where;
    for (int i = 0; i < kPlayers; ++i) where.push_back(Vec3(-500.0f + 20.0f * float(i), 0.0f, 320.0f));
    Place(where);
    for (t_Player &p : Player) {
      p.m_playerRecord.m_ballPathTimer[0].Clear();
      p.m_playerRecord.m_ballPathTimer[1].Clear();
      p.m_defenseSkill->m_standingTime.Clear();
      p.m_action.ClearAction();
    }
  }
  void TearDown() override {
    DefenseJob::ResetDefense();
    PlayersTest::TearDown();
  }
  Vec3 At(float dist, float z = 0.0f) const { return Vec3(m_rim.x + m_toCentre * dist, 0.0f, z); }
  void Put(t_Player &p, const Vec3 &at, float facing) {
    p.m_playerPhysic.m_position = at;
    p.m_playerPhysic.m_facing = facing;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  // The heading from a point toward mid-court (the holder's back to his rim).
  float TowardCentre() const { return m_toCentre > 0.0f ? 90.0f : -90.0f; }

  Vec3 m_rim;
  float m_toCentre = -1.0f;
};

TEST_F(DefenceSkillTest, TheBallPathIsWiderForACrouchedDefender) {
  // The holder 300 in out on the rim's line; the defender d in toward the rim, off the line by z.
  t_Player &h = Player[1], &d = Player[6];
  GiveBall(h);
  struct Case {
    bool stance;
    float ahead, z;
    bool in;
  } cases[] = {
      {false, 160.0f, 0.0f, true},  {false, 175.0f, 0.0f, false}, {true, 200.0f, 0.0f, true},
      {true, 210.0f, 0.0f, false},  {false, 100.0f, 60.0f, true}, {false, 60.0f, 80.0f, false},
      {true, 60.0f, 80.0f, true},
  };
  for (const Case &c : cases) {
    Put(h, At(300.0f, 0.0f), -TowardCentre());
    Put(d, At(300.0f - c.ahead, c.z), TowardCentre());
    d.m_action.ClearAction();
    if (c.stance) d.m_action.SetActionFlag(26);
    d.m_playerRecord.m_ballPathTimer[0].Clear();
    d.m_playerRecord.m_ballPathTimer[1].Clear();
    EXPECT_EQ(d.m_defenseSkill->IsPlayerInBallPath(), c.in) << c.stance << " " << c.ahead << " " << c.z;
  }
}

TEST_F(DefenceSkillTest, AnAnswerInThePathHoldsFifteenTicks) {
  t_Player &h = Player[1], &d = Player[6];
  GiveBall(h);
  Put(h, At(300.0f), -TowardCentre());
  Put(d, At(200.0f), TowardCentre());
  ASSERT_TRUE(d.m_defenseSkill->IsPlayerInBallPath());
  Put(d, At(300.0f, 250.0f), TowardCentre());  // nowhere near the path now
  for (int i = 0; i < 14; ++i) {
    EXPECT_TRUE(d.m_defenseSkill->IsPlayerInBallPath()) << i;
    d.m_defenseSkill->UpdateTimers();
  }
  d.m_defenseSkill->UpdateTimers();
  EXPECT_FALSE(d.m_defenseSkill->IsPlayerInBallPath());
}

TEST_F(DefenceSkillTest, AManWithoutTheBallIsGuardedInTheStanceOnlyAfterStanding) {
  t_Player &man = Player[1], &d = Player[6];
  GiveBall(Player[0]);
  Put(Player[0], At(350.0f, -250.0f), 0.0f);
  Put(man, At(250.0f), 0.0f);
  Put(d, At(200.0f), TowardCentre());  // close, in front of his man
  d.m_playerPhysic.m_active = 1;
  EXPECT_FALSE(d.m_defenseSkill->ShouldPlayerBeInDefenseStance(false));
  EXPECT_TRUE(d.m_defenseSkill->ShouldPlayerBeInDefenseStance(true)) << "forced";
  for (int i = 0; i < 15; ++i) d.m_defenseSkill->UpdateTimers();
  EXPECT_TRUE(d.m_defenseSkill->ShouldPlayerBeInDefenseStance(false));
  // A pass on its way to him counts as his ball: near the rim that is the stance at once.
  d.m_defenseSkill->m_standingTime.Clear();
  PassingCoach.m_receiver = &man;
  Put(d, At(60.0f, 50.0f), 0.0f);
  EXPECT_TRUE(d.m_defenseSkill->ShouldPlayerBeInDefenseStance(false));
  PassingCoach.m_receiver = nullptr;
}

TEST_F(DefenceSkillTest, PadsMoveOnlyToTeamMatesWithoutOne) {
  t_Player &self = Player[5];
  ConnectPad(0, 1, 5);
  ConnectPad(1, 1, 6);
  ASSERT_EQ(self.m_pad, 0);
  ASSERT_EQ(Player[6].m_pad, 1);
  // Icon 1 is player 6, who has a pad; icon 0 is himself.
  self.m_defenseSkill->ChangeToIconPlayer(1);
  self.m_defenseSkill->ChangeToIconPlayer(0);
  EXPECT_EQ(self.m_pad, 0);
  EXPECT_EQ(Player[6].m_pad, 1);
  // Nobody under the rim: the rebounder query names himself, so nothing moves and the answer is 0.
  EXPECT_EQ(self.m_defenseSkill->ChangeToRebounder(), 0);
  EXPECT_EQ(self.m_pad, 0);
  // The nearest free team-mate to the ball takes it (once the pad is not held to its player).
  Controller.m_padInfo[0].m_active = 0;
  t_Ball::g_gameBall.m_physic.m_position = Player[8].m_playerPhysic.GetPosition();
  t_Physic::BuildDistTable();
  self.m_defenseSkill->ChangeToClosestPlayerToBall();
  EXPECT_EQ(Player[8].m_pad, 0);
}

}  // namespace
