// A headless attract run draws the arena's floor from the camera director's view.
#include <gtest/gtest.h>

#include "platform/gs/display.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using CourtCapture = ShellTest;

TEST_F(CourtCapture, TheFloorFillsTheMiddleOfThePicture) {
  launch(/*attract=*/true);
  // By this frame the game camera looks down on the court.
  constexpr uint64_t kLook = 1200;
  gs::Picture picture;
  at(kLook, [&] { gs::scanOut(picture, 0); });
  ASSERT_EQ(run(kLook), kLook);
  ASSERT_EQ(picture.width, 640u);
  ASSERT_GE(picture.height, 448u);
  // The mean of a patch at the middle: a single pixel may fall on a board's dark edge or on a
  // reflection in the polished floor.
  int r = 0, g = 0, b = 0;
  constexpr int kHalf = 8, kCount = (2 * kHalf + 1) * (2 * kHalf + 1);
  for (int dy = -kHalf; dy <= kHalf; ++dy)
    for (int dx = -kHalf; dx <= kHalf; ++dx) {
      const uint32_t p = picture.rgba[size_t(int(picture.height / 2) + dy) * picture.width + size_t(int(picture.width / 2) + dx)];
      r += int(p & 0xFF), g += int(p >> 8 & 0xFF), b += int(p >> 16 & 0xFF);
    }
  r /= kCount, g /= kCount, b /= kCount;
  // Maple boards: warm, brighter in red than green, green than blue.
  EXPECT_GT(r, 120) << r << " " << g << " " << b;
  EXPECT_GT(r, g);
  EXPECT_GT(g, b);
}

}  // namespace
