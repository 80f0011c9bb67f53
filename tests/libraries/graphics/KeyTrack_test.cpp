#include "libraries/graphics/KeyTrack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/libraries/graphics/scene_fixtures.h"

using scene_test::expectNear;

namespace {

const Vec3 P(0, 0, 0), Q(10, 20, 30), R(20, 0, 60);

IePosAnim timedPQR() {
  IePosAnim track(3);
  track.addPosKey(0.0f, P);
  track.addPosKey(1.0f, Q);
  track.addPosKey(2.0f, R);
  return track;
}

TEST(IePosAnim, TimedLookupsInOrderOfPlay) {
  IePosAnim track = timedPQR();
  EXPECT_EQ(track.endTime(), 2.0f);
  struct Case {
    float t;
    Vec3 want;
  } cases[] = {
      {0.0f, P},
      {0.5f, (P + Q) * 0.5f},
      {1.0f, Q},                    // a key's own time gives the key exactly
      {2.5f, R},                    // held after the end
      {1.5f, (Q + R) * 0.5f},       // back in time: rescan from key 0
      {-1.0f, P - (Q - P)},         // before the first key: the first segment extrapolated
      {1.75f, Q + (R - Q) * 0.75f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.t);
    expectNear(track.lerp(c.t), c.want);
  }
}

TEST(IePosAnim, OneKeyHoldsAtEveryTime) {
  IePosAnim track(1);
  track.addPosKey(0.5f, Q);
  for (float t : {-3.0f, 0.0f, 0.5f, 7.0f}) EXPECT_EQ(track.lerp(t), Q);
}

TEST(IePosAnim, KeyBlendKeepsItsIndicesInsideTheTrack) {
  IePosAnim track = timedPQR();
  expectNear(track.lerp(0, 2, 0.5f), (P + R) * 0.5f);
  // A key frame beyond the track names its last key, not memory after it.
  expectNear(track.lerp(0, 9, 1.0f), R);
  expectNear(track.lerp(-4, 1, 0.0f), P);
}

TEST(IeRotAnim, SlerpsBetweenTimedKeys) {
  IeRotAnim track(2);
  track.addRotKey(0.0f, Quat());
  track.addRotKey(2.0f, Quat(float(M_PI) / 2, Vec3::UNIT_Y));
  Quat mid = track.slerp(1.0f);
  EXPECT_EQ(mid, track.key(0).rotation.slerp(0.5f, track.key(1).rotation));
  EXPECT_NEAR(mid.y, std::sin(float(M_PI) / 8), 1e-4f);  // a quarter turn about y, half-way
  EXPECT_EQ(track.slerp(5.0f), track.key(1).rotation);
}

TEST(IePosAnimFixed, FindsItsSegmentByDivision) {
  IePosAnimFixed track(0.5f, 3);
  track.addPosKey(P);
  track.addPosKey(Q);
  track.addPosKey(R);
  struct Case {
    float t;
    Vec3 want;
  } cases[] = {
      {0.75f, (Q + R) * 0.5f},
      {0.25f, (P + Q) * 0.5f},  // back into an earlier segment
      {0.0f, P},
      {1.0f, R},
      {4.0f, R},
      {-1.0f, P},          // a time before 0 counts as 0
      {float(NAN), P},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.t);
    expectNear(track.lerp(c.t), c.want);
  }
}

TEST(IeRotAnimFixed, HoldsItsLastKeyAndSlerpsInside) {
  IeRotAnimFixed track(1.0f / 30, 2);
  Quat a, b(float(M_PI) / 2, Vec3::UNIT_X);
  track.addRotKey(a);
  track.addRotKey(b);
  EXPECT_EQ(track.slerp(1.0f), b);
  Quat mid = track.slerp(1.0f / 60);
  EXPECT_NEAR(mid.x, std::sin(float(M_PI) / 8), 1e-4f);
}

TEST(KeyTracks, EmptyTracksGiveTheRestValue) {
  IePosAnim pos(0);
  IeRotAnim rot(-5);
  IePosAnimFixed fpos(0.1f, 0);
  IeRotAnimFixed frot(0.0f, 0);
  EXPECT_EQ(pos.lerp(1.0f), Vec3::ZERO);
  EXPECT_EQ(pos.lerp(0, 1, 0.5f), Vec3::ZERO);
  EXPECT_EQ(rot.slerp(1.0f), Quat());
  EXPECT_EQ(fpos.lerp(1.0f), Vec3::ZERO);
  EXPECT_EQ(frot.slerp(1.0f), Quat());
}

}  // namespace
