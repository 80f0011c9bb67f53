// The camera director in a seeded headless attract run of the program: its switches, with the match
// state changes that call for them, from the start-up through the pre-game and tip-off scripts, the
// game camera, the first made basket and the throw-in after it, until play has resumed. Compared
// with the stored list tests/golden/camera_switches_attract.txt (`make goldens` rewrites it after a
// deliberate change to the match or to the director).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/golden_text.h"

namespace {

TEST(CameraSwitchGolden, AnAttractRunSwitchesThroughTheFirstBasketAsStored) {
  const char *dir = std::getenv("TEST_TMPDIR");
  const std::string trace =
      std::string(dir && *dir ? dir : "/tmp") + "/camera-switch-trace-" + std::to_string(getpid()) + ".txt";
  // Long enough for the first basket of seed 7 and the play after it.
  const std::string command = std::string("'") + HOOP_PROGRAM +
                              "' --headless --mode attract --seed 7 --audio none --frames 9000 --trace '" + trace +
                              "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  std::ifstream in(trace);
  ASSERT_TRUE(in) << trace;
  std::ostringstream got;
  std::string line;
  // Play resumes after the basket's throw-in at this frame; the camera's glide back may come a little later.
  constexpr int kAfterResume = 60;
  bool made = false;
  int resumed = -1;
  while (std::getline(in, line)) {
    int frame = 0, field = 0, used = 0;
    if (std::sscanf(line.c_str(), "F%d V%d %n", &frame, &field, &used) < 2 || used == 0) continue;
    const std::string text = line.substr(size_t(used));
    const bool camera = text.rfind("camera mode ", 0) == 0, state = text.rfind("gamestate ", 0) == 0;
    if (resumed >= 0 && frame > resumed + kAfterResume) break;
    if (!camera && !state) continue;
    got << frame << " " << text << "\n";
    made = made || text.rfind("gamestate InPlay -> ShotMade", 0) == 0;
    if (made && resumed < 0 && text.rfind("gamestate Inbound -> InPlay", 0) == 0) resumed = frame;
  }
  in.close();
  std::remove(trace.c_str());
  ASSERT_TRUE(made) << "no basket in the run:\n" << got.str();
  ASSERT_GE(resumed, 0) << "play did not resume after the basket:\n" << got.str();
  EXPECT_TRUE(golden::matchesGoldenText("camera_switches_attract.txt", got.str(), "CameraSwitchGolden*"));
}

}  // namespace
