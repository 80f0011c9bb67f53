// Substitutions from the menus end to end in playable mode, with input scripts: START before the
// tip-off, "Substitutions", a bench player brought in and triangle twice: the match goes on with him
// on the court and the replay emptied; and a substitution the people owe opens the screen for that
// side's controller by itself, and the match resumes once it is answered.
#include <gtest/gtest.h>

#include <string>

#include "game/ai/gamestate.h"
#include "game/ai/roster.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/ControllerScreens.h"
#include "game/viewer/mash/LibraryScreens.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/stats/lowmem.h"
#include "tests/game/main/shell_fixture.h"

namespace {

class SubstitutionFlow : public ShellTest {
 protected:
  void TearDown() override {
    ShellTest::TearDown();
    g_pauseMenu.reset();
  }
  static std::string top() {
    const char *t = g_menuSystem.TopTitle();
    return std::string(t ? t : "-") + (GameState.IsGamePaused() ? " paused" : "");
  }
};

const char *const kJoinAndStart = "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n";

TEST_F(SubstitutionFlow, APlayerBroughtInFromThePauseMenuPlaysOn) {
  withoutPictures();
  g_pauseMenu.reset();
  script(std::string(kJoinAndStart) +
         "400 0 press START 2\n"
         "420 0 press DOWN 2\n"       // "Substitutions"
         "430 0 press CROSS 2\n"
         "445 0 press DOWN 2\n"       // the first bench player for the first court slot
         "460 0 press TRIANGLE 2\n"   // applied: back to the pause menu
         "480 0 press TRIANGLE 2\n");  // play resumes
  launch(false);
  std::string seen;
  int before = -1, after = -1;
  at(410, [&] { seen += "start=" + top() + ";"; });
  at(440, [&] {
    seen += "cross=" + top() + ";";
    before = TeamInfo[0].m_lineup[0];
    Replay::g_replay.m_frameCount = 50;  // as if the match had been recorded
  });
  at(470, [&] {
    seen += "applied=" + top() + ";";
    after = TeamInfo[0].m_lineup[0];
    EXPECT_EQ(Replay::g_replay.m_frameCount, 0) << "the replay is emptied";
  });
  at(490, [&] { seen += "resumed=" + top() + ";"; });
  EXPECT_EQ(run(500), 500u);
  EXPECT_EQ(seen, "start=pause menu paused;cross=substitution paused;applied=pause menu paused;resumed=-;");
  EXPECT_EQ(before, 0);
  EXPECT_EQ(after, 5) << "the first bench player is on the court";
}

TEST_F(SubstitutionFlow, ASubstitutionThePeopleOweOpensTheScreenForTheirController) {
  withoutPictures();
  // Controller 0 on the home side answers with a bench player and triangle.
  script(std::string(kJoinAndStart) + "1215 0 press DOWN 2\n1230 0 press TRIANGLE 2\n");
  launch(false);
  std::string seen;
  int before = -1;
  at(1200, [&] {
    before = TeamInfo[0].m_lineup[0];
    Substitute.m_manualPending[0] = 1;
  });
  at(1210, [&] { seen += "owed=" + top() + " owner " + std::to_string(g_menuSystem.m_ownerPad) + ";"; });
  at(1240, [&] { seen += "answered=" + top() + ";"; });
  EXPECT_EQ(run(1250), 1250u);
  EXPECT_EQ(seen, "owed=substitution paused owner 0;answered=-;");
  EXPECT_NE(TeamInfo[0].m_lineup[0], before);
  EXPECT_FALSE(Substitute.IsManualSubstitutionPending());
}

}  // namespace
