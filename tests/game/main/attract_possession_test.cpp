// The first 4,500 frames of an attract match without pictures: both sides get the ball and shoot,
// and a computer holder in live play whose AI runs always has a ball-handler job and, unless that
// job is the out-of-position one (whose list has no default goal), a goal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/stats/stats.h"
#include "tests/game/main/shell_fixture.h"

namespace {

constexpr uint64_t kFrames = 4500;

class AttractPossessions : public ShellTest {};

// The holder whose AI ran this frame as it did the last: in live play, holding the ball, no task
// and no critical move then and now (a catch or a shot's start between the AI's run and the look
// is not counted).
struct Look {
  const t_Player *holder = nullptr;
  bool aiRuns = false;
};
Look LookAtHolder() {
  Look l;
  if (!GameState.IsState(t_GameState::InPlay, 0)) return l;
  const t_Player *p = t_Ball::g_gameBall.m_ai.m_holder;
  if (!p || !p->HoldsBall()) return l;
  l.holder = p;
  l.aiRuns = p->IsComputerPlayer() && p->m_computerAI && !p->m_tasks.IsInTask() &&
             !p->m_action.IsActionCritical() && !p->m_action.IsActionSubCritical();
  return l;
}

bool IsBallHandlerJob(const PlayerAI &ai, const AIJob *job) {
  for (const AIJob *j = ai.GetBallHandlerJob(); j; j = j->m_pNextJob)
    if (j == job) return true;
  return false;
}

}  // namespace

TEST_F(AttractPossessions, BothSidesHaveTheBallAndShootAndEveryHolderHasAJob) {
  host::mutableSettings().seed = 7;
  withoutPictures();
  int possessions[2] = {};
  int lastTeam = -1;
  Look last;
  int looked = 0;
  std::vector<std::string> faults;
  for (uint64_t f = 2; f <= kFrames; ++f)
    at(f, [&, f] {
      const Look now = LookAtHolder();
      if (now.holder && now.holder->m_team != lastTeam && now.holder->m_team >= 0 && now.holder->m_team < 2) {
        lastTeam = now.holder->m_team;
        ++possessions[lastTeam];
      }
      if (now.aiRuns && last.aiRuns && now.holder == last.holder) {
        ++looked;
        const PlayerAI &ai = *now.holder->m_computerAI;
        const AIJob *job = ai.GetCurrentJob();
        const std::string who = "frame " + std::to_string(f) + " player " + std::to_string(now.holder->m_index);
        if (!job || !IsBallHandlerJob(ai, job))
          faults.push_back(who + ": no ball-handler job (" + (job ? job->m_label : "none") + ")");
        else if (!job->m_pCurrentGoal && job != ai.m_pOOPBallHandlerJob)
          faults.push_back(who + ": job " + job->m_label + " without a goal");
      }
      last = now;
    });
  launch(/*attract=*/true);
  ASSERT_EQ(run(kFrames - 1), kFrames - 1);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    EXPECT_GE(possessions[side], 2);
    EXPECT_GT(TeamGameStat[side].add(StatFieldGoalAttempts, 0), 0) << "no shot";
  }
  EXPECT_GT(looked, 300) << "the holders were hardly ever looked at";
  for (size_t i = 0; i < faults.size() && i < 10; ++i) ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " ticks";
  endCode();
}
