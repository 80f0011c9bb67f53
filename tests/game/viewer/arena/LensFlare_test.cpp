// Where a light lands on the screen, how strongly it flares and where its sprites go.
#include <gtest/gtest.h>

#include <cmath>

#include "game/viewer/arena/LensFlare.h"
#include "libraries/math/Mat4.h"

namespace {

// A screen transform that puts a point (x, y, z) at (x / z, y / z) pixels from the centre with
// w = z: what the renderer's transform does for a camera at the origin looking down +z.
Mat4 lookingDownZ() {
  Mat4 m = Mat4::IDENTITY;
  m(2, 2) = 1.0f;
  m(2, 3) = 1.0f;  // w = z
  m(3, 3) = 0.0f;
  return m;
}

TEST(LensFlareProjection, OnScreenWithinItsMarginOnlyAndInFrontOfTheCamera) {
  struct Case {
    Vec3 light;
    bool onScreen;
  };
  const Mat4 s = lookingDownZ();
  for (const Case &c : {Case{{0, 0, 10}, true},            // the centre
                        Case{{3500, 0, 10}, true},         // 350 px right: 670, inside the margin
                        Case{{3600, 0, 10}, false},        // 680: beyond it
                        Case{{0, -2500, 10}, true},        // y -26
                        Case{{0, -2600, 10}, false},       // y -36
                        Case{{0, 0, -10}, false}}) {       // behind the camera
    SCOPED_TRACE(c.light.x + c.light.y + c.light.z);
    LensFlare f(0, c.light);
    f.CalcArea(s);
    EXPECT_EQ(f.m_onScreen != 0, c.onScreen);
  }
  LensFlare f(0, {100, 50, 10});
  f.CalcArea(s);
  EXPECT_FLOAT_EQ(f.m_screenPosition.x, 330.0f);
  EXPECT_FLOAT_EQ(f.m_screenPosition.y, 229.0f);
}

TEST(LensFlareStrength, FullOnTheAxisNoneFrom47DegreesOff) {
  // The camera at the court centre's side looks along +z at a light 100 ft out along +z.
  const Vec3 eye(0, 0, -10), view(0, 0, 1);
  LensFlare straight(0, {0, 0, 100});
  straight.CalcStrength(eye, view);
  EXPECT_FLOAT_EQ(straight.m_strength, 1.0f);
  struct Case {
    float degrees;
    bool flares;
  };
  for (const Case &c : {Case{40.0f, true}, Case{46.0f, true}, Case{48.0f, false}, Case{90.0f, false}}) {
    SCOPED_TRACE(c.degrees);
    const float r = c.degrees * 3.14159265f / 180.0f;
    LensFlare f(0, eye + Vec3(std::sin(r), 0, std::cos(r)) * 100.0f);
    f.CalcStrength(eye, view);
    EXPECT_EQ(f.m_strength > 0.0f, c.flares) << f.m_strength;
  }
  // A light behind the court centre as seen along the view flares not at all, though the camera
  // looks straight at it.
  LensFlare behind(0, {0, 0, -5});
  behind.CalcStrength(Vec3(0, 0, -20), view);
  EXPECT_FLOAT_EQ(behind.m_strength, 0.0f);
}

TEST(LensFlareSeries, TheSpritesRunThroughTheCentreToTwoPointThreeTimesTheLightsDistance) {
  LensFlare f(0, {});
  f.update(nullptr);
  EXPECT_EQ(f.m_elements, LensFlare::kElements);
  f.m_screenPosition = Vec3(420, 124, 0.5f);
  f.CalcSeries();
  EXPECT_FLOAT_EQ(f.m_elementPosition[0].x, 420.0f);
  EXPECT_FLOAT_EQ(f.m_elementPosition[1].x, 420.0f);
  // 100 px right of and above the centre: the last sprite 230 px back across it.
  EXPECT_NEAR(f.m_elementPosition[9].x, 420.0f - 230.0f, 1e-3f);
  EXPECT_NEAR(f.m_elementPosition[9].y, 124.0f + 230.0f, 1e-3f);
  EXPECT_NEAR(f.m_elementPosition[5].x, 420.0f - 0.6f * 230.0f, 1e-3f);
  // A glare is one sprite on the light; its page region follows its number's parity.
  LensFlare glare(5, {});
  glare.m_kind = LensFlare::Glare;
  glare.update(nullptr);
  EXPECT_EQ(glare.m_elements, 1);
  glare.m_screenPosition = Vec3(10, 20, 0);
  glare.CalcSeries();
  EXPECT_FLOAT_EQ(glare.m_elementPosition[0].x, 10.0f);
  EXPECT_EQ(glare.GlareRegion(), 2);
  EXPECT_EQ(LensFlare(4, {}).GlareRegion(), 0);
  EXPECT_EQ(glare.m_cellColumn, 1);
  EXPECT_EQ(glare.m_cellRow, 1);
}

TEST(FlareManager, HoldsThirtyTwoAndCountsTheFlaresOnScreen) {
  FlareMgr mgr;
  for (int i = 0; i < 34; ++i) {
    auto *f = new LensFlare(i, {float(i % 2 ? 0 : 5000), 0, 100});
    mgr.addFlare(f);
    if (i >= FlareMgr::kMaxFlares) delete f;  // refused: still the caller's
  }
  EXPECT_EQ(mgr.m_count, FlareMgr::kMaxFlares);
  // Odd numbers lie on the view axis; even ones far off it, where they do not flare.
  EXPECT_EQ(mgr.CalcSampAreas(lookingDownZ(), Vec3(0, 0, -10), Vec3(0, 0, 1)), 16);
}

}  // namespace
