// A headless attract run draws the arena's floor from the camera director's view.
#include <gtest/gtest.h>

#include "platform/gs/display.h"
#include "tests/game/main/shell_fixture.h"

namespace {

using CourtCapture = ShellTest;

TEST_F(CourtCapture, TheFloorFillsTheLowerMiddleOfThePicture) {
  launch(/*attract=*/true);
  // By this frame the game camera looks down on the court.
  constexpr uint64_t kLook = 1200;
  gs::Picture picture;
  at(kLook, [&] { gs::scanOut(picture, 0); });
  ASSERT_EQ(run(kLook), kLook);
  ASSERT_EQ(picture.width, 640u);
  ASSERT_GE(picture.height, 448u);
  // The mean of a strip across the lower middle, where the camera looking down at play always has
  // the floor (the middle itself may hold a basket's stanchion): a single pixel may fall on a
  // board's dark edge, a painted line or a reflection in the polished floor.
  int r = 0, g = 0, b = 0, n = 0;
  for (int y = 360; y < 400; ++y)
    for (int x = 200; x < 440; ++x, ++n) {
      const uint32_t p = picture.rgba[size_t(y) * picture.width + size_t(x)];
      r += int(p & 0xFF), g += int(p >> 8 & 0xFF), b += int(p >> 16 & 0xFF);
    }
  r /= n, g /= n, b /= n;
  // Maple boards: warm, brighter in red than green, green than blue.
  EXPECT_GT(r, 120) << r << " " << g << " " << b;
  EXPECT_GT(r, g);
  EXPECT_GT(g, b);
}

}  // namespace
