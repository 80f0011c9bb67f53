// Missed shots: the marking of the rebounders, the task and target assignment with its one
// designated rebounder, the rebound rows that fit a ball coming off the rim, the jump's fit, and the
// catch with its credit. The flights are small fixtures: a ball leaving the offence's rim on a
// parabola that reaches the floor.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/rebound.h"
#include "game/ai/rules.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

// A random state whose next Get(100) is `value`.
uint32_t StateFor(unsigned value) {
  for (uint32_t s = 0;; ++s)
    if ((s * 1664525u + 1013904223u) % 100u == value) return s;
}

// Neither a put-back (the next draw, 98) nor a tip-in (the last value, 99).
uint32_t NoPutBackNorTipIn() { return 99u; }

class MissedShotTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    SpecialAnim.Init();
    ReboundManager.Init();
    Violation.Init();
    for (t_Player &p : Player) {
      p.m_ranks = m_ranks[p.m_index];
      p.m_ratings = m_ratings[p.m_index];
      p.m_personality = m_personality[p.m_index];
      p.m_playerRecord.m_reboundRow = 0;
    }
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_ai.m_holder = nullptr;
    ball.m_anchor = nullptr;
    ball.m_ai.m_possessionTeam = 0;
    ball.m_ai.m_holdMode = t_BallAI::HoldShot;
    ball.m_ai.m_looseType = t_BallAI::LooseNone;
  }
  void TearDown() override {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_flight.Init();
    ball.m_anchor = nullptr;
    ball.m_ai.m_holdMode = t_BallAI::HoldNone;
    ball.m_ai.m_possessionTeam = -1;
    ball.m_physic.m_overBoard = 0;
    for (t_Player &p : Player) {
      p.m_ranks = nullptr;
      p.m_ratings = nullptr;
      p.m_personality = nullptr;
      p.m_aiType = t_Player::AIComputer;
    }
    ReboundManager.Init();
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }

  // Outward from the offence's rim along the court, per inch.
  static Vec3 Out() { return Vec3(-float(t_Basket::GetDirection()), 0.0f, 0.0f); }
  static Vec3 Rim() { return t_Basket::GetPosition(); }
  static Vec3 FromRim(float along, float side) { return Rim() + Out() * along + Vec3(0.0f, -120.0f, side); }

  // The ball leaves the rim (tick 0, a rim contact) rising to `peak` in and drifting `speed` in a
  // tick away from the basket until it meets the floor.
  static void MissOffRim(float peak, float speed = 3.0f) {
    t_BallFlight &f = t_Ball::g_gameBall.m_flight;
    f.Init();
    const float g = 0.9f, v0 = std::sqrt(2.0f * g * std::max(peak - 120.0f, 1.0f));
    int t = 0;
    for (; t < t_BallFlight::kEntries; ++t) {
      const float y = 120.0f + v0 * float(t) - 0.5f * g * float(t) * float(t);
      f.m_positions[t] = Rim() + Out() * (speed * float(t));
      f.m_positions[t].y = std::max(y, 4.695f);
      if (y <= 4.695f) break;
    }
    f.m_valid = f.m_rim = f.m_bounce = 1;
    f.m_rimTick = 0;
    f.m_peakTick = int(v0 / g);
    f.m_peakPosition = f.m_positions[f.m_peakTick];
    f.m_bounceTick = f.m_lastTick = t;
    f.m_bouncePosition = f.m_positions[t];
    f.m_currentTick = 0;
    f.m_ticksRemaining = f.m_lastTick;
    // The ball still leaves the shooter's hands, 200 in out.
    t_Ball::g_gameBall.m_physic.m_position = Rim() + Out() * 200.0f + Vec3(0.0f, -20.0f, 0.0f);
  }

  // Everybody near the rim, offence (0..4) and defence (5..9) alternating outward.
  void Crowd() {
    for (int i = 0; i < kPlayers; ++i) {
      const int k = i % 5;
      PlaceAt(Player[i], FromRim(60.0f + 30.0f * float(k) + (i >= 5 ? 10.0f : 0.0f), i >= 5 ? 20.0f : -20.0f), 0.0f);
    }
  }

  static void Assign() {
    ReboundManager.m_bSuspended = 0;
    ReboundManager.Update();
    ReboundManager.SetupPlayersForRebound();
  }

  int8_t m_ranks[kPlayers][20] = {};
  int8_t m_ratings[kPlayers][20] = {};
  int8_t m_personality[kPlayers][24] = {};
  uint32_t m_savedRandom = 0;
};

TEST_F(MissedShotTest, MarksTheTwoNearestComputerPlayersOfEachSide) {
  Crowd();
  MissOffRim(160.0f);
  Player[0].m_aiType = t_Player::AIHuman;  // the nearest attacker is not the computer's
  ReboundManager.m_bSuspended = 0;
  ReboundManager.Update();
  EXPECT_EQ(ReboundManager.m_pRebounder[0][0], &Player[1]);
  EXPECT_EQ(ReboundManager.m_pRebounder[0][1], &Player[2]);
  EXPECT_EQ(ReboundManager.m_pRebounder[1][0], &Player[5]);
  EXPECT_EQ(ReboundManager.m_pRebounder[1][1], &Player[6]);
  int marked = 0;
  for (const t_Player &p : Player) marked += p.m_reboundWord;
  EXPECT_EQ(marked, 4);

  // Nothing changes for a suspended manager, a low bounce, a ball over the board or a make.
  struct Case {
    const char *name;
    float peak;
    bool suspended, overBoard, made;
  } cases[] = {{"suspended", 160, true, false, false},
               {"peak below 120 in", 119, false, false, false},
               {"over the board", 160, false, true, false},
               {"predicted in", 160, false, false, true}};
  for (const Case &c : cases) {
    MissOffRim(160.0f);
    t_BallFlight &f = t_Ball::g_gameBall.m_flight;
    f.m_positions[f.m_peakTick].y = c.peak;
    Player[1].m_aiType = t_Player::AIHuman;
    ReboundManager.m_bSuspended = c.suspended;
    t_Ball::g_gameBall.m_physic.m_overBoard = c.overBoard;
    t_Ball::g_gameBall.m_flight.m_made = c.made;
    ReboundManager.Update();
    EXPECT_EQ(ReboundManager.m_pRebounder[0][0], &Player[1]) << c.name;
    Player[1].m_aiType = t_Player::AIComputer;
    t_Ball::g_gameBall.m_physic.m_overBoard = 0;
  }

  // No possession: every mark and slot cleared.
  MissOffRim(160.0f);
  ReboundManager.m_bSuspended = 0;
  t_Ball::g_gameBall.m_ai.m_possessionTeam = -1;
  ReboundManager.Update();
  for (const auto &side : ReboundManager.m_pRebounder) EXPECT_EQ(side[0], nullptr);
  for (const t_Player &p : Player) EXPECT_EQ(p.m_reboundWord, 0);
}

// With one computer player on a side he takes the first slot only: the second stays empty, so
// that he is not handed a second task that undoes the first.
TEST_F(MissedShotTest, OneComputerPlayerFillsOneSlot) {
  Crowd();
  MissOffRim(160.0f);
  for (int i = 5; i < 10; ++i) Player[i].m_aiType = t_Player::AIHuman;
  Player[8].m_aiType = t_Player::AIComputer;
  for (int i = 0; i < 5; ++i) m_ratings[i][7] = 0;  // no offensive rebounder can be designated
  m_ratings[8][0] = 70;
  Random.SetState(NoPutBackNorTipIn());
  Assign();
  EXPECT_EQ(ReboundManager.m_pRebounder[1][0], &Player[8]);
  EXPECT_EQ(ReboundManager.m_pRebounder[1][1], nullptr);
  EXPECT_EQ(ReboundManager.m_reboundType[1][0], t_ReboundManager::TypeDefensive);
  EXPECT_EQ(ReboundManager.m_pReboundPlayer, &Player[8]);
  EXPECT_EQ(Player[8].m_tasks.m_cpuSequence, &TaskReboundBall);
}

// A miss high off the rim: two rebounders a side, one designated player, the others faking on spots
// 60 to 83 in out on the bounce side; the second attacker only watches.
TEST_F(MissedShotTest, OneDesignatedRebounderTheOthersFake) {
  Crowd();
  MissOffRim(160.0f);
  m_ratings[1][7] = 60;
  m_ratings[5][0] = 80;
  m_ratings[6][0] = 80;  // equal to slot 0's: the earlier slot wins
  Random.SetState(NoPutBackNorTipIn());  // neither put-back nor tip-in
  Assign();
  const t_ReboundManager &m = ReboundManager;
  EXPECT_EQ(m.m_pReboundPlayer, &Player[5]);
  EXPECT_EQ(m.m_reboundType[1][0], t_ReboundManager::TypeDefensive);
  EXPECT_EQ(Player[5].m_tasks.m_cpuSequence, &TaskReboundBall);
  for (t_Player *faker : {&Player[0], &Player[6]}) {
    EXPECT_EQ(faker->m_tasks.m_cpuSequence, &TaskFakeReboundBall) << faker->m_index;
    const Vec3 spot = ReboundManager.GetReboundTarget(faker);
    const Vec3 off = spot - Rim();
    const float d = std::hypot(off.x, off.z);
    EXPECT_GE(d, 60.0f);
    EXPECT_LT(d, 84.0f);
    EXPECT_GT(off.x * Out().x, 0.0f) << "on the bounce side";
    EXPECT_NEAR(faker->m_playerPhysic.m_target.x, spot.x, 1e-3f);
  }
  EXPECT_EQ(m.m_reboundType[0][1], t_ReboundManager::TypeNone);
  EXPECT_EQ(Player[1].m_tasks.m_cpuSequence, &TaskWatchRebound);
  for (int i = 2; i < 5; ++i) EXPECT_EQ(Player[i].m_tasks.m_cpuSequence, &TaskWatchRebound) << i;
  EXPECT_EQ(m.m_bActive, 1);
  EXPECT_EQ(m.m_bSuspended, 0);
}

TEST_F(MissedShotTest, PutBackAndTipInDraws) {
  struct Case {
    const char *name;
    unsigned draw;
    int dunkBits;
    bool made;
    int type;
  } cases[] = {
      {"put-back", 10, 1, false, t_ReboundManager::TypePutBack},
      {"tip-in after a failed put-back draw", 40, 1, false, t_ReboundManager::TypeTipIn},
      {"rebound after both fail", 60, 1, false, t_ReboundManager::TypeOffensive},
      {"no dunk bits: the tip-in reads the last value", 40, 0, false, t_ReboundManager::TypeTipIn},
      {"a make gets neither", 10, 1, true, t_ReboundManager::TypeOffensive},
  };
  for (const Case &c : cases) {
    ReboundManager.Init();
    for (t_Player &p : Player) p.m_tasks.ClearAllSequence();
    Crowd();
    PlaceAt(Player[0], FromRim(40.0f, 0.0f), 0.0f);
    MissOffRim(160.0f, 1.0f);  // a short bounce: within 96 in of the rim
    m_personality[0][0] = int8_t(c.dunkBits);
    m_ratings[0][7] = 50;
    // The put-back draws the next value; without dunk bits the tip-in reads the current one.
    Random.SetState(c.dunkBits ? StateFor(c.draw) : StateFor(c.draw) * 1664525u + 1013904223u);
    ReboundManager.m_bSuspended = 0;
    ReboundManager.Update();
    ASSERT_EQ(ReboundManager.m_pRebounder[0][0], &Player[0]) << c.name;
    t_Ball::g_gameBall.m_flight.m_made = c.made;
    ReboundManager.SetupPlayersForRebound();
    EXPECT_EQ(ReboundManager.m_reboundType[0][0], c.type) << c.name;
    if (c.type == t_ReboundManager::TypePutBack || c.type == t_ReboundManager::TypeTipIn) {
      EXPECT_EQ(ReboundManager.m_pReboundPlayer, &Player[0]) << c.name;
      // Every other slot with a task fakes.
      EXPECT_EQ(ReboundManager.m_reboundType[1][0], t_ReboundManager::TypeNone) << c.name;
      const Vec3 jump = ReboundManager.GetReboundTarget(&Player[0]) - Rim();
      EXPECT_NEAR(std::hypot(jump.x, jump.z), 24.0f, 1e-3f) << c.name;
    }
  }
}

TEST_F(MissedShotTest, ConeOfTheRank) {
  // The bounce goes straight out; the rebounder stands 120 in out and to the side, the ball where
  // the case puts it along the bounce line: his heading to the ball against the bounce line.
  struct Case {
    int rank;
    float side, ballOut;
    bool given;
  } cases[] = {{0, 200, 0, true}, {4, 200, 0, false}, {4, 40, 200, true}};
  for (const Case &c : cases) {
    ReboundManager.Init();
    for (t_Player &p : Player) p.m_tasks.ClearAllSequence();
    Crowd();
    for (int i = 6; i < 10; ++i) PlaceAt(Player[i], FromRim(300.0f + 20.0f * float(i), 0.0f), 0.0f);
    PlaceAt(Player[5], FromRim(120.0f, c.side), 0.0f);
    MissOffRim(160.0f);
    t_Ball::g_gameBall.m_physic.m_position = Rim() + Out() * c.ballOut;
    m_ranks[5][0] = int8_t(c.rank);
    m_ratings[5][0] = 50;
    Random.SetState(NoPutBackNorTipIn());
    Assign();
    const float a = std::fabs(t_Physic::GetNormalDirection(
        t_Physic::CalcDirection(Rim(), t_Ball::g_gameBall.m_flight.GetBouncePosition()),
        Player[5].m_playerPhysic.CalcDirection(t_Ball::g_gameBall.m_physic.m_position)));
    const bool inside = a < (1.0f - 0.125f * float(c.rank)) * 180.0f;
    ASSERT_EQ(inside, c.given) << "angle " << a;
    EXPECT_EQ(ReboundManager.m_pRebounder[1][0] == &Player[5] &&
                  ReboundManager.m_reboundType[1][0] == t_ReboundManager::TypeDefensive,
              c.given)
        << "rank " << c.rank << " angle " << a;
  }
}

TEST_F(MissedShotTest, HumanDefenderInsideTakesTheSecondSlotAway) {
  Crowd();
  MissOffRim(160.0f);
  // A human defender in the lane, not one of the two nearest computer defenders.
  Player[9].m_aiType = t_Player::AIHuman;
  PlaceAt(Player[9], Rim() + Out() * 100.0f + Vec3(0.0f, -120.0f, 0.0f), 0.0f);
  ASSERT_TRUE(t_Court::IsInside(&Player[9]));
  m_ratings[5][0] = m_ratings[6][0] = 70;
  Random.SetState(NoPutBackNorTipIn());
  Assign();
  EXPECT_EQ(ReboundManager.m_reboundType[1][1], t_ReboundManager::TypeNone);
  EXPECT_EQ(Player[ReboundManager.m_pRebounder[1][1]->m_index].m_tasks.m_cpuSequence, nullptr);
  EXPECT_EQ(ReboundManager.m_jumpTarget[1][1], Vec3());
}

// A rebound row of -1 (a failed press) measures the jump distance from row 0.
TEST_F(MissedShotTest, RowMinusOneReadsRowZero) {
  Crowd();
  MissOffRim(160.0f);
  m_ratings[5][0] = 70;
  Player[5].m_playerRecord.m_reboundRow = -1;
  Random.SetState(NoPutBackNorTipIn());
  Assign();
  ASSERT_EQ(ReboundManager.m_reboundType[1][0], t_ReboundManager::TypeDefensive);
  const t_SpecialAnimInfo &row0 = SpecialAnim.GetReboundGroup(Player[5].ClipSet()).m_pInfo[0];
  const Vec3 jump = ReboundManager.m_jumpTarget[1][0] - Rim();
  const Vec3 peak = t_Ball::g_gameBall.m_flight.GetPeakPosition() - Rim();
  EXPECT_NEAR(std::hypot(jump.x, jump.z), row0.m_ballDistance * Player[5].GetScale().z + std::hypot(peak.x, peak.z),
              1e-2f);
}

TEST_F(MissedShotTest, RowsOnlyForACatchableMiss) {
  ASSERT_GT(SpecialAnim.GetReboundGroup(1).m_count, 0);
  // Somebody stands where the falling ball will be catchable.
  MissOffRim(150.0f, 2.0f);
  const t_BallFlight &f = t_Ball::g_gameBall.m_flight;
  t_Player &p = Player[1];
  int found = -1;
  for (int tick = f.m_peakTick + 1; tick < f.m_lastTick && found < 0; ++tick)
    for (float back = 0.0f; back < 120.0f && found < 0; back += 6.0f) {
      const Vec3 q = f.m_positions[tick];
      PlaceAt(p, Vec3(q.x, 0.0f, q.z) + Out() * back, 0.0f);
      found = t_ReboundSkill::GetReboundIndex(&p);
    }
  ASSERT_GE(found, 0) << "no place along the flight fits a row";
  EXPECT_TRUE(t_ReboundSkill::CanPlayerReboundBall(&p));
  EXPECT_EQ(p.m_playerRecord.m_reboundAnim, SpecialAnim.GetReboundAnimation(p.ClipSet(), p.m_playerRecord.m_reboundRow));

  // A make never gives a row.
  t_Ball::g_gameBall.m_flight.m_made = 1;
  EXPECT_EQ(t_ReboundSkill::GetReboundIndex(&p), -1);
}

TEST_F(MissedShotTest, HumansJumpOnlyWithJumpClips) {
  MissOffRim(150.0f, 2.0f);
  t_BallFlight &f = t_Ball::g_gameBall.m_flight;
  t_Player &p = Player[1];
  const int noJump = 181;
  ASSERT_LT(t_SemanticsFrame::FirstJumpFrame(&p, noJump).m_frame, 0);
  const t_SpecialAnimGroup &group = SpecialAnim.GetReboundGroup(p.ClipSet());
  int n = -1;
  for (int i = 0; i < group.m_count; ++i)
    if (group.m_pInfo[i].m_anim == noJump) n = group.m_pInfo[i].m_frame.GetGame(&p);
  ASSERT_GT(n, 0);
  bool computerUsedIt = false;
  const int last = f.m_lastTick;
  for (int now = 0; now + n < last; ++now) {
    f.m_currentTick = now;
    f.m_ticksRemaining = last - now;
    for (float back = 0.0f; back < 60.0f; back += 4.0f) {
      const Vec3 q = f.m_positions[now + n];
      PlaceAt(p, Vec3(q.x, 0.0f, q.z) + Out() * back, 0.0f);
      for (int k = 0; k < 4; ++k) {
        p.m_aiType = t_Player::AIComputer;
        const int row = t_ReboundSkill::GetReboundIndex(&p);
        computerUsedIt |= row >= 0 && SpecialAnim.GetReboundAnimation(p.ClipSet(), row) == noJump;
        p.m_aiType = t_Player::AIHuman;
        const int human = t_ReboundSkill::GetReboundIndex(&p);
        if (human >= 0) EXPECT_NE(SpecialAnim.GetReboundAnimation(p.ClipSet(), human), noJump);
      }
    }
  }
  EXPECT_TRUE(computerUsedIt);
}

TEST_F(MissedShotTest, JumpEnhancementOfTheTopTwoRebounders) {
  struct Case {
    int team, rank7, rank0;
    float e;
  } cases[] = {{0, 0, 4, 1.1875f}, {0, 1, 0, 1.1875f}, {0, 2, 0, 1.0f}, {1, 4, 1, 1.1875f}, {1, 0, 2, 1.0f}};
  for (const Case &c : cases) {
    t_Player &p = Player[c.team * 5];
    m_ranks[p.m_index][7] = int8_t(c.rank7);
    m_ranks[p.m_index][0] = int8_t(c.rank0);
    EXPECT_EQ(t_ReboundSkill::GetReboundJumpEnhancement(&p), c.e) << c.team << " " << c.rank7 << " " << c.rank0;
  }
}

// The jump is fitted so that the row's hands, turned to the facing, reach the predicted ball.
TEST_F(MissedShotTest, FitPutsTheHandsOnTheBall) {
  MissOffRim(150.0f, 2.0f);
  t_Player &p = Player[6];
  PlaceAt(p, Rim() + Out() * 60.0f + Vec3(0.0f, -120.0f, 30.0f), 0.0f);
  const int row = 3;
  const t_SpecialAnimInfo &info = SpecialAnim.GetReboundGroup(p.ClipSet()).m_pInfo[row];
  t_ReboundSkill::CalculateRebound(&p, row, 0);
  const t_PlayerPhysic &ph = p.m_playerPhysic;
  const Vec3 s = p.GetScale();
  const Vec3 ball = t_Ball::g_gameBall.m_flight.GetPosition(info.m_frame.GetGame(&p) + 1, t_BallFlight::kCurrentTick);
  const Vec3 hands = t_Physic::ScaleVectorByVector(t_Physic::Rotate2DVector(info.m_ballTrans - info.m_rootTrans, ph.m_facing), s);
  EXPECT_NEAR(ph.m_target.x + hands.x, ball.x, 0.5f);
  EXPECT_NEAR(ph.m_target.z + hands.z, ball.z, 0.5f);
  EXPECT_FLOAT_EQ(ph.m_scale.y, 1.0f + (ball.y - info.m_ballTrans.y * s.y) / ball.y);
}

TEST_F(MissedShotTest, CatchCreditsTheFirstJumper) {
  struct Case {
    int jumper;
    int stat;
    int fastBreak;
  } cases[] = {{2, StatOffensiveRebounds, 0}, {7, StatDefensiveRebounds, 1}};
  for (const Case &c : cases) {
    MissOffRim(150.0f);
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_anchor = nullptr;
    ball.m_ai.m_holdMode = t_BallAI::HoldShot;
    ball.m_ai.m_holder = nullptr;
    for (t_Player &p : Player) p.m_personRecord.m_ball = nullptr;
    GameState.m_fastBreak = 0;
    t_Player &p = Player[c.jumper];
    t_Player &late = Player[c.jumper == 2 ? 8 : 3];
    const int before = p.m_gameStats->add(c.stat, 0);
    const int teamBefore = TeamGameStat[p.m_team].add(c.stat, 0);
    ASSERT_TRUE(p.m_action.SetActionReboundBall(178, SequenceInfo::Right));
    ASSERT_TRUE(late.m_action.SetActionReboundBall(178, SequenceInfo::Right));
    fe_ReboundBallJumpFrame(&p);  // the first jumper anchors the ball
    fe_ReboundBallJumpFrame(&late);
    EXPECT_TRUE(ball.IsPlayerAnchor(&p));
    fe_ReboundBallCatchFrame(&late);  // his catch comes first, but the ball is someone else's
    EXPECT_FALSE(late.HoldsBall());
    fe_ReboundBallCatchFrame(&p);
    EXPECT_TRUE(p.HoldsBall());
    EXPECT_EQ(p.m_gameStats->add(c.stat, 0), before + 1);
    EXPECT_EQ(TeamGameStat[p.m_team].add(c.stat, 0), teamBefore + 1);
    EXPECT_EQ(GameState.m_fastBreak, c.fastBreak);
    // Landing next: the catch removed the drift, the land frame waits.
    EXPECT_EQ(p.m_playerPhysic.m_postUpdate, nullptr);
    EXPECT_EQ(p.m_events.m_frameEvent, &fe_ReboundBallLandFrame);
  }
}

TEST_F(MissedShotTest, CatchRefusals) {
  struct Case {
    const char *name;
    int gameType;
    bool made, violation;
    int hold;
  } cases[] = {{"game type 5", 5, false, false, t_BallAI::HoldShot},
               {"predicted in", 0, true, false, t_BallAI::HoldShot},
               {"violation pending", 0, false, true, t_BallAI::HoldShot},
               {"dead ball", 0, false, false, t_BallAI::HoldNone}};
  const int savedType = overlay->m_gameType;
  for (const Case &c : cases) {
    MissOffRim(150.0f);
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_anchor = nullptr;
    ball.m_ai.m_holdMode = c.hold;
    overlay->m_gameType = c.gameType;
    ball.m_flight.m_made = c.made;
    Violation.m_kind = c.violation ? t_Violation::Goaltending : t_Violation::None;
    t_Player &p = Player[7];
    p.m_action.ClearAction();
    ASSERT_TRUE(p.m_action.SetActionReboundBall(178, SequenceInfo::Right));
    fe_ReboundBallCatchFrame(&p);
    EXPECT_FALSE(p.HoldsBall()) << c.name;
    EXPECT_EQ(p.m_events.m_frameEvent, &fe_ReboundBallLandFrame) << c.name;
  }
  overlay->m_gameType = savedType;
  Violation.Init();
}

}  // namespace
