#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/ball.h"
#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/freethrow.h"
#include "game/ai/head.h"
#include "game/ai/skill.h"
#include "game/ai/physic.h"
#include "game/ai/referee.h"
#include "game/viewer/player/PlayerHead.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"
#include "tests/game/viewer/player/head_rig.h"

namespace {

constexpr float kDegrees = 57.29578f;

// The key frame each expression id shows (ids 0 and 1 draw theirs).
constexpr int kKeyOf[18] = {13, 25, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 23, 24, 26, 27, 6};

// Every court player with a head of his own, looking from his body animation.
class HeadTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    for (int i = 0; i < kPlayers; ++i) {
      m_rigs[i].Bind(m_heads[i]);
      static_cast<PlayerModel *>(Player[i].m_model)->SetPlayerHead(&m_heads[i]);
      Player[i].m_head.Init(&Player[i]);
    }
    HeadAI::m_pPasser = HeadAI::m_pCatcher = nullptr;
    HeadAI::m_bShootingFreeThrow = 0;
  }
  void TearDown() override {
    for (int i = 0; i < kPlayers; ++i) static_cast<PlayerModel *>(Player[i].m_model)->SetPlayerHead(nullptr);
    HeadAI::m_pPasser = HeadAI::m_pCatcher = nullptr;
    HeadAI::m_bShootingFreeThrow = 0;
    t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldNone;
    for (t_Player &p : Player) p.m_switchedManIGuard = p.m_switchedManGuardingMe = nullptr;
    GameGlobals::StaticInit();
    ActionTest::TearDown();
  }

  static float Hips(const t_Player &p) {
    return t_Physic::ClampDirection(p.m_model->GetHipOrientation() * kDegrees);
  }
  // A point `distance` inches from him along a heading, at a height.
  static Vec3 Along(const t_Player &p, float heading, float distance, float y) {
    const Vec3 &at = p.m_playerPhysic.m_position;
    const float h = heading / kDegrees;
    return Vec3(at.x + std::sin(h) * distance, y, at.z + std::cos(h) * distance);
  }
  // His head's look point, back in inches (the rig's head stands at the origin).
  Vec3 LookedAt(int i) const { return m_heads[i].m_headTarget * 12.0f; }
  bool Nodded(int i) const { return m_heads[i].m_headGesture == 1; }
  bool Shook(int i) const { return m_heads[i].m_headGesture == 2; }
  // Frames until the running expression has come back to the neutral face.
  void EndMorph(PlayerHead &ph, t_Player &p) {
    for (int f = 0; f < 2000 && ph.Morphing(false); ++f) ph.Update(1.0f / 30.0f, p.m_model);
  }

  HeadRig m_rigs[kPlayers];
  PlayerHead m_heads[kPlayers];
};

void ExpectNear(const Vec3 &a, const Vec3 &b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The in-front test with its hysteresis: a head already looking keeps looking 10 degrees further
// round, one that just turned to a target gives up sooner.
TEST_F(HeadTest, InFrontLimitsKeepAHeadLookingOnceItLooks) {
  struct Case {
    float angle;
    bool sameFocus;
    int last;
    int expected;
  };
  const Case cases[] = {
      {50.0f, false, t_HeadPhysic::TargetUnknown, t_HeadPhysic::TargetAhead},
      {60.0f, true, t_HeadPhysic::TargetAhead, t_HeadPhysic::TargetAhead},
      {60.0f, false, t_HeadPhysic::TargetAhead, t_HeadPhysic::TargetSide},
      {60.0f, true, t_HeadPhysic::TargetSide, t_HeadPhysic::TargetSide},
      {-60.0f, true, t_HeadPhysic::TargetAhead, t_HeadPhysic::TargetAhead},
      {95.0f, true, t_HeadPhysic::TargetSide, t_HeadPhysic::TargetSide},
      {95.0f, false, t_HeadPhysic::TargetSide, t_HeadPhysic::TargetBehind},
      {170.0f, true, t_HeadPhysic::TargetSide, t_HeadPhysic::TargetBehind},
  };
  t_Player &p = Player[0];
  t_HeadPhysic &head = p.m_head;
  for (const Case &c : cases) {
    Vec3 target = Along(p, Hips(p) + c.angle, 120.0f, 70.0f);
    head.m_focus = t_HeadPhysic::FocusBall;
    head.m_previousFocus = c.sameFocus ? t_HeadPhysic::FocusBall : t_HeadPhysic::FocusAnimation;
    head.m_inFront = c.last;
    EXPECT_EQ(head.IsTargetInFront(target), c.expected) << c.angle << " same " << c.sameFocus;
    EXPECT_EQ(head.m_previousFocus, t_HeadPhysic::FocusBall);
  }
}

TEST_F(HeadTest, ATargetSixtyDegreesOffIsLookedAtOrLookedTowardFiftyFive) {
  t_Player &p = Player[0];
  t_HeadPhysic &head = p.m_head;
  const float hips = Hips(p);
  const Vec3 target = Along(p, hips + 60.0f, 120.0f, 70.0f);

  // Already looking straight at it: keeps doing so.
  head.m_focus = head.m_previousFocus = t_HeadPhysic::FocusBall;
  head.m_inFront = t_HeadPhysic::TargetAhead;
  head.m_focusPoint = target;
  head.Update();
  EXPECT_EQ(m_heads[0].m_mode, PlayerHead::HeadDriven);
  EXPECT_FLOAT_EQ(m_heads[0].m_blend, 0.3f);
  ExpectNear(LookedAt(0), target, 0.05f);

  // Just turned to it: the head looks 55 degrees to that side, at the target's height and range.
  head.m_previousFocus = t_HeadPhysic::FocusAnimation;
  head.m_focusPoint = target;
  head.Update();
  ExpectNear(LookedAt(0), Along(p, hips + 55.0f, 120.0f, 70.0f), 0.05f);

  // The other side turns the other way; a target behind hands the head back to the body.
  head.m_previousFocus = t_HeadPhysic::FocusAnimation;
  head.m_focusPoint = Along(p, hips - 70.0f, 80.0f, 50.0f);
  head.Update();
  ExpectNear(LookedAt(0), Along(p, hips - 55.0f, 80.0f, 50.0f), 0.05f);
  head.m_focusPoint = Along(p, hips + 150.0f, 80.0f, 50.0f);
  head.Update();
  EXPECT_EQ(m_heads[0].m_mode, PlayerHead::HeadAnimation);
}

// A defender watches the ball holder, but a man of his who runs (or jogs) takes his eyes even
// while the holder dribbles in front of him.
TEST_F(HeadTest, ADefenderWatchesHisRunningManOverTheHolder) {
  t_Player &holder = Player[0], &man = Player[1], &defender = Player[5];
  GiveBall(holder);
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
  defender.m_switchedManIGuard = &man;

  struct Case {
    t_Action::ActionType manAction;
    float manSpeed;
    const t_Player *watched;
  };
  const Case cases[] = {
      {t_Action::ActionStand, 0.0f, &holder},
      {t_Action::ActionRun, 0.0f, &man},
  };
  for (const Case &c : cases) {
    man.m_action.m_type = c.manAction;
    HeadAI::InPlay(&defender);
    EXPECT_EQ(defender.m_head.m_focus, t_HeadPhysic::FocusPerson);
    Vec3 head;
    const_cast<t_Player *>(c.watched)->m_model->GetJointWorldLocation(5, Vec3(0.0f, 0.4f, 0.0f), head);
    ExpectNear(defender.m_head.m_focusPoint, head, 0.01f);
  }
  man.m_action.m_type = t_Action::ActionStand;
}

// A shooter's defender in a block follows the ball only while it is above the shooter's neck.
TEST_F(HeadTest, ABlockerFollowsTheBallAboveTheShootersNeck) {
  t_Player &shooter = Player[0], &blocker = Player[5];
  GiveBall(shooter);
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
  blocker.m_action.m_type = t_Action::ActionBlockShot;
  Vec3 neck;
  shooter.m_model->GetJointWorldLocation(4, neck);
  t_Ball::g_gameBall.m_physic.m_position = neck + Vec3(0.0f, 10.0f, 0.0f);
  HeadAI::InPlay(&blocker);
  EXPECT_EQ(blocker.m_head.m_focus, t_HeadPhysic::FocusBall);
  ExpectNear(blocker.m_head.m_focusPoint, neck + Vec3(0.0f, 16.0f, 0.0f), 0.01f);
  t_Ball::g_gameBall.m_physic.m_position = neck - Vec3(0.0f, 10.0f, 0.0f);
  HeadAI::InPlay(&blocker);
  EXPECT_EQ(blocker.m_head.m_focus, t_HeadPhysic::FocusPerson);
  blocker.m_action.m_type = t_Action::ActionStand;
}

// Between periods each player reacts once: a nod for the leaders, a shake for the trailers (three
// times in four), nothing at all on a tied score; nobody reacts again until the toss or a period
// start clears the reaction.
TEST_F(HeadTest, BetweenPeriodsTheScoreDecidesNodsAndShakesOncePerBreak) {
  GameState.m_state = t_GameState::PeriodOver;
  for (t_Player &p : Player) HeadAI::Update(&p);
  for (int i = 0; i < kPlayers; ++i) {
    EXPECT_FALSE(Nodded(i) || Shook(i)) << i;
    EXPECT_EQ(Player[i].m_head.m_reaction, 1);
  }
  // The score changes within the same break: the reaction is not retried.
  TeamGameStat[0].m_totals.m_total[0] = 5;  // the home side leads 10-0
  for (t_Player &p : Player) HeadAI::Update(&p);
  for (int i = 0; i < kPlayers; ++i) EXPECT_FALSE(Nodded(i) || Shook(i)) << i;

  // The next period's start clears it; at the next break the leaders nod and the trailers shake,
  // each on his own 75 % draw.
  GameState.m_state = t_GameState::PeriodStart;
  for (t_Player &p : Player) HeadAI::Update(&p);
  GameState.m_state = t_GameState::Timeout;
  Random.SetState(1234);
  t_Random probe;
  probe.SetState(1234);
  for (t_Player &p : Player) HeadAI::Update(&p);
  int reacted = 0;
  for (int i = 0; i < kPlayers; ++i) {
    const bool draw = probe.Percent(75);
    EXPECT_EQ(Nodded(i), draw && Player[i].m_team == 0) << i;
    EXPECT_EQ(Shook(i), draw && Player[i].m_team == 1) << i;
    reacted += draw;
  }
  EXPECT_GT(reacted, 0);
  // A nod drives the head for 6 s (180 ticks, the tick of the nod included), then hands it back to
  // the body animation.
  t_Player *nodder = nullptr;
  for (int i = 0; i < kPlayers && !nodder; ++i)
    if (Nodded(i)) nodder = &Player[i];
  ASSERT_NE(nodder, nullptr);
  PlayerHead &ph = m_heads[nodder->m_index];
  EXPECT_EQ(ph.m_mode, PlayerHead::HeadDriven);
  for (int t = 2; t < 180; ++t) nodder->m_head.Update();
  EXPECT_EQ(ph.m_mode, PlayerHead::HeadDriven);
  nodder->m_head.Update();
  EXPECT_EQ(ph.m_mode, PlayerHead::HeadAnimation);
  TeamGameStat[0].m_totals.m_total[0] = 0;
}

// An expression asked for while a morph runs is lost, except the re-show, which waits for the
// morph to end and then plays for 2 seconds.
TEST_F(HeadTest, OnlyTheReshowWaitsForARunningMorph) {
  t_HeadPhysic &head = Player[0].m_head;
  PlayerHead &ph = m_heads[0];
  head.AnimateFace(t_HeadPhysic::faceMadeDunk, 1.0f);
  EXPECT_EQ(ph.m_current.morphTarget, kKeyOf[3]);
  EXPECT_TRUE(ph.Morphing(false));
  head.AnimateFace(t_HeadPhysic::faceFouled, 1.0f);
  EXPECT_EQ(ph.m_current.morphTarget, kKeyOf[3]);
  head.AnimateFace(t_HeadPhysic::faceReshow, 1.0f);
  EXPECT_EQ(ph.m_current.morphTarget, kKeyOf[3]);
  EXPECT_EQ(head.m_faceQueued, 1);

  // The morph ends: the next update re-shows the remembered event, a hero dunk face.
  EndMorph(ph, Player[0]);
  head.Update();
  const int key = ph.m_current.morphTarget;
  EXPECT_TRUE(key == kKeyOf[12] || key == kKeyOf[3] || key == kKeyOf[4]) << key;
  EXPECT_FLOAT_EQ(ph.m_current.expressionDuration, 2.0f);
  EXPECT_EQ(head.m_faceQueued, 0);
}

// One event's faces do not repeat until all of them were shown.
TEST_F(HeadTest, AnEventsFacesCycleWithoutRepeating) {
  PlayerHead &ph = m_heads[1];
  int seen = 0;
  for (int k = 0; k < 5; ++k) {
    EndMorph(ph, Player[1]);
    Player[1].m_head.AnimateFace(t_HeadPhysic::faceCalledForFoul, 1.0f);
    const int key = ph.m_current.morphTarget;
    seen |= 1 << (key == 28 ? 25 : key);  // id 1 draws 25 or 28
  }
  EXPECT_EQ(seen, (1 << 25) | (1 << kKeyOf[7]) | (1 << kKeyOf[9]) | (1 << kKeyOf[10]) | (1 << kKeyOf[17]));
}

// The referees carry a head driver too, but nothing moves their heads or faces.
TEST_F(HeadTest, RefereesNeverMoveTheirHeads) {
  t_Referee &r = RefereeMgr::Referee[0];
  r.m_head.Init(&r);
  EXPECT_EQ(r.m_head.GetHead(), nullptr);
  r.m_head.m_focus = t_HeadPhysic::FocusBall;
  r.m_head.Update();
  r.m_head.NodHead(6.0f);
  r.m_head.AnimateFace(t_HeadPhysic::faceMadeShot, 1.0f);
  EXPECT_TRUE(r.m_head.m_nodTimer.IsExpired());
  for (const PlayerHead &ph : m_heads) EXPECT_EQ(ph.m_current.morphTarget, 0);
}

// A free throw: while it is set up the shooter eyes the rim and everybody else the shooter; once
// it is in the air everybody follows the ball, and the set-up is over.
TEST_F(HeadTest, AFreeThrowIsWatchedFromTheSetUpToTheFlight) {
  GameState.m_state = t_GameState::FreeThrow;
  t_Player &shooter = Player[3];
  FreeThrowManager.m_shooter = &shooter;
  HeadAI::m_bShootingFreeThrow = 1;
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
  for (t_Player &p : Player) HeadAI::InFreeThrow(&p);
  EXPECT_EQ(shooter.m_head.m_focus, t_HeadPhysic::FocusBasket);
  for (t_Player &p : Player)
    if (&p != &shooter) EXPECT_EQ(p.m_head.m_focus, t_HeadPhysic::FocusPerson) << p.m_index;
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldLastFreeThrow;
  HeadAI::InFreeThrow(&Player[7]);
  EXPECT_EQ(Player[7].m_head.m_focus, t_HeadPhysic::FocusBall);
  EXPECT_EQ(HeadAI::m_bShootingFreeThrow, 0);
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
  HeadAI::InFreeThrow(&Player[7]);
  EXPECT_EQ(Player[7].m_head.m_focus, t_HeadPhysic::FocusAnimation);
  FreeThrowManager.Init();
}

// The passer looks at his receiver; the receiver watches the ball come until it is within 120 in,
// then his catch clip has his eyes.
TEST_F(HeadTest, PasserAndCatcherWatchEachOtherAndTheBall) {
  t_Player &passer = Player[0], &catcher = Player[2];
  GiveBall(passer);
  passer.m_action.m_type = t_Action::ActionPass;
  passer.m_ballSkill->m_passReceiver = &catcher;
  ASSERT_TRUE(HeadAI::PassingBall(&passer));
  EXPECT_EQ(HeadAI::m_pPasser, &passer);
  EXPECT_EQ(HeadAI::m_pCatcher, &catcher);
  EXPECT_EQ(passer.m_head.m_focus, t_HeadPhysic::FocusPerson);

  const Vec3 &at = catcher.m_playerPhysic.m_position;
  t_Ball::g_gameBall.m_physic.m_position = at + Vec3(200.0f, 50.0f, 0.0f);
  ASSERT_TRUE(HeadAI::CatchingBall(&catcher));
  EXPECT_EQ(catcher.m_head.m_focus, t_HeadPhysic::FocusBall);
  t_Ball::g_gameBall.m_physic.m_position = at + Vec3(100.0f, 50.0f, 0.0f);
  HeadAI::CatchingBall(&catcher);
  EXPECT_EQ(catcher.m_head.m_focus, t_HeadPhysic::FocusAnimation);
  EXPECT_FALSE(HeadAI::CatchingBall(&Player[1]));

  // No receiver: no pass look.
  passer.m_ballSkill->m_passReceiver = nullptr;
  EXPECT_FALSE(HeadAI::PassingBall(&passer));
  passer.m_action.m_type = t_Action::ActionStand;
}

}  // namespace
