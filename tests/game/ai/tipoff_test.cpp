// The jump ball on the stand-in disc's clips: who touches the toss and where the tap goes, the jump
// tick against the predicted flight, the pads' tip-off handler and the waiting players' fluffs.
#include <gtest/gtest.h>

#include "game/ai/animphys.h"
#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/handler.h"
#include "game/ai/passcoach.h"
#include "game/ai/tipoff.h"
#include "libraries/utilities/ul_rand.h"
#include "tests/game/ai/action_fixture.h"

namespace {

constexpr int kHome = 2, kAway = 7;

class TipOffTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    GameState.m_state = t_GameState::TossBall;
    GameState.m_period = 0;
    GameState.m_openingTipWinner = -1;
    for (int i : {kHome, kAway}) {
      // As the toss's set-up stores it: two frames before the jump clip's last ball frame.
      const t_SemanticsFrame last = t_SemanticsFrame::LastBallFrame(&Player[i], 58);
      ASSERT_GE(last.m_frame, 2);
      Player[i].m_playerRecord.m_tipOffJumpFrame = t_Frame(t_SemanticsFrame(last.m_frame - 2)).Value();
      PlaceAt(Player[i], Vec3(i == kHome ? 35.0f : -35.0f, 0.0f, i == kHome ? -20.0f : 20.0f), i == kHome ? -95.0f : 95.0f);
    }
    Reset();
  }
  // Between cases: everybody standing with no task, the toss in the air, nobody's tip yet.
  void Reset() {
    for (t_Player &p : Player) {
      p.m_tasks.ClearAllSequence();
      p.m_action.ClearAction();
      p.m_action.SetActionStand(0);
    }
    Run(3);
    PassingCoach.ClearPasserAndReceiver();
    ball().DetachBall(t_BallAI::HoldTipOffToss, t_BallAI::LooseNone);
    ball().m_physic.m_position = Vec3(0.0f, 60.0f, 0.0f);
    GameState.m_openingTipWinner = -1;
    for (uint32_t &n : soundFX.m_triggered) n = 0;
  }
  void TearDown() override {
    PassingCoach.ClearPasserAndReceiver();
    ball().m_ai.m_holdMode = t_BallAI::HoldNone;
    GameState.m_period = 0;
    ActionTest::TearDown();
  }

  static t_Ball &ball() { return t_Ball::g_gameBall; }

  // The jumpers' tips in the air (they went up together), the clips standing at the frame the
  // tip meets the ball.
  static void JumpToBallFrame(t_Player &p, t_Player *with = nullptr) {
    ASSERT_EQ(p.m_action.SetActionTipOff(), 1);
    if (with) ASSERT_EQ(with->m_action.SetActionTipOff(), 1);
    for (int i = 0; i < 90; ++i) {
      Tick();
      if (t_Frame(t_AnimFixFrame::CurrentFrame(&p)).Value() == p.m_playerRecord.m_tipOffJumpFrame) return;
    }
    FAIL() << "the jump clip never stood at its ball frame";
  }
  // His hand's point at that frame, from his feet.
  static Vec3 Tip(t_Player &p) {
    const t_Frame frame(t_AnimFrame(p.m_playerRecord.m_tipOffJumpFrame >> 1));
    return t_AnimPhysic::GetFullBallTrans(&p, t_Anim::CurrentAnim(&p), frame, p.m_action.m_hand, p.m_playerPhysic.m_facing,
                                          false);
  }
  // A generator state whose first draws below 100 are `first` and `second`.
  static uint32_t StateFor(bool first, bool second) {
    for (uint32_t s = 1;; ++s) {
      t_Random r;
      r.SetState(s);
      if (r.Percent(50) == first && r.Percent(50) == second) return s;
    }
  }
};

// Who touches decides the winner; the receiver's slot is drawn before a tie is broken. The tap
// goes to one of the two players behind the winner, who is given the catch.
TEST_F(TipOffTest, TheTouchingJumperTapsTheBallToATeamMate) {
  struct Case {
    bool home, away;    // in his jump at the ball frame
    bool slot, tie;     // the two draws: slot 0 when the first succeeds; home wins a tie on the second
    int winner, receiver;
  };
  const Case cases[] = {
      {true, false, true, false, 0, 0},  {true, false, false, true, 0, 3},  {false, true, true, true, 1, 5},
      {false, true, false, false, 1, 8}, {true, true, true, true, 0, 0},    {true, true, false, true, 0, 3},
      {true, true, true, false, 1, 5},   {true, true, false, false, 1, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "home " << c.home << " away " << c.away << " draws " << c.slot << c.tie);
    Reset();
    if (c.home && c.away)
      JumpToBallFrame(Player[kHome], &Player[kAway]);
    else
      JumpToBallFrame(Player[c.home ? kHome : kAway]);
    if (c.home && c.away) ASSERT_EQ(t_Frame(t_AnimFixFrame::CurrentFrame(&Player[kHome])).Value(),
                                    t_Frame(t_AnimFixFrame::CurrentFrame(&Player[kAway])).Value());
    const float reach = Tip(Player[c.home ? kHome : kAway]).y;
    ball().m_physic.m_position = Vec3(0.0f, reach + 4.0f, 0.0f);
    Random.SetState(StateFor(c.slot, c.tie));
    ASSERT_TRUE(AwardBallToWinner(&ball()));
    EXPECT_EQ(GameState.m_openingTipWinner, c.winner);
    t_Player &receiver = Player[c.receiver];
    EXPECT_EQ(receiver.m_tasks.m_cpuSequence, &TaskReceiveTipoffPass);
    EXPECT_EQ(receiver.m_tasks.m_humanSequence, &TaskReceiveTipoffPass);
    EXPECT_EQ(ball().m_ai.m_holdMode, t_BallAI::HoldPass);
    EXPECT_TRUE(ball().IsPlayerAnchor(&receiver));
    EXPECT_EQ(soundFX.m_triggered[SfxTip], 1u);
  }
}

TEST_F(TipOffTest, NoTouchChangesNothingAndDrawsNothing) {
  JumpToBallFrame(Player[kHome]);
  struct Case {
    const char *what;
    float above;  // the ball over the tip's reach
    int frameShift;
  };
  const Case cases[] = {{"above the reach", 9.0f, 0}, {"below the tip", -1.0f, 0}, {"a frame late", 4.0f, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    t_Player &p = Player[kHome];
    const int frame = p.m_playerRecord.m_tipOffJumpFrame;
    ball().m_physic.m_position = Vec3(0.0f, Tip(p).y + c.above, 0.0f);
    // The clip stands elsewhere than the frame the tip meets the ball.
    p.m_playerRecord.m_tipOffJumpFrame = frame + c.frameShift;
    Random.SetState(1234);
    EXPECT_FALSE(AwardBallToWinner(&ball()));
    p.m_playerRecord.m_tipOffJumpFrame = frame;
    EXPECT_EQ(Random.GetState(), 1234u);
    EXPECT_EQ(GameState.m_openingTipWinner, -1);
    EXPECT_EQ(ball().m_ai.m_holdMode, t_BallAI::HoldTipOffToss);
  }
}

// From the first overtime on the spots are mirrored, and so is where the tap leaves the tip.
TEST_F(TipOffTest, OvertimeMirrorsTheContactPoint) {
  for (int period : {0, 4}) {
    SCOPED_TRACE(period);
    Reset();
    GameState.m_period = period;
    JumpToBallFrame(Player[kHome]);
    const Vec3 tip = Tip(Player[kHome]);
    ball().m_physic.m_position = Vec3(0.0f, tip.y + 4.0f, 0.0f);
    ASSERT_TRUE(AwardBallToWinner(&ball()));
    const float s = period >= 4 ? -1.0f : 1.0f;
    EXPECT_NEAR(ball().m_physic.m_position.x, tip.x + s * 35.0f, 1e-3f);
    EXPECT_NEAR(ball().m_physic.m_position.z, tip.z - s * 20.0f, 1e-3f);
    EXPECT_NEAR(ball().m_physic.m_position.y, tip.y + 4.0f, 1e-3f);
  }
}

// A toss nobody can reach gives no jump tick: -1, which the flight never reaches.
TEST_F(TipOffTest, AFlightOutOfReachGivesNoJumpTick) {
  ball().m_physic.m_position = Vec3(0.0f, ball().m_physic.m_radius, 0.0f);
  ball().m_physic.m_velocity = Vec3();
  ball().m_physic.m_speed = 0.0f;
  ball().InitFutureBall(true);
  Player[kHome].m_currentSkill->m_tipOffFrame = 99;
  EXPECT_EQ(CalculateTipOffJumpFrame(&ball(), kHome), -1);
  EXPECT_EQ(Player[kHome].m_currentSkill->m_tipOffFrame, -1);
}

// A toss that rises past the reach and falls back through it: the jump tick lies in the run of
// ticks from which a jump meets it.
TEST_F(TipOffTest, TheJumpTickMeetsTheFallingToss) {
  t_BallPhysic &b = ball().m_physic;
  const float reach = t_AnimPhysic::GetFullBallTrans(&Player[kHome], 58, t_Frame(t_AnimFrame(Player[kHome].m_playerRecord.m_tipOffJumpFrame >> 1)),
                                                     SequenceInfo::Right, 0.0f, false).y;
  b.m_position = Vec3(0.0f, reach - 30.0f, 0.0f);
  b.m_speed = 0.0f;
  b.m_velocity = Vec3(0.0f, 9.0f, 0.0f);
  b.m_tipOffContactHeight = reach - 2.0f;
  ball().InitFutureBall(true);
  for (uint32_t seed : {1u, 2u, 3u, 77u}) {
    Random.SetState(seed);
    const int tick = CalculateTipOffJumpFrame(&ball(), kHome);
    ASSERT_GE(tick, 0) << seed;
    const int d = t_Frame(t_AnimFrame(Player[kHome].m_playerRecord.m_tipOffJumpFrame >> 1)).GetGame(&Player[kHome]);
    const float met = ball().m_flight.GetPosition(d, tick).y;
    EXPECT_GE(met, reach) << seed;
    EXPECT_LE(met, reach + 8.0f) << seed;
  }
}

// The computer jumper goes up at his jump tick (never at tick 0), or late, on the tick the other
// jumper has just gone up, when the ball will then be in his reach; the task ends once somebody
// holds the ball.
TEST_F(TipOffTest, TheComputerJumperJumpsAtHisTickOrByReaction) {
  t_BallPhysic &b = ball().m_physic;
  t_Player &me = Player[kAway], &other = Player[kHome];
  const t_Frame frame(t_AnimFrame(me.m_playerRecord.m_tipOffJumpFrame >> 1));
  const float reach = t_AnimPhysic::GetFullBallTrans(&me, 58, frame, SequenceInfo::Right, 0.0f, false).y;
  b.m_position = Vec3(0.0f, reach - 30.0f, 0.0f);
  b.m_speed = 0.0f;
  b.m_velocity = Vec3(0.0f, 9.0f, 0.0f);
  b.m_tipOffContactHeight = reach - 2.0f;
  ball().InitFutureBall(true);
  t_BallFlight &flight = ball().m_flight;
  auto stand = [](t_Player &p) {
    p.m_action.ClearAction();
    p.m_action.SetActionStand(0);
    Run(1);
  };
  auto tryJump = [&](int tick, int jumpTick, bool otherUp) {
    stand(me);
    stand(other);
    if (otherUp) {
      // He went up on the tick before: his clip stands at its frame 0 now.
      other.m_action.SetActionTipOff();
      Tick();
    }
    flight.m_currentTick = tick;
    me.m_currentSkill->m_tipOffFrame = jumpTick;
    me.m_tasks.SetCPUSequence(TaskJumpForTipOff);
    TaskJumpForTipOff(&me);
    return me.m_action.IsActionTipoff();
  };
  EXPECT_TRUE(tryJump(5, 5, false));
  EXPECT_EQ(me.m_tasks.m_cpuSequence, nullptr);  // his task ends with the jump
  EXPECT_FALSE(tryJump(4, 5, false));
  EXPECT_FALSE(tryJump(0, 0, false));
  // Reactions: only with the other jumper just up, and only with the ball then in reach.
  const int d = frame.GetGame(&me);
  int reactions = 0;
  for (int tick = 1; tick < flight.m_lastTick; ++tick) {
    EXPECT_FALSE(tryJump(tick, -1, false)) << tick;
    if (!tryJump(tick, -1, true)) continue;
    ++reactions;
    const float y = flight.GetPosition(d, tick).y;
    EXPECT_GE(y, reach) << tick;
    EXPECT_LE(y, reach + 8.0f) << tick;
  }
  EXPECT_GT(reactions, 0);
  // Once a player holds the ball the task ends by itself.
  stand(me);
  me.m_tasks.SetCPUSequence(TaskJumpForTipOff);
  ball().m_ai.m_holder = &Player[0];
  TaskJumpForTipOff(&me);
  EXPECT_EQ(me.m_tasks.m_cpuSequence, nullptr);
  ball().m_ai.m_holder = nullptr;
}

// The pads' handler of the toss: triangle jumps a person's centre while the ball is in a toss,
// never at other times nor while his action is critical.
TEST_F(TipOffTest, TriangleJumpsOnlyDuringATossAndNeverWhileCritical) {
  ConnectPad(0, 0, kHome);
  for (t_Player &p : Player) p.m_action.SetActionStand(0);
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerTipOff);
  t_Player &jumper = Player[kHome];
  // The jump sits in the computer slot only: a person's jumper keeps his pad.
  EXPECT_EQ(jumper.m_tasks.m_cpuSequence, &TaskJumpForTipOff);
  EXPECT_EQ(jumper.m_tasks.m_humanSequence, nullptr);
  EXPECT_EQ(Player[kAway].m_tasks.m_cpuSequence, &TaskJumpForTipOff);
  EXPECT_EQ(jumper.m_pad, 0);
  EXPECT_EQ(Player[kAway].m_pad, -1);
  EXPECT_EQ(Controller.m_padInfo[5].m_handler, &g_tipoffControlHandler);

  struct Case {
    int holdMode;
    bool jumps;
  };
  const Case cases[] = {{t_BallAI::HoldPass, false}, {t_BallAI::HoldNone, false}, {t_BallAI::HoldTipOffToss, true},
                        {t_BallAI::HoldDroppedToss, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.holdMode);
    jumper.m_action.ClearAction();
    jumper.m_action.SetActionStand(0);
    Run(2);
    ball().m_ai.m_holdMode = c.holdMode;
    ulpadMgr.m_pad[0].m_newPress = PAD_TRIANGLE;
    ASSERT_TRUE(g_tipoffControlHandler.PreUpdate(&jumper));
    g_tipoffControlHandler.Update(&jumper, 0);
    EXPECT_EQ(jumper.m_action.IsActionTipoff(), c.jumps);
    EXPECT_EQ(ulpadMgr.m_pad[0].m_newPress, c.jumps ? 0 : PAD_TRIANGLE);
  }
  // In the jump his action is critical: the handler leaves him alone.
  Run(4);
  EXPECT_TRUE(jumper.m_action.IsActionCritical());
  EXPECT_FALSE(g_tipoffControlHandler.PreUpdate(&jumper));
  ulpadMgr.m_pad[0].m_newPress = 0;
  HumanControlHandler::SetControlHandler(HumanControlHandler::HandlerNone);
  Controller.SetHandler(nullptr);
}

// A waiting player's idle fluffs: each of ten types 5 %, none half the time, the next draw 15 to
// 44 ticks on; a jumper's only the three types of his stance, every 30 ticks.
TEST_F(TipOffTest, WaitingPlayersFluffDraws) {
  Random.SetState(99);
  int none = 0;
  const int draws = 2000;
  for (int i = 0; i < draws; ++i) {
    GetTipOffFluffType(&Player[0]);
    const PersonSkillSharedData &r = Player[0].m_personRecord;
    ASSERT_GE(r.m_tipOffIdle, -1);
    ASSERT_LE(r.m_tipOffIdle, 9);
    ASSERT_GE(r.m_tipOffWait.m_count, 15);
    ASSERT_LE(r.m_tipOffWait.m_count, 44);
    if (r.m_tipOffIdle < 0) ++none;
  }
  EXPECT_NEAR(double(none) / draws, 0.5, 0.05);
  for (int i = 0; i < 200; ++i) {
    GetTipOffFluffType(&Player[kHome]);
    const PersonSkillSharedData &r = Player[kHome].m_personRecord;
    EXPECT_TRUE(r.m_tipOffIdle == -1 || r.m_tipOffIdle == 2 || r.m_tipOffIdle == 3 || r.m_tipOffIdle == 5);
    EXPECT_EQ(r.m_tipOffWait.m_count, 30);
  }
}

}  // namespace
