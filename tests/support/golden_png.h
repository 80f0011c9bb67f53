// Pictures compared with golden PNG files in tests/golden/: every channel within 2 levels, and at
// most 0.1 % of the pixels beyond that. On a mismatch the picture and a difference image (black
// where the pixels agree, the channel differences stretched eight times, red for pixels beyond the
// tolerance) are written beside the test's temporary files, and their paths are in the message.
//
// Regenerating the goldens (after a deliberate change to what is drawn): `make goldens`, which runs
// the golden tests with HOOP_UPDATE_GOLDEN=1 so that each writes its picture as the new golden.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/png.h"

namespace golden {

inline std::string goldenPath(const std::string &name) { return std::string(HOOP_SOURCE_DIR) + "/tests/golden/" + name + ".png"; }

inline std::string outputPath(const std::string &name) {
  const char *dir = std::getenv("TEST_TMPDIR");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

// rgba: R in the low byte, as the GS stand-in's pictures are.
inline ::testing::AssertionResult matchesGolden(const std::string &name, const std::vector<uint32_t> &rgba,
                                                uint32_t width, uint32_t height) {
  const std::string path = goldenPath(name);
  if (const char *update = std::getenv("HOOP_UPDATE_GOLDEN"); update && *update && *update != '0') {
    const std::string error = host::writePng(path, rgba.data(), width, height);
    if (!error.empty()) return ::testing::AssertionFailure() << "cannot write " << path << ": " << error;
    return ::testing::AssertionSuccess() << "golden " << path << " rewritten";
  }
  std::vector<uint32_t> want;
  uint32_t w = 0, h = 0;
  const std::string error = host::readPng(path, want, w, h);
  const std::string actual = outputPath(name + ".actual.png");
  if (!error.empty()) {
    host::writePng(actual, rgba.data(), width, height);
    return ::testing::AssertionFailure() << "no golden " << path << " (" << error << "); the picture is in " << actual
                                         << "; `make goldens` writes it";
  }
  if (w != width || h != height || rgba.size() < size_t(w) * h) {
    host::writePng(actual, rgba.data(), width, height);
    return ::testing::AssertionFailure() << name << ": " << width << " x " << height << " against a golden of " << w
                                         << " x " << h << "; the picture is in " << actual;
  }
  std::vector<uint32_t> diff(size_t(w) * h, 0xFF000000u);
  size_t beyond = 0;
  int worst = 0;
  for (size_t i = 0; i < diff.size(); ++i) {
    int most = 0;
    uint32_t d = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const int a = int(rgba[i] >> (8 * c) & 0xFF), b = int(want[i] >> (8 * c) & 0xFF);
      const int delta = a > b ? a - b : b - a;
      most = delta > most ? delta : most;
      d |= uint32_t(delta * 8 > 255 ? 255 : delta * 8) << (8 * c);
    }
    worst = most > worst ? most : worst;
    if (most > 2) {
      ++beyond;
      d = 0xFF0000FFu;
    }
    diff[i] = d;
  }
  // At most 0.1 % of the pixels may differ by more than two levels.
  if (beyond * 1000 <= diff.size()) return ::testing::AssertionSuccess();
  const std::string diffPath = outputPath(name + ".diff.png");
  host::writePng(actual, rgba.data(), width, height);
  host::writePng(diffPath, diff.data(), w, h);
  return ::testing::AssertionFailure() << name << ": " << beyond << " of " << diff.size()
                                       << " pixels differ by more than 2 levels (worst " << worst << "); picture "
                                       << actual << ", difference " << diffPath;
}

}  // namespace golden
