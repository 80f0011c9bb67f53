#pragma once
// Small clips for the animation tests, written with the disc tool's own writer so that every
// test is also a round trip through the package format.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/math/Quat.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/package.h"
#include "tools/discmaker/ani_writer.h"

namespace animtest {

using dm::AniClip;
using dm::AniPosKey;
using dm::AniRecord;
using dm::AniRotKey;

inline AniRotKey YawKey(int frame, float radians) {
    return {frame, 0.0f, std::sin(radians / 2), 0.0f, std::cos(radians / 2)};
}

inline AniRotKey AxisKey(int frame, float radians, float ax, float ay, float az) {
    const float s = std::sin(radians / 2);
    return {frame, ax * s, ay * s, az * s, std::cos(radians / 2)};
}

inline Quat YawQuat(float radians) { return Quat(0.0f, std::sin(radians / 2), 0.0f, std::cos(radians / 2)); }

// A clip that travels along +z with one position key per given frame.
inline std::vector<AniPosKey> Track(std::initializer_list<AniPosKey> keys) { return keys; }

// Three curves with keys spaced unevenly and at different frames, so that the key stream
// interleaves them in an irregular order; the root moves between unevenly spaced keys too.
inline AniClip UnevenClip() {
    AniClip c;
    c.length = 30;
    c.translateByte = 1;
    c.posKeys = {{0, 0, 40, 0}, {10, 2, 42, 30}, {30, 4, 40, 90}};
    c.curves.resize(3);
    c.curves[0] = {YawKey(0, 0.0f), YawKey(7, 0.6f), YawKey(8, 0.7f), YawKey(20, -0.4f), YawKey(30, 0.2f)};
    c.curves[1] = {AxisKey(0, 0.3f, 1, 0, 0), AxisKey(15, -1.2f, 1, 0, 0), AxisKey(30, 0.5f, 1, 0, 0)};
    c.curves[2] = {AxisKey(0, 0.0f, 0, 0, 1), AxisKey(3, 0.9f, 0, 0, 1), AxisKey(5, 1.4f, 0, 0, 1),
                   AxisKey(6, 1.5f, 0, 0, 1), AxisKey(12, -0.3f, 0, 0, 1), AxisKey(29, 0.1f, 0, 0, 1),
                   AxisKey(30, 0.0f, 0, 0, 1)};
    return c;
}

// A package written by the tool, opened as the system opens a loaded file (a FileBuf over the
// bytes) and read through Package.
struct WrittenPackage {
    std::vector<uint8_t> bytes;
    std::unique_ptr<FileBuf> buf;

    const ::Package *Opened() {
        if (!buf) buf = std::make_unique<FileBuf>(reinterpret_cast<char *>(bytes.data()), (unsigned)bytes.size());
        return reinterpret_cast<const ::Package *>(buf->m_data);
    }
    char *File(int i, uint32_t *size = nullptr) {
        char *data;
        unsigned int n;
        Opened()->GetFile(i, data, n);
        if (size) *size = n;
        return data;
    }
    AnimSemantics *Records() { return reinterpret_cast<AnimSemantics *>(File(0)); }
    ClipLibrary Library() {
        uint32_t size;
        char *blob = File(1, &size);
        return ClipLibrary(blob, size);
    }
};

// One library of the given clips (ids 0 ..), each with a plain record unless given.
inline WrittenPackage Write(const std::vector<AniClip> &clips, const std::vector<AniRecord> &records = {},
                     int bones = 22, int modelType = 1) {
    dm::AniLibraryWriter writer(modelType, bones);
    for (size_t i = 0; i < clips.size(); i++) {
        const AniRecord record = i < records.size() ? records[i] : AniRecord{};
        EXPECT_TRUE(writer.add((int)i, clips[i], record)) << writer.error();
    }
    WrittenPackage p;
    EXPECT_TRUE(writer.write(p.bytes)) << writer.error();
    return p;
}

inline float QuatDistance(const Quat &a, const Quat &b) {
    // Both signs of a quaternion are one rotation.
    const float d1 = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w);
    const float d2 = std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z) + std::fabs(a.w + b.w);
    return d1 < d2 ? d1 : d2;
}

// The one scratch stack every operand draws from, made for the test and taken down after it.
class PoseStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = AnimPoseStack::s_activeStack;
        AnimPoseStack::s_activeStack = AnimPoseStack::Create(22, 16, nullptr);
        m_stack = AnimPoseStack::s_activeStack;
    }
    void TearDown() override {
        EXPECT_EQ(m_stack->GetDepth(), 0) << "an operand left scratch poses on the stack";
        AnimPoseStack::Destroy(m_stack);
        AnimPoseStack::s_activeStack = m_saved;
    }
    AnimPoseStack *m_stack = nullptr;
    AnimPoseStack *m_saved = nullptr;
};

}  // namespace animtest
