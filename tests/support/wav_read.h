// Reading back what the mixer wrote: one channel of a 16-bit stereo WAV file (0 left, 1 right), and the
// strength of a tone in a stretch of it.
#pragma once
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

inline std::vector<int16_t> readWavChannel(const std::string &path, int channel) {
  std::ifstream f(path, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
  std::vector<int16_t> out;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t len;
    std::memcpy(&len, &b[at + 4], 4);
    if (std::string(&b[at], 4) == "data") {
      for (size_t i = at + 8; i + 4 <= b.size() && i < at + 8 + len; i += 4) {
        int16_t v;
        std::memcpy(&v, &b[i + 2 * size_t(channel)], 2);
        out.push_back(v);
      }
      break;
    }
    at += 8 + len;
  }
  return out;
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
