#include "game/viewer/player/CreateDunk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/animation/AnimAction.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "tests/libraries/animation/kin_fixture.h"

namespace {

using namespace kintest;
using dm::AniBallDribbled;
using dm::AniBallRight;
using dm::AniEventCritical;
using dm::AniEventHang;
using dm::AniEventJump;

constexpr int kTakeoff = 100;  // take-off row 0
constexpr int kLanding = 66;   // landing row 0
constexpr int kHangLanding = 65;  // landing row 1
constexpr int kReserve = 188;

// Every bone turns a little differently on keys `step` frames apart; the root moves one inch a
// frame ahead on a key per frame.
AniClip Keyed(int length, int step, float phase) {
  AniClip c;
  c.length = length;
  c.translateByte = 1;
  for (int f = 0; f <= length; ++f) c.posKeys.push_back({f, 0.0f, 40.0f, float(f)});
  c.curves.resize(22);
  for (int b = 0; b < 22; ++b)
    for (int f = 0;; f += step) {
      if (f > length) f = length;
      c.curves[b].push_back(AxisKey(f, phase + 0.01f * f + 0.02f * b, 1, 0, 0));
      if (f == length) break;
    }
  return c;
}

// The reserved clip: `posKeys` root keys and `rotKeys` keys on every curve.
AniClip Reserve(int posKeys, int rotKeys) {
  AniClip c;
  c.length = std::max(posKeys, rotKeys) - 1;
  c.translateByte = 1;
  for (int i = 0; i < posKeys; ++i) c.posKeys.push_back({i == posKeys - 1 ? c.length : i, 0, 40, 0});
  c.curves.resize(22);
  for (int b = 0; b < 22; ++b)
    for (int i = 0; i < rotKeys; ++i) c.curves[b].push_back({i == rotKeys - 1 ? c.length : i, 0, 0, 0, 1});
  return c;
}

// Take-off: 44 frames, in the air from 20, the ball leaves at 40. Landing: 60 frames (59 long),
// down at 30, the ball let go at 10. The dunk is 40 - 10 + 59 = 89 frames long.
AniRecord TakeoffRecord() {
  AniRecord r;
  r.ranges = {{AniEventJump, 20, 43}, {AniEventCritical, 0, 43}};
  r.firstBallFrame = 0;
  r.lastBallFrame = 40;
  r.handBall = {{AniBallRight, 41}, {AniBallDribbled, 4}};
  return r;
}

AniRecord LandingRecord(bool hang) {
  AniRecord r;
  r.ranges = {{AniEventJump, 0, 30}, {AniEventCritical, 0, 24}};
  if (hang) {
    r.ranges.insert(r.ranges.begin() + 1, {AniEventHang, 12, 21});
    r.ballHandled = true;  // three ranges would read as looping: a fourth, empty one
  }
  r.firstBallFrame = 0;
  r.lastBallFrame = 10;
  r.handBall = {{AniBallRight, 11}, {AniBallDribbled, 49}};
  return r;
}

struct Parts {
  std::vector<AniClip> clips;
  std::vector<AniRecord> records;
};

Parts DunkParts(int reservePos = 256, int reserveRot = 129) {
  Parts p;
  p.clips.assign(kReserve + 1, Still(4));
  p.records.assign(kReserve + 1, AniRecord{});
  p.clips[kTakeoff] = Keyed(44, 4, 0.1f);
  p.records[kTakeoff] = TakeoffRecord();
  p.clips[kLanding] = Keyed(59, 3, -0.3f);
  p.records[kLanding] = LandingRecord(false);
  p.clips[kHangLanding] = Keyed(59, 3, 0.5f);
  p.records[kHangLanding] = LandingRecord(true);
  p.clips[kReserve] = Reserve(reservePos, reserveRot);
  p.records[kReserve].ranges = {{AniEventJump, 0, 0}, {AniEventCritical, 0, 0}};
  return p;
}

class CreateDunkTest : public ModelTest {
 protected:
  void Register(const Parts &parts) {
    m_db = std::make_unique<Database>(parts.clips, parts.records, 1, &m_playerBones);
    ASSERT_EQ(m_db->Registered(), 1);
    m_dunk.SetDunkDatabase(m_slots);
  }
  void SetUp() override {
    ModelTest::SetUp();
    std::memset(m_slots, 0, sizeof m_slots);
    for (int i = 0; i < kCreateDunkSlots; ++i)
      for (int b = 0; b < kCreateDunkBones; ++b) m_slots[i].m_apex.m_rotation[b] = Quat(0.1f, 0.0f, 0.0f, 0.995f);
  }
  AnimClip *Clip(int id) { return KinematicsModel::GetAnimationClip(1, id); }
  AnimSemantics *Record(int id) { return KinematicsModel::GetSemantics(1, id); }
  // The reserved clip's record bytes as they stand, and its game record.
  std::vector<uint8_t> Snapshot() {
    const AnimClip *c = Clip(kReserve);
    const size_t bytes = sizeof(AnimClip) + 8u * c->GetNumPosKeys() + 10u * c->GetNumRotKeys();
    std::vector<uint8_t> out(bytes + sizeof(AnimSemantics));
    std::memcpy(out.data(), c, bytes);
    std::memcpy(out.data() + bytes, Record(kReserve), sizeof(AnimSemantics));
    return out;
  }
  // The key of a curve at a frame, if the rebuilt stream has one there.
  bool KeyAt(int bone, int frame, Quat &q) {
    const AnimClip *c = Clip(kReserve);
    int a, b;
    c->FindKeyFrameRot(float(frame) / 30.0f, bone, a, b);
    RotKeyFrame k;
    c->GetRotationKeyFrame(a, k);
    q = k.rotation;
    return AnimFrameTime::ToFrame(k.time) == frame;
  }

  std::unique_ptr<Database> m_db;
  CreateDunkData m_slots[kCreateDunkSlots];
  CreateDunk m_dunk{CreateDunk::ModelBigPlayers, 1};
};

TEST_F(CreateDunkTest, BuildsTheReservedClipFromTakeoffApexAndLanding) {
  Register(DunkParts());
  ASSERT_EQ(m_dunk.AssembleAnimation(0), 1);
  const AnimClip *clip = Clip(kReserve);
  EXPECT_EQ(clip->GetLength(), 89);
  EXPECT_EQ(AnimClip::Validate(clip, 20 + 8 * 256 + 10 * 22 * 129), nullptr);
  EXPECT_FLOAT_EQ(m_dunk.GetApexTime(), 40.0f / 30.0f);
  EXPECT_EQ(m_dunk.GetPosKeyCapacity(), 256);
  EXPECT_EQ(m_dunk.GetRotKeyCapacity(), 22 * 129);

  // The root follows the take-off to frame 40, then the landing from its frame 11 on.
  Vec3 at;
  clip->Evaluate(40.0f / 30.0f, at);
  EXPECT_FLOAT_EQ(at.z, 40.0f);
  clip->Evaluate(41.0f / 30.0f, at);
  EXPECT_FLOAT_EQ(at.z, 11.0f);
  clip->Evaluate(89.0f / 30.0f, at);
  EXPECT_FLOAT_EQ(at.z, 59.0f);

  // The apex pose at the take-off's last ball frame; no landing hang, so the landing's pose two
  // frames on for the body and four for the legs.
  const AnimClip *landing = Clip(kLanding);
  Quat q, expect;
  for (int bone : {0, 5, 13, 14, 21}) {
    ASSERT_TRUE(KeyAt(bone, 40, q)) << bone;
    EXPECT_LT(QuatDistance(q, Quat(0.1f, 0.0f, 0.0f, 0.995f)), 1e-3f) << bone;
    const int lead = bone < 14 ? 2 : 4;
    ASSERT_TRUE(KeyAt(bone, 40 + lead, q)) << bone;
    landing->Evaluate(float(10 + lead) / 30.0f, bone, expect);
    EXPECT_LT(QuatDistance(q, expect), 2e-3f) << bone;
    EXPECT_FALSE(KeyAt(bone, 40 + 6 - lead, q)) << bone;
  }
  // From the landing's last jump frame (30, frame 60 of the dunk) the landing's own keys.
  for (int f : {60, 63, 89}) {
    ASSERT_TRUE(KeyAt(7, f, q)) << f;
    landing->Evaluate(float(f - 30) / 30.0f, 7, expect);
    EXPECT_LT(QuatDistance(q, expect), 1e-3f) << f;
  }
}

TEST_F(CreateDunkTest, RebuildsTheGameRecord) {
  Register(DunkParts());
  const uint16_t flags = Record(kReserve)->m_flags;
  ASSERT_EQ(m_dunk.AssembleAnimation(0), 1);
  const AnimSemantics &r = *Record(kReserve);
  EXPECT_EQ(r.m_flags, flags);
  EXPECT_EQ(r.GetEventFrameFirst(AnimSemantics::EventJump), 20);
  EXPECT_EQ(r.GetEventFrameLast(AnimSemantics::EventJump), 60);
  EXPECT_EQ(r.GetEventFrameFirst(AnimSemantics::EventCritical), 0);  // the landing's, as they stand
  EXPECT_EQ(r.GetEventFrameLast(AnimSemantics::EventCritical), 24);
  EXPECT_EQ(r.m_firstBallFrame, 0);
  EXPECT_EQ(r.m_lastBallFrame, 40);
  // One more than the clip's length, like every record: the action lasts as long as the clip and
  // the hand-ball runs add up to the frame count.
  EXPECT_EQ(r.GetFrameCount(), 90);
  AnimAction action(&r, 0, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(action.m_duration, Clip(kReserve)->GetDuration());
  EXPECT_EQ(r.m_handBall[0], AniBallRight << 8 | 41);
  EXPECT_EQ(r.m_handBall[1], AniBallDribbled << 8 | 49);
  EXPECT_EQ(r.m_handBall[2], 0);
  EXPECT_EQ(r.GetHandBallEvent(40), AnimSemantics::BallRightHand);
  EXPECT_EQ(r.GetHandBallEvent(41), AnimSemantics::BallDribbled);
}

TEST_F(CreateDunkTest, AssemblingTwiceGivesTheSameClipAndRecord) {
  Register(DunkParts());
  ASSERT_EQ(m_dunk.AssembleAnimation(0), 1);
  const std::vector<uint8_t> first = Snapshot();
  m_slots[1].m_landing = 1;  // another dunk in between
  ASSERT_EQ(m_dunk.AssembleAnimation(1), 1);
  EXPECT_NE(Snapshot(), first);
  ASSERT_EQ(m_dunk.AssembleAnimation(0), 1);
  EXPECT_EQ(Snapshot(), first);
  EXPECT_EQ(m_dunk.GetRotKeyCapacity(), 22 * 129);
}

// A landing that hangs on the rim brings its hang keys instead of the two inserted poses.
TEST_F(CreateDunkTest, LandingWithAHang) {
  Parts parts = DunkParts();
  parts.records[kReserve].ballHandled = true;  // four ranges: room for jump, hang and critical
  Register(parts);
  m_slots[0].m_landing = 1;
  ASSERT_EQ(m_dunk.AssembleAnimation(0), 1);
  const AnimSemantics &r = *Record(kReserve);
  EXPECT_EQ(r.GetEventFrameFirst(AnimSemantics::EventHang), 42);
  EXPECT_EQ(r.GetEventFrameLast(AnimSemantics::EventHang), 51);
  EXPECT_EQ(r.GetEventFrameLast(AnimSemantics::EventCritical), 24);
  const AnimClip *landing = Clip(kHangLanding);
  Quat q, expect;
  for (int f : {42, 45, 51, 60}) {
    ASSERT_TRUE(KeyAt(16, f, q)) << f;
    landing->Evaluate(float(f - 30) / 30.0f, 16, expect);
    EXPECT_LT(QuatDistance(q, expect), 1e-3f) << f;
  }
  EXPECT_FALSE(KeyAt(16, 44, q));
  EXPECT_EQ(AnimClip::Validate(Clip(kReserve), 20 + 8 * 256 + 10 * 22 * 129), nullptr);
}

// A part cut between two keys starts with its next key, and every curve still reads in stream
// order: here the landing comes down at frame 31, between its keys at 30 and 33.
TEST_F(CreateDunkTest, PartsCutBetweenKeys) {
  Parts parts = DunkParts();
  parts.records[kLanding].ranges[0].last = 31;
  Register(parts);
  ASSERT_EQ(m_dunk.AssembleAnimation(0), 1);
  EXPECT_EQ(AnimClip::Validate(Clip(kReserve), 20 + 8 * 256 + 10 * 22 * 129), nullptr);
  Quat q, expect;
  EXPECT_FALSE(KeyAt(3, 60, q));
  EXPECT_FALSE(KeyAt(3, 61, q));
  ASSERT_TRUE(KeyAt(3, 63, q));
  Clip(kLanding)->Evaluate(33.0f / 30.0f, 3, expect);
  EXPECT_LT(QuatDistance(q, expect), 1e-3f);
}

// Choices come from the user's data and are checked; a refused slot leaves the clip and record
// as they were.
TEST_F(CreateDunkTest, RefusedSlotsChangeNothing) {
  struct Case {
    const char *what;
    int slot, takeoff, landing;
  };
  const Case cases[] = {
      {"slot 10", 10, 0, 0},          {"slot -1", -1, 0, 0},          {"take-off row 16", 0, 16, 0},
      {"take-off row -1", 0, -1, 0},  {"landing row 12", 0, 0, 12},   {"landing row -300", 0, 0, -300},
  };
  Register(DunkParts());
  const std::vector<uint8_t> before = Snapshot();
  for (const Case &c : cases) {
    if (c.slot >= 0 && c.slot < kCreateDunkSlots) {
      m_slots[c.slot].m_takeoff = int16_t(c.takeoff);
      m_slots[c.slot].m_landing = int16_t(c.landing);
    }
    EXPECT_EQ(m_dunk.AssembleAnimation(c.slot), 0) << c.what;
    EXPECT_EQ(Snapshot(), before) << c.what;
  }
}

// The rebuilt clip never outgrows the reserved record: the take-off keys to frame 37, the apex,
// the inserted poses and the landing from frame 30 need 23 keys a curve and 90 root keys.
TEST_F(CreateDunkTest, KeysMustFitTheReservedClip) {
  struct Case {
    int pos, rot;
    int assembled;
  };
  for (const Case &c : {Case{90, 23, 1}, Case{89, 23, 0}, Case{90, 22, 0}}) {
    ModelTest::TearDown();
    ModelTest::SetUp();
    Register(DunkParts(c.pos, c.rot));
    m_dunk = CreateDunk(CreateDunk::ModelBigPlayers, 1);
    m_dunk.SetDunkDatabase(m_slots);
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(m_dunk.AssembleAnimation(0), c.assembled) << c.pos << " " << c.rot;
    if (!c.assembled) {
      EXPECT_EQ(Snapshot(), before) << c.pos << " " << c.rot;
    }
  }
}

// Bounds on the parts: the take-off's last ball frame below 128, at most ten hand-ball runs.
TEST_F(CreateDunkTest, PartsOutsideTheRecordsBoundsAreRefused) {
  Parts late = DunkParts();
  late.clips[kTakeoff] = Keyed(140, 4, 0.1f);
  late.records[kTakeoff].ranges = {{AniEventJump, 20, 139}};
  late.records[kTakeoff].lastBallFrame = 128;
  late.records[kTakeoff].handBall = {{AniBallRight, 129}, {AniBallDribbled, 12}};
  Register(late);
  EXPECT_EQ(m_dunk.AssembleAnimation(0), 0);

  ModelTest::TearDown();
  ModelTest::SetUp();
  Parts busy = DunkParts();
  busy.records[kTakeoff].handBall.clear();  // ten runs, the tenth from frame 36 to the end
  for (int i = 0; i < 10; ++i) busy.records[kTakeoff].handBall.push_back({i % 2 ? AniBallRight : AniBallDribbled, i < 9 ? 4 : 9});
  Register(busy);
  m_dunk = CreateDunk(CreateDunk::ModelBigPlayers, 1);
  m_dunk.SetDunkDatabase(m_slots);
  // The take-off's ten runs up to frame 40 and the landing's dribble make eleven.
  EXPECT_EQ(m_dunk.AssembleAnimation(0), 0);
}

TEST_F(CreateDunkTest, ActiveSlots) {
  Register(DunkParts());
  m_slots[3].m_inUse = 1;
  EXPECT_TRUE(m_dunk.IsDunkActive(3));
  EXPECT_FALSE(m_dunk.IsDunkActive(2));
  EXPECT_FALSE(m_dunk.IsDunkActive(10));
  EXPECT_FALSE(m_dunk.IsDunkActive(-1));
  CreateDunk empty(CreateDunk::ModelGuards, 2);
  EXPECT_FALSE(empty.IsDunkActive(3));
  EXPECT_EQ(empty.AssembleAnimation(3), 0);
}

}  // namespace
