#pragma once
// The model of a jointed body: binds the animation pose to a graphics skeleton by bone names,
// copies the pose onto the joints and places the body before drawing, pins a foot to the floor,
// says where a joint or the ball in a hand is in the world, and predicts where the ball would be
// at a frame of an animation without playing it. Every action starter plays its animations
// through it.
//
// Units: joint matrices are in feet; the world answers are in inches.

#include <cstdint>
#include <vector>

#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

class AnimClip;
class AnimMotion;
class HumanModel;
class IKLimb;
class IeJoint;
class IeSkeleton;
class IeTransform;

// What the action code asks to play.
struct SequenceInfo {
    enum Hand { Right = 0, Left = 1 };  // the left version is the right one played mirrored

    int32_t m_animation;
    Hand m_hand;
};

// Work done on a posed body before it is placed (the player's head animator is one).
class HumanInvariant {
public:
    // After the pose is on the skeleton, before the root is placed; dt in seconds.
    virtual void Update(float dt, HumanModel *model) = 0;

protected:
    ~HumanInvariant() = default;
};

// A joint's local matrix for a rotation of our choosing.
class JointPredictor {
public:
    explicit JointPredictor(const IeJoint *joint) : m_joint(joint) {}

    // The joint's own blocks around the rotation; with unitScale, its rotate axis, the rotation,
    // its orientation and its translation, every scale ignored.
    void computeTransform(Mat4 &out, const Quat &rotation) const;

    static bool unitScale;

private:
    const IeJoint *m_joint;
};

class HumanModel : public KinematicsModel {
public:
    enum FootPivot { FootHeel = 1, FootToes = 2 };
    // Which of a hand's two ball offsets: the hang and hold point, or where a held ball sits.
    enum BallHandType { BallHandHold = 0, BallHandBall = 1 };

    explicit HumanModel(const BoneInfo *info);

    // Finds the joint of every bone by its name. False at the first name the skeleton lacks; the
    // model then keeps the root, the skeleton and the joints it had.
    bool DriveCharacter(IeTransform *root, IeSkeleton *skeleton);
    // The model drives no body from now on (the viewer that gave it one is gone).
    void ReleaseCharacter() {
        m_root = nullptr;
        m_skeleton = nullptr;
    }
    // Taller bodies play slower: the body's rate is 1 / s.y.
    void ScaleSkeleton(const Vec3 &s);
    void ScaleBone(int bone, const Vec3 &s);
    Vec3 GetBoneScale(int bone) const;

    void Update(float dt) { KinematicsModel::Update(dt); }
    // Before drawing: the pose onto the joints, the invariant, the body's placement, the
    // constraints.
    void UpdateCharacter(float dt);

    using KinematicsModel::PlayAnimation;
    void PlayAnimation(const AnimMotion &motion, bool queue);
    // The action code's entry: the request's record, blending in over the given frames, played
    // mirrored for the left hand.
    void PlayAnimation(SequenceInfo &request, int blendFrames, short flags, bool queue);

    // Heading plus the root bone's yaw (radians, not wrapped).
    float GetHipOrientation() const;
    void AddInvariant(HumanInvariant *invariant) { m_invariant = invariant; }

    // Pins that foot's heel or toes where it is now (other pivots are ignored).
    void LockFoot(BoneInfo::Hand foot, FootPivot pivot);
    void UnlockFoot() { m_lockedFoot = 0; }
    bool FootLocked(BoneInfo::Hand foot) const;

    IeJoint *GetJoint(int bone) const;
    // World position (inches) of a bone's joint, or of an offset (feet) in the joint's frame.
    void GetJointWorldLocation(int bone, Vec3 &out) const;
    void GetJointWorldLocation(int bone, const Vec3 &offset, Vec3 &out) const;

    // Where the ball would be at a frame of an animation: inches in the model's own frame
    // (heading 0, origin at the root), the root's travel left out.
    Vec3 PredictBallLocation(int animation, int frame, BallHandType type) const;
    // The ball-in-hand point of a hand in the world (inches); a mirrored action swaps the hands.
    Vec3 GetBallInHandWorldLocation(bool left, bool mirrored, BallHandType type) const;
    // The matrix that takes a point of the hand's frame to the model's frame (feet) for the
    // clip's pose at t; the identity when the hand has no chain.
    void ComputeHandMatrix(const AnimClip *clip, float t, BoneInfo::Hand hand, Mat4 &out) const;
    static void UseUnitScalePrediction(bool on) { JointPredictor::unitScale = on; }

    IeTransform *GetRoot() const { return m_root; }
    IeSkeleton *GetSkeleton() const { return m_skeleton; }
    int GetLockedFoot() const { return m_lockedFoot; }
    const Vec3 &GetLockedPosition() const { return m_lockedPosition; }
    int GetHandBone(BoneInfo::Hand hand) const { return hand == BoneInfo::HandLeft ? m_leftHand : m_rightHand; }

    int32_t m_numBones;
    std::vector<uint8_t> m_boneToJoint;
    IeTransform *m_root = nullptr;
    IeSkeleton *m_skeleton = nullptr;
    HumanInvariant *m_invariant = nullptr;
    uint16_t m_ikFlags = 0;  // bit i: limb i is solved after the pose is applied
    IKLimb *m_ikLimb[4] = {nullptr, nullptr, nullptr, nullptr};  // not owned
    int32_t m_lockedFoot = 0;
    Vec3 m_lockedPosition;
    uint8_t m_leftHand = 0, m_rightHand = 0;
    uint8_t m_leftHeel = 0, m_leftToes = 0;
    uint8_t m_rightHeel = 0, m_rightToes = 0;

private:
    // The body's placement in feet: location and orientation, scale 1.
    Mat4 Placement() const;
    void ApplyConstraints(float dt);
};
