/*
 * Ticks one pad-controlled player through his human AI and checks when the pad's handler is called
 * and when a task or set piece takes the tick instead. A test connects a player with Human, sets
 * the game state, calls Tick, then reads the probe's counters and the player's tasks. The probe
 * has to be registered with the global Controller before a tick that should reach it. Controller,
 * GameState and the pads are globals, so SetUp and TearDown bracket what each test changes.
 */
#include <gtest/gtest.h>

#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/handler.h"
#include "game/ai/padmgr.h"
#include "game/ai/personai.h"
#include "tests/game/ai/players_fixture.h"

namespace {

// Counts the ticks a pad's handler is given.
class ProbeHandler : public HumanControlHandler {
 public:
  // Acts as a gate the tests can close: with preUpdate false the tick must end before Update, so
  // the counter stays put.
  bool PreUpdate(t_Player *) override { return preUpdate; }
  bool Update(t_Player *player, int pad) override {
    ++updates;
    lastPad = pad;
    return true;
  }
  bool preUpdate = true;
  int updates = 0;
  int lastPad = -1;
};

// Has file scope because the task is installed as a plain function and has no fixture to write to;
// it outlives each test, so SetUp zeroes it.
int s_taskTicks = 0;
void CountingTask(t_Player *) { ++s_taskTicks; }

class HumanAITest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    s_taskTicks = 0;
    Controller.SetHandler(&probe);
  }
  // The probe is a member of the fixture, so Controller must let go of it before it is destroyed.
  // New presses are wiped too, or the next test would start with buttons down.
  void TearDown() override {
    Controller.SetHandler(nullptr);
    for (ulPad &pad : ulpadMgr.m_pad) pad.m_newPress = 0;
    PlayersTest::TearDown();
  }
  // A person's player on pad 2 of his team.
  t_Player &Human(int index) {
    // index / 5 gives the team: player 6 goes to team 1, player 3 to team 0.
    ConnectPad(2, index / 5, index);
    return Player[index];
  }
  void Tick(t_Player &p) { p.m_humanAI->Update(); }

  ProbeHandler probe;
};

TEST_F(HumanAITest, AnInboundDefenderTakesOverWithAnyButtonButTheSystemOnes) {
  GameState.m_state = t_GameState::Inbound;
  const struct {
    const char *what;
    unsigned short pressed;
    // Taking over drops the human task and runs the handler in the same tick. A direction alone
    // does so without stopping him, while the other accepted buttons also cancel his movement
    // target.
    bool takesOver, stops;
  } cases[] = {
      {"direction", PAD_LEFT, true, false},
      {"face button", PAD_CROSS, true, true},
      {"shoulder", PAD_L2, true, true},
      {"SELECT, START, L3, R3", PAD_SELECT | PAD_START | PAD_L3 | PAD_R3, false, false},
      {"nothing", 0, false, false},
  };
  t_Player &p = Human(6);
  t_PlayerPhysic &physic = p.m_playerPhysic;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    probe.updates = 0;
    p.m_tasks.SetHumanSequence(CountingTask);
    // Gives him somewhere to go, so a distance of exactly zero after the tick can only mean that
    // he was stopped.
    physic.m_target = physic.m_position + Vec3(100.0f, 0.0f, 0.0f);
    ulpadMgr.m_pad[2].m_newPress = c.pressed;
    Tick(p);
    EXPECT_EQ(p.m_tasks.m_humanSequence == nullptr, c.takesOver);
    EXPECT_EQ(probe.updates, c.takesOver ? 1 : 0);
    EXPECT_EQ(physic.CalcDistanceToTarget() == 0.0f, c.stops);
  }
}

TEST_F(HumanAITest, AnInboundAttackerKeepsHisTaskWhateverHePresses) {
  GameState.m_state = t_GameState::Inbound;
  t_Player &p = Human(1);
  p.m_tasks.SetHumanSequence(CountingTask);
  // Either of these presses would free a defender; here the tick still goes to the task and the
  // handler gets none.
  ulpadMgr.m_pad[2].m_newPress = PAD_CROSS | PAD_LEFT;
  Tick(p);
  EXPECT_EQ(s_taskTicks, 1);
  EXPECT_NE(p.m_tasks.m_humanSequence, nullptr);
  EXPECT_EQ(probe.updates, 0);
}

TEST_F(HumanAITest, TheHandlerRunsInTheTossInPlayAndInbound) {
  t_Player &p = Human(3);
  const struct {
    t_GameState::State state;
    bool runs;
  } cases[] = {{t_GameState::TossBall, true}, {t_GameState::InPlay, true}, {t_GameState::Inbound, true},
               {t_GameState::PreGame, false}, {t_GameState::TipOff, false}, {t_GameState::ShotMade, false},
               {t_GameState::ShotPending, false}, {t_GameState::Timeout, false}, {t_GameState::PeriodStart, false}};
  for (const auto &c : cases) {
    probe.updates = 0;
    GameState.m_state = c.state;
    Tick(p);
    EXPECT_EQ(probe.updates, c.runs ? 1 : 0) << c.state;
    // The state is recorded even on ticks where the handler does not run.
    EXPECT_EQ(p.m_humanAI->m_lastState, c.state);
  }
  EXPECT_EQ(probe.lastPad, 2);
  // In play he is marked as in play.
  p.m_state[2] = 0;
  GameState.m_state = t_GameState::InPlay;
  Tick(p);
  EXPECT_EQ(p.m_state[2], Person::SetPieceInPlay);
}

TEST_F(HumanAITest, NoPadOrNoHandlerSkipsTheTickAndAFalsePreUpdateSkipsUpdate) {
  GameState.m_state = t_GameState::InPlay;
  t_Player &p = Human(3);
  probe.preUpdate = false;
  Tick(p);
  EXPECT_EQ(probe.updates, 0);
  probe.preUpdate = true;
  Controller.SetHandler(nullptr);
  Tick(p);
  EXPECT_EQ(probe.updates, 0);
  // Registered again so that only the pad number can stop the next two ticks; -1 and 8 both count
  // as no pad.
  Controller.SetHandler(&probe);
  p.m_pad = -1;
  Tick(p);
  p.m_pad = 8;
  Tick(p);
  EXPECT_EQ(probe.updates, 0);
}

TEST_F(HumanAITest, TheFirstFreeThrowTickOnlyHandsOutTheTask) {
  GameState.m_state = t_GameState::FreeThrow;
  t_Player &p = Human(2);
  p.m_state[2] = 0;
  // A critical action puts the hand-out off.
  p.m_action.m_flags = t_Action::kCriticalMask;
  p.m_action.m_criticalFirst = -1;
  // Guards the set-up: if the action were not critical, the next tick would hand out the task.
  ASSERT_TRUE(p.m_action.IsActionCritical());
  Tick(p);
  EXPECT_EQ(p.m_state[2], 0);
  p.m_action.m_flags = 0;
  Tick(p);
  EXPECT_EQ(p.m_state[2], Person::SetPieceFreeThrow);
  EXPECT_TRUE(p.m_tasks.IsInTask());
  EXPECT_EQ(probe.updates, 0);
  // With the task done he is steered to his place and his pad is read.
  p.m_tasks.ClearAllSequence();
  Tick(p);
  EXPECT_EQ(probe.updates, 1);
  const Vec3 place = FreeThrowManager.GetPlayerPosition(&p);
  EXPECT_NEAR(p.m_playerPhysic.m_target.x, place.x, 1.0f);
  EXPECT_NEAR(p.m_playerPhysic.m_target.z, place.z, 1.0f);
}

TEST_F(HumanAITest, AtThePeriodEndHeIsSentToTheBenchOnce) {
  t_Player &p = Human(4);
  for (t_GameState::State s : {t_GameState::PeriodOver, t_GameState::GameOver}) {
    p.m_state[2] = 0;
    p.m_tasks.ClearAllSequence();
    GameState.m_state = s;
    Tick(p);
    EXPECT_EQ(p.m_state[2], Person::SetPieceToBench) << s;
    ASSERT_TRUE(p.m_tasks.IsInTask()) << s;
    // Already on his way: a later tick without a task does not send him again.
    p.m_tasks.ClearAllSequence();
    // m_state[2] still says he was sent, and that mark, not the presence of a task, prevents a
    // second send.
    Tick(p);
    EXPECT_FALSE(p.m_tasks.IsInTask()) << s;
    EXPECT_EQ(probe.updates, 0);
  }
}

}  // namespace
