// The clip viewer draws what the clips hold: a standing body with its feet on the floor, symmetric,
// and a shot whose arms go up in front of the body.
#include "tools/discmaker/ani_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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

// Every clip of every model set is framed whole: each joint of each frame lands inside its own view,
// with the floor line (one row for the whole clip) in the lower half of the picture.
TEST(ClipView, EveryClipIsFramedWholeOnOneFloor) {
  for (int type : {dm::AniBigPlayers, dm::AniGuards, dm::AniReferee, dm::AniAnnouncer}) {
    const int bones = dm::aniBonesOf(type);
    for (const dm::AniPlan &plan : dm::aniCatalogue(type)) {
      dm::AniClip clip;
      ASSERT_TRUE(dm::authorAniClip(type, plan.id, clip));
      const dm::ClipFraming fr = dm::frameClip(clip, bones);
      ASSERT_GT(fr.floorY, dm::kViewHeight / 2) << type << ":" << plan.id;
      ASSERT_LT(fr.floorY, dm::kViewHeight) << type << ":" << plan.id;
      for (int f = 0; f <= clip.length; ++f) {
        for (const auto &p : dm::clipJointPositions(clip, bones, f)) {
          for (int view = 0; view < 2; ++view) {
            const auto [x, y] = fr.screen(p, view);
            ASSERT_GE(x, view * dm::kViewWidth / 2) << type << ":" << plan.id << " frame " << f;
            ASSERT_LT(x, (view + 1) * dm::kViewWidth / 2) << type << ":" << plan.id << " frame " << f;
            ASSERT_GE(y, 0) << type << ":" << plan.id << " frame " << f;
            ASSERT_LT(y, dm::kViewHeight) << type << ":" << plan.id << " frame " << f;
          }
        }
      }
    }
  }
}

// The frames go into a folder that does not exist yet, made on the way.
TEST(ClipView, FramesGoIntoAFolderItMakes) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "clip_view_new" / "dunk";
  std::filesystem::remove_all(dir.parent_path());
  std::string error;
  ASSERT_TRUE(dm::viewClip(dm::AniBigPlayers, 183, dir.string(), error)) << error;
  EXPECT_TRUE(std::filesystem::exists(dir / "clip_1_183_000.png"));
  std::filesystem::remove_all(dir.parent_path());
  // A folder that cannot be made is refused before any frame is drawn.
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "clip_view_file";
  std::ofstream(file) << "x";
  EXPECT_FALSE(dm::viewClip(dm::AniBigPlayers, 183, (file / "sub").string(), error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
  std::filesystem::remove(file);
}

}  // namespace
