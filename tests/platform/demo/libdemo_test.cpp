/*
 * Checks the demo library's start and end calls inside the test process, then runs the built
 * program as a child and checks its exit status and printed text. The in-process tests work
 * through one global settings object: they copy it, change it, make the call and put the copy
 * back, so later tests see the old values. The child gets its options on its command line and
 * through script files, so those changes do not reach it.
 */
#include "platform/demo/libdemo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/host/settings.h"

namespace {

TEST(DemoLibrary, StartFillsTheParametersFromTheLaunchOptions) {
  // This must be a copy while s below is a reference; two references would leave nothing to
  // restore from.
  host::Settings saved = host::mutableSettings();
  host::Settings &s = host::mutableSettings();
  s.playMode = 1;
  s.language = 2;
  s.aspect = 1;
  s.inactivity = 90;
  s.gameplayTimeout = 300;
  s.volume = 4;
  s.dirSector = 1234;
  struct Case {
    uint16_t settingsMedia;  // 2 "cd", 1 "dvd"
    uint16_t reported;       // 0 CD, 1 DVD
  } cases[] = {{2, 0}, {1, 1}};
  for (const Case &c : cases) {
    s.mediaType = c.settingsMedia;
    // No expected value is 9, so an output that the call leaves unwritten fails its check.
    uint16_t p[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(sceDemoStart(0, nullptr, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7]), 0);
    EXPECT_EQ(p[0], 2);
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(p[3], 90);
    EXPECT_EQ(p[4], 300);
    EXPECT_EQ(p[5], c.reported);
    EXPECT_EQ(p[6], 4);
    EXPECT_EQ(p[7], 1234);
  }
  host::mutableSettings() = saved;
}

TEST(DemoLibraryDeathTest, EndExitsWithTenPlusTheCodeWhenAsked) {
  host::Settings saved = host::mutableSettings();
  host::mutableSettings().exitWithReason = true;
  // The call runs in a child process, so its exit does not end the test run. Reason 3 gives status
  // 10 + 3 = 13.
  EXPECT_EXIT(sceDemoEnd(3), ::testing::ExitedWithCode(13), "");
  host::mutableSettings().exitWithReason = false;
  // With the setting off the call returns. Resetting first means the 4 read back can only come
  // from this call.
  demo::resetEndReason();
  sceDemoEnd(4);
  EXPECT_EQ(demo::lastEndReason(), 4);
  host::mutableSettings() = saved;
}

// The program itself: the end reason as its exit status, by launch options and input scripts; the
// frame limit; a bad launch argument.
TEST(DemoLibrary, ProgramExitStatus) {
  const std::string disc = HOOP_TEST_DISC;
  const std::string program = disc.substr(0, disc.rfind('/')) + "/hoopdemo";
  const std::string select = ::testing::TempDir() + "select.script", cross = ::testing::TempDir() + "cross.script";
  // Each temporary stream is closed at the end of its statement, so both scripts are complete on
  // disk before a child opens them.
  std::ofstream(select) << "0 0 connect pressure\n100 0 hold SELECT\n";
  std::ofstream(cross) << "0 5 connect analog\n50 5 press CROSS 1\n";
  struct Case {
    std::string args;
    int status;
    const char *prints;
  } cases[] = {
      {"--headless --inactivity 0 --exit-with-reason", 12, "END_REASON 2"},
      {"--headless --mode attract --frames 5 --exit-with-reason", 11, "END_REASON 1"},
      {"--headless --mode attract --frames 300", 0, "End reasonWhy: SCE_DEMO_ENDREASON_ATTRACT_COMPLETE"},
      {"--headless --inactivity 70000", 2, ""},
      {"--headless --exit-with-reason --input script:" + select, 15, "END_REASON 5"},
      {"--headless --exit-with-reason --mode attract --input script:" + cross, 10, "END_REASON 0"},
  };
  for (const Case &c : cases) {
    std::string cmd = program + " " + c.args + " 2>/dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose returns a wait status, not the exit code; WEXITSTATUS has a meaning only once
    // WIFEXITED holds.
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << c.args;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.args;
    EXPECT_NE(out.find(c.prints), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
