// Pictures of the program's own seeded runs, compared with their golden frames: the menus as a
// person driving them by controller sees them, and a person's match from its intro to the
// substitution screen at his first dead ball.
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

// The run's capture of `frame` in `dir` matches the golden picture `name`.
void expectCaptureMatches(const std::string &dir, int frame, const char *name) {
  std::vector<uint32_t> rgba;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(host::readPng(gs::captureFileName(dir, uint64_t(frame)), rgba, w, h), "");
  EXPECT_TRUE(golden::matchesGolden(name, rgba, w, h));
}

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
    expectCaptureMatches(dir, frame, name);
  }
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
}

// Controller 0 joins the home side and starts the match on seed 11 (frame 50: the pre-game intro over the
// centre circle), skips the intro with a cross at frame 60 (frame 200: the referee's toss), and plays
// nothing: after the tip-off the name tags follow the person's player and his team-mates, with an
// arrow at the screen's edge while his own player is off it (frame 400); the visitors' first basket
// brings the scorer's statistics pop-up under the logo wipe (frame 675); the person's player then
// inbounds the ball, and with L2 held from frame 790 each team-mate he can pass to shows his button's
// icon (frame 830). He holds the ball too long; at the violation's inbound he pauses, goes down to
// "Substitutions" and opens it (frame 1000: the substitution screen).
constexpr const char *kMatchScript =
    "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n60 0 press CROSS 2\n790 0 hold L2\n"
    "835 0 release L2\n949 0 press START 2\n969 0 press DOWN 2\n989 0 press CROSS 2\n";

// The trace lines of a run holding `what`, each as its frame.
std::vector<int> tracedFrames(const std::string &traceFile, const std::string &what) {
  std::vector<int> out;
  std::ifstream f(traceFile);
  for (std::string line; std::getline(f, line);)
    if (line.find(what) != std::string::npos && line.size() > 1 && line[0] == 'F') out.push_back(std::atoi(line.c_str() + 1));
  return out;
}

TEST(ScenarioFrames, APersonsMatchFromTheIntroToTheSubstitutionScreenMatchesItsGoldens) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a drawn run of the instrumented program";
#endif
  const std::string base = golden::outputPath("scenario-match-" + std::to_string(getpid()));
  const std::string scriptFile = base + ".script", dir = base + ".frames", traceFile = base + ".trace";
  std::ofstream(scriptFile) << kMatchScript;
  std::filesystem::remove_all(dir);
  const std::string command = std::string("'") + HOOP_PROGRAM +
                              "' --headless --mode playable --seed 11 --audio none --inactivity 600 --frames 1001 --input 'script:" +
                              scriptFile + "' --trace '" + traceFile + "' --capture '" + dir +
                              "' --capture-at 50,200,400,675,830,1000 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // What the pictures are meant to show, from the trace: the intro skipped, the tip-off played, the
  // pop-up raised shortly before its frame, and the person's player holding the ball at the inbound.
  const auto first = [&](const char *what) {
    const std::vector<int> at = tracedFrames(traceFile, what);
    return at.empty() ? -1 : at.front();
  };
  EXPECT_EQ(first("gamestate PreGame -> TipOff"), 61);
  const int live = first("gamestate TossBall -> InPlay"), popup = first("popup player side 1");
  EXPECT_GT(live, 50);
  EXPECT_LT(live, 400);
  EXPECT_GE(popup, 675 - 60);
  EXPECT_LE(popup, 675);
  const int inbounder = first("pad 0 -> player 4"), ready = first("inbound player 4 ready");
  EXPECT_GT(inbounder, popup);
  EXPECT_GT(ready, inbounder);
  EXPECT_LT(ready, 790);
  const int violation = first("sound Violation"), pause = first("START: pause menu");
  EXPECT_GT(violation, ready);
  EXPECT_LT(violation, 949);
  EXPECT_EQ(pause, 949);
  for (const auto &[frame, name] :
       {std::pair{50, "scenario_intro"}, std::pair{200, "scenario_tipoff"}, std::pair{400, "scenario_tags_arrow"},
        std::pair{675, "scenario_stat_popup"}, std::pair{830, "scenario_pass_icons"},
        std::pair{1000, "scenario_substitution"}}) {
    SCOPED_TRACE(name);
    expectCaptureMatches(dir, frame, name);
  }
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
  std::filesystem::remove(traceFile);
}

// Controller 0 joins the home side on seed 11 and skips the intro; after the visitors' first basket his
// player inbounds the ball (frame 800) to a team-mate, whom the pad then drives up the court. With L2 held
// from frame 840 the team-mates he can pass to show their buttons: one ahead of the picture's left edge
// shows his at the edge (frame 870), where his arrow points.
constexpr const char *kEdgeButtonScript =
    "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n60 0 press CROSS 2\n800 0 press CROSS 2\n"
    "840 0 hold L2\n";

TEST(ScenarioFrames, AnOffPictureReceiversButtonAtTheEdgeMatchesItsGolden) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a drawn run of the instrumented program";
#endif
  const std::string base = golden::outputPath("scenario-edge-" + std::to_string(getpid()));
  const std::string scriptFile = base + ".script", dir = base + ".frames", traceFile = base + ".trace";
  std::ofstream(scriptFile) << kEdgeButtonScript;
  std::filesystem::remove_all(dir);
  const std::string command = std::string("'") + HOOP_PROGRAM +
                              "' --headless --mode playable --seed 11 --audio none --inactivity 600 --frames 871"
                              " --input 'script:" +
                              scriptFile + "' --trace '" + traceFile + "' --capture '" + dir +
                              "' --capture-at 870 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The person's inbound pass, then the pad on its receiver, who still has the ball in live play.
  const std::vector<int> pass = tracedFrames(traceFile, "pad 0: inbound pass to 2"),
                         driven = tracedFrames(traceFile, "pad 0 -> player 2"),
                         live = tracedFrames(traceFile, "gamestate Inbound -> InPlay"),
                         changes = tracedFrames(traceFile, "gamestate ");
  ASSERT_EQ(pass.size(), 1u);
  EXPECT_EQ(pass.front(), 800);
  ASSERT_FALSE(live.empty());
  EXPECT_GT(live.back(), pass.front());
  EXPECT_LT(live.back(), 840);
  EXPECT_EQ(changes.back(), live.back()) << "play stopped before the picture";
  ASSERT_FALSE(driven.empty());
  EXPECT_GE(driven.back(), live.back());
  expectCaptureMatches(dir, 870, "scenario_edge_button");
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
  std::filesystem::remove(traceFile);
}

// Controller 0 joins the home side and plays on seed 36: turbo and the stick toward the far basket from
// frame 100, a juke of the right stick every 25 frames, a pass now and then and a shot now and then. A
// drive of his ends in a lay-up through a defender's foul: the basket counts and he goes to the line,
// where the pad lets go of everything: the free throw's bar shows its help while he stands there (frame
// 1754).
constexpr int kFoulSeed = 36, kLetGo = 1458, kFull = 1754;

std::string FreeThrowScript() {
  std::string s = "0 0 connect pressure\n5 0 press RIGHT 2\n20 0 press CROSS 2\n60 0 press CROSS 2\n"
                  "100 0 hold R1\n100 0 stick L 128 0\n";
  auto add = [&s](int frame, const std::string &what) {
    if (frame < kLetGo) s += std::to_string(frame) + " 0 " + what + "\n";
  };
  for (int k = 0, f = 110; f < kLetGo; ++k, f += 25) {
    add(f, k % 2 ? "stick R 255 128" : "stick R 0 128");
    add(f + 3, "stick R 128 128");
    if (k % 3 == 1) add(f + 25, "press CIRCLE 8");
    if (k % 3 == 0) add(f + 15, "press CROSS 2");
  }
  s += std::to_string(kLetGo) + " 0 release R1\n" + std::to_string(kLetGo) + " 0 stick L 128 128\n";
  return s;
}

TEST(ScenarioFrames, APersonsFreeThrowWithItsBarMatchesItsGolden) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a drawn run of the instrumented program";
#endif
  const std::string base = golden::outputPath("scenario-freethrow-" + std::to_string(getpid()));
  const std::string scriptFile = base + ".script", dir = base + ".frames", traceFile = base + ".trace";
  std::ofstream(scriptFile) << FreeThrowScript();
  std::filesystem::remove_all(dir);
  const std::string command = std::string("'") + HOOP_PROGRAM + "' --headless --mode playable --seed " +
                              std::to_string(kFoulSeed) + " --audio none --inactivity 600 --frames " +
                              std::to_string(kFull + 1) + " --input 'script:" + scriptFile + "' --trace '" + traceFile +
                              "' --capture '" + dir + "' --capture-at " + std::to_string(kFull) + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The foul on the pad's player as he lays the ball up, then his trip to the line.
  const std::vector<int> foul = tracedFrames(traceFile, "foul shooting kind 2 by player "),
                         driven = tracedFrames(traceFile, "pad 0 -> player 3"),
                         shoots = tracedFrames(traceFile, "free throws: player 3 shoots"),
                         atLine = tracedFrames(traceFile, "\"FREE THROWS\"");
  ASSERT_EQ(foul.size(), 1u);
  EXPECT_LT(foul.front(), kLetGo);
  ASSERT_FALSE(driven.empty());
  EXPECT_LT(driven.back(), foul.front());
  ASSERT_EQ(shoots.size(), 1u);
  EXPECT_GT(shoots.front(), foul.front());
  ASSERT_EQ(atLine.size(), 1u);
  EXPECT_LT(atLine.front(), kFull);
  EXPECT_EQ(tracedFrames(traceFile, "gamestate ").back(), shoots.front()) << "the trip to the line ended early";
  expectCaptureMatches(dir, kFull, "scenario_freethrow_bar");
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
  std::filesystem::remove(traceFile);
}

// The period's end of a person's match cut short (--period-left): the intro skipped, two seconds
// of play, and the scoreboard the banter brings up over the court (frame 430).
TEST(ScenarioFrames, ThePeriodScoreboardOfAShortenedMatchMatchesItsGolden) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a drawn run of the instrumented program";
#endif
  const std::string base = golden::outputPath("scenario-period-" + std::to_string(getpid()));
  const std::string scriptFile = base + ".script", dir = base + ".frames", traceFile = base + ".trace";
  std::ofstream(scriptFile) << "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n60 0 press CROSS 2\n";
  std::filesystem::remove_all(dir);
  const std::string command = std::string("'") + HOOP_PROGRAM +
                              "' --headless --mode playable --seed 7 --audio none --period-left 60 --frames 431"
                              " --input 'script:" +
                              scriptFile + "' --trace '" + traceFile + "' --capture '" + dir +
                              "' --capture-at 430 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<int> over = tracedFrames(traceFile, "-> PeriodOver"), board = tracedFrames(traceFile, "screen scoreboard");
  ASSERT_FALSE(over.empty());
  ASSERT_FALSE(board.empty());
  EXPECT_LT(over.front(), board.front());
  EXPECT_LT(board.front(), 430);
  expectCaptureMatches(dir, 430, "scenario_period_scoreboard");
  std::filesystem::remove_all(dir);
  std::filesystem::remove(scriptFile);
  std::filesystem::remove(traceFile);
}

}  // namespace
