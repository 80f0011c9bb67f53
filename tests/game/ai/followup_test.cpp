#include "game/ai/followup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/ai/animphys.h"
#include "game/ai/basket.h"
#include "game/ai/gameglobals.h"
#include "game/ai/offense.h"
#include "game/viewer/court/baskets.h"
#include "libraries/stats/stats.h"
#include "tests/game/ai/action_fixture.h"

namespace {

// A miss coming off the rim whose predicted flight holds the ball still at `ball`, a rebound
// possible, every moment after the highest point.
void PredictBallAt(const Vec3 &ball) {
  t_BallFlight &f = t_Ball::g_gameBall.m_flight;
  f.m_valid = f.m_rim = f.m_bounce = 1;
  f.m_made = 0;
  f.m_currentTick = f.m_peakTick = f.m_rimTick = 0;
  f.m_lastTick = t_BallFlight::kEntries - 1;
  for (Vec3 &p : f.m_positions) p = ball;
  t_Ball::g_gameBall.m_ai.m_holder = nullptr;
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldMissedShot;
}

class FollowUpTest : public ActionTest {
 protected:
  void TearDown() override {
    t_Ball::g_gameBall.m_flight.m_valid = 0;
    ActionTest::TearDown();
  }
  // The attacker placed so that the clip's catch meets the ball where it is predicted: the ball
  // the clip's catch offset from him, as far from the rim as the clip carries it.
  Vec3 FitPutBack(t_Player &p, float heightError) {
    const t_Frame c(t_SemanticsFrame::FirstBallFrame(&p, kFollowUpDunkClip));
    const t_Frame r(t_SemanticsFrame::LastBallFrame(&p, kFollowUpDunkClip));
    const Vec3 A = t_AnimPhysic::GetFullBallTrans(&p, kFollowUpDunkClip, c, SequenceInfo::Right, 0.0f, true);
    const Vec3 R = t_AnimPhysic::GetFullBallTrans(&p, kFollowUpDunkClip, r, SequenceInfo::Right, 0.0f, true);
    const Vec3 &rim = t_Basket::GetPosition(&p);
    const Vec3 at(rim.x - R.x, 0.0f, rim.z - R.z);
    PlaceAt(p, at, 0.0f);
    const Vec3 ball(at.x + A.x, A.y + heightError, at.z + A.z);
    PredictBallAt(ball);
    return ball;
  }
};

}  // namespace

TEST_F(FollowUpTest, OnlyPlayersOf78InchesWithDunkBitsPutBack) {
  t_Player &p = Player[1];
  struct Case {
    int height;
    uint8_t dunkBits;
    int expect;
  } cases[] = {{78, 0x1F, 1}, {77, 0x1F, 0}, {84, 0x40, 0}, {84, 0x01, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.height);
    p.m_record->m_height = int8_t(c.height);
    p.m_record->m_personality[0] = c.dunkBits;
    p.m_model->SetModelType(p.ClipSet());
    p.m_action.Init(&p);
    p.m_action.SetActionStand(0);
    Run(1);
    FitPutBack(p, 0.0f);
    const int twos = p.m_gameStats->add(StatTwoAttempts, 0), boards = p.m_gameStats->add(StatOffensiveRebounds, 0);
    EXPECT_EQ(p.m_offenseSkill->FollowUpDunk(&t_Ball::g_gameBall), c.expect);
    EXPECT_EQ(p.m_gameStats->add(StatTwoAttempts, 0), twos + c.expect);
    EXPECT_EQ(p.m_gameStats->add(StatOffensiveRebounds, 0), boards + c.expect);
    if (c.expect) {
      EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, t_BallAI::ShotDunk);
    }
  }
}

TEST_F(FollowUpTest, ThePutBackNeedsTheBallAtCatchHeight) {
  t_Player &p = Player[1];
  p.m_record->m_height = 84;
  p.m_record->m_personality[0] = 0x1F;
  struct Case {
    float error;
    bool fits;
  } cases[] = {{-13.0f, false}, {-11.0f, true}, {23.0f, true}, {25.0f, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.error);
    FitPutBack(p, c.error);
    EXPECT_EQ(FollowUpDunkSkill.GetFollowUpDunk(&p), c.fits);
  }
}

TEST_F(FollowUpTest, APutBackAlwaysPutsTheBallThroughTheRim) {
  t_Player &p = Player[1];
  p.m_record->m_height = 84;
  p.m_record->m_personality[0] = 0x1F;
  FitPutBack(p, 0.0f);
  const int dunks = overlay->m_dunkAttempts[p.m_team][p.m_rosterSlot];
  ASSERT_EQ(p.m_offenseSkill->FollowUpDunk(&t_Ball::g_gameBall), 1);
  EXPECT_EQ(overlay->m_dunkAttempts[p.m_team][p.m_rosterSlot], dunks + 1) << "a put-back is a dunk attempt";
  // The jump frame fires at once and sizes the steps to the catch; the low ball gives no dip.
  Run(1);
  EXPECT_GE(p.m_playerPhysic.m_scale.y, 1.0f);
  bool released = false;
  for (int tick = 0; tick < 60 && !released; ++tick) {
    Run(1);
    const t_Ball &ball = t_Ball::g_gameBall;
    released = ball.m_ai.m_holdMode == t_BallAI::HoldShot && !ball.m_ai.m_holder && p.m_action.m_type == t_Action::ActionDunk;
    if (released) {
      const Vec3 &rim = t_Basket::GetPosition(&p);
      EXPECT_NEAR(ball.m_physic.m_position.x, rim.x, 1e-3f);
      EXPECT_NEAR(ball.m_physic.m_position.z, rim.z, 1e-3f);
      EXPECT_LT(ball.m_physic.m_velocity.y, 0.0f);
      EXPECT_EQ(ball.m_ai.m_shotType, t_BallAI::ShotDunk);
    }
  }
  EXPECT_TRUE(released);
}

// The disc's put-back hangs: from the release to its last hang frame the higher hand's ball point
// stays on the rim where it first met it, the body stretched up to it and not across; the board
// shakes; after the hang he comes down, lands unscaled and the put-back ends.
TEST_F(FollowUpTest, ThePutBackHangsByItsHigherHandOnTheRim) {
  t_Player &p = Player[1];
  p.m_record->m_height = 84;
  p.m_record->m_personality[0] = 0x1F;
  ASSERT_GE(t_SemanticsFrame::LastHangFrame(&p, kFollowUpDunkClip).m_frame, 1) << "the disc's put-back does not hang";
  FitPutBack(p, 0.0f);
  g_baskets.m_boardBasket = -1;
  g_baskets.m_rimType = Baskets::RimNone;
  ASSERT_EQ(p.m_offenseSkill->FollowUpDunk(&t_Ball::g_gameBall), 1);
  int tick = 0;
  while (tick++ < 60 && p.m_playerPhysic.m_postUpdate != pcb_FollowUpDunkProcessHangOnRim) Run(1);
  ASSERT_LT(tick, 60) << "no hang after the release";
  EXPECT_EQ(g_baskets.m_rimType, Baskets::RimDunkHang);
  EXPECT_EQ(g_baskets.m_boardBasket, t_Basket::GetIndex(&p));
  EXPECT_EQ(GameGlobals::g_bPlayerHangingOnRim, 1);
  const float stretchX = p.m_playerPhysic.m_scale.x;
  int hung = 0;
  for (; tick < 90 && p.m_playerPhysic.m_postUpdate == pcb_FollowUpDunkProcessHangOnRim; ++tick, ++hung) {
    Run(1);
    if (p.m_playerPhysic.m_postUpdate != pcb_FollowUpDunkProcessHangOnRim) break;
    SCOPED_TRACE(hung);
    const bool mirrored = p.m_action.m_hand == SequenceInfo::Left;
    const Vec3 right = p.m_model->GetBallInHandWorldLocation(false, mirrored, HumanModel::BallHandBall);
    const Vec3 left = p.m_model->GetBallInHandWorldLocation(true, mirrored, HumanModel::BallHandBall);
    const Vec3 hand = right.y > left.y ? right : left;
    const Vec3 spot = t_Basket::GetRimHangPosition(&p, FollowUpDunkSkill.m_hangDirection);
    // Across the floor on the spot; in height within the clip's fall of one tick (the body's height
    // scale is set for the next one).
    EXPECT_NEAR(hand.x, spot.x, 0.01f);
    EXPECT_NEAR(hand.z, spot.z, 0.01f);
    EXPECT_NEAR(hand.y, spot.y, 6.0f);
    EXPECT_EQ(p.m_playerPhysic.m_scale.x, stretchX);
  }
  EXPECT_GT(hung, 2);
  EXPECT_EQ(GameGlobals::g_bPlayerHangingOnRim, 0);
  Run(40);
  EXPECT_EQ(p.m_playerPhysic.m_scale.y, 1.0f);
  EXPECT_NE(p.m_action.m_type, t_Action::ActionDunk);
}

TEST_F(FollowUpTest, ATipWithoutAChanceStillMakesAPersonsPlayerJump) {
  t_Player &p = Player[1];
  PredictBallAt(Vec3(0.0f, 300.0f, 0.0f));  // nowhere near him
  EXPECT_EQ(p.m_offenseSkill->TipIn(&t_Ball::g_gameBall), 0);
  p.m_aiType = t_Player::AIHuman;
  EXPECT_EQ(p.m_offenseSkill->TipIn(&t_Ball::g_gameBall), 1);
  p.m_aiType = t_Player::AIComputer;
}

// The tip's steps stop at the touch: they are sized so that he has covered the whole approach by
// then, as the put-back's are.
TEST_F(FollowUpTest, TheTipInApproachIsCoveredByTheTouch) {
  t_Player &p = Player[1];
  const t_Frame c(t_SemanticsFrame::FirstBallFrame(&p, kTipInClip));
  const Vec3 A = t_AnimPhysic::GetFullBallTrans(&p, kTipInClip, c, SequenceInfo::Right, 0.0f, true);
  const Vec3 &rim = t_Basket::GetPosition(&p);
  const Vec3 at(rim.x - 60.0f * float(t_Basket::GetDirection(&p)), 0.0f, 20.0f);
  PlaceAt(p, at, 0.0f);
  const Vec3 ball(at.x + 10.0f, A.y, at.z + 10.0f);
  PredictBallAt(ball);
  p.m_playerPhysic.m_target = at;  // his rebound spot
  ASSERT_TRUE(GetTipIn(&p));
  const int dunks = overlay->m_dunkAttempts[p.m_team][p.m_rosterSlot];
  ASSERT_EQ(p.m_offenseSkill->TipIn(&t_Ball::g_gameBall), 1);
  EXPECT_EQ(overlay->m_dunkAttempts[p.m_team][p.m_rosterSlot], dunks) << "a tip-in is no dunk";
  const Vec3 target = p.m_playerPhysic.m_target;
  const float approach = t_Physic::CalcDistance(at, target);
  ASSERT_GT(approach, 10.0f);
  bool touched = false;
  float nearest = approach;
  for (int tick = 0; tick < 40 && !touched; ++tick) {
    Run(1);
    touched = t_Ball::g_gameBall.m_ai.m_holder == &p;
    // The touch tick's own root motion comes after the steps have stopped.
    if (!touched) nearest = std::min(nearest, t_Physic::CalcDistance(p.m_playerPhysic.GetPosition(), target));
  }
  ASSERT_TRUE(touched);
  EXPECT_LT(nearest, 0.5f);
}

// The put-back's catch and the tip are fitted alike: turned so that the clip's ball point lies on
// his way to the rim, and rooted so that it meets the predicted ball at the clip's first ball frame.
TEST_F(FollowUpTest, TheCatchAndTheTipPutTheClipsBallOnThePredictedBall) {
  const struct {
    const char *what;
    int clip;
    void (*fit)(t_Player *);
  } cases[] = {
      {"put-back", kFollowUpDunkClip, [](t_Player *p) { FollowUpDunkSkill.CalculateFollowUpCatch(p); }},
      {"tip-in", kTipInClip, CalculateTipIn},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    t_Player &p = Player[1];
    const Vec3 &rim = t_Basket::GetPosition(&p);
    const Vec3 at(rim.x - 70.0f * float(t_Basket::GetDirection(&p)), 0.0f, 30.0f);
    PlaceAt(p, at, 0.0f);
    p.m_playerPhysic.SetScale(Vec3(1.0f, 1.0f, 1.0f));
    const t_Frame f(t_SemanticsFrame::FirstBallFrame(&p, c.clip));
    const Vec3 A = t_AnimPhysic::GetFullBallTrans(&p, c.clip, f, SequenceInfo::Right, 0.0f, true);
    const Vec3 K = t_AnimPhysic::GetFullRootTrans(&p, c.clip, f, SequenceInfo::Right, 0.0f, true);
    const Vec3 ball(at.x + 12.0f, A.y, at.z - 8.0f);
    PredictBallAt(ball);
    c.fit(&p);
    const float theta = p.m_playerPhysic.m_facing;
    const Vec3 a = t_Physic::Rotate2DVector(A, theta), k = t_Physic::Rotate2DVector(K, theta);
    const Vec3 &T = p.m_playerPhysic.m_target;
    EXPECT_NEAR(T.x + a.x - k.x, ball.x, 1e-3f);
    EXPECT_NEAR(T.z + a.z - k.z, ball.z, 1e-3f);
    EXPECT_NEAR(t_Physic::ClampDirection(t_Physic::CalcDirection(a) - t_Basket::GetPlayerDirection(&p)), 0.0f, 0.01f);
  }
}
