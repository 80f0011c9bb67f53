/*
 * Poses a player's head by writing rotations straight to the head joint, its two ancestors, the
 * eyes and the lids, and by stepping a facial animation. The head and neck functions blend from
 * rotations kept in the model rather than from the joints, so SyncFK has to load them when a turn
 * should start from the animated pose. Waits are counted in calls, one call per frame. An
 * expression goes from RandomTwitch or a direct caller into MorphFace, which starts it;
 * AnimateFace then advances it, holds it and sends it back. SetHead comes before Reset, which
 * looks up the eyes under the bound joint.
 */
#include "game/viewer/player/HeadModel.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/graphics/Switch.h"
#include "libraries/graphics/Transform.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/mathlib.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegree = 0.017453292f;
constexpr float kSixDegrees = 0.10471976f;
constexpr float kFiveDegrees = 0.0872665f;

// The head joint's parent and grandparent, the two neck joints.
IeTransform *parentOf(const IeNode *node) { return node ? dynamic_cast<IeTransform *>(node->parent()) : nullptr; }

IeTransform *findTransform(IeNodeSet *under, const char *name) {
    return under ? dynamic_cast<IeTransform *>(under->findNode(name)) : nullptr;
}

// A hold of the largest float is "until replaced": the frame count saturates instead of
// overflowing the integer.
int32_t holdFrames(float seconds) {
    // Computed in double so that the largest float times 30 stays finite. The negated comparison
    // also sends NaN to INT_MAX. Half a second gives 15 frames, and a negative time gives 0.
    const double frames = double(seconds) * 30.0;
    if (!(frames < double(INT_MAX))) return INT_MAX;
    return frames > 0.0 ? int32_t(frames) : 0;
}

// One subtraction is enough because callers add at most about 0.14 radians to a phase already
// below a full turn.
float wrapPhase(float phase) { return phase >= kTwoPi ? phase - kTwoPi : phase; }

}  // namespace

HeadModel::HeadModel() { SetAnimation(nullptr); }

// Binds only the joint and its switch; the eye pointers still belong to the former head until
// Reset looks them up again.
void HeadModel::SetHead(IeJoint *head) {
    m_headJoint = head;
    m_lodSwitch = head ? dynamic_cast<IeSwitch *>(head->findNode("HeadLOD")) : nullptr;
}

void HeadModel::Reset() {
    m_leftEye = findTransform(m_headJoint, "LeftEye");
    m_rightEye = findTransform(m_headJoint, "RightEye");
    if (m_headJoint) m_headJoint->update();
    m_headRotation = m_neckRotation = m_upperNeckRotation = Quat();
    m_headWander = randInt(120, 480);
    m_gesturePhase = 0.0f;
    m_expressionHold = 0;
    m_blinkCountdown = randInt(30, 120);
    m_blinkAngle = kSixDegrees;
    m_blinkStep = 0;
    m_eyeHold = randInt(180, 420);
    m_eyeSweepAngle = m_eyeSweepPhase = 0.0f;
    m_eyesPopped = 0;
    m_twitchCountdown = randInt(60, 600);
    m_morphTime = m_morphBlend = 0.0f;
    m_morphSource = m_morphTarget = 0;
}

// Without an animation the lids and brows are cleared, and the null test in the gaze, blink and
// morph functions turns them into no-ops.
void HeadModel::SetAnimation(IeAnimation *anim) {
    m_facialAnimation = anim;
    if (!anim) {
        m_leftLid1 = m_rightLid1 = m_leftLid2 = m_rightLid2 = m_leftBrow = m_rightBrow = nullptr;
        return;
    }
    m_leftLid1 = anim->findTransform("LeftEyeLid1");
    m_leftLid2 = anim->findTransform("LeftEyeLid2");
    m_rightLid1 = anim->findTransform("RightEyeLid1");
    m_rightLid2 = anim->findTransform("RightEyeLid2");
    m_leftBrow = anim->findTransform("LeftEyeBrow");
    m_rightBrow = anim->findTransform("RightEyeBrow");
    m_morphTarget = m_morphSource = 0;
    m_morphBlend = 0.0f;
    m_expressionHold = 0;
    anim->setPlayMode(IeAnimation::PlayMorph, 0);
    anim->setMorphFrames(0, 0, 1.0f);
    // A run of zero length on key frame 0, ended at once, because MorphFace starts a new morph
    // only when the animation is not running.
    anim->start(0.0f);
    anim->act(0.0f);
    anim->halt(0.0f);
}

// Limits the direction first, then turns it into one angle and axis measured from +z and shares
// that among three joints: 50 degrees become 40, 6 and 4. With t at 0 the kept pose is still
// written to the joints, replacing what the body animation put there.
void HeadModel::TurnHead(const Vec3 &target, float t) {
    Vec3 d = target.normalizedOrZero();
    bool limited = false;
    // At most 50 degrees up and 23 down.
    if (d.y > 0.766f || d.y < -0.391f) {
        const bool up = d.y > 0.766f;
        // The horizontal part is rescaled to the cosine of the limit (0.643 for 50 degrees, 0.921
        // for 23), so the heading survives and the length stays 1. A vertical target has no
        // heading and leaves this part zero, which the test on h below catches.
        const Vec3 flat = Vec3(d.x, 0.0f, d.z).normalizedOrZero() * (up ? 0.643f : 0.921f);
        d = Vec3(flat.x, up ? 0.766f : -0.391f, flat.z);
        limited = true;
    }
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    if (h < 1e-6f) {
        // Straight above or below (or no target): straight ahead at the pitch limit.
        d = d.y > 0.0f ? Vec3(0.0f, 0.766f, 0.643f) : d.y < 0.0f ? Vec3(0.0f, -0.391f, 0.921f) : Vec3(0.0f, 0.0f, 1.0f);
    } else if (d.z / h < 0.2588f) {
        // At most 75 degrees to a side.
        d.z = 0.2588f * h;
        // Scaling both parts by h leaves the pitch alone. A target straight behind has x of 0 and
        // goes to the positive side: (0, 0, -1) becomes (0.9659, 0, 0.2588).
        d.x = (d.x < 0.0f ? -0.9659f : 0.9659f) * h;
        limited = true;
    }
    if (limited) d.normalize();
    const Vec3 forward(0.0f, 0.0f, 1.0f);
    // The axis vanishes only when the angle is zero too, since the side limit rules out a
    // direction opposite to forward.
    const Vec3 axis = forward.cross(d).normalizedOrZero();
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, forward.dot(d))));
    // The head carries 80 % of the turn, the two neck joints 12 % and 8 %.
    m_headTarget = Quat(angle * 0.8f, axis);
    m_headRotation = m_headRotation.slerp(t, m_headTarget);
    if (m_headJoint) m_headJoint->rotate(m_headRotation);
    IeTransform *neck = parentOf(m_headJoint);
    m_neckRotation = m_neckRotation.slerp(t, Quat(angle * 0.12f, axis));
    if (neck) neck->rotate(m_neckRotation);
    m_upperNeckRotation = m_upperNeckRotation.slerp(t, Quat(angle * 0.08f, axis));
    if (IeTransform *upper = parentOf(neck)) upper->rotate(m_upperNeckRotation);
}

// Alternates between a hold, counted down in m_headWander, and a move, during which the counter is
// 0. TurnHead runs in both, so the head keeps its own pose over the body animation while it waits.
void HeadModel::WanderHead() {
    if (m_headWander > 0) {
        if (--m_headWander == 0) {
            // With z at 64 the target lies at most 45 degrees to a side and about 19 down or 2.5
            // up, inside TurnHead's limits.
            m_wanderTarget.x = float(randInt(-64, 64));
            m_wanderTarget.y = float(randInt(-64, 8)) * 0.35f;
            m_wanderTarget.z = 64.0f;
            m_wanderSpeed = 0.0f;
        }
        TurnHead(m_wanderTarget, m_wanderSpeed);
        return;
    }
    // The blend grows from 0 to about 0.06 over some 12 frames, so the head starts gently.
    if (m_wanderSpeed < 0.06f) m_wanderSpeed += 0.005f;
    TurnHead(m_wanderTarget, m_wanderSpeed);
    // The dot product of two rotations is the cosine of half the angle between them, so 0.99 means
    // within about 16 degrees. The absolute value is needed because a quaternion and its negative
    // are the same rotation.
    if (std::fabs(m_headRotation.dot(m_headTarget)) > 0.99f) m_headWander = randInt(120, 480);
}

// The gesture phase is in radians: it wraps by a full turn, so nod and shake never jump.
void HeadModel::ShakeHead(float amplitude) {
    // Only the joint is written; m_headRotation keeps its value, so a later TurnHead continues
    // from the pose it last held.
    if (m_headJoint)
        m_headJoint->rotate(Euler(std::sin(0.6f * m_gesturePhase) * kDegree + 0.12217305f,
                                  std::sin(m_gesturePhase) * amplitude, -0.034906585f, 0));
    // A hundredth of a turn per call, so one shake lasts 100 frames.
    m_gesturePhase = wrapPhase(m_gesturePhase + 0.06283185f);
}

void HeadModel::NodHead(float amplitude) {
    // The offset puts the nod between -0.25 and 1.75 times the amplitude, mostly to one side of
    // level.
    if (m_headJoint)
        m_headJoint->rotate(Euler(std::sin(m_gesturePhase) * amplitude + 0.75f * amplitude,
                                  std::sin(1.4f * m_gesturePhase) * -0.008726646f, 0.0f, 0));
    // Eight degrees per call, so one nod lasts 45 frames.
    m_gesturePhase = wrapPhase(m_gesturePhase + 0.13962634f);
}

void HeadModel::SyncFK() {
    IeTransform *neck = parentOf(m_headJoint), *upper = parentOf(neck);
    if (m_headJoint) m_headRotation = Quat(m_headJoint->rotation());
    if (neck) m_neckRotation = Quat(neck->rotation());
    if (upper) m_upperNeckRotation = Quat(upper->rotation());
}

// Blends from the kept rotations at t = 0 to what the joints hold now at t = 1. The kept rotations
// do not change, but the joints do, so the body animation must write them again before the next
// call or the blend is applied to its own result.
void HeadModel::LerpFK(float t) {
    IeTransform *neck = parentOf(m_headJoint), *upper = parentOf(neck);
    if (m_headJoint) m_headJoint->rotate(m_headRotation.slerp(t, Quat(m_headJoint->rotation())));
    if (neck) neck->rotate(m_neckRotation.slerp(t, Quat(neck->rotation())));
    if (upper) upper->rotate(m_upperNeckRotation.slerp(t, Quat(upper->rotation())));
}

void HeadModel::LookDirection(const Vec3 &dir) {
    if (!m_facialAnimation) return;
    const Vec3 f = dir.normalizedOrZero();
    const Vec3 s = f.cross(Vec3(0.0f, 1.0f, 0.0f)).normalizedOrZero();
    const Vec3 u = f.cross(s).normalizedOrZero();
    const Mat3 look(s.x, u.x, f.x, s.y, u.y, f.y, s.z, u.z, f.z);
    for (IeTransform *eye : {m_leftEye, m_rightEye})
        if (eye) eye->rotate(Quat(look));
    // The lids follow the gaze, twice as far down as up.
    const float pitch = f.z != 0.0f ? std::atan(f.y / f.z) : f.y > 0.0f ? 1.5707963f : f.y < 0.0f ? -1.5707963f : 0.0f;
    // Negative angles open the lid. For a forward gaze, 30 degrees up gives -18 and 30 degrees
    // down gives 36.
    const float a = -pitch * (f.y >= 0.0f ? 0.6f : 1.2f);
    for (IeTransform *lid : {m_leftLid1, m_rightLid1})
        if (lid) lid->rotate(Euler(a, 0.0f, 0.0f));
    for (IeTransform *lid : {m_leftLid2, m_rightLid2})
        if (lid) lid->rotate(Euler(a * 0.5f, 0.0f, 0.0f));
    if (a < -kFiveDegrees)
        for (IeTransform *brow : {m_leftBrow, m_rightBrow})
            if (brow) {
                Vec3 at = brow->translation();
                // Measured from the 5 degree threshold, so the brow starts at height 0 without a
                // jump. A gaze 30 degrees up leaves 13 degrees, or 0.227 radians, and a height of
                // about 0.023.
                at.y = (-a - kFiveDegrees) * 0.1f;
                brow->setTranslation(at);
            }
}

void HeadModel::WanderEyes() {
    if (!m_facialAnimation) return;
    if (m_eyeHold > 0) {
        --m_eyeHold;
        return;
    }
    m_eyeSweepPhase = wrapPhase(m_eyeSweepPhase + 0.1f);
    // Steps of 0.1 radian rarely land on the peak, but one falls within 0.05 of it and gives at
    // least 14.98 degrees, enough for the rest test below.
    m_eyeSweepAngle = 15.0f * std::sin(m_eyeSweepPhase);
    for (IeTransform *eye : {m_leftEye, m_rightEye})
        if (eye) eye->rotate(m_eyeSweepAngle * kDegree, Vec3(0.0f, 1.0f, 0.0f));
    // The eyes drift from side to side and rest at each end.
    if (std::fabs(m_eyeSweepAngle) > 14.9f) m_eyeHold = randInt(60, 180);
}

void HeadModel::PopEyes(bool on) {
    // The offset is relative, so it is applied only when the state changes; repeated calls would
    // otherwise push the eyes further each time.
    if (on != (m_eyesPopped != 0)) {
        const float dz = on ? 0.03f : -0.03f;
        for (IeTransform *eye : {m_leftEye, m_rightEye})
            if (eye) eye->setTranslation(eye->translation() + Vec3(0.0f, 0.0f, dz));
    }
    m_eyesPopped = on;
}

// While the countdown runs nothing is drawn. When it reaches 0 the step goes from -6 to 6, one per
// call, with the countdown staying at 0 until the blink ends.
void HeadModel::BlinkEyes() {
    if (!m_facialAnimation) return;
    if (m_blinkCountdown > 0) {
        if (--m_blinkCountdown > 0) return;
        // No blink while the gaze already lowers the lids 12 degrees or more.
        auto pitch = [](const IeTransform *lid) {
            // Reads the lid's angle about x back from its rotation matrix; a missing lid counts as
            // 0 and does not hold up the blink.
            return lid ? std::atan2(lid->rotation()(1, 2), lid->rotation()(2, 2)) : 0.0f;
        };
        if (pitch(m_leftLid1) < 0.20943952f && pitch(m_rightLid1) < 0.20943952f) {
            m_blinkStep = -6;
            m_blinkAngle = kSixDegrees;
        } else {
            m_blinkCountdown = randInt(60, 180);
            return;
        }
    }
    // Six frames closing to 42 degrees, six opening.
    m_blinkAngle += m_blinkStep < 0 ? kSixDegrees : -kSixDegrees;
    // The angle starts at 6 degrees, reaches 42 when the step becomes 0, and is back at 6 when it
    // becomes 6.
    ++m_blinkStep;
    if (m_blinkStep >= 6) m_blinkCountdown = randInt(60, 180);
    // The right lid trails by 5 degrees through the first eight frames, 37 against 42 at full
    // closure, then matches the left from 24 degrees on.
    const float right = m_blinkStep < 3 ? m_blinkAngle - kFiveDegrees : m_blinkAngle;
    if (m_leftLid1) m_leftLid1->rotate(Euler(m_blinkAngle, 0.0f, -0.23f));
    if (m_leftLid2) m_leftLid2->rotate(Euler(m_blinkAngle * 0.5f, 0.0f, -0.23f));
    if (m_rightLid1) m_rightLid1->rotate(Euler(right, 0.0f, -0.23f));
    if (m_rightLid2) m_rightLid2->rotate(Euler(right * 0.5f, 0.0f, -0.23f));
}

void HeadModel::MorphFace(int source, int target, float blend, float hold) {
    if (!m_facialAnimation) return;
    m_morphTime = 0.0f;
    m_morphSource = source;
    m_morphTarget = target;
    m_morphBlend = blend;
    m_morphTimeLimit = FLT_MAX;
    if (m_facialAnimation->running()) return;  // only the stored request changes
    m_facialAnimation->start(0.0f);
    // A blend of zero or less becomes one frame, so the morph never has zero length.
    m_facialAnimation->setMorphFrames(source, target, blend > 0.0f ? blend : 1.0f / 30.0f);
    m_expressionHold = holdFrames(hold);
}

// With held, the source counts as well, so the way back from an expression (source 17, target 0)
// is still reported.
bool HeadModel::Morphing(bool held) const {
    if (held) return m_morphTarget != 0 || m_morphSource != 0;
    return m_morphTarget != 0 || (m_facialAnimation && m_facialAnimation->running());
}

void HeadModel::RandomTwitch() {
    if (m_twitchCountdown > 0 && --m_twitchCountdown > 0) return;
    if (Morphing(false)) return;  // waits at 0 until the face is idle
    const int r = randInt(0, 9);
    // Values of r below 8 share frames 15 to 18, which makes 19 and 20 the rarer ones.
    const int target = r < 8 ? randInt(15, 18) : r == 8 ? 19 : 20;
    MorphFace(0, target, 0.05f, float(randInt(3, 16)) * 0.1f);
    m_twitchCountdown = randInt(60, 600);
}

void HeadModel::ReplayFace(float time, float blend, int16_t source, int16_t target) {
    if (!m_facialAnimation || time < 0.0f) return;
    // Halted first, because MorphFace would only store the request while a morph is running.
    if (m_facialAnimation->running()) m_facialAnimation->halt(0.0f);
    MorphFace(source, target, blend, FLT_MAX);
    m_facialAnimation->act(time);
}

void HeadModel::AnimateFace() {
    if (!m_facialAnimation) return;
    // Only the high-detail head is evaluated. At other levels the morph is ended by the clock: a
    // 0.05 second blend sees times 0, 0.033 and 0.067 and halts on the third call.
    if (CurrentLOD() == 0)
        m_facialAnimation->act(m_morphTime);
    else if (m_facialAnimation->running() && m_morphTime >= m_morphBlend)
        m_facialAnimation->halt(m_morphTime);
    if (!m_facialAnimation->running()) {
        if (m_morphTarget == 0) return;
        if (m_expressionHold > 0) {
            --m_expressionHold;
            return;
        }
        // Swapping the ends makes the former source the new target. If that is 0, the face is idle
        // after the return; otherwise the unlimited hold keeps it there instead of swapping back
        // and forth.
        MorphFace(m_morphTarget, m_morphSource, m_morphBlend, FLT_MAX);  // back to where it came from
        return;
    }
    m_morphTime += 1.0f / 30.0f;
    // Clearing the target marks the face idle, so a morph cut off by the limit gets neither hold
    // nor return.
    if (m_morphTime >= m_morphTimeLimit) {
        m_facialAnimation->halt(m_morphTime);
        m_morphTarget = 0;
        m_morphTime = m_morphTimeLimit;
    }
}

// Without a switch the result is -1, which AnimateFace treats like a lower level of detail.
int HeadModel::CurrentLOD() const { return m_lodSwitch ? m_lodSwitch->activeChild() : -1; }
