// Reading back what the mixer wrote: one channel of a 16-bit stereo WAV file (0 left, 1 right), and the
// strength of a tone in a stretch of it.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/host/settings.h"
#include "platform/iop/sndmixer.h"

namespace testsupport {

// `count` samples from sample `from` on (all of them by default), read without loading the whole file.
inline std::vector<int16_t> readWavChannel(const std::string &path, int channel, size_t from = 0,
                                           size_t count = size_t(-1)) {
  std::ifstream f(path, std::ios::binary);
  std::vector<int16_t> out;
  char head[8];
  f.seekg(12);
  while (f.read(head, 8)) {
    uint32_t len;
    std::memcpy(&len, head + 4, 4);
    if (std::string(head, 4) != "data") {
      f.seekg(len, std::ios::cur);
      continue;
    }
    // A file cut short holds fewer samples than its header says.
    const std::streamoff data = f.tellg();
    f.seekg(0, std::ios::end);
    const size_t total = std::min<size_t>(len / 4, size_t(f.tellg() - data) / 4);
    f.seekg(data);
    if (from >= total) break;
    const size_t n = std::min(count, total - from);
    std::vector<char> b(n * 4);
    f.seekg(std::streamoff(from * 4), std::ios::cur);
    f.read(b.data(), std::streamsize(b.size()));
    b.resize(size_t(f.gcount()) / 4 * 4);
    out.resize(b.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], &b[i * 4 + 2 * size_t(channel)], 2);
    break;
  }
  return out;
}

// The number of samples a channel of the file holds.
inline size_t wavSampleCount(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  char head[8];
  f.seekg(12);
  while (f.read(head, 8)) {
    uint32_t len;
    std::memcpy(&len, head + 4, 4);
    if (std::string(head, 4) == "data") return len / 4;
    f.seekg(len, std::ios::cur);
  }
  return 0;
}

// The strength of a tone in a stretch of samples (48 kHz).
inline double goertzel(const std::vector<int16_t> &s, size_t from, size_t n, double hz) {
  double w = 2 * M_PI * hz / iop::kMixRate, c = 2 * std::cos(w), a = 0, b = 0;
  for (size_t i = from; i < from + n && i < s.size(); ++i) {
    double y = s[i] + c * a - b;
    b = a;
    a = y;
  }
  return std::sqrt(a * a + b * b - c * a * b) / double(n);
}

// A WAV file of the test's own in its temporary folder, into which the mixer writes everything (the
// audio-out setting) from the next start of the sound driver; the setting is cleared and the file
// removed when done.
class WavOut {
 public:
  explicit WavOut(const std::string &name) {
    const char *dir = std::getenv("TEST_TMPDIR");
    m_path = std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid()) + ".wav";
    host::mutableSettings().audioOut = m_path;
  }
  ~WavOut() {
    iop::soundMixer().reset();
    host::mutableSettings().audioOut.clear();
    std::remove(m_path.c_str());
  }
  WavOut(const WavOut &) = delete;
  WavOut &operator=(const WavOut &) = delete;
  const std::string &path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace testsupport
