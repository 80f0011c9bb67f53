// The ball handler's moves: the pivot's snapped turns, special dribbles of unknown kinds, the fake
// dribble's pivot foot, and the sideline curb.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/skill.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class BallHandlerMovesTest : public ActionTest {
 protected:
  // Player 1 (a big player) holds the ball standing, his dribble unused.
  t_Player &Holder() {
    t_Player &p = Player[1];
    GiveBall(p);
    p.m_personRecord.m_dribbling = 0;
    p.m_personRecord.m_mayDribble = 1;
    return p;
  }
  static float TurnScale(t_Player &p) { return p.m_model->GetKinematics()->m_orientationScale; }
};

TEST_F(BallHandlerMovesTest, APivotSnapsTheFirstTurnAndKeepsTheNext) {
  struct Case {
    float wanted;
    bool first;
    float turned;  // 0: no pivot
  };
  const Case cases[] = {
      {25.0f, true, 0.0f}, {120.0f, true, 50.0f}, {95.0f, true, 90.0f},
      {170.0f, true, 180.0f}, {-120.0f, true, -50.0f}, {120.0f, false, 120.0f},
  };
  for (const Case &c : cases) {
    t_Player &p = Holder();
    BallPlayerSkill &skill = *p.m_ballSkill;
    p.m_action.SetActionStand(0);
    skill.m_pivotFoot = c.first ? 0 : 1;
    const int started = skill.Pivot(c.wanted);
    EXPECT_EQ(started, c.turned != 0.0f ? 1 : 0) << c.wanted;
    if (!started) continue;
    EXPECT_NE(skill.m_pivotFoot, 0);
    const float about = std::fabs(c.turned) >= 170.0f ? 180.0f : 90.0f;
    EXPECT_NEAR(TurnScale(p), std::fabs(c.turned) / about, 1e-4f) << c.wanted;
    EXPECT_EQ(p.m_personRecord.m_mayDribble, 0);  // no dribble after a pivot
  }
  // While dribbling he does not pivot.
  t_Player &p = Holder();
  p.m_action.SetActionStand(0);
  p.m_personRecord.m_dribbling = 1;
  EXPECT_EQ(p.m_ballSkill->Pivot(120.0f), 0);
}

TEST_F(BallHandlerMovesTest, ASpecialDribbleOfAnUnknownKindLeavesTheActionAsItWas) {
  t_Player &p = Holder();
  p.m_action.SetActionStand(0);
  Run(1);
  const int type = p.m_action.m_type, clip = p.m_action.m_animation;
  for (int kind : {10, 11, 12, 13, 14, -1}) {
    EXPECT_EQ(p.m_ballSkill->SpecialDribble(kind), 0) << kind;
    EXPECT_EQ(p.m_action.m_type, type) << kind;
    EXPECT_EQ(p.m_action.m_animation, clip) << kind;
    EXPECT_EQ(p.m_ballSkill->m_specialDribbleKind, -1) << kind;
  }
}

TEST_F(BallHandlerMovesTest, AFakeDribbleAwayFromThePivotFootNeedsTheSpin) {
  t_Player &p = Holder();
  BallPlayerSkill &skill = *p.m_ballSkill;
  skill.m_pivotFoot = 1;
  EXPECT_EQ(skill.FakeDribble(3, false), 0);
  EXPECT_EQ(skill.m_fakeDribbleKind, -1);
  skill.m_pivotFoot = 2;
  EXPECT_EQ(skill.FakeDribble(1, false), 0);
  // With no foot chosen, a fake to the other side of the dribbling hand changes hand and foot.
  skill.m_pivotFoot = 0;
  p.m_playerPhysic.m_hand = 0;
  skill.FakeDribble(3, false);
  EXPECT_EQ(skill.m_pivotFoot, 2);
  skill.m_pivotFoot = 0;
  skill.FakeDribble(1, false);
  EXPECT_EQ(skill.m_pivotFoot, 1);
}

// Running at the side line (+x, facing it), held on the curb for 30 ticks, then let go.
TEST_F(BallHandlerMovesTest, TheSidelineCurbHoldsATallHandlerFartherIn) {
  struct Case {
    int player;
    float curb;
  };
  for (const Case c : {Case{1, 521.0f}, Case{0, 527.0f}}) {
    t_Player &p = Player[c.player];
    ASSERT_EQ(p.Height() >= 78, c.curb == 521.0f);
    GiveBall(p);
    BallPlayerSkill &skill = *p.m_ballSkill;
    skill.Init();
    t_PlayerPhysic &ph = p.m_playerPhysic;
    ph.SetAllDirection(90.0f);
    // Got the ball outside: not curbed until he has once been inside.
    ph.m_position = Vec3(540, 0, 0);
    EXPECT_EQ(skill.CheckSidelineCurbs(), 0);
    EXPECT_FLOAT_EQ(ph.m_position.x, 540.0f);
    ph.m_position = Vec3(400, 0, 0);
    EXPECT_EQ(skill.CheckSidelineCurbs(), 0);
    int held = 0;
    for (int tick = 0; tick < 40; ++tick) {
      ph.m_position = Vec3(540, 0, 0);
      if (skill.CheckSidelineCurbs()) {
        ++held;
        EXPECT_FLOAT_EQ(ph.m_position.x, c.curb);
      }
      skill.UpdateTimers();
    }
    EXPECT_EQ(held, 30) << c.player;
    EXPECT_FLOAT_EQ(ph.m_position.x, 540.0f);
    skill.Reset();
  }
}

}  // namespace
