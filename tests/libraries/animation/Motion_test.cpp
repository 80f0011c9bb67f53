// Parametric motions: gaits blended by speed, strafes blended by direction, split-time bodies.
#include "libraries/animation/Motion.h"

#include <gtest/gtest.h>

#include "libraries/animation/AnimPose.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/animation/kin_fixture.h"
#include "tools/discmaker/ani_library.h"

namespace {

using namespace kintest;

// Clip ids of the motion set.
enum {
    // The ids index both the clip list and the record list, so a new id goes before kClipCount,
    // which sizes the two together.
    kStand, kWalk, kJog, kRun, kSprint, kLongWalk,
    kShuffleFwd, kShuffle30, kShuffle90, kShuffle150, kShuffleBack,
    kJumpShot, kShortShot, kClipCount
};

// Frames run at 30 a second, so 30 frames make a one-second cycle and 45 make 1.5 s. The strafes
// share one speed and differ in direction alone, which lets the strafe tests work out weights from
// angles only.
std::vector<AniClip> MotionClips() {
    std::vector<AniClip> c(kClipCount);
    c[kStand] = Velocity(0, 30, 0, 3);
    c[kWalk] = Velocity(100, 30, 0, 3);
    c[kJog] = Velocity(210, 30, 0, 3);
    c[kRun] = Velocity(257.5f, 30, 0, 3);
    c[kSprint] = Velocity(330, 30, 0, 3);
    // Same speed as kWalk but a longer cycle, so that a blend with the jog has two different
    // durations to reconcile.
    c[kLongWalk] = Velocity(100, 45, 0, 3);
    // Unmirrored strafes travel to the left of the facing.
    c[kShuffleFwd] = Velocity(180, 30, 0, 3);
    c[kShuffle30] = Velocity(180, 30, -30, 3);
    c[kShuffle90] = Velocity(180, 30, -90, 3);
    c[kShuffle150] = Velocity(180, 30, -150, 3);
    c[kShuffleBack] = Velocity(180, 30, 180, 3);
    c[kJumpShot] = Wave(45, 0.5f, 0.0f);
    c[kShortShot] = Wave(15, 1.5f, 0.0f);
    return c;
}

class MotionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Everything loops except the two shots, which get a default record. The tests read this
        // back through IsLooping on the motions.
        std::vector<AniRecord> records(kClipCount, Looping());
        records[kJumpShot] = records[kShortShot] = AniRecord{};
        // Registers the set as model type 1, the number that the models in these tests ask for. It
        // has to exist before any style is built, since styles take the database pointer.
        m_db = std::make_unique<Database>(MotionClips(), records, 1, &m_playerBones);
        ASSERT_EQ(m_db->Registered(), 1);
        m_database = KinematicsModel::GetModelDatabase(1);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the database was built on top of the base
        // fixture, so it goes first.
        m_db.reset();
        ModelTest::TearDown();
    }
    AnimClip *Clip(int id) const { return m_database->GetClip(id); }
    // The walk is a parameter so that one test can swap in the 45-frame clip. Motions are handed
    // the address of the returned style, so a test keeps it in a local declared before the motion.
    LocoMotionStyle Gaits(int walk = kWalk) const {
        LocoMotionStyle s(m_database);
        s.SetStandAnimation(kStand);
        s.SetWalkAnimation((short)walk);
        s.SetJogAnimation(kJog);
        s.SetRunAnimation(kRun);
        s.SetSprintAnimation(kSprint);
        return s;
    }
    // Only the left side and the two straight directions have clips; angles to the right reuse
    // these through a mirror.
    RadialMotionStyle Strafes() const {
        RadialMotionStyle s(m_database);
        s.SetForwardAnimation(kShuffleFwd);
        s.SetFwdDiagAnimation(kShuffle30);
        s.SetLateralAnimation(kShuffle90);
        s.SetBwdDiagAnimation(kShuffle150);
        s.SetBackwardAnimation(kShuffleBack);
        return s;
    }
    // A model of the set playing a motion.
    std::unique_ptr<KinematicsModel> Playing(Motion &motion) {
        auto model = std::make_unique<KinematicsModel>(&m_playerBones);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_EQ(model->SetModelType(1), 1);
        model->GetKinematics()->PlayAnimation(AnimMotion(&motion, 0, 0.0f, 0.0f), false);
        return model;
    }

    std::unique_ptr<Database> m_db;
    ModelDatabase *m_database = nullptr;
};

// The weight is linear in speed between the two neighbouring gaits: 155 lies between 100 and 210,
// so (155 - 100) / 110 = 0.5, and 293.75 lies between 257.5 and 330, so 36.25 / 72.5 = 0.5. A
// speed equal to a gait's own makes that gait the first of the pair with full weight, and a
// negative speed counts by its size.
TEST_F(MotionTest, GaitSpeedPicksTheClipPairTheirWeightsAndTheCycleRate) {
    LocoMotionStyle gaits = Gaits(), longWalk = Gaits(kLongWalk);
    struct Case {
        LocoMotionStyle *style;
        float speed;
        int a, b;
        float w1, timeScale, current;
    } cases[] = {
        {&gaits, 210, kJog, kRun, 0.0f, 1.0f, 210},  // exactly the jog: the jog alone
        {&gaits, 155, kWalk, kJog, 0.5f, 1.0f, 155},
        {&gaits, 50, kStand, kWalk, 0.5f, 1.0f, 50},
        {&gaits, 0, kStand, kWalk, 0.0f, 1.0f, 0},
        {&gaits, 293.75f, kRun, kSprint, 0.5f, 1.0f, 293.75f},
        {&gaits, 330, kSprint, kSprint, 0.0f, 1.0f, 330},
        {&gaits, 495, kSprint, kSprint, 0.0f, 1.5f, 495},  // faster than the sprint: the sprint played faster
        {&gaits, -155, kWalk, kJog, 0.5f, 1.0f, 155},
        // A 1.5 s walk halfway to a 1 s jog: the blended cycle lasts 1.25 s.
        {&longWalk, 155, kLongWalk, kJog, 0.5f, 0.8f, 155},
    };
    for (const Case &c : cases) {
        LocoMotion loco;
        loco.SetStyle(c.style);
        // Before any speed is set the motion already answers with the jog's id, length and
        // looping, whatever the other gaits are.
        EXPECT_EQ(loco.GetAnimationId(), kJog);
        EXPECT_FLOAT_EQ(loco.GetDuration(), 1.0f);
        EXPECT_TRUE(loco.IsLooping());
        loco.SetSpeed(c.speed);
        EXPECT_EQ(loco.GetPrimitive(0)->GetClip(), Clip(c.a)) << c.speed;
        EXPECT_EQ(loco.GetPrimitive(1)->GetClip(), Clip(c.b)) << c.speed;
        EXPECT_NEAR(loco.GetMixer()->m_channels[0].weight, 1.0f - c.w1, 1e-4f) << c.speed;
        EXPECT_NEAR(loco.GetMixer()->m_channels[1].weight, c.w1, 1e-4f) << c.speed;
        // The rate is one over the blended cycle length: half of 1.5 s plus half of 1 s gives 1.25
        // s, and 1 / 1.25 = 0.8. Above the sprint it is the speed ratio instead, 495 / 330 = 1.5.
        EXPECT_NEAR(loco.GetTimeScale(), c.timeScale, 1e-4f) << c.speed;
        EXPECT_FLOAT_EQ(loco.GetSpeed(), c.current);
        // Every gait runs over the jog's cycle.
        EXPECT_NEAR(loco.GetMixer()->m_channels[0].timeScale, Clip(c.a)->GetDuration(), 1e-5f);
    }
}

// Halfway between the walk and the jog the body moves at the blended speed, and it follows
// an approach to a new speed at the approach rate.
TEST_F(MotionTest, ABlendedGaitMovesTheBodyAtTheBlendedSpeed) {
    LocoMotionStyle gaits = Gaits();
    LocoMotion loco;
    loco.SetStyle(&gaits);
    loco.SetSpeed(155);
    auto model = Playing(loco);
    Kinematics &k = *model->GetKinematics();
    for (int tick = 0; tick < 40; tick++) {
        const float z = k.m_location.z;
        model->Update(kTick);
        // 155 units a second is about 5.17 a tick. Forty ticks run past the end of the one-second
        // cycle, so the loop's wrap must not disturb the step either.
        EXPECT_NEAR(k.m_location.z - z, 155.0f / 30.0f, 2e-3f) << tick;
    }
    EXPECT_FLOAT_EQ(k.m_speed, 155.0f);
    EXPECT_EQ(k.GetTranslateMode(), TranslateVelocity);

    // 300 a second is 10 a tick, so the three ticks give 165, 175 and 185 and stop short of the
    // target.
    loco.ApproachSpeed(210, 300);
    for (int tick = 1; tick <= 3; tick++) {
        const float z = k.m_location.z;
        model->Update(kTick);
        EXPECT_NEAR(loco.GetSpeed(), 155.0f + 10.0f * tick, 1e-3f);
        // The speed is read after the update, so this also checks that a tick travels at the speed
        // just raised, not at the one it began with.
        EXPECT_NEAR(k.m_location.z - z, loco.GetSpeed() / 30.0f, 2e-3f);
        EXPECT_FLOAT_EQ(k.m_speed, loco.GetSpeed());
    }
    model->StopAnimation();
    EXPECT_FLOAT_EQ(k.GetTimeScale(), 1.0f);
}

TEST_F(MotionTest, AGaitResumesAtTheBodysTravelSpeedAndRestoresFromItsRecord) {
    LocoMotionStyle gaits = Gaits();
    LocoMotion loco;
    loco.SetStyle(&gaits);
    KinematicsModel model(&m_playerBones);
    ASSERT_EQ(model.SetModelType(1), 1);
    // The plain jog clip gives the body a travel speed of 210 first. The motion is never told a
    // speed, so the value checked below can only come from the body.
    model.PlayAnimation(kJog, 0, false);
    model.Update(kTick);
    model.GetKinematics()->PlayAnimation(AnimMotion(&loco, 0, 0.0f, 0.0f), false);
    model.Update(kTick);
    EXPECT_NEAR(loco.GetSpeed(), 210.0f, 0.1f);

    MotionState state;
    EXPECT_EQ(loco.CaptureState(state), 1);
    // A record names its motion and style by handle, and the handle has to lead back to the very
    // same objects.
    EXPECT_EQ(Motion::FromHandle(state.motion), &loco);
    EXPECT_EQ(MotionStyle::FromHandle(state.style), &gaits);
    AnimOperand *root = loco.GetRootOperand();
    // Moves the blend down to the stand, so that the restore has something to undo.
    loco.SetSpeed(0);
    loco.RestoreState(state);
    EXPECT_EQ(loco.GetRootOperand(), root);  // same skeleton size: the operands stay in place
    EXPECT_NEAR(loco.GetSpeed(), 210.0f, 0.1f);
    // The resumed speed is only close to 210, and the jog changes slot there. At 209.95 the pair
    // is walk and jog, with the jog second at a weight of about 0.9995; at 210 it is jog and run,
    // with the jog first.
    const int jog = loco.GetPrimitive(0)->GetClip() == Clip(kJog) ? 0 : 1;
    EXPECT_EQ(loco.GetPrimitive(jog)->GetClip(), Clip(kJog));
    EXPECT_GT(loco.GetMixer()->m_channels[jog].weight, 0.999f);
}

// Weights follow the angle between neighbouring clips: 45 is 15 of the 60 degrees from 30 to 90,
// so 0.25, and 20 is 20 of the first 30, so 2/3. A case with -1 as its second clip leaves the
// second slot unchecked.
TEST_F(MotionTest, StrafeAnglesBlendTheTwoNearestDirectionsMirroredOnTheRight) {
    RadialMotionStyle strafes = Strafes();
    RadialMotion radial;
    radial.SetStyle(&strafes);
    EXPECT_EQ(radial.GetAnimationId(), kShuffle90);
    EXPECT_FLOAT_EQ(radial.GetDuration(), 1.0f);
    EXPECT_TRUE(radial.IsLooping());
    // Plays the part of the body's slot mirror. Start hands it to the motion, which then switches
    // it by the side of the angle, so Start comes before the angles are set.
    AnimMirror slot(nullptr);
    radial.Start(nullptr, &slot);
    struct Case {
        float angle;
        int a, b;
        float w1;
        bool slotMirrored, mixerOn;
    } cases[] = {
        {-45, kShuffle30, kShuffle90, 0.25f, false, true},
        {45, kShuffle30, kShuffle90, 0.25f, true, true},
        {120, kShuffle90, kShuffle150, 0.5f, true, true},
        {-20, kShuffleFwd, kShuffle30, 2.0f / 3, false, true},
        {-180, kShuffleBack, -1, 0, true, false},  // straight back: the backward clip alone
        {180, kShuffleBack, -1, 0, true, false},
    };
    for (const Case &c : cases) {
        radial.SetAngle(c.angle);
        EXPECT_EQ(radial.GetPrimitive(0)->GetClip(), Clip(c.a)) << c.angle;
        if (c.b >= 0) {
            EXPECT_EQ(radial.GetPrimitive(1)->GetClip(), Clip(c.b)) << c.angle;
        }
        EXPECT_EQ(radial.GetMixer()->IsEnabled(), c.mixerOn) << c.angle;
        if (c.mixerOn) {
            EXPECT_NEAR(radial.GetMixer()->m_channels[1].weight, c.w1, 1e-5f) << c.angle;
            // The motion's own mirror serves the crossing fade only. Setting an angle outright,
            // even from -45 to 45, jumps there without one.
            EXPECT_FALSE(radial.GetOwnMirror()->IsEnabled());
        }
        EXPECT_EQ(slot.IsEnabled(), c.slotMirrored) << c.angle;
    }
}

// From -5 to +5 degrees the forward clip fades into its own mirror image instead of sweeping
// through the 30-degree clips; the fade runs its 0.2 s before the angle moves again.
TEST_F(MotionTest, CrossingStraightAheadFadesTheClipIntoItsMirror) {
    RadialMotionStyle strafes = Strafes();
    RadialMotion radial;
    radial.SetStyle(&strafes);
    AnimMirror slot(nullptr);
    radial.Start(nullptr, &slot);
    radial.SetAngle(-5);
    Kinematics k(22);
    // 360 degrees a second is 12 a tick, more than the 10 from -5 to 5, so a single update both
    // arrives and starts the fade.
    radial.ApproachAngle(5, 360);
    radial.Update(&k);
    EXPECT_FLOAT_EQ(radial.GetAngle(), 5.0f);
    EXPECT_EQ(radial.GetPrimitive(0)->GetClip(), Clip(kShuffleFwd));
    EXPECT_EQ(radial.GetPrimitive(1)->GetClip(), Clip(kShuffleFwd));
    EXPECT_TRUE(radial.GetOwnMirror()->IsEnabled());
    // The slot mirror would flip the whole blend, both channels at once. During the fade only the
    // second channel may be mirrored, so it stays off although the angle is already to the right.
    EXPECT_FALSE(slot.IsEnabled());
    EXPECT_FLOAT_EQ(radial.GetMixer()->m_channels[0].weight, 1.0f);
    EXPECT_NEAR(radial.GetTransitionLeft(), 0.2f, 1e-6f);

    const float plain[] = {2.0f / 3, 4.0f / 9, 2.0f / 9};
    for (float w : plain) {
        radial.ApproachAngle(40, 360);  // held off while the fade runs
        radial.Update(&k);
        EXPECT_NEAR(radial.GetMixer()->m_channels[0].weight, w, 1e-5f);
        EXPECT_FLOAT_EQ(radial.GetAngle(), 5.0f);
    }
    // The time left reaches zero while the first channel still has a weight of 2/9; it takes the
    // next update to end the fade and let the angle move.
    EXPECT_EQ(radial.GetTransitionLeft(), 0.0f);
    radial.Update(&k);
    // One 12-degree tick on from 5. The ordinary pair for 17 degrees is back, and the slot mirror
    // takes over the right side.
    EXPECT_FLOAT_EQ(radial.GetAngle(), 17.0f);
    EXPECT_EQ(radial.GetPrimitive(1)->GetClip(), Clip(kShuffle30));
    EXPECT_TRUE(slot.IsEnabled());
}

TEST_F(MotionTest, AStrafeFarRoundFlipsTheAngleAndPlaysAtTheRequestedSpeed) {
    RadialMotionStyle strafes = Strafes();
    RadialMotion radial;
    radial.SetStyle(&strafes);
    Kinematics k(22);
    radial.SetAngle(0);
    // 30 degrees a second is one degree a tick. Sweeping from 0 to 150 would pass through the
    // lateral clip, so the angle jumps to the opposite direction and closes in from there.
    radial.ApproachAngle(150, 30);
    radial.Update(&k);
    EXPECT_NEAR(radial.GetAngle(), 179.0f, 1e-4f);  // flipped to 180, then a degree on
    EXPECT_EQ(radial.GetPrimitive(0)->GetClip(), Clip(kShuffle150));
    EXPECT_EQ(radial.GetPrimitive(1)->GetClip(), Clip(kShuffleBack));

    radial.SetAngle(-60);
    radial.SetSpeed(90);
    radial.Update(&k);
    EXPECT_NEAR(k.GetTimeScale(), 0.5f, 2e-3f);  // the clips travel at 180 in/s
    EXPECT_FLOAT_EQ(k.m_speed, 90.0f);
    // From 90 at 300 a second, one tick adds 10.
    radial.ApproachSpeed(150, 300);
    radial.Update(&k);
    EXPECT_FLOAT_EQ(radial.GetSpeed(), 100.0f);
}

// A replayed strafe stands where it was recorded: no crossing fade into it, and the body's
// slot mirror still plays the right side mirrored.
TEST_F(MotionTest, AStrafeRestoresItsAngleAndKeepsItsSlotMirror) {
    RadialMotionStyle strafes = Strafes();
    RadialMotion radial;
    radial.SetStyle(&strafes);
    AnimMirror slot(nullptr);
    radial.Start(nullptr, &slot);
    // For a strafe the first parameter is the angle and the second the speed.
    MotionState left{radial.GetHandle(), strafes.GetHandle(), -5.0f, 120.0f};
    // Starts on the other side of straight ahead, so that going to -5 is a crossing that could
    // have set off a fade.
    radial.SetAngle(20);
    radial.RestoreState(left);
    EXPECT_FLOAT_EQ(radial.GetAngle(), -5.0f);
    EXPECT_EQ(radial.GetTransitionLeft(), 0.0f);
    EXPECT_EQ(radial.GetPrimitive(1)->GetClip(), Clip(kShuffle30));
    EXPECT_FLOAT_EQ(radial.GetSpeed(), 120.0f);
    MotionState right{radial.GetHandle(), strafes.GetHandle(), 60.0f, 120.0f};
    radial.RestoreState(right);
    EXPECT_TRUE(slot.IsEnabled());
    MotionState captured;
    EXPECT_EQ(radial.CaptureState(captured), 2);
    EXPECT_FLOAT_EQ(captured.parameter1, 60.0f);
    EXPECT_FLOAT_EQ(captured.parameter2, 120.0f);
}

TEST_F(MotionTest, BodyPartWeightsShareTheBonesBothHalvesDrive) {
    // A new style gives both halves the full 22-bone mask, so every bone is shared.
    SplitTimeMotionStyle style(m_database);
    EXPECT_EQ(style.m_lowerMask, 0x3fffffu);
    EXPECT_STREQ(style.m_lowerWeights, "2222222222222222222222");
    // A weight string has one character for each bone set in its mask, lowest bone first. The
    // lower mask holds bones 0 to 2 and 14 to 21, eleven in all; the upper holds 1 to 13. Bones 1
    // and 2 are in both and get '2', while a bone with a single driver gets 'd'.
    style.SetBodyParts(0x3fc007, 0x3ffe);
    EXPECT_STREQ(style.m_lowerWeights, "d22dddddddd");
    EXPECT_STREQ(style.m_upperWeights, "22ddddddddddd");
}

// Holding a jump shot's upper body keeps the arms still while the legs follow the clip; the
// bones both halves drive take half of each.
TEST_F(MotionTest, AHeldUpperBodyKeepsTheArmsStillWhileTheLegsMove) {
    SplitTimeMotionStyle style(m_database);
    style.SetBodyParts(0x3fc007, 0x3ffe);
    style.SetAnimation(kJumpShot);
    SplitTimeMotion split;
    split.SetStyle(&style);
    EXPECT_EQ(split.GetAnimationId(), kJumpShot);
    EXPECT_FLOAT_EQ(split.GetDuration(), 1.5f);
    EXPECT_FALSE(split.IsLooping());
    // Set before the motion is played, so the hold has to survive the start.
    split.SetUpperBodyTime(0.4f);
    auto model = Playing(split);
    Kinematics &k = *model->GetKinematics();

    AnimPrimitive reference(22);
    reference.SetClip(Clip(kJumpShot), 22);
    AnimPose *at = AnimPose::Create(22);
    AnimPose *held = AnimPose::Create(22);
    reference.Evaluate(0.4f, *held);
    for (int tick = 0; tick < 20; tick++) {
        model->Update(kTick);
        const float t = k.GetAction().GetTime();
        // A new primitive each tick, so that the expected pose depends on the time alone and not
        // on earlier evaluations.
        AnimPrimitive fresh(22);
        fresh.SetClip(Clip(kJumpShot), 22);
        fresh.Evaluate(t, *at);
        // Bones 5, 9 and 13 belong to the upper mask alone, 15, 17 and 21 to the lower alone, and
        // bone 1 to both.
        for (int bone : {5, 9, 13}) EXPECT_LT(QuatDistance(k.GetPose().Rotation(bone), held->Rotation(bone)), 1e-4f);
        for (int bone : {15, 17, 21}) EXPECT_LT(QuatDistance(k.GetPose().Rotation(bone), at->Rotation(bone)), 1e-4f);
        const Quat mixed = at->Rotation(1).slerp(0.5f, held->Rotation(1));
        EXPECT_LT(QuatDistance(k.GetPose().Rotation(1), mixed), 2e-3f);
    }
    // Guards against an empty test: by the last tick the legs must have moved clearly away from
    // the held pose, or the comparisons above would pass without any split.
    EXPECT_GT(QuatDistance(at->Rotation(15), held->Rotation(15)), 1e-2f);

    MotionState state;
    EXPECT_EQ(split.CaptureState(state), 1);
    // -1 means the half follows the clip's own time; the upper half carries its held time.
    // Releasing the hold before the restore shows that the record brings it back.
    EXPECT_FLOAT_EQ(state.parameter1, -1.0f);
    EXPECT_FLOAT_EQ(state.parameter2, 0.4f);
    split.SetUpperBodyToAnimTime();
    split.RestoreState(state);
    EXPECT_FLOAT_EQ(split.GetUpperBodyTime(), 0.4f);
    EXPECT_FLOAT_EQ(split.GetComposite()->m_layers[1].time, 0.4f);

    // Another clip: the motion takes its length, and the layers play all of it.
    split.SetAnimation(kShortShot);
    EXPECT_FLOAT_EQ(split.GetDuration(), 0.5f);
    EXPECT_FLOAT_EQ(split.GetComposite()->m_duration, 0.5f);
    model->StopAnimation();
    // Stopping lets go of the hold, so a later play of the same motion does not start with frozen
    // arms.
    EXPECT_FLOAT_EQ(split.GetUpperBodyTime(), -1.0f);
    AnimPose::Destroy(at);
    AnimPose::Destroy(held);
}

// The stand-in disc's big-player library played through the motions: its gaits blend to any
// speed asked and its strafes travel the way the angle says, the right side played mirrored.
class StandInMotions : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        std::string error;
        ASSERT_TRUE(dm::buildAniLibrary(dm::AniBigPlayers, m_package.bytes, error)) << error;
        uint32_t clipBytes, recordBytes;
        // In the package the records are file 0 and the clips file 1, while the registration takes
        // the clips first.
        char *clips = m_package.File(1, &clipBytes);
        char *records = m_package.File(0, &recordBytes);
        ASSERT_EQ(KinematicsModel::SetModelDatabase(1, &m_playerBones, clips, records, clipBytes, recordBytes), 1);
    }
    void TearDown() override {
        // The model was set to the registered type, so it goes before the base fixture tears down.
        m_model.reset();
        ModelTest::TearDown();
    }
    // The body's travel over a tick, after a few ticks to settle; `asked` runs once the motion
    // has started, as the action code re-asserts its parameters every tick.
    template <class Asked>
    Vec3 Step(Motion &motion, Asked asked) {
        // A new model for each call starts at the origin with heading 0, so its z is straight
        // ahead and nothing carries over from the previous case.
        m_model = std::make_unique<KinematicsModel>(&m_playerBones);
        EXPECT_EQ(m_model->SetModelType(1), 1);
        Kinematics &k = *m_model->GetKinematics();
        k.PlayAnimation(AnimMotion(&motion, 0, 0.0f, 0.0f), false);
        m_model->Update(kTick);
        asked();
        for (int i = 0; i < 4; i++) m_model->Update(kTick);
        const Vec3 before = k.m_location;
        m_model->Update(kTick);
        return k.m_location - before;
    }
    WrittenPackage m_package;
    std::unique_ptr<KinematicsModel> m_model;
};

TEST_F(StandInMotions, GaitsTravelAtTheSpeedAsked) {
    LocoMotionStyle gaits(KinematicsModel::GetModelDatabase(1));
    gaits.SetStandAnimation(286);
    gaits.SetWalkAnimation(356);
    gaits.SetJogAnimation(289);
    gaits.SetRunAnimation(327);
    gaits.SetSprintAnimation(347);
    for (float speed : {60.0f, 100.0f, 155.0f, 210.0f, 240.0f, 300.0f, 360.0f}) {
        LocoMotion loco;
        loco.SetStyle(&gaits);
        loco.SetSpeed(speed);
        const Vec3 d = Step(loco, [] {});
        // The tolerance is one percent of the expected step: at 60 the step is 2 units, give or
        // take 0.02.
        EXPECT_NEAR(d.z, speed / 30.0f, speed / 30.0f * 0.01f) << speed;
        EXPECT_NEAR(d.x, 0.0f, 0.05f) << speed;
    }
}

TEST_F(StandInMotions, StrafesTravelTheWayTheAngleSays) {
    RadialMotionStyle strafes(KinematicsModel::GetModelDatabase(1));
    strafes.SetForwardAnimation(261);
    strafes.SetFwdDiagAnimation(262);
    strafes.SetLateralAnimation(263);
    strafes.SetBwdDiagAnimation(260);
    strafes.SetBackwardAnimation(259);
    struct Case {
        float angle;
        bool clipAngle;  // one clip alone: it travels at the full speed asked
    } cases[] = {{-90, true}, {-60, false}, {0, true}, {30, true}, {45, false}, {90, true}, {135, false}, {180, true}};
    for (const Case &c : cases) {
        RadialMotion radial;
        radial.SetStyle(&strafes);
        radial.SetAngle(c.angle);
        radial.SetSpeed(120.0f);
        // At straight back the measured angle may come out near 180 or near -180 depending on the
        // sign of a tiny x, so the expected value takes its sign from d.x.
        const Vec3 d = Step(radial, [&] { radial.SetAngle(c.angle); });
        // Heading 0 faces +z; a positive angle is to the body's right (+x).
        EXPECT_NEAR(std::atan2(d.x, d.z) * 180.0f / kPi, c.angle == 180 ? 180.0f * (d.x >= 0 ? 1 : -1) : c.angle, 1.5f)
            << c.angle;
        // 120 a second is 4 units a tick. Averaging two equal velocities 60 degrees apart leaves
        // only about 0.87 of their length, so blended angles are checked for direction alone.
        if (c.clipAngle) {
            EXPECT_NEAR(d.length(), 4.0f, 0.05f) << c.angle;
        }
    }
}

}  // namespace
