/*
 * Carries a body through a frame: a pending request is taken up, the action slots advance, the
 * operand tree fills the pose, and the root translation moves the body. Play calls fill pending
 * fields, which the next Update passes to QueueAnimation for a cut or a cross-fade from the
 * Current to the Incoming slot. StopSegue then makes the incoming side current. Heading, root
 * rotation and m_segueOrient share the yaw, so code adding it to one must remove it from another.
 * In replay, RestoreState supplies slots and times, and UpdateReplay just evaluates them.
 */
#include "libraries/animation/Kinematics.h"

#include <cmath>
#include <utility>

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimPose.h"
#include "libraries/math/mathlib.h"

const float Kinematics::s_updateRate = 30.0f;

namespace {

inline bool Has(const AnimAction &a, uint16_t flag) { return (a.m_flags & flag) != 0; }

// How a segue carries the root translation, from the translate modes of the incoming and the
// outgoing side. `fallback` marks the last case, where neither side decides the mode.
struct SegueRule {
    // An AnimBlend translation rule; the mode beside it becomes m_translateMode for the length of
    // the segue.
    int rule;
    int mode;
    bool fallback;
};

// Unequal modes are settled by rank: velocity beats speed, and speed beats what remains. The
// winning side supplies the translation, First being the outgoing operand and Second the incoming
// one. Fading from a speed clip into a position clip thus gives TranslationFirst with
// TranslateSpeed, and SpeedModeSpeed then fades that travel out. The new-translation flag matters
// just where neither side outranks the other.
SegueRule ChooseSegueRule(int in, int out, bool newTranslation) {
    const int either = newTranslation ? AnimBlend::TranslationSecond : AnimBlend::TranslationMixed;
    if (in == out) return {either, in, false};
    if (in == TranslateVelocity) return {AnimBlend::TranslationSecond, TranslateVelocity, false};
    if (out == TranslateVelocity) return {AnimBlend::TranslationFirst, TranslateVelocity, false};
    if (in == TranslateSpeed) return {AnimBlend::TranslationSecond, TranslateSpeed, false};
    if (out == TranslateSpeed) return {AnimBlend::TranslationFirst, TranslateSpeed, false};
    return {either, TranslatePosition, true};
}

// Where a slot stood when its segue began: its time less the segue time, taken back round its
// cycle when a looping slot has wrapped since.
float SegueStart(const AnimAction &a, float segueTime) {
    float start = a.m_time - segueTime;
    // With a time of 0.1, a segue time of 0.3 and a cycle of 1.0, the start is -0.2, which wraps
    // to 0.8. The duration test keeps the loop from running forever on a zero-length action; a
    // slot that does not loop may return a negative start.
    if (a.IsLooping() && a.m_duration > 0.0f)
        while (start < 0.0f) start += a.m_duration;
    return start;
}

}  // namespace

void Kinetics::Update(float dt) {
    if (m_speed != m_targetSpeed) m_speed += m_acceleration * dt;
    m_location += m_direction * (m_speed * dt);
}

// The mirrors point into m_primitives and the blend into m_mirrors, so the members must stay
// declared in that order. The blend's first operand is the Current slot (index 1) and its second
// the Incoming slot (index 0).
Kinematics::Kinematics(int bones)
    : m_pose(AnimPose::Create(bones)),
      m_primitives{AnimPrimitive(bones), AnimPrimitive(bones)},
      m_mirrors{AnimMirror(&m_primitives[0]), AnimMirror(&m_primitives[1])},
      m_primitiveSlot{&m_primitives[0], &m_primitives[1]},
      m_mirrorSlot{&m_mirrors[0], &m_mirrors[1]},
      m_blend(&m_mirrors[1], &m_mirrors[0]),
      m_root(&m_blend),
      m_snapshot(bones) {
    m_pose->m_translation = Vec3::ZERO;
    for (int i = 0; i < bones; i++) m_pose->Rotation(i) = Quat();
    Init();
}

Kinematics::~Kinematics() { AnimPose::Destroy(m_pose); }

// Earlier segues may have left the slots with traded operands, so the slot pointers go back to
// index order before the blend receives them.
void Kinematics::Init() {
    m_modelScale = Vec3::ONES;
    m_translationScale = Vec3::ONES;
    m_scaled = 0;
    m_timeScale = 1.0f;
    m_orientationScale = 1.0f;
    m_playState = m_savedPlayState = Stopped;
    m_modelLocation = Vec3::ZERO;
    m_segueRunning = 0;
    m_segueTime = m_segueLength = 0.0f;
    m_segueOrient = Quat();
    m_translateMode = TranslatePosition;
    m_motion[0] = m_motion[1] = nullptr;
    m_pendingMotion = nullptr;
    for (int i = 0; i < 2; i++) {
        m_primitiveSlot[i] = &m_primitives[i];
        m_mirrorSlot[i] = &m_mirrors[i];
        m_primitives[i].SetClip(nullptr, m_pose->m_numBones);
        m_mirrors[i].SetInput(&m_primitives[i]);
        m_mirrors[i].Disable();
    }
    m_blend.SetOperands(m_mirrorSlot[Current], m_mirrorSlot[Incoming]);
    m_blend.m_autoWeight = 1;
    m_blend.m_translationRule = AnimBlend::TranslationMixed;
    m_blend.m_segueOrient = nullptr;
    m_blend.Disable();
    m_root = &m_blend;
    m_snapshot.Disable();
    m_replay = 0;
}

// Both mirrors need the pairs, because either can serve either slot after a swap.
void Kinematics::SetBoneMirrorPairs(int count, const BonePair *pairs) {
    m_mirrors[0].SetBoneMirrorPairs(count, pairs);
    m_mirrors[1].SetBoneMirrorPairs(count, pairs);
}

void Kinematics::PlayAnimation(const AnimAction &action, bool queue) {
    // The Incoming slot holds the newest action outside a segue too, since a cut fills both slots
    // and StopSegue copies Incoming to Current without clearing it.
    const AnimAction &playing = m_action[Incoming];
    if (m_playState != Stopped && action.IsLooping() && action.m_clip == playing.m_clip &&
        action.m_flags == playing.m_flags)
        return;
    if (!queue) StopAnimation();
    m_pendingAction = action;
    m_pendingMotion = nullptr;
    m_pending = 1;
}

void Kinematics::PlayAnimation(const AnimMotion &motion, bool queue) {
    if (!queue) StopAnimation();
    m_pendingAction = motion;
    m_pendingMotion = motion.m_motion;
    m_pending = 1;
}

// Clearing m_started makes the next request a cut whatever its blend length, because there is no
// longer a pose to fade from.
void Kinematics::StopAnimation() {
    if (m_segueRunning)
        StopSegue();
    else
        FinishAnimation();
    m_started = 0;
    m_pending = 0;
    m_pendingMotion = nullptr;
    m_segueOrient = Quat();
}

void Kinematics::Pause() {
    // A second Pause must not save Paused as the state to return to, or Resume could never leave
    // it.
    if (m_playState == Paused) return;
    m_savedPlayState = m_playState;
    m_playState = Paused;
}

void Kinematics::Resume() {
    if (m_playState == Paused) m_playState = m_savedPlayState;
}

// m_pendingMotion acts as a hidden argument: when set, the mirror reads the motion's operand and
// the slot's primitive keeps its old clip. Callers must set or clear it first, as RestoreState
// does.
void Kinematics::SetAnimation(const AnimAction &action, Sequence slot) {
    m_action[slot] = action;
    AnimMirror *mirror = m_mirrorSlot[slot];
    if (m_pendingMotion) {
        m_motion[slot] = m_pendingMotion;
        mirror->SetInput(m_pendingMotion->GetRootOperand());
    } else {
        AnimPrimitive *primitive = m_primitiveSlot[slot];
        primitive->SetClip(m_clipLibrary ? m_clipLibrary->GetAnimationClip(action.m_clip) : nullptr,
                           m_pose->m_numBones);
        m_motion[slot] = nullptr;
        mirror->SetInput(primitive);
    }
    if (Has(action, AnimAction::FlagMirrored))
        mirror->Enable();
    else
        mirror->Disable();
}

void Kinematics::SetTimeScale(float s) { m_timeScale = std::fabs(s); }

void Kinematics::SetOrientationScale(float s) {
    // The sign is dropped and a magnitude of 2 or more is ignored, leaving the old scale: -1.5
    // stores 1.5, while 2.0 changes nothing. Update relies on this range when it extrapolates the
    // turn.
    if (std::fabs(s) < 2.0f) m_orientationScale = std::fabs(s);
}

void Kinematics::SetModelScale(const Vec3 &s) {
    m_modelScale = s;
    m_scaled = s != Vec3::ONES;
}

float Kinematics::SetAnimTime(float t) {
    float previous = m_action[Current].SetTime(t);
    // Outside a segue both slots hold the same animation, so they are moved together to stay in
    // step.
    if (!m_segueRunning) previous = m_action[Incoming].SetTime(t);
    return previous;
}

void Kinematics::SetXZTranslation(bool on) {
    // The change goes to the newest animation: the waiting request if there is one, then the
    // incoming side of a segue, then the current action.
    if (m_pending)
        m_pendingAction.TranslateXZ(on);
    else if (m_segueRunning)
        m_action[Incoming].TranslateXZ(on);
    else
        m_action[Current].TranslateXZ(on);
}

float Kinematics::GetYOrientation(int bone) const {
    const Quat &q = m_pose->Rotation(bone);
    // The asin argument is the sine of the yaw, clamped because rounding can push it just past 1.
    // A negative cosine on the next line means the yaw lies beyond a quarter turn: for 120 degrees
    // asin gives 60, and 180 - 60 restores 120. Results run from -pi/2 to 3pi/2, so callers that
    // need a wrapped heading must wrap it.
    float a = std::asin(clamp(2.0f * (q.x * q.z + q.w * q.y), -1.0f, 1.0f));
    if (1.0f - 2.0f * (q.y * q.y + q.z * q.z) < 0.0f) a = kPi - a;
    return a;
}

float Kinematics::GetVelocityModeOrient() const {
    const Vec3 &v = m_pose->m_translation;
    const float a = std::atan2(v.x, v.z);
    const float r = GetYOrientation(0);
    // In velocity mode the pose translation is a velocity. For (30, 40) the speed is 50 and the
    // direction 0.64 rad: with a root yaw of 0.1 the direction is used, but with -0.2 the gap of
    // 0.84 exceeds pi/4 and the root yaw is returned.
    if (std::sqrt(v.x * v.x + v.z * v.z) > 40.0f && std::fabs(a - r) < kPi / 4.0f) return a;
    return r;
}

float Kinematics::GetModelOrientation() const {
    float heading = m_orientation.y;
    if (m_translateMode == TranslateVelocity)
        heading += GetVelocityModeOrient();
    else if (m_translateMode == TranslatePosition)
        heading += GetYOrientation(0);
    return clampAngle(heading);
}

// Stores the opposite turn and returns the yaw itself, so a caller that adds the result to the
// heading and applies m_segueOrient to the root leaves the facing in the world unchanged. An
// unknown mode returns 0 and leaves m_segueOrient as it was.
float Kinematics::SetSegueOrient(int mode) {
    float yaw;
    switch (mode) {
    case TranslateVelocity:
        yaw = GetVelocityModeOrient();
        break;
    case TranslatePosition:
        yaw = GetYOrientation(0);
        break;
    case TranslateSpeed:
        m_segueOrient = Quat();
        return 0.0f;
    default:
        return 0.0f;
    }
    m_segueOrient.makeFromAngleAxis(-yaw, Vec3::UNIT_Y);
    return yaw;
}

float Kinematics::GetSegueOrient() const {
    if (TranslateModeOf(m_mirrorSlot[Current]) == TranslateSpeed || m_segueOrient.w == 1.0f) return 0.0f;
    // Undoes SetSegueOrient. The stored turn is minus the yaw, so a positive y component means a
    // negative yaw. A yaw of 0.5 is stored with w = cos(0.25) and a negative y, and comes back as
    // 0.5; a yaw of 4.0 comes back wrapped as about -2.28.
    float a = 2.0f * std::acos(clamp(m_segueOrient.w, -1.0f, 1.0f));
    if (m_segueOrient.y > 0.0f) a = -a;
    if (a > kPi)
        a -= kTwoPi;
    else if (a < -kPi)
        a += kTwoPi;
    return a;
}

int Kinematics::OutgoingMode() const {
    return m_snapshot.IsEnabled() ? m_snapshot.GetTranslateMode() : TranslateModeOf(m_mirrorSlot[Current]);
}

int Kinematics::IncomingMode() const { return TranslateModeOf(m_mirrorSlot[Incoming]); }

float Kinematics::ClipSpeed(Sequence slot) const {
    const AnimClip *clip = m_primitiveSlot[slot]->GetClip();
    return clip && clip->GetLength() > 0 ? clip->GetSpeed() : 0.0f;
}

// Only the operand pointers trade places; the actions and motions are copied by StopSegue. The
// blend holds mirror pointers of its own, so it must be given the new pair, which also removes a
// snapshot from its first operand.
void Kinematics::SwapSlots() {
    std::swap(m_primitiveSlot[0], m_primitiveSlot[1]);
    std::swap(m_mirrorSlot[0], m_mirrorSlot[1]);
    m_blend.SetOperands(m_mirrorSlot[Current], m_mirrorSlot[Incoming]);
}

void Kinematics::StopSegue() {
    if (!m_segueRunning) return;
    m_segueRunning = 0;
    m_segueTime = m_segueLength = 0.0f;
    m_blend.Disable();
    m_blend.m_segueOrient = nullptr;
    m_blend.m_translationRule = AnimBlend::TranslationMixed;
    // The outgoing motion must be finished before the copy below overwrites its pointer.
    if (m_motion[Current]) m_motion[Current]->Finish(this);
    m_segueOrient = Quat();
    m_action[Current] = m_action[Incoming];
    m_motion[Current] = m_motion[Incoming];
    SwapSlots();
    m_mirrorSlot[Incoming]->Disable();
    m_snapshot.Disable();
    // Read after the swap, when the Current mirror is the one that was fading in.
    m_translateMode = TranslateModeOf(m_mirrorSlot[Current]);
    if (!m_motion[Current]) m_speed = m_targetSpeed = ClipSpeed(Current);
}

// With a heading of 0.3 and a root yaw of 0.5 in position mode, the heading becomes 0.8 and the
// root yaw 0, so the body faces the same way. SetSegueOrient must run first, as it fills the
// m_segueOrient used on the root. A locked action skips the transfer.
void Kinematics::FinishAnimation() {
    if (m_playState == Stopped) return;
    if (m_motion[Current]) m_motion[Current]->Finish(this);
    if (!Has(m_action[Current], AnimAction::FlagLockOrientation)) {
        m_orientation.y = clampAngle(m_orientation.y + SetSegueOrient(m_translateMode));
        m_pose->Rotation(0) = m_segueOrient * m_pose->Rotation(0);
    }
    m_playState = Stopped;
}

void Kinematics::QueueAnimation() {
    m_segueLength = m_pendingAction.m_blend;
    const bool playing = m_playState == Playing;
    if (!m_started || m_segueLength == 0.0f) {
        // A cut: the new animation starts where the body stands and faces now.
        if (playing) {
            // Done only while playing: if FinishAnimation has already run, the heading holds this
            // yaw and adding it again would turn the body twice.
            if (!Has(m_action[Current], AnimAction::FlagLockOrientation)) m_orientation.y = GetModelOrientation();
            if (m_motion[Current]) m_motion[Current]->Finish(this);
        }
        // In position mode the body stands at the base plus the root's displacement, so the base
        // must take that in before the new clip starts its own displacement. The test needs the
        // old mode and therefore comes before SetAnimation.
        if (TranslateModeOf(m_mirrorSlot[Current]) == TranslatePosition) {
            m_modelLocation.x = m_location.x;
            m_modelLocation.z = m_location.z;
        }
        SetAnimation(m_pendingAction, Current);
        // Filling both slots keeps them in step and lets PlayAnimation compare against Incoming.
        // The incoming motion pointer is cleared further down, leaving one owner to update and
        // finish the motion.
        SetAnimation(m_pendingAction, Incoming);
        if (m_pendingMotion)
            m_pendingMotion->Start(this, m_mirrorSlot[Current]);
        else
            m_speed = m_targetSpeed = ClipSpeed(Incoming);
        m_translateMode = TranslateModeOf(m_mirrorSlot[Current]);
        m_started = 1;
        m_motion[Incoming] = nullptr;
    } else {
        if (m_segueRunning) {
            // Freeze the interrupted cross-fade and blend out of the frozen pose.
            m_snapshot.Capture(*m_pose);
            m_snapshot.SetTranslateMode((TranslateMode)m_translateMode);
            m_snapshot.SelectParts(m_root->UpdateParts());
            StopSegue();
            m_snapshot.Enable();
            m_blend.SetFirstOperand(&m_snapshot);
            m_segueLength = m_pendingAction.m_blend;
        }
        SetAnimation(m_pendingAction, Incoming);
        m_segueTime = 0.0f;
        m_segueRunning = 1;
        m_blend.Start(m_segueLength, m_action[Current].IsLooping(), m_action[Current].m_time,
                      m_action[Incoming].m_time);
        m_blend.Enable();
        const int out = OutgoingMode(), in = IncomingMode();
        // The outgoing yaw moves into the heading when the fade begins, not when it ends, and the
        // blend gets the opposite turn through m_segueOrient.
        if (playing && !Has(m_action[Current], AnimAction::FlagLockOrientation))
            m_orientation.y = clampAngle(m_orientation.y + SetSegueOrient(TranslateModeOf(m_mirrorSlot[Current])));
        m_blend.m_segueOrient = &m_segueOrient;
        const SegueRule r =
            ChooseSegueRule(in, out, Has(m_action[Incoming], AnimAction::FlagSegueNewTranslation));
        m_blend.m_translationRule = r.rule;
        m_translateMode = r.mode;
        if (out == TranslatePosition) {
            m_modelLocation.x = m_location.x;
            m_modelLocation.z = m_location.z;
        }
        // When both sides use speed mode the old speed is kept here, and SpeedModeSpeed ramps it
        // toward the incoming clip's.
        if (out != TranslateSpeed && in == TranslateSpeed && !m_pendingMotion)
            m_speed = m_targetSpeed = ClipSpeed(Incoming);
        if (m_pendingMotion) m_pendingMotion->Start(this, m_mirrorSlot[Incoming]);
    }
    m_root->UpdateParts();
    m_pending = 0;
    m_playState = Playing;
    // Cleared last, because SetAnimation and both branches above read it.
    m_pendingMotion = nullptr;
}

Vec3 Kinematics::ScaledRootTranslation(bool honourNoXZ) const {
    Vec3 t = m_pose->m_translation;
    t.y *= m_translationScale.y;
    if (honourNoXZ && Has(Governing(), AnimAction::FlagNoTranslateXZ)) {
        t.x = t.z = 0.0f;
    } else {
        t.x *= m_translationScale.x;
        t.z *= m_translationScale.z;
    }
    return t;
}

// Velocity into position or speed fades out with 1 - f, and speed into velocity fades in with f.
// At 0.05 s of a 0.2 s segue f is 0.25, so an outgoing velocity weighs 0.75. Position into
// velocity returns false, so the new velocity counts in full from the start. The outputs may be
// written or left unset on false and must not be used then.
bool Kinematics::VelocitySegueWeight(float &w, int &other) const {
    if (!m_segueRunning || Has(m_action[Incoming], AnimAction::FlagSegueNewTranslation)) return false;
    const int out = OutgoingMode(), in = IncomingMode();
    const float f = m_segueLength > 0.0f ? m_segueTime / m_segueLength : 1.0f;
    if (out == TranslateVelocity) {
        w = 1.0f - f;
        other = in;
    } else if (in == TranslateVelocity) {
        w = f;
        other = out;
    } else {
        return false;
    }
    return other == TranslateSpeed || (other == TranslatePosition && out == TranslateVelocity);
}

// Into a position clip the speed fades to zero. Between two speed clips it ramps: from 100 to 160
// at f = 0.25 gives 115. Out of a position clip there is no ramp, since QueueAnimation has already
// set the incoming speed.
float Kinematics::SpeedModeSpeed() const {
    float s = m_speed;
    if (m_segueRunning && !Has(m_action[Incoming], AnimAction::FlagSegueNewTranslation)) {
        const float f = m_segueLength > 0.0f ? m_segueTime / m_segueLength : 1.0f;
        if (IncomingMode() == TranslatePosition)
            s *= 1.0f - f;
        else if (OutgoingMode() != TranslatePosition && !m_motion[Incoming])
            s += (ClipSpeed(Incoming) - s) * f;
    }
    return s;
}

float Kinematics::GetAnimVelocity() const {
    if (m_translateMode == TranslateVelocity) {
        const Vec3 t = ScaledRootTranslation(false);
        float length = std::sqrt(t.x * t.x + t.z * t.z);
        float w;
        int other;
        // With a clip velocity of 120, m_speed 60 and w 0.25, the result is 60 + 60 * 0.25 = 75.
        // Against a position clip the velocity is simply weighted.
        if (VelocitySegueWeight(w, other))
            length = other == TranslateSpeed ? m_speed + (length - m_speed) * w : length * w;
        return length;
    }
    if (m_translateMode == TranslateSpeed) return SpeedModeSpeed() * m_translationScale.z;
    return 0.0f;
}

void Kinematics::Update(float dt) {
    if (m_replay) {
        UpdateReplay(dt);
        return;
    }
    // Returning before the queue is read leaves a request made with queue set waiting until
    // Resume.
    if (m_playState == Paused) return;
    // Remembered because QueueAnimation clears m_pending. A new animation is not advanced on the
    // frame it starts, so its starting time is shown.
    const bool queued = m_pending != 0;
    if (queued) QueueAnimation();
    if (m_playState == Stopped) {
        Kinetics::Update(dt);
        return;
    }

    m_location = m_modelLocation;
    Mat3 place(Mat3::YRotate, m_orientation.y);
    if (m_scaled) place = place * Mat3(Mat3::Scale, m_modelScale.x, m_modelScale.y, m_modelScale.z);

    // Advance the slots. During a segue both run at the plain rate from the frame after it was
    // queued, so that the outgoing slot's time stays its segue start plus the segue time (the
    // blend shows it there, and a replay record rebuilds the blend from it).
    bool finished = false;
    if (m_segueRunning) {
        if (!queued) {
            m_action[Current].Advance(dt);
            m_action[Incoming].Advance(dt);
            m_segueTime += dt;
            // This can end the segue in mid-frame, so the tests below read m_segueRunning again.
            // The slots have traded by then, and the rest of the frame treats the new animation as
            // current.
            if (m_segueTime >= m_segueLength) StopSegue();
        }
    } else if (!queued) {
        m_action[Current].Advance(dt * m_timeScale);
        finished = m_action[Incoming].Advance(dt * m_timeScale);
    }
    if (m_segueRunning) {
        if (m_motion[Current]) m_motion[Current]->Update(this);
        if (m_motion[Incoming]) m_motion[Incoming]->Update(this);
    } else if (m_motion[Current]) {
        m_motion[Current]->Update(this);
    }

    const float dts = dt * m_timeScale;
    m_root->Evaluate(m_segueRunning ? m_action[Incoming].m_time : m_action[Current].m_time, *m_pose);

    Vec3 v = ScaledRootTranslation(true) * place;
    // Height comes straight from the pose each frame and is not accumulated, so a y given to
    // SetModelLocation does not last while an animation plays.
    m_location.y = m_modelLocation.y = v.y;

    switch (m_translateMode) {
    case TranslateVelocity: {
        float w;
        int other;
        if (VelocitySegueWeight(w, other)) {
            v.x *= w;
            v.z *= w;
            if (other == TranslateSpeed) {
                const Vec3 d = m_direction * place;
                v.x += (1.0f - w) * m_speed * d.x;
                v.z += (1.0f - w) * m_speed * d.z;
            }
        }
        // The translation is a velocity here, so it is integrated into the base, and the body
        // stands exactly on the base.
        m_modelLocation.x += v.x * dts;
        m_modelLocation.z += v.z * dts;
        m_location.x = m_modelLocation.x;
        m_location.z = m_modelLocation.z;
        break;
    }
    case TranslateSpeed:
        if (!Has(Governing(), AnimAction::FlagNoTranslateXZ)) {
            const float s = SpeedModeSpeed() * m_translationScale.z;
            const Vec3 d = m_direction * place;
            m_modelLocation.x += s * d.x * dt;
            m_modelLocation.z += s * d.z * dt;
        }
        // The base has moved by the speed; the pose translation is an offset added on top and must
        // not be accumulated.
        m_location.x = m_modelLocation.x + v.x;
        m_location.z = m_modelLocation.z + v.z;
        break;
    default:
        // The base stays put during a position clip, and the root's displacement is added afresh
        // each frame. QueueAnimation moves the base when another animation takes over.
        m_location.x = m_modelLocation.x + v.x;
        m_location.z = m_modelLocation.z + v.z;
        break;
    }

    // The orientation scale exaggerates or damps the root's turn. When the animation ends its
    // turn moves into the heading and out of the root, so the world pose does not jump.
    const Quat r = m_pose->Rotation(0);
    Quat scaled = r;
    const float k = m_orientationScale;
    // Below 1 the turn is a fraction of the way from identity to r; above 1 it goes from r toward
    // r applied twice. A turn of 40 degrees becomes 20 at k = 0.5 and 60 at k = 1.5.
    if (k < 1.0f)
        scaled = Quat().slerp(k, r);
    else if (k > 1.0f && k <= 2.0f)
        scaled = r.slerp(k - 1.0f, r * r);
    if (finished && !Has(m_action[Current], AnimAction::FlagLockOrientation)) {
        // The heading must gain the scaled yaw, which was visible, while the root must lose its
        // whole unscaled yaw. In position mode with k = 0.5 and a yaw of 0.8, the heading gains
        // 0.4 and the root drops 0.8. That is why SetSegueOrient runs twice, on different
        // rotations.
        m_pose->Rotation(0) = scaled;
        m_orientation.y = clampAngle(m_orientation.y + SetSegueOrient(m_translateMode));
        m_pose->Rotation(0) = r;
        SetSegueOrient(m_translateMode);
        m_pose->Rotation(0) = m_segueOrient * r;
        // Locking the action makes the FinishAnimation call below skip its own transfer, which
        // would otherwise move yaw a second time.
        m_action[Current].LockOrientation(true);
    } else {
        m_pose->Rotation(0) = scaled;
    }
    if (finished) FinishAnimation();
}

void Kinematics::SetReplay(bool on) {
    if (on) {
        m_blend.SetOperands(m_mirrorSlot[Current], m_mirrorSlot[Incoming]);
        // RestoreState starts a blend only when it finds it disabled, so turning it off here makes
        // the first segue record build one from scratch.
        m_blend.Disable();
        m_blend.m_segueOrient = nullptr;
        m_blend.m_translationRule = AnimBlend::TranslationMixed;
        m_mirrorSlot[Incoming]->Disable();
        m_replay = 1;
    } else {
        if (m_snapshot.IsEnabled()) {
            m_blend.SetOperands(m_mirrorSlot[Current], m_mirrorSlot[Incoming]);
            m_snapshot.Disable();
        }
        m_replay = 0;
    }
}

void Kinematics::UpdateReplay(float) {
    const bool segue = Has(m_action[Current], AnimAction::FlagReplaySegue);
    // Nothing advances here: the times are those RestoreState set, so the same record can be shown
    // repeatedly.
    m_root->Evaluate(segue ? m_action[Incoming].m_time : m_action[Current].m_time, *m_pose);
}

void Kinematics::CaptureState(KinematicsState *state) const {
    AnimAction &a0 = state->m_action[Incoming];
    AnimAction &a1 = state->m_action[Current];
    a0 = m_action[Incoming];
    a1 = m_action[Current];
    state->m_location = m_location;
    state->m_heading = m_orientation.y;
    state->m_segueHeading = 0.0f;
    if (m_playState == Stopped) {
        a0.m_flags |= AnimAction::FlagReplayStopped;
        a1.m_flags |= AnimAction::FlagReplayStopped;
        // Evaluating the clip again brings its yaw back into the root, so the yaw held in
        // m_segueOrient is taken off the recorded heading: 0.8 with 0.5 folded in is stored as
        // 0.3.
        if (!Has(m_action[Current], AnimAction::FlagLockOrientation)) state->m_heading -= GetSegueOrient();
    } else if (m_segueRunning &&
               (m_action[Incoming].m_clip != m_action[Current].m_clip ||
                m_action[Incoming].m_flags != m_action[Current].m_flags)) {
        a0.m_flags |= AnimAction::FlagReplaySegue;
        a1.m_flags |= AnimAction::FlagReplaySegue;
        a0.m_blend = m_segueTime;
        a1.m_blend = m_segueLength;
        state->m_segueHeading = GetSegueOrient();
    }
    if (m_snapshot.IsEnabled()) {
        a0.m_flags |= AnimAction::FlagReplaySnapshot;
        a1.m_flags |= AnimAction::FlagReplaySnapshot;
    }
    for (int i = 0; i < 2; i++) {
        if (m_motion[i])
            m_motion[i]->CaptureState(state->m_motion[i]);
        else
            state->m_motion[i] = MotionState{0, 0, 0.0f, 0.0f};
    }
}

void Kinematics::RestoreState(KinematicsState *state) {
    const AnimAction &a0 = state->m_action[Incoming];
    const AnimAction &a1 = state->m_action[Current];
    const bool snapshotWasInUse = m_snapshot.IsEnabled();
    bool incomingChanged = false;
    // SetAnimation takes its motion from m_pendingMotion, so the live request's pointer is kept
    // and put back after each slot.
    Motion *const pending = m_pendingMotion;
    for (Sequence slot : {Current, Incoming}) {
        if (state->m_action[slot] != m_action[slot]) {
            m_pendingMotion = Motion::FromHandle(state->m_motion[slot].motion);
            SetAnimation(state->m_action[slot], slot);
            m_pendingMotion = pending;
            if (slot == Incoming) incomingChanged = true;
        }
        m_action[slot].SetTime(state->m_action[slot].m_time);
    }
    for (int i = 0; i < 2; i++) {
        m_motion[i] = Motion::FromHandle(state->m_motion[i].motion);
        if (m_motion[i]) m_motion[i]->RestoreState(state->m_motion[i]);
    }
    // Replay does not compute a location, so the final one is set directly. Otherwise Update
    // starts from m_modelLocation, and that is what must be restored.
    if (m_replay)
        m_location = state->m_location;
    else
        m_modelLocation = state->m_location;
    m_orientation = Euler(0.0f, state->m_heading, 0.0f);

    if (Has(a1, AnimAction::FlagReplaySegue)) {
        // The segue time rides in the incoming record's blend field, its length in the current's.
        const float segueTime = a0.m_blend, segueLength = a1.m_blend;
        const bool loops = a1.IsLooping();
        if (!m_blend.IsEnabled()) {
            // A record may be picked up part way through a segue, so the slot times are taken back
            // to where the segue began, as if it had been started then.
            m_blend.Start(segueLength, loops, SegueStart(a1, segueTime), SegueStart(a0, segueTime));
            m_blend.Enable();
            if (!Has(a1, AnimAction::FlagLockOrientation)) {
                m_segueOrient.makeFromAngleAxis(-state->m_segueHeading, Vec3::UNIT_Y);
                m_blend.m_segueOrient = &m_segueOrient;
            }
            const int in = IncomingMode();
            const SegueRule r =
                ChooseSegueRule(in, OutgoingMode(), Has(a0, AnimAction::FlagSegueNewTranslation));
            m_blend.m_translationRule = r.rule;
            m_snapshot.SetTranslateMode((TranslateMode)(r.fallback ? in : r.mode));
        }
        // At segue time zero m_pose still holds the last frame before the interruption, the pose
        // to freeze. Later it holds the new fade. The inner test avoids a second capture when the
        // same record is restored again.
        if (Has(a0, AnimAction::FlagReplaySnapshot) && segueTime == 0.0f) {
            m_blend.Start(segueLength, loops, a1.m_time, a0.m_time);
            if (incomingChanged || !snapshotWasInUse) {
                m_snapshot.Capture(*m_pose);
                m_snapshot.SelectParts(m_root->UpdateParts());
                m_blend.SetFirstOperand(&m_snapshot);
                m_snapshot.Enable();
            }
        }
    } else {
        // Disabling the blend lets the next segue record start a fresh one.
        m_blend.Disable();
        m_blend.m_segueOrient = nullptr;
        if (m_snapshot.IsEnabled()) {
            m_blend.SetOperands(m_mirrorSlot[Current], m_mirrorSlot[Incoming]);
            m_snapshot.Disable();
        }
    }
}
