// Pictures compared with golden images kept in tests/golden/NAME.png: they match when at most
// 0.1 % of the pixels have a channel more than 2 levels away from the golden one. On a mismatch the
// picture and a difference image (each channel's difference x 16) are written to the test's
// temporary folder, and the message names both.
//
// Regenerating the goldens, after a deliberate change to what a test draws:
//     HOOP_UPDATE_GOLDEN=1 build/hoop_tests --gtest_filter='*Golden*'
// writes every golden image a test compares with into tests/golden/ of the source tree (and the
// test passes); look at each one before committing it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/png.h"

namespace golden {

inline std::string goldenPath(const std::string &name) {
  return std::string(HOOP_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

inline std::string scratchPath(const std::string &file) {
  const char *dir = std::getenv("TEST_TMPDIR");
  return (std::filesystem::path(dir && *dir ? dir : "/tmp") / file).string();
}

inline ::testing::AssertionResult matches(const std::string &name, const std::vector<uint32_t> &rgba, uint32_t width,
                                          uint32_t height, int tolerance = 2, double maxFraction = 0.001) {
  const std::string path = goldenPath(name);
  if (const char *update = std::getenv("HOOP_UPDATE_GOLDEN"); update && *update && *update != '0') {
    std::string err = host::writePng(path, rgba.data(), width, height);
    if (!err.empty()) return ::testing::AssertionFailure() << "cannot write " << path << ": " << err;
    return ::testing::AssertionSuccess() << "golden " << path << " written";
  }
  std::vector<uint32_t> want;
  uint32_t w = 0, h = 0;
  std::string err = host::readPng(path, want, w, h);
  if (!err.empty()) return ::testing::AssertionFailure() << "golden " << path << ": " << err;
  if (w != width || h != height)
    return ::testing::AssertionFailure() << "size " << width << " x " << height << ", golden " << w << " x " << h;
  std::vector<uint32_t> diff(rgba.size());
  size_t beyond = 0;
  int worst = 0;
  for (size_t i = 0; i < rgba.size(); ++i) {
    uint32_t d = 0xFF000000u;
    bool off = false;
    for (int s = 0; s < 24; s += 8) {
      const int delta = std::abs(int(rgba[i] >> s & 255) - int(want[i] >> s & 255));
      off |= delta > tolerance;
      worst = std::max(worst, delta);
      d |= uint32_t(std::min(delta * 16, 255)) << s;
    }
    beyond += off;
    diff[i] = d;
  }
  if (double(beyond) <= maxFraction * double(rgba.size())) return ::testing::AssertionSuccess();
  const std::string got = scratchPath(name + ".actual.png"), delta = scratchPath(name + ".diff.png");
  host::writePng(got, rgba.data(), width, height);
  host::writePng(delta, diff.data(), width, height);
  return ::testing::AssertionFailure() << beyond << " of " << rgba.size() << " pixels differ from " << path
                                       << " by more than " << tolerance << " (worst " << worst << "); picture "
                                       << got << ", difference " << delta;
}

}  // namespace golden
