#include "game/viewer/camera/CameraView.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <string>

#include "game/viewer/BaseViewer.h"
#include "libraries/graphics/Camera.h"
#include "libraries/math/Vec4.h"

namespace {

void ExpectNear(const Vec3 &a, const Vec3 &b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

void ExpectRow(const t_CamDef &got, const t_CamDef &want) {
  SCOPED_TRACE(want.m_name);
  EXPECT_EQ(got.m_type, want.m_type);
  EXPECT_EQ(got.m_index, want.m_index);
  EXPECT_EQ(std::string(got.m_name), want.m_name);
  const Vec3 t_CamDef::*vectors[] = {&t_CamDef::m_pos,     &t_CamDef::m_refA,      &t_CamDef::m_refB,
                                     &t_CamDef::m_siteMin, &t_CamDef::m_siteMax,   &t_CamDef::m_deadMin,
                                     &t_CamDef::m_deadMax, &t_CamDef::m_camScalar, &t_CamDef::m_siteScalar};
  for (auto v : vectors) EXPECT_EQ(got.*v, want.*v) << "vector " << (&(want.*v) - &want.m_pos);
  EXPECT_FLOAT_EQ(got.m_zoom, want.m_zoom);
  EXPECT_FLOAT_EQ(got.m_fov, want.m_fov);
  EXPECT_FLOAT_EQ(got.m_zoomRange, want.m_zoomRange);
  EXPECT_FLOAT_EQ(got.m_unread, want.m_unread);
  EXPECT_FLOAT_EQ(got.m_closeUpZoom, want.m_closeUpZoom);
  EXPECT_EQ(got.m_hideSupports, want.m_hideSupports);
  EXPECT_EQ(got.m_otherBasket, want.m_otherBasket);
  EXPECT_EQ(got.m_mirror, want.m_mirror);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(got.m_axisMode[i], want.m_axisMode[i]) << "axis " << i;
  EXPECT_EQ(got.m_mode, want.m_mode);
}

// A handful of rows of each of the table's three parts, as the placements are written down.
TEST(CamTableTest, RowsAsWritten) {
  const struct {
    int row;
    t_CamDef def;
  } rows[] = {
      {0, {1, 0, "Press", {0, 256, 640}, {-60, 40, -32}, {60, 40, -32}, {-450, -1000, -278}, {450, 1000, 300},
           {0, 0, 0}, {0, 0, 0}, {0.75f, 0, 0.5f}, {1, 0.25f, 1}, 128, 45, 100, 0.015625f, 256, 0, 0, 0, {1, 2, 1}, 1}},
      {5, {1, 5, "Classic", {-413, 424, 708}, {-100, 40, 0}, {100, 40, 0}, {-418, -1000, -180}, {470, 1000, 206},
           {0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0.25f, 1}, 100, 45, 170, 0.0136719f, 384, 0, 0, 0, {1, 2, 1}, 1}},
      {7, {1, 7, "Overhead", {-128, 800, 0}, {-100, 40, 0}, {100, 40, 0}, {-468, -1000, -300}, {468, 1000, 300},
           {0, 0, -50}, {0, 0, 50}, {1, 0, 1}, {1, 0, 0.5f}, 0, 40, 180, 0.0078125f, 512, 0, 0, 0, {1, 2, 1}, 1}},
      {8, {1, 8, "Shooter", {20, 0, 420}, {540, 50, 0}, {-540, 50, 0}, {-560, -1000, -336}, {560, 1000, 336},
           {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, 45, 80, 0.015625f, 256, 1, 1, 1, {1, 1, 1}, 3}},
      {9, {15, 0, "AboveNetMd", {516, 180, 0}, {-340, 60, 0}, {340, 60, 0}, {-480, 0, -100}, {480, 300, 100},
           {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 156, 55, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1}},
      {14, {15, 5, "LoSlashMd", {744, 180, 480}, {-445, 60, 12}, {445, 60, 12}, {-650, 0, -300}, {650, 300, 300},
            {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 170, 50, 0, 0, 0, 0, 0, 0, {2, 2, 2}, 1}},
      {21, {15, 12, "POV", {-1872, 1020, 996}, {0, 96, 0}, {0, 96, 0}, {-650, 0, -300}, {650, 300, 300},
            {0, 0, 0}, {0, 0, 0}, {0.75f, 0, 0.5f}, {1, 1, 1}, 0, 40, 0, 0, 0, 0, 0, 1, {2, 2, 2}, 1}},
      {22, {15, 13, "Rafter", {256, 1300, 1550}, {0, 48, 0}, {0, 48, 0}, {-564, -1000, -300}, {564, 1000, 300},
            {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0, 45, 256, 0.03125f, 256, 0, 0, 0, {2, 2, 2}, 2}},
      {24, {7, 7, "Substitution", {128, 0, 208}, {0, 56, 0}, {0, 48, 0}, {-574, -1000, -342}, {574, 1000, 342},
            {0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 1}, -256, 30, 256, 0.03125f, 256, 0, 0, 0, {2, 1, 2}, 2}},
      {26, {4, 0, "Inbound", {-475, 144, 0}, {-96, 48, 0}, {96, 48, 0}, {-564, -1000, -300}, {564, 1000, 300},
            {0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0.25f, 0.675781f}, -100, 45, 256, 0.015625f, 256, 1, 1, 1, {1, 2, 1}, 1}},
      {28, {8, 8, "HumanFreethrow", {2, -90, 570}, {-550, 66, 0}, {550, 66, 0}, {-560, 0, 0}, {560, 240, 0},
            {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 414, 70, 0, 0.01f, 0, 1, 1, 1, {1, 1, 1}, 2}},
      {29, {10, 11, "Pullback", {0, 280, 704}, {0, 70, 0}, {0, 70, 0}, {-450, -1000, -278}, {450, 1000, 300},
            {0, 0, 0}, {0, 0, 0}, {1, 0, 1}, {1, 0, 1}, 256, 45, 256, 0.03125f, 256, 0, 0, 0, {2, 2, 2}, 1}},
  };
  for (const auto &r : rows) ExpectRow(CameraView::s_CamTable[r.row], r.def);
}

// Each kind's rows are numbered in table order: the game presets 0-8, the replay presets 0-13.
TEST(CamTableTest, KindsAndNumbers) {
  std::set<std::string> names;
  for (int row = 0; row < CameraView::kTableRows; ++row) {
    const t_CamDef &def = CameraView::s_CamTable[row];
    names.insert(def.m_name);
    if (row <= 8) {
      EXPECT_EQ(def.m_type, 1) << row;
      EXPECT_EQ(def.m_index, row);
    } else if (row <= 22) {
      EXPECT_EQ(def.m_type, 15) << row;
      EXPECT_EQ(def.m_index, row - 9);
    }
    EXPECT_TRUE(def.m_mode >= 1 && def.m_mode <= 3) << row;
  }
  EXPECT_EQ(names.size(), size_t(CameraView::kTableRows));
  const int setPieces[][3] = {{23, 5, 5}, {24, 7, 7}, {25, 3, 3}, {26, 4, 0}, {27, 4, 1}, {28, 8, 8}, {29, 10, 11}};
  for (const auto &p : setPieces) {
    EXPECT_EQ(CameraView::s_CamTable[p[0]].m_type, p[1]) << p[0];
    EXPECT_EQ(CameraView::s_CamTable[p[0]].m_index, p[2]) << p[0];
  }
}

// A view looking at a point the test moves, like the game camera following the ball.
class BallView : public CameraView {
 public:
  void UpdateTarget(Vec3 &t) override {
    order += 'T';
    t = ball;
  }
  void GetCamPos(Vec3 &pos, float &zoom, float &fov) override {
    order += 'P';
    CameraView::GetCamPos(pos, zoom, fov);
  }
  Vec3 ball;
  std::string order;
};

class CameraViewTest : public ::testing::Test {
 protected:
  void SetUp() override { m_flags = BaseViewer::s_stateFlags; }
  void TearDown() override { BaseViewer::s_stateFlags = m_flags; }

  static void AddRows(CameraView &view, int first, int last) {
    for (int row = first; row <= last; ++row) view.AddInstance(CameraView::s_CamTable[row]);
  }
  // Selects and cuts to the view, as the director does.
  static void CutTo(CameraView &view, int instance) {
    view.Select(instance);
    view.ComputeDelta(true);
  }
  static void Step(CameraView &view, int frames, bool render = true) {
    for (int i = 0; i < frames; ++i) view.Update(false, render);
  }
  static bool CutFlag() { return (BaseViewer::s_stateFlags & BaseViewer::StateCameraCut) != 0; }

  uint64_t m_flags = 0;
};

TEST_F(CameraViewTest, SelectLoadsTheRow) {
  BallView view;
  AddRows(view, 0, 8);
  view.Select(7);
  EXPECT_EQ(view.m_instance, 7);
  EXPECT_EQ(view.m_pos, Vec3(-128, 800, 0));
  EXPECT_EQ(view.m_mode, 1);
  EXPECT_EQ(view.m_relative, 1);
  EXPECT_EQ(view.m_aimAtReference, 0);
  EXPECT_FLOAT_EQ(view.m_fov, 40.0f);
  EXPECT_FLOAT_EQ(view.m_closeUpZoom, 512.0f);
  EXPECT_FLOAT_EQ(view.m_zoomRange, 180.0f);
  // Mode 3 is kept as a polar view aiming at the reference point.
  view.Select(8);
  EXPECT_EQ(view.m_mode, 2);
  EXPECT_EQ(view.m_aimAtReference, 1);
  EXPECT_EQ(view.m_refA, Vec3(540, 50, 0));
  EXPECT_EQ(view.m_hideSupports, 1);
  EXPECT_EQ(view.m_mirror, 1);
  view.Select(3);
  EXPECT_EQ(view.m_mode, 2);
  EXPECT_EQ(view.m_aimAtReference, 0);
  // Absolute axes only: not relative.
  BallView presets;
  AddRows(presets, 9, 22);
  presets.Select(0);
  EXPECT_EQ(presets.m_relative, 0);
}

// Loading a row with place is a cut to it.
TEST_F(CameraViewTest, SetCamWithPlaceCutsToTheRow) {
  BallView view;
  BaseViewer::s_stateFlags = 0;
  view.m_target = {0, 10, 0};
  view.SetCam(CameraView::s_CamTable[25], true);  // "Tipoff", polar
  EXPECT_TRUE(CutFlag());
  EXPECT_EQ(CameraView::s_targPhys.m_cartesian, 0);
  EXPECT_EQ(CameraView::s_targPhys.m_polar, Vec3(15, 0, 300));
  EXPECT_EQ(CameraView::s_deltaPhys.m_atRest, 1);
  EXPECT_EQ(CameraView::s_finalPhys.m_cartesian, 0);
}

// An instance outside the list keeps the previous row's values; a negative one also keeps the
// selected instance.
TEST_F(CameraViewTest, InstanceNotAvailable) {
  const struct {
    int instance, kept;
  } cases[] = {{9, 9}, {31, 31}, {-1, 2}, {INT_MIN, 2}};
  for (const auto &c : cases) {
    BallView view;
    AddRows(view, 0, 8);
    view.Select(2);
    ::testing::internal::CaptureStdout();
    view.Select(c.instance);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "cv: instance not available " + std::to_string(c.instance) + "\n");
    EXPECT_EQ(view.m_instance, c.kept);
    EXPECT_EQ(view.m_pos, Vec3(0, 248, 636));
    EXPECT_FLOAT_EQ(view.m_zoomRange, 60.0f);
  }
}

TEST_F(CameraViewTest, InstanceListHoldsThirtyTwo) {
  BallView view;
  for (int i = 0; i < CameraView::kMaxInstances; ++i) view.AddInstance(CameraView::s_CamTable[i % 30]);
  ::testing::internal::CaptureStdout();
  view.AddInstance(CameraView::s_CamTable[0]);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "cv: no room for more than 32 instances\n");
  EXPECT_EQ(view.m_numInstances, 32);
  view.Select(31);
  EXPECT_EQ(view.m_pos, CameraView::s_CamTable[1].m_pos);
}

// "Overhead": |z| <= 50 is the dead zone, farther is moved 50 towards zero and halved; y is
// flattened; the site box clamps.
TEST_F(CameraViewTest, OverheadDeadZone) {
  BallView view;
  AddRows(view, 0, 8);
  view.Select(7);
  const struct {
    Vec3 in, out;
  } cases[] = {{{0, 40, 30}, {0, 0, 0}},        {{0, 40, 50}, {0, 0, 0}},       {{0, 40, -50}, {0, 0, 0}},
               {{0, 40, 130}, {0, 0, 40}},      {{0, 40, -130}, {0, 0, -40}},   {{100, 40, 50.5f}, {100, 0, 0.25f}},
               {{600, 40, 1000}, {468, 0, 300}}, {{-900, 99, -700}, {-468, 0, -300}}};
  for (const auto &c : cases) {
    Vec3 t = c.in;
    view.SetTarget(t);
    EXPECT_EQ(t, c.out) << c.in.x << "," << c.in.z;
    EXPECT_EQ(view.m_target, c.out);
  }
}

// The target history holds a point that moved less than sqrt(20) over the last 14 samples
// (ignoring rises below 2 and every fall) and leads a faster one by 7/15 of its movement.
TEST_F(CameraViewTest, TargetHistory) {
  BallView view;
  AddRows(view, 23, 23);  // a wide site box, unit scalars
  view.Select(0);
  // Filled with the point while the history is off, so that it starts from rest.
  auto prime = [&view](const Vec3 &p) {
    view.m_useHistory = 0;
    view.ball = p;
    view.ResetSiteHistory();
    view.m_useHistory = 1;
  };
  const struct {
    Vec3 in, out;
  } held[] = {{{1, 101.9f, 2}, {0, 100, 0}}, {{4, 100, 0}, {0, 100, 0}}, {{0, 50, 0}, {0, 100, 0}}};
  for (const auto &c : held) {
    prime({0, 100, 0});
    Vec3 t = c.in;
    view.SetTarget(t);
    EXPECT_EQ(t, c.out);
  }
  // One inch a frame along x: held for four samples, then ahead by 7/15 of the distance to the
  // sample 14 steps back.
  prime({0, 100, 0});
  for (int k = 1; k <= 20; ++k) {
    Vec3 t(float(k), 100, 0);
    view.SetTarget(t);
    if (k <= 4) {
      EXPECT_EQ(t, Vec3(0, 100, 0)) << k;
    } else {
      const float back = k < 15 ? 0.0f : float(k - 14);
      EXPECT_NEAR(t.x, k + (k - back) * 0.4666667f, 1e-4f) << k;
    }
  }
  // A rise of 5 counts.
  prime({0, 100, 0});
  Vec3 up(0, 105, 0);
  view.SetTarget(up);
  EXPECT_NEAR(up.y, 105 + 5 * 0.4666667f, 1e-4f);
}

// Axis flags (1, 2, 1) with camera scalar (0.75, 0, 0.5): x follows three quarters of the look-at
// x, z half of its z, the height stays.
TEST_F(CameraViewTest, RelativeAxesFollowTheTarget) {
  BallView view;
  AddRows(view, 0, 8);
  view.ball = {200, 40, 100};
  CutTo(view, 0);
  Step(view, 120);
  const Vec3 t = CameraView::s_finalPhys.m_target;
  ExpectNear(t, {200, 10, 100}, 0.11f);  // y scaled by 0.25
  ExpectNear(CameraView::s_finalPhys.m_pos, Vec3(0.75f * t.x, 256, 640 + 0.5f * t.z), 1e-3f);
}

// The target is asked for before the position, in both steps.
TEST_F(CameraViewTest, TargetBeforePosition) {
  BallView view;
  AddRows(view, 0, 8);
  view.Select(0);
  view.order.clear();
  view.ComputeDelta(true);
  view.Update(false, true);
  EXPECT_EQ(view.order, "TPTP");
}

// A cut: the frame shows the new camera, nothing is in transit, the cut flag is set.
TEST_F(CameraViewTest, CutLeavesNoTransition) {
  BallView view;
  AddRows(view, 0, 8);
  view.ball = {-100, 40, 50};
  CutTo(view, 1);
  Step(view, 90);
  view.ball = {300, 40, -80};
  BaseViewer::s_stateFlags = 0;
  CutTo(view, 6);
  EXPECT_TRUE(CutFlag());
  EXPECT_FALSE(CameraView::IsInTransit());
  view.Update(false, true);
  EXPECT_FALSE(CameraView::IsInTransit());
  const Vec3 t(300, 10, -80);
  EXPECT_EQ(CameraView::s_finalPhys.m_target, t);
  ExpectNear(CameraView::s_finalPhys.m_pos, Vec3(0.25f * 300, 256, 600 + 0.5f * -80), 1e-4f);
  EXPECT_FLOAT_EQ(CameraView::s_finalPhys.m_zoomFov.x, 300.0f);
  EXPECT_FLOAT_EQ(BaseViewer::s_camera.horizontalFov(), 55.0f);
  // Once the ball moves again the target spring is in transit.
  view.ball = {0, 40, 0};
  view.Update(false, true);
  EXPECT_TRUE(CameraView::IsInTransit());
}

TEST_F(CameraViewTest, SnapPlacesTheSpringsAtTheNextUpdate) {
  BallView view;
  AddRows(view, 0, 8);
  view.ball = {0, 40, 0};
  CutTo(view, 0);
  Step(view, 30);
  view.ball = {400, 40, 200};
  view.Snap();
  BaseViewer::s_stateFlags = 0;
  view.Update(false, true);
  EXPECT_TRUE(CutFlag());
  EXPECT_EQ(view.m_snapPending, 0);
  EXPECT_EQ(CameraView::s_finalPhys.m_target, Vec3(400, 10, 200));
}

// Headings 170 and -170 lie 20 degrees apart: the glide swings through 180, never through 0.
TEST_F(CameraViewTest, GlideTakesTheShortWayRound) {
  t_CamDef from = CameraView::s_CamTable[22];  // a polar row
  from.m_pos = {20, 170, 500};
  t_CamDef to = from;
  to.m_pos = {20, -170, 500};
  BallView a, b;
  a.AddInstance(from);
  b.AddInstance(to);
  a.ball = b.ball = {0, 40, 0};
  CutTo(a, 0);
  Step(a, 30);
  auto heading = [] {
    return CameraPhysic::CartesianToPolar(CameraView::s_finalPhys.m_pos, CameraView::s_finalPhys.m_target).y;
  };
  EXPECT_NEAR(heading(), 170.0f, 1e-3f);
  BaseViewer::s_stateFlags = 0;
  b.Select(0);
  b.ComputeDelta(false);
  EXPECT_FALSE(CutFlag());
  EXPECT_TRUE(CameraView::s_deltaPhys.m_cartesian == 0 && CameraView::s_finalPhys.m_cartesian == 0);
  float swung = 0.0f, last = heading();
  for (int i = 0; i < 240; ++i) {
    b.Update(false, true);
    const float h = heading();
    if (i == 0) {
      EXPECT_NEAR(h, 170.0f, 2.0f);  // the first frame still shows the old camera
      EXPECT_TRUE(CameraView::IsInTransit());
    }
    EXPECT_GE(std::fabs(h), 169.5f) << i;
    swung += std::fabs(ClampDirection(h - last));
    last = h;
  }
  EXPECT_NEAR(swung, 20.0f, 0.2f);
  EXPECT_NEAR(last, -170.0f, 0.2f);
  EXPECT_FALSE(CameraView::IsInTransit());  // the delta keeps only its residue
}

TEST_F(CameraViewTest, UpdateWithoutRenderLeavesTheSceneCamera) {
  BallView view;
  AddRows(view, 0, 8);
  view.ball = {0, 40, 0};
  CutTo(view, 0);
  Step(view, 10);
  const Vec3 location = BaseViewer::s_camera.location();
  const Vec3 target = CameraView::s_finalPhys.m_target;
  view.ball = {300, 40, 200};
  Step(view, 10, false);
  EXPECT_NE(CameraView::s_finalPhys.m_target, target);
  EXPECT_EQ(BaseViewer::s_camera.location(), location);
}

// Stepped for a few seconds behind a moving ball, the view hands the scene camera a frame in
// which the look-at point projects to the centre of the 640 x 448 picture.
TEST_F(CameraViewTest, TargetLandsAtThePictureCentre) {
  for (int preset : {0, 3, 5, 7, 8}) {
    SCOPED_TRACE(preset);
    BallView view;
    AddRows(view, 0, 8);
    view.ball = {0, 40, 0};
    CutTo(view, preset);
    for (int f = 0; f < 120; ++f) {
      const float a = f * 0.05f;
      view.ball = {300 * std::sin(a), 40 + 30 * std::fabs(std::sin(3 * a)), 150 * std::cos(a)};
      view.Update(false, true);
    }
    const IeCamera &camera = BaseViewer::s_camera;
    const Vec4 eye = Vec4(CameraView::s_finalPhys.m_target * (1.0f / 12.0f)) * camera.viewMatrix();
    ASSERT_GT(eye.z, 0.0f);
    const Vec4 clip = eye * camera.cullMatrix();
    EXPECT_NEAR(320.0f + 320.0f * clip.x / clip.w, 320.0f, 1.0f);
    EXPECT_NEAR(224.0f + 224.0f * clip.y / clip.w, 224.0f, 1.0f);
    EXPECT_FLOAT_EQ(camera.horizontalFov(), CameraView::s_finalPhys.m_zoomFov.y);
  }
}

TEST_F(CameraViewTest, HeadingForTheControls) {
  BallView view;
  AddRows(view, 0, 8);
  view.ball = {0, 40, 0};
  CutTo(view, 0);
  view.Update(false, true);
  EXPECT_FLOAT_EQ(CameraView::GetDir(), 180.0f);  // the press row looks towards -z
}

}  // namespace
