// The computer player's controller: its task first, the match state's dispatch, the job chains and
// the facing up of a ball handler.
#include <gtest/gtest.h>

#include <cstring>

#include "game/ai/basket.h"
#include "game/ai/personai.h"
#include "game/ai/pickup.h"
#include "players_fixture.h"

namespace {

int g_taskRuns = 0;
void CountingTask(t_Player *) { ++g_taskRuns; }

class PlayerAITest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    g_taskRuns = 0;
    for (t_Player &p : Player) {
      p.m_action.ClearAction();
      p.m_action.SetActionStand(0);
      p.m_state[2] = 0;
      p.m_ballRank = 4;
      // Every player's controller lives for the program: each test starts it afresh.
      PlayerAI &ai = *p.m_computerAI;
      ai.m_pCurrentJob = nullptr;
      ai.m_lastState = ai.m_stateHandled = 0;
    }
    t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldPlayer;
  }
  static PlayerAI &AI(t_Player &p) { return *p.m_computerAI; }
  static const char *JobLabel(t_Player &p) {
    AIJob *job = AI(p).GetCurrentJob();
    return job ? job->m_label : "none";
  }
  static void MakeCritical(t_Player &p) {
    p.m_action.SetActionFlag(t_Action::ActionShot);
    ASSERT_TRUE(p.m_action.IsActionCritical());
  }
};

TEST_F(PlayerAITest, ChainsAndLabels) {
  PlayerAI &ai = AI(Player[0]);
  const char *ballChain[] = {"Inbnd Ball Handler", "JRec Ball Handler", "OOP Ball Handler", "Inside Ball Handler",
                             "OutSd Ball Handler", "Null Ball Handler"};
  const char *defenceChain[] = {"Defense Job", "Inbnd Defense Job", "Def Defense Job"};
  const char *offenceChain[] = {"Offense Job", "Inplay Offense Job", "Zone Offense Job"};
  auto walk = [](AIJob *head) {
    std::vector<std::string> labels;
    for (AIJob *j = head; j; j = j->m_pNextJob) labels.push_back(j->m_label);
    return labels;
  };
  EXPECT_EQ(walk(ai.GetBallHandlerJob()), std::vector<std::string>(std::begin(ballChain), std::end(ballChain)));
  EXPECT_EQ(walk(ai.GetDefenseJob()), std::vector<std::string>(std::begin(defenceChain), std::end(defenceChain)));
  EXPECT_EQ(walk(ai.GetOffenseJob()), std::vector<std::string>(std::begin(offenceChain), std::end(offenceChain)));
  EXPECT_EQ(ai.m_pGenericBallHandlerJob->m_pNextJob, nullptr);
  EXPECT_STREQ(ai.m_pGenericBallHandlerJob->m_label, "Generic AIJob");
  EXPECT_EQ(markerTeamColors[9][1], 0.8f);
}

// The job each situation calls for.
TEST_F(PlayerAITest, JobByStateAndRole) {
  const struct {
    int state;
    int player;
    bool holds, recordedHolder, inPosition;
    const char *job;
  } cases[] = {
      {t_GameState::InPlay, 6, false, false, true, "Defense Job"},
      {t_GameState::Inbound, 6, false, false, true, "Inbnd Defense Job"},
      {t_GameState::Inbound, 1, true, true, true, "Inbnd Ball Handler"},
      {t_GameState::InPlay, 1, true, true, false, "OOP Ball Handler"},
      {t_GameState::InPlay, 2, true, true, true, "Inside Ball Handler"},
      {t_GameState::InPlay, 3, true, true, true, "OutSd Ball Handler"},
      // Holds the ball without being its recorded holder in live play: no job.
      {t_GameState::InPlay, 3, true, false, true, "none"},
      {t_GameState::Inbound, 4, false, false, true, "Offense Job"},
      {t_GameState::InPlay, 4, false, false, true, "Zone Offense Job"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " player " << c.player);
    GameState.m_state = t_GameState::State(c.state);
    t_Player &p = Player[c.player];
    p.m_personRecord.m_ball = c.holds ? &t_Ball::g_gameBall : nullptr;
    t_Ball::g_gameBall.m_ai.m_holder = c.recordedHolder ? &p : nullptr;
    p.m_ballSkill->m_nonCriticalTicks = 5;  // not just received
    p.m_inPosition = c.inPosition;
    p.m_state[2] = Person::SetPieceInbound;
    AI(p).DoAI();
    EXPECT_STREQ(JobLabel(p), c.job);
    p.m_personRecord.m_ball = nullptr;
  }
}

// A task runs in place of everything else; the state dispatch waits until it is gone.
TEST_F(PlayerAITest, ATaskRunsAlone) {
  t_Player &p = Player[7];
  PlayerAI &ai = AI(p);
  ai.m_stateHandled = 0;
  p.m_tasks.SetCPUSequence(CountingTask);
  ai.Update();
  EXPECT_EQ(g_taskRuns, 1);
  EXPECT_EQ(ai.GetCurrentJob(), nullptr);
  EXPECT_EQ(ai.m_stateHandled, 0);
  p.m_tasks.ClearAllSequence();
  ai.Update();
  EXPECT_STREQ(JobLabel(p), "Defense Job");
  EXPECT_EQ(ai.m_stateHandled, 1);
  EXPECT_EQ(p.m_state[2], Person::SetPieceInPlay);
}

// In a free-throw state the task is given once; a critical action in between clears the handled
// mark, so the first tick after it gives the task again.
TEST_F(PlayerAITest, FreeThrowTaskIsGivenAgainAfterACriticalAction) {
  t_Player &p = Player[2];
  PlayerAI &ai = AI(p);
  GameState.m_state = t_GameState::FreeThrow;
  ai.Update();
  EXPECT_EQ(p.m_state[2], Person::SetPieceFreeThrow);
  EXPECT_EQ(ai.m_lastState, t_GameState::FreeThrow);
  EXPECT_NE(p.m_tasks.m_cpuSequence, nullptr);
  // While the trip's task is installed it runs instead; without it the state handling shows.
  p.m_tasks.ClearAllSequence();
  ai.m_lastState = 0;
  ai.Update();
  EXPECT_EQ(ai.m_lastState, 0);  // handled: nothing more

  MakeCritical(p);
  ai.Update();
  EXPECT_EQ(ai.m_stateHandled, 0);
  p.m_action.ClearAction();
  ai.Update();
  EXPECT_EQ(ai.m_lastState, t_GameState::FreeThrow);  // the task again
  EXPECT_EQ(ai.m_stateHandled, 1);
}

// On each side the player nearest a loose ball chases it; his team-mates keep their jobs.
TEST_F(PlayerAITest, TheNearestChasesALooseBall) {
  t_Ball::g_gameBall.m_ai.m_holdMode = t_BallAI::HoldLoose;
  for (int i : {1, 6}) Player[i].m_ballRank = 0;
  for (int i : {1, 3, 6, 8}) AI(Player[i]).Update();
  for (int i : {1, 6}) EXPECT_EQ(Player[i].m_tasks.m_cpuSequence, TaskGetLooseBall) << i;
  for (int i : {3, 8}) {
    EXPECT_EQ(Player[i].m_tasks.m_cpuSequence, nullptr) << i;
    EXPECT_NE(AI(Player[i]).GetCurrentJob(), nullptr) << i;
  }
}

// An inbound: the defence marks itself as taking part and runs the inbound defence.
TEST_F(PlayerAITest, InboundDispatch) {
  GameState.m_state = t_GameState::Inbound;
  t_Player &d = Player[8];
  AI(d).Update();
  EXPECT_EQ(d.m_state[2], Person::SetPieceInbound);
  EXPECT_STREQ(JobLabel(d), "Inbnd Defense Job");
}

TEST_F(PlayerAITest, NoJobInGameTypeFour) {
  overlay->m_gameType = 4;
  t_Player &p = Player[6];
  AI(p).Update();
  EXPECT_EQ(AI(p).GetCurrentJob(), nullptr);
  EXPECT_EQ(AI(p).m_lastState, 0);
  EXPECT_EQ(p.m_state[2], 0);
}

// A computer ball handler facing the basket with an opponent in his face sets the charge flag
// every tick; the counter counts such ticks in a row.
TEST_F(PlayerAITest, ChargeFlagAndCounter) {
  t_Player &p = Player[3];
  GiveBall(p);
  p.m_personRecord.m_ball = &t_Ball::g_gameBall;
  p.m_personRecord.m_mayDribble = 1;
  p.m_faceOpponent = &Player[8];
  Place({{}, {}, {}, {200.0f, 0.0f, 100.0f}});
  p.m_playerPhysic.m_targetDirection = t_Basket::GetPlayerDirection(&p);
  // His goals stay out of it: the charge flag is the controller's.
  for (AIJob *j = AI(p).GetBallHandlerJob(); j; j = j->m_pNextJob) j->m_goals.clear();
  p.m_playerPhysic.SetTargetToPosition();
  for (int tick = 1; tick <= 3; ++tick) {
    AI(p).Update();
    EXPECT_EQ(p.m_blocked, 1);
    EXPECT_EQ(p.m_blockedTicks, tick);
  }
  // Stopped by the charge, then walked by the ball-handler steering (he stands at his target).
  EXPECT_EQ(p.m_playerPhysic.m_cpuGotoAction, uint32_t(PersonPhysic::PhysWalk));
  EXPECT_EQ(p.m_personRecord.m_dribbling, 1);
  p.m_playerPhysic.m_targetDirection = t_Physic::ClampDirection(t_Basket::GetPlayerDirection(&p) + 50.0f);
  AI(p).Update();
  EXPECT_EQ(p.m_blocked, 0);
  EXPECT_EQ(p.m_blockedTicks, 0);
  for (AIJob *j = AI(p).GetBallHandlerJob(); j; j = j->m_pNextJob) j->Init();
  p.m_personRecord.m_ball = nullptr;
}

}  // namespace

namespace {

// Dead balls: he stops where he is and turns to the ball; at the period's end he goes to the bench.
TEST_F(PlayerAITest, DeadBallStates) {
  for (int state : {t_GameState::ShotMade, t_GameState::ShotPending, t_GameState::Timeout}) {
    SCOPED_TRACE(state);
    GameState.m_state = t_GameState::State(state);
    t_Player &p = Player[4];
    p.m_playerPhysic.m_position = Vec3(100.0f, 0.0f, 0.0f);
    p.m_playerPhysic.m_target = Vec3(300.0f, 0.0f, 50.0f);
    t_Ball::g_gameBall.m_physic.m_position = Vec3(100.0f, 40.0f, 200.0f);  // straight along +z
    t_Physic::BuildDistTable();
    t_Physic::BuildDirTable();
    AI(p).Update();
    EXPECT_EQ(p.m_playerPhysic.m_target.x, 100.0f);
    EXPECT_EQ(p.m_playerPhysic.m_target.z, 0.0f);
    EXPECT_NEAR(p.m_playerPhysic.m_destDirection, 0.0f, 1e-3f);
    EXPECT_EQ(AI(p).GetCurrentJob(), nullptr);
  }
  GameState.m_state = t_GameState::PeriodOver;
  AI(Player[4]).Update();
  EXPECT_EQ(Player[4].m_state[2], Person::SetPieceToBench);
}

}  // namespace
