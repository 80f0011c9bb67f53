/*
 * Checks bounding boxes and spheres on their own, then their use by scene nodes for world bounds
 * and culling. Volumes are computed from points, merged with combine() and moved by a matrix. A
 * leaf's world box comes from its own box and its parent's transform, and cull() tests the leaf
 * against a camera to set its visible flag. The last test covers the order of draw state calls.
 */
#include "libraries/graphics/Bounds.h"

#include <gtest/gtest.h>

#include <cmath>

#include "libraries/graphics/DrawState.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace scene_test;

namespace {

// An axis with no extent is widened by 0.0001 on both sides, so even one point gives a box that is
// not empty. In the flat case only y is padded.
TEST(IeBoundingBox, ComputePadsThinAxes) {
  Vec3 one(1, 2, 3);
  IeBoundingBox b;
  b.compute(1, &one);
  EXPECT_FALSE(b.isEmpty());
  expectNear(b.min, Vec3(0.9999f, 1.9999f, 2.9999f), 1e-6f);
  expectNear(b.max, Vec3(1.0001f, 2.0001f, 3.0001f), 1e-6f);
  const Vec3 flat[] = {{0, 5, 0}, {2, 5, -1}, {-1, 5, 4}};
  b.compute(3, flat);
  expectNear(b.min, Vec3(-1, 4.9999f, -1), 1e-6f);
  expectNear(b.max, Vec3(2, 5.0001f, 4), 1e-6f);
}

// The rule is not symmetric: an empty box takes over the other's bounds, but an empty box merged
// into a full one counts as a point at the origin.
TEST(IeBoundingBox, CombineRules) {
  IeBoundingBox fresh;
  EXPECT_TRUE(fresh.isEmpty());
  IeBoundingBox far(Vec3(5, 5, 5), Vec3(6, 7, 8));
  fresh.combine(far);
  EXPECT_EQ(fresh.min, far.min);
  EXPECT_EQ(fresh.max, far.max);
  // An empty box still pulls the bounds out to the origin.
  fresh.combine(IeBoundingBox());
  EXPECT_EQ(fresh.min, Vec3::ZERO);
  EXPECT_EQ(fresh.max, Vec3(6, 7, 8));
}

// Corners 0 to 3 go round the face at minimum z, and 4 to 7 repeat that round at maximum z.
TEST(IeBoundingBox, CornersFollowTheTable) {
  IeBoundingBox b(Vec3(0, 0, 0), Vec3(1, 2, 3));
  const Vec3 want[8] = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0},
                        {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b.corner(i), want[i]) << i;
}

// The transformed box equals the box of the eight transformed corners.
TEST(IeBoundingBox, TransformBoundsTheTransformedCorners) {
  IeBoundingBox unit(Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, 0.5f, 0.5f));
  IeBoundingBox r = Mat4(Mat4::YRotate, kPi / 4) * unit;
  // A unit square turned by 45 degrees is as wide as its diagonal, the square root of 2; y lies
  // along the axis and keeps its length.
  EXPECT_NEAR(r.max.x - r.min.x, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(r.max.z - r.min.z, std::sqrt(2.0f), 1e-5f);
  EXPECT_NEAR(r.max.y - r.min.y, 1.0f, 1e-6f);

  IeBoundingBox b(Vec3(1, -2, 0), Vec3(3, 1, 4));
  Mat4 m(Vec3(7, -3, 2), Euler(0.4f, -1.1f, 2.0f, 4), 1.5f);
  IeBoundingBox got = m * b, want;
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = b.corner(i) * m;
  // Starts from a real corner, because the zero bounds of a new box would draw the origin into the
  // result.
  want.min = want.max = corners[0];
  for (const Vec3 &c : corners)
    for (int a = 0; a < 3; ++a) {
      want.min[a] = std::min(want.min[a], c[a]);
      want.max[a] = std::max(want.max[a], c[a]);
    }
  expectNear(got.min, want.min, 1e-4f);
  expectNear(got.max, want.max, 1e-4f);
}

TEST(IeBoundingSphere, ComputeEnclosesEveryPoint) {
  Vec3 one(4, 5, 6);
  IeBoundingSphere s;
  s.compute(1, &one);
  EXPECT_EQ(s.centre, one);
  EXPECT_EQ(s.radius, 0.0f);

  // The x pair is the widest, so the sphere starts on it.
  const Vec3 line[] = {{-2, 0, 0}, {0, 1, 0}, {2, 0, 0}};
  // The outer two points give centre 0 and radius 2. The middle point is 1 away from that centre,
  // already inside, so the sphere does not grow.
  s.compute(3, line);
  EXPECT_EQ(s.centre, Vec3::ZERO);
  EXPECT_EQ(s.radius, 2.0f);

  std::vector<Vec3> cloud;
  for (int i = 0; i < 200; ++i)
    cloud.emplace_back(std::sin(i * 1.7f) * 10, std::cos(i * 0.3f) * 4 + i * 0.01f, std::sin(i * 0.11f) * 7);
  s.compute(int(cloud.size()), cloud.data());
  // The small factor allows for rounding on points that lie right on the surface.
  for (const Vec3 &p : cloud) EXPECT_LE((p - s.centre).length(), s.radius * 1.00001f);
}

// In the first case the spheres span -1 to 4 along x, so the result has radius 2.5 around 1.5.
// Radius 0 means empty, and the centre of such a sphere is ignored: (9, 9, 9) does not pull the
// result towards it.
TEST(IeBoundingSphere, CombineRules) {
  struct Case {
    const char *what;
    IeBoundingSphere a, b, want;
  } cases[] = {
      {"apart", {{0, 0, 0}, 1}, {{3, 0, 0}, 1}, {{1.5f, 0, 0}, 2.5f}},
      {"inner into outer", {{0, 0, 0}, 5}, {{1, 0, 0}, 1}, {{0, 0, 0}, 5}},
      {"outer into inner", {{1, 0, 0}, 1}, {{0, 0, 0}, 5}, {{0, 0, 0}, 5}},
      {"empty other", {{1, 2, 3}, 1}, {{9, 9, 9}, 0}, {{1, 2, 3}, 1}},
      {"empty this", {{1, 2, 3}, 0}, {{9, 9, 9}, 2}, {{9, 9, 9}, 2}},
  };
  for (const Case &c : cases) {
    IeBoundingSphere s = c.a;
    s.combine(c.b);
    expectNear(s.centre, c.want.centre);
    EXPECT_FLOAT_EQ(s.radius, c.want.radius) << c.what;
  }
  IeBoundingSphere s({0, 0, 0}, 1);
  EXPECT_TRUE(s.contains(Vec3(1, 0, 0)));
  EXPECT_FALSE(s.contains(Vec3(1.01f, 0, 0)));
}

// The radius scales with row 0 only.
TEST(IeBoundingSphere, TransformScalesByRowZero) {
  IeBoundingSphere s({1, 0, 0}, 1);
  IeBoundingSphere wide = Mat4(Mat4::Scale, 2, 1, 1) * s;
  EXPECT_EQ(wide.radius, 2.0f);
  EXPECT_EQ(wide.centre, Vec3(2, 0, 0));
  EXPECT_EQ((Mat4(Mat4::Scale, 1, 2, 1) * s).radius, 1.0f);
  IeBoundingSphere moved = Mat4(Mat4::Translate, 0, 5, 0) * s;
  EXPECT_EQ(moved.centre, Vec3(1, 5, 0));
}

TEST(IeGeometry, WorldBoxFollowsTheParent) {
  Leaf leaf;
  leaf.setBoundingBox(IeBoundingBox(Vec3(0, 0, 0), Vec3(1, 1, 1)));
  EXPECT_EQ(leaf.worldBoundingBox().max, Vec3(1, 1, 1));  // no parent
  IeTransform t;
  t.attachChild(&leaf);
  t.update();
  EXPECT_EQ(leaf.worldBoundingBox().max, Vec3(1, 1, 1));  // parent in world coordinates
  t.setTranslation(Vec3(10, 0, 0));
  t.update();
  EXPECT_EQ(leaf.worldBoundingBox().min, Vec3(10, 0, 0));
  EXPECT_EQ(leaf.worldBoundingBox().max, Vec3(11, 1, 1));
  // Both nodes are locals, and t is destroyed first, so the leaf is taken off while both still
  // exist.
  t.detachChild(&leaf);
}

// Depth 50 is in view and -50 is behind the camera. CullFull and CullLeavesOnly set the flag from
// the camera test, CullNone shows and CullHide hides whatever the depth. CullGroupOnly and the
// value 6 leave a leaf's flag as it was, which is why the table gives the state before.
TEST(IeGeometry, CullByTest) {
  IeCamera cam;
  lookDownZ(cam);
  struct Case {
    IeNode::CullTest test;
    bool before;
    float depth;
    bool after;
  } cases[] = {
      {IeNode::CullNone, false, -50, true},     {IeNode::CullFull, false, 50, true},
      {IeNode::CullFull, true, -50, false},     {IeNode::CullLeavesOnly, true, -50, false},
      {IeNode::CullGroupOnly, true, -50, true}, {IeNode::CullGroupOnly, false, 50, false},
      {IeNode::CullHide, true, 50, false},      {IeNode::CullTest(6), true, -50, true},
  };
  for (const Case &c : cases) {
    Leaf leaf;
    leaf.setBoundingBox(IeBoundingBox(Vec3(-1, -1, c.depth - 1), Vec3(1, 1, c.depth + 1)));
    leaf.setVisible(c.before);
    leaf.cull(&cam, c.test);
    EXPECT_EQ(leaf.visible(), c.after) << c.test << " at " << c.depth;
  }
}

class Fog : public IeDrawState {
 public:
  // The base class needs this defined; the test does not clone, so null is enough.
  IeNode *clone() const override { return nullptr; }
  void setState(IeRenderVU *) override { log().push_back("set"); }
  void restoreState(IeRenderVU *) override { log().push_back("restore"); }
};

// Hiding the node skips its children, but setState and restoreState still run as a pair. The log
// is shared, so it is cleared before each draw.
TEST(IeDrawState, StateWrapsTheChildrenEvenWhenHidden) {
  Fog fog;
  Leaf a("a");
  fog.attachChild(&a);
  log().clear();
  fog.draw(nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"set", "draw a", "restore"}));
  log().clear();
  fog.setVisible(false);
  fog.draw(nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"set", "restore"}));
  fog.detachChild(&a);
}

}  // namespace
