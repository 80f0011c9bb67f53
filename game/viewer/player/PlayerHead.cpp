/*
 * Animates a player's head once per frame by picking HeadModel calls from a control mode, a head
 * gesture and a level of detail. The setters store only a mode, a target or a gesture, and Update
 * turns them into motion on the next frame. Expressions are the exception: they start at once and
 * leave their keys in m_current for the replay record. Each live frame ends by copying the state
 * to m_saved, and the first live frame after a replay puts that copy back before anything moves.
 */
#include "game/viewer/player/PlayerHead.h"

#include "libraries/animation/Kinematics.h"
#include "libraries/graphics/Animation.h"
#include "libraries/graphics/Skeleton.h"
#include "libraries/math/Mat4.h"
#include "libraries/math/mathlib.h"

namespace {

// Amplitudes of the nod (14 degrees) and the shake (28 degrees).
constexpr float NOD_RANGE = 0.24434610f;
constexpr float SHAKE_RANGE = 0.48869219f;

// The key frame of the facial gesture animation shown for each expression id; ids 0 and 1 draw
// theirs at random.
constexpr uint8_t s_gestures[18] = {13, 25, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 23, 24, 26, 27, 6};

}  // namespace

PlayerHead PlayerHead::s_playerHead[10];

PlayerHead::PlayerHead() : m_headModel(new HeadModel) {}

PlayerHead::~PlayerHead() {
    // The animation is reached through the head model, so it has to go first.
    delete m_headModel->m_facialAnimation;
    delete m_headModel;
}

void PlayerHead::SetModel(IeTransform *root, IeJoint *head) {
    m_modelRoot = root;
    m_headModel->SetHead(head);
}

void PlayerHead::SetAnimation(IeAnimation *anim) {
    // The model is reset while the old animation still exists. The old one is then deleted before
    // the new one is set, so anim must not be the one already held.
    m_headModel->Reset();
    delete m_headModel->m_facialAnimation;
    m_headModel->SetAnimation(anim);
}

void PlayerHead::Update(float dt, HumanModel *model) {
    // A null model, or one without kinematics, counts as live play.
    const bool replay = model && model->GetKinematics() && model->GetKinematics()->m_replay;
    if (!replay) {
        if (m_restorePending) {
            SetReplayState(m_saved);
            m_restorePending = 0;
        }
        m_headModel->AnimateFace();
    } else {
        m_restorePending = 1;
    }
    switch (m_mode) {
        case HeadAnimation: BlendHead(dt); break;
        case HeadDriven: UpdateHead(); break;
        case HeadIdle: m_headModel->WanderHead(); break;
        default: break;
    }
    if (m_headModel->CurrentLOD() == 0) {
        // AnimateFace is skipped in a replay, so the face is posed here from the expression fields
        // of m_current.
        if (replay)
            m_headModel->ReplayFace(m_current.morphTime, m_current.expressionDuration, int16_t(m_current.morphSource),
                                    int16_t(m_current.morphTarget));
        if (m_mode == HeadIdle) {
            m_headModel->WanderEyes();
            if (m_twitchAllowed && !m_twitchBlocked) m_headModel->RandomTwitch();
        } else if (m_mode == HeadDriven) {
            m_headModel->LookDirection(m_eyeDirection);
        }
        m_headModel->BlinkEyes();
        // Counts down only in frames drawn at level 0. A value of 3 ends the pop on the third such
        // frame, and 0 means no pop is running.
        if (m_popEyes > 0 && --m_popEyes == 0) m_headModel->PopEyes(false);
    }
    // Taken last, so the copy includes this frame's blend and countdown.
    if (!replay) GetReplayState(m_saved);
}

void PlayerHead::UpdateHead() {
    switch (m_headGesture) {
        case 3: m_headTarget = Vec3(0.0f, 0.0f, 1.0f); [[fallthrough]];
        // While the head is driven, m_blend holds the turning speed given to TurnHead, not a blend
        // weight.
        case 0: m_headModel->TurnHead(m_headTarget, m_blend); break;
        case 1: m_headModel->NodHead(NOD_RANGE); break;
        case 2: m_headModel->ShakeHead(SHAKE_RANGE); break;
        default: break;
    }
}

// Back on the body animation in half a second (15 frames at 30 a second).
void PlayerHead::BlendHead(float dt) {
    // At full weight the body animation is left alone.
    if (m_blend >= 1.0f) return;
    m_blend += 2.0f * dt;
    if (m_blend > 1.0f) m_blend = 1.0f;
    m_headModel->LerpFK(m_blend);
}

void PlayerHead::SetControlMode(HeadMode mode) {
    if (m_mode == HeadAnimation && mode != HeadAnimation) {
        // The steered head starts from the pose on screen.
        if (m_blend < 1.0f) BlendHead(0.0f);
        // Runs after the unfinished blend has been applied again with a zero step, which poses the
        // head without advancing the weight.
        m_headModel->SyncFK();
    } else if (m_mode != HeadAnimation && mode == HeadAnimation) {
        // Restarts the blend, which BlendHead then carries up to 1.
        m_blend = 0.0f;
    }
    m_mode = mode;
}

void PlayerHead::LookAtPoint(const Vec3 &point, float speed) {
    if (m_mode != HeadDriven) return;
    IeJoint *joint = m_headModel->m_headJoint;
    if (!joint || !joint->parent()) return;
    // Into the head joint's parent space, taken to the head joint's own place.
    Mat4 toWorld = Mat4(joint->translation(), Euler(), 1.0f) * joint->parent()->worldMatrix();
    if (m_modelRoot) toWorld = toWorld * m_modelRoot->worldMatrix();
    Mat4 fromWorld;
    // A matrix without an inverse leaves the previous target and gesture in force.
    if (!toWorld.inverse(fromWorld)) return;
    TurnHead(point * fromWorld, speed);
}

void PlayerHead::TurnHead(const Vec3 &target, float speed) {
    if (m_mode != HeadDriven) return;
    m_headTarget = target;
    m_blend = speed;
    m_headGesture = 0;
}

void PlayerHead::NodHead() {
    if (m_mode == HeadDriven) m_headGesture = 1;
}

void PlayerHead::ShakeHead() {
    if (m_mode == HeadDriven) m_headGesture = 2;
}

void PlayerHead::MoveEyes(const Vec3 &direction) {
    if (m_mode == HeadDriven) m_eyeDirection = direction;
}

// Ids 2 to 17 read the key from the table, so id 2 gives key 1 and id 17 gives key 6. Ids outside
// 0 to 17 are ignored and the running expression goes on.
void PlayerHead::ShowFacialExpression(FaceExpression::Id id, float, float seconds) {
    int key;
    if (id == 0)
        key = randInt(13, 14);
    else if (id == 1)
        key = randInt(0, 9) <= 6 ? 25 : 28;  // seven times in ten 25
    else if (id >= 2 && id < 18)
        key = s_gestures[id];
    else
        return;
    m_headModel->MorphFace(0, key, 0.2f, seconds);
    m_current.expressionDuration = seconds;
    m_current.morphTarget = uint16_t(key);
    m_current.morphSource = 0;
}

void PlayerHead::GetReplayState(ReplayState &record) {
    record = m_current;
    record.controlMode = int16_t(m_mode);
    record.headGesture = uint8_t(m_headGesture);
    record.twitchBlocked = uint8_t(m_twitchBlocked);
    record.twitchAllowed = uint8_t(m_twitchAllowed);
    record.popEyes = uint8_t(m_popEyes);
    record.blend = m_blend;
    record.headTarget = m_headTarget;
    record.eyeDirection = m_eyeDirection;
    // The time comes from the head model because m_current does not follow it. With no expression
    // running or held, the time and both keys are recorded as 0.
    if (Morphing(true)) {
        record.morphTime = m_headModel->m_morphTime;
    } else {
        record.morphTime = 0.0f;
        record.morphSource = record.morphTarget = 0;
    }
}

void PlayerHead::SetReplayState(const ReplayState &record) {
    // The whole record is kept, since the expression fields have no members of their own and
    // Update reads them from m_current.
    m_current = record;
    m_mode = HeadMode(record.controlMode);
    m_headGesture = record.headGesture;
    m_twitchBlocked = record.twitchBlocked;
    m_twitchAllowed = record.twitchAllowed != 0;
    m_blend = record.blend;
    m_headTarget = record.headTarget;
    m_eyeDirection = record.eyeDirection;
    m_popEyes = record.popEyes;
}
