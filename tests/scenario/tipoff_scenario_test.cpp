// The tip-off with people on both centres, launched as a user would: two controllers join opposite
// sides, so the two jumpers jump only when their people press triangle. The ball is judged at one
// frame of each jump; a press that misses lets the toss fall, and the referee tosses it again.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string tempPath(const std::string &name) {
  return ::testing::TempDir() + "tipoff-" + name + "-" + std::to_string(getpid());
}

// Controller 0 joins the home side and controller 1 the away side; controller 0 starts the match.
const char *const kTwoSides =
    "0 0 connect digital\n0 1 connect digital\n5 0 press RIGHT 2\n8 1 press LEFT 2\n20 0 press CROSS 2\n";

struct Outcome {
  int status = -1;
  std::vector<std::string> lines;  // the trace's tip-off lines
};

// A seeded headless playable launch with the two sides joined and `presses` added to the script;
// keeps the trace lines about the toss, the tap, the state changes and the end.
Outcome launch(const std::string &name, const std::string &presses, int frames, const std::string &options = "") {
  const std::string input = tempPath(name) + ".input", trace = tempPath(name) + ".trace";
  std::ofstream(input) << kTwoSides << presses;
  const std::string cmd = std::string(HOOP_PROGRAM) +
                          " --mode playable --headless --seed 7 --exit-with-reason --audio none --input script:" +
                          input + " --trace " + trace + " --frames " + std::to_string(frames) + " " + options +
                          " >/dev/null 2>&1";
  Outcome r;
  const int st = std::system(cmd.c_str());
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  std::ifstream f(trace);
  for (std::string line; std::getline(f, line);)
    for (const char *k : {"toss release", "taps the ball", "fell untouched", "-> InPlay", "sceDemoEnd"})
      if (line.find(k) != std::string::npos) {
        r.lines.push_back(line);
        break;
      }
  std::remove(input.c_str());
  std::remove(trace.c_str());
  return r;
}

int frameOf(const std::string &line) { return std::atoi(line.c_str() + 1); }

// The frames of the lines holding `what`.
std::vector<int> framesOf(const Outcome &r, const char *what) {
  std::vector<int> out;
  for (const std::string &l : r.lines)
    if (l.find(what) != std::string::npos) out.push_back(frameOf(l));
  return out;
}

std::string joined(const Outcome &r) {
  std::string s;
  for (const std::string &l : r.lines) s += l + "\n";
  return s;
}

std::string press(int frame, int pad) { return std::to_string(frame) + " " + std::to_string(pad) + " press TRIANGLE 2\n"; }

class TipOffWithPeople : public ::testing::Test {
 protected:
  // The frames at which the first two tosses leave the referee's hand when nobody presses.
  static void SetUpTestSuite() {
    const Outcome idle = launch("idle", "", 1400);
    const std::vector<int> r = framesOf(idle, "toss release");
    if (r.size() >= 2) s_release[0] = r[0], s_release[1] = r[1];
    s_idleLines = joined(idle);
  }
  static int s_release[2];
  static std::string s_idleLines;
};
int TipOffWithPeople::s_release[2] = {-1, -1};
std::string TipOffWithPeople::s_idleLines;

// Nobody presses: each toss falls untouched and is tossed again from the same place, the same
// number of frames after the referee takes the ball.
TEST_F(TipOffWithPeople, NobodyJumpsAndTheTossIsTriedAgain) {
  ASSERT_GT(s_release[0], 0) << s_idleLines;
  ASSERT_GT(s_release[1], s_release[0]) << s_idleLines;
  EXPECT_EQ(s_idleLines.find("taps the ball"), std::string::npos) << s_idleLines;
  EXPECT_NE(s_idleLines.find("fell untouched"), std::string::npos) << s_idleLines;
}

// One press a toss, on the home, away or both controllers, so many frames after the ball left the
// referee's hand: a press 6 to 9 frames after it meets the ball as it falls back through the
// centres' reach; any other misses, the toss falls, and a press in time at the next toss wins it.
// Either way the ball is live by the end of the second toss.
TEST_F(TipOffWithPeople, APressInTimeWinsTheTipAndAMissIsTossedAgain) {
  ASSERT_GT(s_release[1], 0) << s_idleLines;
  enum Pads { Home, Away, Both };
  struct Case {
    Pads pads;
    int after;  // frames after the release
    bool wins;  // at the first toss
  } cases[] = {
      {Both, 0, false},  {Both, 3, false},  {Both, 5, false}, {Both, 6, true},   {Both, 7, true},
      {Both, 8, true},   {Both, 9, true},   {Both, 10, false}, {Both, 14, false}, {Both, 24, false},
      {Home, 7, true},   {Away, 7, true},   {Home, 2, false},  {Away, 20, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("pads " + std::to_string(c.pads) + ", " + std::to_string(c.after) + " frames after the release");
    std::string script;
    const int at = s_release[0] + c.after;
    if (c.pads != Away) script += press(at, 0);
    if (c.pads != Home) script += press(at, 1);
    // At the second toss the home centre presses in time.
    script += press(s_release[1] + 7, 0);
    const Outcome r = launch("press", script, s_release[1] + 60);
    const std::vector<int> taps = framesOf(r, "taps the ball"), drops = framesOf(r, "fell untouched"),
                           live = framesOf(r, "-> InPlay");
    ASSERT_EQ(taps.size(), 1u) << joined(r);
    ASSERT_EQ(live.size(), 1u) << joined(r);
    EXPECT_GT(live[0], taps[0]);
    if (c.wins) {
      EXPECT_TRUE(drops.empty()) << joined(r);
      EXPECT_LT(taps[0], s_release[1]);
      const char *jumper = c.pads == Home ? "player 2 taps" : c.pads == Away ? "player 7 taps" : "taps";
      EXPECT_NE(joined(r).find(jumper), std::string::npos) << joined(r);
    } else {
      ASSERT_EQ(drops.size(), 1u) << joined(r);
      // The toss tried again leaves the hand when the idle run's did.
      EXPECT_EQ(framesOf(r, "toss release").back(), s_release[1]) << joined(r);
      EXPECT_GT(taps[0], s_release[1]);
      EXPECT_NE(joined(r).find("player 2 taps"), std::string::npos) << joined(r);
    }
  }
}

// Two people who leave the controllers at the tip-off: the toss is tried again and again, and the
// demonstration ends by inactivity, the time-out counted from the first toss that fell.
TEST_F(TipOffWithPeople, NobodyAtTheControllersEndsByInactivity) {
  const Outcome r = launch("gone", "", 6000, "--inactivity 10");
  const std::vector<int> drops = framesOf(r, "fell untouched"), ends = framesOf(r, "sceDemoEnd(2)");
  EXPECT_EQ(r.status, 12) << joined(r);
  ASSERT_FALSE(drops.empty()) << joined(r);
  ASSERT_EQ(ends.size(), 1u) << joined(r);
  EXPECT_NEAR(ends[0] - drops[0], 10 * 30, 2) << joined(r);
  EXPECT_TRUE(framesOf(r, "taps the ball").empty()) << joined(r);
}

}  // namespace
