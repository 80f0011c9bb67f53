/*
 * Checks how an animation request keeps its clip time, its flags and its blend. Requests are
 * filled by hand, from a game record or from a motion, and the results are read back through the
 * time, frame and comparison calls. The same rule runs through the tests: a looping request wraps
 * its time into the clip's length, any other stops at the ends. No clip data is loaded, as
 * durations come from plain numbers, frame counts or a motion's own field.
 */
#include "libraries/animation/AnimAction.h"

#include <gtest/gtest.h>

#include "libraries/animation/Motion.h"
#include "tests/libraries/animation/anim_fixture.h"

namespace {

using namespace animtest;

AnimAction Looping(float duration) {
    AnimAction a;
    a.Init(3, AnimAction::FlagLoop, duration, 0.0f, 0.0f);
    return a;
}

TEST(AnimAction, SetTimeWrapsLoopsAndClampsTheRest) {
    struct Case {
        bool loop;
        float duration, set, expect;
    };
    // A loop set to exactly its duration stays there instead of wrapping to 0, while 2.3 on a 1 s
    // loop drops two whole turns and leaves 0.3.
    for (const Case &k : {Case{true, 1.0f, -0.1f, 0.9f}, Case{true, 1.0f, 2.3f, 0.3f}, Case{true, 1.0f, 1.0f, 1.0f},
                          Case{false, 1.0f, -0.1f, 0.0f}, Case{false, 1.0f, 2.3f, 1.0f},
                          Case{true, 0.0f, 5.0f, 0.0f}, Case{true, 0.0f, -5.0f, 0.0f}}) {
        AnimAction a;
        a.Init(3, k.loop ? AnimAction::FlagLoop : 0, k.duration, 0.0f, 0.4f);
        // SetTime hands back the time held before the call: Init's 0.4, or 0 where a zero duration
        // left no room for it.
        EXPECT_NEAR(a.SetTime(k.set), k.duration > 0 ? 0.4f : 0.0f, 1e-6f);
        EXPECT_NEAR(a.GetTime(), k.expect, 1e-5f) << k.loop << " " << k.duration << " " << k.set;
    }
}

TEST(AnimAction, AdvanceReportsTheEndOfOneShots) {
    AnimAction once;
    once.Init(4, 0, 1.0f, 0.0f, 0.9f);
    EXPECT_FALSE(once.Advance(0.05f));
    EXPECT_TRUE(once.Advance(0.0495f));  // within 0.001 s of the end
    // The time snaps to the exact duration: 0.9 + 0.05 + 0.0495 gives 0.9995, which is stored as
    // 1.0.
    EXPECT_EQ(once.GetTime(), 1.0f);
    EXPECT_TRUE(once.Advance(0.2f));     // and every call after
    EXPECT_EQ(once.GetTime(), 1.0f);
    // Stepping back past the start clamps to 0 and does not count as reaching the end.
    EXPECT_FALSE(once.Advance(-3.0f));
    EXPECT_EQ(once.GetTime(), 0.0f);

    AnimAction loop = Looping(1.0f);
    loop.SetTime(0.9f);
    EXPECT_FALSE(loop.Advance(0.35f));
    EXPECT_NEAR(loop.GetTime(), 0.25f, 1e-5f);
    EXPECT_FALSE(loop.Advance(-0.5f));
    EXPECT_NEAR(loop.GetTime(), 0.75f, 1e-5f);
    AnimAction still = Looping(0.0f);
    EXPECT_FALSE(still.Advance(0.5f));  // no length: nowhere to wrap to
    EXPECT_EQ(still.GetTime(), 0.0f);
}

TEST(AnimAction, FramesFlagsAndEquality) {
    AnimAction a = Looping(2.0f);
    a.SetTime(0.5f);
    EXPECT_EQ(a.GetFrame(), 15);
    // Frames run at 30 a second and the fixed-point form has 12 fraction bits: 0.5 s is frame 15,
    // and 15 * 4096 = 61440.
    EXPECT_EQ(a.GetFrameFix12(), 61440);
    // This time is about 0.9994 of a frame, which plain truncation would turn into frame 0.
    a.SetTime(1.0f / 30 - 0.00002f);  // the 0.001 guard against float truncation
    EXPECT_EQ(a.GetFrame(), 1);

    AnimAction b = a;
    b.SetTime(1.5f);
    b.m_duration = 9.0f;
    EXPECT_TRUE(a == b);  // time and duration are not compared
    b.SetHand(AnimAction::HandLeft);
    EXPECT_TRUE(b.m_flags & AnimAction::FlagMirrored);
    EXPECT_TRUE(a != b);
    b.SetHand(AnimAction::HandRight);
    EXPECT_TRUE(a == b);
    b.m_blend = 0.1f;
    EXPECT_TRUE(a != b);

    b.TranslateXZ(false);
    EXPECT_TRUE(b.m_flags & AnimAction::FlagNoTranslateXZ);
    b.TranslateXZ(true);
    EXPECT_FALSE(b.m_flags & AnimAction::FlagNoTranslateXZ);
    b.LockOrientation(true);
    EXPECT_TRUE(b.m_flags & AnimAction::FlagLockOrientation);
    b.LockOrientation(false);
    EXPECT_FALSE(b.m_flags & AnimAction::FlagLockOrientation);
}

AnimSemantics Record(uint16_t flags, uint16_t types, std::initializer_list<AnimSemantics::Range> ranges, int frames) {
    AnimSemantics r{};
    r.m_clip = 42;
    r.m_flags = flags;
    r.m_eventTypes = types;
    r.m_frameCount = (uint16_t)frames;
    int i = 0;
    for (const AnimSemantics::Range &x : ranges) r.m_ranges[i++] = x;
    r.m_firstBallFrame = r.m_lastBallFrame = -1;
    return r;
}

TEST(AnimAction, BuiltFromTheGameRecord) {
    // Flag word 0: no ranges, no loop, the caller's blend.
    const AnimSemantics plain = Record(0, 0x1, {{6, 6}}, 31);
    // The record decides looping, so the caller's loop flag is dropped while the mirror flag is
    // kept.
    AnimAction a(&plain, AnimAction::FlagLoop | AnimAction::FlagMirrored, 0.2f, 0.5f);
    EXPECT_EQ(a.m_clip, 42);
    EXPECT_EQ(a.m_flags, AnimAction::FlagMirrored);
    // 31 frames span 30 intervals, hence 30 / 30 = 1 s.
    EXPECT_FLOAT_EQ(a.m_duration, 1.0f);
    EXPECT_FLOAT_EQ(a.m_blend, 0.2f);
    EXPECT_FLOAT_EQ(a.GetTime(), 0.5f);

    // One range, a blend-in from frame 6: loops and blends in 0.2 s whatever the caller says.
    const AnimSemantics loop = Record(1, 0x1, {{6, 6}}, 31);
    // The blend is the range's start, 6 / 30 = 0.2 s, and the start time of -0.25 wraps to 0.75.
    AnimAction b(&loop, 0, 0.5f, -0.25f);
    EXPECT_TRUE(b.IsLooping());
    EXPECT_FLOAT_EQ(b.m_blend, 0.2f);
    EXPECT_FLOAT_EQ(b.GetTime(), 0.75f);

    // A blend-in range at frame 0 leaves the caller's blend.
    const AnimSemantics zero = Record(3, 0x21, {{0, 0}, {4, 9}}, 31);
    EXPECT_FLOAT_EQ(AnimAction(&zero, 0, 0.3f, 0.0f).m_blend, 0.3f);
}

struct FixedMotion : Motion {
    FixedMotion() {
        m_animId = 289;
        m_duration = 1.5f;
        m_loop = 1;
    }
};

TEST(AnimAction, MotionRequestsTakeTheMotionsClipAndLoop) {
    FixedMotion motion;
    AnimMotion m(&motion, AnimAction::FlagMirrored, 0.1f, 2.0f);
    EXPECT_EQ(m.m_clip, 289);
    EXPECT_EQ(m.m_flags, AnimAction::FlagLoop | AnimAction::FlagMirrored);
    EXPECT_FLOAT_EQ(m.m_duration, 1.5f);
    EXPECT_NEAR(m.GetTime(), 0.5f, 1e-6f);
    // The request keeps the caller's pointer, so the motion must outlive its use.
    EXPECT_EQ(m.m_motion, &motion);
    motion.m_loop = 0;
    // With the motion's loop off, the caller's loop flag has no effect and 2.0 clamps to 1.5
    // instead of wrapping to 0.5.
    m.Init(&motion, AnimAction::FlagLoop, 0.0f, 2.0f);
    EXPECT_FALSE(m.IsLooping());
    EXPECT_FLOAT_EQ(m.GetTime(), 1.5f);
}

}  // namespace
