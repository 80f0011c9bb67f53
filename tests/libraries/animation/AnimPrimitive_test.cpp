/*
 * AnimPrimitive plays a clip by streaming its keys into a cache, and these tests hold it against
 * the clip's own key search and against primitives that start fresh. Time normally moves forward,
 * so each key is read once; a step back rebuilds the cache. The leaf that holds a captured pose
 * and the stack of scratch poses are tested as well. A primitive refers to its clip, and the clip
 * lies in the package's bytes, so the package and library come first in each scope.
 */
#include "libraries/animation/AnimPrimitive.h"

#include <gtest/gtest.h>

#include "tests/libraries/animation/anim_fixture.h"

namespace {

using namespace animtest;

// Member order matters: the library reads the package's bytes and the clip pointer comes from the
// library, so each is initialised after what it depends on. Only the pose needs explicit
// destruction.
struct Fixture {
    WrittenPackage package = Write({UnevenClip()});
    ClipLibrary library = package.Library();
    AnimClip *clip = library.GetAnimationClip(0);
    AnimPose *pose = AnimPose::Create(22);
    ~Fixture() { AnimPose::Destroy(pose); }
};

// Compares exactly, without a tolerance, so it suits poses that came through the same calculation.
// The bone count keeps it to the bones the clip drives.
void ExpectSamePose(const AnimPose &a, const AnimPose &b, int bones, const char *what, float t) {
    EXPECT_EQ(a.m_translation, b.m_translation) << what << " t=" << t;
    for (int i = 0; i < bones; i++) EXPECT_EQ(a.Rotation(i), b.Rotation(i)) << what << " t=" << t << " bone " << i;
}

// Streaming forward frame by frame gives what the clip's own key search gives; stepping back
// rebuilds the cache and gives exactly what a fresh primitive gives.
TEST(AnimPrimitive, StreamingMatchesDirectEvaluationForwardAndBack) {
    Fixture f;
    AnimPrimitive streaming(22);
    streaming.SetClip(f.clip, 22);
    EXPECT_EQ(streaming.GetParts(), 0x7u);
    AnimPose *fresh = AnimPose::Create(22);
    float worst = 0.0f;
    for (int frame = 0; frame <= 30; frame++) {
        const float t = frame / 30.0f;
        streaming.Evaluate(t, *f.pose);
        for (int bone = 0; bone < 3; bone++) {
            Quat direct;
            f.clip->Evaluate(t, bone, direct);
            worst = std::max(worst, QuatDistance(direct, f.pose->Rotation(bone)));
        }
        Vec3 root;
        f.clip->Evaluate(t, root);
        EXPECT_NEAR((f.pose->m_translation - root).length(), 0.0f, 1e-4f) << "frame " << frame;

        if (frame > 0) {
            AnimPrimitive back(22);
            back.SetClip(f.clip, 22);
            // Two ways to the same time: one primitive goes straight there, the other first plays
            // t and then goes back by 0.01 s, about a third of a frame. When t lies on a key, the
            // step back crosses it, and stale cached keys would show as a difference.
            back.Evaluate(t - 0.01f, *fresh);
            AnimPrimitive stepped(22);
            stepped.SetClip(f.clip, 22);
            stepped.Evaluate(t, *f.pose);
            stepped.Evaluate(t - 0.01f, *f.pose);
            ExpectSamePose(*f.pose, *fresh, 3, "stepped back", t);
            streaming.Evaluate(t, *f.pose);  // and on again
        }
    }
    // The two interpolations differ only by their fast approximations.
    EXPECT_LT(worst, 2e-3f);
}

TEST(AnimPrimitive, KeysAreReadOnceAndNotForSmallSteps) {
    Fixture f;
    AnimPrimitive p(22);
    p.SetClip(f.clip, 22);
    for (int frame = 0; frame <= 30; frame++) p.Evaluate(frame / 30.0f, *f.pose);
    // UnevenClip has 15 rotation and 3 position keys, so 31 evaluations in order must read exactly
    // 18.
    EXPECT_EQ(p.GetKeysRead(), f.clip->GetNumRotKeys() + f.clip->GetNumPosKeys());

    // Going back to 0 restarts the stream. The jump to frame 9 then loads the keys around that
    // time, and the small step after it must find them already cached.
    p.Evaluate(0.0f, *f.pose);
    p.Evaluate(9.0f / 30, *f.pose);
    const int read = p.GetKeysRead();
    p.Evaluate(9.0f / 30 + 0.001f, *f.pose);
    EXPECT_EQ(p.GetKeysRead(), read);

    // Exactly on a key: that key's rotation. Far past the end: the last pose.
    p.Evaluate(20.0f / 30, *f.pose);
    EXPECT_LT(QuatDistance(f.pose->Rotation(0), YawQuat(-0.4f)), 1e-3f);
    p.Evaluate(99.0f, *f.pose);
    EXPECT_LT(QuatDistance(f.pose->Rotation(0), YawQuat(0.2f)), 1e-3f);
    EXPECT_EQ(f.pose->m_translation, Vec3(4, 40, 90));
    // A negative time plays the first frame.
    p.Evaluate(-3.0f, *f.pose);
    EXPECT_LT(QuatDistance(f.pose->Rotation(0), Quat()), 1e-3f);
}

TEST(AnimPrimitive, TranslateModesAndVelocityKeys) {
    struct Case {
        int translateByte;
        int mode;
    };
    AniClip jog;
    jog.length = 30;
    jog.translateByte = 3;
    for (int fr = 0; fr <= 30; fr++) jog.posKeys.push_back({fr, 0, 40, fr == 30 ? 0.0f : 7.0f});
    jog.curves = {{YawKey(0, 0), YawKey(30, 0)}};
    // Bytes 1 and 2 share mode 0, and 3, 4 and 5 map to 1, 2 and 3. The keys stay the same
    // throughout, so the mode can come only from the byte.
    for (const Case &k : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 2}, Case{5, 3}}) {
        jog.translateByte = k.translateByte;
        WrittenPackage p = Write({jog});
        ClipLibrary lib = p.Library();
        AnimPrimitive prim(22);
        EXPECT_EQ(prim.GetTranslateMode(), 0);
        // A bone count of 0 is enough, as only the root translation, the mode and the time range
        // are checked.
        prim.SetClip(lib.GetAnimationClip(0), 0);
        EXPECT_EQ(prim.GetTranslateMode(), k.mode) << "byte " << k.translateByte;
        if (k.translateByte != 3) continue;
        // Velocity keys: the pose carries inches per second, not a position.
        AnimPose *pose = AnimPose::Create(22);
        prim.Evaluate(0.5f, *pose);
        // 7 inches a frame at 30 frames a second is 210. The height is not scaled and stays at 40.
        EXPECT_NEAR(pose->m_translation.z, 210.0f, 1e-3f);
        EXPECT_NEAR(pose->m_translation.y, 40.0f, 1e-3f);
        float lo, hi;
        prim.TimeRange(lo, hi);
        EXPECT_EQ(lo, 0.0f);
        EXPECT_FLOAT_EQ(hi, 1.0f);
        AnimPose::Destroy(pose);
    }
}

// A clip with curves for bones beyond the pose's bone count still streams in step: the bones
// the pose has are right, the others are not written.
TEST(AnimPrimitive, ClipWiderThanThePose) {
    AniClip wide;
    wide.length = 20;
    wide.posKeys = {{0, 0, 0, 0}, {20, 0, 0, 0}};
    // The stream opens with two keys for each of the 12 curves, so later keys start at index 24
    // and not at 18, as they would if only the pose's 9 bones counted. The primitive has to step
    // over keys of bones 9 to 11 without storing them. The middle keys fall on different frames, 5
    // to 16, so the curves do not all advance together.
    wide.curves.resize(12);
    for (int b = 0; b < 12; b++)
        wide.curves[b] = {YawKey(0, 0.1f * b), YawKey(5 + b, 0.2f * b), YawKey(20, 0.3f * b)};
    WrittenPackage p = Write({wide});
    ClipLibrary lib = p.Library();
    AnimPrimitive prim(9);
    prim.SetClip(lib.GetAnimationClip(0), 9);
    AnimPose *pose = AnimPose::Create(9);
    for (int frame = 0; frame <= 20; frame++) {
        prim.Evaluate(frame / 30.0f, *pose);
        for (int b = 0; b < 9; b++) {
            Quat direct;
            lib.GetAnimationClip(0)->Evaluate(frame / 30.0f, b, direct);
            EXPECT_LT(QuatDistance(direct, pose->Rotation(b)), 2e-3f) << frame << " " << b;
        }
    }
    AnimPose::Destroy(pose);
}

TEST(AnimSnapshot, HoldsTheCapturedPose) {
    AnimPose *pose = AnimPose::Create(22);
    pose->m_translation = Vec3(1, 2, 3);
    for (int i = 0; i < 22; i++) pose->Rotation(i) = YawQuat(0.01f * i);
    AnimSnapshot snap(22);
    // A new snapshot starts in velocity mode and drives no bones; users that need something else
    // must set both.
    EXPECT_EQ(snap.GetTranslateMode(), TranslateVelocity);
    EXPECT_EQ(snap.GetParts(), 0u);
    snap.Capture(*pose);
    snap.SetTranslateMode(TranslateSpeed);
    EXPECT_EQ(snap.GetTranslateMode(), TranslateSpeed);
    float lo, hi;
    snap.TimeRange(lo, hi);
    EXPECT_EQ(lo, 0.0f);
    // A held pose has no length of its own, so the range is a fixed long one, and the time passed
    // to Evaluate has no effect.
    EXPECT_EQ(hi, 9999.0f);
    AnimPose *out = AnimPose::Create(22);
    snap.Evaluate(123.0f, *out);
    ExpectSamePose(*out, *pose, 22, "snapshot", 123.0f);
    AnimPose::Destroy(out);
    AnimPose::Destroy(pose);
}

TEST(AnimPoseStack, PushesAndPopsWithinItsPoses) {
    AnimPoseStack *stack = AnimPoseStack::Create(22, 16, nullptr);
    AnimPose *base = stack->PushPose();
    stack->PopPose();
    AnimPose *seen[16];
    for (int i = 0; i < 16; i++) {
        seen[i] = stack->PushPose();
        EXPECT_EQ(seen[i]->m_numBones, 22);
        // A pose takes 16 bytes plus 16 for each bone, 368 for 22 bones. Poses follow one another
        // without gaps, and as the size is a multiple of 16 each stays aligned.
        EXPECT_EQ(seen[i]->GetSize(), 16 + 16 * 22);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(seen[i]) % 16, 0u);
        if (i) {
            EXPECT_EQ(reinterpret_cast<char *>(seen[i]) - reinterpret_cast<char *>(seen[i - 1]), 16 + 16 * 22);
        }
    }
    // The death test runs its push in a child process, so this process still has 16 poses in use
    // and the 16 pops below balance.
    EXPECT_DEATH(stack->PushPose(), "");  // would alias a pose in use
    for (int i = 0; i < 16; i++) stack->PopPose();
    EXPECT_EQ(stack->GetDepth(), 0);
    stack->PopPose();  // at the base: stays
    // Getting the base pose again shows that the extra pop did not move the stack below its start.
    EXPECT_EQ(stack->PushPose(), base);
    AnimPoseStack::Destroy(stack);

    // Room for exactly four 9-bone poses of 160 bytes. The first pose must start where the buffer
    // does, so the caller has to provide the alignment. The buffer is static and must not be freed
    // with the stack.
    alignas(16) static char memory[4 * (16 + 16 * 9)];
    AnimPoseStack *over = AnimPoseStack::Create(9, 4, memory);
    EXPECT_EQ(reinterpret_cast<char *>(over->PushPose()), memory);
    AnimPoseStack::Destroy(over);
}

}  // namespace
