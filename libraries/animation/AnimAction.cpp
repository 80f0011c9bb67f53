/*
 * Keeps the playing time of one animation request and the flags that steer it. A constructor or
 * Init sets the clip, flags and duration first and calls SetTime last, because SetTime reads the
 * loop bit and the duration to wrap or clamp. From then on Advance moves the time by a step, and
 * GetFrame and GetFrameFix12 turn it into frames through AnimFrameTime.
 */
#include "libraries/animation/AnimAction.h"

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimSemantics.h"
#include "libraries/animation/Motion.h"

namespace {

// The caller's own loop bit is dropped: whether the action loops is for the record or the motion
// to say.
inline uint16_t WithLoop(short flags, bool loop) {
    return (uint16_t)((flags & ~AnimAction::FlagLoop) | (loop ? AnimAction::FlagLoop : 0));
}

}  // namespace

AnimAction::AnimAction(const AnimSemantics *record, short flags, float blend, float start) {
    m_clip = record->m_clip;
    m_flags = WithLoop(flags, record->IsLooping());
    // 31 frames have 30 periods between them, which is 1 second.
    m_duration = (float)(record->m_frameCount - 1) * AnimFrameTime::s_framePeriod;
    // A blend-in event at frame 6 gives 6 / 30 = 0.2 s; at 0 or below the caller's blend time
    // stands.
    const int blendIn = record->GetEventFrameFirst(AnimSemantics::EventBlendIn);
    m_blend = blendIn > 0 ? (float)blendIn / AnimFrameTime::s_frameRate : blend;
    SetTime(start);
}

// Unlike the constructor, this takes the loop bit from flags as given.
void AnimAction::Init(short clip, short flags, float duration, float blend, float start) {
    m_clip = clip;
    m_flags = (uint16_t)flags;
    m_duration = duration;
    m_blend = blend;
    SetTime(start);
}

bool AnimAction::operator==(const AnimAction &a) const {
    return m_clip == a.m_clip && m_flags == a.m_flags && m_blend == a.m_blend;
}

// A looping action of no length has nowhere to wrap to: it stays at 0.
float AnimAction::SetTime(float t) {
    const float previous = m_time;
    if (IsLooping()) {
        if (m_duration <= 0.0f) {
            t = 0.0f;
        } else {
            while (t < 0.0f) t += m_duration;
            while (t > m_duration) t -= m_duration;
        }
    } else {
        if (t < 0.0f) t = 0.0f;
        if (t > m_duration) t = m_duration;
    }
    m_time = t;
    return previous;
}

short AnimAction::GetFrame() const { return AnimFrameTime::ToFrame(m_time); }
int AnimAction::GetFrameFix12() const { return AnimFrameTime::ToFrameFix12(m_time); }

bool AnimAction::Advance(float dt) {
    m_time += dt;
    const bool loop = IsLooping();
    if (loop && m_duration <= 0.0f) {
        m_time = 0.0f;
        return false;
    }
    if (m_time < 0.0f) {
        if (loop)
            while (m_time < 0.0f) m_time += m_duration;
        else
            m_time = 0.0f;
        return false;
    }
    // The millisecond of slack lets a non-looping action finish even when its summed steps fall
    // just short of the duration. A looping one wraps only once it is past the end.
    if (m_time >= m_duration - 0.001f) {
        if (!loop) {
            m_time = m_duration;
            return true;
        }
        while (m_time > m_duration) m_time -= m_duration;
    }
    return false;
}

void AnimAction::SetHand(Hand hand) {
    if (hand == HandLeft)
        m_flags |= FlagMirrored;
    else
        m_flags &= ~FlagMirrored;
}

void AnimAction::TranslateXZ(bool on) {
    if (on)
        m_flags &= ~FlagNoTranslateXZ;
    else
        m_flags |= FlagNoTranslateXZ;
}

void AnimAction::LockOrientation(bool on) {
    if (on)
        m_flags |= FlagLockOrientation;
    else
        m_flags &= ~FlagLockOrientation;
}

AnimMotion::AnimMotion(Motion *motion, short flags, float blend, float start) { Init(motion, flags, blend, start); }

// A null motion gives clip -1, no loop and no duration, so the time is held at 0.
void AnimMotion::Init(Motion *motion, short flags, float blend, float start) {
    m_motion = motion;
    m_clip = motion ? motion->GetAnimationId() : -1;
    m_duration = motion ? motion->GetDuration() : 0.0f;
    m_flags = WithLoop(flags, motion && motion->IsLooping());
    m_blend = blend;
    SetTime(start);
}
