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
  const uint32_t p = picture.rgba[size_t(picture.height / 2) * picture.width + picture.width / 2];
  const int r = int(p & 0xFF), g = int(p >> 8 & 0xFF), b = int(p >> 16 & 0xFF);
  // Maple boards: warm, brighter in red than green, green than blue.
  EXPECT_GT(r, 120) << r << " " << g << " " << b;
  EXPECT_GT(r, g);
  EXPECT_GT(g, b);
}

}  // namespace
