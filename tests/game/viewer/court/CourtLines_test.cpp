// The court lines built from the style rows: which lines exist, where their bands lie and which
// colours they take.
#include "game/viewer/court/CourtLines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "libraries/graphics/Mesh.h"
#include "libraries/graphics/Transform.h"

namespace {

constexpr float kH = 1.0f / 12.0f;  // half the 2-in line width

CourtLines::CourtColorData Palette() {
  CourtLines::CourtColorData c;
  for (int i = 0; i < 17; ++i) c.color[i] = ColorRGB(float(i) / 20.0f, 0.5f, 1.0f - float(i) / 20.0f);
  return c;
}

const Vec3 &V(const CourtLines &lines, CourtLines::Line line, int i) {
  return lines.mesh(line)->positions()[size_t(i)];
}

// The centre of the band between vertex pair k.
Vec3 Mid(const CourtLines &lines, CourtLines::Line line, int k) {
  return (V(lines, line, 2 * k) + V(lines, line, 2 * k + 1)) * 0.5f;
}

TEST(CourtLines, PrimitivesAlternateBetweenTheBandsEdges) {
  const CourtLines::CourtColorData colors = Palette();
  const CourtLines lines(11, 0, &colors);
  int n = 0;
  const auto x = lines.xLineVerts(Vec2(47.0f, 8.0f), -19.0f, 4, &n);
  ASSERT_EQ(n, 10);
  EXPECT_EQ(x[0], Vec3(47.0f, 0.0f, 8.0f - kH));
  EXPECT_EQ(x[1], Vec3(47.0f, 0.0f, 8.0f + kH));
  EXPECT_FLOAT_EQ(x[9].x, 28.0f);
  const auto z = lines.zLineVerts(Vec2(34.0f, 5.0f), -0.5f, 1, &n, 1.0f);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(z[0], Vec3(33.5f, 0.0f, 5.0f));
  EXPECT_EQ(z[3], Vec3(34.5f, 0.0f, 4.5f));
  // An end angle below the start runs the arc backwards.
  const auto a = lines.arcVerts(Vec2(0.0f, 0.0f), 10.0f, 180.0f, 90.0f, 2, &n);
  ASSERT_EQ(n, 6);
  EXPECT_NEAR(a[0].x, -(10.0f - kH), 1e-4f);
  EXPECT_NEAR(a[5].z, 10.0f + kH, 1e-4f);
  EXPECT_NEAR(a[2].x, -(10.0f - kH) * std::cos(0.785398f), 1e-4f);
  for (const Vec3 &v : a) EXPECT_EQ(v.y, 0.0f);
}

TEST(CourtLines, TheThreePointArcMeetsItsCornerLines) {
  const CourtLines::CourtColorData colors = Palette();
  const CourtLines lines(11, 0, &colors);
  // Arc of 24 segments, then two corner bands of 2.
  ASSERT_EQ(lines.mesh(CourtLines::ThreePoint)->vertexCount(), 50 + 6 + 6);
  for (int end : {0, 24}) {
    const Vec3 p = Mid(lines, CourtLines::ThreePoint, end);
    EXPECT_NEAR(p.x, 33.17f, 0.02f);
    EXPECT_NEAR(std::fabs(p.z), 22.0f, 0.05f);
  }
  EXPECT_LT(Mid(lines, CourtLines::ThreePoint, 0).z, 0.0f);  // from 248.7 down through 180
  EXPECT_NEAR(Mid(lines, CourtLines::ThreePoint, 12).x, 41.75f - 23.541f - kH, 1e-3f);
  const Vec3 cornerEnd = Mid(lines, CourtLines::ThreePoint, 25 + 2);
  EXPECT_NEAR(cornerEnd.x, 47.0f - kH - 13.8f, 1e-4f);
}

TEST(CourtLines, WhichLinesEachCourtBuilds) {
  struct Case {
    int court;
    bool college, keyTabs, dashRails, laneOutline;
    int laneVertices, borderVertices, dashVertices, arcVertices;
  } const cases[] = {
      // Court 11: the baseline runs under the key, in the lane-line mesh.
      {11, false, false, false, false, 4 * 10 + 10, 2 * 18 + 2 * 10, 6 * 6 + 2 * 10, 42 + 2 * 4},
      // Court 23: college line and key tabs; the free-throw extension adds two ends to the lanes.
      {23, true, true, false, false, 4 * 10 + 2 * 4, 2 * 18 + 3 * 10, 6 * 6 + 2 * 10, 42 + 2 * 4},
      // Court 24: the dashed circle is one solid arc.
      {24, false, false, false, true, 4 * 10, 2 * 18 + 3 * 10, 50, 42 + 2 * 4},
      // Court 7: the two marks at x = 34 belong to the dashed circle.
      {7, false, false, false, true, 4 * 10 + 2 * 4, 2 * 18 + 3 * 10, 2 * 4 + 6 * 6 + 2 * 10, 42},
      // Court 6: dash rails and outlines.
      {6, false, false, true, true, 4 * 10 + 2 * 4, 2 * 18 + 3 * 10, 6 * 6 + 2 * 10, 42 + 2 * 4},
  };
  const CourtLines::CourtColorData colors = Palette();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "court " << c.court);
    const CourtLines lines(c.court, 0, &colors);
    EXPECT_EQ(lines.mesh(CourtLines::CollegeLine) != nullptr, c.college);
    EXPECT_EQ(lines.mesh(CourtLines::KeyTabs) != nullptr, c.keyTabs);
    EXPECT_EQ(lines.mesh(CourtLines::DashRails) != nullptr, c.dashRails);
    EXPECT_EQ(lines.mesh(CourtLines::LaneLines)->vertexCount(), c.laneVertices);
    EXPECT_EQ(lines.mesh(CourtLines::Border)->vertexCount(), c.borderVertices);
    EXPECT_EQ(lines.mesh(CourtLines::DashCircle)->vertexCount(), c.dashVertices);
    EXPECT_EQ(lines.mesh(CourtLines::RestrictedArc)->vertexCount(), c.arcVertices);
    // The lane lines kept are the thin ones drawn over their outline.
    const Vec3 &lane0 = V(lines, CourtLines::LaneLines, 0), &lane1 = V(lines, CourtLines::LaneLines, 1);
    EXPECT_NEAR(lane1.z - lane0.z, 1.0f / 6.0f, 1e-5f);
    // The half holds the lines, the root the centre line, entry marks, half and mirror.
    EXPECT_EQ(lines.root()->childCount(), 4);
    EXPECT_EQ(lines.mesh(CourtLines::CenterLine)->parent(), lines.root());
    EXPECT_EQ(lines.mesh(CourtLines::EntryMarks)->parent(), lines.root());
    EXPECT_EQ(lines.mesh(CourtLines::Border)->parent(), lines.half());
    auto *mirror = dynamic_cast<IeTransform *>(lines.mirror());
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->scale(), Vec3(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(mirror->childCount(), lines.half()->childCount());
  }
}

TEST(CourtLines, CourtTwentyThreesKeyTabsAndLaneMarks) {
  const CourtLines::CourtColorData colors = Palette();
  const CourtLines lines(23, 0, &colors);
  // Tabs at 33, 36, 40, 39, 30 on the +z side, starting an inch further out.
  const float xs[5] = {33.0f, 36.0f, 40.0f, 39.0f, 30.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Mid(lines, CourtLines::KeyTabs, 2 * i).x, xs[i], 1e-5f);
    EXPECT_NEAR(Mid(lines, CourtLines::KeyTabs, 2 * i).z, 6.0f + kH + 1.0f / 12.0f, 1e-5f);
  }
  EXPECT_NEAR(Mid(lines, CourtLines::KeyMarks, 0).z, 8.0f + kH + 1.0f / 12.0f, 1e-5f);
  // The tabs take the lane-line colour on this court.
  EXPECT_EQ(lines.colors().color[12], colors.color[2]);
  // The free-throw line is 12 ft plus the line width.
  const auto &ft = lines.mesh(CourtLines::FreeThrowLine)->positions();
  EXPECT_NEAR(ft.back().z - ft.front().z, 12.0f + 2.0f * kH, 1e-4f);
}

TEST(CourtLines, ColoursAndFadesFollowTheCourt) {
  const CourtLines::CourtColorData colors = Palette();
  const ColorRGB floor = colors.color[16];
  {
    const CourtLines lines(24, 0, &colors);  // the restricted arc in the three-point colour
    EXPECT_EQ(lines.colors().color[15], colors.color[8]);
  }
  {
    const CourtLines lines(7, 0, &colors);  // the dashed circle fades into the floor
    EXPECT_EQ(lines.fadeColor(CourtLines::FadeDashCircle), floor);
  }
  {
    const CourtLines lines(10, 0, &colors);  // white arc
    EXPECT_EQ(lines.colors().color[15], ColorRGB(0.9f, 0.9f, 0.9f));
  }
  {
    const CourtLines lines(11, 0, &colors);
    EXPECT_EQ(lines.colors().color[15], colors.color[5]);
    EXPECT_EQ(lines.fadeColor(CourtLines::FadeFloor), floor);
    EXPECT_EQ(lines.lineFade(CourtLines::LaneLines), colors.color[10]);  // key fade: target 2
    EXPECT_EQ(lines.lineFade(CourtLines::Border), colors.color[9]);
  }
  {
    // Arena type 3 dims the floor target before anything is derived from it.
    const CourtLines lines(17, 3, &colors);
    const ColorRGB dim(0.7f * floor.r, 0.7f * floor.g, 0.42f * floor.b);
    EXPECT_EQ(lines.fadeColor(CourtLines::FadeFloor), dim);
    EXPECT_EQ(lines.lineFade(CourtLines::RestrictedArc), dim);  // arc fade column 0
  }
  {
    // Court 1 outlines its key with a 3.6-in floor-coloured band; the lane lines fade partly to the floor.
    const CourtLines lines(1, 0, &colors);
    EXPECT_FLOAT_EQ(lines.outlineWidth(), 0.3f);
    const ColorRGB key = colors.color[9];
    const ColorRGB mixed = floor * 0.25f + key * 0.75f;
    EXPECT_EQ(lines.lineFade(CourtLines::LaneLines), mixed);
  }
}

}  // namespace
