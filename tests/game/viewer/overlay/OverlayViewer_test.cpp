// The overlay viewer: which of its parts the viewer state lets draw, its bars' switches, and its
// entry points before it exists.
#include "game/viewer/overlay/OverlayViewer.h"

#include <gtest/gtest.h>

#include "libraries/math/Vec2.h"
#include "tests/game/viewer/overlay/overlay_fixture.h"

namespace {

using Overlay = overlay_test::OverlayRig;
using F = BaseViewer::StateFlag;

// Both rules are checked twice: the predicates directly, and for the tags through Draw as well. A
// user replay brings the tags back in a pause or a replay, but not the arrows, and a hero shot
// hides the tags even then. A camera cut hides neither.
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
  // Constructing an OverlayViewer makes it the current s_ov, so the earlier pointer is saved first
  // and put back at the end; otherwise s_ov would not return to what it was before the test.
  OverlayViewer *saved = OverlayViewer::s_ov;
  OverlayViewer ov;
  ov.m_nameTags = new NameTag[OverlayViewer::kTags];
  for (const Case &c : cases) {
    EXPECT_EQ(OverlayViewer::TagsShown(c.flags), c.tags) << c.flags;
    EXPECT_EQ(OverlayViewer::ArrowsShown(c.flags), c.arrows) << c.flags;
    // Draw follows the same rule: a shown tag ages a frame.
    BaseViewer::s_stateFlags = c.flags;
    // The update makes tag 3 visible again for each case. Its age is read only afterwards, so a
    // difference seen after Draw can come from drawing alone.
    ov.m_nameTags[3].update(true, 0.5f, 0.5f, 0.5f, 0, 0);
    const int age = ov.m_nameTags[3].m_age;
    ov.Draw();
    EXPECT_EQ(ov.m_nameTags[3].m_age != age, c.tags) << c.flags;
  }
  OverlayViewer::s_ov = saved;
}

// The bar goes through one full cycle: opened at full size for the first free throw, disabled when
// the state flag clears, then opened again minimised.
TEST_F(Overlay, TheFreeThrowBarStartsMinimisedAfterTheFirst) {
  OverlayViewer *saved = OverlayViewer::s_ov;
  const int firstDraw = OverlayViewer::s_ftFirstDraw;
  // Zero makes the coming free throw count as the first, whatever earlier tests left in this
  // static.
  OverlayViewer::s_ftFirstDraw = 0;
  OverlayViewer ov;
  ov.m_ftBar = new ReplayOvly("", 0.0f, true);
  // The shot counts from zero, so shot 1 of a total of 2 is labelled "2 of 2".
  ov.m_ftShot = 1, ov.m_ftTotal = 2;
  BaseViewer::s_stateFlags = F::StateManFreeThrow;
  ov.Update();
  EXPECT_FALSE(ov.m_ftBar->m_disabled);
  EXPECT_FALSE(ov.m_ftBar->m_minimised);
  EXPECT_STREQ(ov.m_ftBar->m_label, "2 of 2\n");
  BaseViewer::s_stateFlags = 0;
  ov.Update();
  EXPECT_TRUE(ov.m_ftBar->m_disabled);
  EXPECT_EQ(ov.m_ftBarState, 1);
  BaseViewer::s_stateFlags = F::StateManFreeThrow;
  ov.Update();
  EXPECT_TRUE(ov.m_ftBar->m_minimised);
  OverlayViewer::s_ov = saved;
  OverlayViewer::s_ftFirstDraw = firstDraw;
}

// The bar needs the replay, user replay and paused flags together. The vignette belongs to a
// replay the user does not control, so in these cases the two are never on at once.
TEST_F(Overlay, TheReplayBarShowsOnlyInAPausedUserReplay) {
  OverlayViewer *saved = OverlayViewer::s_ov;
  OverlayViewer ov;
  ov.m_replayBar = new ReplayOvly("", 0.0f, false);
  ov.m_vignette = new Vignette();
  ov.m_replayLabel = "Ball cam";
  const int state = OSD_Replay::g_ovlyState;
  // 0 is the state in which the user has the bar switched on. With 1 it would stay disabled
  // whatever the flags say, as the end of this test shows.
  OSD_Replay::g_ovlyState = 0;
  struct Case {
    uint64_t flags;
    bool bar, vignette;
  } cases[] = {{F::StateReplay, false, true},
               {F::StateReplay | F::StateUserReplay, false, false},
               {F::StateReplay | F::StateUserReplay | F::StatePaused, true, false}};
  for (const Case &c : cases) {
    BaseViewer::s_stateFlags = c.flags;
    ov.ReplayUpdate();
    EXPECT_EQ(!ov.m_replayBar->m_disabled, c.bar) << c.flags;
    EXPECT_EQ(ov.m_vignette->m_enabled != 0, c.vignette) << c.flags;
  }
  EXPECT_STREQ(ov.m_replayBar->m_label, "BALL CAM");
  // SELECT in the replay control hides it.
  OSD_Replay::g_ovlyState = 1;
  ov.ReplayUpdate();
  EXPECT_TRUE(ov.m_replayBar->m_disabled);
  OSD_Replay::g_ovlyState = state;
  // The flags are still those of the last case, a paused user replay. Update must leave both the
  // bar and the vignette off even so.
  ov.Update();
  EXPECT_FALSE(ov.m_vignette->m_enabled);
  EXPECT_TRUE(ov.m_replayBar->m_disabled);
  OverlayViewer::s_ov = saved;
}

TEST_F(Overlay, EntryPointsAreSafeBeforeTheViewerOrItsTagsExist) {
  OverlayViewer *saved = OverlayViewer::s_ov;
  const Vec2 at{0.5f, 0.5f}, dir{0.0f, 1.0f};
  // The first pass has no viewer at all, the second one whose tag and arrow arrays were never
  // made. The calls have to return quietly in both, and Nametag has to answer null.
  for (bool exists : {false, true}) {
    // s_ov is cleared before the viewer is made, because the constructor installs the new viewer
    // there.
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
  OverlayViewer::UpdatePassArrow(9, at, dir, 0xFF, false);
  EXPECT_TRUE(ov.m_arrows[9].m_on);
  // A direction of (0, 1) is the arrow's zero angle, so it is drawn unturned.
  EXPECT_FLOAT_EQ(ov.m_arrows[9].m_angle, 0.0f);
  OverlayViewer::DisablePassArrow(9);
  EXPECT_FALSE(ov.m_arrows[9].m_on);
  OverlayViewer::UpdatePassArrow(10, at, dir, 0xFF, true);  // past the last: nothing
  OverlayViewer::SubNametag(2, "Name", 4);
  EXPECT_STREQ(OverlayViewer::Nametag(2)->m_name, "Name");
  // The first argument is false here and the tag still becomes visible: any update shows it, and
  // DisableNametag is what hides it.
  OverlayViewer::UpdateNametag(false, 2, at, 0.5f, 0, 0);
  EXPECT_TRUE(ov.m_nameTags[2].m_visible);
  OverlayViewer::DisableNametag(2);
  EXPECT_FALSE(ov.m_nameTags[2].m_visible);
  OverlayViewer::s_ov = saved;
}

}  // namespace
