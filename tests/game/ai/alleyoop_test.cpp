// The alley-oop coach on the fixture match: the lob clip by the passer's distance and motion, the
// receiver search, and the scatter of a lob that is to miss.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/alleyoop.h"
#include "game/ai/basket.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/players_fixture.h"

namespace {

class AlleyOopTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    m_savedRandom = Random.GetState();
    m_savedCoach = AlleyOopCoach;
    for (t_Player &p : Player) m_savedAI[p.m_index] = p.m_aiType;
    // Every home player may dunk.
    for (int k = 0; k < kRosterSize; ++k) overlay->m_playerInfo[0][k].m_personality[0] = 31;
  }
  void TearDown() override {
    for (t_Player &p : Player) p.m_aiType = m_savedAI[p.m_index];
    AlleyOopCoach = m_savedCoach;
    Random.SetState(m_savedRandom);
    PlayersTest::TearDown();
  }
  // A point d in out from the rim the home side attacks, toward mid-court.
  static Vec3 FromRim(float d, float z = 0.0f) {
    const Vec3 &rim = t_Basket::GetPosition(&Player[0]);
    return Vec3(rim.x + (rim.x > 0.0f ? -d : d), 0.0f, z);
  }
  void Layout(std::initializer_list<std::pair<int, Vec3>> at) {
    for (t_Player &p : Player) p.m_playerPhysic.m_position = Vec3(-450.0f + 100.0f * float(p.m_index), 0.0f, -320.0f);
    for (const auto &[i, v] : at) Player[i].m_playerPhysic.m_position = v;
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
  }

  uint32_t m_savedRandom = 0;
  t_AlleyOop m_savedCoach;
  int32_t m_savedAI[kPlayers] = {};
};

TEST_F(AlleyOopTest, TheLobClipFollowsThePassersDistanceAndMotion) {
  struct Case {
    float distance;
    bool moving;
    int clip;
  };
  for (const Case c : {Case{721.0f, false, 200}, Case{721.0f, true, 200}, Case{720.0f, true, 1},
                       Case{720.0f, false, 210}}) {
    Layout({{0, FromRim(c.distance)}, {1, FromRim(120.0f, 60.0f)}});
    Player[0].m_action.m_type = c.moving ? t_Action::ActionMove : t_Action::ActionStand;
    AlleyOopCoach.SetPasser(&Player[0]);
    AlleyOopCoach.SetReceiver(&Player[1]);
    EXPECT_EQ(AlleyOopCoach.GetAlleyOopType(), 1);
    EXPECT_EQ(AlleyOopCoach.m_passAnim, c.clip) << c.distance << (c.moving ? " moving" : " standing");
    EXPECT_EQ(AlleyOopCoach.m_passHand, SequenceInfo::Right);
  }
}

TEST_F(AlleyOopTest, TheReceiverSearchSkipsPeopleAndThoseBehindTheBoard) {
  const Vec3 &rim = t_Basket::GetPosition(&Player[0]);
  const float out = rim.x > 0.0f ? 1.0f : -1.0f;
  // Player 1 behind the backboard, player 2 driven by a controller, both nearer the rim than 3.
  Layout({{0, FromRim(300)}, {1, Vec3(rim.x + out * 30.0f, 0, 40)}, {2, FromRim(40)}, {3, FromRim(150, 50)},
          {4, FromRim(250, -80)}});
  Player[2].m_aiType = t_Player::AIHumanOffense;
  AlleyOopCoach.SetPasser(&Player[0]);
  EXPECT_EQ(AlleyOopCoach.FindAlleyOopReceiver(), &Player[3]);
  AlleyOopCoach.SetPasser(nullptr);
  EXPECT_EQ(AlleyOopCoach.FindAlleyOopReceiver(), nullptr);
}

// A lob to miss lands 36 in short of to 35 in beyond the catch point in x and z and 12 to 35 in
// above it; an exact one is aimed at the point.
TEST_F(AlleyOopTest, AMissedLobIsScatteredAboutTheCatchPoint) {
  t_Ball &ball = t_Ball::g_gameBall;
  const Vec3 point(300.0f, 110.0f, 20.0f);
  AlleyOopCoach.m_catchBallPosition = point;
  AlleyOopCoach.m_flightTime = t_Frame(t_GameFrame(18));
  Layout({{0, Vec3(0, 0, 0)}});
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (int i = 0; i < 400; ++i) {
    GiveBall(Player[0]);
    ball.m_physic.m_position = Vec3(0, 60, 0);
    AlleyOopCoach.m_missed = 1;
    Player[0].m_ballSkill->AlleyOopPassBallRelease(&ball);
    ASSERT_EQ(ball.m_ai.m_holdMode, int(t_BallAI::HoldPass));
    const Vec3 d = ball.m_physic.m_aimTarget - point;
    const float v[3] = {d.x, d.y, d.z};
    for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], v[k]), hi[k] = std::fmax(hi[k], v[k]);
  }
  EXPECT_GE(lo[0], -36.0f);
  EXPECT_LE(hi[0], 35.0f);
  EXPECT_GE(lo[2], -36.0f);
  EXPECT_LE(hi[2], 35.0f);
  EXPECT_GE(lo[1], 12.0f);
  EXPECT_LE(hi[1], 35.0f);
  EXPECT_LT(lo[0], -30.0f);  // the whole range is used
  EXPECT_GT(hi[0], 30.0f);

  GiveBall(Player[0]);
  AlleyOopCoach.m_missed = 0;
  Player[0].m_ballSkill->AlleyOopPassBallRelease(&ball);
  EXPECT_NEAR((ball.m_physic.m_aimTarget - point).length(), 0.0f, 1e-3f);
  // Not his ball: nothing is launched.
  GiveBall(Player[1]);
  Player[0].m_ballSkill->AlleyOopPassBallRelease(&ball);
  EXPECT_EQ(ball.m_ai.m_holder, &Player[1]);
  ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
}

}  // namespace
