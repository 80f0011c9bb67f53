// The first period's end in playable mode: the scoreboard comes up over the court, a cross on it
// shows both teams' statistics, and the demonstration ends by itself 150 frames after the period's
// end (the demonstration plays one period).
#include <gtest/gtest.h>

#include <string>

#include "game/ai/gamestate.h"
#include "game/main/onscreen.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/utilities/ul_pad.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class PeriodScreensFlow : public ShellTest {
 protected:
  void TearDown() override {
    ShellTest::TearDown();
    g_pauseMenu.reset();
  }
};

TEST_F(PeriodScreensFlow, TheScoreboardThenTheStatisticsThenTheEnd) {
  withoutPictures();
  script("0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n");
  launch(false, 3000);
  // Once the ball is live the period has two seconds left; every frame after, the screens are read
  // and the person at controller 0 answers the scoreboard with a cross.
  bool shortened = false;
  uint64_t periodOver = 0, scoreboard = 0, statistics = 0;
  for (uint64_t f = 30; f < 4000; ++f)
    at(f, [&, f] {
      if (!shortened && GameState.IsState(t_GameState::InPlay, 0)) {
        GameState.m_gameClock.SetTime(60);
        shortened = true;
      }
      if (!periodOver && GameState.m_periodOverResult != 0) periodOver = f;
      const char *top = g_menuSystem.TopTitle();
      const std::string title = top ? top : "";
      if (!scoreboard && title == "scoreboard") scoreboard = f;
      // A few frames on, as a person would: the menus have seen the controller idle by then.
      if (scoreboard && f == scoreboard + 3) {
        OperateMenuSystem(0, PAD_CROSS, PAD_CROSS, 0);
        OperateMenuSystem(0, 0, 0, 0);
      }
      if (!statistics && title == "period over") statistics = f;
    });
  const uint64_t frames = run(4000);
  ASSERT_TRUE(shortened);
  ASSERT_GT(periodOver, 0u);
  EXPECT_GE(scoreboard, periodOver) << "the scoreboard comes with the period's end";
  EXPECT_EQ(statistics, scoreboard + 4) << "the cross opens the statistics";
  EXPECT_LT(frames, 4000u) << "the demonstration ended by itself";
  EXPECT_GE(frames + 1, periodOver + 150);
  EXPECT_LE(frames, periodOver + 160);
  EXPECT_EQ(endCode(), 4);
}

}  // namespace
