/*
 * Checks the scene graph from single objects up to whole trees: counting and copying, then the
 * slot array of a set, and the walks that search, update, draw, cull, measure and clone it. Larger
 * trees are built from heap nodes by group() and freed with destroyTree(), because deleting a set
 * does not delete its children. Tests that attach nodes by hand use locals instead, so the order
 * in which those are declared and detached matters. Object ids and log() are shared between tests,
 * so ids are compared only with each other and the log is cleared before a walk is checked.
 */
#include "libraries/graphics/Node.h"

#include <gtest/gtest.h>

#include "tests/libraries/graphics/scene_fixtures.h"

using namespace scene_test;

namespace {

// Records the names it is called on and stops at one of them.
class NameCollector : public IeCallback {
 public:
  explicit NameCollector(std::string stopAt = "") : m_stopAt(std::move(stopAt)) {}
  bool operator()(IeObject *o) override {
    // The name is stored before the stop test, so the node that ends a walk is itself the last
    // entry in names.
    names.push_back(o->name());
    return o->name() == m_stopAt;
  }
  std::vector<std::string> names;

 private:
  std::string m_stopAt;
};

TEST(IeObject, IdsCountsAndDeletion) {
  bool deleted = false;
  Leaf *a = new Leaf("a", &deleted);
  Leaf b("b");
  // Ids come from one running counter, so this holds only while no other object is created between
  // the two leaves.
  EXPECT_EQ(b.id(), a->id() + 1);
  EXPECT_EQ(IeObject::s_objectsCreated, b.id());
  EXPECT_EQ(a->refCount(), 0);
  EXPECT_EQ(a->incRefCount(), 1);
  EXPECT_EQ(a->incRefCount(), 2);
  EXPECT_EQ(a->decRefCount(), 1);
  EXPECT_FALSE(deleted);
  // Dropping the last reference deletes the object. That is why a is on the heap, why the flag
  // lives outside it, and why a must not be touched after this line.
  EXPECT_EQ(a->decRefCount(), 0);
  EXPECT_TRUE(deleted);
}

TEST(IeObject, CopyMembersKeepsCountAndId) {
  int data = 0;
  Leaf a("source"), b("target");
  a.attachBlindData(&data);
  // The target gets a count of 1 while the source stays at 0, so a copied count would show. The
  // target is a local, so its count must not be brought back to 0, which would delete it.
  b.incRefCount();
  const int id = b.id();
  b.copyMembers(&a);
  EXPECT_EQ(b.name(), "source");
  EXPECT_EQ(b.blindData(), &data);
  EXPECT_EQ(b.id(), id);
  EXPECT_EQ(b.refCount(), 1);
  // Copying an object onto itself must not lose the name on the way.
  b.copyMembers(&b);
  EXPECT_EQ(b.name(), "source");
}

TEST(IeNodeSet, FindNodePrefersDirectChildrenThenSubtreesInOrder) {
  struct Case {
    const char *what;
    IeNodeSet *root;
    const char *want;  // name of the parent of the found node, "" for null
  };
  // Children A (holding X named n) and B named n: B.
  IeNodeSet *r1 = group("r1", {group("A", {new Leaf("n")}), new Leaf("n")});
  // A holding X named n, B holding Y named n: X (A's subtree first).
  IeNodeSet *r2 = group("r2", {group("A", {new Leaf("n")}), group("B", {new Leaf("n")})});
  // Deep in the first child's subtree beats a grandchild of the second.
  IeNodeSet *r3 = group("r3", {group("A", {group("A2", {new Leaf("n")})}), group("B", {new Leaf("n")})});
  // The node searched from is never compared with the name.
  IeNodeSet *r4 = group("n", {new Leaf("m")});
  // Exact, case-sensitive names.
  IeNodeSet *r5 = group("r5", {new Leaf("N"), new Leaf("n ")});
  const Case cases[] = {{"direct child", r1, "r1"},
                        {"first subtree", r2, "A"},
                        {"depth in order", r3, "A2"},
                        {"not itself", r4, ""},
                        {"exact", r5, ""}};
  for (const Case &c : cases) {
    IeNode *found = c.root->findNode("n");
    if (*c.want == 0) {
      EXPECT_EQ(found, nullptr) << c.what;
    } else {
      ASSERT_NE(found, nullptr) << c.what;
      EXPECT_EQ(found->name(), "n") << c.what;
      // The matching nodes share one name, so only the parent's name tells which of them was
      // found.
      EXPECT_EQ(found->parent()->name(), c.want) << c.what;
    }
    destroyTree(c.root);
  }
}

TEST(IeNodeSet, DetachingLeavesHolesAndRemovesOnlyTheLastSlot) {
  Leaf a("a"), b("b"), c("c");
  IeNodeSet set;
  set.attachChild(&a);
  set.attachChild(&b);
  set.attachChild(&c);
  // The slots go from a, b, c to a, hole, c. Only a detach at the end shortens the array, so c
  // keeps its index 2.
  set.detachChild(&b);
  EXPECT_EQ(set.slotCount(), 3);
  EXPECT_EQ(set.childCount(), 2);
  EXPECT_EQ(b.parent(), nullptr);
  EXPECT_EQ(b.parentWorldMatrix(), Mat4::IDENTITY);
  set.detachChild(&c);
  EXPECT_EQ(set.slotCount(), 2);  // the hole in front stays
  EXPECT_EQ(set.childCount(), 1);
  EXPECT_EQ(set.childAt(1), nullptr);
  // An empty last slot is removed by detachChildAt, which returns null.
  EXPECT_EQ(set.detachChildAt(1), nullptr);
  EXPECT_EQ(set.slotCount(), 1);
  // Indexes past the end or below zero return null and leave the slots as they are.
  EXPECT_EQ(set.detachChildAt(5), nullptr);
  EXPECT_EQ(set.detachChildAt(-1), nullptr);
  EXPECT_EQ(set.detachChildAt(0), &a);
  EXPECT_EQ(set.slotCount(), 0);
  EXPECT_EQ(set.childCount(), 0);
  set.detachChild(nullptr);
}

TEST(IeNodeSet, DetachChildAtInTheMiddleKeepsTheSlot) {
  Leaf a("a"), b("b");
  IeNodeSet set;
  set.attachChild(&a);
  set.attachChild(&b);
  // With b behind it, slot 0 turns into a hole: two slots remain but one child.
  EXPECT_EQ(set.detachChildAt(0), &a);
  EXPECT_EQ(set.slotCount(), 2);
  EXPECT_EQ(set.childCount(), 1);
}

TEST(IeNodeSet, SetChildAtGrowsAndReplaces) {
  Leaf a("a"), b("b");
  IeNodeSet set;
  // Setting index 2 of an empty set creates slots 0 to 2. The first two are holes, which slotCount
  // counts and childCount does not.
  set.setChildAt(2, &a);
  EXPECT_EQ(set.slotCount(), 3);
  EXPECT_EQ(set.childCount(), 1);
  EXPECT_EQ(a.parent(), &set);
  // The replaced child loses its parent link and the child count stays at 1. The set is declared
  // after the leaves, so it is destroyed first, while b, still attached, exists.
  set.setChildAt(2, &b);
  EXPECT_EQ(set.childCount(), 1);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(set.childAt(2), &b);
}

// A node draws with its parent's cached matrix from the moment it is attached.
TEST(IeNodeSet, AttachedNodeUsesTheParentMatrixAtOnce) {
  IeTransform parent;
  parent.setTranslation(Vec3(1, 2, 3));
  parent.update();
  Leaf leaf;
  EXPECT_EQ(leaf.parentWorldMatrix(), Mat4::IDENTITY);
  parent.attachChild(&leaf);
  // The addresses are compared, not the values: the leaf refers to the parent's own matrix instead
  // of holding a copy.
  EXPECT_EQ(leaf.worldMatrixPtr(), &parent.worldMatrix());
  EXPECT_EQ(leaf.parentWorldMatrix().translation(), Vec3(1, 2, 3));
  parent.detachChild(&leaf);
  EXPECT_EQ(leaf.parentWorldMatrix(), Mat4::IDENTITY);
}

TEST(IeNodeSet, TraverseIsPreOrderAndStopsTheWholeWalk) {
  IeNodeSet *root =
      group("root", {group("A", {new Leaf("a1"), new Leaf("a2")}), group("B", {new Leaf("b1")})});
  NameCollector all;
  EXPECT_FALSE(root->traverse(&all));
  EXPECT_EQ(all.names, (std::vector<std::string>{"root", "A", "a1", "a2", "B", "b1"}));
  NameCollector stop("a1");
  // A true result from the callback is handed up through every level, so stopping at a1 skips its
  // sibling a2 and the whole of B as well.
  EXPECT_TRUE(root->traverse(&stop));
  EXPECT_EQ(stop.names, (std::vector<std::string>{"root", "A", "a1"}));
  EXPECT_FALSE(root->traverse(nullptr));
  Leaf lone("lone");
  EXPECT_FALSE(lone.traverse(nullptr));
  destroyTree(root);
}

TEST(IeNodeSet, UpdateAndDrawWalkTheSlotsInOrder) {
  IeNodeSet *root = group("root", {new Leaf("a"), new Leaf("b"), new Leaf("c")});
  // Removing the middle child leaves a hole, so c is still at index 2, where it is fetched below.
  root->detachChildAt(1);
  log().clear();
  root->update();
  // Hiding c between the two walks leaves its update in the log but keeps its draw out.
  root->childAt(2)->setVisible(false);
  root->draw(nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"update a", "update c", "draw a"}));
  log().clear();
  root->setVisible(false);
  root->draw(nullptr);
  EXPECT_TRUE(log().empty());
  destroyTree(root);
}

TEST(IeNodeSet, UpdateBoundsMergesChildSpheres) {
  IeNodeSet empty;
  empty.updateBounds();
  EXPECT_EQ(empty.worldSphere().radius, 0.0f);

  Leaf *a = new Leaf("a"), *b = new Leaf("b");
  a->setBoundingSphere(Vec3(0, 0, 0), 1);
  b->setBoundingSphere(Vec3(3, 0, 0), 1);
  IeNodeSet *root = group("root", {a, b});
  root->updateBounds();
  // The spheres reach from x = -1 to x = 4, so the merged one has its centre at 1.5 and a radius
  // of 5 / 2 = 2.5.
  EXPECT_FLOAT_EQ(root->worldSphere().centre.x, 1.5f);
  EXPECT_FLOAT_EQ(root->worldSphere().radius, 2.5f);
  // A fresh pass starts from radius 0 again, not from the old sphere.
  b->setBoundingSphere(Vec3(0, 0, 0), 0.5f);
  root->updateBounds();
  EXPECT_FLOAT_EQ(root->worldSphere().radius, 1.0f);
  destroyTree(root);
}

TEST(IeNodeSet, PlainSetPassesTheTestDown) {
  IeNodeSet *root = group("root", {new Leaf("a"), new Leaf("b")});
  root->cull(nullptr, IeNode::CullHide);
  EXPECT_TRUE(root->visible());  // a plain set never marks itself
  EXPECT_FALSE(root->childAt(0)->visible());
  EXPECT_FALSE(root->childAt(1)->visible());
  root->cull(nullptr, IeNode::CullNone);
  EXPECT_TRUE(root->childAt(0)->visible());
  destroyTree(root);
}

TEST(IeNode, BaseCullShowsForEveryTestButHide) {
  // The stubs only make the class concrete; cull is not overridden, so the base version is what
  // runs.
  struct Plain : IeNode {
    IeNode *clone() const override { return nullptr; }
    void update() override {}
    void updateBounds() override {}
  } n;
  for (int t : {0, 1, 2, 3, 5, 9}) {
    // Hiding the node before each call means that only cull can have made it visible again.
    n.setVisible(false);
    n.cull(nullptr, IeNode::CullTest(t));
    EXPECT_TRUE(n.visible()) << t;
  }
  n.cull(nullptr, IeNode::CullHide);
  EXPECT_FALSE(n.visible());
}

TEST(IeNodeSet, CloneCopiesTheTreeWithoutHoles) {
  IeNodeSet *src = group("root", {new Leaf("a"), new Leaf("b"), group("g", {new Leaf("c")})});
  IeNode *b = src->findNode("b");
  // Detaching before the delete keeps the set from holding a dead pointer. It leaves the slots a,
  // hole, g, which the clone packs into two.
  src->detachChild(b);
  delete b;
  src->incRefCount();
  src->setVisible(false);
  IeNodeSet *copy = static_cast<IeNodeSet *>(src->clone());
  EXPECT_EQ(copy->name(), "root");
  EXPECT_NE(copy->id(), src->id());
  EXPECT_EQ(copy->refCount(), 0);
  EXPECT_FALSE(copy->visible());
  EXPECT_EQ(copy->slotCount(), 2);
  EXPECT_EQ(copy->childCount(), 2);
  IeNode *c = copy->findNode("c");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, src->findNode("c"));
  EXPECT_EQ(c->parent()->parent(), copy);
  destroyTree(copy);
  destroyTree(src);
}

TEST(IeNodeSet, DestroyingASetLeavesItsChildren) {
  bool deleted = false;
  Leaf *leaf = new Leaf("a", &deleted);
  // Only the set is destroyed here; the leaf still belongs to the test, which deletes it
  // afterwards.
  delete group("root", {leaf});
  EXPECT_FALSE(deleted);
  delete leaf;
  EXPECT_TRUE(deleted);
}

TEST(IeNodeSet, InWorldCoordinates) {
  IeNodeSet root;
  IeTransform t;
  EXPECT_TRUE(root.inWorldCoordinateSystem());
  EXPECT_TRUE(t.inWorldCoordinateSystem());
  t.setTranslation(Vec3(1, 0, 0));
  EXPECT_FALSE(t.inWorldCoordinateSystem());
  IeNodeSet child;
  root.attachChild(&child);
  // Being attached is enough to make this false, even under a root that has no transform of its
  // own.
  EXPECT_FALSE(child.inWorldCoordinateSystem());
  // The child is declared last and so destroyed first; it is detached while both nodes still
  // exist.
  root.detachChild(&child);
}

}  // namespace
