// The pause menu end to end in playable mode, with input scripts: joining a team and starting, START,
// the controllers screen and back, resuming; and quitting the match from the menu.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/gamestate.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/MenuSystem.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class PauseMenuFlow : public ShellTest {
 protected:
  void TearDown() override {
    ShellTest::TearDown();
    g_pauseMenu.reset();  // left on its first link, as a fresh program has it
  }
};

// Presses of one button on controller 0, eight frames apart from `from` on.
std::string presses(int from, const char *button, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::to_string(from + 8 * i) + " 0 press " + button + " 2\n";
  return s;
}

const char *const kJoinAndStart = "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n";

TEST_F(PauseMenuFlow, StartOpensThePauseMenuTheControllersScreenGoesBackAndTriangleResumes) {
  withoutPictures();
  g_pauseMenu.reset();
  script(std::string(kJoinAndStart) + "300 0 press START 2\n" + presses(320, "DOWN", 2) +
         "340 0 press CROSS 2\n"    // the controllers screen
         "360 0 press CROSS 2\n"    // closed: back to the pause menu
         "380 0 press TRIANGLE 2\n");  // play resumes
  launch(false);
  std::string seen;
  auto look = [&](const char *what) {
    const char *top = g_menuSystem.TopTitle();
    seen += std::string(what) + "=" + (top ? top : "-") + (GameState.IsGamePaused() ? " paused" : "") + ";";
  };
  at(310, [&] { look("start"); });
  at(350, [&] { look("cross"); });
  at(370, [&] { look("back"); });
  at(390, [&] { look("triangle"); });
  EXPECT_EQ(run(400), 400u);
  EXPECT_EQ(seen, "start=pause menu paused;cross=controllers paused;back=pause menu paused;triangle=-;");
  EXPECT_EQ(endCode(), 4) << "still playing when the run stopped";
}

TEST_F(PauseMenuFlow, QuitAndRematchAskFirstThenEndOrRestartTheMatch) {
  const struct {
    const char *what;
    int downs;        // from the first link
    bool ends;        // the run ends soon after the second cross
    bool restarted;   // the match was set up again
    int code;
  } cases[] = {{"quit game", 12, true, false, 5}, {"rematch", 13, false, true, 4}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    withoutPictures();
    g_pauseMenu.reset();  // a fresh program's menu starts on its first link
    const int box = 320 + 8 * c.downs + 10;
    script(std::string(kJoinAndStart) + "300 0 press START 2\n" + presses(320, "DOWN", c.downs) + std::to_string(box) +
           " 0 press CROSS 2\n" + std::to_string(box + 20) + " 0 press CROSS 2\n");
    launch(false);
    bool asked = false;
    at(uint64_t(box + 10), [&] { asked = !g_menuSystem.Empty() && !GameState.m_quit && !GameState.m_restart; });
    testing::internal::CaptureStdout();
    const uint64_t frames = run(uint64_t(box + 200));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(asked) << "the first cross only asks";
    if (c.ends)
      EXPECT_LT(frames, uint64_t(box + 30));
    else
      EXPECT_EQ(frames, uint64_t(box + 200));
    EXPECT_EQ(out.find("mem heap") != std::string::npos, c.restarted);
    EXPECT_EQ(endCode(), c.code);
  }
}

}  // namespace
