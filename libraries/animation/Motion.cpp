/*
 * Turns a few parameters (a speed, a travel angle, or two separate times) into blended clips for a
 * body. SetStyle builds a small tree of primitives under a mixer or composite, publishes it as
 * m_root and rebuilds it only when the bone count changes. The setters and Update then choose
 * clips and weights, and the two travelling motions also write a time scale and speed to
 * Kinematics. CaptureState stores style handles and parameters, and RestoreState sets the style
 * first because SetStyle resets the parameters. The handle table at the top maps such numbers back
 * to objects.
 */
#include "libraries/animation/Motion.h"

#include <cmath>
#include <unordered_map>

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Kinematics.h"
#include "libraries/animation/KinematicsModel.h"
#include "libraries/math/mathlib.h"

namespace {

// Travel speed of a clip, inches per second (0 for a missing clip or one of no length).
inline float SpeedOf(const AnimClip *clip) { return clip && clip->GetLength() > 0 ? clip->GetSpeed() : 0.0f; }
inline float DurationOf(const AnimClip *clip) { return clip ? clip->GetDuration() : 0.0f; }

// Puts a and b on the two primitives unless they already hold them; true when they changed.
bool LoadPair(AnimPrimitive *const p[2], AnimClip *a, AnimClip *b, int bones) {
    // The result tells callers whether the mixer's duration has to be set again; with both clips
    // already in place nothing is touched.
    if (p[0]->GetClip() == a && p[1]->GetClip() == b) return false;
    p[0]->SetClip(a, bones);
    p[1]->SetClip(b, bones);
    return true;
}

// The per-update step of a value moving toward its target at `rate` a second.
inline float Approach(float current, float target, float rate) {
    // The clamp stops at the target instead of passing it. With an update rate of 60, a rate of
    // 120 allows 2 per update, so 10 moves to 12 on the way to 20, but to 11 when the target is
    // 11. The rate must not be negative, or the two bounds change places.
    const float step = rate / Kinematics::s_updateRate;
    return clamp(target, current - step, current + step);
}

}  // namespace

// ---- styles -------------------------------------------------------------------------------------

namespace replayhandle {
namespace {
// Kept for the program's life (never destroyed), so that objects destroyed at exit still find it.
std::unordered_map<uint32_t, void *> &Table() {
    // Being built on the first call, the table is also ready for objects that register during
    // static initialisation, whatever their order.
    static auto *table = new std::unordered_map<uint32_t, void *>;
    return *table;
}
uint32_t s_next = 0;
}  // namespace

uint32_t Register(const void *object) {
    // Zero means no object to Find, so the counter steps over it when it wraps: after 0xFFFFFFFF
    // the next handle is 1.
    if (++s_next == 0) ++s_next;
    Table()[s_next] = const_cast<void *>(object);
    return s_next;
}

void Unregister(uint32_t handle) { Table().erase(handle); }

// A handle that was unregistered gives null rather than a dangling pointer, provided objects
// unregister before they go away.
void *Find(uint32_t handle) {
    if (handle == 0) return nullptr;
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second;
}
}  // namespace replayhandle

AnimClip *MotionStyle::GetAnimClip(short id) const { return m_database ? m_database->GetClip(id) : nullptr; }

AnimSemantics *MotionStyle::GetAnimSemantics(short id) const {
    return m_database ? m_database->GetSemantics(id) : nullptr;
}

int MotionStyle::GetNumBones() const {
    return m_database && m_database->m_boneInfo ? m_database->m_boneInfo->GetNumBones() : 0;
}

// Degrees away from straight ahead, in the order of the style's clips. They must rise strictly,
// since SetupMixer searches them in order and divides by the gap between neighbours.
const float RadialMotionStyle::s_radials[NumDirections] = {0.0f, 30.0f, 90.0f, 150.0f, 180.0f};

SplitTimeMotionStyle::SplitTimeMotionStyle(ModelDatabase *database) : MotionStyle(database) {
    const int bones = GetNumBones();
    // Shifting a 64-bit value by 64 is undefined, so 64 or more bones take the full mask directly.
    // Three bones give binary 111, and no bones give an empty mask.
    const uint64_t all = bones >= 64 ? ~uint64_t(0) : (uint64_t(1) << bones) - 1;
    SetBodyParts(all, all);
}

void SplitTimeMotionStyle::SetBodyParts(unsigned long lower, unsigned long upper) {
    m_lowerMask = lower;
    m_upperMask = upper;
    int l = 0, u = 0;
    for (int bone = 0; bone < 64; bone++) {
        const bool inLower = lower >> bone & 1, inUpper = upper >> bone & 1;
        // The strings are packed: one character for each bone in that mask, in rising bone order,
        // not one per skeleton bone. With lower 011 and upper 110 in binary, bone 1 is shared, so
        // lower becomes "d2" and upper "2d".
        if (inLower) m_lowerWeights[l++] = inUpper ? '2' : 'd';
        if (inUpper) m_upperWeights[u++] = inLower ? '2' : 'd';
    }
    // A mask with all 64 bits set puts this terminator at index 64, so each array needs room for
    // 65 characters.
    m_lowerWeights[l] = 0;
    m_upperWeights[u] = 0;
}

// ---- LocoMotion ---------------------------------------------------------------------------------

void LocoMotion::Destroy() {
    // The motion owns the mixer and both primitives, while m_root is only another pointer to the
    // mixer. Clearing them all makes a second call harmless and lets SetStyle see that it must
    // build again.
    delete m_mixer;
    delete m_primitive[0];
    delete m_primitive[1];
    m_mixer = nullptr;
    m_primitive[0] = m_primitive[1] = nullptr;
    m_root = nullptr;
}

// A null style is only recorded and the tree stays. Otherwise the speeds restart at zero, but no
// gait clips are loaded here; that waits for a call that reaches SetupMixer, such as SetSpeed or
// Start.
void LocoMotion::SetStyle(LocoMotionStyle *style) {
    m_style = style;
    if (!style) return;
    const int bones = style->GetNumBones();
    if (!m_mixer || bones != m_bones) {
        Destroy();
        m_bones = bones;
        m_primitive[0] = new AnimPrimitive(bones);
        m_primitive[1] = new AnimPrimitive(bones);
        m_mixer = new AnimMixer(2);
        m_mixer->AddChannel(0, m_primitive[0]);
        m_mixer->AddChannel(1, m_primitive[1]);
        m_root = m_mixer;
    }
    m_timeScale = 1.0f;
    const short jog = style->m_anim[LocoMotionStyle::Jog];
    const AnimSemantics *record = style->GetAnimSemantics(jog);
    m_animId = jog;
    m_duration = DurationOf(style->GetAnimClip(jog));
    m_loop = record && record->IsLooping();
    m_currentSpeed = m_targetSpeed = 0.0f;
}

void LocoMotion::SetSpeed(float speed) {
    m_targetSpeed = std::fabs(speed);
    SetupMixer(m_targetSpeed);
}

// Only stores the goal and rate; Update does the moving, one step per call.
void LocoMotion::ApproachSpeed(float speed, float rate) {
    m_targetSpeed = std::fabs(speed);
    m_approachRate = std::fabs(rate);
}

void LocoMotion::SetupMixer(float s) {
    if (!m_style || !m_mixer) return;
    AnimClip *clip[LocoMotionStyle::NumGaits];
    float speed[LocoMotionStyle::NumGaits];
    for (int g = 0; g < LocoMotionStyle::NumGaits; g++) {
        clip[g] = m_style->GetAnimClip(m_style->m_anim[g]);
        // A missing clip counts as speed 0. The tests below run from the fastest gait down, so
        // they expect the speeds to rise from Stand to Sprint.
        speed[g] = SpeedOf(clip[g]);
    }
    int a, b;
    float factor = 1.0f;
    if (s >= speed[LocoMotionStyle::Sprint]) {
        a = b = LocoMotionStyle::Sprint;
        // Above the sprint clip's own speed there is nothing faster to blend with, so the clip is
        // sped up: 250 asked of a 200 clip gives 1.25. A sprint clip that does not travel leaves
        // the factor at 1.
        if (speed[a] > 0.0f) factor = s / speed[a];
    } else if (s >= speed[LocoMotionStyle::Run]) {
        a = LocoMotionStyle::Run, b = LocoMotionStyle::Sprint;
    } else if (s >= speed[LocoMotionStyle::Jog]) {
        a = LocoMotionStyle::Jog, b = LocoMotionStyle::Run;
    } else if (s >= speed[LocoMotionStyle::Walk]) {
        a = LocoMotionStyle::Walk, b = LocoMotionStyle::Jog;
    } else if (s >= speed[LocoMotionStyle::Stand]) {
        a = LocoMotionStyle::Stand, b = LocoMotionStyle::Walk;
    } else {
        a = b = LocoMotionStyle::Stand;
        s = 0.0f;
    }

    // Every gait plays over the jog clip's cycle, so the pair stays in phase.
    if (LoadPair(m_primitive, clip[a], clip[b], m_bones)) {
        m_mixer->SetDuration(m_duration);
        m_mixer->UpdateParts();
    }
    // With jog at 100 and run at 150, a speed of 120 gives u = 0.4, so weights of 0.6 jog and 0.4
    // run. Equal speeds, as when a and b are the same gait, would divide by zero and take 0
    // instead.
    const float u = speed[a] != speed[b] ? (s - speed[a]) / (speed[b] - speed[a]) : 0.0f;
    m_mixer->m_channels[0].weight = 1.0f - u;
    m_mixer->m_channels[1].weight = u;

    // The cycle rate follows the blended clip length.
    const float da = DurationOf(clip[a]), db = DurationOf(clip[b]);
    if (speed[a] == speed[b]) {
        // The clip is stretched to the jog cycle, and this undoes the stretch: a 0.8 s cycle over
        // a 0.5 s sprint clip gives 1.6, and a factor of 1.25 raises that to 2.
        m_timeScale = da > 0.0f ? m_duration / da * factor : 1.0f;
    } else {
        // For example, clips of 0.8 s and 0.6 s at u = 0.5 blend to 0.7 s, so a 0.8 s jog cycle
        // runs at about 1.14.
        const float blended = da + (db - da) * u;
        m_timeScale = blended > 0.0f ? m_duration / blended : 1.0f;
    }
    m_currentSpeed = s;
}

void LocoMotion::ApplyToKinematics(Kinematics *kinematics) const {
    kinematics->SetTimeScale(m_timeScale);
    kinematics->m_speed = kinematics->m_targetSpeed = m_currentSpeed;
}

void LocoMotion::Start(Kinematics *kinematics, AnimMirror *) {
    const float travel = kinematics->GetAnimVelocity();
    // Starting from the larger of the two speeds keeps a body that is already moving from dropping
    // to a slower gait. m_targetSpeed is left alone, so Update then eases toward it.
    SetupMixer(m_currentSpeed > travel ? m_currentSpeed : travel);
    ApplyToKinematics(kinematics);
}

void LocoMotion::Update(Kinematics *kinematics) {
    // The exact comparison works as an end test because Approach returns the target itself once it
    // is within one step.
    if (m_currentSpeed != m_targetSpeed) SetupMixer(Approach(m_currentSpeed, m_targetSpeed, m_approachRate));
    ApplyToKinematics(kinematics);
}

void LocoMotion::Finish(Kinematics *kinematics) {
    // Without this reset the gait's rate would carry over to whatever Kinematics plays next.
    m_timeScale = 1.0f;
    kinematics->SetTimeScale(1.0f);
}

int LocoMotion::CaptureState(MotionState &state) {
    state = MotionState{GetHandle(), m_style ? m_style->GetHandle() : 0u, m_currentSpeed, 0.0f};
    return 1;
}

void LocoMotion::RestoreState(MotionState &state) {
    // SetStyle zeroes the speeds, so it has to run before SetSpeed. The saved speed comes back as
    // the target too, so an approach under way at capture is not resumed.
    SetStyle(static_cast<LocoMotionStyle *>(MotionStyle::FromHandle(state.style)));
    SetSpeed(state.parameter1);
}

// ---- RadialMotion -------------------------------------------------------------------------------

namespace {

constexpr float kCrossingTime = 0.2f;  // seconds a fade between a clip and its mirror runs
constexpr float kCrossingSpan = 0.3f;  // the fade's weight is the time left over this

}  // namespace

void RadialMotion::Destroy() {
    delete m_mixer;
    delete m_ownMirror;
    delete m_primitive[0];
    delete m_primitive[1];
    m_mixer = nullptr;
    m_ownMirror = nullptr;
    m_primitive[0] = m_primitive[1] = nullptr;
    m_root = nullptr;
}

void RadialMotion::Init() {
    m_loop = 1;
    m_targetAngle = m_angleRate = 0.0f;
    m_targetSpeed = m_speedRate = 0.0f;
    m_transitionLeft = 0.0f;
    m_currentSpeed = 0.0f;
    m_currentAngle = 0.0f;
    // This drops the mirror that Start handed over, which is why RestoreState saves it around
    // SetStyle.
    m_slotMirror = nullptr;
}

void RadialMotion::SetStyle(RadialMotionStyle *style) {
    m_style = style;
    if (!style) return;
    Init();
    const int bones = style->GetNumBones();
    if (!m_mixer || bones != m_bones) {
        Destroy();
        m_bones = bones;
        m_primitive[0] = new AnimPrimitive(bones);
        m_primitive[1] = new AnimPrimitive(bones);
        // Channel 1 reads its primitive through this mirror, so one clip can be shown plain on
        // channel 0 and mirrored on channel 1. It stays off except during a crossing.
        m_ownMirror = new AnimMirror(m_primitive[1]);
        m_ownMirror->Disable();
        m_mixer = new AnimMixer(2);
        m_mixer->AddChannel(0, m_primitive[0]);
        m_mixer->AddChannel(1, m_ownMirror);
        m_mixer->SetDefault(0);
        m_root = m_mixer;
    }
    m_animId = style->m_anim[RadialMotionStyle::Lateral];
    float sum = 0.0f;
    for (int d = 0; d < RadialMotionStyle::NumDirections; d++) sum += DurationOf(Clip(d));
    // The shared cycle is the mean of the clip lengths. A missing clip adds 0 but is still
    // counted, so four clips of 1 s and one missing give 0.8 s.
    m_duration = sum / (float)RadialMotionStyle::NumDirections;
    const BoneInfo *info = style->m_database ? style->m_database->m_boneInfo : nullptr;
    // Done on every style change, because a kept tree may now serve a set with the same bone count
    // but other mirror pairs.
    if (info) m_ownMirror->SetBoneMirrorPairs(info->GetNumBoneMirrorPairs(), info->GetBoneMirrorPairs());
}

AnimClip *RadialMotion::Clip(int direction) const { return m_style->GetAnimClip(m_style->m_anim[direction]); }

bool RadialMotion::Load(AnimClip *a, AnimClip *b) {
    // Unlike in LocoMotion, UpdateParts is left to SetupMixer, which calls it after the mirrors
    // and weights are set as well.
    if (!LoadPair(m_primitive, a, b, m_bones)) return false;
    m_mixer->SetDuration(m_duration);
    return true;
}

// Wraps by one turn at most, so the input must lie within -540 to 540: 200 becomes -160. Both 180
// and -180 are kept as they are.
float RadialMotion::ClampAngle(float degrees) {
    if (degrees > 180.0f) return degrees - 360.0f;
    if (degrees < -180.0f) return degrees + 360.0f;
    return degrees;
}

void RadialMotion::SetAngle(float degrees) {
    // The current angle is set before SetupMixer runs, so no change of side is seen and no
    // crossing fade begins.
    m_currentAngle = m_targetAngle = ClampAngle(degrees);
    SetupMixer(m_currentAngle);
}

void RadialMotion::ApproachAngle(float degrees, float rate) {
    m_targetAngle = ClampAngle(degrees);
    m_angleRate = rate;
}

void RadialMotion::SetSpeed(float speed) { m_currentSpeed = m_targetSpeed = std::fabs(speed); }

void RadialMotion::ApproachSpeed(float speed, float rate) {
    m_targetSpeed = std::fabs(speed);
    m_speedRate = std::fabs(rate);
}

void RadialMotion::SetupMixer(float a) {
    // A running fade owns the mixer until Update has counted it down.
    if (m_transitionLeft > 0.0f || !m_mixer || !m_style) return;
    const float m = clamp(std::fabs(a), 0.0f, 180.0f);
    // The difference is taken the short way round: from 175 to -175 it is 350, which becomes 10
    // and so can count as a crossing.
    float d = std::fabs(m_currentAngle - a);
    if (d > 180.0f) d = 360.0f - d;
    std::vector<AnimMixer::Channel> &ch = m_mixer->m_channels;

    // Crossing straight ahead or straight back from one side to the other: the same clip plain
    // and mirrored, faded across, instead of a sweep through the diagonal clips.
    if ((m < 10.0f || m > 170.0f) && d < 20.0f && (m_currentAngle < 0.0f) != (a < 0.0f)) {
        AnimClip *clip = Clip(m < 10.0f ? RadialMotionStyle::Forward : RadialMotionStyle::Backward);
        Load(clip, clip);
        m_mixer->Enable();
        if (m_slotMirror) m_slotMirror->Disable();
        m_ownMirror->Enable();
        // The old angle decides the starting weights: from the left the plain channel 0 starts
        // full, from the right the mirrored channel 1 does.
        ch[0].weight = m_currentAngle < 0.0f ? 1.0f : 0.0f;
        ch[1].weight = 1.0f - ch[0].weight;
        m_transitionLeft = kCrossingTime;
        // The new side is stored at once, because Update reads the sign of m_currentAngle to know
        // which way to fade.
        m_currentAngle = a;
        m_mixer->UpdateParts();
        return;
    }
    if (m >= 180.0f) {
        AnimClip *back = Clip(RadialMotionStyle::Backward);
        // Only channel 0 plays while the mixer is off, so primitive 1 may keep its old clip.
        if (m_primitive[0]->GetClip() != back) m_primitive[0]->SetClip(back, m_bones);
        m_mixer->Disable();
        if (m_slotMirror) m_slotMirror->Enable();
        m_currentAngle = a;
        m_mixer->UpdateParts();
        return;
    }
    // Finds the first radial beyond m. For 45 degrees k ends at 2, between 30 and 90, and u is 15
    // / 60 = 0.25.
    int k = 1;
    while (k < RadialMotionStyle::Backward && !(m < RadialMotionStyle::s_radials[k])) k++;
    Load(Clip(k - 1), Clip(k));
    m_mixer->Enable();
    // Unmirrored clips travel to the left of the facing; the right side plays them mirrored.
    if (m_slotMirror) {
        if (a > 0.0f)
            m_slotMirror->Enable();
        else
            m_slotMirror->Disable();
    }
    // The slot mirror turns the whole blend over, so leaving this one on would mirror channel 1 by
    // itself.
    m_ownMirror->Disable();
    const float *r = RadialMotionStyle::s_radials;
    const float u = (m - r[k - 1]) / (r[k] - r[k - 1]);
    ch[0].weight = 1.0f - u;
    ch[1].weight = u;
    m_currentAngle = a;
    m_mixer->UpdateParts();
}

// The mirror is borrowed: Destroy does not delete it, and it may be null, in which case SetupMixer
// skips it.
void RadialMotion::Start(Kinematics *, AnimMirror *mirror) { m_slotMirror = mirror; }

void RadialMotion::Finish(Kinematics *kinematics) { kinematics->SetTimeScale(1.0f); }

void RadialMotion::Update(Kinematics *kinematics) {
    if (!m_mixer) return;
    std::vector<AnimMixer::Channel> &ch = m_mixer->m_channels;
    if (m_transitionLeft > 0.0f) {
        float w = m_transitionLeft / kCrossingSpan;
        if (m_currentAngle < 0.0f) w = 1.0f - w;
        ch[0].weight = w;
        ch[1].weight = 1.0f - w;
        // With an update rate of 60 this takes off about 0.033 per update, so a fade lasts about
        // six updates. A move to the right begins with channel 0 at 0.2 / 0.3 = 0.67 and falls
        // from there.
        m_transitionLeft -= 2.0f / Kinematics::s_updateRate;
        if (m_transitionLeft < 0.0f) m_transitionLeft = 0.0f;
        // Angle, speed and time scale all stand still while a fade runs.
        return;
    }
    if (m_currentAngle != m_targetAngle) {
        float current = m_currentAngle, target = m_targetAngle;
        // Lifts the negative angle by a full turn so that the step goes the short way: from 170 to
        // -170 the target becomes 190, 20 degrees off instead of 340.
        if (std::fabs(current - target) >= 180.0f) {
            if (target < 0.0f)
                target += 360.0f;
            else if (current < 0.0f)
                current += 360.0f;
        }
        // Far round: turn the body's sense of travel over rather than sweep through the side.
        if (std::fabs(current - target) > 110.0f) {
            // From 0 toward 150 the angle jumps to 180, leaving 30 degrees to turn back. After
            // such a flip less than 70 degrees remain.
            current += target > current ? 180.0f : -180.0f;
            m_currentAngle = ClampAngle(current);
        }
        // The lifted angles can pass 180, so the step is wrapped back before use: 182 becomes
        // -178.
        SetupMixer(ClampAngle(Approach(current, target, m_angleRate)));
    }
    if (m_currentSpeed != m_targetSpeed) m_currentSpeed = Approach(m_currentSpeed, m_targetSpeed, m_speedRate);

    // Play the clips at the rate that makes their blended travel the requested speed (channel 0
    // alone while the mixer is off). Clips that do not travel cannot be sped up to a speed: they
    // play at their own rate.
    const float s0 = std::fabs(SpeedOf(m_primitive[0]->GetClip()));
    const float s1 = std::fabs(SpeedOf(m_primitive[1]->GetClip()));
    const float blended = m_mixer->IsEnabled() ? s0 + (s1 - s0) * ch[1].weight : s0;
    // With clips of 100 and 60 and channel 1 at 0.25 the blend travels at 90, so a speed of 135
    // plays at 1.5 times the rate.
    kinematics->SetTimeScale(blended > 0.0f ? m_currentSpeed / blended : 1.0f);
    kinematics->m_speed = kinematics->m_targetSpeed = m_currentSpeed;
}

int RadialMotion::CaptureState(MotionState &state) {
    state = MotionState{GetHandle(), m_style ? m_style->GetHandle() : 0u, m_currentAngle, m_currentSpeed};
    return 2;
}

// The slot mirror survives the re-binding, so that a restored angle on the right side still
// plays mirrored; the angle is restored as where the motion stands, not as a crossing into it.
void RadialMotion::RestoreState(MotionState &state) {
    AnimMirror *const slotMirror = m_slotMirror;
    SetStyle(static_cast<RadialMotionStyle *>(MotionStyle::FromHandle(state.style)));
    m_slotMirror = slotMirror;
    // Set before SetupMixer so that both angles agree and no crossing starts. The Init inside
    // SetStyle has already ended any fade that would have blocked the call.
    m_currentAngle = state.parameter1;
    SetupMixer(state.parameter1);
    SetSpeed(state.parameter2);
}

// ---- SplitTimeMotion ----------------------------------------------------------------------------

void SplitTimeMotion::Destroy() {
    delete m_composite;
    delete m_primitive;
    m_composite = nullptr;
    m_primitive = nullptr;
    m_root = nullptr;
}

void SplitTimeMotion::SetStyle(SplitTimeMotionStyle *style) {
    m_style = style;
    if (!style) return;
    m_lowerTime = m_upperTime = -1.0f;
    const int bones = style->GetNumBones();
    if (!m_composite || bones != m_bones) {
        Destroy();
        m_bones = bones;
        // A single primitive feeds both layers, so lower and upper body show the same clip, each
        // at its own time.
        m_primitive = new AnimPrimitive(bones);
        m_composite = new AnimComposite(2);
        m_root = m_composite;
    }
    BindClip();
}

// The layers are bound again with the clip, so that the composite's length is the new clip's.
void SplitTimeMotion::BindClip() {
    // Needs a style and a built tree; SetStyle and SetAnimation make sure of both before calling.
    const short id = m_style->m_animId;
    AnimClip *clip = m_style->GetAnimClip(id);
    const AnimSemantics *record = m_style->GetAnimSemantics(id);
    m_primitive->SetClip(clip, m_bones);
    m_composite->AddLayer(0, m_primitive, m_style->m_lowerMask, m_style->m_lowerWeights, 0.0f);
    m_composite->AddLayer(1, m_primitive, m_style->m_upperMask, m_style->m_upperWeights, 0.0f);
    m_animId = id;
    m_duration = DurationOf(clip);
    m_loop = record && record->IsLooping();
}

void SplitTimeMotion::SetAnimation(short id) {
    if (!m_style || !m_composite) return;
    // BindClip reads the id back from the style, so the style must be changed first. The change
    // belongs to the style, not just to this motion.
    m_style->SetAnimation(id);
    BindClip();
}

void SplitTimeMotion::Start(Kinematics *, AnimMirror *) {
    if (!m_composite) return;
    m_composite->SetTimeWarp(0, 1.0f);
    m_composite->SetTimeWarp(1, 1.0f);
}

void SplitTimeMotion::Update(Kinematics *) {
    if (!m_composite) return;
    // The times are passed on at every update, so a new m_lowerTime or m_upperTime takes effect at
    // the next one.
    m_composite->SetTime(0, m_lowerTime);
    m_composite->SetTime(1, m_upperTime);
}

void SplitTimeMotion::Finish(Kinematics *) { m_lowerTime = m_upperTime = -1.0f; }

int SplitTimeMotion::CaptureState(MotionState &state) {
    state = MotionState{GetHandle(), m_style ? m_style->GetHandle() : 0u, m_lowerTime, m_upperTime};
    return 1;
}

void SplitTimeMotion::RestoreState(MotionState &state) {
    SetStyle(static_cast<SplitTimeMotionStyle *>(MotionStyle::FromHandle(state.style)));
    // SetStyle has just put both times back to -1, so they are restored after it, then given to
    // the composite directly instead of waiting for Update.
    m_lowerTime = state.parameter1;
    m_upperTime = state.parameter2;
    if (!m_composite) return;
    m_composite->SetTime(0, m_lowerTime);
    m_composite->SetTime(1, m_upperTime);
}
