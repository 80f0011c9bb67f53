/*
 * Checks the blend weights an animation yields over time, how channels map to targets, and what
 * happens at the end. Keys hold one weight per channel; lerp writes the weights for a given time,
 * while start and act drive the play state.
 */
#include "libraries/graphics/BlendAnim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> weightsAt(IeBlendAnim &anim, float t) {
  // The -1 fill makes a channel that lerp leaves unwritten stand out.
  std::vector<float> out(size_t(anim.channelCount()), -1.0f);
  anim.lerp(t, out.data());
  return out;
}

TEST(IeBlendAnim, InterpolatesEveryChannelBetweenTimedKeys) {
  IeBlendAnim anim(2, 2, 3);
  const float k0[] = {0, 1}, k1[] = {1, 0}, k2[] = {0.5f, 0.5f};
  anim.addBlendKey(0, k0);
  anim.addBlendKey(1, k1);
  anim.addBlendKey(3, k2);
  EXPECT_EQ(anim.endTime(), 3.0f);
  EXPECT_EQ(weightsAt(anim, 0.25f), (std::vector<float>{0.25f, 0.75f}));
  // Time 2 is half-way between the keys at 1 and 3, so (1, 0) and (0.5, 0.5) give (0.75, 0.25).
  EXPECT_EQ(weightsAt(anim, 2.0f), (std::vector<float>{0.75f, 0.25f}));
  EXPECT_EQ(weightsAt(anim, 9.0f), (std::vector<float>{0.5f, 0.5f}));
  EXPECT_EQ(weightsAt(anim, 0.5f), (std::vector<float>{0.5f, 0.5f}));  // back in time
}

TEST(IeBlendAnim, FindsTheNthChannelOfATarget) {
  IeBlendAnim anim(3, 3, 0);
  anim.setChannelTarget(0, 4);
  anim.setChannelTarget(1, 2);
  anim.setChannelTarget(2, 4);
  anim.setChannelTarget(3, 9);  // no such channel: ignored
  EXPECT_EQ(anim.findBlendTarget(4, 0), 0);
  EXPECT_EQ(anim.findBlendTarget(4, 1), 2);
  EXPECT_EQ(anim.findBlendTarget(4, 2), -1);
  EXPECT_EQ(anim.findBlendTarget(2, 0), 1);
  EXPECT_EQ(anim.findBlendTarget(9, 0), -1);
}

TEST(IeBlendAnim, AtMostEightChannels) {
  std::vector<float> twelve(12, 0.25f);
  IeBlendAnim anim(12, 12, 1);
  // Twelve channels are requested, but the count is cut to 8, which also sizes the output of
  // weightsAt.
  EXPECT_EQ(anim.channelCount(), 8);
  anim.addBlendKey(0, twelve.data());
  EXPECT_EQ(weightsAt(anim, 0), std::vector<float>(8, 0.25f));
  IeBlendAnim none(0, 0, 0);
  EXPECT_TRUE(weightsAt(none, 1).empty());
  none.start(0);
  none.act(1);  // no keys: halts at once without touching anything
  EXPECT_EQ(none.state(), IeAction::Halted);
}

TEST(IeBlendAnim, EndHandlingByPlayMode) {
  const float w[] = {1};
  struct Case {
    int32_t mode;
    IeAction::State after;
  } cases[] = {{IeBlendAnim::PlayOnce, IeAction::Halted},
               {IeBlendAnim::PlayLoop, IeAction::Running},
               {IeBlendAnim::PlayNoEnd, IeAction::Running}};
  for (const Case &c : cases) {
    IeBlendAnim anim(1, 1, 2);
    anim.addBlendKey(0, w);
    anim.addBlendKey(2, w);
    anim.setPlayMode(c.mode);
    anim.start(1);
    // Started at 1, the animation has 2.5 elapsed here, past its last key at 2.
    anim.act(3.5f);
    EXPECT_EQ(anim.state(), c.after) << c.mode;
  }
}

}  // namespace
