// The lay-up choice (the gait classes, the baseline case, the forced fallbacks near and far, the
// facing test) and the fit played through the kinematics to the release.
#include "game/ai/layup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/skill.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class LayupTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    for (t_Player &p : Player) {
      overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = 0xDF;
      overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[1] = 0;
    }
    SpecialAnim.Init();
  }
  void TearDown() override {
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  // `d` in from the rim on the heading `h` from him to the rim, facing `h + off`.
  static void AtRim(t_Player &p, float d, float h, float off = 0.0f) {
    // Headings are given for the rim at positive x: mirrored for the other rim.
    const Vec3 &rim = t_Basket::GetPosition(&p);
    if (rim.x < 0.0f) h = -h;
    const float r = h * 0.01745329f;
    PlaceAt(p, Vec3(rim.x - std::sin(r) * d, 0.0f, rim.z - std::cos(r) * d), t_Physic::ClampDirection(h + off));
  }
  static void Gait(t_Player &p, int physAction) { p.m_playerPhysic.m_currentPhysAction = physAction; }
  // The rows of many random choices.
  static std::vector<const t_SpecialAnimInfo *> Rows(t_Player &p, bool forced = false) {
    std::vector<const t_SpecialAnimInfo *> rows;
    for (int i = 0; i < 200; ++i) {
      Random.SetState(uint32_t(i * 104729 + 3));
      if (LayupSkill.GetRandomLayup(&p, forced)) rows.push_back(RowOf(p, LayupSkill.m_anim));
    }
    return rows;
  }
  static const t_SpecialAnimInfo *RowOf(t_Player &p, int anim) {
    const t_SpecialAnimGroup &g = SpecialAnim.GetLayupGroup(p.ClipSet());
    for (int i = 0; i < g.m_count; ++i)
      if (g.m_pInfo[i].m_anim == anim) return &g.m_pInfo[i];
    return nullptr;
  }
  uint32_t m_savedRandom = 0;
};

}  // namespace

TEST_F(LayupTest, EachGaitTakesOnlyItsRows) {
  t_Player &p = Player[1];
  struct Case {
    const char *name;
    int physAction;
    int forbidden;  // move-flag bits a row of this gait never carries (unless it is 15)
  } cases[] = {
      {"standing", PersonPhysic::PhysStand, 4 | 8},
      {"walking", PersonPhysic::PhysWalk, 1 | 4 | 8},
      {"running", PersonPhysic::PhysRun, 1 | 2 | 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int taken = 0;
    for (float d : {30.0f, 55.0f, 80.0f})
      for (float h : {10.0f, 50.0f, 100.0f, 140.0f}) {
        AtRim(p, d, h);
        Gait(p, c.physAction);
        for (const t_SpecialAnimInfo *row : Rows(p)) {
          ASSERT_NE(row, nullptr);
          ++taken;
          if (row->m_moveFlags != 15) EXPECT_EQ(row->m_moveFlags & c.forbidden, 0) << row->m_anim;
        }
      }
    EXPECT_GT(taken, 0);
  }
}

TEST_F(LayupTest, BeyondTheRimsCentreLineNearTheRimItIsAlwaysTheBaselineLayup) {
  t_Player &p = Player[1];
  const Vec3 &rim = t_Basket::GetPosition(&p);
  const float out = rim.x > 0.0f ? 1.0f : -1.0f;
  PlaceAt(p, Vec3(520.0f * out, 0.0f, 30.0f), 0.0f);
  for (int gait : {int(PersonPhysic::PhysStand), int(PersonPhysic::PhysWalk), int(PersonPhysic::PhysRun)}) {
    Gait(p, gait);
    for (const t_SpecialAnimInfo *row : Rows(p)) EXPECT_EQ(row->m_anim, 74);
  }
}

TEST_F(LayupTest, ForcedChoicesFallBackNearAndFar) {
  t_Player &p = Player[1];
  const t_SpecialAnimGroup &g = SpecialAnim.GetLayupGroup(p.ClipSet());
  const float s = p.GetScale().z;
  // A walking player with his back to the rim and no lay-up category: no row fits him.
  overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = 0;
  struct Case {
    const char *name;
    float d, h;
    int expect;  // the clip, -1: the row nearest his distance
  } cases[] = {{"near", 30.0f, 90.0f, g.m_pInfo[0].m_anim}, {"far", 150.0f, 10.0f, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    AtRim(p, c.d, c.h, 180.0f);
    Gait(p, PersonPhysic::PhysWalk);
    EXPECT_EQ(LayupSkill.GetRandomLayup(&p, false), 0);
    ASSERT_EQ(LayupSkill.GetRandomLayup(&p, true), 1);
    int expect = c.expect;
    if (expect < 0) {
      float best = 1e9f;
      int a, b;
      SpecialAnimOctantMasks(&p, false, a, b);
      for (int i = 0; i < g.m_count; ++i) {
        const float gap = std::fabs(c.d - g.m_pInfo[i].m_ballDistance * s);
        if ((g.m_pInfo[i].m_octants & (a | b)) && gap < best) best = gap, expect = g.m_pInfo[i].m_anim;
      }
    }
    EXPECT_EQ(LayupSkill.m_anim, expect);
  }
  // Far out the nearest row is one that random choices never take.
  EXPECT_EQ(RowOf(p, LayupSkill.m_anim)->m_moveFlags & 8, 8);
}

TEST_F(LayupTest, TheFacingTestGrowsWithTheDistanceShare) {
  t_Player &p = Player[1];
  const float L = SpecialAnim.GetLayupGroup(p.ClipSet()).Last()->m_ballDistance * p.GetScale().z;
  struct Case {
    float off;
    int expect;
  } cases[] = {{0.0f, 1}, {40.0f, 1}, {60.0f, 0}};  // 60 % of the reach: 24 and 36 against 30
  for (const Case &c : cases) {
    AtRim(p, 0.6f * L, 100.0f, c.off);
    Gait(p, PersonPhysic::PhysRun);
    Random.SetState(17);
    EXPECT_EQ(LayupSkill.GetRandomLayup(&p, false), c.expect) << c.off;
  }
}

TEST_F(LayupTest, ALayupReleasesTheBallAtTheFitsPoint) {
  t_Player &p = Player[1];
  GiveBall(p);
  Gait(p, PersonPhysic::PhysRun);
  // The fit turns him so that the ball travels at the release point and stretches the root's travel
  // along the clip's own path; it is exact where the stretch is 1, so he starts where the drawn
  // clip needs no stretch.
  AtRim(p, 60.0f, 100.0f);
  Random.SetState(5);
  ASSERT_TRUE(LayupSkill.GetRandomLayup(&p, false));
  float d = 60.0f;
  for (int i = 0; i < 8; ++i) {
    AtRim(p, d, 100.0f);
    p.m_playerPhysic.m_step = 0.0f;
    LayupSkill.CalculateLayup(&p);
    d += (1.0f - p.m_playerPhysic.m_scale.x) * LayupSkill.m_info.m_rootDistance * p.GetScale().z;
  }
  AtRim(p, d, 100.0f);
  Gait(p, PersonPhysic::PhysRun);
  p.m_playerPhysic.m_step = 0.0f;
  ASSERT_TRUE(p.m_action.SetActionLayup(LayupSkill.m_anim, LayupSkill.m_hand));
  LayupSkill.CalculateLayup(&p);
  EXPECT_NEAR(p.m_playerPhysic.m_scale.x, 1.0f, 0.02f);
  const t_SpecialAnimInfo R = LayupSkill.m_info;
  const Vec3 Q = t_Ball::g_gameBall.m_physic.m_aimTarget;
  const float theta = p.m_playerPhysic.m_facing;
  Vec3 b = R.m_ballTrans - R.m_rootTrans;
  if (LayupSkill.m_hand == SequenceInfo::Left) b.x = -b.x;
  b = t_Physic::Rotate2DVector(b, theta) * p.GetScale().z;
  bool released = false;
  for (int i = 0; i < 90 && !released; ++i) {
    for (t_Player &q : Player) q.m_model->Update(kTick);
    if (p.m_events.m_frameEvent == fe_LayupBallReleaseFrame &&
        t_Frame(t_AnimFixFrame::CurrentFrame(&p)).Value() >= p.m_events.m_triggerFrame) {
      const Vec3 root = p.m_model->GetKinematics()->m_location;
      EXPECT_LT(t_Physic::CalcDistance(Vec3(root.x + b.x, 0.0f, root.z + b.z), Q), 1.0f);
      released = true;
    }
    t_Player::UpdateEvent();
    t_Player::UpdatePhysic();
  }
  ASSERT_TRUE(released);
  EXPECT_EQ(p.m_personRecord.m_ball, nullptr);  // the shot decision launched it
  Run(60);
  EXPECT_EQ(p.m_playerPhysic.m_scale.x, 1.0f);
  EXPECT_NE(p.m_action.m_type, t_Action::ActionLayup);
}

// A lay-up the shot decision makes drops through the ring: the ball leaves from the point the
// lay-up was fitted to, not from where the match's body holds it (at its root, far below the rim).
TEST_F(LayupTest, AMadeLayupDropsThroughTheRing) {
  overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 0;  // a lay-up never misses
  struct Case {
    float distance, heading;  // heading from him to the rim, for the rim at positive x
    uint32_t seed;
  };
  for (const Case c : {Case{60.0f, 100.0f, 5}, Case{45.0f, 80.0f, 9}, Case{90.0f, 120.0f, 3}, Case{70.0f, 60.0f, 11},
                       Case{30.0f, 90.0f, 7}, Case{100.0f, 95.0f, 2}}) {
    SCOPED_TRACE(testing::Message() << "from " << c.distance << " in on heading " << c.heading);
    t_Player &p = Player[1];
    GiveBall(p);
    AtRim(p, c.distance, c.heading);
    Gait(p, PersonPhysic::PhysRun);
    p.m_playerPhysic.m_step = 0.0f;
    Random.SetState(c.seed);
    ASSERT_TRUE(LayupSkill.GetRandomLayup(&p, true));
    ASSERT_TRUE(p.m_action.SetActionLayup(LayupSkill.m_anim, LayupSkill.m_hand));
    LayupSkill.CalculateLayup(&p);
    t_BallPhysic &ball = t_Ball::g_gameBall.m_physic;
    bool released = false;
    for (int i = 0; i < 90 && !released; ++i) {
      // The held ball goes where the match's body puts it.
      ball.m_position = p.m_model->GetBallInHandWorldLocation(false, false, HumanModel::BallHandBall);
      Tick();
      released = p.m_personRecord.m_ball == nullptr;
    }
    ASSERT_TRUE(released);
    bool through = false;
    for (int i = 0; i < 120 && !through && ball.m_position.y > ball.m_radius; ++i) {
      ball.Update();
      through = ball.m_throughRim != 0;
    }
    EXPECT_TRUE(through) << "the ball ended at " << ball.m_position.x << " " << ball.m_position.y << " "
                         << ball.m_position.z;
    ball.m_inNet = 0;
    Run(60);
  }
}
