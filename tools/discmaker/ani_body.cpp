/*
 * Turns a Body's joint angles into one unit quaternion per bone, each composed from turns about x,
 * y and z. Both sides run through the same right-handed chain, and the left result is then
 * mirrored. The announcer's set is picked from the finished full-body set. Body::height plays no
 * part here.
 */
#include "tools/discmaker/ani_body.h"

#include <cmath>

namespace dm {

namespace {

Quatf Mul(const Quatf &a, const Quatf &b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quatf Axis(float angle, int axis) {
    Quatf q;
    const float s = std::sin(angle / 2);
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = s;
    q.w = std::cos(angle / 2);
    return q;
}

// x, then y, then z.
Quatf Turn(float ax, float ay, float az) { return Mul(Mul(Axis(ax, 0), Axis(ay, 1)), Axis(az, 2)); }

// Divides by the length, so an all-zero quaternion must not reach it; products of Axis results
// stay near length 1.
Quatf Normalised(Quatf q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quatf Reflect(const Quatf &q) { return {q.x, -q.y, -q.z, q.w}; }

// One side's chain, right-handed: arm bones 10..13, leg bones 18..21 (left: 6..9, 14..17).
void SideRotations(const Side &s, Quatf arm[4], Quatf leg[4]) {
    arm[0] = Turn(0, 0, -s.clav);
    arm[1] = Turn(-s.shoulderSwing, 0, -s.shoulderRaise);  // a positive swing takes the arm forward
    arm[2] = Turn(-s.elbow, 0, 0);
    arm[3] = Turn(s.wrist, 0, 0);
    leg[0] = Turn(s.hip, 0, 0);
    leg[1] = Turn(s.knee, 0, 0);
    leg[2] = Turn(s.ankle, 0, 0);
    leg[3] = Turn(s.toes, 0, 0);
}

}  // namespace

std::array<Quatf, kBodyBones> bodyRotations(const Body &b) {
    std::array<Quatf, kBodyBones> q;
    q[0] = Turn(b.pitch, b.yaw, 0);
    q[1] = Turn(b.waist, 0, 0);
    // The twist is shared with the next joint: 0.5 gives 0.2 here and 0.3 there.
    q[2] = Turn(0, b.twist * 0.4f, 0);
    q[3] = Turn(b.chest, b.twist * 0.6f, 0);
    q[4] = Turn(b.neck, 0, 0);
    q[5] = Turn(b.head, 0, 0);
    Quatf arm[4], leg[4];
    SideRotations(b.left, arm, leg);
    for (int i = 0; i < 4; i++) {
        q[6 + i] = Reflect(arm[i]);
        q[14 + i] = Reflect(leg[i]);
    }
    // Overwrites both buffers, so the left side must be stored by now.
    SideRotations(b.right, arm, leg);
    for (int i = 0; i < 4; i++) {
        q[10 + i] = arm[i];
        q[18 + i] = leg[i];
    }
    for (Quatf &x : q) x = Normalised(x);
    return q;
}

std::array<Quatf, kAnnouncerBones> announcerRotations(const Body &b) {
    const std::array<Quatf, kBodyBones> full = bodyRotations(b);
    // Skipped joints are dropped, not folded into the next one, so clav and waist angles have no
    // effect here.
    static const int kFrom[kAnnouncerBones] = {0, 3, 5, 7, 8, 9, 11, 12, 13};
    std::array<Quatf, kAnnouncerBones> q;
    for (int i = 0; i < kAnnouncerBones; i++) q[i] = full[kFrom[i]];
    return q;
}

}  // namespace dm
