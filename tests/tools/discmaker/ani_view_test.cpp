// The clip viewer draws what the clips hold: a standing body with its feet on the floor, symmetric,
// and a shot whose arms go up in front of the body.
#include "tools/discmaker/ani_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tools/discmaker/ani_body.h"
#include "tools/discmaker/ani_library.h"

namespace {

// Joint indexes of the 22-joint body.
enum { Root = 0, Head = 5, LeftHand = 9, RightHand = 13, LeftHeel = 16, RightHeel = 20, RightToes = 21 };

TEST(ClipView, StandingBodyIsOnTheFloorAndSymmetric) {
  dm::AniClip clip;
  ASSERT_TRUE(dm::authorAniClip(dm::AniBigPlayers, 353, clip));  // a plain stand
  const auto p = dm::clipJointPositions(clip, dm::kBodyBones, 0);
  float lowest = 1e9f;
  for (const auto &j : p) lowest = std::min(lowest, j[1]);
  EXPECT_NEAR(lowest, 0.0f, 2.5f);  // the feet touch the floor
  EXPECT_NEAR(p[LeftHeel][1], p[RightHeel][1], 1e-3f);
  EXPECT_GT(p[Head][1], 60.0f);
  // Each left joint mirrors its right partner through x = 0 (relative to the root).
  for (int i = 6; i < 10; ++i) {
    EXPECT_NEAR(p[i][0] - p[Root][0], -(p[i + 4][0] - p[Root][0]), 1e-3f) << i;
    EXPECT_NEAR(p[i][1], p[i + 4][1], 1e-3f) << i;
  }
  EXPECT_GT(p[RightToes][2], p[RightHeel][2]);  // the body faces +z
}

TEST(ClipView, ShotRaisesTheHandsInFrontOfTheHead) {
  const dm::AniPlan *shot = nullptr;
  const auto plans = dm::aniCatalogue(dm::AniBigPlayers);
  for (const dm::AniPlan &p : plans)
    if (p.shot && !shot) shot = &p;
  ASSERT_NE(shot, nullptr);
  dm::AniClip clip;
  ASSERT_TRUE(dm::authorAniClip(dm::AniBigPlayers, shot->id, clip));
  float best = -1e9f, zAtBest = 0, headZ = 0;
  for (int f = 0; f <= clip.length; ++f) {
    const auto p = dm::clipJointPositions(clip, dm::kBodyBones, f);
    if (p[RightHand][1] - p[Head][1] > best) {
      best = p[RightHand][1] - p[Head][1];
      zAtBest = p[RightHand][2];
      headZ = p[Head][2];
    }
  }
  EXPECT_GT(best, 0.0f);       // above the head at the top of the shot
  EXPECT_GT(zAtBest, headZ);   // and in front of it
}

TEST(ClipView, FrameIsDrawnAndUnknownIdsRefused) {
  dm::AniClip clip;
  ASSERT_TRUE(dm::authorAniClip(dm::AniAnnouncer, 0, clip));
  const std::vector<uint8_t> rgb = dm::drawClipFrame(clip, dm::kAnnouncerBones, 0);
  ASSERT_EQ(rgb.size(), size_t(dm::kViewWidth) * dm::kViewHeight * 3);
  size_t lit = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) lit += rgb[i] > 200;
  EXPECT_GT(lit, 20u);
  std::string error;
  EXPECT_FALSE(dm::viewClip(dm::AniReferee, 100000, ::testing::TempDir(), error));
  EXPECT_NE(error.find("no animation 100000"), std::string::npos);
}

}  // namespace
