#pragma once
// The procedural head of a player, on top of the body animation: head and neck turned toward a
// point within human limits, the wandering head, nod and shake, the eyes aimed or drifting, lids
// that follow the gaze and blink, brows raised when looking up, and facial expressions morphed
// between key frames of the facial gesture animation. Time is counted in frames of 1/30 s.

#include <cstdint>

#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

class IeAnimation;
class IeJoint;
class IeSwitch;
class IeTransform;

class HeadModel {
public:
    HeadModel();

    // Binds the body skeleton's head joint and its "HeadLOD" switch.
    void SetHead(IeJoint *head);
    // Finds the eyes and restarts every timer.
    void Reset();
    // The player's own copy of the facial gesture animation, or none.
    void SetAnimation(IeAnimation *anim);

    void WanderHead();
    // Target in the head joint's parent space; t the blend toward it (0 to 1).
    void TurnHead(const Vec3 &target, float t);
    void ShakeHead(float amplitude);
    void NodHead(float amplitude);
    void SyncFK();
    void LerpFK(float t);

    void WanderEyes();
    // Gaze direction in head space.
    void LookDirection(const Vec3 &dir);
    void PopEyes(bool on);
    void BlinkEyes();

    void RandomTwitch();
    // Morph from key frame source to target in blend seconds, held for hold seconds.
    void MorphFace(int source, int target, float blend, float hold);
    bool Morphing(bool held) const;
    void ReplayFace(float time, float blend, int16_t source, int16_t target);
    void AnimateFace();

    // The shown child of the level-of-detail switch: 0 for the high-detail head.
    int CurrentLOD() const;

    IeJoint *m_headJoint = nullptr;
    IeSwitch *m_lodSwitch = nullptr;
    IeAnimation *m_facialAnimation = nullptr;
    IeTransform *m_leftEye = nullptr, *m_rightEye = nullptr;
    IeTransform *m_leftLid1 = nullptr, *m_rightLid1 = nullptr, *m_leftLid2 = nullptr, *m_rightLid2 = nullptr;
    IeTransform *m_leftBrow = nullptr, *m_rightBrow = nullptr;
    int32_t m_headWander = 0;
    Quat m_headRotation, m_headTarget, m_neckRotation, m_upperNeckRotation;
    Vec3 m_wanderTarget;
    float m_wanderSpeed = 0.0f;
    float m_gesturePhase = 0.0f;
    int32_t m_expressionHold = 0;
    int32_t m_blinkCountdown = 0;
    float m_blinkAngle = 0.0f;
    int32_t m_blinkStep = 0;
    float m_eyeSweepAngle = 0.0f;  // degrees
    float m_eyeSweepPhase = 0.0f;
    int32_t m_eyeHold = 0;
    int32_t m_eyesPopped = 0;
    int32_t m_twitchCountdown = 0;
    float m_morphTime = 0.0f;       // seconds since the morph started
    float m_morphBlend = 0.0f;      // seconds the morph takes
    float m_morphTimeLimit = 0.0f;  // seconds
    int32_t m_morphSource = 0, m_morphTarget = 0;
};
