// The instant replay of a seeded headless attract run of the program (seed 28: its first replay-earning
// basket comes early in the first period, and its replay freezes at the release). The pictureless
// run's trace gives the replay's frames and its WAV holds the swoosh at the frame the wipe starts; a
// run with pictures captures the wipe with its logo, the replay with its freeze, vignette and
// indicator, and the return to the match, each matching its golden picture (`make goldens` rewrites
// them; look at them before committing).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gs/display.h"
#include "platform/host/png.h"
#include "platform/iop/sndbank.h"
#include "platform/iop/sndmixer.h"
#include "tests/support/golden_png.h"

namespace {

constexpr int kSeed = 28;
constexpr int kLatestWipe = 8000;   // beyond this the seed is no longer a good one for these tests
constexpr int kSwooshSound = 45;    // in the general bank
constexpr int kFrameSamples = 1602;  // a frame of the 48 kHz mix, rounded up

std::string tempPath(const std::string &name) { return golden::outputPath(name + "-" + std::to_string(getpid())); }

std::string program(const std::string &options) {
  return std::string("'") + HOOP_PROGRAM + "' --headless --mode attract --seed " + std::to_string(kSeed) + " " + options +
         " > /dev/null 2>&1";
}

// The frame (F) and field (V) of the first trace line whose text starts with what.
struct Line {
  int frame = -1;
  uint64_t field = 0;
  std::string text;
};
Line find(const std::vector<std::string> &lines, const std::string &what) {
  for (const std::string &l : lines) {
    int frame = 0, used = 0;
    unsigned long long field = 0;
    if (std::sscanf(l.c_str(), "F%d V%llu %n", &frame, &field, &used) < 2 || used == 0) continue;
    if (l.compare(size_t(used), what.size(), what) == 0) return {frame, field, l.substr(size_t(used))};
  }
  return {};
}

// The swoosh as the mixer plays it at its own pitch: the bank's samples at 48 kHz.
std::vector<double> swooshAt48k() {
  std::ifstream f(std::string(HOOP_TEST_DISC) + "/HOOPDEMO/GAMEDATA/SOUND/GENERAL1.BNK", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
  iop::SoundBank bank;
  EXPECT_EQ(iop::parseSoundBank(bytes.data(), bytes.size(), bank), "");
  std::vector<double> out;
  if (bank.sounds.size() <= size_t(kSwooshSound) || bank.rate == 0) return out;
  const iop::BankSound &s = bank.sounds[size_t(kSwooshSound)];
  const double step = double(bank.rate) / iop::kMixRate;
  for (double pos = 0; pos + 1 < s.frames; pos += step) {
    const uint32_t k = uint32_t(pos);
    const double t = pos - k;
    out.push_back(bank.samples[s.first + k] * (1 - t) + bank.samples[s.first + k + 1] * t);
  }
  return out;
}

// Left plus right of `count` stereo frames of a 16-bit WAV file from frame `from` on (what there is).
std::vector<double> wavSum(const std::string &path, uint64_t from, size_t count) {
  std::ifstream f(path, std::ios::binary);
  char chunk[8];
  f.seekg(12);
  std::vector<double> out;
  while (f.read(chunk, 8)) {
    uint32_t len = 0;
    std::memcpy(&len, chunk + 4, 4);
    if (std::string(chunk, 4) != "data") {
      f.seekg(len, std::ios::cur);
      continue;
    }
    if (from * 4 >= len) break;
    f.seekg(std::streamoff(from * 4), std::ios::cur);
    std::vector<int16_t> s(2 * std::min<uint64_t>(count, len / 4 - from));
    f.read(reinterpret_cast<char *>(s.data()), std::streamsize(s.size() * 2));
    for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(double(s[i]) + double(s[i + 1]));
    break;
  }
  return out;
}

// How closely the mix from `at` on follows the template: 1 when it is the template alone.
double likeness(const std::vector<double> &mix, size_t at, const std::vector<double> &tpl) {
  double dot = 0, mm = 0, tt = 0;
  for (size_t i = 0; i < tpl.size() && at + i < mix.size(); ++i) {
    dot += mix[at + i] * tpl[i];
    mm += mix[at + i] * mix[at + i];
    tt += tpl[i] * tpl[i];
  }
  return mm > 0 && tt > 0 ? dot / std::sqrt(mm * tt) : 0;
}

// The pictureless run up to its first replay's end, traced, with its WAV: what both tests read.
struct ReplayTrace {
  std::vector<std::string> lines;
  Line wipe, start, freeze, end, audio;
  std::string wav;  // removed with the process
  ~ReplayTrace() {
    if (!wav.empty()) std::remove(wav.c_str());
  }
};
const ReplayTrace &pictureless() {
  static ReplayTrace run = [] {
    ReplayTrace r;
    const std::string trace = tempPath("replay_run.trace");
    r.wav = tempPath("replay_run.wav");
    EXPECT_EQ(std::system(program("--frames " + std::to_string(kLatestWipe + 600) + " --trace '" + trace +
                                  "' --audio-out '" + r.wav + "'")
                              .c_str()),
              0);
    std::ifstream in(trace);
    for (std::string l; std::getline(in, l);) r.lines.push_back(l);
    std::remove(trace.c_str());
    r.wipe = find(r.lines, "replay wipe: swoosh and logo");
    r.start = find(r.lines, "replay start style ");
    r.freeze = find(r.lines, "replay freeze at frame ");
    r.end = find(r.lines, "replay end at frame ");
    r.audio = find(r.lines, "audio out from sample ");
    return r;
  }();
  return run;
}

// The replay's trace lines: the swoosh and the logo, the replay on the sequencer's 49th update (its
// timer already counted the 30th), its end; and the swoosh in the WAV where the wipe's frame puts it
// (within two frames after it), and nowhere near that strong five seconds before.
TEST(ReplayRun, TheTraceHasTheReplayAndTheWavTheSwooshAtTheWipe) {
  const ReplayTrace &run = pictureless();
  const Line &wipe = run.wipe, &start = run.start, &audio = run.audio;
  const std::string &wav = run.wav;
  ASSERT_GT(wipe.frame, 0) << "seed " << kSeed << " has no replay before frame " << kLatestWipe << ": choose another";
  ASSERT_LE(wipe.frame, kLatestWipe);
  EXPECT_EQ(start.frame, wipe.frame + 19) << start.text;
  // The freeze holds 61 still frames before the replay runs on to its end.
  EXPECT_GT(run.freeze.frame, start.frame);
  EXPECT_GE(run.end.frame, run.freeze.frame + 61);
  ASSERT_GE(audio.frame, 0);
  const uint64_t first = std::stoull(audio.text.substr(std::string("audio out from sample ").size()));

  const std::vector<double> tpl = swooshAt48k();
  ASSERT_GT(tpl.size(), size_t(10 * kFrameSamples));
  // From five seconds before the wipe to past the swoosh's end.
  const uint64_t expected = iop::mixSamplesAt(wipe.field) - first, from = expected - 5 * iop::kMixRate;
  const std::vector<double> mix = wavSum(wav, from, size_t(expected - from) + tpl.size() + 3 * kFrameSamples);
  ASSERT_EQ(mix.size(), size_t(expected - from) + tpl.size() + 3 * kFrameSamples);
  const size_t wipeAt = size_t(expected - from);
  double best = 0;
  size_t bestAt = 0;
  for (size_t at = wipeAt; at < wipeAt + 3 * kFrameSamples; ++at)
    if (const double v = likeness(mix, at, tpl); v > best) best = v, bestAt = at;
  EXPECT_GT(best, 0.3) << "the swoosh is not heard after the wipe's frame";
  EXPECT_LE(bestAt - wipeAt, size_t(2 * kFrameSamples));
  // Elsewhere the noise of the swoosh is not in the mix.
  for (size_t at = 0; at < kFrameSamples; at += 97) EXPECT_LT(likeness(mix, at, tpl), 0.1) << at;
}

// The run with pictures, captured at frames of the pictureless run's replay (the match is the same
// with pictures or without): the wipe's logo over the match; the logo over the replay's first frames
// with the indicator, and grown over the whole picture (the first flight only grows and drifts); the
// replay frozen at the release, with the vignette and the indicator; the dissolve back and the match
// after it.
// Frames after the wipe's start, the replay's start, its freeze or its end.
struct Capture {
  enum From { Wipe, Start, Freeze, End } from;
  int after;
  const char *golden;
};
constexpr Capture kCaptures[] = {{Capture::Wipe, 11, "replay_wipe_logo"},   {Capture::Start, 4, "replay_start_logo"},
                                 {Capture::Start, 42, "replay_logo_covers"}, {Capture::Freeze, 30, "replay_freeze"},
                                 {Capture::End, 4, "replay_return"},        {Capture::End, 29, "replay_after"}};

TEST(ReplayFrames, EachCaptureMatchesItsGolden) {
#if HOOP_SANITIZE
  GTEST_SKIP() << "a long run of the instrumented program with pictures; the logo's pictures are LogoPixels'";
#endif
  const ReplayTrace &run = pictureless();
  ASSERT_GT(run.wipe.frame, 0);
  ASSERT_GT(run.freeze.frame, run.start.frame);
  ASSERT_GT(run.end.frame, run.freeze.frame);
  const auto frameOf = [&](const Capture &c) {
    const Line *from[] = {&run.wipe, &run.start, &run.freeze, &run.end};
    return from[c.from]->frame + c.after;
  };
  const std::string dir = tempPath("replay_frames");
  std::filesystem::remove_all(dir);
  std::string at;
  for (const Capture &c : kCaptures) at += (at.empty() ? "" : ",") + std::to_string(frameOf(c));
  const int last = frameOf(kCaptures[std::size(kCaptures) - 1]);
  ASSERT_EQ(std::system(program("--audio none --frames " + std::to_string(last + 1) + " --capture '" + dir +
                                "' --capture-at " + at)
                            .c_str()),
            0);
  for (const Capture &c : kCaptures) {
    std::vector<uint32_t> rgba;
    uint32_t w = 0, h = 0;
    ASSERT_EQ(host::readPng(gs::captureFileName(dir, uint64_t(frameOf(c))), rgba, w, h), "") << c.golden;
    EXPECT_TRUE(golden::matchesGolden(c.golden, rgba, w, h)) << c.golden << " at frame " << frameOf(c);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
