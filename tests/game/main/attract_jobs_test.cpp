// The computer players of an attract match, through the real loop: a moment into live play every
// player runs the job his side and the ball call for.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/ball.h"
#include "game/ai/gamestate.h"
#include "game/ai/personai.h"
#include "game/ai/player.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class AttractJobs : public ShellTest {
 protected:
  // Before each frame: the first time play has run 30 frames, every player's job.
  void Watch() {
    if (GameState.m_state != t_GameState::InPlay) return;
    if (++m_inPlayFrames != 30) return;
    for (t_Player &p : Player) {
      const AIJob *job = p.m_computerAI->GetCurrentJob();
      m_jobs[p.m_index] = job ? job->m_label : "none";
      m_holds[p.m_index] = p.HoldsBall();
      m_defends[p.m_index] = p.m_team == GameState.m_defenseTeam;
    }
    m_seen = true;
  }

  bool m_seen = false;
  int m_inPlayFrames = 0;
  std::string m_jobs[kPlayers];
  bool m_holds[kPlayers] = {}, m_defends[kPlayers] = {};
};

TEST_F(AttractJobs, EveryComputerPlayerRunsTheJobOfHisRole) {
  host::mutableSettings().seed = 7;
  withoutPictures();
  for (uint64_t f = 1; f < 1600; ++f) at(f, [this] { Watch(); });
  launch(/*attract=*/true);
  run(1600);
  ASSERT_TRUE(m_seen) << "live play never ran 30 frames";
  int holders = 0;
  for (int i = 0; i < kPlayers; ++i) {
    SCOPED_TRACE(i);
    if (m_defends[i]) {
      EXPECT_EQ(m_jobs[i], "Defense Job");
    } else if (m_holds[i]) {
      ++holders;
      EXPECT_NE(m_jobs[i].find("Ball Handler"), std::string::npos) << m_jobs[i];
    } else {
      EXPECT_TRUE(m_jobs[i] == "Zone Offense Job" || m_jobs[i] == "Inplay Offense Job") << m_jobs[i];
    }
  }
  EXPECT_EQ(holders, 1);
  endCode();
}

}  // namespace
