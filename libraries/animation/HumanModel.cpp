/*
 * Connects the kinematics, which own the pose and the body's location, to a skeleton that is
 * drawn. DriveCharacter must succeed before joints can be reached; it fills the bone-to-joint
 * table that GetJoint and the posing loop read. Each UpdateCharacter then poses the joints, runs
 * the invariant, places the root and applies the foot lock and limb solvers, in that order because
 * each step builds on the one before. Ball prediction stays outside this path: it evaluates a clip
 * into its own rotations and uses the joints only for their fixed parts, so the drawn pose is
 * untouched.
 */
#include "libraries/animation/HumanModel.h"

#include <cstring>

#include "libraries/animation/AnimAction.h"
#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/IKLimb.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Transform.h"
#include "platform/ee/kernel.h"

namespace {

constexpr float kInchesPerFoot = 12.0f;
constexpr int kHandChain = 8;  // bones from the root to a hand
constexpr int kMaxBones = 64;

}  // namespace

bool JointPredictor::unitScale = false;

void JointPredictor::computeTransform(Mat4 &out, const Quat &rotation) const {
    Mat3 r;
    rotation.extractMatrix(r);
    if (!unitScale) {
        m_joint->localTransformFor(r, out);
        return;
    }
    // Points are row vectors, so the leftmost factor acts first: rotate axis, then rotation, then
    // orientation. The translation is added last so that none of the three turns it. The second
    // product writes over its own operand, which mulMat4 has to allow.
    Mat4 axis, rot, orient;
    axis.makeEuler(m_joint->rotateAxisAngles());
    rot.setRotation(r);
    orient.makeEuler(m_joint->orientation());
    mulMat4(out, axis, rot);
    mulMat4(out, out, orient);
    const Vec3 &t = m_joint->translation();
    out.setTranslation(out.translation() + t);
}

// The table's size is read from m_numBones, which must therefore stay declared before
// m_boneToJoint. A negative bone count gives an empty table.
HumanModel::HumanModel(const BoneInfo *info)
    : KinematicsModel(info), m_numBones(info->GetNumBones()), m_boneToJoint(m_numBones > 0 ? m_numBones : 0, 0) {}

bool HumanModel::DriveCharacter(IeTransform *root, IeSkeleton *skeleton) {
    if (!skeleton) return false;
    // Resolve every name before anything changes, so that a skeleton without one of them leaves
    // the model on the body it had.
    std::vector<uint8_t> table(m_boneToJoint.size());
    for (int bone = 0; bone < m_numBones; bone++) {
        const char *name = m_boneInfo->GetBoneName(bone);
        const IeJoint *joint = skeleton->joint(name);
        if (!joint) {
            scePrintf("HumanModel: the skeleton has no joint \"%s\"\n", name);
            return false;
        }
        // The table stores joint numbers in one byte and GetJoint goes back through jointAt, so a
        // number must fit 0 to 255 and lead back to this same joint.
        if (joint->number() < 0 || joint->number() > 255 || skeleton->jointAt(joint->number()) != joint) {
            scePrintf("HumanModel: joint \"%s\" is not in the skeleton's table\n", name);
            return false;
        }
        table[bone] = (uint8_t)joint->number();
    }
    struct Named {
        const char *name;
        uint8_t *bone;
    } named[] = {{"LeftHand", &m_leftHand}, {"RightHand", &m_rightHand}, {"LeftHeel", &m_leftHeel},
                 {"LeftToes", &m_leftToes}, {"RightHeel", &m_rightHeel}, {"RightToes", &m_rightToes}};
    // These members hold bone indices, not joint numbers. Indices stop at 255 because they are
    // bytes, and a name the bone list lacks leaves its member as it was.
    for (int bone = 0; bone < m_numBones && bone < 256; bone++)
        for (Named &n : named)
            if (std::strcmp(m_boneInfo->GetBoneName(bone), n.name) == 0) *n.bone = (uint8_t)bone;
    m_boneToJoint = std::move(table);
    m_root = root;
    m_skeleton = skeleton;
    return true;
}

IeJoint *HumanModel::GetJoint(int bone) const {
    if (!m_skeleton || bone < 0 || bone >= m_numBones) return nullptr;
    return m_skeleton->jointAt(m_boneToJoint[bone]);
}

void HumanModel::ScaleSkeleton(const Vec3 &s) {
    // A height scale of 1.25 gives a rate of 0.8. A zero height keeps the previous rate instead of
    // dividing by it.
    if (s.y != 0.0f) m_skeletonRateScale = 1.0f / s.y;
    m_kinematics->SetModelScale(s);
    if (m_skeleton) m_skeleton->scale(s);
}

void HumanModel::ScaleBone(int bone, const Vec3 &s) {
    if (m_skeleton && bone >= 0 && bone < m_numBones) m_skeleton->scaleBone(m_boneToJoint[bone], s);
}

Vec3 HumanModel::GetBoneScale(int bone) const {
    const IeJoint *joint = GetJoint(bone);
    return joint ? joint->scale() : Vec3::ONES;
}

Mat4 HumanModel::Placement() const { return Mat4(m_kinematics->GetLocationInFeet(), m_kinematics->m_orientation, 1.0f); }

void HumanModel::UpdateCharacter(float dt) {
    const AnimPose &pose = m_kinematics->GetPose();
    if (m_skeleton) {
        // The pose may hold fewer bones than the model; joints beyond it keep their last rotation.
        for (int bone = 0; bone < m_numBones && bone < pose.m_numBones; bone++)
            if (IeJoint *joint = m_skeleton->jointAt(m_boneToJoint[bone])) joint->rotate(pose.Rotation(bone));
    }
    if (m_invariant) m_invariant->Update(dt, this);
    if (m_root) {
        m_root->setTranslation(m_kinematics->GetLocationInFeet());
        m_root->rotate(m_kinematics->m_orientation);
        m_root->update();
    }
    ApplyConstraints(dt);
}

void HumanModel::ApplyConstraints(float dt) {
    if (m_lockedFoot && !m_kinematics->m_replay && m_skeleton) {
        // The pinned joint has moved with the animation: move the body back under it in x and z
        // (its height follows the animation).
        Vec3 at;
        GetJointWorldLocation(m_lockedFoot, at);
        const Vec3 d = at - m_lockedPosition;
        Kinematics &k = *m_kinematics;
        // Both locations move by the same amount, so their offset from each other is kept. If the
        // foot was pinned at x = 100 and is now at 103, the body moves back by 3 inches.
        k.m_location.x -= d.x;
        k.m_location.z -= d.z;
        k.m_modelLocation.x -= d.x;
        k.m_modelLocation.z -= d.z;
        // The corrected place reaches the root and the nodes below it at once.
        if (m_root) {
            m_root->setTranslation(k.GetLocationInFeet());
            m_root->update();
        }
    }
    // Limbs are solved after the foot correction, so they reach from the body's final place. Flags
    // of 0x5 solve limbs 0 and 2, if those are set.
    for (int i = 0; i < 4; i++)
        if ((m_ikFlags >> i & 1) && m_ikLimb[i]) m_ikLimb[i]->Solve(dt);
}

void HumanModel::PlayAnimation(const AnimMotion &motion, bool queue) { m_kinematics->PlayAnimation(motion, queue); }

void HumanModel::PlayAnimation(SequenceInfo &request, int blendFrames, short flags, bool queue) {
    const AnimSemantics *record = GetSemantics(request.m_animation);
    if (!record) {
        scePrintf("HumanModel: no animation %d for model type %d\n", (int)request.m_animation, m_type);
        return;
    }
    // The blend length is converted from frames to seconds: at an update rate of 30, 6 frames
    // would give 0.2.
    AnimAction action(record, flags, (float)blendFrames / Kinematics::s_updateRate, 0.0f);
    action.SetHand(request.m_hand == SequenceInfo::Left ? AnimAction::HandLeft : AnimAction::HandRight);
    m_kinematics->PlayAnimation(action, queue);
}

float HumanModel::GetHipOrientation() const { return m_kinematics->m_orientation.y + m_kinematics->GetYOrientation(0); }

void HumanModel::LockFoot(BoneInfo::Hand foot, FootPivot pivot) {
    if (pivot != FootHeel && pivot != FootToes) return;
    const bool left = foot == BoneInfo::HandLeft;
    const int bone = pivot == FootHeel ? (left ? m_leftHeel : m_rightHeel) : (left ? m_leftToes : m_rightToes);
    if (!GetJoint(bone)) return;
    // Bone 0 doubles as the unlocked state, so a lock only holds on a nonzero bone. The position
    // is taken from the current pose and placement, in the same inches that ApplyConstraints
    // compares against.
    m_lockedFoot = bone;
    GetJointWorldLocation(bone, m_lockedPosition);
}

bool HumanModel::FootLocked(BoneInfo::Hand foot) const {
    if (!m_lockedFoot) return false;
    if (foot == BoneInfo::HandLeft) return m_lockedFoot == m_leftHeel || m_lockedFoot == m_leftToes;
    return m_lockedFoot == m_rightHeel || m_lockedFoot == m_rightToes;
}

void HumanModel::GetJointWorldLocation(int bone, Vec3 &out) const { GetJointWorldLocation(bone, Vec3::ZERO, out); }

void HumanModel::GetJointWorldLocation(int bone, const Vec3 &offset, Vec3 &out) const {
    const IeJoint *joint = GetJoint(bone);
    if (!joint) {
        // Without a joint the answer falls back to the body's own location, and the offset is
        // ignored.
        out = m_kinematics->m_location;
        return;
    }
    Mat4 world;
    // The joint's matrix is treated as relative to the body, so the placement is applied after it.
    // Both are in feet, and the factor of 12 is applied once, to the finished point.
    mulMat4(world, joint->worldMatrix(), Placement());
    out = (offset * world) * kInchesPerFoot;
}

Vec3 HumanModel::GetBallInHandWorldLocation(bool left, bool mirrored, BallHandType type) const {
    // Asking for the left hand of a mirrored action gives the right one, and the reverse. The
    // offset below follows the hand chosen here, not the one asked for.
    const int bone = left != mirrored ? m_leftHand : m_rightHand;
    const BoneInfo::Hand hand = bone == m_leftHand ? BoneInfo::HandLeft : BoneInfo::HandRight;
    Vec3 out;
    GetJointWorldLocation(bone, m_boneInfo->GetHandOffset(hand, type), out);
    return out;
}

// The chain is walked from the root; it ends at the hand's own bone, so a shorter chain than the
// players' (the announcers') is never read past its end.
void HumanModel::ComputeHandMatrix(const AnimClip *clip, float t, BoneInfo::Hand hand, Mat4 &out) const {
    out = Mat4::IDENTITY;
    const int *chain = m_boneInfo->GetBonesToHand(hand);
    if (!chain || !clip || !m_skeleton) return;
    Quat rotations[kMaxBones];
    const int bones = m_numBones < kMaxBones ? m_numBones : kMaxBones;
    clip->Evaluate(t, rotations, bones);
    const int handBone = GetHandBone(hand);
    for (int i = 0; i < kHandChain; i++) {
        const int bone = chain[i];
        // An index outside the evaluated bones, or one without a joint, ends the walk and leaves
        // the product of the bones so far.
        const IeJoint *joint = bone >= 0 && bone < bones ? GetJoint(bone) : nullptr;
        if (!joint) return;
        Mat4 local;
        JointPredictor(joint).computeTransform(local, rotations[bone]);
        // Each child goes on the left: after root R and child C the product is C * R, which takes
        // a point from the child's frame through the root's. Swapping the operands would apply the
        // root first.
        mulMat4(out, local, out);
        if (bone == handBone) return;
    }
}

Vec3 HumanModel::PredictBallLocation(int animation, int frame, BallHandType type) const {
    const ClipLibrary *library = m_kinematics->GetClipLibrary();
    const AnimClip *clip = library && animation >= 0 && animation < library->GetNumClips()
                               ? library->GetAnimationClip((short)animation)
                               : nullptr;
    if (!clip) return Vec3::ZERO;
    const AnimSemantics *record = GetSemantics(animation);
    // Only a left-hand event at this frame selects the left hand; dribbles, hand-to-hand events
    // and animations without a record use the right.
    const BoneInfo::Hand hand = record && record->GetHandBallEvent(frame) == AnimSemantics::BallLeftHand
                                    ? BoneInfo::HandLeft
                                    : BoneInfo::HandRight;
    Mat4 m;
    // With no skeleton bound the matrix stays the identity, and the result is just the hand offset
    // in inches.
    ComputeHandMatrix(clip, (float)frame / Kinematics::s_updateRate, hand, m);
    return (m_boneInfo->GetHandOffset(hand, type) * m) * kInchesPerFoot;
}
