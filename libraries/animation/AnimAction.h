#pragma once
// A request to play one animation, with its running time.

#include <cstdint>

struct AnimSemantics;
class Motion;

class AnimAction {
public:
    enum Flags : uint16_t {
        FlagLoop = 0x0001,
        FlagNoTranslateXZ = 0x0002,  // no horizontal root translation
        FlagMirrored = 0x0010,       // played for the left hand
        FlagLockOrientation = 0x0020,
        FlagSegueNewTranslation = 0x0040,  // during a segue take the root translation from the new one
        FlagReplaySnapshot = 0x2000,       // marks that only replay records carry
        FlagReplayStopped = 0x4000,
        FlagReplaySegue = 0x8000,
    };
    enum Hand { HandRight = 0, HandLeft = 1 };

    AnimAction() = default;
    // From the record: its clip, its loop flag, its length; its blend-in frame when it has one.
    AnimAction(const AnimSemantics *record, short flags, float blend, float start);

    void Init(short clip, short flags, float duration, float blend, float start);

    // Same clip, flags and blend time (duration and time are not compared).
    bool operator==(const AnimAction &a) const;
    bool operator!=(const AnimAction &a) const { return !(*this == a); }

    // Returns the previous time. A looping action wraps into [0, duration], any other clamps.
    float SetTime(float t);
    float GetTime() const { return m_time; }
    short GetFrame() const;
    int GetFrameFix12() const;
    // True only when a non-looping action has come to its end.
    bool Advance(float dt);

    void SetHand(Hand hand);
    void TranslateXZ(bool on);
    void LockOrientation(bool on);
    bool IsLooping() const { return m_flags & FlagLoop; }

    int16_t m_clip = 0;
    uint16_t m_flags = 0;
    float m_duration = 0.0f;
    float m_time = 0.0f;
    float m_blend = 0.0f;
};

// An action whose pose comes from a parametric motion instead of a single clip.
class AnimMotion : public AnimAction {
public:
    AnimMotion() = default;
    AnimMotion(Motion *motion, short flags, float blend, float start);

    void Init(Motion *motion, short flags, float blend, float start);

    Motion *m_motion = nullptr;
};
