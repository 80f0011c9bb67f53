#pragma once
// The head animator of a player: it runs on the posed body every frame, between the pose going
// onto the skeleton and the body being placed. The head look drives it (turn toward a point, nod,
// shake, hand back to the body animation) and starts facial expressions. It keeps what it was
// last asked, which is all the head model needs until the heads themselves are drawn.

#include <cstdint>

#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

struct FaceExpression {
    enum Id : int32_t { None = 0 };
};

class PlayerHead : public HumanInvariant {
public:
    enum HeadMode : int32_t { HeadDriven = 0, HeadAnimation = 1 };

    PlayerHead() = default;
    virtual ~PlayerHead() = default;

    // Counts the running expression down.
    void Update(float dt, HumanModel *model) override;

    void SetControlMode(HeadMode mode) { m_mode = mode; }
    // Only while driven: turns toward a world point (feet) at a speed.
    void LookAtPoint(const Vec3 &point, float speed);
    void MoveEyes(const Vec3 &direction) { m_eyes = direction; }
    void NodHead() { ++m_nods; }
    void ShakeHead() { ++m_shakes; }
    // True while a facial morph runs.
    bool Morphing(bool) const { return m_morphSeconds > 0.0f; }
    // Starts an expression: id, strength, seconds.
    void ShowFacialExpression(FaceExpression::Id id, float strength, float seconds);

    HeadMode m_mode = HeadAnimation;
    Vec3 m_lookPoint;  // feet
    float m_lookSpeed = 0.0f;
    int32_t m_looks = 0;  // LookAtPoint calls that turned the head
    Vec3 m_eyes;
    int32_t m_nods = 0;
    int32_t m_shakes = 0;
    int32_t m_expression = FaceExpression::None;  // the last one started
    int32_t m_expressions = 0;                    // expressions started
    float m_strength = 0.0f;
    float m_morphSeconds = 0.0f;  // left of the running expression

    // One for each court model (side * 5 + court position), bound by the team viewers.
    static PlayerHead s_playerHead[10];
};
