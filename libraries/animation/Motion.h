#pragma once
// The base of the parametric motions: an operand tree driven from a few clips and parameters
// that the game changes every frame, played through an AnimMotion request.

#include <cstdint>

class AnimMirror;
class AnimOperand;
class Kinematics;
class Motion;
class MotionStyle;

// Replay record of a playing motion.
struct MotionState {
    Motion *motion;
    MotionStyle *style;
    float parameter1;
    float parameter2;
};

class Motion {
public:
    virtual ~Motion() = default;

    virtual void Start(Kinematics *, AnimMirror *) {}
    virtual void Finish(Kinematics *) {}
    virtual void Update(Kinematics *) {}
    virtual int CaptureState(MotionState &) { return 0; }
    virtual void RestoreState(MotionState &) {}

    AnimOperand *GetRootOperand() const { return m_root; }
    short GetAnimationId() const { return m_animId; }
    float GetDuration() const { return m_duration; }
    bool IsLooping() const { return m_loop != 0; }

    AnimOperand *m_root = nullptr;
    int16_t m_animId = -1;
    float m_duration = 0.0f;
    int32_t m_loop = 0;
};
