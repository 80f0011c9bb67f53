// A whole trip to the line in a running attract match: a defensive foul in the penalty stops play,
// everybody walks to his spot, the referees bring the ball to the shooter, he shoots both, and play
// resumes.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/ai/ball.h"
#include "game/ai/fouls.h"
#include "game/ai/freethrow.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/rules.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class FreeThrowTrip : public ShellTest {};

TEST_F(FreeThrowTrip, AFoulInThePenaltyGoesToTheLineAndBack) {
  withoutPictures();
  launch(/*attract=*/true);
  std::vector<int> states;
  bool fouled = false;
  t_Player *shooter = nullptr;
  for (uint64_t f = 1; f < 4000; ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) states.push_back(GameState.m_state);
      t_Ball &ball = t_Ball::g_gameBall;
      if (fouled || !GameState.IsState(t_GameState::InPlay, 0) || !ball.m_ai.m_holder) return;
      // The holder's man fouls him with his side in the penalty; the shooter is sure from the line.
      shooter = ball.m_ai.m_holder;
      t_Player *fouler = &Player[(shooter->m_team ^ 1) * 5 + shooter->m_position];
      overlay->m_playerInfo[shooter->m_team][shooter->m_rosterSlot].m_rating[9] = 99;
      shooter->m_action.ClearAction();
      Fouls.m_teamFouls[fouler->m_team] = 5;
      ASSERT_TRUE(Fouls.DefensiveFoul(fouler, shooter, t_Fouls::DefOnHolder, false, 0));
      GameState.InitStopPlay();
      fouled = true;
    });
  run(4000);
  ASSERT_TRUE(fouled);
  auto index = [&states](int s) { return std::find(states.begin(), states.end(), s) - states.begin(); };
  const long ft = index(t_GameState::FreeThrow);
  ASSERT_LT(ft, long(states.size())) << "free throws";
  EXPECT_EQ(states[ft - 1], t_GameState::InPlay);
  ASSERT_LT(ft + 1, long(states.size())) << "the trip ended";
  EXPECT_EQ(states[ft + 1], t_GameState::InPlay);
  EXPECT_EQ(shooter->m_gameStats->add(StatFreeThrowAttempts, 0), 2);
  EXPECT_EQ(shooter->m_gameStats->add(StatFreeThrowsMade, 0), 2);
}

TEST_F(FreeThrowTrip, ATechnicalIsShotFromAnEmptyLaneAndPlayResumesWithAThrowIn) {
  withoutPictures();
  launch(/*attract=*/true);
  std::vector<int> states;
  bool called = false;
  int fouledSide = -1;
  for (uint64_t f = 1; f < 4000; ++f)
    at(f, [&] {
      if (states.empty() || states.back() != GameState.m_state) states.push_back(GameState.m_state);
      if (GameState.IsState(t_GameState::FreeThrow, 0) && FreeThrowManager.m_shooter) {
        for (const t_Player &p : Player)
          if (&p != FreeThrowManager.m_shooter) EXPECT_FLOAT_EQ(FreeThrowManager.GetPlayerPosition(&p).x, 0.0f);
      }
      t_Ball &ball = t_Ball::g_gameBall;
      if (called || !GameState.IsState(t_GameState::InPlay, 0) || !ball.m_ai.m_holder) return;
      t_Player *holder = ball.m_ai.m_holder;
      fouledSide = holder->m_team ^ 1;
      ASSERT_TRUE(Fouls.OffensiveFoul(holder, &Player[fouledSide * 5], t_Fouls::OffTechnical, 0));
      GameState.InitStopPlay();
      called = true;
    });
  run(4000);
  ASSERT_TRUE(called);
  const long ft = std::find(states.begin(), states.end(), int(t_GameState::FreeThrow)) - states.begin();
  ASSERT_LT(ft + 1, long(states.size())) << "the trip ended";
  EXPECT_EQ(states[ft + 1], t_GameState::Inbound);
  EXPECT_EQ(TeamGameStat[fouledSide].add(StatFreeThrowAttempts, 0), 1);
}

}  // namespace
