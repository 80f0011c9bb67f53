// The animation player of a body: root motion by translate mode, cuts and segues, the heading
// fold at an animation's end, and replay capture and restore.
#include "libraries/animation/Kinematics.h"

#include <gtest/gtest.h>

#include "libraries/animation/AnimPose.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/math/mathlib.h"
#include "tests/libraries/animation/kin_fixture.h"

namespace {

using namespace kintest;

// A body over a clip library of its own (no model database).
struct Body {
    WrittenPackage package;
    ClipLibrary library;
    Kinematics k{22};

    Body(const std::vector<AniClip> &clips, const std::vector<AniRecord> &records = {})
        : package(Write(clips, records)), library(package.Library()) {
        k.SetBoneMirrorPairs(8, kPlayerPairs);
        k.SetClipLibrary(&library);
    }
    AnimAction Action(int id, short flags = 0, float blend = 0.0f) {
        return AnimAction(package.Records() + id, flags, blend, 0.0f);
    }
    void Play(int id, float blend = 0.0f, bool queue = false, short flags = 0) {
        k.PlayAnimation(Action(id, flags, blend), queue);
    }
    void Run(int ticks) {
        for (int i = 0; i < ticks; i++) k.Update(kTick);
    }
};

// The world rotation of the root bone: the body's heading about +y after the bone's own turn.
Quat WorldRoot(const Kinematics &k) { return Quat(k.m_orientation.y, Vec3::UNIT_Y) * k.GetPose().Rotation(0); }

void ExpectSamePose(const AnimPose &a, const AnimPose &b, float tolerance) {
    EXPECT_NEAR((a.m_translation - b.m_translation).length(), 0.0f, tolerance);
    for (int i = 0; i < a.m_numBones; i++)
        EXPECT_LT(QuatDistance(a.Rotation(i), b.Rotation(i)), tolerance) << "bone " << i;
}

class KinematicsTest : public PoseStackTest {};

TEST(Kinetics, SpeedMovesByTheAccelerationThenTheLocationAtTheNewSpeed) {
    struct Case {
        float speed, target, acceleration, speedAfter;
    } cases[] = {
        {10, 20, 5, 12.5f},  // toward the target
        {18, 20, 5, 20.5f},  // not held at the target
        {20, 20, 5, 20},     // at the target: no change
        {20, 0, -8, 16},     // the sign is the acceleration's
    };
    for (const Case &c : cases) {
        Kinetics body;
        body.m_direction = Vec3(1, 0, 0);
        body.m_speed = c.speed;
        body.m_targetSpeed = c.target;
        body.m_acceleration = c.acceleration;
        body.Update(0.5f);
        EXPECT_FLOAT_EQ(body.m_speed, c.speedAfter);
        EXPECT_EQ(body.m_location, Vec3(c.speedAfter * 0.5f, 0, 0));
    }
    EXPECT_EQ(Kinetics().m_direction, Vec3::UNIT_Z);
}

// Root motion per tick by translate mode: a velocity clip moves the body by its velocity times
// the scaled time step along the heading; a speed clip travels at the body's speed (the clip's,
// when it starts) in plain time.
TEST_F(KinematicsTest, RootMotionMovesTheBodyByItsClipEachTick) {
    AniClip speedClip = Still(30);
    speedClip.translateByte = 4;
    speedClip.distance = 150.0f;
    Body body({Velocity(210, 30), speedClip}, {Looping(), Looping()});
    struct Case {
        int clip;
        float heading, timeScale, step;
    } cases[] = {
        {0, 0.0f, 1.0f, 7.0f},
        {0, kHalfPi, 1.0f, 7.0f},
        {0, 0.0f, 2.0f, 14.0f},
        {0, -2.0f, 0.5f, 3.5f},
        {1, 0.0f, 1.0f, 5.0f},
        {1, 1.0f, 2.0f, 5.0f},
    };
    for (const Case &c : cases) {
        Kinematics &k = body.k;
        k.StopAnimation();
        k.m_location = k.m_modelLocation = Vec3(100, 0, -50);
        k.SetOrientation(c.heading);
        k.SetTimeScale(c.timeScale);
        body.Play(c.clip);
        const Vec3 along(std::sin(c.heading), 0, std::cos(c.heading));
        for (int tick = 0; tick < 45; tick++) {
            const Vec3 before = k.m_location;
            k.Update(kTick);
            const Vec3 d = k.m_location - before;
            EXPECT_NEAR(d.x, c.step * along.x, 2e-3f) << "clip " << c.clip << " tick " << tick;
            EXPECT_NEAR(d.z, c.step * along.z, 2e-3f) << "clip " << c.clip << " tick " << tick;
        }
        EXPECT_FLOAT_EQ(k.m_location.y, 40.0f);
    }
}

TEST_F(KinematicsTest, PlayingTheSameLoopAgainDoesNotRestartIt) {
    Body body({Velocity(210, 30)}, {Looping()});
    body.Play(0);
    body.Run(6);
    const float t = body.k.m_action[Kinematics::Incoming].GetTime();
    EXPECT_NEAR(t, 5 * kTick, 1e-5f);
    body.Play(0);
    body.Run(1);
    EXPECT_NEAR(body.k.m_action[Kinematics::Incoming].GetTime(), t + kTick, 1e-5f);
    // Mirrored it is another request: it starts over.
    body.Play(0, 0.0f, false, AnimAction::FlagMirrored);
    body.Run(1);
    EXPECT_EQ(body.k.m_action[Kinematics::Incoming].GetTime(), 0.0f);
}

// A request with no blend is a cut: the new clip starts where the body stands and faces, the
// root's turn so far taken into the heading.
TEST_F(KinematicsTest, ACutKeepsTheBodyWhereItStandsAndFaces) {
    Body body({Turn(30, 0.6f, 30.0f), Still(30)}, {Looping(), Looping()});
    Kinematics &k = body.k;
    body.Play(0);
    body.Run(16);
    ASSERT_FALSE(k.IsSegueRunning());
    const Vec3 where = k.m_location;
    const Quat facing = WorldRoot(k);
    EXPECT_NEAR(where.z, 15.0f, 0.1f);
    body.Play(1, 0.0f, true);
    body.Run(1);
    EXPECT_FALSE(k.IsSegueRunning());
    EXPECT_NEAR(k.m_location.x, where.x, 1e-4f);
    EXPECT_NEAR(k.m_location.z, where.z, 1e-4f);
    EXPECT_NEAR(k.m_orientation.y, 0.3f, 2e-3f);
    EXPECT_LT(QuatDistance(WorldRoot(k), facing), 2e-3f);
}

// A one-shot whose root turns a quarter right ends with the turn in the heading and the root
// straight again; the root's world rotation and place do not move at the hand-over.
TEST_F(KinematicsTest, AnEndingTurnMovesIntoTheHeadingWithoutAJump) {
    Body body({Turn(30, kHalfPi, 24.0f)});
    Kinematics &k = body.k;
    body.Play(0);
    body.Run(1);
    int ticks = 1;
    Quat last;
    Vec3 lastPlace;
    while (k.m_playState == Kinematics::Playing && ticks < 40) {
        last = WorldRoot(k);
        lastPlace = k.m_location;
        k.Update(kTick);
        ticks++;
    }
    ASSERT_EQ(k.m_playState, Kinematics::Stopped);
    EXPECT_EQ(ticks, 31);
    EXPECT_NEAR(k.m_orientation.y, kHalfPi, 2e-3f);
    EXPECT_LT(QuatDistance(k.GetPose().Rotation(0), Quat()), 2e-3f);
    // The world root at the end is where the clip's last frame put it, and stays there.
    EXPECT_LT(QuatDistance(WorldRoot(k), Quat(kHalfPi, Vec3::UNIT_Y)), 2e-3f);
    EXPECT_LT(QuatDistance(WorldRoot(k), last), 0.06f);  // one frame of a 30-frame quarter turn
    EXPECT_NEAR(k.m_location.z, 24.0f, 1e-3f);
    const Quat settled = WorldRoot(k);
    const Vec3 place = k.m_location;
    EXPECT_GT((place - lastPlace).length(), 0.0f);
    // Stopped, the body is a plain moving point: it goes on at the clip's speed (24 in/s) along
    // its direction until the game says otherwise.
    body.Run(3);
    EXPECT_LT(QuatDistance(WorldRoot(k), settled), 1e-6f);
    EXPECT_NEAR((k.m_location - place).z, 3 * 24.0f * kTick, 1e-3f);
}

TEST_F(KinematicsTest, OrientationScaleDampsOrExaggeratesTheRootTurn) {
    AniClip held = Still(30);
    held.curves[0] = Hold(30, YawKey(0, 0.6f));
    Body body({held}, {Looping()});
    struct Case {
        float scale, yaw;
    } cases[] = {{1.0f, 0.6f}, {0.5f, 0.3f}, {0.0f, 0.0f}, {1.5f, 0.9f}, {2.5f /* refused: stays 1.5 */, 0.9f}};
    for (const Case &c : cases) {
        body.k.SetOrientationScale(c.scale);
        body.Play(0);
        body.Run(2);
        EXPECT_NEAR(YawOf(body.k.GetPose().Rotation(0)), c.yaw, 1e-2f) << "scale " << c.scale;
    }
}

// Segueing from a velocity clip into one on position keys fades the travel out over the blend;
// the body's reported travel speed is what it moves.
TEST_F(KinematicsTest, AVelocitySegueFadesItsTravelOut) {
    Body body({Velocity(210, 30), Still(30)}, {Looping(), Looping()});
    Kinematics &k = body.k;
    body.Play(0);
    body.Run(5);
    EXPECT_NEAR(k.GetAnimVelocity(), 210.0f, 0.1f);
    body.Play(1, 0.3f, true);
    int ticks = 0;
    while (ticks < 12) {
        const Vec3 before = k.m_location;
        k.Update(kTick);
        ticks++;
        if (!k.IsSegueRunning()) break;
        const float w = 1.0f - k.GetSegueTime() / k.GetSegueLength();
        EXPECT_EQ(k.GetTranslateMode(), TranslateVelocity);
        EXPECT_NEAR((k.m_location - before).z, 7.0f * w, 2e-3f) << "tick " << ticks;
        EXPECT_NEAR(k.GetAnimVelocity(), 210.0f * w, 0.1f);
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(k.GetTranslateMode(), TranslatePosition);
    EXPECT_EQ(k.GetAnimVelocity(), 0.0f);
}

// Queueing while a segue runs freezes the blended pose and blends out of it into the newest
// request: the first frame shows the frozen pose, the end shows the newest clip alone.
TEST_F(KinematicsTest, AQueueDuringASegueBlendsFromTheFrozenPose) {
    Body body({Wave(30, 0.0f), Wave(30, 2.0f), Wave(30, 4.0f)}, {Looping(), Looping(), Looping()});
    Kinematics &k = body.k;
    body.Play(0);
    body.Run(5);
    body.Play(1, 0.3f, true);
    body.Run(4);
    ASSERT_TRUE(k.IsSegueRunning());
    AnimPose *frozen = AnimPose::Create(22);
    AnimSnapshot copy(22);
    copy.Capture(k.GetPose());
    copy.Evaluate(0, *frozen);

    body.Play(2, 0.3f, true);
    body.Run(1);
    EXPECT_TRUE(k.IsSegueRunning());
    EXPECT_TRUE(k.SnapshotInUse());
    EXPECT_EQ(k.m_action[Kinematics::Current].m_clip, 1);
    EXPECT_EQ(k.m_action[Kinematics::Incoming].m_clip, 2);
    ExpectSamePose(k.GetPose(), *frozen, 1e-5f);

    body.Run(4);
    EXPECT_GT(QuatDistance(k.GetPose().Rotation(5), frozen->Rotation(5)), 1e-3f);
    body.Run(6);
    EXPECT_FALSE(k.IsSegueRunning());
    EXPECT_FALSE(k.SnapshotInUse());
    AnimPrimitive alone(22);
    alone.SetClip(body.library.GetAnimationClip(2), 22);
    AnimPose *expected = AnimPose::Create(22);
    alone.Evaluate(k.m_action[Kinematics::Current].GetTime(), *expected);
    for (int i = 0; i < 22; i++) EXPECT_LT(QuatDistance(k.GetPose().Rotation(i), expected->Rotation(i)), 1e-5f);
    AnimPose::Destroy(expected);
    AnimPose::Destroy(frozen);
}

// A record taken half-way through a segue, restored on a body that never played anything, shows
// the same pose at the same place and heading; the outgoing clip's turn is kept out of the pose
// by the rebuilt segue orientation.
TEST_F(KinematicsTest, CaptureAndRestoreReproduceAHalfFinishedSegue) {
    Body live({Turn(30, 0.8f, 20.0f), Wave(30, 1.0f)}, {Looping(), Looping()});
    Kinematics &k = live.k;
    k.SetOrientation(0.3f);
    k.m_location = k.m_modelLocation = Vec3(-40, 0, 12);
    live.Play(0);
    live.Run(25);
    live.Play(1, 0.4f, true);
    live.Run(6);
    ASSERT_TRUE(k.IsSegueRunning());
    KinematicsState state;
    k.CaptureState(&state);
    EXPECT_TRUE(state.m_action[0].m_flags & AnimAction::FlagReplaySegue);
    EXPECT_TRUE(state.m_action[1].m_flags & AnimAction::FlagReplaySegue);
    EXPECT_NEAR(state.m_segueHeading, 0.8f * 24 / 30, 2e-3f);
    EXPECT_EQ(state.m_motion[0].motion, 0u);

    Kinematics fresh(22);
    fresh.SetBoneMirrorPairs(8, kPlayerPairs);
    fresh.SetClipLibrary(&live.library);
    fresh.SetReplay(true);
    fresh.RestoreState(&state);
    fresh.Update(kTick);  // in replay mode only the pose is evaluated
    ExpectSamePose(fresh.GetPose(), k.GetPose(), 1e-5f);
    EXPECT_EQ(fresh.m_location, k.m_location);
    EXPECT_FLOAT_EQ(fresh.m_orientation.y, k.m_orientation.y);

    // The next frame's record plays on from there.
    live.Run(1);
    k.CaptureState(&state);
    fresh.RestoreState(&state);
    fresh.Update(kTick);
    ExpectSamePose(fresh.GetPose(), k.GetPose(), 1e-5f);
}

TEST_F(KinematicsTest, ReplayRecordsMarkAStoppedBodyAndAFrozenSegue) {
    Body body({Wave(30, 0.0f), Wave(30, 2.0f), Wave(30, 4.0f)}, {Looping(), Looping(), Looping()});
    Kinematics &k = body.k;
    KinematicsState state;
    k.CaptureState(&state);
    EXPECT_TRUE(state.m_action[0].m_flags & AnimAction::FlagReplayStopped);
    EXPECT_TRUE(state.m_action[1].m_flags & AnimAction::FlagReplayStopped);

    body.Play(0);
    body.Run(3);
    k.CaptureState(&state);
    EXPECT_EQ(state.m_action[1].m_flags & 0xe000, 0);
    body.Play(1, 0.3f, true);
    body.Run(2);
    body.Play(2, 0.3f, true);
    body.Run(1);
    k.CaptureState(&state);
    EXPECT_TRUE(state.m_action[0].m_flags & AnimAction::FlagReplaySnapshot);
    EXPECT_TRUE(state.m_action[1].m_flags & AnimAction::FlagReplaySegue);
    EXPECT_EQ(state.m_action[0].m_blend, 0.0f);  // the segue has just begun

    // Restored on a fresh body the frozen pose is taken from the pose it shows.
    Kinematics fresh(22);
    fresh.SetClipLibrary(&body.library);
    fresh.SetReplay(true);
    fresh.RestoreState(&state);
    EXPECT_TRUE(fresh.SnapshotInUse());
    fresh.SetReplay(false);
    EXPECT_FALSE(fresh.SnapshotInUse());
}

TEST_F(KinematicsTest, APausedBodyHoldsAndAMissingClipLeavesTheLastPose) {
    Body body({Wave(30, 0.0f)}, {Looping()});
    Kinematics &k = body.k;
    body.Play(0);
    body.Run(4);
    k.Pause();
    k.Pause();
    const Vec3 where = k.m_location;
    const float t = k.GetAction().GetTime();
    body.Run(3);
    EXPECT_EQ(k.GetAction().GetTime(), t);
    EXPECT_EQ(k.m_location, where);
    k.Resume();
    EXPECT_EQ(k.m_playState, Kinematics::Playing);

    AnimSnapshot last(22);
    last.Capture(k.GetPose());
    AnimAction missing;
    missing.Init(77, 0, 1.0f, 0.0f, 0.0f);
    k.PlayAnimation(missing, false);
    body.Run(2);
    EXPECT_EQ(k.m_playState, Kinematics::Playing);
    for (int i = 1; i < 22; i++) EXPECT_EQ(k.GetPose().Rotation(i), last.m_pose->Rotation(i));
}

}  // namespace
