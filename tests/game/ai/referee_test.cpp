#include "game/ai/referee.h"

#include <gtest/gtest.h>

#include "tests/game/ai/players_fixture.h"

namespace {

class RefereeTest : public PlayersTest {
 protected:
  void TearDown() override {
    t_Ball::g_gameBall.AnchorBall(nullptr);
    for (t_Referee &r : RefereeMgr::Referee) r.m_refAction.Init(&r);
    PlayersTest::TearDown();
  }
};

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
    r.m_refPhysic.m_currentPhysAction = 0;
    EXPECT_EQ(ChangeAction(&r, int(c.bits)), c.started) << c.bits;
    EXPECT_EQ(r.m_refAction.m_kind, c.kind) << c.bits;
    EXPECT_EQ(r.m_refPhysic.m_currentPhysAction, c.started ? c.bits : 0u) << c.bits;
  }
}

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
  t_Ball::g_gameBall.AnchorBall(nullptr);
  EXPECT_TRUE(a.SetActionRun(6));
  EXPECT_EQ(a.m_sequence, 21);
  EXPECT_TRUE(a.IsActionMoving());
  EXPECT_FALSE(a.IsActionCritical());
  a.m_bits = 256;  // a pass runs: no locomotion replaces it
  EXPECT_FALSE(a.SetActionStand(6));
}

TEST_F(RefereeTest, PassesRunInOrderAndNothingWhilePaused) {
  static int ticks;
  ticks = 0;
  for (t_Referee &r : RefereeMgr::Referee) r.m_refTask.SetCPUSequence([](t_Referee *) { ++ticks; });
  RefereeMgr::ProcessReferees(false);
  EXPECT_EQ(ticks, 3);
  GameState.SetGamePause(true);
  RefereeMgr::ProcessReferees(false);
  GameState.SetGamePause(false);
  EXPECT_EQ(ticks, 3);
  for (t_Referee &r : RefereeMgr::Referee) r.m_refTask.ClearAllSequence();
}

}  // namespace
