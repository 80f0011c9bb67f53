/*
 * Exercises the scene graph's placement and selection nodes: transforms, pivot transforms,
 * switches, slave switches and distance-based switches. Setters only record a change and mark it
 * dirty; update() turns it into world matrices from parent to child, and culling or distance
 * choices read those results, so update() comes first. Vectors are rows multiplied from the left,
 * so a world matrix is the local one times the parent's. Nodes on the stack are detached by hand
 * before they go out of scope, while heap trees are released with destroyTree().
 */
#include "libraries/graphics/Transform.h"

#include <gtest/gtest.h>

#include "libraries/graphics/Switch.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using namespace scene_test;

namespace {

// Counts how often the local matrix is asked for.
class CountingTransform : public IeTransform {
 public:
  // The count is mutable because the overridden method is const.
  void getLocalTransform(Mat4 &out) const override {
    ++calls;
    IeTransform::getLocalTransform(out);
  }
  mutable int calls = 0;
};

TEST(IeTransform, UntouchedTransformTakesTheParentMatrixWithoutALocalOne) {
  IeTransform parent;
  parent.setTranslation(Vec3(1, 2, 3));
  parent.rotate(0.7f, Vec3::UNIT_Y);
  CountingTransform child;
  parent.attachChild(&child);
  parent.update();
  // With no setter called, the child takes a shortcut: it copies the parent's world matrix and
  // never builds a local one. Without a parent the same shortcut gives the identity.
  EXPECT_EQ(child.calls, 0);
  EXPECT_EQ(child.worldMatrix(), parent.worldMatrix());
  parent.detachChild(&child);
  child.update();
  EXPECT_EQ(child.worldMatrix(), Mat4::IDENTITY);
}

// Dirty bits are 1 for translation, 2 for rotation and 4 for scale. Flag bit 0 marks a transform
// that was never changed and bit 1 one without rotation. Translation or scale clears only bit 0,
// leaving 2; a real rotation clears both.
TEST(IeTransform, SettersManageTheShortcutsAndDirtyBits) {
  struct Case {
    const char *what;
    void (*write)(IeTransform &);
    int32_t flags, dirty;
  } cases[] = {
      {"translation", [](IeTransform &t) { t.setTranslation(Vec3(1, 0, 0)); }, 2, 1},
      {"scale", [](IeTransform &t) { t.setScale(Vec3(2, 2, 2)); }, 2, 4},
      {"angle and axis", [](IeTransform &t) { t.rotate(0.5f, Vec3::UNIT_X); }, 0, 2},
      {"quaternion", [](IeTransform &t) { t.rotate(Quat(0.5f, Vec3::UNIT_X)); }, 0, 2},
      {"euler", [](IeTransform &t) { t.rotate(Euler(0.1f, 0, 0, 0)); }, 0, 2},
      {"zero euler", [](IeTransform &t) { t.rotate(Euler(0, 0, 0, 2)); }, 3, 2},
      {"zero euler after translation",
       [](IeTransform &t) {
         // The zero rotation still marks rotation dirty, so the bits add up to 1 | 2 = 3, but flag
         // bit 1 stays set.
         t.setTranslation(Vec3(1, 0, 0));
         t.rotate(Vec3(0, 0, 0), 0);
       },
       2, 3},
      {"rotation then zero euler",
       [](IeTransform &t) {
         // The zero rotation gives back the no-rotation flag but not bit 0: once changed, the
         // transform keeps building its own matrix.
         t.rotate(0.5f, Vec3::UNIT_X);
         t.rotate(Euler(0, 0, 0, 0));
       },
       2, 2},
  };
  for (const Case &c : cases) {
    IeTransform t;
    c.write(t);
    EXPECT_EQ(t.flags(), c.flags) << c.what;
    EXPECT_EQ(t.dirtyBits(), c.dirty) << c.what;
    t.update();
    EXPECT_EQ(t.dirtyBits(), 0) << c.what;
  }
}

// Scale along the local axes, then rotate, then translate.
TEST(IeTransform, LocalMatrixScalesRotatesTranslates) {
  IeTransform t;
  t.setScale(Vec3(2, 1, 1));
  t.rotate(Euler(0.3f, -0.4f, 1.0f, 1));
  t.setTranslation(Vec3(5, 6, 7));
  Mat4 local;
  t.getLocalTransform(local);
  // (1, 0, 0) is stretched to (2, 0, 0) before it is turned. Scaling after the rotation would
  // stretch along the parent's axes and give another point.
  const Vec3 want = Vec3(2, 0, 0) * t.rotation() + Vec3(5, 6, 7);
  expectNear(Vec3(1, 0, 0) * local, want);
  // With row vectors the translation sits in the last row, so the last column must stay 0, 0, 0,
  // 1.
  EXPECT_EQ(local(0, 3), 0.0f);
  EXPECT_EQ(local(3, 3), 1.0f);
}

TEST(IeTransform, WorldIsLocalTimesParentWorld) {
  IeTransform *leafT = transform("inner");
  IeTransform *root = transform("outer", {leafT});
  root->rotate(kHalfPi, Vec3::UNIT_Z);
  root->setTranslation(Vec3(10, 0, 0));
  leafT->setTranslation(Vec3(1, 0, 0));
  root->update();
  // (0,0,0) -> inner (1,0,0) -> rotated to (0,1,0) -> translated (10,1,0).
  expectNear(Vec3::ZERO * leafT->worldMatrix(), Vec3(10, 1, 0));
  destroyTree(root);
}

TEST(IeTransform, CloneCopiesPlacementNotTheWorldMatrix) {
  IeTransform *src = transform("t", {new Leaf("a")});
  src->setTranslation(Vec3(1, 2, 3));
  src->setScale(Vec3(2, 2, 2));
  src->rotate(0.3f, Vec3::UNIT_Y);
  src->update();
  IeTransform *copy = static_cast<IeTransform *>(src->clone());
  EXPECT_EQ(copy->translation(), src->translation());
  EXPECT_EQ(copy->scale(), src->scale());
  EXPECT_EQ(copy->rotation(), src->rotation());
  EXPECT_EQ(copy->flags(), src->flags());
  // The copy's dirty bits are clear although its world matrix is still the identity. Its first
  // update() must work out the matrix all the same, as the check after it demands.
  EXPECT_EQ(copy->dirtyBits(), 0);
  EXPECT_EQ(copy->worldMatrix(), Mat4::IDENTITY);
  EXPECT_EQ(copy->childCount(), 1);
  copy->update();
  EXPECT_EQ(copy->worldMatrix(), src->worldMatrix());
  destroyTree(copy);
  destroyTree(src);
}

// A point is moved by minus the pivot, scaled, rotated, and moved back by the pivot plus the
// translation. At first the origin goes to (-1, 0, 0), turns to (1, 0, 0) and ends at (2, 0, 0).
// With scale 3 and the translation, (2, 0, 0) becomes (1, 0, 0), (3, 0, 0), (-3, 0, 0) and finally
// (-2, 1, 0).
TEST(IePivotTransform, ScaleAndRotationActAboutThePivot) {
  IePivotTransform p;
  p.setPivot(Vec3(1, 0, 0));
  EXPECT_EQ(p.dirtyBits(), IeTransform::kDirtyPivot);
  p.rotate(kPi, Vec3::UNIT_Y);
  p.update();
  expectNear(Vec3(1, 0, 0) * p.worldMatrix(), Vec3(1, 0, 0));
  expectNear(Vec3(0, 0, 0) * p.worldMatrix(), Vec3(2, 0, 0));
  p.setTranslation(Vec3(0, 1, 0));
  p.setScale(Vec3(3, 3, 3));
  p.update();
  expectNear(Vec3(1, 0, 0) * p.worldMatrix(), Vec3(1, 1, 0));
  expectNear(Vec3(2, 0, 0) * p.worldMatrix(), Vec3(-2, 1, 0));
}

TEST(IePivotTransform, WithoutInheritIgnoresParentAndChildren) {
  IeTransform *parent = transform("parent");
  IePivotTransform *p = new IePivotTransform;
  IeTransform *child = transform("child");
  parent->attachChild(p);
  p->attachChild(child);
  parent->setTranslation(Vec3(100, 0, 0));
  p->setTranslation(Vec3(1, 0, 0));
  child->setTranslation(Vec3(0, 5, 0));
  p->setInherit(0);
  parent->update();
  // The parent's 100 is not added. The update also stops here, so the child below keeps its
  // identity matrix.
  expectNear(p->worldMatrix().translation(), Vec3(1, 0, 0));
  EXPECT_EQ(child->worldMatrix(), Mat4::IDENTITY);
  EXPECT_NE(p->dirtyBits(), 0);  // left as they were
  IePivotTransform *copy = static_cast<IePivotTransform *>(p->clone());
  // Cloning carries the pivot over but not the inherit setting, which is 1 in the copy although
  // the source has 0.
  EXPECT_EQ(copy->inherit(), 1);
  EXPECT_EQ(copy->pivot(), p->pivot());
  destroyTree(copy);
  destroyTree(parent);
}

// The two results are separate: whether the group ends up visible, and whether the cull reaches
// its child. CullGroupOnly tests the group's sphere but does not go on to the child,
// CullLeavesOnly goes on without testing the group, and a value outside the known ones acts like
// CullHide.
TEST(IeTransform, CullByTest) {
  IeCamera cam;
  lookDownZ(cam);
  struct Case {
    const char *what;
    IeNode::CullTest test;
    float depth;  // world z of the group's sphere; negative: behind the camera
    bool groupVisible, childVisited;
  } cases[] = {
      {"none", IeNode::CullNone, -50, true, true},
      {"full, seen", IeNode::CullFull, 50, true, true},
      {"full, unseen", IeNode::CullFull, -50, false, false},
      {"group only, seen", IeNode::CullGroupOnly, 50, true, false},
      {"group only, unseen", IeNode::CullGroupOnly, -50, false, false},
      {"leaves only", IeNode::CullLeavesOnly, -50, true, true},
      {"hide", IeNode::CullHide, 50, false, false},
      {"unknown", IeNode::CullTest(5), 50, false, false},
  };
  for (const Case &c : cases) {
    Leaf *leaf = new Leaf("leaf");
    IeTransform *t = transform("t", {leaf});
    t->setTranslation(Vec3(0, 0, c.depth));
    leaf->setBoundingSphere(Vec3::ZERO, 1.0f);
    t->update();
    t->updateBounds();
    // Starts hidden, so a visible group can only be the work of cull(). The log is emptied as
    // well, since update() writes to it and would look like a visit.
    t->setVisible(false);
    log().clear();
    t->cull(&cam, c.test);
    EXPECT_EQ(t->visible(), c.groupVisible) << c.what;
    EXPECT_EQ(!log().empty(), c.childVisited) << c.what;
    destroyTree(t);
  }
}

// The index is held between -1, meaning no child, and the last slot. An empty switch has last slot
// -1, so each request there ends at -1.
TEST(IeSwitch, SetActiveChildClamps) {
  struct Case {
    int slots, ask, want;
  } cases[] = {{3, 7, 2}, {3, 1, 1}, {3, -3, -1}, {0, 7, -1}, {0, 0, -1}};
  for (const Case &c : cases) {
    IeSwitch s;
    // The vector gets its full size at once, so the leaves do not move while the switch holds
    // pointers to them.
    std::vector<Leaf> leaves(size_t(c.slots));
    for (Leaf &l : leaves) s.attachChild(&l);
    s.setActiveChild(c.ask);
    EXPECT_EQ(s.activeChild(), c.want) << c.slots << " " << c.ask;
    for (Leaf &l : leaves) s.detachChild(&l);
  }
}

TEST(IeSwitch, UpdatesAndDrawsTheActiveChildOnly) {
  IeSwitch sw;
  Leaf a("a"), b("b"), c("c");
  sw.attachChild(&a);
  sw.attachChild(&b);
  sw.attachChild(&c);
  b.setVisible(false);
  sw.setActiveChild(1);
  log().clear();
  sw.update();
  sw.draw(nullptr);  // b is drawn although its own flag is clear
  EXPECT_EQ(log(), (std::vector<std::string>{"update b", "draw b"}));

  log().clear();
  sw.setUpdateOnlyActive(false);
  sw.update();
  EXPECT_EQ(log(), (std::vector<std::string>{"update a", "update b", "update c"}));

  log().clear();
  // Index -1 silences everything, even with updating of all children still turned on from the step
  // above.
  sw.setActiveChild(-1);
  sw.update();
  sw.draw(nullptr);
  EXPECT_TRUE(log().empty());

  sw.setActiveChild(0);
  // The active child's own flag is ignored, but the switch's flag does stop drawing.
  sw.setVisible(false);
  sw.draw(nullptr);
  EXPECT_TRUE(log().empty());
  for (Leaf *l : {&a, &b, &c}) sw.detachChild(l);
}

TEST(IeSlaveSwitch, FollowsTheMasterWithinItsOwnSlots) {
  IeSwitch master;
  Leaf m0, m1, m2, s0, s1;
  for (Leaf *l : {&m0, &m1, &m2}) master.attachChild(l);
  IeSlaveSwitch slave(&master);
  slave.attachChild(&s0);
  slave.attachChild(&s1);
  master.setActiveChild(2);
  slave.update();
  // The master's index 2 does not fit the slave's two slots and is held at 1. The slave looks at
  // the master during its own update().
  EXPECT_EQ(slave.activeChild(), 1);
  master.setActiveChild(0);
  slave.update();
  EXPECT_EQ(slave.activeChild(), 0);
  IeSlaveSwitch *copy = static_cast<IeSlaveSwitch *>(slave.clone());
  // The copy follows the same master; the pointer is shared and the master is not cloned.
  EXPECT_EQ(copy->master(), &master);
  EXPECT_EQ(copy->activeChild(), 0);
  destroyTree(copy);
  for (Leaf *l : {&m0, &m1, &m2}) master.detachChild(l);
  slave.detachChild(&s0);
  slave.detachChild(&s1);
}

class LODSwitchTest : public testing::Test {
 protected:
  void SetUp() override {
    // The active camera is static, so it is saved here and put back in TearDown(), which also
    // covers the test that sets it to null.
    m_saved = IeCamera::s_activeCamera;
    lookDownZ(m_cam, 90.0f);  // tan(45 deg) = 1: screen x is x / z
    IeCamera::s_activeCamera = &m_cam;
    for (Leaf &l : m_leaves) m_lod.attachChild(&l);
    // Child 0 serves distances from 0 to 50 and child 1 from 50 to 200. Child 2 gets no range
    // here, so a test can give it one.
    m_lod.setRange(0, 0, 50);
    m_lod.setRange(1, 50, 200);
  }
  void TearDown() override {
    for (Leaf &l : m_leaves) m_lod.detachChild(&l);
    IeCamera::s_activeCamera = m_saved;
  }
  // The switch itself is moved, and update() both works out its new world position and picks the
  // child for it.
  int chooseAt(const Vec3 &p) {
    m_lod.setTranslation(p);
    m_lod.update();
    return m_lod.activeChild();
  }

  IeCamera *m_saved = nullptr;
  IeCamera m_cam;
  Leaf m_leaves[3];
  IeLODSwitch m_lod;
};

// Screen x is 24.75 / 49.5 = 0.5 in the third case, which lifts depth 49.5 to 50, where child 1
// takes over. With x = 2 the offset is only about 0.04, so child 0 stays. A distance that no range
// holds falls back to child 0.
TEST_F(LODSwitchTest, DistanceIsDepthPlusScreenOffset) {
  struct Case {
    const char *what;
    Vec3 at;
    int want;
  } cases[] = {
      {"straight ahead at 100", {0, 0, 100}, 1},
      {"near", {0, 0, 10}, 0},
      {"depth 49.5 plus half the screen", {24.75f, 0, 49.5f}, 1},
      {"depth 49.5 near the centre", {2, 0, 49.5f}, 0},
      {"too far: no range, child 0", {0, 0, 500}, 0},
      {"behind: raw depth, no match", {0, 0, -30}, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(chooseAt(c.at), c.want) << c.what;
  m_lod.setRange(2, -100, 0);
  // A negative range can match, since a point behind the camera keeps its negative depth.
  EXPECT_EQ(chooseAt(Vec3(0, 0, -30)), 2);
  // An index past the children is clamped to the last slot.
  m_lod.setRange(7, 1000, 2000);
  EXPECT_EQ(chooseAt(Vec3(0, 0, 1500)), 2);
}

TEST_F(LODSwitchTest, WithoutACameraTheChoiceStays) {
  EXPECT_EQ(chooseAt(Vec3(0, 0, 100)), 1);
  IeCamera::s_activeCamera = nullptr;
  // Depth 10 would choose child 0, but without a camera the earlier choice of 1 is kept.
  EXPECT_EQ(chooseAt(Vec3(0, 0, 10)), 1);
}

// Setting range 3 when only range 0 exists fills slots 1 and 2 with 0 to 0, making four in all. A
// negative index changes nothing, and asking for a slot past the end gives null.
TEST(IeLODSwitch, SetRangePadsWithEmptyRanges) {
  IeLODSwitch lod;
  lod.setRange(0, 5, 6);
  lod.setRange(3, 1, 2);
  ASSERT_EQ(lod.rangeCount(), 4);
  for (int i : {1, 2}) {
    EXPECT_EQ(lod.range(i)->min, 0.0f);
    EXPECT_EQ(lod.range(i)->max, 0.0f);
  }
  EXPECT_EQ(lod.range(3)->min, 1.0f);
  lod.setRange(-1, 9, 9);
  EXPECT_EQ(lod.rangeCount(), 4);
  EXPECT_EQ(lod.range(4), nullptr);
  IeLODSwitch *copy = static_cast<IeLODSwitch *>(lod.clone());
  EXPECT_EQ(copy->rangeCount(), 4);
  EXPECT_EQ(copy->range(0)->max, 6.0f);
  delete copy;
}

}  // namespace
