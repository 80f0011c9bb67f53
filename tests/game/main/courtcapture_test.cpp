// A headless attract run draws the arena's floor from the camera director's view.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/gs/display.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using CourtCapture = ShellTest;

TEST_F(CourtCapture, TheFloorFillsTheMiddleOfThePicture) {
  launch(/*attract=*/true);
  // By this frame the game camera looks down on the court (the seeded match's play after the
  // tip-off).
  constexpr uint64_t kLook = 1000;
  gs::Picture picture;
  at(kLook, [&] { gs::scanOut(picture, 0); });
  ASSERT_EQ(run(kLook), kLook);
  ASSERT_EQ(picture.width, 640u);
  ASSERT_GE(picture.height, 448u);
  // Patches on a grid over the middle and lower middle of the picture. Each patch is averaged: a
  // single pixel may fall on a board's dark edge or on a reflection in the polished floor. Players
  // stand on the court, so a patch may fall on a body; most of them must still show the boards.
  const auto patchMean = [&](int cx, int cy) {
    int r = 0, g = 0, b = 0;
    constexpr int kHalf = 8, kCount = (2 * kHalf + 1) * (2 * kHalf + 1);
    for (int dy = -kHalf; dy <= kHalf; ++dy)
      for (int dx = -kHalf; dx <= kHalf; ++dx) {
        const uint32_t p = picture.rgba[size_t(cy + dy) * picture.width + size_t(cx + dx)];
        r += int(p & 0xFF), g += int(p >> 8 & 0xFF), b += int(p >> 16 & 0xFF);
      }
    return std::array<int, 3>{r / kCount, g / kCount, b / kCount};
  };
  const int w = int(picture.width), h = int(picture.height);
  int maple = 0;
  std::string seen;
  for (const int cy : {h / 2, 2 * h / 3, 5 * h / 6})
    for (const int cx : {w / 4, w / 2, 3 * w / 4}) {
      const auto [r, g, b] = patchMean(cx, cy);
      // Maple boards: warm, brighter in red than green, green than blue (the far boards, lit at a
      // glancing angle, come out near 105 in red).
      // The centre-court logo's blue disc, where the tip-off stands, is floor as well.
      const bool logoPaint = b > 100 && b > r + 40 && b > g + 40;
      if ((r > 100 && r > g && g > b) || logoPaint) ++maple;
      seen += " (" + std::to_string(cx) + "," + std::to_string(cy) + ")=" + std::to_string(r) + "/" +
              std::to_string(g) + "/" + std::to_string(b);
    }
  EXPECT_GE(maple, 7) << seen;
}

}  // namespace
