#pragma once
// The head animator of a player: it runs on the posed body every frame, between the pose going
// onto the skeleton and the body being placed. By its control mode the head follows the body
// animation (blending back to it), is steered by the head look (turn toward a point, nod, shake,
// gaze) or idles (wandering head and eyes, random twitches). It plays facial expressions and
// keeps its state for instant replays.

#include <cstdint>

#include "game/viewer/player/HeadModel.h"
#include "libraries/animation/HumanModel.h"
#include "libraries/math/Vec3.h"

class IeAnimation;
class IeJoint;
class IeTransform;

struct FaceExpression {
    enum Id : int32_t { None = 0 };
};

class PlayerHead : public HumanInvariant {
public:
    enum HeadMode : int32_t { HeadDriven = 0, HeadAnimation = 1, HeadIdle = 2 };

    // The head's record in a replay frame; the replay copies it whole.
    struct ReplayState {
        int16_t controlMode = 0;
        uint8_t headGesture = 0;
        uint8_t twitchBlocked = 0;
        uint8_t twitchAllowed = 0;
        uint8_t popEyes = 0;
        float blend = 0.0f;
        float morphTime = 0.0f;           // seconds into the running or held expression
        float expressionDuration = 0.0f;  // seconds
        uint16_t morphSource = 0, morphTarget = 0;
        Vec3 headTarget;
        Vec3 eyeDirection;
    };

    PlayerHead();
    PlayerHead(const PlayerHead &) = delete;
    PlayerHead &operator=(const PlayerHead &) = delete;
    virtual ~PlayerHead();

    // The body's root and its head joint.
    void SetModel(IeTransform *root, IeJoint *head);
    // The player's own copy of the facial gesture animation (owned from here on).
    void SetAnimation(IeAnimation *anim);

    void Update(float dt, HumanModel *model) override;
    void UpdateHead();
    void BlendHead(float dt);

    void SetControlMode(HeadMode mode);
    // Only while driven: turns toward a world point (feet) at a speed.
    void LookAtPoint(const Vec3 &point, float speed);
    void TurnHead(const Vec3 &target, float speed);
    void ShakeHead();
    void NodHead();
    void MoveEyes(const Vec3 &direction);
    // Starts an expression: id, a strength (not used), seconds to hold it.
    void ShowFacialExpression(FaceExpression::Id id, float strength, float seconds);
    bool Morphing(bool held) const { return m_headModel->Morphing(held); }

    void GetReplayState(ReplayState &record);
    void SetReplayState(const ReplayState &record);

    HeadModel *m_headModel;
    IeTransform *m_modelRoot = nullptr;
    HeadMode m_mode = HeadAnimation;
    int32_t m_twitchBlocked = 0;
    int32_t m_twitchAllowed = 1;
    int32_t m_popEyes = 0;  // frames
    float m_blend = 1.0f;
    int32_t m_headGesture = 3;  // 0 turn to the target, 1 nod, 2 shake, 3 face forward
    Vec3 m_headTarget{0.0f, 0.0f, 1.0f};
    Vec3 m_eyeDirection{0.0f, 0.0f, 1.0f};
    ReplayState m_current;
    ReplayState m_saved;
    int32_t m_restorePending = 0;

    // One for each court model (side * 5 + court position), bound by the team viewers.
    static PlayerHead s_playerHead[10];
};

static_assert(sizeof(PlayerHead::ReplayState) == 48, "the replay frame keeps 48 bytes for a head");
