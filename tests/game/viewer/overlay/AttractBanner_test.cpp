// The attract banner drawn over a running match keeps its texels: once the match's own textures,
// render targets and uploads have had their frames, the banner's inside looks exactly as it does
// drawn alone (the display pieces' golden), whatever lies behind it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gs/display.h"
#include "platform/host/png.h"
#include "tests/support/golden_png.h"

namespace {

// Where the banner lies on screen (its sprite at 307, 24, 128 x 32), and the background colour of
// the pieces' golden round it.
constexpr int kLeft = 307, kTop = 24, kWidth = 128, kHeight = 32;

struct Picture {
  std::vector<uint32_t> rgba;
  uint32_t width = 0, height = 0;
  uint32_t at(int x, int y) const { return rgba[size_t(y) * width + size_t(x)]; }
};

int distance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int c = 0; c < 3; ++c) {
    const int d = std::abs(int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF));
    most = d > most ? d : most;
  }
  return most;
}

// The match's frames are drawn a field at a time and shown through the display's filter, so a pixel
// on screen may be its own texel, a neighbour's or a mix of them: each channel must lie within
// those of the lone picture's 3 x 3 neighbourhood, give or take the 16-bit colour's dither.
bool between(uint32_t pixel, const Picture &alone, int x, int y) {
  constexpr int kDither = 12;
  for (int c = 0; c < 3; ++c) {
    int low = 255, high = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int v = int(alone.at(x + dx, y + dy) >> (8 * c) & 0xFF);
        low = v < low ? v : low;
        high = v > high ? v : high;
      }
    const int v = int(pixel >> (8 * c) & 0xFF);
    if (v < low - kDither || v > high + kDither) return false;
  }
  return true;
}

TEST(AttractBanner, InsideLooksAsDrawnAloneAfterTheMatchHasRun) {
  Picture alone;
  ASSERT_EQ(host::readPng(golden::goldenPath("osd_pieces"), alone.rgba, alone.width, alone.height), "");
  const std::string dir = golden::outputPath("attract_banner-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  const uint64_t frames[] = {100, 400};
  const std::string command = std::string("'") + HOOP_PROGRAM +
                              "' --headless --mode attract --seed 7 --audio none --frames 401 --capture '" + dir +
                              "' --capture-at 100,400 > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // The banner's inside: pixels whose whole neighbourhood in the lone picture is banner (far from
  // the background), so that neither its soft outline nor the picture behind takes part.
  const uint32_t background = alone.at(kLeft - 4, kTop + kHeight / 2);
  std::vector<std::pair<int, int>> inside;
  for (int y = kTop + 2; y < kTop + kHeight - 2; ++y)
    for (int x = kLeft + 2; x < kLeft + kWidth - 2; ++x) {
      bool banner = true;
      for (int dy = -2; dy <= 2 && banner; ++dy)
        for (int dx = -2; dx <= 2 && banner; ++dx) banner = distance(alone.at(x + dx, y + dy), background) > 40;
      if (banner) inside.push_back({x, y});
    }
  ASSERT_GT(inside.size(), size_t(kWidth * kHeight / 2));
  for (uint64_t frame : frames) {
    Picture shot;
    ASSERT_EQ(host::readPng(gs::captureFileName(dir, frame), shot.rgba, shot.width, shot.height), "") << frame;
    ASSERT_EQ(shot.width, alone.width);
    ASSERT_EQ(shot.height, alone.height);
    size_t wrong = 0;
    for (const auto &[x, y] : inside) wrong += !between(shot.at(x, y), alone, x, y);
    EXPECT_EQ(wrong, 0u) << "frame " << frame << ": " << wrong << " of the banner's " << inside.size()
                         << " inside pixels differ from the banner drawn alone";
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
