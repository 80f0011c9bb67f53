// Blocks on the disc's clips: who may jump at a shot, which clip, the shot's roll against a front
// block, the contact window by difficulty, and what a touch does (a block, or goaltending).
#include "game/ai/blockshot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/rules.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class BlockShotTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    m_savedDifficulty = Difficulty();
    Violation.Init();
    GameRules.Init();
    for (t_Player &p : Player) p.m_ratings = m_ratings[p.m_index];
  }
  void TearDown() override {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_flight.Init();
    ball.m_ai.m_holder = nullptr;
    ball.m_ai.m_holdMode = t_BallAI::HoldNone;
    for (t_Player &p : Player) p.m_ratings = nullptr;
    Difficulty() = m_savedDifficulty;
    Violation.Init();
    GameRules.Init();
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  static int8_t &Difficulty() {
    return reinterpret_cast<int8_t &>(overlay->m_options.m_option[LowmemGameOptions::Difficulty]);
  }
  static Vec3 Out() { return Vec3(-float(t_Basket::GetDirection()), 0.0f, 0.0f); }
  static Vec3 Floor(const Vec3 &p) { return Vec3(p.x, 0.0f, p.z); }

  // Shooter 0 rises into a jump shot 200 in out from the rim he attacks, facing it.
  void ShooterUp(int ticks) {
    t_Player &s = Player[0];
    const Vec3 rim = t_Basket::GetPosition(&s);
    PlaceAt(s, Floor(rim) + Out() * 200.0f, t_Physic::CalcDirection(Out() * -1.0f));
    GiveBall(s);
    t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
    ASSERT_TRUE(s.m_action.SetActionJumpShot(1, SequenceInfo::Right));
    Run(ticks);
    t_Ball::g_gameBall.m_physic.m_position = s.m_playerPhysic.m_position + Vec3(0.0f, 80.0f, 0.0f);
  }

  // The blocker's hand now, where the contact test looks.
  static Vec3 Hand(t_Player &b) {
    const Vec3 ball = t_AnimPhysic::GetCurrBallTrans(&b, true), root = t_AnimPhysic::GetCurrRootTrans(&b, true);
    const Vec3 &p = b.m_playerPhysic.m_position;
    return Vec3(p.x + ball.x - root.x, p.y + ball.y, p.z + ball.z - root.z);
  }

  // A jump shot in flight past the blocker's raised hand: his block clip runs, the ball sits at
  // his hand moving with the velocity.
  void BallAtHand(t_Player &b, const Vec3 &offset, const Vec3 &velocity) {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.m_ai.m_holder = nullptr;
    for (t_Player &p : Player) p.m_personRecord.m_ball = nullptr;
    ball.m_ai.m_holdMode = t_BallAI::HoldShot;
    ball.m_ai.m_shotType = t_BallAI::ShotJumpShot;
    ball.m_ai.m_airBall = 1;
    ball.m_ai.m_looseType = t_BallAI::LooseNone;
    ball.m_flight.Init();
    ball.m_physic.m_position = Hand(b) + offset;
    ball.m_physic.m_velocity = velocity;
    GameRules.m_lastPossession.m_player = &Player[0];
    GameRules.m_lastPossession.m_team = 0;
  }

  int8_t m_ratings[kPlayers][20] = {};
  uint32_t m_savedRandom = 0;
  int m_savedDifficulty = 0;
};

// Behind the shooter a computer defender jumps only from 48 in or nearer (and only a good
// jumper, facing him); the block from behind is clip 8.
TEST_F(BlockShotTest, BehindTheShooterOnlyWithin48Inches) {
  struct Case {
    float distance;
    bool jumps;
  } cases[] = {{49.0f, false}, {48.0f, true}, {30.0f, true}};
  for (const Case &c : cases) {
    ShooterUp(3);
    t_Player &s = Player[0], &b = Player[6];
    m_ratings[6][1] = 95;
    const Vec3 at = s.m_playerPhysic.m_position + Out() * c.distance;
    PlaceAt(b, at, t_Physic::CalcDirection(at, s.m_playerPhysic.m_position));
    ASSERT_TRUE(t_BlockShotSkill::IsBlockerBehindShooter(&b, &s));
    EXPECT_EQ(t_BlockShotSkill::GetBlockShotAttempt(&b, &t_Ball::g_gameBall), c.jumps) << c.distance;
    int phys = 0, flags = 0;
    const int clip = t_BlockShotSkill::GetBlockType(&b, &t_Ball::g_gameBall, phys, flags);
    EXPECT_EQ(clip, c.distance <= 48.0f ? 8 : 7) << c.distance;
    EXPECT_TRUE(flags & t_BlockShotSkill::BlockBehind);
    s.m_action.ClearAction();
  }
}

TEST_F(BlockShotTest, BlockTypesByPlace) {
  ShooterUp(3);
  t_Player &s = Player[0], &b = Player[6];
  const Vec3 toward = Out() * -1.0f;  // from the shooter toward the rim
  struct Case {
    float distance;
    int clip, flags;
  } cases[] = {{40.0f, 7, t_BlockShotSkill::BlockFront | t_BlockShotSkill::BlockCanTurn | t_BlockShotSkill::BlockFrontTimed},
               {100.0f, 61, t_BlockShotSkill::BlockCanTurn}};
  for (const Case &c : cases) {
    const Vec3 at = s.m_playerPhysic.m_position + toward * c.distance;
    PlaceAt(b, at, t_Physic::CalcDirection(at, s.m_playerPhysic.m_position));
    int phys = 0, flags = 0;
    EXPECT_EQ(t_BlockShotSkill::GetBlockType(&b, &t_Ball::g_gameBall, phys, flags), c.clip) << c.distance;
    EXPECT_EQ(flags, c.flags) << c.distance;
  }
  // The block frame is the middle of the ball frames, rounded down.
  const int first = t_Frame(t_SemanticsFrame::FirstBallFrame(&b, 8)).Value();
  const int last = t_Frame(t_SemanticsFrame::LastBallFrame(&b, 8)).Value();
  EXPECT_EQ(t_BlockShotSkill::GetBlockFrame(&b, 8).Value(), (first + last) / 2);
}

TEST_F(BlockShotTest, TheShotBeatsAFrontBlockByDifficulty) {
  struct Case {
    int difficulty;
    int percent;
  } cases[] = {{0, 95}, {1, 70}, {2, 30}, {3, 1}};
  t_Player &b = Player[6];
  for (const Case &c : cases) {
    Difficulty() = int8_t(c.difficulty);
    int beaten = 0;
    constexpr int kRolls = 4000;
    for (int i = 0; i < kRolls; ++i) {
      b.m_defenseSkill->m_blockFlags = t_BlockShotSkill::BlockFront;
      t_BlockShotSkill::DefineSuccess(&b);
      if (b.m_defenseSkill->m_blockFlags & t_BlockShotSkill::BlockBeaten) {
        ++beaten;
        EXPECT_EQ(b.m_defenseSkill->m_blockMissOffset, Vec3(0.0f, 8.0f, 12.0f));
      }
    }
    EXPECT_NEAR(100.0 * beaten / kRolls, c.percent, 2.5) << "difficulty " << c.difficulty;
  }
  // A block that is not a front block is never beaten.
  b.m_defenseSkill->m_blockFlags = t_BlockShotSkill::BlockBehind;
  t_BlockShotSkill::DefineSuccess(&b);
  EXPECT_FALSE(b.m_defenseSkill->m_blockFlags & t_BlockShotSkill::BlockBeaten);
}

TEST_F(BlockShotTest, ContactWindowByDifficulty) {
  t_Player &b = Player[6];
  ASSERT_TRUE(b.m_action.SetActionBlockShot(7, SequenceInfo::Right, PersonPhysic::PhysStand));
  Run(8);
  struct Case {
    int difficulty;
    Vec3 offset;
    bool contact;
  } cases[] = {
      {0, Vec3(0, 7.5f, 0), true},   {0, Vec3(0, 8.0f, 0), false},  {3, Vec3(0, 10.5f, 0), true},
      {3, Vec3(0, 11.0f, 0), false}, {0, Vec3(0, -10.5f, 0), true}, {0, Vec3(0, -11.0f, 0), false},
      {3, Vec3(0, -13.5f, 0), true}, {0, Vec3(7.5f, 0, 0), true},   {0, Vec3(8.0f, 0, 0), false},
      {3, Vec3(10.5f, 0, 0), true},
  };
  for (const Case &c : cases) {
    Difficulty() = int8_t(c.difficulty);
    GameState.m_state = t_GameState::InPlay;
    BallAtHand(b, c.offset, Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(t_BlockShotSkill::CalculateBlockShot(&b, &t_Ball::g_gameBall), c.contact)
        << c.difficulty << " " << c.offset.x << " " << c.offset.y;
  }
}

// A shot that beats the block is never touched, even with the ball right at the blocker's hand (his
// step toward the miss point can fall short of it).
TEST_F(BlockShotTest, ABeatenBlockNeverTouchesTheBall) {
  t_Player &b = Player[6];
  ASSERT_TRUE(b.m_action.SetActionBlockShot(7, SequenceInfo::Right, PersonPhysic::PhysStand));
  Run(8);
  for (const bool beaten : {true, false}) {
    GameState.m_state = t_GameState::InPlay;
    b.m_defenseSkill->m_blockFlags = t_BlockShotSkill::BlockFront | (beaten ? t_BlockShotSkill::BlockBeaten : 0);
    BallAtHand(b, Vec3(), Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(t_BlockShotSkill::CalculateBlockShot(&b, &t_Ball::g_gameBall), !beaten) << beaten;
  }
}

TEST_F(BlockShotTest, NoTouchOnADunkOrABallOffTheRim) {
  t_Player &b = Player[6];
  ASSERT_TRUE(b.m_action.SetActionBlockShot(7, SequenceInfo::Right, PersonPhysic::PhysStand));
  Run(8);
  BallAtHand(b, Vec3(), Vec3(0.0f, 2.0f, 0.0f));
  t_Ball::g_gameBall.m_ai.m_shotType = t_BallAI::ShotDunk;
  EXPECT_FALSE(t_BlockShotSkill::CalculateBlockShot(&b, &t_Ball::g_gameBall));
  BallAtHand(b, Vec3(), Vec3(0.0f, 2.0f, 0.0f));
  t_Ball::g_gameBall.m_ai.m_airBall = 0;
  EXPECT_FALSE(t_BlockShotSkill::CalculateBlockShot(&b, &t_Ball::g_gameBall));
}

TEST_F(BlockShotTest, ABlockKnocksTheBallAwayAlongTheFacing) {
  t_Player &b = Player[6];
  ASSERT_TRUE(b.m_action.SetActionBlockShot(7, SequenceInfo::Right, PersonPhysic::PhysStand));
  Run(8);
  const int blocks = b.m_gameStats->add(StatBlocks, 0);
  for (int i = 0; i < 40; ++i) {
    BallAtHand(b, Vec3(), Vec3(0.3f, 1.0f, 0.2f));  // rising slowly
    ASSERT_TRUE(t_BlockShotSkill::CalculateBlockShot(&b, &t_Ball::g_gameBall));
    const t_Ball &ball = t_Ball::g_gameBall;
    EXPECT_EQ(ball.m_ai.m_holdMode, t_BallAI::HoldLoose);
    EXPECT_EQ(ball.m_ai.m_looseType, t_BallAI::LooseBlock);
    const Vec3 &v = ball.m_physic.m_velocity;
    EXPECT_GE(std::hypot(v.x, v.z), 1.46667f - 1e-5f);
    const float off = t_Physic::GetNormalDirection(b.m_playerPhysic.m_facing, t_Physic::CalcDirection(v));
    EXPECT_GE(off, -10.0f - 1e-3f);
    EXPECT_LE(off, 9.0f + 1e-3f);
    EXPECT_NEAR(off, std::round(off), 1e-3f);
    EXPECT_EQ(Violation.m_kind, t_Violation::None);
  }
  EXPECT_EQ(b.m_gameStats->add(StatBlocks, 0), blocks + 40);
}

// A touch on a ball dropping at or above the rim is goaltending: the basket counts as the attempt
// was counted (three only from behind the arc, whatever the distance) and play stops.
TEST_F(BlockShotTest, GoaltendingCountsTheBasket) {
  struct Case {
    bool behindArc;
    int stat;
  } cases[] = {{false, StatTwoMade}, {true, StatThreeMade}};
  for (const Case &c : cases) {
    Violation.Init();
    GameState.m_state = t_GameState::InPlay;
    t_Player &b = Player[6];
    b.m_action.ClearAction();
    // Facing the shooter, who stays out on the floor.
    const Vec3 spot = Floor(t_Basket::GetPosition(0)) + Out() * 40.0f;
    PlaceAt(b, spot, t_Physic::CalcDirection(spot, Player[0].m_playerPhysic.m_position));
    ASSERT_TRUE(b.m_action.SetActionBlockShot(7, SequenceInfo::Right, PersonPhysic::PhysStand));
    Run(8);
    // A blocker whose raised hand reaches over the rim: the ball drops onto it from above.
    b.m_playerPhysic.m_position.y += 126.0f - Hand(b).y;
    t_Player &s = Player[0];
    s.m_behindArc = c.behindArc;
    const int made = s.m_gameStats->add(c.stat, 0);
    BallAtHand(b, Vec3(0.0f, 2.0f, 0.0f), Vec3(0.5f, -1.0f, 0.0f));
    ASSERT_TRUE(t_BlockShotSkill::CalculateBlockShot(&b, &t_Ball::g_gameBall));
    EXPECT_EQ(s.m_gameStats->add(c.stat, 0), made + 1);
    EXPECT_NE(GameState.m_state, t_GameState::InPlay) << "play stops";
    EXPECT_EQ(GameRules.m_lastTouched.m_player, &b);
    b.m_playerPhysic.m_position.y = 0.0f;
  }
}

}  // namespace
