/*
 * Animation records are written by the tool's writer and read back through AnimSemantics: who
 * holds the ball at a frame, which frame ranges carry events, and the loop and ball flags. One
 * word serves both as the number of stored ranges and as those flags, so the writer has to choose
 * a count whose bits tell the truth. The remaining tests cover what the writer refuses and the
 * order in which it lays out rotation keys, which the streaming reader depends on.
 */
#include "libraries/animation/AnimSemantics.h"

#include <gtest/gtest.h>

#include "tests/libraries/animation/anim_fixture.h"

namespace {

using namespace animtest;
using dm::AniHandBall;
using dm::AniRange;

// Written by the tool and read back in place.
AnimSemantics Written(const AniRecord &record, int length) {
    AniClip clip;
    clip.length = length;
    clip.posKeys = {{0, 0, 0, 0}, {length, 0, 0, 0}};
    clip.curves = {{YawKey(0, 0), YawKey(length, 0)}};
    WrittenPackage p = Write({clip}, {record});
    // Returned as a copy, because the package and its bytes are gone when this function ends.
    return p.Records()[0];
}

TEST(AnimSemantics, HandBallRunsWrapAroundTheAnimation) {
    AniRecord r;
    // The runs must cover every frame: 10 + 12 + 4 + 14 = 40 for a clip of length 39. They start
    // at frames 0, 10, 22 and 26.
    r.handBall = {{dm::AniBallDribbled, 10}, {dm::AniBallRight, 12}, {dm::AniBallTransfer, 4},
                  {dm::AniBallLeft, 14}};
    const AnimSemantics s = Written(r, 39);
    ASSERT_EQ(s.GetFrameCount(), 40);

    int start = -7, end = -7;
    // From frame 30, in the last run, the search wraps to the beginning and passes over the
    // dribble to the first run in a hand.
    EXPECT_EQ(s.GetNextHandBallEvent(30, start), AnimSemantics::BallRightHand);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(s.GetPrevHandBallEvent(23, start), AnimSemantics::BallRightHand);
    // Looking back, the out value is the frame just after the run found, not its start: the
    // right-hand run covers 10 to 21 and gives 22. From frame 5 the search wraps back to the
    // left-hand run, which ends at 40.
    EXPECT_EQ(start, 22);
    EXPECT_EQ(s.GetPrevHandBallEvent(5, start), AnimSemantics::BallLeftHand);
    EXPECT_EQ(start, 40);

    struct Cover {
        int frame, index, end, kind;
    };
    // The end is exclusive, so frame 9 still belongs to run 0 and frame 10 to run 1. Past the last
    // frame index and kind are 0, the same as for the opening dribble, and only an end of 0 tells
    // the two apart.
    for (const Cover &c : {Cover{0, 0, 10, 0}, Cover{9, 0, 10, 0}, Cover{10, 1, 22, 2}, Cover{25, 2, 26, 3},
                           Cover{39, 3, 40, 1}, Cover{40, 0, 0, 0}, Cover{500, 0, 0, 0}}) {
        EXPECT_EQ(s.GetHandBallIndex(c.frame, end), c.index) << c.frame;
        EXPECT_EQ(end, c.end) << c.frame;
        EXPECT_EQ(s.GetHandBallEvent(c.frame), c.kind) << c.frame;
    }
}

TEST(AnimSemantics, EventRangesAndTheirCountFlags) {
    AniRecord jump;
    jump.ranges = {{dm::AniEventJump, 10, 32}, {dm::AniEventCritical, 5, 40}};
    jump.firstBallFrame = 0;
    jump.lastBallFrame = 22;
    const AnimSemantics s = Written(jump, 45);
    EXPECT_FALSE(s.IsLooping());
    EXPECT_EQ(s.GetNumEventRanges(), 2);
    EXPECT_EQ(s.FindEventFrames(AnimSemantics::EventCritical), 1);
    EXPECT_EQ(s.GetEventFrameFirst(AnimSemantics::EventJump), 10);
    EXPECT_EQ(s.GetEventFrameLast(AnimSemantics::EventJump), 32);
    EXPECT_EQ(s.GetEventFrameFirst(AnimSemantics::EventFall), -1);
    EXPECT_FALSE(s.HasEventFrames(AnimSemantics::EventHang));
    int first, last;
    EXPECT_TRUE(s.GetBallFrames(first, last));
    EXPECT_EQ(last, 22);

    // The count is the loop and ball flags: a record with a word of 0 has no ranges at all.
    AnimSemantics none = s;
    // The ranges are still stored, but a count of 0 hides them from every lookup.
    none.m_flags = 0;
    EXPECT_EQ(none.FindEventFrames(AnimSemantics::EventJump), -1);
    EXPECT_EQ(none.GetEventFrameLast(AnimSemantics::EventCritical), -1);
    AnimSemantics one = s;
    // Bit 0 is the loop flag and also a count of one, so the first range stays visible and the
    // second does not.
    one.m_flags = 1;
    EXPECT_TRUE(one.IsLooping());
    EXPECT_EQ(one.FindEventFrames(AnimSemantics::EventJump), 0);
    EXPECT_EQ(one.FindEventFrames(AnimSemantics::EventCritical), -1);
    AnimSemantics wild = s;
    wild.m_flags = 0xf;  // more ranges than stored are never read
    // 0xf would mean 15 ranges; the count is capped at the four a record has room for.
    EXPECT_EQ(wild.GetNumEventRanges(), 4);
    EXPECT_FALSE(none.GetBallFrames(first, last) && first == -1);
}

// The writer pads the ranges so the count says loop and ball-handled, and refuses the rest. A
// looping dribble gets 5: read as four ranges, looping, with the ball in hand.
TEST(AniWriter, RangeCountCarriesTheLoopAndBallFlags) {
    struct Case {
        bool loop, ball;
        int ranges;
        int count;  // -1: refused
    };
    // The count is the smallest number not below the ranges given whose bit 0 is the loop flag and
    // bit 2 the ball flag. Two ranges with a loop need bit 0, so they become 3; three with the
    // ball need bit 2, so they become 4. Three with neither cannot be 3, which says loop, nor 4,
    // which says ball, and are refused.
    for (const Case &k : {Case{false, false, 0, 0}, Case{true, false, 0, 1}, Case{false, false, 1, 2},
                          Case{true, false, 2, 3}, Case{false, true, 0, 4}, Case{false, true, 3, 4},
                          Case{true, true, 0, 5}, Case{true, true, 4, 5},
                          Case{false, false, 3, 4 /* refused: bit 2 */}}) {
        AniRecord r;
        r.loop = k.loop;
        r.ballHandled = k.ball;
        for (int i = 0; i < k.ranges; i++) r.ranges.push_back({dm::AniEventJump, 1, 2});
        // The last row of the table holds 4, and this turns it into the refusal that is expected.
        const int expect = k.loop == false && k.ball == false && k.ranges == 3 ? -1 : k.count;
        EXPECT_EQ(dm::recordRangeCount(r), expect) << k.loop << k.ball << k.ranges;
        if (expect < 0) continue;
        const AnimSemantics s = Written(r, 20);
        EXPECT_EQ(s.m_flags, expect);
        EXPECT_EQ(s.IsLooping(), k.loop);
        EXPECT_EQ(s.IsBallHandled(), k.ball);
        if (k.ranges) {
            // Padding must not hide the real ranges, so a lookup still finds the first one.
            EXPECT_EQ(s.GetEventFrameFirst(AnimSemantics::EventJump), 1);
        }
    }
}

TEST(AniWriter, RefusesRecordsAndClipsThatBreakTheRules) {
    // Obeys all the rules, and each case below breaks one of them on its own copy, so a refusal
    // can be traced to that rule. The clip is accepted unspoiled further down.
    AniClip good;
    good.length = 20;
    good.posKeys = {{0, 0, 0, 0}, {20, 0, 0, 0}};
    good.curves = {{YawKey(0, 0), YawKey(20, 0)}, {YawKey(0, 0), YawKey(9, 1), YawKey(20, 0)}};
    struct ClipCase {
        const char *what;
        void (*spoil)(AniClip &);
    };
    const ClipCase clipCases[] = {
        {"curve not at frame 0", [](AniClip &c) { c.curves[1][0].frame = 1; }},
        {"curve short of the end", [](AniClip &c) { c.curves[1].back().frame = 19; }},
        {"frames out of order", [](AniClip &c) { c.curves[1][1].frame = 0; }},
        {"one key", [](AniClip &c) { c.curves[1].resize(1); }},
        {"bone past the skeleton", [](AniClip &c) { c.curves.resize(23); c.curves[22] = c.curves[0]; }},
        {"root without positions", [](AniClip &c) { c.posKeys.clear(); }},
        {"positions short of the end", [](AniClip &c) { c.posKeys.back().frame = 18; }},
        {"position too far", [](AniClip &c) { c.posKeys[1].z = 3000; }},
        {"not unit length", [](AniClip &c) { c.curves[0][0].w = 0.5f; }},
        {"no length", [](AniClip &c) { c.length = 0; }},
        {"translate byte", [](AniClip &c) { c.translateByte = 6; }},
    };
    for (const ClipCase &k : clipCases) {
        AniClip c = good;
        k.spoil(c);
        dm::AniLibraryWriter w(1, 22);
        EXPECT_FALSE(w.add(0, c, AniRecord{})) << k.what;
        EXPECT_FALSE(w.error().empty()) << k.what;
    }

    struct RecordCase {
        const char *what;
        void (*spoil)(AniRecord &);
    };
    // The good clip has length 20 and so 21 frames, 0 to 20. A range ending at 21 is therefore one
    // too far, and runs adding up to 20 are one short. The eleven runs do add up to 21, which
    // leaves their number as the only fault.
    const RecordCase recordCases[] = {
        {"five ranges", [](AniRecord &r) { r.ranges.assign(5, AniRange{2, 0, 1}); }},
        {"range past the clip", [](AniRecord &r) { r.ranges = {{2, 5, 21}}; }},
        {"unknown type", [](AniRecord &r) { r.ranges = {{5, 0, 1}}; }},
        {"runs short", [](AniRecord &r) { r.handBall = {{2, 20}}; }},
        {"eleven runs", [](AniRecord &r) { r.handBall.assign(11, AniHandBall{0, 1}); r.handBall.back().length = 11; }},
        {"ball frames reversed", [](AniRecord &r) { r.firstBallFrame = 9; r.lastBallFrame = 3; }},
    };
    for (const RecordCase &k : recordCases) {
        AniRecord r;
        k.spoil(r);
        dm::AniLibraryWriter w(1, 22);
        EXPECT_FALSE(w.add(0, good, r)) << k.what;
    }

    // Long runs are split into events of at most 255 frames.
    AniClip longClip = good;
    longClip.length = 300;
    longClip.posKeys.back().frame = 300;
    for (auto &curve : longClip.curves) curve.back().frame = 300;
    AniRecord r;
    r.handBall = {{2, 301}};
    const AnimSemantics s = Written(r, 300);
    (void)longClip;
    // An event holds its kind in the high byte and its length in the low byte, so one event can
    // span 255 frames at most. The 301 frames become 255 and 46, both of kind 2.
    EXPECT_EQ(s.m_handBall[0], 0x2ff);
    EXPECT_EQ(s.m_handBall[1], 0x200 | 46);

    // Every id below the highest must be present.
    dm::AniLibraryWriter w(1, 22);
    // Ids may be added in any order, so a gap is not an error yet; write refuses because 0 and 1
    // never came. A repeated id is refused at once.
    EXPECT_TRUE(w.add(2, good, AniRecord{}));
    EXPECT_FALSE(w.add(2, good, AniRecord{}));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(w.write(bytes));
}

TEST(AniWriter, StreamOrderInterleavesByLatestFrame) {
    std::vector<std::vector<AniRotKey>> curves(3);
    curves[0] = {YawKey(0, 0), YawKey(4, 0), YawKey(10, 0)};
    curves[2] = {YawKey(0, 0), YawKey(2, 0), YawKey(4, 0), YawKey(10, 0)};  // bone 2 is curve 1
    // Pairs of curve and key. Each curve's first two keys come first, and then the curve whose
    // latest key is earliest gets its next one. Curve 1 is at frame 2 and curve 0 at 4, so curve 1
    // goes first; now both are at 4 and the tie goes to curve 0. A reader moving forward thus
    // meets each key when its curve runs out.
    const std::vector<std::pair<int, int>> expect = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {0, 2}, {1, 3}};
    EXPECT_EQ(dm::rotationStreamOrder(curves), expect);
}

}  // namespace
