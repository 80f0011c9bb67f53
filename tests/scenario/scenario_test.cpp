// The program itself, launched as a user would: seeded headless runs driven by input scripts, each
// checked for its end reason and exit status, its trace, and the WAV it mixed. These prove the
// whole program end to end; the loop's finer cases run in-process (FrameLoop.EndReasons, the
// pause-menu and period-screen flows), and the attract match played to its end is
// AttractPeriodProgram's run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/iop/sndmixer.h"
#include "tests/support/wav_read.h"

namespace {

struct Outcome {
  int status = -1;     // exit status
  std::string output;  // standard output and error
  std::string trace;
  size_t wavSamples = 0;  // per channel
  std::vector<int16_t> left;
};

std::string tempPath(const std::string &name) {
  return ::testing::TempDir() + "scenario-" + name + "-" + std::to_string(getpid());
}

std::string slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// Runs the program headless with a seed, the given options and input script; the trace and the WAV
// are read back and their files removed.
Outcome launch(const std::string &name, const std::string &options, const std::string &script) {
  const std::string input = tempPath(name) + ".input", trace = tempPath(name) + ".trace",
                    wav = tempPath(name) + ".wav";
  std::ofstream(input) << script;
  const std::string cmd = std::string(HOOP_PROGRAM) + " --headless --seed 7 --exit-with-reason --input script:" + input +
                          " --trace " + trace + " --audio-out " + wav + " " + options + " 2>&1";
  Outcome r;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int st = pclose(p);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  }
  r.trace = slurp(trace);
  r.left = testsupport::readWavChannel(wav, 0);
  r.wavSamples = r.left.size();
  for (const std::string &f : {input, trace, wav}) std::remove(f.c_str());
  return r;
}

// The number of frames the loop ran: the last frame number a trace line carries ("F<frame> ...").
uint64_t lastFrame(const std::string &trace) {
  uint64_t last = 0;
  for (size_t at = 0; at < trace.size();) {
    size_t end = trace.find('\n', at);
    if (end == std::string::npos) end = trace.size();
    if (trace[at] == 'F') last = std::max<uint64_t>(last, std::strtoull(trace.c_str() + at + 1, nullptr, 10));
    at = end + 1;
  }
  return last;
}

bool has(const std::string &text, const std::string &what) { return text.find(what) != std::string::npos; }

// Presses of one button on controller 0, eight frames apart from `from` on.
std::string presses(int from, const char *button, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += std::to_string(from + 8 * i) + " 0 press " + button + " 2\n";
  return s;
}

// Controller 0 joins the home side on the controllers screen and starts the match.
const char *const kJoinAndStart = "0 0 connect digital\n5 0 press RIGHT 2\n20 0 press CROSS 2\n";

struct Case {
  const char *what;
  const char *options;
  std::string script;
  int status;              // exit status: 10 + the end code
  const char *endReason;   // the printed line
  uint64_t maxFrames;      // the loop ended by itself within these frames
  std::vector<const char *> traced;  // lines the trace must hold
};

std::vector<Case> cases() {
  return {
      {"attract, a button pressed", "--mode attract --frames 3000", "0 4 connect digital\n60 4 press CROSS 1\n", 10,
       "END_REASON 0", 70, {"sceDemoEnd(0)"}},
      {"playable, nobody plays (a two-second inactivity time-out)", "--mode playable --inactivity 2 --frames 3000",
       kJoinAndStart, 12, "END_REASON 2", 2000, {"-> TipOff", "sceDemoEnd(2)"}},
      {"playable, SELECT held", "--mode playable --frames 3000", "0 0 connect pressure\n100 0 hold SELECT\n", 15,
       "END_REASON 5", 110, {"sceDemoEnd(5)"}},
      {"playable, quit from the pause menu",
       "--mode playable --frames 3000",
       std::string(kJoinAndStart) + "300 0 press START 2\n" + presses(320, "DOWN", 12) + "426 0 press CROSS 2\n" +
           "446 0 press CROSS 2\n",
       15, "END_REASON 5", 480, {"PushScreen(\"controllers\")", "START: pause menu", "sceDemoEnd(5)"}},
      // Pulled out mid-match: the disconnect screen; plugged in again, the run goes on to the frame cap.
      {"playable, the controller pulled out and plugged in again", "--mode playable --frames 500",
       std::string(kJoinAndStart) + "300 0 disconnect\n340 0 connect digital\n360 0 press CROSS 2\n", 14,
       "END_REASON 4", 500, {"pad 0 lost: disconnect"}},
  };
}

TEST(Scenario, EachLaunchEndsWithItsReasonAndItsSound) {
  for (const Case &s : cases()) {
#if HOOP_SANITIZE
    // The instrumented program runs one short scenario only; the rest are the plain build's.
    if (std::string(s.what) != "playable, SELECT held") continue;
#endif
    SCOPED_TRACE(s.what);
    const Outcome r = launch("end", s.options, s.script);
    EXPECT_EQ(r.status, s.status) << r.output;
    EXPECT_TRUE(has(r.output, std::string(s.endReason) + "\n")) << r.output;
    const uint64_t frames = lastFrame(r.trace);
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames, s.maxFrames);
    for (const char *line : s.traced) EXPECT_TRUE(has(r.trace, line)) << "no \"" << line << "\" in the trace";
    // The WAV covers the run: 1601.6 samples a frame, less the start-up before the mixer opened.
    EXPECT_LE(double(r.wavSamples), (double(frames) + 60) * 1601.6);
    EXPECT_GE(double(r.wavSamples), (double(frames) - 60) * 1601.6 - 48000);
  }
}

// The game-play time-out is a launch parameter the game prints and never acts on.
TEST(Scenario, TheGameplayTimeOutIsPrintedAndNeverEndsTheRun) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a run of the instrumented program; EachLaunchEndsWithItsReasonAndItsSound has the short one";
#endif
  const Outcome r = launch("gameplay", "--mode playable --gameplay-timeout 1 --inactivity 600 --frames 400",
                       std::string(kJoinAndStart) + presses(60, "UP", 40));
  EXPECT_TRUE(has(r.output, "m_toGamePlay: 1\n")) << r.output;
  // Only the frame cap stopped it, with the reason a playable run keeps until something else ends it.
  EXPECT_EQ(lastFrame(r.trace), 400u);
  EXPECT_FALSE(has(r.output, "END_REASON 3")) << r.output;
  EXPECT_EQ(r.status, 14) << r.output;
}

// The crowd's murmur is heard through an attract run's every second once it has risen, and a
// volume of 0 keeps the whole run silent.
TEST(Scenario, TheCrowdIsHeardThroughoutAndVolumeZeroIsSilent) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "runs of the instrumented program";
#endif
  const Outcome loud = launch("crowd", "--mode attract --frames 450", "");
  ASSERT_GT(loud.wavSamples, 10u * iop::kMixRate) << loud.output;
  for (size_t second = 2; second + 1 < loud.wavSamples / iop::kMixRate; ++second) {
    double sum = 0;
    for (size_t i = second * iop::kMixRate; i < (second + 1) * iop::kMixRate; ++i)
      sum += double(loud.left[i]) * loud.left[i];
    EXPECT_GT(std::sqrt(sum / iop::kMixRate), 100) << "second " << second;
  }
  const Outcome quiet = launch("silent", "--mode attract --volume 0 --frames 450", "");
  ASSERT_GT(quiet.wavSamples, 10u * iop::kMixRate) << quiet.output;
  size_t loudSamples = 0;
  for (int16_t v : quiet.left) loudSamples += v != 0;
  EXPECT_EQ(loudSamples, 0u);
}

}  // namespace
