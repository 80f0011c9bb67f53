// The free-throw arc: the path and launch it computes, the markers' places and colours, the draw
// modes' counters, and the display that shapes and places it for the set piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "game/viewer/FreethrowGfx.h"
#include "game/viewer/court/ArcModel.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Skin.h"

namespace {

// The tests expect exactly this colour at the perfect spot; any slide toward yellow, orange or red
// means too little or too much power.
constexpr ColorRGB kGreen(0.0f, 1.0f, 0.0f);

// The arc of a free throw from 7 ft with the whole path carrying bubbles.
struct ShapedArc : ArcModel {
  // Construction leaves the cut-off at 0.5, which draws half the path's 30 points, so the tests
  // that count every bubble pair need it raised to 1.
  ShapedArc() : ArcModel(ArcBubbles, 20, 2.0f) {
    setDistance(13.75f);
    setHeights(7.0f, 12.5f, 10.5f);
    setCutoff(1.0f);
  }
};

// Matches whole entries of the recorded call list, so a name must be spelled exactly as the
// renderer logs it, arguments included: "flushQueue wait" is one entry.
int countCalls(const IeRenderVU &r, const std::string &name) {
  return int(std::count(r.calls().begin(), r.calls().end(), name));
}

TEST(ArcModel, ThePathRisesToTheApexAndEndsAtTheEndHeight) {
  ArcModel arc(ArcModel::ArcBubbles, 20, 2.0f);
  arc.setDistance(13.75f);
  arc.setHeights(7.0f, 12.5f, 10.5f);
  arc.calcPath();
  // On a parabola the horizontal distances either side of the apex go as the square roots of the
  // drops: a rise of 5.5 and a fall of 2 give 13.75 * 2.345 / (2.345 + 1.414) = 8.577.
  EXPECT_NEAR(arc.m_apexDistance, 8.577f, 0.001f);
  EXPECT_NEAR(arc.m_path[0].y, 7.0f, 1e-5f);
  EXPECT_NEAR(arc.m_path[29].y, 10.5f, 1e-3f);
  EXPECT_NEAR(arc.m_path[29].z, 13.75f, 1e-3f);
  const float highest = std::max_element(arc.m_path, arc.m_path + 30, [](auto &a, auto &b) { return a.y < b.y; })->y;
  // The looser tolerance is there because the path is 30 samples, and none of them has to land
  // exactly on the apex.
  EXPECT_NEAR(highest, 12.5f, 0.01f);
}

TEST(ArcModel, AnApexBelowTheEndIsRaisedAboveIt) {
  ArcModel arc(ArcModel::ArcBubbles, 20, 2.0f);
  arc.setDistance(13.75f);
  arc.setHeights(7.0f, 9.0f, 10.5f);
  arc.calcPath();
  // The apex asked for, 9, lies under the end height of 10.5, where no arc could come down to the
  // end; calcPath() moves it to 0.3 above the end.
  EXPECT_FLOAT_EQ(arc.m_apex, 10.8f);
}

TEST(ArcModel, TheLaunchFollowsThePowerFactorUnlessPerfect) {
  float perfectSpeed = 0, elevation = 0;
  {
    ArcModel arc(ArcModel::ArcBubbles, 20, 2.0f);
    arc.setDistance(13.75f);
    arc.setHeights(7.0f, 12.5f, 10.5f);
    // The factor of 0.5 would halve the speed if it counted; setPerfect(true) makes
    // getTrajectory() ignore it, so this speed is the reference for the cases below.
    arc.setPower(0, 0, 0.5f);
    arc.setPerfect(true);
    arc.getTrajectory(perfectSpeed, elevation);
    EXPECT_GT(perfectSpeed, 20.0f);
    EXPECT_GT(elevation, 30.0f);
    // A parabola rising 5.5 over 8.577 starts at atan(2 * 5.5 / 8.577), about 52 degrees, well
    // inside these bounds.
    EXPECT_LT(elevation, 70.0f);
  }
  // Factors close to 1 count as perfect: 1.01 and 0.9995 leave the speed alone, while 1.02 and 0.9
  // scale it by their own value. The elevation stays the same in each case.
  struct Case {
    float factor, scale;
  } const cases[] = {{1.01f, 1.0f}, {1.02f, 1.02f}, {0.9f, 0.9f}, {0.9995f, 1.0f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.factor);
    ArcModel arc(ArcModel::ArcBubbles, 20, 2.0f);
    arc.setDistance(13.75f);
    arc.setHeights(7.0f, 12.5f, 10.5f);
    arc.setPerfect(false);
    arc.setPower(0, 0, c.factor);
    arc.setDrawMode(ArcModel::DrawFix, 0);
    float speed = 0, e = 0;
    arc.getTrajectory(speed, e);
    EXPECT_NEAR(speed, perfectSpeed * c.scale, 1e-3f);
    EXPECT_NEAR(e, elevation, 1e-3f);
  }
}

TEST(ArcModel, AReleaseAtTheEndHeightHasNoPathAndHides) {
  ShapedArc arc;
  arc.setPerfect(true);
  float speed = 0, e = 0;
  // Taken while the heights still give a path, so there is a good launch to compare with once they
  // no longer do.
  arc.getTrajectory(speed, e);
  arc.setHeights(10.5f, 12.5f, 10.5f);
  arc.setDrawMode(ArcModel::DrawCycle, 0);
  arc.calcPath();
  EXPECT_EQ(arc.m_drawMode, ArcModel::DrawHidden);
  EXPECT_TRUE(std::isfinite(arc.m_path[10].y));
  float after = 0;
  arc.getTrajectory(after, e);
  // The failed calcPath() leaves the last good launch in place instead of a zero or a NaN.
  EXPECT_FLOAT_EQ(after, speed);
}

TEST(ArcModel, PowerOnePutsTheMarkerOnThePerfectSpotInGreenWithTheRing) {
  ShapedArc arc;
  arc.setPower(1.0f, 0.5f, 1.0f);
  arc.setDrawMode(ArcModel::DrawPower, 0);
  IeRenderVU r;
  arc.update();
  arc.draw(&r);
  EXPECT_EQ(arc.m_marker1, 105);
  EXPECT_FLOAT_EQ(arc.getBallPos(true), 0.125f);
  EXPECT_EQ(arc.getBallIndex(arc.getBallPos(true)), ArcModel::kPerfectIndex);
  EXPECT_EQ(arc.getBallColor(arc.getBallPos(true)), kGreen);
  // 30 bubble pairs, one marker each row and the ring on row true's.
  EXPECT_EQ(int(r.draws().size()), 60 + 2 + 1);
  // One flush for every pair (a short arc: the renderer keeps only so many calls).
  arc.setCutoff(0.2f);
  // Empties the recorded draws as well as the calls; otherwise the 63 draws of the first picture
  // would be added to the 15 expected here. A cut-off of 0.2 keeps 0.2 * 30 = 6 pairs.
  r.clearCalls();
  arc.draw(&r);
  EXPECT_EQ(int(r.draws().size()), 12 + 2 + 1);
  EXPECT_EQ(countCalls(r, "flushQueue wait"), 6 + 1);
  // Zero power still shows its marker, at the release end.
  arc.setPower(0.0f, -1.0f, 1.0f);
  arc.draw(&r);
  EXPECT_EQ(arc.m_marker1, 1);
  // The second row was given -1, yet its marker ends at 1 like the row given 0: negative power is
  // held at the release end.
  EXPECT_EQ(arc.m_marker2, 1);
}

TEST(ArcModel, ColoursRunFromRedThroughOrangeAndYellowToGreen) {
  ShapedArc arc;
  const ColorRGB orange(1.0f, 0.5f, 0.0f), red(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(arc.getBallColor(0.0f), orange);            // under-powered all the way
  EXPECT_EQ(arc.getBallColor(4.0f / 30.0f), kGreen);    // the perfect spot
  EXPECT_EQ(arc.getBallColor(1.0f), red);               // the far end
  // The over-powered range starts at 3.5 / 30 = 0.117, so 0.2 is only about 9% of the way into it
  // and green must stay above orange's 0.5.
  const ColorRGB near = arc.getBallColor(0.2f);         // just over: between yellow and orange
  EXPECT_GT(near.g, 0.5f);
  // Halfway through the over-powered range, at about 0.558, the colour is exactly orange; the
  // second half runs on to red.
  EXPECT_EQ(arc.getBallColor(3.5f / 30.0f + 0.5f * (1.0f - 3.5f / 30.0f)), orange);
}

TEST(ArcModel, CutOffDecidesTheBubbleRows) {
  ArcModel arc(ArcModel::ArcBubbles, 20, 2.0f);  // cut-off 0.5 after construction
  arc.setDrawMode(ArcModel::DrawCycle, 0);
  IeRenderVU r;
  arc.update();
  arc.draw(&r);
  // 15 pairs, then the two pulsing markers on the perfect spot with their rings.
  EXPECT_EQ(int(r.draws().size()), 30 + 4);
  // Position 0.9 would fall near bubble 27, but only 15 are shown at this cut-off, so the index
  // stops at the last of them, 14.
  EXPECT_EQ(arc.getBallIndex(0.9f), 14);
}

TEST(ArcModel, TheResultFadesAndHidesOnTheTwentyFirstDrawnFrame) {
  ShapedArc arc;
  arc.setDrawMode(ArcModel::DrawFix, 0);
  arc.setDrawMode(ArcModel::DrawResult, 0);
  IeRenderVU r;
  arc.update();
  // The fade advances with draw(), not update(), which runs just once here.
  for (int frame = 1; frame <= 20; ++frame) {
    arc.draw(&r);
    ASSERT_EQ(arc.m_drawMode, ArcModel::DrawResult) << frame;
  }
  arc.draw(&r);
  EXPECT_EQ(arc.m_drawMode, ArcModel::DrawHidden);
  r.clearCalls();
  arc.draw(&r);
  EXPECT_TRUE(r.draws().empty());
}

TEST(ArcModel, SpritesConvergeOnTheRimAndGrowTowardThePerfectSpot) {
  ShapedArc arc;
  arc.calcPath();
  // The two rows start 1.6 either side of the centre line and meet on it at the last point, 29.
  EXPECT_NEAR(arc.spritePosition(0, true).x, 1.6f, 1e-5f);
  EXPECT_NEAR(arc.spritePosition(0, false).x, -1.6f, 1e-5f);
  EXPECT_NEAR(arc.spritePosition(29, true).x, 0.0f, 1e-3f);
  // The expected sizes grow as 0.6 + 0.0375 * i * i, capped at 1 (index 4 would give 1.2), then
  // fall by 0.15 an index from 6 until they are back at 0.6 at index 8.
  const float sizes[] = {0.6f, 0.6375f, 0.75f, 0.9375f, 1.0f, 1.0f, 0.9f, 0.75f, 0.6f, 0.6f};
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(ArcModel::spriteSize(i, 1.0f), sizes[i], 1e-5f) << i;
}

TEST(ArcModel, FacingTheCameraTurnsTheSprites) {
  ArcModel arc(ArcModel::ArcBubbles, 20, 2.0f);
  arc.reOrient(Vec3(0, -0.3f, -1));
  // The camera's downward tilt, y = -0.3, has no effect on the yaw, which is in radians.
  EXPECT_NEAR(arc.m_yaw, -90.0f * 3.1415927f / 180.0f, 1e-5f);
  arc.reOrient(Vec3(0, -1, 0));  // straight down: no horizontal direction
  EXPECT_NEAR(arc.m_yaw, -270.0f * 3.1415927f / 180.0f, 1e-5f);
  arc.reOrient(Vec3(1, 0, 1));
  EXPECT_NEAR(arc.m_yaw, 3.0f * 3.1415927f / 4.0f, 1e-5f);
}

TEST(ArcModel, TheBeamAndTheRibbonFollowThePathOnTheirJointChain) {
  for (ArcModel::ArcType type : {ArcModel::ArcBeam, ArcModel::ArcRibbon}) {
    SCOPED_TRACE(int(type));
    ArcModel arc(type, 20, 2.0f);
    ASSERT_NE(arc.m_track, nullptr);
    ASSERT_NE(arc.m_trackSkin, nullptr);
    EXPECT_EQ(arc.m_track->tableSize(), 30);
    EXPECT_EQ(arc.m_track->jointAt(0)->name(), "track_root");
    EXPECT_EQ(arc.m_track->jointAt(9)->name(), "track9");
    // With 30 path points this is 8 vertices a point for the beam and 2 for the ribbon.
    EXPECT_EQ(arc.m_trackSkin->vertexCount(), type == ArcModel::ArcBeam ? 240 : 60);
    arc.setDistance(13.75f);
    arc.setHeights(7.0f, 12.5f, 10.5f);
    arc.setDrawMode(ArcModel::DrawCycle, 0);
    arc.update();
    IeRenderVU r;
    arc.draw(&r);  // rebuilds the path and poses the chain
    for (int j : {0, 8, 17, 29}) {
      // Row 3 of the world matrix holds the joint's translation, so columns 1 and 2 are its height
      // and its distance along the path.
      const Mat4 &w = arc.m_track->jointAt(j)->worldMatrix();
      EXPECT_NEAR(w(3, 1), arc.m_path[j].y, 1e-3f) << j;
      EXPECT_NEAR(w(3, 2), arc.m_path[j].z, 1e-3f) << j;
    }
  }
}

class FreethrowDisplay : public ::testing::Test {
 protected:
  // The flags are static and outlive the fixture: a pause or replay bit left set would stop the
  // arc drawing in later tests.
  void TearDown() override { BaseViewer::s_stateFlags = 0; }
  FreethrowGfx gfx;
};

TEST_F(FreethrowDisplay, TheArcIsShapedFromTheMirroredReleasePoint) {
  Vec3 release(342.0f, 84.0f, 12.0f);  // inches, facing the +x basket
  FreethrowGfx::SetRelease(release);
  // In feet the release is at 28.5 along the court and 1 to the side; the aim point is at 41.8
  // less an inch, so the distance is hypot(13.217, 1) = 13.254 and the heading below about 4.33
  // degrees.
  EXPECT_NEAR(gfx.m_distance, std::hypot(41.8f - 1.0f / 12.0f - 28.5f, 1.0f), 1e-4f);
  EXPECT_FLOAT_EQ(gfx.m_releaseHeight, 7.0f);
  EXPECT_NEAR(gfx.m_heading, std::asin(1.0f / gfx.m_distance) * 180.0f / 3.1415927f, 1e-3f);
  FreethrowGfx::SetArc(true, 8.0f, 1.0f);  // the other end: the same shape
  EXPECT_FLOAT_EQ(gfx.m_arc->m_apex, 10.5f);  // raised to 10, then to the end height
  EXPECT_FLOAT_EQ(gfx.m_arc->m_end.y, 10.5f);
  EXPECT_FLOAT_EQ(gfx.m_arc->m_distance, gfx.m_distance);
  EXPECT_EQ(gfx.m_otherEnd, 1);
}

TEST_F(FreethrowDisplay, AReleaseOnTheAimPointIsRefusedAndHidden) {
  Vec3 good(342.0f, 84.0f, 0.0f);
  FreethrowGfx::SetRelease(good);
  // Gets the arc showing first, so that the hidden mode checked at the end can only come from the
  // refused release.
  FreethrowGfx::CycleArc();
  const float distance = gfx.m_distance;
  // Straight under or over the aim point the horizontal distance is zero and the heading, a
  // division by it, has no value; the earlier distance is kept.
  Vec3 onAim((41.8f - 1.0f / 12.0f) * 12.0f, 84.0f, 0.0f);
  FreethrowGfx::SetRelease(onAim);
  EXPECT_FLOAT_EQ(gfx.m_distance, distance);
  EXPECT_EQ(gfx.m_arc->m_drawMode, ArcModel::DrawHidden);
}

TEST_F(FreethrowDisplay, PausesAndReplaysNeitherDrawNorCount) {
  gfx.Init();  // without a disc the arc's sprites are untextured
  Vec3 release(342.0f, 84.0f, 0.0f);
  FreethrowGfx::SetRelease(release);
  FreethrowGfx::SetArc(false, 12.5f, 1.0f);
  FreethrowGfx::DoneArc();
  for (uint64_t flag : {uint64_t(BaseViewer::StatePaused), uint64_t(BaseViewer::StateReplay)}) {
    BaseViewer::s_stateFlags = flag;
    gfx.Draw();
    EXPECT_EQ(gfx.m_arc->m_counter, 0);
  }
  BaseViewer::s_stateFlags = 0;
  gfx.Draw();
  // The count starts from 1 on the same object, so the two skipped draws left nothing behind.
  EXPECT_EQ(gfx.m_arc->m_counter, 1);
}

}  // namespace
