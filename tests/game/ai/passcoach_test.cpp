// The passing coach on the fixture match: the pass clip by length and side, the would-be
// interceptors of a pass, and the computer's choice of receiver.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "game/ai/basket.h"
#include "game/ai/court.h"
#include "game/ai/passcoach.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

// On the disc's animation sets, which choose the pass table.
class PassingCoachTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    PassingCoach.Init();
    PassingCoach.ClearThieves();
    for (t_Player &p : Player) {
      m_savedAI[p.m_index] = p.m_aiType;
      p.m_myDefender = nullptr;
    }
  }
  void TearDown() override {
    PassingCoach.ClearThieves();
    PassingCoach.ClearPasserAndReceiver();
    GameState.m_fastBreak = 0;
    for (t_Player &p : Player) p.m_aiType = m_savedAI[p.m_index];
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  // Everybody in a row along the far sideline, then the players named where they are given,
  // facing +x; the per-tick tables rebuilt.
  void Layout(std::initializer_list<std::pair<int, Vec3>> at) {
    for (t_Player &p : Player) p.m_playerPhysic.m_position = Vec3(-450.0f + 100.0f * float(p.m_index), 0.0f, -320.0f);
    for (const auto &[i, v] : at) Player[i].m_playerPhysic.m_position = v;
    for (t_Player &p : Player) p.m_playerPhysic.SetAllDirection(90.0f);
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }
  // A point d in out from the rim the home side attacks, a degrees round from the straight line.
  static Vec3 FromRim(float d, float a) {
    const Vec3 &rim = t_Basket::GetPosition(&Player[0]);
    const float dir = rim.x > 0.0f ? -1.0f : 1.0f;
    const float r = a / 57.29578f;
    return Vec3(rim.x + dir * d * std::cos(r), 0.0f, d * std::sin(r));
  }

  uint32_t m_savedRandom = 0;
  int32_t m_savedAI[kPlayers] = {};
};

TEST_F(PassingCoachTest, PassLengthPicksTheNormalOrTheLongPass) {
  struct Case {
    float length;
    bool longPass;
  };
  for (const Case c : {Case{720.0f, false}, Case{721.0f, true}}) {
    Layout({{0, Vec3(-360.0f, 0, 0)}, {1, Vec3(c.length - 360.0f, 0, 0)}});
    const SequenceInfo pass = PassingCoach.GetPassType(&Player[0], &Player[1]);
    const PersonSkillSharedData &r = Player[0].m_personRecord;
    if (c.longPass) {
      EXPECT_EQ(pass.m_animation, 200) << c.length;
      EXPECT_EQ(r.m_passKind, 3) << c.length;
    } else {
      // A standing pass straight ahead of the normal distance class.
      EXPECT_TRUE(pass.m_animation == 210 || pass.m_animation == 205) << pass.m_animation;
      EXPECT_EQ(r.m_passKind, 2) << c.length;
    }
    EXPECT_EQ(r.m_passQuadrant, 0);
    EXPECT_FLOAT_EQ(r.m_passTarget.x, c.length - 360.0f);
    EXPECT_EQ(Player[1].m_personRecord.m_catchKind, 0);  // he stands: a standing catch
  }
}

// Side passes of the normal class draw from the quadrant-1 rows (213, thrown to the left): one to
// the right is played mirrored and thrown into quadrant 1.
TEST_F(PassingCoachTest, ASidePassThrowsIntoTheReceiversQuadrant) {
  struct Case {
    float z;
    SequenceInfo::Hand hand;
    int quadrant;
  };
  // Facing +x, the right is -z.
  for (const Case c : {Case{-300.0f, SequenceInfo::Left, 1}, Case{300.0f, SequenceInfo::Right, 3}}) {
    Layout({{0, Vec3(-100.0f, 0, 0)}, {1, Vec3(-100.0f, 0, c.z)}});
    const SequenceInfo pass = PassingCoach.GetPassType(&Player[0], &Player[1]);
    EXPECT_EQ(pass.m_animation, 213) << c.z;
    EXPECT_EQ(pass.m_hand, c.hand) << c.z;
    EXPECT_EQ(Player[0].m_personRecord.m_passQuadrant, c.quadrant) << c.z;
  }
}

// The pass from player 0 at the origin to player 1 300 in along +x: who stands near enough to the
// line to intercept. Player 7 guards player 2, player 5 the passer and player 6 the receiver.
TEST_F(PassingCoachTest, InterceptorsStandNearTheLaneAndShortOfTheReceiver) {
  struct Case {
    int opponent;
    Vec3 at;
    bool human, fastBreak, thief;
  };
  const Case cases[] = {
      {7, Vec3(150, 0, 70), false, false, true},    // a computer player reaches 72 in off the line
      {7, Vec3(150, 0, 73), false, false, false},
      {7, Vec3(150, 0, 40), true, false, false},    // a person only 36 in
      {7, Vec3(150, 0, -36), true, false, true},
      {7, Vec3(277, 0, 0), false, false, false},    // not nearer than D - 24
      {7, Vec3(275, 0, 0), false, false, true},
      {5, Vec3(60, 0, 10), false, false, false},    // the ball handler's defender
      {5, Vec3(60, 0, 10), false, true, true},      // ... except in a fast break
  };
  for (const Case &c : cases) {
    Layout({{0, Vec3(0, 0, 0)}, {1, Vec3(300, 0, 0)}, {c.opponent, c.at}});
    Player[c.opponent].m_aiType = c.human ? t_Player::AIHumanDefense : t_Player::AIComputerDefense;
    GameState.m_fastBreak = c.fastBreak;
    ASSERT_EQ(Player[c.opponent].GetPlayerIDefend(), &Player[c.opponent - 5]);
    const int found = PassingCoach.CheckForStolenPass(&Player[0], &Player[1]);
    EXPECT_EQ(found != 0, c.thief) << c.opponent << " at " << c.at.x << "," << c.at.z;
    EXPECT_EQ(Player[c.opponent].m_state[1], c.thief ? 1 : 0);
    EXPECT_EQ(PassingCoach.GetMissPassPlayer(nullptr, nullptr), c.thief ? &Player[c.opponent] : nullptr);
    PassingCoach.ClearThieves();
    EXPECT_EQ(Player[c.opponent].m_state[1], 0);
    Player[c.opponent].m_aiType = m_savedAI[c.opponent];
  }
}

TEST_F(PassingCoachTest, NearTheRimTheBestReceiverIsTheTeamMateNearestIt) {
  Layout({{0, FromRim(200, 0)}, {1, FromRim(150, 60)}, {2, FromRim(100, -60)}, {3, FromRim(250, 30)},
          {4, FromRim(300, -30)}});
  EXPECT_EQ(PassingCoach.FindBestPassReceiver(&Player[0]), &Player[2]);
}

TEST_F(PassingCoachTest, FarFromTheRimTheBestReceiverIsTheMostOpenTeamMate) {
  // Each of his team-mates has an opponent beside him; player 3's is the farthest.
  Layout({{0, FromRim(350, 0)}, {1, FromRim(200, 60)}, {2, FromRim(150, -60)}, {3, FromRim(250, 45)},
          {4, FromRim(300, -30)}, {6, FromRim(200, 60) + Vec3(0, 0, 20)}, {7, FromRim(150, -60) + Vec3(0, 0, 30)},
          {8, FromRim(250, 45) + Vec3(0, 0, 120)}, {9, FromRim(300, -30) + Vec3(0, 0, 40)}});
  EXPECT_EQ(PassingCoach.FindBestPassReceiver(&Player[0]), &Player[3]);
}

// With his defender recorded, one opponent in the lane is allowed when it is that defender; a
// second one sends the search to the nearest team-mate at a passing distance.
TEST_F(PassingCoachTest, TheLaneMayHoldOnlyHisOwnDefender) {
  const Vec3 passer = FromRim(200, 0), target = FromRim(60, 0);
  const Vec3 mid = (passer + target) * 0.5f;
  Layout({{0, passer}, {1, target}, {2, FromRim(260, 20)}, {3, FromRim(260, -70)}, {4, FromRim(500, 10)},
          {5, mid}});
  Player[0].m_myDefender = &Player[5];
  EXPECT_EQ(PassingCoach.FindBestPassReceiver(&Player[0]), &Player[1]);
  Player[8].m_playerPhysic.m_position = mid + Vec3(0, 0, 8);
  t_Physic::BuildDistTable();
  t_Physic::BuildDirTable();
  EXPECT_EQ(PassingCoach.FindBestPassReceiver(&Player[0]), &Player[2]);
}

TEST_F(PassingCoachTest, TheSearchesNeverPickABackCourtTeamMateFromTheFrontCourt) {
  // Everybody but player 4 is in the back court; player 4 is far from the passer.
  const Vec3 &rim = t_Basket::GetPosition(&Player[0]);
  const float back = rim.x > 0.0f ? -1.0f : 1.0f;
  Layout({{0, FromRim(300, 0)}, {1, Vec3(back * 60, 0, 0)}, {2, Vec3(back * 100, 0, 100)},
          {3, Vec3(back * 50, 0, -100)}, {4, FromRim(100, 80)}});
  ASSERT_TRUE(t_Court::IsInFrontCourt(&Player[0]));
  EXPECT_EQ(PassingCoach.FindPassReceiverByDistance(&Player[0]), &Player[4]);
  EXPECT_EQ(PassingCoach.FindPassReceiverByDirection(&Player[0], back > 0 ? 90.0f : -90.0f), &Player[4]);
  t_Player *best = PassingCoach.FindBestPassReceiver(&Player[0]);
  EXPECT_TRUE(best == nullptr || best == &Player[4]);
}

}  // namespace
