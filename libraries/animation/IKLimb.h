#pragma once
// Two-bone limb inverse kinematics: bends an upper and a lower bone (upper arm and forearm, thigh
// and shin) so that the end of the chain reaches a target, within a reach envelope given in a
// frame attached to the chain's base. The human models keep four limb slots; a limb is solved
// after the pose is applied when its flag is set.
//
// Units: feet and radians, as the skeleton's.

#include <cstdint>

#include "libraries/math/Vec3.h"

class IeJoint;
class IeTransform;

// A frame on a joint: points relative to the joint's world matrix, less an offset.
class IKRefFrame {
public:
    IKRefFrame(const IeJoint *joint, const Vec3 &offset) : m_joint(joint), m_offset(offset) {}

    void TransformIn(Vec3 &out, const Vec3 &world) const;
    void TransformOut(Vec3 &out, const Vec3 &local) const;

    const IeJoint *m_joint;
    Vec3 m_offset;
};

// Where the end of a limb may go, as azimuth, elevation and distance in the limb's frame.
class IKReach {
public:
    // Clamps p into the envelope; true when nothing had to change.
    bool Constrain(Vec3 &p, const IKRefFrame &frame) const;
    void ToSpherical(const Vec3 &p, float &azimuth, float &elevation, float &distance) const;
    void ToCartesian(Vec3 &p, float azimuth, float elevation, float distance) const;

    float m_azimuthMin = -3.14159265f, m_azimuthMax = 3.14159265f;
    float m_elevationMin = -1.5707963f, m_elevationMax = 1.5707963f;
    float m_distanceMin = 0.0f, m_distanceMax = 1000.0f;
    int32_t m_enabled = 0;
};

class IKLimb {
public:
    // 0, 1, 2 bend about +x, +y, +z; 3, 4, 5 about -x, -y, -z.
    enum BendAxis { BendPosX, BendPosY, BendPosZ, BendNegX, BendNegY, BendNegZ };
    enum Mode { ModeOff = 0, ModeOn = 1, ModeBlendIn = 2, ModeBlendOut = 3 };

    IKLimb(IeTransform *target, IeJoint *upper, IeJoint *lower, BendAxis axis);
    virtual ~IKLimb();
    IKLimb(const IKLimb &) = delete;
    IKLimb &operator=(const IKLimb &) = delete;

    // The bone lengths again from the joints' translations (after bone scaling).
    void Rescale();
    void Solve(float dt);
    // Turns the clavicle (the upper joint's parent) for an arm reaching toward (a, b).
    void AdjustClavicle(float a, float b);
    // The arm model's two angles for the current goal; the third reference gets the reach in
    // centimetres.
    void NaturalArmOrient(float &a, float &b, float &reach);

    const Vec3 &GetGoal() const { return m_goal; }

    IeJoint *m_upper;
    IeJoint *m_lower;
    IeTransform *m_target;
    IeTransform *m_effector;  // the lower joint's first child
    Vec3 m_endOffset;         // the effector's rest translation
    float m_upperLengthSq = 0.0f;
    float m_lowerLengthSq = 0.0f;
    float m_lengthProduct2 = 0.0f;  // 2 x upper length x lower length
    int32_t m_mode = ModeOff;
    int32_t m_bendAxis;  // 3 x, 4 y, 5 z
    int32_t m_bendSign;  // 0 positive, 1 negative
    float m_blendDuration = 0.0f;
    float m_blendElapsed = 0.0f;
    IKReach m_reach;          // disabled: the goal is not constrained
    IKRefFrame *m_refFrame;   // owned

private:
    Vec3 EndPosition() const;
    Vec3 m_goal;
};
