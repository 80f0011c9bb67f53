// The program itself, launched as a user would: seeded headless runs driven by input scripts, each
// checked for its end reason and exit status, its trace, and the WAV it mixed. These prove the
// whole program end to end; the loop's finer cases run in-process (FrameLoop.EndReasons, the
// pause-menu and period-screen flows), and the attract match played to its end is
// AttractPeriodProgram's run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cmath>
#include <cstring>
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
  std::vector<int16_t> left;  // the whole left channel, unless the WAV is kept
  std::string wav;            // the kept WAV, for reading stretches of it
};

enum class Wav { None, Read, Kept };

std::string tempPath(const std::string &name) {
  return ::testing::TempDir() + "scenario-" + name + "-" + std::to_string(getpid());
}

std::string slurp(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), {});
}

// The trace's lines that hold one of `keep` (all of them when it is empty): a long run's whole trace
// would not fit the test's heap.
std::string traceLines(const std::string &path, const std::vector<const char *> &keep) {
  if (keep.empty()) return slurp(path);
  std::ifstream f(path);
  std::string out, line;
  while (std::getline(f, line))
    for (const char *k : keep)
      if (line.find(k) != std::string::npos) {
        out += line + "\n";
        break;
      }
  return out;
}

// Runs the program headless with a seed, the given options and input script; the trace (or its lines
// holding one of `keep`) and the WAV (unless `wavOut` is off) are read back and their files removed.
Outcome launch(const std::string &name, const std::string &options, const std::string &script, int seed = 7,
               Wav wavOut = Wav::Read, const std::vector<const char *> &keep = {}) {
  const std::string input = tempPath(name) + ".input", trace = tempPath(name) + ".trace",
                    wav = tempPath(name) + ".wav";
  std::ofstream(input) << script;
  const std::string cmd = std::string(HOOP_PROGRAM) + " --headless --seed " + std::to_string(seed) +
                          " --exit-with-reason --input script:" + input + " --trace " + trace +
                          (wavOut != Wav::None ? " --audio-out " + wav : std::string(" --audio none")) + " " + options + " 2>&1";
  Outcome r;
  if (FILE *p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int st = pclose(p);
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  }
  r.trace = traceLines(trace, keep);
  r.wavSamples = testsupport::wavSampleCount(wav);
  if (wavOut == Wav::Read) r.left = testsupport::readWavChannel(wav, 0);
  if (wavOut == Wav::Kept) r.wav = wav;
  for (const std::string &f : {input, trace}) std::remove(f.c_str());
  if (wavOut != Wav::Kept) std::remove(wav.c_str());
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

// The trace's lines that hold `what`, each as its frame and vertical-blank field ("F<frame> V<field> ...").
struct Stamp {
  uint64_t frame = 0, field = 0;
};
std::vector<Stamp> stamps(const std::string &trace, const std::string &what) {
  std::vector<Stamp> out;
  for (size_t at = trace.find(what); at != std::string::npos; at = trace.find(what, at + 1)) {
    const size_t line = trace.rfind('\n', at) == std::string::npos ? 0 : trace.rfind('\n', at) + 1;
    Stamp s;
    if (std::sscanf(trace.c_str() + line, "F%" SCNu64 " V%" SCNu64, &s.frame, &s.field) == 2) out.push_back(s);
  }
  return out;
}

// Whether the lines hold each of `what` in this order.
bool inOrder(const std::string &text, const std::vector<const char *> &what, std::string &missing) {
  size_t at = 0;
  for (const char *w : what) {
    at = text.find(w, at);
    if (at == std::string::npos) {
      missing = w;
      return false;
    }
    at += std::strlen(w);
  }
  return true;
}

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
  std::vector<const char *> traced;  // lines the trace must hold, in this order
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
      // The period cut short once the ball is live: the period's end, its scoreboard, and the end of
      // the demonstration five seconds later.
      {"playable, the period played to its end", "--mode playable --period-left 60 --frames 3000",
       std::string(kJoinAndStart) + "60 0 press CROSS 2\n", 14, "END_REASON 4", 600,
       {"-> TipOff", "testing: the period has 60 ticks left", "InPlay -> PeriodOver", "screen scoreboard",
        "sceDemoEnd(4)"}},
      // Pulled out mid-match: the disconnect screen; plugged in again, the run goes on to the frame cap.
      {"playable, the controller pulled out and plugged in again", "--mode playable --frames 500",
       std::string(kJoinAndStart) + "300 0 disconnect\n340 0 connect digital\n360 0 press CROSS 2\n", 14,
       "END_REASON 4", 500, {"pad 0 lost: disconnect"}},
      // "Rematch", the pause menu's last entry, asks first; confirmed, the match starts again from its
      // pre-game show, and the run goes on to the frame cap.
      {"playable, a rematch from the pause menu", "--mode playable --frames 1300",
       std::string(kJoinAndStart) + "300 0 press START 2\n" + presses(320, "DOWN", 13) + "434 0 press CROSS 2\n" +
           "454 0 press CROSS 2\n",
       14, "END_REASON 4", 1300,
       {"START: pause menu", "menu action 3", "gamestate PreGame -> PreGame", "gamestate PreGame -> TipOff"}},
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
    // The timing report gives each subsystem's share of the loop.
    EXPECT_TRUE(has(r.output, "frames a second)\nhoopdemo: shares of the frame (ms a frame): game ")) << r.output;
    for (const char *share : {" cameras ", " replay ", " sound ", " commentary ", " 2-D layer ", " 3-D scene ", " display "})
      EXPECT_TRUE(has(r.output, share)) << share;
    const uint64_t frames = lastFrame(r.trace);
    EXPECT_GT(frames, 0u);
    EXPECT_LE(frames, s.maxFrames);
    std::string missing;
    EXPECT_TRUE(inOrder(r.trace, s.traced, missing)) << "no \"" << missing << "\" in the trace, or out of order";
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

// A substitution made from the pause menu at the first dead ball that allows one (a violation's
// or a foul's inbound): "Substitutions", the next bench player for the first court slot, triangle
// applies the line-up and triangle again resumes play. When that dead ball comes follows the
// match's random stream, so a first run finds it.
TEST(Scenario, ASubstitutionAtAnInboundIsAppliedFromThePauseMenu) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "long runs of the instrumented program";
#endif
  const Outcome find = launch("sub-find", "--mode playable --inactivity 600 --frames 4000", kJoinAndStart, 7, Wav::None,
                              {"sound Violation", "sound Foul", " OUT "});
  std::vector<Stamp> stops = stamps(find.trace, "sound Violation");
  for (const Stamp &f : stamps(find.trace, "sound Foul"))
    if (stops.empty() || f.frame < stops[0].frame) stops.insert(stops.begin(), f);
  ASSERT_FALSE(stops.empty()) << "no violation or foul within 4000 frames";
  const uint64_t pause = stops[0].frame + 18;
  std::string script = kJoinAndStart;
  int at = int(pause);
  for (const char *button : {"START", "DOWN", "CROSS", "DOWN", "TRIANGLE", "TRIANGLE"})
    script += std::to_string(at) + " 0 press " + button + " 2\n", at += 20;
  const Outcome r = launch("sub", "--mode playable --inactivity 600 --frames " + std::to_string(at + 20), script, 7,
                           Wav::None, {"START: pause menu", "menu ", " OUT "});
  EXPECT_EQ(r.status, 14) << r.output;
  std::string missing;
  EXPECT_TRUE(inOrder(r.trace,
                      {"START: pause menu", "menu substitution team 0 mask", "court roster 5 1 2 3 4", "menu action 8",
                       "menu action 0"},
                      missing))
      << "no \"" << missing << "\" in the trace, or out of order:\n"
      << r.trace;
}

// The sample of a WAV that ends at the run's last traced field where a traced field's sound starts.
int64_t sampleAt(const Outcome &r, uint64_t field, uint64_t lastField) {
  return int64_t(r.wavSamples) - int64_t(iop::mixSamplesAt(lastField) - iop::mixSamplesAt(field));
}

// A stretch of both channels of a kept WAV (pans are drawn at random, so both are heard).
struct Stretch {
  std::vector<int16_t> left, right;
};
Stretch stretch(const Outcome &r, int64_t from, size_t n) {
  if (from < 0) return {};
  return {testsupport::readWavChannel(r.wav, 0, size_t(from), n), testsupport::readWavChannel(r.wav, 1, size_t(from), n)};
}

// The loudness of both channels, or of their sample-to-sample differences (the high frequencies).
double loudness(const Stretch &s, bool highPass) {
  double sum = 0;
  size_t count = 0;
  for (const std::vector<int16_t> *c : {&s.left, &s.right})
    for (size_t i = 1; i < c->size(); ++i, ++count) {
      const double v = highPass ? double((*c)[i]) - (*c)[i - 1] : double((*c)[i]);
      sum += v * v;
    }
  return count ? std::sqrt(sum / double(count)) : 0;
}

double tone(const Stretch &s, double hz) {
  return std::hypot(testsupport::goertzel(s.left, 0, s.left.size(), hz), testsupport::goertzel(s.right, 0, s.right.size(), hz));
}

// An instant replay (after a made three-pointer) skipped with CROSS: it ends at the press, and the
// run goes on. The same run's WAV holds a whistle at every traced whistle and the replay's swoosh at
// its traced wipe. Which basket brings a replay follows the match's random stream, so a first run
// finds it and a second one, the same up to the press, skips it.
TEST(Scenario, AReplaySkippedWithCrossEndsAtThePressAndTheTracedSoundsAreHeard) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "long runs of the instrumented program";
#endif
  const std::string options = "--mode playable --inactivity 600 ";
  int seed = 0;
  Stamp wipe, start;
  const std::vector<const char *> keep = {"replay ", ", whistle", " voice ", " OUT "};
  for (int s : {2, 5, 3, 1}) {
    const Outcome find = launch("replay-find", options + "--frames 11000", kJoinAndStart, s, Wav::None, keep);
    const std::vector<Stamp> wipes = stamps(find.trace, "replay wipe: swoosh and logo"),
                             starts = stamps(find.trace, "replay start style");
    if (wipes.empty() || starts.empty()) continue;
    seed = s, wipe = wipes[0], start = starts[0];
    break;
  }
  ASSERT_NE(seed, 0) << "no seed brought an instant replay within 11000 frames";
  const uint64_t press = start.frame + 20, cap = press + 60;
  const Outcome r = launch("replay-skip", options + "--frames " + std::to_string(cap),
                           std::string(kJoinAndStart) + std::to_string(press) + " 0 press CROSS 2\n", seed, Wav::Kept, keep);
  SCOPED_TRACE("seed " + std::to_string(seed));
  EXPECT_EQ(r.status, 14) << r.output;
  ASSERT_EQ(stamps(r.trace, "replay start style").size(), 1u);
  EXPECT_EQ(stamps(r.trace, "replay start style")[0].frame, start.frame);
  const std::vector<Stamp> ends = stamps(r.trace, "replay end at frame");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_GE(ends[0].frame, press);
  EXPECT_LE(ends[0].frame, press + 2) << "the replay ran on past CROSS";
  EXPECT_EQ(lastFrame(r.trace), cap);

  ASSERT_FALSE(stamps(r.trace, "F" + std::to_string(cap) + " ").empty());
  const uint64_t lastField = stamps(r.trace, "F" + std::to_string(cap) + " ").back().field;
  // Each whistle (a 3150 Hz tone) is heard within two frames of its traced field, and not before.
  const std::vector<Stamp> whistles = stamps(r.trace, ", whistle");
  ASSERT_FALSE(whistles.empty());
  constexpr size_t kWindow = 480;
  constexpr int64_t kFrame = 1602;
  for (const Stamp &w : whistles) {
    const int64_t want = sampleAt(r, w.field, lastField);
    double peak = 0;
    for (int64_t at = want - 2 * kFrame; at < want + 2 * kFrame; at += kWindow / 4)
      peak = std::max(peak, tone(stretch(r, at, kWindow), 3150));
    EXPECT_GT(peak, 1500) << "no whistle at frame " << w.frame;
    EXPECT_LT(tone(stretch(r, want - 4 * kFrame - int64_t(kWindow), kWindow), 3150), 600)
        << "a whistle before frame " << w.frame;
  }
  // The swoosh is broad noise: over its 0.6 s the high frequencies rise well above the crowd's.
  const int64_t swoosh = sampleAt(r, wipe.field, lastField);
  EXPECT_GT(loudness(stretch(r, swoosh, 24000), true), 2 * loudness(stretch(r, swoosh - 24000, 24000), true));
  // The shouts of players, coaches and spectators are heard at the demonstration's levels: over most
  // traced ones the quarter second after is louder than the one before (a shout can fall on a
  // quieter stretch of the crowd, or on another shout).
  const std::vector<Stamp> voices = stamps(r.trace, " voice ");
  ASSERT_GE(voices.size(), 4u);
  size_t heard = 0;
  for (const Stamp &v : voices) {
    const int64_t want = sampleAt(r, v.field, lastField);
    heard += loudness(stretch(r, want, 12000), false) > 1.1 * loudness(stretch(r, want - 12000, 12000), false);
  }
  EXPECT_GE(heard * 4, voices.size() * 3) << heard << " of " << voices.size() << " shouts heard";
  std::remove(r.wav.c_str());
}

}  // namespace
