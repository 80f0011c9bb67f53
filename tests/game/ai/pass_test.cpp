// A pass in live play on the stand-in disc's clips: the passer's release, the receiver's catch
// clip timed to the ball, the catch, and the interceptors handed their task at the release.
#include <gtest/gtest.h>

#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/gamestate.h"
#include "game/ai/passcoach.h"
#include "game/ai/pickup.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

class LivePassTest : public ActionTest {
 public:
  void SetUp() override {
    ActionTest::SetUp();
    m_savedRandom = Random.GetState();
    m_savedModel = t_Ball::g_gameBall.m_model;
    t_Ball::g_gameBall.Init(nullptr);
    PassingCoach.Init();
    PassingCoach.ClearPasserAndReceiver();
    PassingCoach.ClearThieves();
    for (t_Player &p : Player) m_savedAI[p.m_index] = p.m_aiType;
    GameState.m_state = t_GameState::InPlay;
  }
  void TearDown() override {
    t_Ball &ball = t_Ball::g_gameBall;
    ball.DetachBall(t_BallAI::HoldNone, t_BallAI::LooseNone);
    ball.m_model = m_savedModel;
    PassingCoach.ClearThieves();
    PassingCoach.ClearPasserAndReceiver();
    for (t_Player &p : Player) p.m_aiType = m_savedAI[p.m_index];
    Random.SetState(m_savedRandom);
    ActionTest::TearDown();
  }
  static void Place(t_Player &p, const Vec3 &at) { PlaceAt(p, at, 0.0f); }
  // Player 0 holds the ball facing +z; player 1 stands 300 in ahead of him, facing him.
  void SetUpPass() {
    PlaceAt(Player[0], Vec3(-100, 0, -200), 0.0f);
    PlaceAt(Player[1], Vec3(-100, 0, 100), 180.0f);
    t_Ball &ball = t_Ball::g_gameBall;
    static_cast<PlayerSkill *>(Player[0].m_ballSkill)->GiveBallToPlayer(&ball);
    Player[0].m_personRecord.m_dribbling = 0;
    Run(2);
  }
  // One tick: the bodies, the timers, the tasks, the ball.
  static void Step() {
    Tick();
    for (t_Player &p : Player)
      if (p.m_currentSkill) p.m_currentSkill->UpdateTimers();
    for (t_Player &p : Player)
      if (p.m_tasks.m_cpuSequence) p.m_tasks.m_cpuSequence(&p);
    t_Ball::g_gameBall.PreUpdate();
    t_Ball::g_gameBall.PostUpdate();
  }

  uint32_t m_savedRandom = 0;
  BallModel *m_savedModel = nullptr;
  int32_t m_savedAI[kPlayers] = {};
};

TEST_F(LivePassTest, AStandingTeamMateCatchesThePassAsItArrives) {
  SetUpPass();
  t_Player &from = Player[0], &to = Player[1];
  ASSERT_EQ(from.m_ballSkill->PassBall(&to), 1);
  EXPECT_EQ(PassingCoach.m_passer, &from);
  EXPECT_EQ(PassingCoach.m_receiver, &to);
  EXPECT_EQ(to.m_tasks.m_cpuSequence, &TaskInGameReceiveStandingPass);
  const int catchClip = to.m_personRecord.m_catchSequence.m_animation;
  ASSERT_GE(t_SemanticsFrame::FirstBallFrame(&to, catchClip).m_frame, 0) << catchClip;
  // The set-up times the catch clip so that its ball frame comes as the ball does.
  const int planned = to.m_personRecord.m_catchStartTimer.GetCount();
  const int deadline = to.m_personRecord.m_catchTimeout.GetCount();

  t_Ball &ball = t_Ball::g_gameBall;
  int released = -1, started = -1, caught = -1, startAt = -1, flight = -1;
  for (int tick = 1; tick <= deadline + 4 && caught < 0; ++tick) {
    Step();
    if (released < 0 && ball.m_ai.m_holdMode == t_BallAI::HoldPass) {
      // The release times the catch again, on the ball's own flight.
      released = tick;
      startAt = tick + to.m_personRecord.m_catchStartTimer.GetCount();
      flight = ball.m_ai.m_passTimer.GetCount() - 8;
    }
    if (started < 0 && t_Anim::CurrentAnim(&to) == catchClip) started = tick;
    if (to.HoldsBall()) caught = tick;
  }
  ASSERT_GT(released, 0);
  ASSERT_GT(started, 0);
  ASSERT_GT(caught, 0);
  EXPECT_NEAR(started, planned, 4);
  EXPECT_NEAR(started, startAt, 1);
  const int fbf = t_Frame(t_SemanticsFrame::FirstBallFrame(&to, catchClip)).GetGame();
  EXPECT_NEAR(startAt, released + flight - fbf, 1);
  EXPECT_GE(caught, released + flight - 1);
  EXPECT_LT(caught, released + flight + 8);
  EXPECT_EQ(ball.m_ai.m_holder, &to);
  EXPECT_FALSE(PassingCoach.HasAPasserAndReceiver());
  EXPECT_EQ(to.m_tasks.m_cpuSequence, nullptr);
}

// Player 7 (guarding player 2) stands beside the lane, nearer than the receiver less 24 in: a
// computer player 70 in off it is a thief and goes after the ball at the release, a person 40 in
// off it is not.
void ThiefCase(LivePassTest &t, float off, bool human) {
  t_Player &from = Player[0], &to = Player[1], &o = Player[7];
  t.SetUpPass();
  LivePassTest::Place(o, Vec3(-100 + off, 0, -50));
  o.m_aiType = human ? t_Player::AIHumanDefense : t_Player::AIComputerDefense;
  o.m_tasks.ClearAllSequence();
  ASSERT_EQ(from.m_ballSkill->PassBall(&to), 1);
  EXPECT_EQ(PassingCoach.m_stealPossible, !human);
  EXPECT_EQ(o.m_state[1], human ? 0 : 1);
  EXPECT_EQ(o.m_tasks.m_cpuSequence, nullptr);
  for (int tick = 0; tick < 60 && t_Ball::g_gameBall.m_ai.m_holdMode != t_BallAI::HoldPass; ++tick)
    LivePassTest::Step();
  ASSERT_EQ(t_Ball::g_gameBall.m_ai.m_holdMode, int(t_BallAI::HoldPass));
  if (human)
    EXPECT_EQ(o.m_tasks.m_cpuSequence, nullptr);
  else
    EXPECT_NE(o.m_tasks.m_cpuSequence, nullptr);
}

TEST_F(LivePassTest, AComputerOpponentBesideTheLaneGoesForThePass) { ThiefCase(*this, 70.0f, false); }
TEST_F(LivePassTest, APersonFartherThan36InFromTheLaneIsNoThief) { ThiefCase(*this, 40.0f, true); }

}  // namespace
