// Pictures of the program's own seeded runs, compared with their golden frames: the menus as a
// person driving them by controller sees them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/gs/display.h"
#include "platform/host/png.h"
#include "tests/support/golden_png.h"

namespace {

// Controller 0 joins the home side (frame 12: the controllers screen), starts the match, pauses it
// during the pre-game show, goes down to "Quit Game" and asks to quit (frame 165: the confirmation
// box over the pause menu).
constexpr const char *kScript =
    "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n40 0 press START 2\n"
    "60 0 press DOWN 2\n68 0 press DOWN 2\n76 0 press DOWN 2\n84 0 press DOWN 2\n92 0 press DOWN 2\n"
    "100 0 press DOWN 2\n108 0 press DOWN 2\n116 0 press DOWN 2\n124 0 press DOWN 2\n132 0 press DOWN 2\n"
    "140 0 press DOWN 2\n148 0 press DOWN 2\n156 0 press CROSS 2\n";

TEST(ScenarioFrames, TheControllersScreenAndTheQuitConfirmationMatchTheirGoldens) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a drawn run of the instrumented program";
#endif
  const std::string base = golden::outputPath("scenario-frames-" + std::to_string(getpid()));
  const std::string scriptFile = base + ".script", dir = base + ".frames";
  std::ofstream(scriptFile) << kScript;
  std::filesystem::remove_all(dir);
  const std::string command = std::string("'") + HOOP_PROGRAM +
                              "' --headless --mode playable --seed 7 --audio none --frames 166 --input 'script:" +
                              scriptFile + "' --capture '" + dir + "' --capture-at 12,165 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const auto &[frame, name] : {std::pair{12, "scenario_controllers"}, std::pair{165, "scenario_quit_confirm"}}) {
    SCOPED_TRACE(name);
    std::vector<uint32_t> rgba;
    uint32_t w = 0, h = 0;
    ASSERT_EQ(host::readPng(gs::captureFileName(dir, uint64_t(frame)), rgba, w, h), "");
    EXPECT_TRUE(golden::matchesGolden(name, rgba, w, h));
  }
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
}

}  // namespace
