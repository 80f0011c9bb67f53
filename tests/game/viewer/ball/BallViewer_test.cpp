/*
 * Tests the ball from its geometry up to the draws it causes: the sphere meshes and their colours,
 * the state a ball is placed from, and the viewer that queues it for rendering. The mesh tests
 * build their own objects, while the state and viewer tests work on static ball models, so they
 * put back what they change. A viewer test points the shared camera, sets a ball's state, runs
 * UpdateLocation so the model takes it up, and then counts the queued draws.
 */
#include "game/viewer/ball/BallViewer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/viewer/ball/BallMesh.h"
#include "game/viewer/ball/BallModel.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Bitmap.h"
#include "libraries/graphics/Camera.h"
#include "libraries/graphics/PolyGroup.h"
#include "libraries/graphics/RenderVU.h"
#include "libraries/graphics/Shader.h"
#include "libraries/graphics/Switch.h"
#include "libraries/graphics/Texture.h"
#include "libraries/utilities/filebuf.h"
#include "tests/support/temp_disc.h"

namespace {

TEST(BallMesh, SegmentsVerticesAndIndicesByType) {
  // The asked segment count is not always the one built: the game and display balls turn 4 into 5
  // and 6 into 7, while the bump ball keeps its 4. The vertices are six panels of n x n, so n = 5
  // gives 6 * 25 = 150.
  const struct {
    int asked;
    BallMesh::BallType type;
    int segments, vertices, groups;
  } cases[] = {
      {3, BallMesh::GameBall, 3, 54, 5},       {9, BallMesh::GameBall, 9, 486, 5},
      {4, BallMesh::GameBall, 5, 150, 5},      {4, BallMesh::BumpBall, 4, 96, 6},
      {6, BallMesh::DisplayBall, 7, 294, 5},
  };
  for (const auto &c : cases) {
    BallMesh mesh(c.asked, 0.39125f, c.type, true);
    EXPECT_EQ(mesh.segments(), c.segments) << c.asked << " " << c.type;
    EXPECT_EQ(mesh.vertexCount(), c.vertices) << c.asked << " " << c.type;
    EXPECT_EQ(mesh.indexCount(), 6 * (c.segments - 1) * 2 * c.segments);
    EXPECT_EQ(mesh.polyGroupCount(), c.groups);
    EXPECT_EQ(mesh.reflective(), c.type != BallMesh::BumpBall);
    // Every triangle of the sphere is in one group: (n - 1) strips of 2n a panel.
    int strips = 0;
    for (int g = 0; g < mesh.polyGroupCount(); ++g) strips += mesh.polyGroup(g)->primitiveCount();
    EXPECT_EQ(strips, 6 * (c.segments - 1));
  }
}

TEST(BallMesh, EachPanelsMiddleFacesItsCubeFace) {
  // The two mesh types number their panels differently, so a panel index means nothing without the
  // ball type: panel 0 faces +x on the game ball but +y on the display ball.
  const Vec3 gameFaces[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}};
  const Vec3 otherFaces[6] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-1, 0, 0}, {0, 0, -1}};
  BallMesh game(3, 1.0f, BallMesh::GameBall, true), display(3, 1.0f, BallMesh::DisplayBall, false);
  for (int p = 0; p < 6; ++p) {
    EXPECT_EQ(game.sphereNorm(p, 0, 0), gameFaces[p]) << p;
    EXPECT_EQ(display.sphereNorm(p, 0, 0), otherFaces[p]) << p;
    // A panel's corner lies on the cube's corner diagonal: equal angles along the panel.
    const Vec3 corner = game.sphereNorm(p, 1, 1);
    EXPECT_NEAR(std::fabs(corner.x), 1 / std::sqrt(3.0f), 1e-5f) << p;
    EXPECT_NEAR(corner.length(), 1.0f, 1e-5f);
  }
}

TEST(BallMesh, TexturesAndColours) {
  EXPECT_EQ(BallMesh::makeTexture(5, 0), nullptr);
  EXPECT_EQ(BallMesh::makeTexture(0, 5), nullptr);
  EXPECT_EQ(BallMesh::makeTexture(-1, 3), nullptr);
  // The caller owns the texture returned, hence the delete below. A zero or negative number gives
  // null instead.
  IeTexture *target = BallMesh::makeTexture(7, 4);  // any artwork
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->bitmap()->width(), 128);
  EXPECT_TRUE(target->bitmap()->isRenderTarget());
  delete target;
  // setColor recolours the flat panels of the game and display balls, not the bump ball's.
  for (auto type : {BallMesh::GameBall, BallMesh::DisplayBall, BallMesh::BumpBall}) {
    BallMesh mesh(3, 1.0f, type, false);
    const ColorRGB before = mesh.polyGroup(0)->material()->color(1);
    mesh.setColor(ColorRGB(1.0f, 0.0f, 0.5f));
    const IeShader *s = mesh.polyGroup(0)->material();
    if (type == BallMesh::BumpBall) {
      EXPECT_EQ(s->color(1).g, before.g);
    } else {
      // The two shader colours are the given colour scaled by 0.3 and 0.7: red 1 becomes 0.3 and
      // 0.7, and blue 0.5 becomes 0.35 in the second.
      EXPECT_FLOAT_EQ(s->color(0).r, 0.3f);
      EXPECT_FLOAT_EQ(s->color(1).r, 0.7f);
      EXPECT_FLOAT_EQ(s->color(1).b, 0.35f);
      EXPECT_FLOAT_EQ(s->color(1).g, 0.0f);
    }
  }
}

TEST(BallAnimState, InterpolatesTheLocationAndSlerpsTheSpin) {
  BallAnimState a, b;
  a.m_location = Vec3(0, 10, 0);
  b.m_location = Vec3(10, 30, -20);
  b.m_spin = Quat(1.0f, Vec3(0, 1, 0));
  b.m_inHand = 1;
  a.m_flag2 = 4;
  // A quarter of the way, y goes from 10 to 10 + 0.25 * 20 = 15 and the spin makes a quarter of
  // its turn. The flags cannot be blended and stay those of the state being changed.
  a.InterpolateTo(0.25f, b);
  EXPECT_EQ(a.m_location, Vec3(2.5f, 15, -5));
  const Quat quarter = Quat(0.25f, Vec3(0, 1, 0));
  EXPECT_NEAR(a.m_spin.y, quarter.y, 1e-4f);
  EXPECT_NEAR(a.m_spin.w, quarter.w, 1e-4f);
  EXPECT_EQ(a.m_inHand, 0);
  EXPECT_EQ(a.m_flag2, 4);
}

TEST(BallModelState, ASetStateKeepsItsLocationAtTheNextPlacement) {
  BallModel &ball = BallModel::s_ballmodel[9];
  BallAnimState s;
  s.m_location = Vec3(100, 40, -30);
  s.m_flag2 = 3;
  // SetState also moves the physics location and holds the state for one UpdateLocation. That is
  // why the first placement below ignores the zeroed kinematics and the second one follows them.
  ball.SetState(s);
  EXPECT_EQ(ball.GetPhysicsLocation(), s.m_location);
  ball.GetKinematics()->m_location = Vec3(0, 0, 0);  // the physics moves on
  ball.UpdateLocation();
  BallAnimState out;
  ball.GetState(out);
  EXPECT_EQ(out.m_location, s.m_location);
  EXPECT_EQ(out.m_flag2, 3);
  ball.UpdateLocation();  // the next placement follows the physics again
  ball.GetState(out);
  EXPECT_EQ(out.m_location, Vec3(0, 0, 0));
  ball.m_state = BallAnimState();
}

class BallViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileBuf::SetupGameFileSectors();
    viewer.Init();
    saved = BallModel::s_ballmodel[0].m_state;
    BaseViewer::s_stateFlags = 0;
  }
  // SetState would leave its one-placement hold pending, so UpdateLocation runs here to use it up
  // before another test places ball 0.
  void TearDown() override {
    BallModel::s_ballmodel[0].SetState(saved);
    BallModel::s_ballmodel[0].UpdateLocation();
    BaseViewer::s_rendVU.clearCalls();
  }
  // The camera 6 ft above the floor, looking almost straight down.
  static void lookDown() {
    IeCamera &cam = BaseViewer::s_camera;
    cam.setLocation(Vec3(0, 6, 0));
    // The view runs almost straight down y, so a y up vector would be nearly parallel to it; x is
    // used instead.
    cam.setUpVector(Vec3(1, 0, 0));
    cam.setDirection(Vec3(0.05f, -1, 0));
    cam.setHorizontalFov(60);
    cam.setAspectRatio(640.0f / 448.0f);
    cam.setNearPlaneDistance(0.5f);
    cam.setFarPlaneDistance(1000);
    cam.update();
    cam.setRenderView(&BaseViewer::s_rendVU);
  }
  // The draws of one viewer draw, mirrored or not.
  void draw(int &upright, int &mirrored) {
    IeRenderVU &r = BaseViewer::s_rendVU;
    r.m_reflectionsAllowed = 1;
    r.clearCalls();
    viewer.Draw();
    // A renderer an earlier test started sends what was queued now, not into another test's frame.
    if (r.initialized()) r.flushQueue(true);
    upright = mirrored = 0;
    // A negative y scale in the model matrix marks a draw mirrored in the floor. The viewer may
    // switch reflections off while drawing but has to leave the flag as it found it.
    for (const IeRenderVU::Draw &d : r.draws()) (d.model(1, 1) < 0 ? mirrored : upright)++;
    EXPECT_EQ(r.m_reflectionsAllowed, 1);
  }
  // Takes feet and stores inches, so a height of 4 becomes 48. The kinematics get the same point
  // as the state, so the ball stays there whether or not the hold is still pending.
  void place(const Vec3 &feet) {
    BallAnimState s;
    s.m_location = feet * 12.0f;
    BallModel::s_ballmodel[0].GetKinematics()->m_location = s.m_location;
    BallModel::s_ballmodel[0].SetState(s);
  }

  // Declared before the viewer so that the disc is in use before the viewer is built and until
  // after it is destroyed.
  testdisc::DiscInUse use{HOOP_TEST_DISC};
  BallViewer viewer;
  BallAnimState saved;
};

TEST_F(BallViewerTest, ABallCloseToTheCameraShowsOnlyItsReflection) {
  lookDown();
  int upright = 0, mirrored = 0;
  // The point is on the view axis: 2 ft down at a slope of 0.05 gives x = 0.1.
  place(Vec3(0.1f, 4.0f, 0));  // 2 ft in front of the camera
  BallModel::s_ballmodel[0].UpdateLocation();
  draw(upright, mirrored);
  EXPECT_EQ(upright, 0);
  EXPECT_GT(mirrored, 0);
  // On the floor, 6 ft away, the ball itself is drawn (its reflection is the renderer's).
  place(Vec3(0.3f, 0.39f, 0));
  BallModel::s_ballmodel[0].UpdateLocation();
  draw(upright, mirrored);
  EXPECT_GT(upright, 0);
  EXPECT_EQ(mirrored, 0);
}

TEST_F(BallViewerTest, OnlyTheTenBallsCanBeShown) {
  // The mask has one bit per ball. Ball 0 is shown after Init, and indices outside 0 to 9 must
  // leave the mask alone in both AddBall and RemoveBall.
  EXPECT_EQ(viewer.m_activeMask, 1);
  viewer.AddBall(10);
  viewer.AddBall(-1);
  EXPECT_EQ(viewer.m_activeMask, 1);
  viewer.AddBall(9);
  viewer.RemoveBall(0);
  EXPECT_EQ(viewer.m_activeMask, 1 << 9);
  viewer.RemoveBall(12);
  EXPECT_EQ(viewer.m_activeMask, 1 << 9);
  // The level-of-detail ranges: 3, 5, 7 and 9 segments from far to near.
  ASSERT_NE(viewer.m_lod, nullptr);
  EXPECT_EQ(viewer.m_lod->rangeCount(), 4);
  // Range 0 is the farthest, starting at 40, and range 3 the nearest, ending at 6.
  EXPECT_EQ(viewer.m_lod->range(0)->min, 40.0f);
  EXPECT_EQ(viewer.m_lod->range(3)->max, 6.0f);
}

}  // namespace
