#include "libraries/animation/IKLimb.h"

#include <cmath>

#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/Quat.h"
#include "libraries/math/mathlib.h"

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kRadians = 0.01745329f;
constexpr float kElbowMin = 0.5235988f;  // 30 degrees
constexpr float kElbowMax = 2.9670596f;  // 170 degrees
constexpr float kTinyAngle = 1.1920929e-7f;

// The rows of the rotation part of a world matrix, each of unit length.
Mat3 UnitRows(const Mat4 &m) {
    Mat3 r;
    for (int i = 0; i < 3; i++) {
        const Vec3 row = m.row(i).normalizedOrZero();
        r(i, 0) = row.x;
        r(i, 1) = row.y;
        r(i, 2) = row.z;
    }
    return r;
}

// Turns a joint about a world axis through its own origin by changing its rotation: with its
// local matrix rotate axis x rotation x (orientation, parent scale, translation), the new
// rotation is the world turn brought into the joint's frame.
void TurnJoint(IeJoint *joint, const Vec3 &axis, float angle) {
    const Mat3 world = UnitRows(joint->worldMatrix());
    const Mat3 turn(Mat3::Rotation, angle, axis.x, axis.y, axis.z);
    Mat3 pre;
    pre.makeEuler(joint->rotateAxisAngles());
    const Mat3 r = pre.transposed() * (world * turn * world.transposed()) * pre * joint->rotation();
    joint->rotate(Quat(r));
    joint->update();
}

inline Vec3 WorldPosition(const IeNodeSet *node) { return node->worldMatrix().translation(); }

// The interior angle at the middle joint of a chain of two bones whose ends are d apart.
inline float Bend(float l1, float l2, float d) {
    return std::acos(clamp((l1 * l1 + l2 * l2 - d * d) / (2.0f * l1 * l2), -1.0f, 1.0f));
}

// An angle difference taken the short way round.
inline float Wrapped(float d) {
    while (d > kPi) d -= kTwoPi;
    while (d < -kPi) d += kTwoPi;
    return d;
}

}  // namespace

// ---- frames and reach ---------------------------------------------------------------------------

void IKRefFrame::TransformIn(Vec3 &out, const Vec3 &world) const {
    Vec3 p = world;
    if (m_joint) {
        Mat4 inverse;
        if (m_joint->worldMatrix().inverse(inverse)) p = world * inverse;
    }
    out = p - m_offset;
}

void IKRefFrame::TransformOut(Vec3 &out, const Vec3 &local) const {
    const Vec3 p = local + m_offset;
    out = m_joint ? p * m_joint->worldMatrix() : p;
}

void IKReach::ToSpherical(const Vec3 &p, float &azimuth, float &elevation, float &distance) const {
    distance = p.length();
    azimuth = std::atan2(p.x, p.z);
    elevation = std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z));
}

void IKReach::ToCartesian(Vec3 &p, float azimuth, float elevation, float distance) const {
    const float flat = distance * std::cos(elevation);
    p = Vec3(flat * std::sin(azimuth), distance * std::sin(elevation), flat * std::cos(azimuth));
}

bool IKReach::Constrain(Vec3 &p, const IKRefFrame &frame) const {
    if (!m_enabled) return true;
    Vec3 q;
    frame.TransformIn(q, p);
    float az, el, d;
    ToSpherical(q, az, el, d);
    bool changed = false;
    // High up, the reach widens round the back (between 40 and 60 degrees of elevation).
    const float widen = clamp((el - 40.0f * kRadians) / (20.0f * kRadians), 0.0f, 1.0f);
    if (az < m_azimuthMin) {
        const float limit = m_azimuthMin + (-kPi - m_azimuthMin) * widen;
        if (az < limit) {
            az = limit;
            changed = true;
        }
    } else if (az > m_azimuthMax) {
        const float limit = m_azimuthMax + (kPi - m_azimuthMax) * widen;
        if (az > limit) {
            az = std::fabs(Wrapped(az - m_azimuthMin)) < std::fabs(Wrapped(az - m_azimuthMax)) ? m_azimuthMin
                                                                                               : m_azimuthMax;
            changed = true;
        }
    }
    const float elClamped = clamp(el, m_elevationMin, m_elevationMax);
    const float dClamped = clamp(d, m_distanceMin, m_distanceMax);
    if (elClamped != el || dClamped != d) changed = true;
    if (changed) {
        ToCartesian(q, az, elClamped, dClamped);
        frame.TransformOut(p, q);
    }
    return !changed;
}

// ---- the limb -----------------------------------------------------------------------------------

IKLimb::IKLimb(IeTransform *target, IeJoint *upper, IeJoint *lower, BendAxis axis)
    : m_upper(upper), m_lower(lower), m_target(target), m_effector(nullptr) {
    for (int i = 0; lower && i < lower->slotCount() && !m_effector; i++)
        m_effector = dynamic_cast<IeTransform *>(lower->childAt(i));
    m_endOffset = m_effector ? m_effector->translation() : Vec3::ZERO;
    m_bendAxis = Mat3::XRotate + (int)axis % 3;
    m_bendSign = axis >= BendNegX;
    const IeJoint *base = upper ? dynamic_cast<const IeJoint *>(upper->parent()) : nullptr;
    Vec3 offset = upper ? upper->translation() : Vec3::ZERO;
    if (m_bendAxis == Mat3::YRotate && base) offset += base->translation();
    m_refFrame = new IKRefFrame(base, offset);
    if (upper && lower) {
        m_upperLengthSq = lower->translation().lengthSq();
        m_lowerLengthSq = m_endOffset.lengthSq();
        m_lengthProduct2 = 2.0f * std::sqrt(m_upperLengthSq * m_lowerLengthSq);
    }
}

IKLimb::~IKLimb() { delete m_refFrame; }

// Measured on the posed skeleton, so that scaled bones are measured as they are drawn.
void IKLimb::Rescale() {
    if (!m_upper || !m_lower) return;
    m_upperLengthSq = (WorldPosition(m_lower) - WorldPosition(m_upper)).lengthSq();
    m_lowerLengthSq = (EndPosition() - WorldPosition(m_lower)).lengthSq();
    m_lengthProduct2 = 2.0f * std::sqrt(m_upperLengthSq * m_lowerLengthSq);
}

Vec3 IKLimb::EndPosition() const { return m_endOffset * m_lower->worldMatrix(); }

void IKLimb::NaturalArmOrient(float &a, float &b, float &reach) {
    Vec3 p;
    m_refFrame->TransformIn(p, m_goal);
    p *= 30.48f;  // feet to centimetres
    const float r = p.length();
    const float az = std::atan2(p.x, p.z) * kDegrees;
    const float el = std::atan2(p.y, std::sqrt(p.x * p.x + p.z * p.z)) * kDegrees;
    float theta = 0.86f * az + 13.2f + 0.11f * el;
    if (theta < -180.0f) theta += 360.0f;
    const float phi = 1.1f * r - 4.0f + 0.9f * el;
    a = (theta - 90.0f) * kRadians;
    b = (phi - 90.0f) * kRadians;
    reach = r;
}

void IKLimb::AdjustClavicle(float a, float b) {
    IeTransform *clavicle = m_upper ? dynamic_cast<IeTransform *>(m_upper->parent()) : nullptr;
    if (!clavicle) return;
    const float k = clamp(b / 1.22173f, -1.0f, 1.0f);  // 70 degrees
    const float w = k >= 0.0f ? 1.0f - k * k : 1.0f;
    float yaw = clamp(a, -2.094395f, 0.5235988f) * 0.3f * w;
    float roll = k >= 0.0f ? k * 0.6981317f : k * 0.3490658f;
    if (m_bendSign) {
        yaw = -yaw;
        roll = -roll;
    }
    clavicle->rotate(Euler(0.0f, yaw, roll));
    clavicle->update();
}

void IKLimb::Solve(float dt) {
    if (m_mode == ModeOff || !m_upper || !m_lower || !m_target) return;
    Rescale();
    if (m_lengthProduct2 == 0.0f) return;
    float w = 1.0f;
    const bool blendingOut = m_mode == ModeBlendOut;
    if (m_mode == ModeBlendIn || blendingOut) {
        w = m_blendDuration > 0.0f ? clamp(m_blendElapsed / m_blendDuration, 0.0f, 1.0f) : 1.0f;
        m_blendElapsed += dt;
        if (m_blendElapsed >= m_blendDuration) m_mode = blendingOut ? ModeOff : ModeOn;
    }
    Vec3 end = EndPosition();
    const Vec3 target = WorldPosition(m_target);
    // Blending in, the goal leaves the animated end for the target; blending out, it returns.
    m_goal = blendingOut ? target + (end - target) * w : end + (target - end) * w;
    m_reach.Constrain(m_goal, *m_refFrame);

    if (m_bendAxis == Mat3::YRotate) {
        float a, b, reach;
        NaturalArmOrient(a, b, reach);
        AdjustClavicle(a, b);
        end = EndPosition();
    }

    // Elbow: open or close the middle joint until the chain spans the distance to the goal,
    // within its range. It bends in the plane the two bones make; a straight limb bends about
    // its own bend axis.
    const float l1 = std::sqrt(m_upperLengthSq), l2 = std::sqrt(m_lowerLengthSq);
    const Vec3 shoulder = WorldPosition(m_upper), elbow = WorldPosition(m_lower);
    const float current = Bend(l1, l2, (end - shoulder).length());
    const float wanted = clamp(Bend(l1, l2, (m_goal - shoulder).length()), kElbowMin, kElbowMax);
    const float diff = wanted - current;
    if (std::fabs(diff) > kTinyAngle) {
        Vec3 plane = (shoulder - elbow).cross(end - elbow);
        if (plane.length() < 1e-6f) {
            plane = m_lower->worldMatrix().row(m_bendAxis - Mat3::XRotate);
            if (m_bendSign) plane = -plane;
        }
        TurnJoint(m_lower, plane.normalized(), diff);
        end = EndPosition();
    }

    // Shoulder: aim the chain at the goal.
    const Vec3 u = (end - shoulder).normalizedOrZero(), g = (m_goal - shoulder).normalizedOrZero();
    const Vec3 axis = u.cross(g);
    const float turn = std::acos(clamp(u.dot(g), -1.0f, 1.0f));
    if (turn > kTinyAngle && axis.length() > 1e-6f) TurnJoint(m_upper, axis.normalized(), turn);
}
