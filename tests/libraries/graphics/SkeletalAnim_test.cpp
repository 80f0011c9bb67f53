/*
 * Checks how keyed position and rotation tracks, filed by joint number in an animation, end up as
 * transforms on a skeleton. The engine tests give the engine a skeleton first, because
 * playAnimation returns false without one, then choose an animation, call start with a time and
 * pass later times to act. Results are read from the joints, or from a separate root transform
 * when one is set. Tracks are handed over as plain pointers, some to stack objects, so the test
 * keeps ownership of them.
 */
#include "libraries/graphics/SkeletalAnim.h"

#include <gtest/gtest.h>

#include <memory>

#include "libraries/graphics/Skeleton.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using scene_test::expectNear;

namespace {

// A chain of joints 0..n-1 under a skeleton, joint 0 the root.
struct Chain {
  explicit Chain(int n) {
    IeJoint *parent = nullptr;
    for (int j = 0; j < n; ++j) {
      joints.push_back(std::make_unique<IeJoint>(j));
      if (parent)
        parent->attachChild(joints.back().get());
      else
        skeleton.addRootJoint(joints.back().get());
      // Attaching to the parent builds only the tree; the skeleton's joint table needs its own
      // entry. The root is entered through addRootJoint instead.
      if (parent) skeleton.addJoint(joints.back().get());
      parent = joints.back().get();
    }
  }
  IeSkeleton skeleton;
  std::vector<std::unique_ptr<IeJoint>> joints;
};

// Keys lie 1/30 s apart, so n keys span (n - 1) / 30 s: two keys last one frame, three last two.
std::unique_ptr<IePosAnimFixed> positions(std::initializer_list<Vec3> keys) {
  auto t = std::make_unique<IePosAnimFixed>(1.0f / 30, int(keys.size()));
  for (const Vec3 &k : keys) t->addPosKey(k);
  return t;
}

TEST(IeSkeletalAnimation, DurationAndMasksFollowTheTracksAdded) {
  auto pos = std::make_unique<IePosAnimFixed>(1.0f / 30, 11);
  for (int k = 0; k < 11; ++k) pos->addPosKey(Vec3(float(k), 0, 0));
  IeRotAnimFixed rot(1.0f / 30, 2);
  rot.addRotKey(Quat());
  rot.addRotKey(Quat());
  IeSkeletalAnimation anim;
  anim.addJointAnimation(&rot, 5);
  anim.addJointAnimation(pos.get(), 3);
  // Eleven keys make ten intervals, 10/30 s; the two-key rotation track alone would give 1/30 s.
  EXPECT_NEAR(anim.duration(), 1.0f / 3, 1e-6f);  // the last track added decides
  EXPECT_TRUE(anim.positionData(3));
  EXPECT_FALSE(anim.positionData(5));
  EXPECT_TRUE(anim.rotationData(5));
  // The count is the highest joint number plus one, 5 + 1, although only two joints have tracks.
  EXPECT_EQ(anim.numberOfJoints(), 6);
  EXPECT_EQ(anim.positionTrack(2), nullptr);
  // Joint numbers the masks cannot hold are refused.
  anim.addJointAnimation(pos.get(), 64);
  anim.addJointAnimation(pos.get(), -1);
  EXPECT_EQ(anim.numberOfJoints(), 6);
  EXPECT_FALSE(anim.positionData(64));
}

TEST(IeBasicAnimEngine, RefusesAnAnimationForMoreJointsThanTheSkeleton) {
  Chain body(20);
  IeRotAnimFixed rot(1.0f / 30, 2);
  rot.addRotKey(Quat());
  rot.addRotKey(Quat());
  IeSkeletalAnimation small, big;
  // A track on joint 19 needs 20 joints, exactly what the body has; one on joint 29 needs 30 and
  // is refused.
  small.addJointAnimation(&rot, 19);
  big.addJointAnimation(&rot, 29);
  IeBasicAnimEngine engine;
  EXPECT_FALSE(engine.playAnimation(IeBasicAnimEngine::PlayOnce, &small));  // no skeleton yet
  engine.driveSkeleton(&body.skeleton);
  EXPECT_TRUE(engine.playAnimation(IeBasicAnimEngine::PlayLoop, &small));
  EXPECT_EQ(engine.state(), IeAction::Halted);  // playing does not start it
  EXPECT_FALSE(engine.playAnimation(IeBasicAnimEngine::PlayOnce, &big));
  // A refused call leaves the earlier animation and its play mode in place.
  EXPECT_EQ(engine.animation(), &small);
  EXPECT_EQ(engine.playMode(), IeBasicAnimEngine::PlayLoop);
}

// The sampled key is (12, 52, 4) and the first is (10, 50, 4). Relative subtracts the first key
// from x and z but keeps the height, giving (2, 52, 0); absolute keeps the key whole; height
// zeroes x and z. Scale is applied afterwards, per axis, so relative ends at (4, 156, 0).
TEST(IeBasicAnimEngine, TranslateModesAndScale) {
  struct Case {
    IeBasicAnimEngine::TranslateMode mode;
    Vec3 want;
  } cases[] = {
      {IeBasicAnimEngine::TranslateRelative, Vec3(2, 52, 0)},
      {IeBasicAnimEngine::TranslateAbsolute, Vec3(12, 52, 4)},
      {IeBasicAnimEngine::TranslateHeight, Vec3(0, 52, 0)},
  };
  const Vec3 scale(2, 3, 4);
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    Chain body(2);
    auto track = positions({Vec3(10, 50, 4), Vec3(12, 52, 4)});
    IeSkeletalAnimation anim;
    anim.addJointAnimation(track.get(), 1);
    IeBasicAnimEngine engine;
    engine.driveSkeleton(&body.skeleton);
    engine.setTranslationMode(c.mode);
    engine.setScale(scale);
    ASSERT_TRUE(engine.playAnimation(IeBasicAnimEngine::PlayNoEnd, &anim));
    engine.start(0);
    // Far past the 1/30 s track, PlayNoEnd holds the last key.
    engine.act(1.0f);
    const Vec3 &t = body.joints[1]->translation();
    expectNear(t, Vec3(c.want.x * scale.x, c.want.y * scale.y, c.want.z * scale.z));
    EXPECT_EQ(body.joints[1]->flags() & IeNodeSet::kIdentityLocal, 0);
    EXPECT_NE(body.joints[1]->dirtyBits() & IeTransform::kDirtyTranslation, 0);  // written, not updated
  }
}

TEST(IeBasicAnimEngine, RootPositionsGoToTheRootTransformWhenOneIsSet) {
  Chain body(2);
  auto rootTrack = positions({Vec3(6, 7, 8), Vec3(16, 17, 18)});
  IeRotAnimFixed turn(1.0f / 30, 2);
  turn.addRotKey(Quat());
  turn.addRotKey(Quat(float(M_PI) / 2, Vec3::UNIT_Y));
  IeSkeletalAnimation anim;
  anim.addJointAnimation(rootTrack.get(), 0);
  anim.addJointAnimation(&turn, 1);
  IeTransform mover;
  IeBasicAnimEngine engine;
  engine.driveSkeleton(&body.skeleton);
  engine.setRootTransform(&mover);
  engine.setScale(Vec3(2, 2, 2));
  ASSERT_TRUE(engine.playAnimation(IeBasicAnimEngine::PlayOnce, &anim));
  expectNear(mover.translation(), Vec3(0, 14, 0));  // placed at the first key, height only
  engine.setTranslationMode(IeBasicAnimEngine::TranslateAbsolute);
  ASSERT_TRUE(engine.playAnimation(IeBasicAnimEngine::PlayOnce, &anim));
  // The first key (6, 7, 8) doubled by the scale; playAnimation places the root before start is
  // called.
  expectNear(mover.translation(), Vec3(12, 14, 16));
  engine.start(0);
  // Half a frame in, the position is midway between the keys, (11, 12, 13), doubled to (22, 24,
  // 26).
  engine.act(1.0f / 60);
  expectNear(mover.translation(), Vec3(22, 24, 26));
  // With a root transform set, joint 0 itself receives no translation.
  EXPECT_EQ(body.joints[0]->translation(), Vec3::ZERO);
  Quat half = Quat().slerp(0.5f, Quat(float(M_PI) / 2, Vec3::UNIT_Y));
  Mat3 want;
  half.extractMatrix(want);
  EXPECT_NEAR(body.joints[1]->rotation()(0, 0), want(0, 0), 1e-5f);
  // Applying the last key would have moved the root to (32, 34, 36).
  engine.act(1.0f / 30);  // the end of a once animation: halts, applies nothing
  EXPECT_EQ(engine.state(), IeAction::Halted);
  expectNear(mover.translation(), Vec3(22, 24, 26));
}

TEST(IeBasicAnimEngine, LoopWrapsByTheAnimationsDuration) {
  Chain body(1);
  auto track = positions({Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(0, 6, 0)});
  IeSkeletalAnimation anim;
  anim.addJointAnimation(track.get(), 0);
  IeBasicAnimEngine engine;
  engine.driveSkeleton(&body.skeleton);
  engine.playAnimation(IeBasicAnimEngine::PlayLoop, &anim);
  engine.start(0);
  engine.act(3.0f / 30);  // one frame past the 2-frame end: frame 1
  EXPECT_NEAR(body.joints[0]->translation().y, 3.0f, 1e-4f);
  // The wrap moves the start time on by one duration, from 0 to 2/30, so time 3/30 is 1/30 into
  // the new pass.
  EXPECT_NEAR(engine.startTime(), 2.0f / 30, 1e-6f);
  engine.act(-1.0f);  // a time before the start plays the first key
  EXPECT_EQ(body.joints[0]->translation().y, 0.0f);
}

}  // namespace
