// A pass in live play on the stand-in disc's clips: the passer's release, the receiver's catch
// clip timed to the ball, the catch, the interceptors handed their task at the release, and the
// alley-oop's lob caught in the air and dunked.
#include <gtest/gtest.h>

#include <cmath>

#include "game/ai/alleyoop.h"
#include "game/ai/animtables.h"
#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/frame.h"
#include "game/ai/gameglobals.h"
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

// The alley-oop: the lob arrives at the receiver's hands at his catch frame, he puts it down
// through the rim at his release frame and lands. The tables come from the disc's clips.
namespace {

class AlleyOopFinishTest : public LivePassTest {
 public:
  void SetUp() override {
    LivePassTest::SetUp();
    m_savedCoach = AlleyOopCoach;
    for (t_Player &p : Player) overlay->m_playerInfo[p.m_team][p.m_rosterSlot].m_personality[0] = 31;
    SpecialAnim.Init();
  }
  void TearDown() override {
    AlleyOopCoach = m_savedCoach;
    GameGlobals::g_bPlayerHangingOnRim = 0;
    LivePassTest::TearDown();
  }
  // The passer `from` in out from the rim, the receiver `to` in out and 30 in to the side.
  void SetUpLob(float from, float to) {
    const Vec3 &rim = t_Basket::GetPosition(&Player[0]);
    const float in = rim.x > 0.0f ? -1.0f : 1.0f;
    Place(Player[0], Vec3(rim.x + in * from, 0.0f, 0.0f));
    Place(Player[1], Vec3(rim.x + in * to, 0.0f, 30.0f));
    static_cast<PlayerSkill *>(Player[0].m_ballSkill)->GiveBallToPlayer(&t_Ball::g_gameBall);
    Player[0].m_personRecord.m_dribbling = 0;
    Run(2);
  }
  t_AlleyOop m_savedCoach;
};

}  // namespace

TEST_F(AlleyOopFinishTest, TheReceiverCatchesTheLobInTheAirAndDunksIt) {
  SetUpLob(260.0f, 60.0f);
  t_Player &passer = Player[0], &receiver = Player[1];
  Random.SetState(3);
  ASSERT_EQ(passer.m_ballSkill->AlleyOop(&receiver), 1);
  const t_AlleyOop &coach = AlleyOopCoach;
  EXPECT_EQ(receiver.m_tasks.m_cpuSequence, &TaskReceiveAlleyOopPassInPlace);
  // The flight from the release to the catch and the receiver's wait meet at the catch frame.
  const int catchAt = t_Frame(t_SemanticsFrame::FirstBallFrame(&receiver, coach.m_anim)).Get(&receiver);
  const int passRelease = t_Frame(t_SemanticsFrame::LastBallFrame(&passer, coach.m_passAnim)).Get(&passer);
  EXPECT_EQ(coach.m_catchDelay.Value() + catchAt, coach.m_flightTime.Value() + passRelease);
  bool caught = false, released = false;
  for (int i = 0; i < 200 && !released; ++i) {
    Step();
    const bool holds = receiver.m_personRecord.m_ball == &t_Ball::g_gameBall;
    released = caught && !holds;
    caught |= holds;
  }
  ASSERT_TRUE(released);
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_holdMode, t_BallAI::HoldShot);
  EXPECT_EQ(t_Ball::g_gameBall.m_ai.m_shotType, t_BallAI::ShotDunk);
  Run(90);
  EXPECT_EQ(receiver.m_playerPhysic.m_scale.y, 1.0f);
  EXPECT_EQ(GameGlobals::g_bPlayerHangingOnRim, 0);
}

TEST_F(AlleyOopFinishTest, AReceiverWhoCouldCatchSoonerWaitsForHisClip) {
  // Passer and receiver close: the lob would arrive before the receiver's clip reaches its catch.
  SetUpLob(130.0f, 60.0f);
  Random.SetState(3);
  ASSERT_EQ(Player[0].m_ballSkill->AlleyOop(&Player[1]), 1);
  const t_AlleyOop &coach = AlleyOopCoach;
  const int catchAt = t_Frame(t_SemanticsFrame::FirstBallFrame(&Player[1], coach.m_anim)).Get(&Player[1]);
  const int passRelease = t_Frame(t_SemanticsFrame::LastBallFrame(&Player[0], coach.m_passAnim)).Get(&Player[0]);
  const float flight = t_Physic::CalcDistance(Player[0].m_playerPhysic.GetPosition(), coach.m_catchBallPosition) / 8.0f;
  if (passRelease + 2 * int(std::lround(flight)) < catchAt + 4) {
    EXPECT_EQ(coach.m_catchDelay.Value(), 4);  // two ticks
    EXPECT_EQ(coach.m_flightTime.Value(), catchAt + 4 - passRelease);
  }
  EXPECT_GE(coach.m_catchDelay.Value(), 4);
}

