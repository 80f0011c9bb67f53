/*
 * Runs argument lists through the command-line parser and checks the fields it filled in or the
 * error text it gave back. An empty text means the list was accepted. The parser writes into a
 * Settings made afresh for each call, so no case inherits a value from an earlier one; the usage
 * text is checked apart, by searching it for option names.
 */
#include "platform/host/settings.h"

#include <gtest/gtest.h>

namespace {

// A caller that passes no error pointer gets no word of a refused list and can notice it just by
// the fields. The help flag is dropped.
host::Settings parsed(const std::vector<std::string> &args, std::string *error = nullptr) {
  host::Settings s;
  bool help = false;
  std::string err = host::parseArguments(s, args, help);
  if (error) *error = err;
  return s;
}

TEST(Settings, LaunchParametersAndPcOptions) {
  std::string err;
  // The list mixes both spellings, "--name value" and "--name=value".
  host::Settings s = parsed({"--mode", "attract", "--inactivity=90", "--media", "cd", "--volume", "7", "--seed",
                             "1234", "--capture-at", "1,30,300", "--headless", "--frames", "300"},
                            &err);
  ASSERT_EQ(err, "");
  EXPECT_EQ(s.playMode, 1);
  EXPECT_EQ(s.inactivity, 90);
  EXPECT_EQ(s.mediaType, 2);
  EXPECT_EQ(s.volume, 7);
  EXPECT_EQ(s.seed, 1234u);
  EXPECT_FALSE(s.seedAdvances);
  EXPECT_EQ(s.captureAt, (std::vector<uint64_t>{1, 30, 300}));
  EXPECT_TRUE(s.headless);
  // No argument here names real time; this headless command line has to leave it off.
  EXPECT_FALSE(s.realTime);
  EXPECT_EQ(s.frames, 300u);
}

TEST(Settings, BadArgumentsAreReported) {
  struct Case {
    std::vector<std::string> args;
    const char *mentions;
  } cases[] = {
      {{"--mode", "sideways"}, "attract or playable"},
      {{"--volume", "70000"}, "0 to 65535"},
      {{"--volume", "-1"}, "0 to 65535"},
      {{"--inactivity"}, "needs a value"},
      {{"--bogus"}, "unknown option"},
      {{"stray"}, "unexpected argument"},
      {{"--headless=1"}, "takes no value"},
      {{"--capture-at", "1,,2"}, "frame numbers"},
      {{"--gs-thread", "maybe"}, "on or off"},
  };
  for (const Case &c : cases) {
    std::string err;
    parsed(c.args, &err);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
  }
}

TEST(Settings, GsThreadOnAndOff) {
  // Both words are tried, so one of them differs from the default, whichever that is.
  EXPECT_TRUE(parsed({"--gs-thread", "on"}).gsThread);
  EXPECT_FALSE(parsed({"--gs-thread", "off"}).gsThread);
}

TEST(Settings, AdvancingSeed) {
  host::Settings s = parsed({"--seed", "5+"});
  EXPECT_EQ(s.seed, 5u);
  EXPECT_TRUE(s.seedAdvances);
}

TEST(Settings, UsageListsEveryOption) {
  const std::string u = host::usageText();
  for (const char *o : {"--mode", "--disc", "--headless", "--window", "--frames", "--seed", "--input", "--record",
                        "--capture", "--capture-every", "--capture-at", "--audio", "--audio-out", "--scale",
                        "--fullscreen", "--trace", "--faults", "--exit-with-reason", "--dir-sector", "--gs-thread"})
    EXPECT_NE(u.find(o), std::string::npos) << o;
}

}  // namespace
