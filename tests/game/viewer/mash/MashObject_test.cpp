/*
 * Checks how a tree of groups, objects and animations behaves as a whole. Each test builds a small
 * tree under a parentless root, then looks things up by path, removes them, or sends a draw,
 * update, open or key press down from the root. Probes stand in for real shapes: they count the
 * calls that reach them and, when given a log, record each draw with its model matrix and stack
 * depth. The last test drives the renderer's transform stack directly.
 */
#include "game/viewer/mash/MashObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/viewer/mash/MashAnimation.h"
#include "platform/ee/heap.h"
#include "tests/game/viewer/mash/mash_fixture.h"

using namespace mash_test;

namespace {

// The animation is handed to the group, which frees it; the heap count in the removal test relies
// on that. The name is a fresh copy, not the caller's literal.
MashAnimation *addAnimation(MashGroup *group, const char *name) {
  MashAnimation *a = new MashAnimation(group);
  a->m_name = mashCopyText(name);
  group->addAnimation(a);
  return a;
}

TEST(MashGroup, ChildrenAreOrderedByLayerAndDrawnInThatOrder) {
  std::vector<DrawRecord> log;
  MashGroup root(nullptr);
  addProbe(&root, "first 2", 2, &log);
  addProbe(&root, "1", 1, &log);
  addProbe(&root, "second 2", 2, &log);
  addProbe(&root, "0", 0, &log);
  addProbe(&root, "-1", -1, &log);
  addProbe(&root, "another 1", 1, &log);
  // Higher layers come first and equal layers keep the order they were added in, so "first 2"
  // precedes "second 2" although "1" was added between them.
  const std::vector<std::string> order = {"first 2", "second 2", "1", "another 1", "0", "-1"};
  EXPECT_EQ(names(*root.getObjects(nullptr)), order);
  IeRenderGS renderer;
  root.draw(&renderer);
  ASSERT_EQ(log.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(log[i].name, order[i]);
}

TEST(MashGroup, PathLookups) {
  MashGroup root(nullptr);
  // Names that merely begin with "menubar" sit on both sides of the real one, so a lookup that
  // compared prefixes would return the wrong child.
  addProbe(&root, "menubarx");
  MashGroup *menubar = addGroup(&root, "menubar");
  addProbe(&root, "menubar2");
  Probe *select = addProbe(menubar, "select");
  MashGroup *inner = addGroup(menubar, "inner");
  Probe *deep = addProbe(inner, "deep");
  addProbe(&root, "box");
  addProbe(&root, "a/b");
  MashAnimation *slide = addAnimation(menubar, "slide");
  MashAnimation *spin = addAnimation(inner, "spin");
  MashAnimation *fade = addAnimation(&root, "fade");

  struct Case {
    const char *path;
    bool recursive;
    MashObject *found;
  };
  const Case objects[] = {
      {"menubar/select", true, select},
      {"menubar/inner/deep", true, deep},
      {"menubar", true, menubar},
      {"menubar/select", false, menubar},  // without recursion the first component names the child
      {"menubar/none", true, nullptr},
      {"box/select", true, nullptr},       // a rectangle is no group
      {"nothing/select", true, nullptr},
      {"select", true, nullptr},           // not a direct child
      {"a/b", false, root.getObject("a/b", false)},
      {nullptr, true, nullptr},
  };
  for (const Case &c : objects)
    EXPECT_EQ(root.getObject(c.path, c.recursive), c.found) << (c.path ? c.path : "null");
  // A slash can be part of a child's own name: without recursion the whole text "a/b" finds that
  // child.
  EXPECT_STREQ(root.getObject("a/b", false)->getName(), "a/b");

  // A child list: the object's siblings, or a group's own children with a final '/'.
  EXPECT_EQ(root.getObjects("menubar"), root.getObjects(nullptr));
  EXPECT_EQ(names(*root.getObjects("menubar/")), (std::vector<std::string>{"select", "inner"}));
  EXPECT_EQ(root.getObjects("menubar/select"), menubar->getObjects(nullptr));
  EXPECT_EQ(root.getObjects("box/"), nullptr);
  EXPECT_EQ(root.getObjects("none"), nullptr);

  EXPECT_EQ(root.getAnimation("fade", true), fade);
  EXPECT_EQ(root.getAnimation("menubar/slide", true), slide);
  EXPECT_EQ(root.getAnimation("menubar/inner/spin", true), spin);
  EXPECT_EQ(root.getAnimation("slide", true), nullptr);
  EXPECT_EQ(root.getAnimation("box/slide", true), nullptr);
  EXPECT_EQ(root.getAnimation(nullptr, true), nullptr);
  EXPECT_EQ(root.getAnimations(nullptr)->size(), 1u);
  // The path names an object, not an animation: the result is the animation list of the group
  // holding "select". A final slash steps into the named group instead.
  EXPECT_EQ(root.getAnimations("menubar/select"), menubar->getAnimations(nullptr));
  EXPECT_EQ(root.getAnimations("menubar/inner/"), inner->getAnimations(nullptr));
  EXPECT_EQ(root.getAnimations("menubar"), root.getAnimations(nullptr));
}

TEST(MashGroup, RemovalTakesExactDirectNamesOnly) {
  const ee::HeapStats before = ee::eeHeapStats();
  {
    MashGroup root(nullptr);
    MashGroup *menubar = addGroup(&root, "menubar");
    addProbe(menubar, "select");
    addAnimation(menubar, "slide");
    EXPECT_FALSE(root.removeObject("menubar/select"));
    EXPECT_FALSE(root.removeObject(nullptr));
    EXPECT_FALSE(root.removeAnimation(nullptr));
    EXPECT_FALSE(root.removeAnimation("menubar/slide"));
    EXPECT_TRUE(menubar->removeAnimation("slide"));
    EXPECT_EQ(menubar->getAnimation("slide", false), nullptr);
    // Removing a group also frees what is below it: "select" is never removed by itself, yet the
    // live block count must return to its starting value.
    EXPECT_TRUE(root.removeObject("menubar"));
    EXPECT_TRUE(root.getObjects(nullptr)->empty());
  }
  EXPECT_EQ(ee::eeHeapStats().liveBlocks, before.liveBlocks);
}

TEST(MashGroup, CallbackReachesWhatIsThereAtAnyDepth) {
  MashGroup root(nullptr);
  MashGroup *a = addGroup(&root, "a");
  MashGroup *b = addGroup(a, "b");
  Probe *leaf = addProbe(b, "leaf");
  MashAnimation *anim = addAnimation(b, "anim");
  RecordingCallback callback;
  // The callback is passed down to the leaves and animations present now, and the groups keep no
  // copy. A child added later therefore has none until setCallback is called again.
  root.setCallback(&callback);
  EXPECT_EQ(leaf->getCallback(), &callback);
  EXPECT_EQ(anim->m_callback, &callback);
  EXPECT_EQ(root.getCallback(), nullptr);
  EXPECT_EQ(b->getCallback(), nullptr);
  Probe *late = addProbe(b, "late");
  EXPECT_EQ(late->getCallback(), nullptr);
}

TEST(MashGroup, AnimationsActBeforeChildrenAndHiddenObjectsStillRun) {
  MashGroup root(nullptr);
  MashAnimation *anim = addAnimation(&root, "hide");
  anim->m_end = 100;
  anim->setVisibility(0, false);
  MashGroup *panel = addGroup(&root, "panel");
  panel->setAnimation(mashCopyText("hide"));
  Probe *inside = addProbe(panel, "inside");
  Probe *hidden = addProbe(&root, "hidden");
  hidden->setVisibility(false);

  std::vector<DrawRecord> log;
  Probe *shown = addProbe(&root, "shown", 1, &log);
  IeRenderGS renderer;
  root.draw(&renderer);
  EXPECT_EQ(log.size(), 1u);  // only the probe that is neither hidden nor below a hidden animation

  root.update();
  root.open();
  // A probe stores code * 10 + second argument, so this press is recorded as 7 * 10 + 2 = 72.
  root.handleKeyPress(7, 2);
  EXPECT_EQ(anim->m_frame, 1);
  for (Probe *p : {inside, hidden, shown}) {
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->opens, 1);
    EXPECT_EQ(p->keys, std::vector<int>{72});
  }
}

TEST(MashObject, PlacementScalesRotatesThenMoves) {
  std::vector<DrawRecord> log;
  MashGroup root(nullptr);
  root.setLocation({1000, 0, 0});  // a root is placed by its location alone
  // No animation has this name and the root has no parent to search, so the name must have no
  // effect on the draw.
  root.setAnimation(mashCopyText("nowhere"));
  MashGroup *panel = addGroup(&root, "panel");
  panel->setLocation({100, 50, 0});
  MashAnimation *a = addAnimation(panel, "move");
  a->setTranslation(0, {10, 0, 0});
  a->setRotation(0, float(M_PI / 2), MashAnimation::Z);
  a->setScale(0, {2, 2, 1});
  Probe *moved = addProbe(panel, "moved", 1, &log);
  moved->setAnimation(mashCopyText("move"));
  moved->setLocation({0, 0, 5});
  addProbe(panel, "still", 1, &log);

  IeRenderGS renderer;
  root.draw(&renderer);
  EXPECT_EQ(renderer.modelDepth(), 0);
  ASSERT_EQ(log.size(), 2u);
  // (1, 0) scaled to (2, 0), turned toward +y to (0, 2), moved by (10, 0, 0), (0, 0, 5), then the
  // panel's and the root's locations.
  const Vec3 p = Vec3(1, 0, 0) * log[0].model;
  // x is 0 + 10 + 100 + 1000 and y is 2 + 50. Were the move applied first, (11, 0) would be scaled
  // and turned to (0, 22), giving other sums.
  EXPECT_NEAR(p.x, 1110.0f, 1e-3f);
  EXPECT_NEAR(p.y, 52.0f, 1e-3f);
  EXPECT_NEAR(p.z, 5.0f, 1e-3f);
  // Two entries are the root's and the panel's locations; the other four are the probe's scale,
  // rotation, translation and location.
  EXPECT_EQ(log[0].depth, 2 + 4);
  // Identity steps push nothing: the unanimated probe at the origin adds no entry.
  EXPECT_EQ(log[1].depth, 2);
}

TEST(IeRenderGS, TooDeepAPushLeavesTheStackWhole) {
  IeRenderGS r;
  // Twelve moves of 1 yield x = 7: pushes beyond the seventh raise the depth but leave the top
  // matrix alone, so that pops still pair with pushes. The thirteenth pop below has no push to
  // undo and must not take the depth under 0.
  for (int i = 0; i < 12; ++i) r.pushModelTransform(Mat4(Mat4::Translate, 1, 0, 0));
  EXPECT_EQ(r.modelDepth(), 12);
  EXPECT_NEAR((Vec3() * r.modelTop()).x, 7.0f, 1e-6f);
  for (int i = 0; i < 13; ++i) r.popModelTransform();
  EXPECT_EQ(r.modelDepth(), 0);
  EXPECT_EQ(r.modelTop(), Mat4::IDENTITY);
}

}  // namespace
