// The overlay viewer: which of its parts the viewer state lets draw, its bars' switches, and its
// entry points before it exists.
#include "game/viewer/overlay/OverlayViewer.h"

#include <gtest/gtest.h>

#include "libraries/math/Vec2.h"
#include "tests/game/viewer/overlay/osd_fixture.h"

namespace {

using Overlay = osd_test::OsdState;
using F = BaseViewer::StateFlag;

TEST_F(Overlay, TagsAndArrowsFollowTheViewerState) {
  struct Case {
    uint64_t flags;
    bool tags, arrows;
  } cases[] = {
      {0, true, true},
      {F::StatePreGame, false, false},
      {F::StateEndPeriod, false, false},
      {F::StateManFreeThrow, false, false},
      {F::StateHeroShot, false, false},
      {F::StatePaused, false, false},
      {F::StatePaused | F::StateUserReplay, true, false},
      {F::StateReplay, false, false},
      {F::StateReplay | F::StateUserReplay, true, false},
      {F::StateReplay | F::StateUserReplay | F::StateHeroShot, false, false},
      {F::StateCameraCut, true, true},
  };
  OverlayViewer *saved = OverlayViewer::s_ov;
  OverlayViewer ov;
  ov.m_nameTags = new NameTag[OverlayViewer::kTags];
  ov.m_arrows = new Arrow[OverlayViewer::kTags];
  for (const Case &c : cases) {
    BaseViewer::s_stateFlags = c.flags;
    const int tags = ov.m_nameTags[3].draws, arrows = ov.m_arrows[7].draws;
    ov.Draw();
    EXPECT_EQ(ov.m_nameTags[3].draws - tags, c.tags ? 1 : 0) << c.flags;
    EXPECT_EQ(ov.m_arrows[7].draws - arrows, c.arrows ? 1 : 0) << c.flags;
  }
  OverlayViewer::s_ov = saved;
}

TEST_F(Overlay, TheFreeThrowBarStartsMinimisedAfterTheFirst) {
  OverlayViewer *saved = OverlayViewer::s_ov;
  const int firstDraw = OverlayViewer::s_ftFirstDraw;
  OverlayViewer::s_ftFirstDraw = 0;
  OverlayViewer ov;
  ov.m_ftBar = new ReplayOvly(ReplayOvly::KindFreeThrow, "");
  ov.m_ftShot = 1, ov.m_ftTotal = 2;
  BaseViewer::s_stateFlags = F::StateManFreeThrow;
  ov.Update();
  EXPECT_TRUE(ov.m_ftBar->m_enabled);
  EXPECT_FALSE(ov.m_ftBar->m_minimised);
  EXPECT_EQ(ov.m_ftBar->m_label, "2 of 2\n");
  BaseViewer::s_stateFlags = 0;
  ov.Update();
  EXPECT_FALSE(ov.m_ftBar->m_enabled);
  EXPECT_EQ(ov.m_ftBarState, 1);
  BaseViewer::s_stateFlags = F::StateManFreeThrow;
  ov.Update();
  EXPECT_TRUE(ov.m_ftBar->m_minimised);
  OverlayViewer::s_ov = saved;
  OverlayViewer::s_ftFirstDraw = firstDraw;
}

TEST_F(Overlay, TheReplayBarShowsOnlyInAPausedUserReplay) {
  OverlayViewer *saved = OverlayViewer::s_ov;
  OverlayViewer ov;
  ov.m_replayBar = new ReplayOvly(ReplayOvly::KindReplay, "");
  ov.m_vignette = new Vignette();
  ov.m_replayLabel = "BALL CAM";
  struct Case {
    uint64_t flags;
    bool bar, vignette;
  } cases[] = {{F::StateReplay, false, true},
               {F::StateReplay | F::StateUserReplay, false, false},
               {F::StateReplay | F::StateUserReplay | F::StatePaused, true, false}};
  for (const Case &c : cases) {
    BaseViewer::s_stateFlags = c.flags;
    ov.ReplayUpdate();
    EXPECT_EQ(ov.m_replayBar->m_enabled, c.bar) << c.flags;
    EXPECT_EQ(ov.m_vignette->m_enabled, c.vignette) << c.flags;
  }
  EXPECT_EQ(ov.m_replayBar->m_label, "BALL CAM");
  ov.Update();
  EXPECT_FALSE(ov.m_vignette->m_enabled);
  EXPECT_FALSE(ov.m_replayBar->m_enabled);
  OverlayViewer::s_ov = saved;
}

TEST_F(Overlay, EntryPointsAreSafeBeforeTheViewerOrItsTagsExist) {
  OverlayViewer *saved = OverlayViewer::s_ov;
  const Vec2 at{0.5f, 0.5f}, dir{0.0f, 1.0f};
  for (bool exists : {false, true}) {
    OverlayViewer::s_ov = nullptr;
    std::unique_ptr<OverlayViewer> ov;
    if (exists) ov = std::make_unique<OverlayViewer>();  // no tags, no arrows
    OverlayViewer::UpdateNametag(true, 0, at, 1.0f, 0.5f, 0.5f);
    OverlayViewer::SubNametag(0, "Name", 4);
    OverlayViewer::DisableNametag(0);
    OverlayViewer::UpdatePassArrow(0, at, dir, 0xFF, false);
    OverlayViewer::DisablePassArrow(0);
    EXPECT_EQ(OverlayViewer::Nametag(0), nullptr);
  }
  OverlayViewer ov;
  ov.m_nameTags = new NameTag[OverlayViewer::kTags];
  ov.m_arrows = new Arrow[OverlayViewer::kTags];
  OverlayViewer::UpdatePassArrow(9, at, dir, 0xFF, true);
  EXPECT_TRUE(ov.m_arrows[9].on);
  EXPECT_FLOAT_EQ(ov.m_arrows[9].angle, 0.0f);
  OverlayViewer::UpdatePassArrow(10, at, dir, 0xFF, true);  // past the last: nothing
  OverlayViewer::SubNametag(2, "Name", 4);
  EXPECT_EQ(OverlayViewer::Nametag(2)->name, "Name");
  OverlayViewer::UpdateNametag(false, 2, at, 0.5f, 0, 0);
  EXPECT_TRUE(ov.m_nameTags[2].visible);
  OverlayViewer::DisableNametag(2);
  EXPECT_FALSE(ov.m_nameTags[2].visible);
  OverlayViewer::s_ov = saved;
}

}  // namespace
