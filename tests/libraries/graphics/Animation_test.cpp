/*
 * Steps actions and key frame animations through hand-picked times and checks the states, start
 * times and transform values that come out. Tracks are bound to transforms through channels, then
 * the animation is started and driven by act(t), which works from the time elapsed since the
 * start. Setup order matters: setPlayMode clears the rate, so tests that need track time to
 * advance call setMorphFrames after it.
 */
#include "libraries/graphics/Animation.h"

#include <gtest/gtest.h>

#include <memory>

#include "libraries/graphics/Transform.h"
#include "tests/libraries/graphics/scene_fixtures.h"

using scene_test::expectNear;

namespace {

// An action that records the times it was acted at, with room for children.
class Probe : public IeAction {
 public:
  // The recording needs its own running() check because act is called in every state. The base
  // call is what hands t on to the children.
  void act(float t) override {
    if (running()) seen.push_back(t);
    IeAction::act(t);
  }
  void adopt(IeAction *child) { m_children.push_back(child); }
  std::vector<float> seen;
};

// The child is started on its own before the parent, so it is ready to record at act(1). That 1 is
// missing from its list shows that a parent which has not started forwards nothing.
TEST(IeAction, ForwardsToItsChildrenOnlyWhileRunning) {
  Probe parent, child;
  parent.adopt(&child);
  child.start(0);
  parent.act(1);
  parent.start(0);
  parent.act(2);
  parent.pause(3);
  parent.act(3);
  parent.resume(4);
  parent.act(4);
  parent.halt(5);
  parent.act(5);
  EXPECT_EQ(parent.seen, (std::vector<float>{2, 4}));
  EXPECT_EQ(child.seen, (std::vector<float>{2, 4}));
  EXPECT_EQ(parent.state(), IeAction::Halted);
}

// The x of the position follows the time: key (t, (t, 0, 0)) from 0 to 10 s.
std::unique_ptr<IePosAnim> rampTrack() {
  auto track = std::make_unique<IePosAnim>(2);
  track->addPosKey(0, Vec3(0, 0, 0));
  track->addPosKey(10, Vec3(10, 0, 0));
  return track;
}

// Keys 0, 1, 2 s at x = 100, 200, 300.
std::unique_ptr<IePosAnim> stepTrack() {
  auto track = std::make_unique<IePosAnim>(3);
  for (int k = 0; k < 3; ++k) track->addPosKey(float(k), Vec3(100.0f * float(k + 1), 0, 0));
  return track;
}

TEST(IeAnimation, ResumeDoesNotShiftTime) {
  IeTransform node;
  auto track = rampTrack();
  IeAnimation anim;
  anim.addTransformAnim(track.get(), &node);
  anim.setPlayMode(IeAnimation::PlayNoEnd, 0);
  EXPECT_EQ(anim.rate(), 0.0f);  // setPlayMode zeroes it
  // The rate becomes the reciprocal of the last argument (4 gives 0.25 in the clone test), so 1
  // makes track time run as fast as elapsed time.
  anim.setMorphFrames(0, 0, 1.0f);
  anim.start(0);
  anim.act(2);
  anim.pause(2);
  anim.act(4);
  EXPECT_EQ(node.translation().x, 2.0f);
  anim.resume(5);
  anim.act(5);
  EXPECT_EQ(node.translation().x, 5.0f);  // elapsed 5, not 2
}

// An act past the end takes a single duration of 2 off the elapsed time and moves the start by as
// much, however far behind it is. act(5) has 5 elapsed and evaluates 3; act(6), from start 2, has
// 4 and evaluates 2; act(7), from start 4, has 3 and evaluates 1.
TEST(IeAnimation, LoopWrapsOncePerActAndMovesTheStart) {
  IeTransform node;
  auto track = stepTrack();
  IeAnimation anim;
  anim.addTransformAnim(track.get(), &node);
  anim.setPlayMode(IeAnimation::PlayLoop, 0);
  anim.setMorphFrames(0, 0, 1.0f);
  ASSERT_EQ(anim.duration(), 2.0f);
  anim.start(0);
  struct Step {
    float t, x, start;
  } steps[] = {
      {5, 300, 2},  // evaluates 3: past the end, the last key
      {6, 300, 4},  // evaluates 2
      {7, 200, 6},  // evaluates 1
  };
  for (const Step &s : steps) {
    anim.act(s.t);
    EXPECT_EQ(node.translation().x, s.x) << s.t;
    EXPECT_EQ(anim.startTime(), s.start) << s.t;
  }
}

// act(11.5) is 1.5 s after the start, half-way between the keys at 200 and 300. act(12) reaches
// the duration of 2 and halts without writing 300.
TEST(IeAnimation, OnceHaltsAtItsEndWithoutApplyingThatFrame) {
  IeTransform node;
  auto track = stepTrack();
  IeAnimation anim;  // a new animation plays once at rate 1
  anim.addTransformAnim(track.get(), &node);
  anim.start(10);
  anim.act(11.5f);
  EXPECT_EQ(node.translation().x, 250.0f);
  anim.act(12);
  EXPECT_EQ(anim.state(), IeAction::Halted);
  EXPECT_EQ(node.translation().x, 250.0f);
}

// The morph goes straight from frame 0 to frame 2 in 0.5 s. act(1.25) is 0.25 s in, a fraction of
// 0.5. act(1.5) gives exactly 1, which is still applied, and 1.55 goes beyond it and halts. The
// middle rotation key turns about another axis, so a path through it would show in the matrix.
TEST(IeAnimation, MorphBlendsTwoKeyFramesThenHalts) {
  IeTransform a, b;
  auto posA = stepTrack();
  auto posB = rampTrack();  // only two keys: frame 2 names its last
  IeRotAnim rot(3);
  rot.addRotKey(0, Quat());
  rot.addRotKey(1, Quat(0.3f, Vec3::UNIT_Z));
  rot.addRotKey(2, Quat(float(M_PI) / 2, Vec3::UNIT_Y));
  IeAnimation anim;
  anim.addTransformAnim(posA.get(), &a);
  anim.addTransformAnim(&rot, &a);
  anim.addTransformAnim(posB.get(), &b);
  anim.setPlayMode(IeAnimation::PlayMorph, 0);
  anim.setMorphFrames(0, 2, 0.5f);
  anim.start(1);
  anim.act(1.25f);
  EXPECT_EQ(a.translation().x, 200.0f);  // half-way from key 0 (100) to key 2 (300)
  EXPECT_EQ(b.translation().x, 5.0f);
  Mat3 want;
  Quat().slerp(0.5f, Quat(float(M_PI) / 2, Vec3::UNIT_Y)).extractMatrix(want);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(a.rotation()(r, c), want(r, c), 1e-5f);
  anim.act(1.5f);
  EXPECT_EQ(a.translation().x, 300.0f);
  EXPECT_EQ(anim.state(), IeAction::Running);
  anim.act(1.55f);
  EXPECT_EQ(anim.state(), IeAction::Halted);
}

// With the rate left at 0, elapsed time times rate is 0, so both acts apply the first key, x =
// 100.
TEST(IeAnimation, PlayModeWithoutMorphFramesEvaluatesTimeZero) {
  IeTransform node;
  auto track = stepTrack();
  IeAnimation anim;
  anim.addTransformAnim(track.get(), &node);
  anim.setPlayMode(IeAnimation::PlayLoop, 7);
  EXPECT_EQ(anim.tweenMethod(), 7);
  anim.start(0);
  anim.act(1.5f);
  EXPECT_EQ(node.translation().x, 100.0f);
  anim.act(2.5f);  // the loop still wraps by elapsed time
  EXPECT_EQ(anim.startTime(), 2.0f);
  EXPECT_EQ(node.translation().x, 100.0f);
}

TEST(IeAnimation, ChannelsOnePerTransform) {
  IeTransform *root = scene_test::transform("root", {scene_test::transform("lid"), scene_test::transform("jaw")});
  IeTransform *lid = dynamic_cast<IeTransform *>(root->findNode("lid"));
  IeTransform *jaw = dynamic_cast<IeTransform *>(root->findNode("jaw"));
  // This track ends at 0.5 s, before the 2 s of the one it replaces, so the duration check below
  // can tell a kept maximum from an overwritten value.
  auto longer = stepTrack(), shorter = std::make_unique<IePosAnim>(1);
  shorter->addPosKey(0.5f, Vec3(1, 2, 3));
  IeRotAnim rot(2);
  rot.addRotKey(0, Quat());
  rot.addRotKey(1, Quat());
  IeAnimation anim;
  anim.addTransformAnim(longer.get(), lid);
  anim.addTransformAnim(&rot, jaw);
  anim.addTransformAnim(shorter.get(), lid);  // replaces the first track in the same channel
  ASSERT_EQ(anim.channels().size(), 2u);
  EXPECT_EQ(anim.channels()[0].position, shorter.get());
  EXPECT_EQ(anim.channels()[1].rotation, &rot);
  EXPECT_EQ(anim.channels()[1].position, nullptr);
  EXPECT_EQ(anim.duration(), 2.0f);  // the longer end time stays
  EXPECT_EQ(anim.findChannel(jaw), 1);
  EXPECT_EQ(anim.findChannel(root), -1);
  EXPECT_TRUE(anim.drivesTransform(lid));
  EXPECT_EQ(anim.findTransform("jaw"), jaw);
  EXPECT_EQ(anim.findTransform("root"), nullptr);
  scene_test::destroyTree(root);
}

TEST(IeAnimation, ActUpdatesEachDrivenTransformAtOnce) {
  IeTransform *root = scene_test::transform("root", {scene_test::transform("lid", {scene_test::transform("lash")})});
  root->setTranslation(Vec3(0, 5, 0));
  // Gives the root a world matrix with y = 5. No update call follows act, so the position of lash,
  // (3, 5, 0), shows that act itself refreshed the nodes below lid.
  root->update();
  auto *lid = dynamic_cast<IeTransform *>(root->findNode("lid"));
  auto *lash = dynamic_cast<IeTransform *>(root->findNode("lash"));
  auto track = rampTrack();
  IeAnimation anim;
  anim.addTransformAnim(track.get(), lid);
  anim.setPlayMode(IeAnimation::PlayNoEnd, 0);
  anim.setMorphFrames(0, 0, 1.0f);
  anim.start(0);
  anim.act(3);
  EXPECT_EQ(lid->flags() & IeNodeSet::kIdentityLocal, 0);
  expectNear(Vec3(lash->worldMatrix()(3, 0), lash->worldMatrix()(3, 1), lash->worldMatrix()(3, 2)), Vec3(3, 5, 0));
  scene_test::destroyTree(root);
}

// The copy shares the source's track pointers, so the tracks must outlive both animations. Its lid
// sits beneath a group, which takes a search deeper than the direct children. Settings carry over,
// such as the rate 1 / 4 = 0.25, but the running state does not, so the copy needs its own start.
TEST(IeAnimation, CloneSharesTracksAndBindsByNameBelowTheNewRoot) {
  IeTransform *first = scene_test::transform("head", {scene_test::transform("lid")});
  IeTransform *second = scene_test::transform("head", {scene_test::group("g", {scene_test::transform("lid")}),
                                                       scene_test::group("jaw")});
  auto track = stepTrack();
  IeRotAnim rot(2);
  rot.addRotKey(0, Quat());
  rot.addRotKey(1, Quat());
  IeAnimation anim;
  anim.addTransformAnim(track.get(), dynamic_cast<IeTransform *>(first->findNode("lid")));
  IeTransform jaw;  // not in either tree
  jaw.setName("jaw");
  anim.addTransformAnim(&rot, &jaw);
  anim.setPlayMode(IeAnimation::PlayLoop, 3);
  anim.setMorphFrames(1, 2, 4.0f);
  anim.start(9);
  std::unique_ptr<IeAnimation> copy(anim.clone(second));
  EXPECT_EQ(copy->state(), IeAction::Halted);
  EXPECT_EQ(copy->playMode(), IeAnimation::PlayLoop);
  EXPECT_EQ(copy->tweenMethod(), 3);
  EXPECT_EQ(copy->startTime(), 9.0f);
  EXPECT_EQ(copy->rate(), 0.25f);
  EXPECT_EQ(copy->duration(), 2.0f);
  EXPECT_EQ(copy->morphFrameB(), 2);
  ASSERT_EQ(copy->channels().size(), 2u);
  EXPECT_EQ(copy->channels()[0].transform, second->findNode("lid"));
  EXPECT_EQ(copy->channels()[0].position, track.get());
  EXPECT_EQ(copy->channels()[1].transform, nullptr);  // "jaw" below the new root is no transform
  EXPECT_EQ(copy->channels()[1].rotation, &rot);
  copy->start(0);
  copy->act(1);  // a channel without a transform is skipped
  scene_test::destroyTree(first);
  scene_test::destroyTree(second);
}

}  // namespace
