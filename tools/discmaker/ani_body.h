#pragma once
// The stand-in bodies' motion: a few parametrised poses of the 22-joint skeleton (bone order
// Root1, Waist, LowerTorso, UpperTorso, Neck, Head, the left arm chain, the right arm chain, the
// left leg chain, the right leg chain), symmetric about x = 0, turned into joint rotations.

#include <array>

namespace dm {

struct Quatf {
    float x = 0, y = 0, z = 0, w = 1;
};

// Joint angles of one side of the body (radians; x swings forward and back, z raises outward).
// The body faces +z: a positive shoulder swing takes the arm forward, a positive hip swing takes the
// thigh back and a positive knee bends the shin back.
struct Side {
    float clav = 0;
    float shoulderSwing = 0, shoulderRaise = 0;
    float elbow = 0;
    float wrist = 0;
    float hip = 0;
    float knee = 0;
    float ankle = 0;
    float toes = 0;
};

struct Body {
    float height = 40.0f;  // root above the floor, inches
    float yaw = 0;         // root turn about +y
    float pitch = 0;       // root tilt forward
    float waist = 0, chest = 0, twist = 0;
    float neck = 0, head = 0;
    Side left, right;
};

constexpr int kBodyBones = 22;
constexpr int kAnnouncerBones = 9;

// The joint rotations of a pose: a side's joints are built for the right and reflected through
// x = 0 for the left, so a pose with equal sides is mirror-symmetric.
std::array<Quatf, kBodyBones> bodyRotations(const Body &body);
// The nine announcer joints (Root1, UpperTorso, Head, the left arm, the right arm) of a pose.
std::array<Quatf, kAnnouncerBones> announcerRotations(const Body &body);

}  // namespace dm
