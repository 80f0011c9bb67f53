/*
 * Allocates poses and runs the stack that lends out scratch poses. The stack's Create sets each
 * bone count once and PushPose hands poses out uncleared, so borrowers must not change the count
 * or rely on the contents. Create does not make a stack active: s_activeStack must be set before
 * the first ScratchPose and stay the same while one is held, because the destructor pops whichever
 * stack is active.
 */
#include "libraries/animation/AnimPose.h"

#include <cstdlib>
#include <new>

#include "platform/ee/kernel.h"

AnimPoseStack *AnimPoseStack::s_activeStack = nullptr;

AnimPose *AnimPose::Create(int bones) {
    void *memory = ::operator new(SizeFor(bones), std::align_val_t(16));
    AnimPose *pose = static_cast<AnimPose *>(memory);
    pose->m_numBones = bones;
    return pose;
}

void AnimPose::Destroy(AnimPose *pose) {
    if (pose) ::operator delete(pose, std::align_val_t(16));
}

AnimPoseStack *AnimPoseStack::Create(int bones, int count, void *memory) {
    AnimPoseStack *stack = new AnimPoseStack;
    stack->m_capacity = count;
    stack->m_poseBytes = AnimPose::SizeFor(bones);
    if (!memory) {
        // For 22 bones and 16 poses this is (16 + 16 * 22) * 16 = 5888 bytes; memory passed in
        // must be as large and 16-byte aligned.
        memory = ::operator new((size_t)stack->m_poseBytes * count, std::align_val_t(16));
        stack->m_owned = 1;
    }
    stack->m_base = stack->m_top = static_cast<char *>(memory);
    for (int i = 0; i < count; i++) {
        AnimPose *pose = reinterpret_cast<AnimPose *>(stack->m_base + (size_t)i * stack->m_poseBytes);
        pose->m_numBones = bones;
        pose->m_translation = Vec3::ZERO;
        for (int j = 0; j < bones; j++) pose->Rotation(j) = Quat();
    }
    return stack;
}

void AnimPoseStack::Destroy(AnimPoseStack *stack) {
    if (!stack) return;
    if (stack->m_owned) ::operator delete(stack->m_base, std::align_val_t(16));
    // With the pointer cleared, a later ScratchPose stops with a message instead of using freed
    // memory.
    if (s_activeStack == stack) s_activeStack = nullptr;
    delete stack;
}

AnimPose *AnimPoseStack::PushPose() {
    if (GetDepth() >= m_capacity) {
        scePrintf("AnimPoseStack: all %d scratch poses in use\n", m_capacity);
        std::abort();
    }
    AnimPose *pose = reinterpret_cast<AnimPose *>(m_top);
    m_top += m_poseBytes;
    return pose;
}

void AnimPoseStack::PopPose() {
    if (m_top > m_base) m_top -= m_poseBytes;
}

ScratchPose::ScratchPose() {
    if (!AnimPoseStack::s_activeStack) {
        scePrintf("AnimPoseStack: no scratch-pose stack has been made\n");
        std::abort();
    }
    m_pose = AnimPoseStack::s_activeStack->PushPose();
}
