// A seeded attract match through the sound event hub, run as the program in a process of its own:
// every event the hub reports, with its fan-out and its frame, for the first two minutes of play after
// the tip-off's toss, compared with the stored list tests/golden/sound_hub_attract.txt (`make goldens`
// rewrites it after a deliberate change to the match or to the hub).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/golden_text.h"

namespace {

constexpr int kTwoMinutes = 120 * 30;
constexpr int kFrames = 1100 + kTwoMinutes;  // the pre-game and the tip-off come first

std::string TempPath(const std::string &name) {
  const char *dir = std::getenv("TEST_TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

TEST(SoundHubGolden, AnAttractMatchsHubEventsMatchTheStoredList) {
  const std::string trace = TempPath("sound-hub-trace.txt");
  const std::string command = std::string("'") + HOOP_PROGRAM + "' --headless --mode attract --seed 7 --audio none --frames " +
                              std::to_string(kFrames) + " --trace '" + trace + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // "F<frame> V<field> sound Event args: steps"; the match flow's own sound calls have no steps.
  std::ifstream in(trace);
  ASSERT_TRUE(in) << trace;
  std::ostringstream got;
  std::string line;
  int toss = -1;
  while (std::getline(in, line)) {
    int frame = 0, field = 0, used = 0;
    if (std::sscanf(line.c_str(), "F%d V%d %n", &frame, &field, &used) < 2 || used == 0) continue;
    const std::string text = line.substr(size_t(used));
    if (toss < 0 && text.rfind("gamestate TossBall -> InPlay", 0) == 0) toss = frame;
    if (toss >= 0 && frame > toss + kTwoMinutes) break;
    if (text.rfind("sound ", 0) == 0 && (text.find(": ") != std::string::npos || text.back() == ':'))
      got << frame << " " << text.substr(6) << "\n";
  }
  in.close();
  std::remove(trace.c_str());
  ASSERT_GE(toss, 0) << "the match never reached play";

  EXPECT_TRUE(golden::matchesGoldenText("sound_hub_attract.txt", got.str(), "SoundHubGolden*"))
      << "(any change to the shared generator's draws changes the match)";
}

}  // namespace
