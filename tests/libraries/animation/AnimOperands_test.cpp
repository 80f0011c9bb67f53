// Blend, mixer, mirror and composite operands over constant and clip leaves.
#include <gtest/gtest.h>

#include "libraries/animation/AnimBlend.h"
#include "libraries/animation/AnimComposite.h"
#include "libraries/animation/AnimMirror.h"
#include "libraries/animation/AnimMixer.h"
#include "libraries/animation/AnimPrimitive.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/animation/anim_fixture.h"

namespace {

using namespace animtest;

// Bits 0 to 21, one for each of the 22 bones.
constexpr unsigned long kAll = 0x3fffff;
// Bones that trade places in a mirror. Those not listed, such as 3, are reflected where they are.
const BonePair kPlayerPairs[] = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {14, 18}, {15, 19}, {16, 20}, {17, 21}};

// A leaf that always gives one pose: a snapshot driving the given bones.
struct Constant : AnimSnapshot {
    // A new snapshot has no parts and reports TranslateVelocity, so both are set here; otherwise
    // the operands above it would see a leaf that drives no bone and holds a velocity.
    Constant(const Vec3 &t, const Quat &q, unsigned long parts = kAll) : AnimSnapshot(22) {
        m_pose->m_translation = t;
        for (int i = 0; i < 22; i++) m_pose->Rotation(i) = q;
        SelectParts(parts);
        SetTranslateMode(TranslatePosition);
    }
};

// A clip turning bone 0 .. 21 about y from 0 to `yaw` over `frames` frames.
AniClip Ramp(int frames, float yaw, int translateByte = 1) {
    // The yaw grows evenly with time, so a 30-frame ramp to 1.0 has a yaw equal to the time in
    // seconds and tests can read the played time off a bone. Frames must be at least 3, or the key
    // step is zero and the loop does not end.
    AniClip c;
    c.length = frames;
    c.translateByte = translateByte;
    c.posKeys = {{0, 0, 40, 0}, {frames, 0, 40, translateByte == 3 ? 0.0f : 30.0f}};
    for (int b = 0; b < 22; b++) {
        std::vector<AniRotKey> keys;
        for (int f = 0; f <= frames; f += frames / 3) keys.push_back(YawKey(f, yaw * f / frames));
        // The step rounds down, so a length that is not a multiple of 3 misses its last frame: 20
        // gives keys at 0, 6, 12 and 18. The writer refuses a curve that stops short, hence the
        // extra key.
        if (keys.back().frame != frames) keys.push_back(YawKey(frames, yaw));
        c.curves.push_back(keys);
    }
    return c;
}

// Holds only for a pure turn about y, where y is the sine and w the cosine of half the angle.
float YawOf(const Quat &q) { return 2.0f * std::atan2(q.y, q.w); }

// Gives each test an output pose at zero translation and identity rotation. The base class is set
// up before the pose is created and torn down after it is destroyed.
class Operands : public PoseStackTest {
protected:
    void SetUp() override {
        PoseStackTest::SetUp();
        pose = AnimPose::Create(22);
        pose->m_translation = Vec3::ZERO;
        for (int i = 0; i < 22; i++) pose->Rotation(i) = Quat();
    }
    void TearDown() override {
        AnimPose::Destroy(pose);
        PoseStackTest::TearDown();
    }
    AnimPose *pose = nullptr;
};

TEST_F(Operands, BlendOfOppositeTurnsMeetOnTheShortArc) {
    // The turns are half a circle apart, so a halfway pose could lie at yaw 0 or at yaw pi. The
    // test holds the blend to 0.
    Constant plus(Vec3(10, 40, 0), YawQuat(kHalfPi)), minus(Vec3(0, 50, 20), YawQuat(-kHalfPi));
    AnimBlend blend(&plus, &minus);
    EXPECT_TRUE(blend.IsEnabled());
    EXPECT_EQ(blend.GetParts(), kAll);
    blend.Start(1.0f, false, 0.0f, 0.0f);
    blend.m_weight = 0.5f;
    blend.Evaluate(0.3f, *pose);
    for (int i = 0; i < 22; i++) EXPECT_LT(QuatDistance(pose->Rotation(i), Quat()), 2e-3f) << i;

    struct Rule {
        int rule;
        Vec3 expect;
    };
    // The rule picks whose x and z are used, while the height is mixed under all three: 45 is the
    // mean of 40 and 50 even when only one operand places the root.
    for (const Rule &r : {Rule{AnimBlend::TranslationMixed, {5, 45, 10}}, Rule{AnimBlend::TranslationFirst, {10, 45, 0}},
                          Rule{AnimBlend::TranslationSecond, {0, 45, 20}}}) {
        blend.m_translationRule = r.rule;
        blend.Evaluate(0.3f, *pose);
        EXPECT_EQ(pose->m_translation, r.expect) << "rule " << r.rule;
    }
    EXPECT_EQ(blend.GetTranslateMode(), 0);

    // Automatic weight: the time into the second operand over the blend length.
    blend.m_translationRule = AnimBlend::TranslationMixed;
    blend.m_autoWeight = 1;
    // With a blend length of 0.5, time 0.125 is a weight of 0.25. Going from +pi/2 to -pi/2 that
    // leaves pi/2 - pi/4 = pi/4. At time 2.0 the weight stops at 1, so the second operand plays
    // alone.
    blend.Start(0.5f, false, 0.0f, 0.0f);
    blend.Evaluate(0.125f, *pose);
    EXPECT_NEAR(YawOf(pose->Rotation(3)), kHalfPi * 0.5f, 3e-3f);
    blend.Evaluate(2.0f, *pose);
    EXPECT_LT(QuatDistance(pose->Rotation(3), YawQuat(-kHalfPi)), 2e-3f);

    // The segue orientation turns the first operand's root translation and root rotation.
    Quat orient = YawQuat(kHalfPi);
    // The blend keeps the pointer, so the quaternion must live as long as it is evaluated. With
    // weight 0 only the first operand shows: its (10, 40, 0) turns to (0, 40, -10) and its root
    // yaw goes from pi/2 to pi, while bone 1, being relative to its parent, stays at pi/2.
    blend.m_segueOrient = &orient;
    blend.m_autoWeight = 0;
    blend.m_weight = 0.0f;
    blend.Evaluate(0.0f, *pose);
    EXPECT_NEAR(pose->m_translation.x, 0.0f, 1e-4f);
    EXPECT_NEAR(pose->m_translation.z, -10.0f, 1e-4f);
    EXPECT_LT(QuatDistance(pose->Rotation(0), YawQuat(kPi)), 2e-3f);
    EXPECT_LT(QuatDistance(pose->Rotation(1), YawQuat(kHalfPi)), 2e-3f);

    // Without both operands the blend plays what it has.
    blend.SetOperands(&minus, nullptr);
    EXPECT_FALSE(blend.IsEnabled());
    // Enabling is refused while an operand is missing.
    blend.Enable();
    EXPECT_FALSE(blend.IsEnabled());
    blend.Evaluate(0.0f, *pose);
    // The segue orientation is still set here, yet the lone operand comes out unturned; a quarter
    // turn would have given (20, 50, 0).
    EXPECT_EQ(pose->m_translation, Vec3(0, 50, 20));
}

TEST_F(Operands, BlendPartsTimesAndRange) {
    WrittenPackage p = Write({Ramp(30, 1.0f), Ramp(60, -1.0f)});
    ClipLibrary lib = p.Library();
    AnimPrimitive a(22), b(22);
    a.SetClip(lib.GetAnimationClip(0), 22);
    b.SetClip(lib.GetAnimationClip(1), 22);
    // Bits 0 to 2 and 14 to 21. The blend drives the union of both operands' parts, and the clip
    // on the other side has all 22 bones.
    Constant lower(Vec3(), Quat(), 0x3fc007);
    AnimBlend blend(&lower, &b);
    EXPECT_EQ(blend.UpdateParts(), kAll);
    blend.SetFirstOperand(&a);
    blend.Start(0.5f, true, 5.0f, -1.0f);  // start times clamped into their ranges
    EXPECT_FLOAT_EQ(blend.m_firstStart, 1.0f);
    EXPECT_FLOAT_EQ(blend.m_secondStart, 0.0f);
    float lo, hi;
    blend.TimeRange(lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_FLOAT_EQ(hi, 3.0f);  // the second's 2 s, shifted by the first's start time

    // A looping first operand wraps once past its end.
    blend.Start(1.0f, true, 0.8f, 0.0f);
    // At weight 0 the first operand shows alone. Its time is 0.8 + 0.5 = 1.3 in a clip of one
    // second, which wraps to 0.3, and the ramp makes that a yaw of 0.3.
    blend.m_weight = 0.0f;
    blend.Evaluate(0.5f, *pose);
    EXPECT_NEAR(YawOf(pose->Rotation(4)), 0.3f, 3e-3f);
}

TEST_F(Operands, MixerAveragesWeightedChannels) {
    Constant a(Vec3(0, 40, 0), YawQuat(0.0f)), b(Vec3(0, 40, 100), YawQuat(1.2f));
    AnimMixer mixer(2);
    mixer.AddChannel(0, &a);
    mixer.AddChannel(1, &b);
    // The weights add up to 1, giving a yaw of 0.75 * 1.2 = 0.9 and a z of 0.75 * 100 = 75.
    mixer.m_channels[0].weight = 0.25f;
    mixer.m_channels[1].weight = 0.75f;
    mixer.SetDuration(1.0f);
    mixer.Enable();
    ASSERT_TRUE(mixer.IsEnabled());
    mixer.Evaluate(0.5f, *pose);
    EXPECT_NEAR(YawOf(pose->Rotation(7)), 0.9f, 3e-3f);
    EXPECT_NEAR(pose->m_translation.z, 75.0f, 1e-4f);

    AnimMixer single(1);
    single.AddChannel(0, &b);
    single.Enable();
    // A mixer needs more than one channel to be enabled; with one it passes that channel through.
    EXPECT_FALSE(single.IsEnabled());
    single.Evaluate(0.0f, *pose);
    EXPECT_LT(QuatDistance(pose->Rotation(7), YawQuat(1.2f)), 1e-6f);

    // Missing channels are filled with empty ones; an out-of-range default is ignored.
    AnimMixer sparse(1);
    // Index 2 on a mixer of one channel grows the list to three. Default 7 is still outside it, so
    // the default stays 0.
    sparse.AddChannel(2, &a);
    EXPECT_EQ(sparse.m_channels.size(), 3u);
    sparse.SetDefault(7);
    EXPECT_EQ(sparse.m_default, 0);
}

TEST_F(Operands, MixerNormalisesClipLengthsAndPicksTheTranslateMode) {
    WrittenPackage p = Write({Ramp(30, 1.0f, 1), Ramp(60, 1.0f, 4), Ramp(30, 1.0f, 3)});
    ClipLibrary lib = p.Library();
    AnimPrimitive shortClip(22), longClip(22), velocity(22);
    shortClip.SetClip(lib.GetAnimationClip(0), 22);
    longClip.SetClip(lib.GetAnimationClip(1), 22);
    velocity.SetClip(lib.GetAnimationClip(2), 22);

    AnimMixer mixer(2);
    mixer.AddChannel(0, &shortClip);
    mixer.AddChannel(1, &longClip);
    // A duration of 0 asks the mixer to work it out: the mean of 1 s and 2 s is 1.5 s. Each
    // channel's time scale is its clip length over that, so all clips finish their cycles
    // together.
    mixer.SetDuration(0.0f);
    EXPECT_FLOAT_EQ(mixer.m_duration, 1.5f);
    EXPECT_FLOAT_EQ(mixer.m_channels[0].timeScale, 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(mixer.m_channels[1].timeScale, 2.0f / 1.5f);
    // Both clips at the same phase of their cycles.
    mixer.m_channels[1].weight = 0.0f;
    // Half of the 1.5 s cycle. The short clip is played at 0.75 / 1.5 = 0.5 s, where its yaw is
    // 0.5.
    mixer.Evaluate(0.75f, *pose);
    EXPECT_NEAR(YawOf(pose->Rotation(2)), 0.5f, 3e-3f);
    EXPECT_EQ(mixer.GetTranslateMode(), TranslateSpeed);  // mode 0 first, a later mode 2

    AnimMixer walk(2);
    walk.AddChannel(0, &velocity);
    walk.AddChannel(1, &longClip);
    // The first channel with a mode other than 0 decides, so the velocity clip wins over the speed
    // clip behind it. A mixer without operands reports 0.
    EXPECT_EQ(walk.GetTranslateMode(), TranslateVelocity);
    EXPECT_EQ(AnimMixer(2).GetTranslateMode(), 0);
}

TEST_F(Operands, MirrorSwapsSidesAndTwiceIsTheIdentity) {
    AnimSnapshot source(22);
    source.SelectParts(kAll);
    source.m_pose->m_translation = Vec3(12, 40, -7);
    for (int i = 0; i < 22; i++) {
        const float a = 0.13f * (i + 1);
        source.m_pose->Rotation(i) = Quat(std::sin(a) * 0.3f, std::cos(a) * 0.4f, 0.2f, 0.0f);
        Quat &q = source.m_pose->Rotation(i);
        // Completes the quaternion to unit length. The squares of x, y and z add up to at most
        // 0.2, so the root is always real. The angle differs for each bone, which lets a wrong
        // swap show.
        q.w = std::sqrt(1.0f - q.x * q.x - q.y * q.y - q.z * q.z);
    }
    AnimMirror once(&source), twice(&once);
    once.SetBoneMirrorPairs(8, kPlayerPairs);
    // Each mirror holds its own pairs, so the outer one needs them too or it could not undo the
    // swap.
    twice.SetBoneMirrorPairs(8, kPlayerPairs);
    EXPECT_EQ(twice.UpdateParts(), kAll);

    once.Evaluate(0.0f, *pose);
    const AnimPose &in = *source.m_pose;
    EXPECT_EQ(pose->m_translation, Vec3(-12, 40, -7));
    // Reflection across the plane x = 0 keeps a quaternion's x and w and negates y and z. Bone 6
    // takes its value from its partner, bone 10.
    EXPECT_EQ(pose->Rotation(6), Quat(in.Rotation(10).x, -in.Rotation(10).y, -in.Rotation(10).z, in.Rotation(10).w));
    EXPECT_EQ(pose->Rotation(10), Quat(in.Rotation(6).x, -in.Rotation(6).y, -in.Rotation(6).z, in.Rotation(6).w));
    EXPECT_EQ(pose->Rotation(3), Quat(in.Rotation(3).x, -in.Rotation(3).y, -in.Rotation(3).z, in.Rotation(3).w));

    twice.Evaluate(0.0f, *pose);
    EXPECT_EQ(pose->m_translation, in.m_translation);
    // Exact equality works because swapping and changing signs involve no rounding.
    for (int i = 0; i < 22; i++) EXPECT_EQ(pose->Rotation(i), in.Rotation(i)) << i;

    once.Disable();
    once.Evaluate(0.0f, *pose);
    EXPECT_EQ(pose->Rotation(6), in.Rotation(6));
    EXPECT_EQ(pose->m_translation, in.m_translation);

    AnimMirror empty(nullptr);
    float lo = 1, hi = 1;
    empty.TimeRange(lo, hi);
    // Starting from 1 shows that both ends are written even without a source.
    EXPECT_EQ(lo + hi, 0.0f);
    EXPECT_EQ(empty.GetTranslateMode(), 0);
}

TEST_F(Operands, CompositeLayersByPercentAndTime) {
    Constant still(Vec3(1, 40, 2), YawQuat(0.0f)), turned(Vec3(9, 9, 9), YawQuat(1.0f));
    // One character per bone, whose code is the layer's percentage: 'd' is 100 and '2' is 50.
    static const char full[] = "dddddddddddddddddddddd";
    static const char half[] = "2222222222222222222222";
    AnimComposite comp(2);
    comp.AddLayer(0, &still, 0x3fc007, full, 0.0f);  // lower body
    // Bits 1 to 13. Bones 3 to 13 belong to this layer alone, and bones 1 and 2 are in both masks.
    comp.AddLayer(1, &turned, 0x3ffe, full, 0.0f);   // upper body, sharing bones 1 and 2
    comp.Evaluate(0.0f, *pose);
    EXPECT_EQ(pose->m_translation, Vec3(1, 40, 2));  // only the first layer places the root
    EXPECT_LT(QuatDistance(pose->Rotation(0), YawQuat(0.0f)), 1e-6f);
    EXPECT_LT(QuatDistance(pose->Rotation(5), YawQuat(1.0f)), 1e-6f);  // 'd' owns the bone
    EXPECT_NEAR(YawOf(pose->Rotation(1)), 0.5f, 3e-3f);                 // 100 and 100: even

    AnimComposite even(2);
    even.AddLayer(0, &still, kAll, half, 0.0f);
    even.AddLayer(1, &turned, kAll, half, 0.0f);
    even.Evaluate(0.0f, *pose);
    for (int i = 0; i < 22; i++) EXPECT_NEAR(YawOf(pose->Rotation(i)), 0.5f, 3e-3f) << i;

    // A negative layer time follows the composite's time; a fixed one holds.
    WrittenPackage p = Write({Ramp(30, 1.0f)});
    ClipLibrary lib = p.Library();
    AnimPrimitive legs(22), arms(22);
    legs.SetClip(lib.GetAnimationClip(0), 22);
    arms.SetClip(lib.GetAnimationClip(0), 22);
    AnimComposite split(2);
    split.AddLayer(0, &legs, 0x3fc007, full, -1.0f);
    split.AddLayer(1, &arms, 0x3ff8, full, 0.0f);
    // Replaces the layer's fixed time of 0 with 0.5, so the arms stay at yaw 0.5 while the legs
    // follow the composite.
    split.SetTime(1, 0.5f);
    float lo, hi;
    split.TimeRange(lo, hi);
    EXPECT_FLOAT_EQ(hi, 1.0f);
    split.Evaluate(0.2f, *pose);
    EXPECT_NEAR(YawOf(pose->Rotation(14)), 0.2f, 3e-3f);
    EXPECT_NEAR(YawOf(pose->Rotation(9)), 0.5f, 3e-3f);
    // The warp multiplies the time a following layer gets: 0.2 * 2 = 0.4.
    split.SetTimeWarp(0, 2.0f);
    split.Evaluate(0.2f, *pose);
    EXPECT_NEAR(YawOf(pose->Rotation(14)), 0.4f, 3e-3f);
    EXPECT_EQ(split.GetTranslateMode(), 0);

    split.Disable();
    // Once disabled, the composite reports the first operand's own parts and not the mask that
    // layer was added with.
    EXPECT_EQ(split.UpdateParts(), legs.GetParts());
}

}  // namespace
