// A headless run without captures skips the drawing's own work (the skins' deformation, vector unit
// 1's packets, the GS's drawing): the match it plays must be the one a drawn run plays.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Into live play far enough for passes, shots and a steal on this seed.
constexpr int kFrames = 1500;

// The program on seed 7, its trace into the pipe (its own output is not wanted); with `pictures` it
// captures the last frame, which makes it draw every frame.
FILE *Start(bool pictures, const std::string &errors) {
  const std::string dir = ::testing::TempDir() + "pictureless-" + std::to_string(getpid());
  std::string cmd = std::string("'") + HOOP_PROGRAM + "' --headless --mode attract --seed 7 --audio none --frames " +
                    std::to_string(kFrames) + " --trace /dev/fd/3";
  if (pictures) cmd += " --capture '" + dir + "' --capture-at " + std::to_string(kFrames - 1);
  return popen((cmd + " 3>&1 > /dev/null 2> '" + errors + "'").c_str(), "r");
}

// The next trace line of the match itself: from the first frame on, without the hardware's own
// register and transfer lines (which follow what is drawn) and the capture's (its file and the scene
// it shows).
bool NextMatchLine(FILE *in, std::string &line) {
  char buf[4096];
  while (std::fgets(buf, sizeof buf, in)) {
    line = buf;
    if (line.rfind("F0 ", 0) == 0) continue;
    const size_t text = line.find(' ', line.find(' ') + 1);
    if (text == std::string::npos) return true;
    const std::string what = line.substr(text + 1);
    if (what.rfind("DMA ", 0) == 0 || what.rfind("GS ", 0) == 0 || what.rfind("capture ", 0) == 0 ||
        what.rfind("scene ", 0) == 0)
      continue;
    return true;
  }
  return false;
}

std::string BoxScore(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  const size_t at = text.find("box score:");
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST(PicturelessRun, PlaysTheSameMatchAsADrawnRun) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a drawn run of the instrumented program takes far too long";
#endif
  const std::string errors[2] = {::testing::TempDir() + "drawn-" + std::to_string(getpid()) + ".err",
                                 ::testing::TempDir() + "pictureless-" + std::to_string(getpid()) + ".err"};
  FILE *drawn = Start(true, errors[0]), *pictureless = Start(false, errors[1]);
  ASSERT_NE(drawn, nullptr);
  ASSERT_NE(pictureless, nullptr);
  std::string a, b;
  long lines = 0, differing = 0;
  std::string firstDifference;
  for (;;) {
    const bool moreA = NextMatchLine(drawn, a), moreB = NextMatchLine(pictureless, b);
    if (!moreA && !moreB) break;
    if (moreA != moreB || a != b) {
      if (!differing++) firstDifference = "drawn:       " + (moreA ? a : "(end)\n") + "pictureless: " + (moreB ? b : "(end)\n");
      if (moreA != moreB) break;
    }
    ++lines;
  }
  const int status[2] = {pclose(drawn), pclose(pictureless)};
  for (int s : status) EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0) << s;
  EXPECT_EQ(differing, 0) << firstDifference;
  EXPECT_GT(lines, 1000);
  const std::string box = BoxScore(errors[0]);
  EXPECT_FALSE(box.empty());
  EXPECT_EQ(box, BoxScore(errors[1]));
  for (const std::string &e : errors) std::remove(e.c_str());
  std::filesystem::remove_all(::testing::TempDir() + "pictureless-" + std::to_string(getpid()));
}

}  // namespace
