/*
 * Checks the camera from its field of view to a drawn frame. Lens settings, location, up and
 * direction go in through setters, update turns them into the view and cull matrices, and the
 * visibility tests and setRenderView work from the result, so a test calls update after its last
 * setter. Expected values are worked out by hand for row vectors multiplied from the left.
 * setRenderView also records the camera in the static s_activeCamera, which outlives a test and
 * has to be put back.
 */
#include "libraries/graphics/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "libraries/graphics/RenderVU.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace scene_test;

namespace {

TEST(IeCamera, FieldOfView) {
  IeCamera cam;
  EXPECT_EQ(cam.horizontalFov(), 64.0f);
  // The vertical tangent is the horizontal one times 224/320: tan 32 = 0.6249, times 0.7 = 0.4374,
  // which is the tangent of 23.62 degrees, half of 47.25.
  EXPECT_NEAR(cam.verticalFov(), 47.25f, 0.01f);
  EXPECT_FLOAT_EQ(cam.right(), std::tan(32.0f * 0.01745329f));
  EXPECT_FLOAT_EQ(cam.left(), -cam.right());
  EXPECT_FLOAT_EQ(cam.top(), std::tan(cam.verticalFov() * 0.01745329f * 0.5f));
  EXPECT_FLOAT_EQ(cam.bottom(), -cam.top());
  struct Case {
    float ask, want;
  } cases[] = {{0.5f, 1.0f}, {200.0f, 120.0f}, {90.0f, 90.0f}};
  // Requests are clamped to 1 to 120 degrees: 0.5 gives 1 and 200 gives 120, while 90 passes
  // unchanged.
  for (const Case &c : cases) {
    cam.setHorizontalFov(c.ask);
    EXPECT_EQ(cam.horizontalFov(), c.want);
  }
  // The aspect changes the vertical values only.
  cam.setHorizontalFov(90.0f);
  cam.setAspectRatio(1.0f);
  EXPECT_NEAR(cam.verticalFov(), 90.0f, 1e-3f);
  EXPECT_NEAR(cam.right(), 1.0f, 1e-6f);
}

TEST(IeCamera, ViewMatrixOfTheDefaultCamera) {
  IeCamera cam;
  cam.update();
  const Mat4 &v = cam.viewMatrix();
  // s = (0, 0, 1), t = (0, -1, 0), d = (1, 0, 0) as columns.
  const Mat4 want(0, 0, 1, 0,   //
                  0, -1, 0, 0,  //
                  1, 0, 0, 0,   //
                  0, 0, 0, 1);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(v[i], want[i]) << i;
}

TEST(IeCamera, CameraSpaceIsRightDownForward) {
  IeCamera cam;
  cam.setLocation(Vec3(10, 5, -3));
  cam.setUpVector(Vec3(0, 2, 0));
  cam.setDirection(Vec3(0, 0, -4));
  cam.update();
  // The direction was given with length 4 and comes back as a unit vector. Without that, the
  // depths below would come out four times too large.
  EXPECT_EQ(cam.direction(), Vec3(0, 0, -1));
  // s = d x u = (0,0,-1) x (0,1,0) = (1, 0, 0): right is +x, down is -y.
  struct Case {
    Vec3 world, camera;
  } cases[] = {
      {{10, 5, -13}, {0, 0, 10}},
      {{12, 5, -3}, {2, 0, 0}},
      {{10, 8, -3}, {0, -3, 0}},
  };
  // The third point, for instance, is (0, 3, 0) from the camera. Its part along down, (0, -1, 0),
  // is -3, and the parts along right and forward are 0.
  for (const Case &c : cases) expectNear(c.world * cam.viewMatrix(), c.camera);
  // The side vector has the opposite sign to the first column of the view matrix: (0, 1, 0) x (0,
  // 0, -1) = (-1, 0, 0).
  expectNear(cam.side(), Vec3(-1, 0, 0));  // up x direction
}

TEST(IeCamera, WorldVectorsFollowTheNode) {
  IeCamera cam;
  cam.setLocation(Vec3(1, 0, 0));
  cam.setTranslation(Vec3(0, 10, 0));
  cam.rotate(1.5707964f, Vec3::UNIT_Y);
  cam.update();
  // (1, 0, 0) rotated a quarter turn about y is (0, 0, -1).
  expectNear(cam.worldLocation(), Vec3(0, 10, -1));
  // The default direction (1, 0, 0) makes the same quarter turn as the location, but the
  // translation of 10 must not reach it.
  expectNear(cam.worldDirection(), Vec3(0, 0, -1));
  expectNear(cam.worldUp(), Vec3(0, 1, 0));
}

// A zero direction stays zero instead of being divided by its length, so both cross products built
// on it vanish and the view axes are zero rather than NaN.
TEST(IeCamera, ZeroDirectionGivesADegenerateView) {
  IeCamera cam;
  cam.setDirection(Vec3::ZERO);
  EXPECT_EQ(cam.direction(), Vec3::ZERO);
  EXPECT_EQ(cam.side(), Vec3::ZERO);
  cam.update();
  EXPECT_EQ(cam.viewMatrix().row(0), Vec3::ZERO);
}

TEST(IeCamera, CullMatrix) {
  IeCamera cam;
  cam.setNearPlaneDistance(2.0f);
  cam.setFarPlaneDistance(1002.0f);
  cam.update();
  const Mat4 &c = cam.cullMatrix();
  const float tr = cam.right();
  EXPECT_FLOAT_EQ(c(0, 0), 1.0f / tr);
  EXPECT_FLOAT_EQ(c(1, 1), 320.0f / (224.0f * tr));
  // Depth maps near to -1 and far to 1 after division by w, which is the camera z. At z = 2: 2 *
  // 1.004 - 4.008 = -2, over 2 gives -1; at z = 1002 the result is 1002, giving 1.
  EXPECT_FLOAT_EQ(c(2, 2), 1004.0f / 1000.0f);
  EXPECT_EQ(c(2, 3), 1.0f);
  EXPECT_FLOAT_EQ(c(3, 2), -2.0f * 1002.0f * 2.0f / 1000.0f);
  EXPECT_EQ(c(3, 3), 0.0f);
  EXPECT_EQ(c(0, 1), 0.0f);
  EXPECT_EQ(c(3, 0), 0.0f);
  // Near and far reach the matrix only through update.
  const Mat4 before = c;
  cam.setNearPlaneDistance(5.0f);
  EXPECT_EQ(cam.cullMatrix(), before);
  cam.update();
  EXPECT_NE(cam.cullMatrix(), before);
}

// Bits 1 and 2 mean x beyond +w and -w, bits 4 and 8 the same for y. A value equal to w is still
// inside. With w = -2, x = 3 and y = -3 both lie outside a magnitude of 2, giving 1 | 8.
TEST(IeCamera, ClipCodeIsStrict) {
  Mat4 id;
  struct Case {
    Vec4 v;
    int code;
  } cases[] = {
      {{1, 1, 0, 1}, 0},     {{-1, -1, 0, 1}, 0},    {{1.01f, 0, 0, 1}, 1},   {{-1.01f, 0, 0, 1}, 2},
      {{0, 1.01f, 0, 1}, 4}, {{0, -1.01f, 0, 1}, 8}, {{3, -3, 0, -2}, 1 | 8}, {{0, 0, 0, 0}, 0},
  };
  for (const Case &c : cases) {
    // cullTest writes into its vector argument, so the const case is copied first.
    Vec4 v = c.v;
    EXPECT_EQ(cullTest(id, v), c.code) << c.v.x << "," << c.v.y << "," << c.v.w;
  }
  Vec4 v(1, 2, 3, 1);
  cullTest(Mat4(Mat4::Scale, 2, 2, 2), v);
  EXPECT_EQ(v, Vec4(2, 4, 6, 1));  // the argument becomes the product
}

// The sphere is measured at the depth of its centre. At z = 50 the side is at 50: a centre at 54
// with radius 5 reaches in to 49 and is seen, one at 56 reaches only 51 and is not. Vertically the
// side is at 50 / vscale = 35, so 39 - 5 = 34 is seen and 41 - 5 = 36 is not. Touching the near
// distance exactly counts as unseen.
TEST(IeCamera, SphereTest) {
  IeCamera cam;
  lookDownZ(cam, 90.0f);                 // near 1; at depth z the side planes are at x = +-z
  const float vscale = 320.0f / 224.0f;  // y' = y * 320 / 224 at tan = 1
  struct Case {
    const char *what;
    IeBoundingSphere s;
    bool seen;
  } cases[] = {
      {"ahead", {{0, 0, 50}, 1}, true},
      {"at near - r", {{0, 0, 1.0f - 2.0f}, 2}, false},
      {"just past near - r", {{0, 0, 1.0f - 2.0f + 0.001f}, 2}, true},
      {"behind", {{0, 0, -10}, 2}, false},
      // Camera x is world -x here.
      {"left edge crosses the right side", {{-54, 0, 50}, 5}, true},
      {"wholly right", {{-56, 0, 50}, 5}, false},
      {"wholly left", {{56, 0, 50}, 5}, false},
      {"wholly above", {{0, 50 / vscale + 6, 50}, 5}, false},
      {"wholly below", {{0, -(50 / vscale + 6), 50}, 5}, false},
      {"bottom edge above the top side", {{0, 50 / vscale + 4, 50}, 5}, true},
      {"beyond far is not tested", {{0, 0, 20000}, 1}, true},
  };
  for (const Case &c : cases) EXPECT_EQ(cam.testVisibility(c.s), c.seen) << c.what;
}

// A box is rejected when all of it lies beyond one side, not when its corners are merely outside.
// At z = 10 the sides are at 10, so the box from -100 to 100 has every corner outside, yet it
// spans the view and must be seen.
TEST(IeCamera, BoxTest) {
  IeCamera cam;
  lookDownZ(cam, 90.0f);
  struct Case {
    const char *what;
    IeBoundingBox b;
    bool seen;
  } cases[] = {
      {"ahead", {{-1, -1, 10}, {1, 1, 12}}, true},
      {"behind, straddling the axis", {{-5, -5, -20}, {5, 5, 0.5f}}, false},
      {"wholly right", {{-100, -1, 10}, {-60, 1, 20}}, false},
      {"wholly left", {{60, -1, 10}, {100, 1, 20}}, false},
      {"wider than the view, no corner inside", {{-100, -100, 10}, {100, 100, 20}}, true},
      {"round the camera", {{-1000, -1000, -1000}, {1000, 1000, 1000}}, true},
      {"beside and partly behind", {{-100, -1, -10}, {-60, 1, 20}}, false},
  };
  for (const Case &c : cases) EXPECT_EQ(cam.testVisibility(c.b), c.seen) << c.what;
}

TEST(IeCamera, SetRenderViewFeedsTheRenderer) {
  // The static pointer will refer to the local camera, so the old value is kept and restored
  // before that camera goes out of scope.
  IeCamera *saved = IeCamera::s_activeCamera;
  IeCamera cam;
  cam.setLocation(Vec3(1, 2, 3));
  cam.setHorizontalFov(50.0f);
  cam.setNearPlaneDistance(0.5f);
  cam.setFarPlaneDistance(800.0f);
  cam.update();
  IeRenderVU r;
  cam.setRenderView(&r);
  EXPECT_EQ(r.calls(),
            (std::vector<std::string>{"setViewTransform", "setViewFrustumPerspective", "updateView"}));
  EXPECT_EQ(r.viewTransform(), cam.viewMatrix());
  EXPECT_EQ(r.frustum().hfov, 50.0f);
  EXPECT_EQ(r.frustum().vfov, cam.verticalFov());
  EXPECT_EQ(r.frustum().nearDist, 0.5f);
  EXPECT_EQ(r.frustum().farDist, 800.0f);
  EXPECT_EQ(IeCamera::s_activeCamera, &cam);
  IeCamera::s_activeCamera = saved;
}

// A whole frame on a small tree: update, bounds, cull, view, draw.
TEST(IeCamera, FrameOverATree) {
  IeCamera cam;
  lookDownZ(cam, 60.0f);
  IeTransform *ahead = transform("ahead", {new Leaf("a")});
  IeTransform *behind = transform("behind", {new Leaf("b")});
  IeNodeSet *root = group("root", {ahead, behind});
  ahead->setTranslation(Vec3(0, 0, 40));
  behind->setTranslation(Vec3(0, 0, -40));
  for (IeTransform *t : {ahead, behind}) static_cast<Leaf *>(t->childAt(0))->setBoundingSphere(Vec3::ZERO, 2);
  // The order matters: update places the nodes, updateBounds carries the leaf spheres to those
  // places, and cull tests the results against the camera.
  root->update();
  root->updateBounds();
  root->cull(&cam, IeNode::CullFull);
  IeRenderVU r;
  IeCamera *saved = IeCamera::s_activeCamera;
  cam.setRenderView(&r);
  // Entries logged by the earlier passes are dropped so that the comparison sees the draw calls
  // alone.
  log().clear();
  root->draw(&r);
  EXPECT_EQ(log(), (std::vector<std::string>{"draw a"}));
  EXPECT_FALSE(behind->visible());
  IeCamera::s_activeCamera = saved;
  destroyTree(root);
}

}  // namespace
