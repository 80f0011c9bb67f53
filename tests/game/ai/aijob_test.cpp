// The goal arbitration of a job: who is asked, who wins, who gets an Exit, and how long a goal holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/aijob.h"

namespace {

std::vector<std::string> g_calls;

// A goal whose answer the test sets; it logs its priority queries, updates and exits.
class ScriptedGoal : public AIGoal {
 public:
  ScriptedGoal(const char *name, int minFrames) : AIGoal(name, minFrames) {}
  int GetPriority(AIJob *) override {
    g_calls.push_back(std::string("ask ") + m_label);
    return m_wants;
  }
  void Update(AIJob *) override { g_calls.push_back(std::string("run ") + m_label); }
  void Exit(AIJob *) override { g_calls.push_back(std::string("exit ") + m_label); }
  int m_wants = 0;
};

class ArbitrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    job.m_goals = {&first, &second, &third};
  }
  // Ticks until the current goal's hold is over (its priority will be asked on the next).
  void RunHold() {
    while (job.m_pCurrentGoal && job.m_frames < job.m_pCurrentGoal->m_minFrames) job.Update();
    g_calls.clear();
  }

  ScriptedGoal first{"first", 15}, second{"second", 15}, third{"third", 15};
  AIJob job{nullptr};
};

TEST_F(ArbitrationTest, AnEmptyListNeverHasAGoal) {
  job.m_goals.clear();
  for (int i = 0; i < 3; ++i) job.Update();
  EXPECT_EQ(job.m_pCurrentGoal, nullptr);
  EXPECT_EQ(job.m_frames, 0);
  EXPECT_STREQ(job.m_label, "Generic AIJob");
}

// The current goal is asked first; an earlier goal that wants to run then wins, the old one gets
// one Exit and the goals after the winner are not asked.
TEST_F(ArbitrationTest, AnEarlierGoalPreemptsOnceTheHoldIsOver) {
  second.m_wants = 1;
  job.Update();
  ASSERT_EQ(job.m_pCurrentGoal, &second);
  RunHold();

  first.m_wants = 1;
  job.Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ask second", "ask first", "exit second", "run first"}));
  EXPECT_EQ(job.m_pCurrentGoal, &first);
  EXPECT_EQ(job.m_frames, 0);
}

// An old goal that answers zero has its Exit at once and is not asked again in the tick; with
// nobody wanting to run there is no current goal and no second Exit.
TEST_F(ArbitrationTest, AGoalThatStopsWantingExitsOnce) {
  second.m_wants = 1;
  job.Update();
  RunHold();

  second.m_wants = 0;
  job.Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ask second", "exit second", "ask first", "ask third"}));
  EXPECT_EQ(job.m_pCurrentGoal, nullptr);
  EXPECT_EQ(job.m_frames, 0);
  g_calls.clear();
  job.Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ask first", "ask second", "ask third"}));
}

TEST_F(ArbitrationTest, AWinnerThatStaysCurrentKeepsCounting) {
  first.m_wants = 1;
  job.Update();
  RunHold();
  const int frames = job.m_frames;
  job.Update();
  job.Update();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ask first", "run first", "ask first", "run first"}));
  EXPECT_EQ(job.m_frames, frames + 2);
}

TEST_F(ArbitrationTest, AResetDropsTheGoalWithoutExit) {
  first.m_wants = 1;
  job.Update();
  job.Reset();
  EXPECT_EQ(job.m_pCurrentGoal, nullptr);
  EXPECT_EQ(job.m_frames, 0);
  for (const std::string &c : g_calls) EXPECT_EQ(c.rfind("exit", 0), std::string::npos) << c;
}

// A goal chosen after another holds for its minimum ticks plus the tick of its choice: a pause of
// 30 is current 31 ticks before anything else can win.
TEST_F(ArbitrationTest, MinimumFramesHold) {
  ScriptedGoal pause("pause", 30);
  job.m_goals = {&first, &pause};
  first.m_wants = 1;
  job.Update();
  RunHold();
  first.m_wants = 0;
  pause.m_wants = 1;
  job.Update();  // first stops wanting: pause is chosen
  ASSERT_EQ(job.m_pCurrentGoal, &pause);
  first.m_wants = 1;
  pause.m_wants = 0;
  int ticks = 1;
  for (; ticks < 100; ++ticks) {
    job.Update();
    if (job.m_pCurrentGoal != &pause) break;
  }
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(job.m_pCurrentGoal, &first);
}

}  // namespace
