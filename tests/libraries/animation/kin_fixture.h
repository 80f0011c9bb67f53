#pragma once
// Bodies for the Kinematics, motion and model tests: the player skeleton's description (its 22
// joint names, mirror pairs, hand chains and hand offsets) and the announcers' 9 bones, small
// clips written with the disc tool's writer, and a model database registered over them.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/KinematicsModel.h"
#include "tests/libraries/animation/anim_fixture.h"

namespace kintest {

using namespace animtest;

inline const char *const kPlayerJoints[22] = {
    "Root1",        "Waist",         "LowerTorso",    "UpperTorso",   "Neck",          "Head",
    "LeftClav",     "LeftShoulder",  "LeftElbow",     "LeftHand",     "RightClav",     "RightShoulder",
    "RightElbow",   "RightHand",     "LeftUpperLeg",  "LeftLowerLeg", "LeftHeel",      "LeftToes",
    "RightUpperLeg", "RightLowerLeg", "RightHeel",    "RightToes"};
inline const BonePair kPlayerPairs[8] = {{6, 10}, {7, 11}, {8, 12}, {9, 13}, {14, 18}, {15, 19}, {16, 20}, {17, 21}};

// The player and referee skeleton as the animation library sees it.
class PlayerBones : public BoneInfo {
public:
    int GetNumBones() const override { return 22; }
    const char *GetBoneName(int bone) const override { return bone >= 0 && bone < 22 ? kPlayerJoints[bone] : ""; }
    int GetNumBoneMirrorPairs() const override { return 8; }
    const BonePair *GetBoneMirrorPairs() const override { return kPlayerPairs; }
    const int *GetBonesToHand(Hand hand) const override {
        static const int right[8] = {0, 1, 2, 3, 10, 11, 12, 13};
        static const int left[8] = {0, 1, 2, 3, 6, 7, 8, 9};
        return hand == HandLeft ? left : right;
    }
    // The ball sits inward of the hand: right hands are at +x, left hands at -x.
    Vec3 GetHandOffset(Hand hand, int kind) const override {
        const float x = hand == HandLeft ? 0.4f : -0.4f;
        return kind == 1 ? Vec3(x, -0.12f, 0.0f) : Vec3(x * 0.9f, -0.2f, 0.05f);
    }
};

// The table announcers' nine bones.
class AnnouncerBones : public BoneInfo {
public:
    int GetNumBones() const override { return 9; }
    const char *GetBoneName(int bone) const override {
        static const char *const names[9] = {"Root1", "UpperTorso", "Head", "LeftShoulder", "LeftElbow",
                                             "LeftHand", "RightShoulder", "RightElbow", "RightHand"};
        return bone >= 0 && bone < 9 ? names[bone] : "";
    }
    int GetNumBoneMirrorPairs() const override { return 3; }
    const BonePair *GetBoneMirrorPairs() const override {
        static const BonePair pairs[3] = {{3, 6}, {4, 7}, {5, 8}};
        return pairs;
    }
    const int *GetBonesToHand(Hand) const override { return nullptr; }
    Vec3 GetHandOffset(Hand, int) const override { return Vec3::ZERO; }
};

inline std::vector<AniRotKey> Hold(int frames, const AniRotKey &k = {0, 0, 0, 0, 1}) {
    AniRotKey a = k, b = k;
    a.frame = 0;
    b.frame = frames;
    return {a, b};
}

// A clip every bone of which holds still, its root at `height` inches.
inline AniClip Still(int frames, float height = 40.0f, int bones = 22) {
    AniClip c;
    c.length = frames;
    c.translateByte = 1;
    c.posKeys = {{0, 0, height, 0}, {frames, 0, height, 0}};
    for (int b = 0; b < bones; b++) c.curves.push_back(Hold(frames));
    return c;
}

// A velocity-key clip travelling at `speed` inches a second toward `dirDeg` degrees from the
// facing (0 ahead, 90 to the body's right), with a key every `every` frames (each holds the
// displacement to the next).
inline AniClip Velocity(float speed, int frames, float dirDeg = 0.0f, int every = 1, float height = 40.0f) {
    AniClip c = Still(frames, height);
    c.translateByte = 3;
    c.posKeys.clear();
    const float a = dirDeg * 3.14159265f / 180.0f, step = speed * every / 30.0f;
    for (int f = 0; f <= frames; f += every) {
        const float s = f < frames ? step : 0.0f;
        c.posKeys.push_back({f, s * std::sin(a), height, s * std::cos(a)});
    }
    return c;
}

// A position-key clip whose root turns by `yaw` radians about +y and moves `dz` inches ahead.
inline AniClip Turn(int frames, float yaw, float dz = 0.0f) {
    AniClip c = Still(frames);
    c.posKeys = {{0, 0, 40, 0}, {frames, 0, 40, dz}};
    c.curves[0] = {YawKey(0, 0.0f), YawKey(frames / 2, yaw / 2), YawKey(frames, yaw)};
    return c;
}

// A clip that bends every joint of the body differently over time (about x, y and z), so that
// a pose is told apart from another one at a glance; the root travels ahead.
inline AniClip Wave(int frames, float phase, float dz = 12.0f) {
    AniClip c = Still(frames);
    c.posKeys = {{0, 0, 40, 0}, {frames / 2, 2, 38, dz / 2}, {frames, 0, 40, dz}};
    for (int b = 0; b < 22; b++) {
        std::vector<AniRotKey> keys;
        for (int f = 0; f <= frames; f += frames / 3) {
            const float a = 0.3f * std::sin(phase + 0.7f * b + 0.5f * f);
            const float ax = (b % 3) == 0 ? 1.0f : 0.0f, ay = (b % 3) == 1 ? 1.0f : 0.0f;
            keys.push_back(AxisKey(f, a, ax, ay, 1.0f - ax - ay));
        }
        if (keys.back().frame != frames) keys.push_back(AxisKey(frames, 0.1f, 0, 0, 1));
        c.curves[b] = keys;
    }
    return c;
}

inline AniRecord Looping() {
    AniRecord r;
    r.loop = true;
    return r;
}

inline AniRecord BlendIn(int frames) {
    AniRecord r;
    r.ranges = {{dm::AniEventBlendIn, frames, frames}};
    return r;
}

// A package registered as one model type for the length of a test.
class Database {
public:
    Database(const std::vector<AniClip> &clips, const std::vector<AniRecord> &records, int type, BoneInfo *info)
        : m_package(Write(clips, records, info->GetNumBones(), type)) {
        uint32_t clipBytes = 0, recordBytes = 0;
        char *blob = m_package.File(1, &clipBytes);
        char *semantics = m_package.File(0, &recordBytes);
        m_registered = KinematicsModel::SetModelDatabase(type, info, blob, semantics, clipBytes, recordBytes);
    }
    int Registered() const { return m_registered; }
    WrittenPackage &Package() { return m_package; }

private:
    WrittenPackage m_package;
    int m_registered = 0;
};

// The scratch-pose stack and an empty model database for each test.
class ModelTest : public PoseStackTest {
protected:
    void SetUp() override {
        PoseStackTest::SetUp();
        KinematicsModel::ClearModelDatabase();
    }
    void TearDown() override {
        KinematicsModel::ClearModelDatabase();
        KinematicsModel::s_frameRateScaleGlobal = 1.0f;
        PoseStackTest::TearDown();
    }
    PlayerBones m_playerBones;
    AnnouncerBones m_announcerBones;
};

constexpr float kTick = 1.0f / 30.0f;

inline float YawOf(const Quat &q) { return 2.0f * std::atan2(q.y, q.w); }

}  // namespace kintest
