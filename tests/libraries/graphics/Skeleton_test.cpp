#include "libraries/graphics/Skeleton.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ee/arena.h"
#include "tests/libraries/graphics/deform_fixtures.h"

using namespace deform_test;
using namespace scene_test;

namespace {

Mat4 eulerMatrix(const Euler &e) {
  Mat4 m;
  m.makeEuler(e);
  return m;
}

// The joint's local matrix built from its parts, one matrix each.
Mat4 referenceLocal(const IeJoint &j) {
  Mat4 rotation;
  rotation.setRotation(j.rotation());
  const Vec3 s = j.scale(), ips = j.inverseParentScale(), t = j.translation();
  Mat4 m = Mat4(Mat4::Scale, s.x, s.y, s.z) * eulerMatrix(j.rotateAxisAngles());
  if (!(j.flags() & IeNodeSet::kIdentityRotation)) m = m * rotation;
  return m * eulerMatrix(j.orientation()) * Mat4(Mat4::Scale, ips.x, ips.y, ips.z) * Mat4(Mat4::Translate, t.x, t.y, t.z);
}

TEST(IeJoint, NewJointIsIdentityWithBothJointBitsDirty) {
  IeJoint j(7);
  EXPECT_EQ(j.number(), 7);
  EXPECT_EQ(j.dirtyBits(), 0x300);
  expectNear(j.getParentScale(), Vec3::ONES);
  EXPECT_EQ(j.inverseBindMatrix(), Mat4::IDENTITY);
  Mat4 local;
  j.getLocalTransform(local);
  expectMatNear(local, Mat4::IDENTITY);
}

// Each step writes one part, then the joint is updated under a parent; the world matrix must always
// be the full product of the current parts, whichever caches the step made stale.
TEST(IeJoint, LocalMatrixFollowsEveryPartAcrossUpdates) {
  struct Step {
    const char *what;
    void (*write)(IeJoint &);
  } steps[] = {
      {"rotate axis alone on a fresh joint", [](IeJoint &j) { j.rotateAxis(Vec3(0.3f, 0, 0)); }},
      {"orientation alone", [](IeJoint &j) { j.orient(Vec3(0, 0.4f, 0.1f), 4); }},
      {"parent scale", [](IeJoint &j) { j.parentScale(Vec3(2, 4, 8)); }},
      {"translation", [](IeJoint &j) { j.setTranslation(Vec3(1, 2, 3)); }},
      {"rotation", [](IeJoint &j) { j.rotate(Vec3(0.2f, -0.5f, 0.7f), 0); }},
      {"scale", [](IeJoint &j) { j.setScale(Vec3(1.5f, 1, 0.5f)); }},
      {"rotation back to zero angles", [](IeJoint &j) { j.rotate(Vec3(0, 0, 0), 0); }},
      {"rotate axis again", [](IeJoint &j) { j.rotateAxis(Vec3(0, 0, -0.6f)); }},
  };
  IeTransform parent;
  parent.setTranslation(Vec3(0, 10, 0));
  parent.update();
  auto *joint = new IeJoint(1);
  parent.attachChild(joint);
  for (const Step &s : steps) {
    s.write(*joint);
    parent.update();
    expectMatNear(joint->worldMatrix(), referenceLocal(*joint) * parent.worldMatrix(), 1e-4f, s.what);
    EXPECT_EQ(joint->dirtyBits(), 0) << s.what;
  }
  parent.detachChild(joint);
  delete joint;
}

TEST(IeJoint, ParentScaleReadsBackAsGiven) {
  IeJoint j;
  j.parentScale(Vec3(2, 4, 8));
  expectNear(j.getParentScale(), Vec3(2, 4, 8));
  expectNear(j.inverseParentScale(), Vec3(0.5f, 0.25f, 0.125f));
}

TEST(IeJoint, BindPoseCloneAndSearch) {
  IeTransform root;
  root.setTranslation(Vec3(0, 5, 0));
  root.update();
  auto *a = new IeJoint(0), *b = new IeJoint(1), *c = new IeJoint(2), *d = new IeJoint(3);
  root.attachChild(a);
  a->attachChild(b);
  a->attachChild(d);
  b->attachChild(c);
  b->setTranslation(Vec3(1, 0, 0));
  b->orient(Vec3(0, 0.5f, 0), 0);
  a->setBindPose();
  b->setBindPose();
  Mat4 product;
  mulMat4(product, b->inverseBindMatrix(), b->worldMatrix());
  expectMatNear(product, Mat4::IDENTITY);

  // Depth first in child order: c (below b) is found before d.
  EXPECT_EQ(a->findJoint(2), c);
  EXPECT_EQ(a->findJoint(3), d);
  EXPECT_EQ(b->findJoint(3), nullptr);

  auto *copy = static_cast<IeJoint *>(b->clone());
  EXPECT_EQ(copy->number(), 1);
  EXPECT_EQ(copy->inverseBindMatrix(), b->inverseBindMatrix());
  EXPECT_EQ(copy->childCount(), 1);
  ASSERT_NE(copy->findJoint(2), nullptr);
  EXPECT_NE(copy->findJoint(2), c);
  Mat4 original, cloned;
  b->getLocalTransform(original);
  copy->getLocalTransform(cloned);
  EXPECT_EQ(cloned, original);
  destroyTree(copy);
  root.detachChild(a);
  destroyTree(a);
}

TEST(IeSkeleton, TableNumbersAndLookups) {
  IeSkeleton fresh;
  EXPECT_EQ(fresh.tableSize(), 0);
  EXPECT_GE(fresh.tableCapacity(), 40u);
  IeSkeleton sized(3);
  EXPECT_EQ(sized.tableSize(), 3);
  EXPECT_EQ(sized.jointCount(), 0);

  IeSkeleton *skel = buildSkeleton(5, false);
  auto *extra = new IeJoint(-1);
  extra->setName("extra");
  skel->jointAt(4)->attachChild(extra);
  skel->addJoint(extra);
  EXPECT_EQ(extra->number(), 5);
  EXPECT_EQ(skel->tableSize(), 6);
  EXPECT_EQ(skel->jointCount(), 6);

  // A second joint with a taken number replaces the first without counting.
  auto *replacement = new IeJoint(2);
  replacement->setName("joint2");
  skel->addJoint(replacement);
  EXPECT_EQ(skel->jointCount(), 6);
  EXPECT_EQ(skel->jointAt(2), replacement);
  EXPECT_EQ(skel->joint("joint2"), replacement);  // table order
  EXPECT_EQ(skel->joint("extra"), extra);
  EXPECT_EQ(skel->joint("nobody"), nullptr);
  EXPECT_NE(skel->findJoint(2), replacement);  // the tree still holds the first
  EXPECT_EQ(skel->findJoint(5), extra);
  EXPECT_EQ(skel->findJoint(9), nullptr);
  delete replacement;
  destroyTree(skel);
}

TEST(IeSkeleton, UpdateStartsFromTheParentsWorldMatrix) {
  IeTransform holder;
  holder.setTranslation(Vec3(3, 0, 0));
  holder.update();
  IeSkeleton *skel = buildSkeleton(2, false);
  holder.attachChild(skel);
  skel->update();
  EXPECT_EQ(skel->worldMatrix(), holder.worldMatrix());
  expectNear(skel->jointAt(0)->worldMatrix().translation(), Vec3(3, 1, 0));
  holder.detachChild(skel);
  destroyTree(skel);
}

// The path update is what a full update gives the joints from the root down to one joint, to the
// bit, and leaves every other joint's matrix as it was; a joint of another skeleton is refused.
TEST(IeSkeleton, PathUpdateMatchesTheFullUpdateDownToItsJoint) {
  IeTransform holder;
  holder.setTranslation(Vec3(3, 0, 0));
  holder.update();
  IeSkeleton *full = buildSkeleton(12), *path = buildSkeleton(12);
  for (IeSkeleton *s : {full, path}) holder.attachChild(s);
  holder.setTranslation(Vec3(-1, 2, 0.5f));
  holder.updateWorldData();
  for (IeSkeleton *s : {full, path})
    for (int j = 0; j < 12; ++j) s->jointAt(j)->rotate(Vec3(0.3f, -0.01f * float(j), 0.2f), 0);
  std::vector<Mat4> before;
  for (int j = 0; j < 12; ++j) before.push_back(path->jointAt(j)->worldMatrix());
  full->update();
  // Joint 10's parents: 4, 1 and the root.
  ASSERT_TRUE(path->updatePathTo(path->jointAt(10)));
  EXPECT_EQ(path->worldMatrix(), full->worldMatrix());
  for (int j = 0; j < 12; ++j) {
    const bool onPath = j == 0 || j == 1 || j == 4 || j == 10;
    EXPECT_EQ(path->jointAt(j)->worldMatrix(), onPath ? full->jointAt(j)->worldMatrix() : before[size_t(j)]) << j;
  }
  EXPECT_FALSE(path->updatePathTo(full->jointAt(10)));
  EXPECT_EQ(path->jointAt(10)->worldMatrix(), full->jointAt(10)->worldMatrix());
  for (IeSkeleton *s : {full, path}) {
    holder.detachChild(s);
    destroyTree(s);
  }
}

TEST(IeSkeleton, BodyAndBoneScale) {
  // 1 and 2 on 0, 3 on 1: 2 and 3 are leaves.
  IeSkeleton *skel = buildSkeleton(4, false);
  skel->scale(Vec3(2, 2, 2));
  IeJoint *root = skel->jointAt(0), *inner = skel->jointAt(1), *leaf = skel->jointAt(3);
  expectNear(root->scale(), Vec3(2, 2, 2));
  expectNear(root->inverseParentScale(), Vec3::ONES);
  expectNear(inner->scale(), Vec3(2, 2, 2));
  expectNear(inner->inverseParentScale(), Vec3(0.5f, 0.5f, 0.5f));
  expectNear(leaf->scale(), Vec3::ONES);
  expectNear(leaf->inverseParentScale(), Vec3(0.5f, 0.5f, 0.5f));
  EXPECT_TRUE(root->dirtyBits() & IeTransform::kDirtyScale);
  EXPECT_FALSE(root->flags() & IeNodeSet::kIdentityLocal);

  // A uniformly scaled body keeps its proportions: every joint lands twice as far from the root.
  IeSkeleton *plain = buildSkeleton(4, false);
  skel->update();
  plain->update();
  auto fromRoot = [](IeSkeleton *s, int j) {
    return s->jointAt(j)->worldMatrix().translation() - s->jointAt(0)->worldMatrix().translation();
  };
  for (int j = 1; j < 4; ++j) expectNear(fromRoot(skel, j), fromRoot(plain, j) * 2.0f);

  skel->scaleBone(1, Vec3(1, 3, 1));
  expectNear(inner->scale(), Vec3(1, 3, 1));
  expectNear(leaf->getParentScale(), Vec3(1, 3, 1));
  expectNear(skel->jointAt(2)->getParentScale(), Vec3(2, 2, 2));  // not a child of joint 1
  expectNear(root->scale(), Vec3(2, 2, 2));
  skel->scaleBone(9, Vec3(5, 5, 5));  // an empty slot: nothing
  destroyTree(skel);
  destroyTree(plain);
}

TEST(IeSkeleton, OptimizeListsTheMeshesOnJointsAndDrawsOnlyThem) {
  IeSkeleton *skel = buildSkeleton(3, false);
  skel->optimize();
  EXPECT_TRUE(skel->drawNodes().empty());

  Leaf *hand = new Leaf("hand"), *ring = new Leaf("ring");
  IeNodeSet *glove = group("glove", {ring});
  skel->jointAt(2)->attachChild(hand);
  skel->jointAt(1)->attachChild(glove);
  skel->optimize();
  ASSERT_EQ(skel->drawNodes().size(), 2u);
  EXPECT_EQ(skel->drawNodes()[0], glove);  // joint 1 is reached first
  EXPECT_EQ(skel->drawNodes()[1], hand);

  log().clear();
  skel->draw(nullptr);
  EXPECT_EQ(log(), (std::vector<std::string>{"draw ring", "draw hand"}));
  destroyTree(skel);
}

// The skin-matrix chain of a 33-joint skeleton: joints 0..31 in the first chain (inverse binds at
// quadwords 0..31, worlds at 32..63), joint 32 in the second (64 and 65).
TEST(IeSkeleton, SkinMatrixChainOfThirtyThreeJoints) {
  IeSkeleton *skel = buildSkeleton(33);
  const qwordU *p = skel->skinMatricesPacket();
  ASSERT_NE(p, nullptr);
  auto addr = [](const Mat4 &m) { return ee::consoleAddr(&m) & 0x0FFFFFFF; };
  struct Word {
    int qword, word;
    uint32_t value;
  } words[] = {
      {0, 0, 0x30000004}, {0, 1, addr(skel->jointAt(0)->inverseBindMatrix())}, {0, 2, 0x01000404}, {0, 3, 0x6C040000},
      {31, 3, 0x6C04007C}, {32, 0, 0x30000004}, {32, 1, addr(skel->jointAt(0)->worldMatrix())},
      {32, 3, 0x6C040080}, {62, 0, 0x30000004}, {63, 0, 0x00000004}, {63, 3, 0x6C0400FC},
      {64, 0, 0x30000004}, {64, 1, addr(skel->jointAt(32)->inverseBindMatrix())}, {64, 3, 0x6C040080},
      {65, 0, 0x00000004}, {65, 1, addr(skel->jointAt(32)->worldMatrix())}, {65, 2, 0x01000404},
      {65, 3, 0x6C040084},
  };
  for (const Word &w : words) EXPECT_EQ(p[w.qword].w[w.word], w.value) << "qword " << w.qword << " word " << w.word;
  destroyTree(skel);

  // Up to 32 joints the world tags follow the inverse binds and the last one ends the one chain.
  IeSkeleton *small = buildSkeleton(3);
  p = small->skinMatricesPacket();
  EXPECT_EQ(p[2].w[3], 0x6C040008u);
  EXPECT_EQ(p[3].w[3], 0x6C04000Cu);
  EXPECT_EQ(p[4].w[0], 0x30000004u);
  EXPECT_EQ(p[5].w[0], 0x00000004u);
  EXPECT_EQ(p[5].w[3], 0x6C040014u);
  destroyTree(small);
}

class SkinMatrices : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { loadVu0Programs(); }
  void TearDown() override { transport_test::resetTransport(); }
};

TEST_P(SkinMatrices, InVectorUnitZeroEqualInverseBindTimesWorld) {
  const int n = GetParam();
  IeSkeleton *skel = buildSkeleton(n);
  ASSERT_TRUE(skel->calcSkinMatrices());
  for (int j = 0; j < n; ++j) {
    const IeJoint *joint = skel->jointAt(j);
    expectMatNear(vu0Matrix(uint32_t(4 * j)), joint->inverseBindMatrix() * joint->worldMatrix(), 1e-4f,
                  "joint " + std::to_string(j));
  }
  // Posed away from the bind pose, so the products are not all the identity.
  EXPECT_FALSE(vu0Matrix(4 * uint32_t(n - 1)) == Mat4::IDENTITY);
  destroyTree(skel);
}

INSTANTIATE_TEST_SUITE_P(JointCounts, SkinMatrices, ::testing::Values(1, 5, 32, 33, 48));

TEST(IeSkeleton, RefusesSkeletonsItCannotSkin) {
  struct Case {
    const char *what;
    int joints;
    int dropSlot;  // a slot emptied after building, or -1
    const char *message;
  } cases[] = {
      {"49 joints", 49, -1, "Skeleton body has 49 joints: at most 48 can be skinned\n"},
      {"a gap in the numbers", 6, 3, "Skeleton body has no joint 3 of its 6\n"},
  };
  for (const Case &c : cases) {
    loadVu0Programs();
    IeSkeleton *skel = buildSkeleton(c.joints, false);
    if (c.dropSlot < 0) {
      EXPECT_EQ(skel->skinMatricesPacket(), nullptr) << c.what;
    }
    IeSkeleton holey(c.joints);
    if (c.dropSlot >= 0) {
      // The same joints entered in a table with one slot left empty.
      holey.setName("body");
      for (int j = 0; j < c.joints; ++j)
        if (j != c.dropSlot) holey.addJoint(skel->jointAt(j));
      holey.addJoint(new IeJoint(c.joints));  // the count matches again, the hole stays
    }
    IeSkeleton &target = c.dropSlot >= 0 ? holey : *skel;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(target.initSkinMatricesPacket()) << c.what;
    EXPECT_FALSE(target.calcSkinMatrices()) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.message) + c.message) << c.what;
    EXPECT_EQ(vu0Matrix(0), Mat4::ZERO) << c.what;  // nothing reached the vector unit
    if (c.dropSlot >= 0) delete holey.jointAt(c.joints);
    destroyTree(skel);
  }
  transport_test::resetTransport();
}

TEST(IeSkeleton, CloneRebuildsTableAndPacketOnItsOwnJoints) {
  loadVu0Programs();
  IeSkeleton *skel = buildSkeleton(6);
  auto *copy = static_cast<IeSkeleton *>(skel->clone());
  EXPECT_EQ(copy->jointCount(), 6);
  EXPECT_EQ(copy->tableSize(), 6);
  ASSERT_NE(copy->skinMatricesPacket(), nullptr);
  EXPECT_NE(copy->skinMatricesPacket(), skel->skinMatricesPacket());
  for (int j = 0; j < 6; ++j) {
    ASSERT_NE(copy->jointAt(j), nullptr);
    EXPECT_NE(copy->jointAt(j), skel->jointAt(j));
    EXPECT_EQ(copy->jointAt(j)->name(), skel->jointAt(j)->name());
    EXPECT_EQ(copy->skinMatricesPacket()[j].w[1], ee::consoleAddr(&copy->jointAt(j)->inverseBindMatrix()) & 0x0FFFFFFF);
  }
  // The copy poses on its own.
  copy->jointAt(0)->setTranslation(Vec3(0, 7, 0));
  copy->update();
  ASSERT_TRUE(copy->calcSkinMatrices());
  const IeJoint *j5 = copy->jointAt(5);
  expectMatNear(vu0Matrix(20), j5->inverseBindMatrix() * j5->worldMatrix());
  destroyTree(copy);
  destroyTree(skel);
  transport_test::resetTransport();
}

}  // namespace
