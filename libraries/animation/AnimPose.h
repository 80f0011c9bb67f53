#pragma once
// A body pose for one frame, and the shared stack of scratch poses the operand trees draw from.

#include <cstdint>

#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

// {bone count, root translation, rotations}: the rotations follow on a 16-byte grid, so a pose
// of n bones takes 16 + 16 n bytes. The translation means what the producing operand's translate
// mode says: a position, or a velocity in inches per second; y is always a height.
struct alignas(16) AnimPose {
    int32_t m_numBones;
    Vec3 m_translation;

    Quat *GetRotations() { return reinterpret_cast<Quat *>(reinterpret_cast<char *>(this) + 16); }
    const Quat *GetRotations() const {
        return reinterpret_cast<const Quat *>(reinterpret_cast<const char *>(this) + 16);
    }
    Quat &Rotation(int i) { return GetRotations()[i]; }
    const Quat &Rotation(int i) const { return GetRotations()[i]; }

    int GetSize() const { return SizeFor(m_numBones); }
    static int SizeFor(int bones) { return 16 + 16 * bones; }

    // One pose of n bones, 16-byte aligned; translation and rotations start undefined.
    static AnimPose *Create(int bones);
    static void Destroy(AnimPose *pose);
};

static_assert(sizeof(AnimPose) == 16 && sizeof(Quat) == 16, "pose header and rotations on a 16-byte grid");

class AnimPoseStack {
public:
    // Over the given memory (count poses of `bones` bones), or over memory of its own when null.
    static AnimPoseStack *Create(int bones, int count, void *memory);
    static void Destroy(AnimPoseStack *stack);

    // The current top pose; the top moves on by one. A full stack is a fault of the operand
    // tree that would alias two scratch poses: it is reported and the program stops.
    AnimPose *PushPose();
    // Back by one pose, never below the base.
    void PopPose();

    int GetDepth() const { return (int)((m_top - m_base) / m_poseBytes); }
    int GetCapacity() const { return m_capacity; }

    // The one stack every operand of every model uses (22 bones, 16 poses).
    static AnimPoseStack *s_activeStack;

private:
    AnimPoseStack() = default;

    int32_t m_capacity = 0;
    int32_t m_poseBytes = 0;
    char *m_top = nullptr;
    char *m_base = nullptr;
    int32_t m_owned = 0;
};

// One scratch pose of the active stack, held for a scope.
class ScratchPose {
public:
    ScratchPose();
    ~ScratchPose() { AnimPoseStack::s_activeStack->PopPose(); }
    ScratchPose(const ScratchPose &) = delete;
    ScratchPose &operator=(const ScratchPose &) = delete;

    AnimPose &operator*() const { return *m_pose; }
    AnimPose *operator->() const { return m_pose; }

private:
    AnimPose *m_pose;
};
