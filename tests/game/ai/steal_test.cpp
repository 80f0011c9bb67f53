// The steal on the stand-in disc's clips: the measured reaches, when a computer defender may try,
// the whiff roll, the reach test at the hand and the two outcomes; and the defender's side step.
#include "game/ai/steal.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/defensejob.h"
#include "game/ai/fouls.h"
#include "game/ai/rules.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

// Adds the steal's own state to the action fixture: freshly built clip tables, no delay or whiff
// pending, and holders long enough in control to count as settled.
class StealTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    // Cleared so that Init builds its tables again for this test's players.
    StealCoach.m_bInitialized = 0;
    StealCoach.Init();
    for (t_Player &p : Player) {
      p.m_defenseSkill->m_stealDelay.Clear();
      // Nonzero means the steal was rolled as a whiff.
      p.m_defenseSkill->m_stealRoll = 0;
      p.m_ballSkill->m_nonCriticalTicks = 100;
    }
    t_Ball::g_gameBall.m_ai.m_knockTimer.Clear();
  }
  // Difficulty goes back to 0, the level that tests which do not set one rely on.
  void TearDown() override {
    Random.SetState(m_savedRandom);
    overlay->m_options.m_option[LowmemGameOptions::Difficulty] = 0;
    ActionTest::TearDown();
  }
  // The option is a byte and takes any level; 7 and 9 are used to show that unknown levels behave
  // like 0.
  static void SetDifficulty(int d) { overlay->m_options.m_option[LowmemGameOptions::Difficulty] = uint8_t(d); }
  // Holder h at the origin facing +z with the ball 10 in in front of him; defender d `ahead` in
  // front of him, facing him.
  void FaceOff(t_Player &h, t_Player &d, float ahead, float side = 0.0f) {
    // A heading of 0 faces +z and 180 faces -z. A negative `ahead` puts the defender behind the
    // holder.
    PlaceAt(h, Vec3(0.0f, 0.0f, 0.0f), 0.0f);
    PlaceAt(d, Vec3(side, 0.0f, ahead), 180.0f);
    GiveBall(h);
    // Written after GiveBall, so that this is the position that stands.
    t_Ball::g_gameBall.m_physic.m_position = Vec3(0.0f, 40.0f, 10.0f);
    // The tables hold distances and directions between the bodies, so they are built last; earlier
    // they would describe the old places.
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }

  uint32_t m_savedRandom = 0;
};

// With a skeleton to pose (the big players' model on player 1, the only body of that set), the
// hand of every steal of the set sweeps from near the body out to full reach between its ball frames.
class StealReachTest : public ActionBodyTest {};

TEST_F(StealReachTest, EveryStealClipSweepsBetweenItsBallFrames) {
  // Player 1 alone gets model type 1, so that set's reaches are measured on his skeleton.
  for (int i = 0; i < kPlayers; ++i) Player[i].m_model->SetModelType(i == 1 ? 1 : 2);
  // The reaches are measured in Init, so it has to run again after the model types change.
  StealCoach.m_bInitialized = 0;
  StealCoach.Init();
  int measured = 0;
  for (const t_StealAnimGroup *g : {&StealCoach.m_stand, &StealCoach.m_run}) {
    for (int i = 0; i < g->m_count; ++i) {
      const t_StealAnimInfo &row = g->m_pInfo[i];
      EXPECT_LT(row.m_firstBallFrame.Value(), row.m_lastBallFrame.Value()) << row.m_anim;
      // The frame order is checked for every row, the reach for type 1 alone, the set that has a
      // body here.
      if (row.m_modelType != 1) continue;
      ++measured;
      EXPECT_GE(row.m_nearDistance, 15.0f) << row.m_anim;
      EXPECT_LE(row.m_farDistance, 45.0f) << row.m_anim;
      EXPECT_GT(row.m_farDistance - row.m_nearDistance, 5.0f) << row.m_anim << ": a sweep, not a point";
    }
  }
  // Without this count the test would pass even if no row of that type were found.
  EXPECT_EQ(measured, 4);
  // Makes the next Init measure again instead of keeping the reaches of these models.
  StealCoach.m_bInitialized = 0;
}

TEST_F(StealTest, TheDelayBetweenJudgementsFollowsTheDifficulty) {
  // Both bounds are inclusive. Level 7 does not exist and must use the range of level 0.
  struct Case {
    int difficulty, lo, hi;
  } cases[] = {{0, 480, 659}, {1, 360, 539}, {2, 240, 359}, {3, 180, 239}, {7, 480, 659}};
  for (const Case &c : cases) {
    SetDifficulty(c.difficulty);
    // Start values outside every range, so the first sample replaces both.
    int lo = 100000, hi = -1;
    for (uint32_t seed = 0; seed < 400; ++seed) {
      Random.SetState(seed * 2654435761u);
      StealCoach.SetPlayerStealDelay(&Player[5]);
      const int n = Player[5].m_defenseSkill->m_stealDelay.GetCount();
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
    EXPECT_GE(lo, c.lo) << c.difficulty;
    EXPECT_LE(hi, c.hi) << c.difficulty;
    // For level 0 the shortest delay must be under 500 and the longest over 639, so a constant or
    // narrow delay fails.
    EXPECT_LT(lo, c.lo + 20) << "the whole spread is used";
    EXPECT_GT(hi, c.hi - 20);
  }
}

TEST_F(StealTest, AComputerDefenderIsJudgedOnceADelayWhateverTheAnswer) {
  t_Player &h = Player[0], &d = Player[5];
  FaceOff(h, d, 30.0f);
  // A refusal restarts the delay as well, so a defender cannot ask again on every frame until the
  // answer changes.
  h.m_ballSkill->m_nonCriticalTicks = 10;  // too fresh: refused
  EXPECT_FALSE(StealCoach.GetStealAttempt(&d));
  const int delay = d.m_defenseSkill->m_stealDelay.GetCount();
  EXPECT_GE(delay, 480);
  h.m_ballSkill->m_nonCriticalTicks = 100;
  EXPECT_FALSE(StealCoach.GetStealAttempt(&d)) << "the delay counts";
  EXPECT_EQ(d.m_defenseSkill->m_stealDelay.GetCount(), delay) << "not restarted while it counts";
  // Each UpdateTimers takes one off the count, so exactly `delay` calls run it out.
  for (int i = 0; i < delay; ++i) d.m_defenseSkill->UpdateTimers();
  EXPECT_TRUE(d.m_defenseSkill->m_stealDelay.IsExpired());
}

TEST_F(StealTest, AttemptsOnlyAtASettledHolderInFrontWithinReach) {
  t_Player &h = Player[0], &d = Player[5];
  // Each row breaks one condition. At 130 ahead the defender is 120 in from the ball, which lies
  // 10 in before the holder; at 10 ahead and 40 to the side he is about 76 degrees off the
  // holder's facing.
  struct Case {
    const char *what;
    float ahead, side;
    int ticks;
    bool turbo;
  } refused[] = {
      {"too fresh", 30.0f, 0.0f, 44, false},
      {"in turbo", 30.0f, 0.0f, 100, true},
      {"too far from the ball", 130.0f, 0.0f, 100, false},
      {"behind his facing", -30.0f, 0.0f, 100, false},
      {"off to the side", 10.0f, 40.0f, 100, false},
  };
  for (const Case &c : refused) {
    FaceOff(h, d, c.ahead, c.side);
    h.m_ballSkill->m_nonCriticalTicks = c.ticks;
    h.m_playerPhysic.m_turbo = c.turbo;
    // The refusal before left a delay running, which would refuse this case whatever its values.
    d.m_defenseSkill->m_stealDelay.Clear();
    EXPECT_FALSE(StealCoach.GetStealAttempt(&d)) << c.what;
    // A running delay shows that the attempt was really judged.
    EXPECT_FALSE(d.m_defenseSkill->m_stealDelay.IsExpired()) << c.what << ": the delay restarts";
  }
  h.m_playerPhysic.m_turbo = 0;
}

TEST_F(StealTest, TheWhiffRollFollowsTheDifficultyForEverybody) {
  t_Player &h = Player[0], &d = Player[5];
  FaceOff(h, d, 30.0f);
  struct Case {
    int difficulty, percent;
  } cases[] = {{0, 60}, {1, 65}, {2, 80}, {3, 85}, {9, 60}};
  for (const Case &c : cases) {
    SetDifficulty(c.difficulty);
    for (uint32_t seed = 0; seed < 100; ++seed) {
      Random.SetState(seed * 40503u + 7u);
      // The copy predicts the roll, which must be the first draw GetSteal makes; another draw
      // before it would make the two disagree on some seeds.
      t_Random copy = Random;
      ASSERT_TRUE(StealCoach.GetSteal(&d));
      EXPECT_EQ(d.m_defenseSkill->m_stealRoll != 0, copy.Percent(c.percent)) << c.difficulty << " seed " << seed;
    }
  }
  // A row always comes back: the first of his set when none fits.
  FaceOff(h, d, 100.0f);
  // False says that no clip reaches, yet m_pCurrent must still point at a row: row 0 for model
  // type 1, row 3 for the other.
  EXPECT_FALSE(StealCoach.GetBestStealInfo(&d));
  ASSERT_NE(StealCoach.m_pCurrent, nullptr);
  EXPECT_EQ(StealCoach.m_pCurrent, &StealStandAnimInfo[d.m_action.GetModelType() == 1 ? 0 : 3]);
}

// The ball placed dx from the point the defender's hand reaches at the clip's present frame.
void PlaceBallFromHand(t_Player &d, float dx) {
  // The clip gives the hand relative to the body, so the body's x and z are added to reach court
  // coordinates. Place the defender and set his clip first. The gap dx runs along the court's x
  // axis.
  Vec3 q = t_AnimPhysic::GetCurrBallTrans(&d, false);
  q.x += d.m_playerPhysic.m_position.x + dx;
  q.z += d.m_playerPhysic.m_position.z;
  t_Ball::g_gameBall.m_physic.m_position = q;
}

TEST_F(StealTest, AReachOfRatingZeroIsSixPointSevenInchesAndThirtyPercentTakeTheBall) {
  t_Player &h = Player[0], &d = Player[5];
  int takes = 0, tries = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    FaceOff(h, d, 30.0f);
    const_cast<int8_t *>(d.m_ratings)[2] = 0;
    // The holder's rating must not change the reach: at 6.75 in the attempt fails with 0 as with
    // 99.
    for (int rating5 : {0, 99}) {
      const_cast<int8_t *>(h.m_ratings)[5] = int8_t(rating5);
      PlaceBallFromHand(d, 6.75f);
      EXPECT_FALSE(StealCoach.CalculateStealBall(&d)) << "just out of reach";
    }
    PlaceBallFromHand(d, 6.6f);
    // Seeded after the two misses, so draws made by them cannot shift the outcome.
    Random.SetState(seed * 1103515245u + 12345u);
    // True covers both outcomes, the ball taken and the ball knocked loose.
    ASSERT_TRUE(StealCoach.CalculateStealBall(&d));
    ++tries;
    if (d.HoldsBall()) {
      ++takes;
      EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_holder, &d);
    } else {
      EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_holdMode, t_BallAI::HoldLoose);
      EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_looseType, t_BallAI::LooseSteal);
    }
    EXPECT_TRUE(h.m_action.IsAction(t_Action::ActionFall)) << "the holder stumbles";
    // Ends the stumble, so the holder stands again for the next seed.
    h.m_action.ClearAction();
    h.m_action.SetActionStand(0);
  }
  // Between 22 and 38 percent passes, which is 44 to 76 takes out of 200.
  EXPECT_NEAR(double(takes) / tries, 0.30, 0.08);
}

TEST_F(StealTest, AKnockedBallRollsToTheReachingHandsSideAndCannotBePickedUpAtOnce) {
  t_Player &h = Player[0], &d = Player[5];
  for (SequenceInfo::Hand hand : {SequenceInfo::Right, SequenceInfo::Left}) {
    FaceOff(h, d, 30.0f);
    d.m_action.SetHand(hand);
    const Vec3 q(3.0f, 40.0f, 20.0f);
    StealCoach.KnockBallFree(&d, q);
    const t_Ball &ball = t_Ball::g_gameBall;
    EXPECT_FLOAT_EQ(ball.m_physic.m_speed, 2.346664f);
    EXPECT_EQ(ball.m_physic.m_position, q);
    // The defender faces 180: the right hand adds 90 for 270, the same as -90, and the left takes
    // 90 off.
    EXPECT_FLOAT_EQ(ball.m_physic.m_heading, hand == SequenceInfo::Right ? -90.0f : 90.0f) << "facing 180";
    // While this count runs the loose ball cannot be picked up.
    EXPECT_EQ(ball.m_ai.m_knockTimer.GetCount(), 15);
    EXPECT_FALSE(h.HoldsBall());
    h.m_action.ClearAction();
  }
}

TEST_F(StealTest, FromBehindAReachCanOnlyFoulAndACalledFoulKnocksTheBallFreeAndStopsPlay) {
  t_Player &h = Player[0], &d = Player[5];
  FaceOff(h, d, -30.0f);  // behind the holder
  // The hand is right on the ball, so distance cannot be the reason for the refusal.
  PlaceBallFromHand(d, 0.0f);
  EXPECT_FALSE(StealCoach.CalculateStealBall(&d)) << "no foul called, and no steal from there";
  EXPECT_TRUE(h.HoldsBall());
  // Fouls always called: the reach-in knocks the ball loose and play stops.
  Rules->m_rule[LowmemRules::FoulLevel] = 3;
  // 127 is the most an int8_t holds. Together with foul level 3, the two values make the call
  // certain.
  const_cast<int8_t *>(d.m_personality)[22] = 127;
  const_cast<int8_t *>(h.m_personality)[21] = 127;
  PlaceBallFromHand(d, 0.0f);
  EXPECT_TRUE(StealCoach.CalculateStealBall(&d));
  EXPECT_FALSE(h.HoldsBall());
  EXPECT_FALSE(d.HoldsBall());
  EXPECT_NE(GameState.m_state, t_GameState::InPlay);
  // The called foul lives on in these globals and would reach the tests that follow.
  Violation.ClearViolation();
  Fouls.Init();
}

TEST_F(StealTest, GameTypeFiveNeverLetsTheBallGo) {
  t_Player &h = Player[0], &d = Player[5];
  FaceOff(h, d, 30.0f);
  // Neither the knock nor the take may part the holder from the ball in this game type.
  overlay->m_gameType = 5;
  StealCoach.KnockBallFree(&d, Vec3());
  StealCoach.TakeBall(&d);
  EXPECT_TRUE(h.HoldsBall());
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_holder, &h);
}

TEST_F(StealTest, AWhiffPlaysTheClipAndTouchesNothing) {
  t_Player &h = Player[0], &d = Player[5];
  FaceOff(h, d, 30.0f);
  d.m_currentSkill = d.m_defenseSkill;
  Random.SetState(3);
  ASSERT_EQ(d.m_defenseSkill->StealBall(), 1);
  // Set after StealBall, so a roll made while starting the steal cannot overwrite it.
  d.m_defenseSkill->m_stealRoll = 1;
  EXPECT_TRUE(d.m_action.IsAction(t_Action::ActionSteal));
  // With the ball at the hand, the whiff is what keeps it with the holder.
  PlaceBallFromHand(d, 0.0f);
  Run(25);
  EXPECT_TRUE(h.HoldsBall());
  EXPECT_FALSE(d.m_action.IsAction(t_Action::ActionSteal)) << "the clip ended";
}

TEST_F(StealTest, ASideStepGoesOnlyToTheSides) {
  t_Player &d = Player[5];
  // Quadrants 1 and 3 are the sides, and types 0 and 1 start there; quadrants 0 and 2 are refused,
  // and type 2 is refused even at quadrant 1.
  struct Case {
    int type, quadrant, started;
  } cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 1, 0}, {0, 1, 1}, {1, 3, 1}};
  for (const Case &c : cases) {
    // Back to standing before each case, so a step started by the one before cannot affect the
    // answer.
    d.m_action.ClearAction();
    d.m_action.SetActionStand(0);
    EXPECT_EQ(d.m_defenseSkill->Step(DefenseSkill::StepType(c.type), c.quadrant), c.started) << c.type << " " << c.quadrant;
  }
}

}  // namespace
