#pragma once
// The animation player of one body. It turns animation requests into a pose every frame, moves
// the body through the world by the clips' root motion, cross-fades ("segues") from the playing
// animation into a new one, folds the root's turn into the heading when an animation ends, and
// records and restores its whole state for instant replays.
//
// Units: inches, inches per second, seconds, radians (the heading turns about +y; heading 0
// faces +z).

#include <cstdint>

#include "libraries/animation/AnimAction.h"
#include "libraries/animation/AnimBlend.h"
#include "libraries/animation/AnimMirror.h"
#include "libraries/animation/AnimPrimitive.h"
#include "libraries/animation/Motion.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

class ClipLibrary;
struct AnimPose;

// The plain moving point: what a body does when nothing is playing.
class Kinetics {
public:
    Kinetics() = default;

    Vec3 GetLocationInFeet() const { return m_location * (1.0f / 12.0f); }
    // The speed moves by the acceleration while it differs from the target speed (it may pass
    // the target), then the location moves along the direction at the new speed.
    void Update(float dt);

    Vec3 m_location;
    Vec3 m_direction = Vec3::UNIT_Z;
    Vec3 m_refDirection = Vec3::UNIT_Z;
    Euler m_orientation;  // x; y the heading; z the lean the steering writes
    float m_speed = 0.0f;
    float m_targetSpeed = 0.0f;
    float m_acceleration = 0.0f;
};

// The replay record of a Kinematics, one per body per recorded frame.
struct KinematicsState {
    AnimAction m_action[2];
    MotionState m_motion[2];
    Vec3 m_location;
    float m_heading;
    float m_segueHeading;
};

class Kinematics : public Kinetics {
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };
    // Action slots: the incoming (newest) one and the current one (blending out in a segue).
    enum Sequence { Incoming = 0, Current = 1 };

    static const float s_updateRate;  // model updates a second (30)

    explicit Kinematics(int bones);
    ~Kinematics();
    Kinematics(const Kinematics &) = delete;
    Kinematics &operator=(const Kinematics &) = delete;

    void Init();
    void SetBoneMirrorPairs(int count, const BonePair *pairs);
    void SetClipLibrary(ClipLibrary *library) { m_clipLibrary = library; }
    ClipLibrary *GetClipLibrary() const { return m_clipLibrary; }

    // The request starts at the next Update. Unless queued, whatever plays stops first; a looping
    // action already playing in the incoming slot with the same clip and flags is not restarted.
    void PlayAnimation(const AnimAction &action, bool queue);
    void PlayAnimation(const AnimMotion &motion, bool queue);
    void StopAnimation();
    void Pause();
    void Resume();

    const AnimAction &GetAction() const { return m_segueRunning ? m_action[Incoming] : m_action[Current]; }
    void SetAnimation(const AnimAction &action, Sequence slot);

    void SetTimeScale(float s);
    float GetTimeScale() const { return m_timeScale; }
    void SetOrientationScale(float s);
    void SetModelScale(const Vec3 &s);
    void SetTranslationScale(const Vec3 &s) { m_translationScale = s; }
    void SetModelLocation(const Vec3 &location) { m_modelLocation = location; }
    void SetOrientation(float heading) { m_orientation.y = heading; }
    float SetAnimTime(float t);
    void SetXZTranslation(bool on);

    // Heading plus the yaw the playing animation adds (by translate mode), wrapped to [-pi, pi].
    float GetModelOrientation() const;
    // The yaw of pose rotation i.
    float GetYOrientation(int bone) const;
    // The direction of travel of a velocity clip when it is fast and near the root's facing,
    // else the root's yaw.
    float GetVelocityModeOrient() const;
    // Takes the yaw the mode gives out of the pose into the segue orientation; returns it.
    float SetSegueOrient(int mode);
    // The yaw the segue orientation takes out (0 for none).
    float GetSegueOrient() const;
    void StopSegue();
    void FinishAnimation();
    void QueueAnimation();
    // The body's horizontal travel speed this frame, inches per second.
    float GetAnimVelocity() const;
    void Update(float dt);

    void SetReplay(bool on);
    void UpdateReplay(float dt);
    void CaptureState(KinematicsState *state) const;
    void RestoreState(KinematicsState *state);

    const AnimPose &GetPose() const { return *m_pose; }
    AnimOperand *GetRootOperand() const { return m_root; }
    Motion *GetMotion(Sequence slot) const { return m_motion[slot]; }
    AnimMirror *GetMirror(Sequence slot) const { return m_mirrorSlot[slot]; }
    int GetTranslateMode() const { return m_translateMode; }
    bool IsSegueRunning() const { return m_segueRunning != 0; }
    bool IsPending() const { return m_pending != 0; }
    float GetSegueTime() const { return m_segueTime; }
    float GetSegueLength() const { return m_segueLength; }
    bool SnapshotInUse() const { return m_snapshot.IsEnabled(); }

    // Read directly by gameplay, the viewers and the replay code.
    int32_t m_playState = Stopped;
    int32_t m_savedPlayState = Stopped;
    Vec3 m_modelLocation;
    Vec3 m_modelScale = Vec3::ONES;
    Vec3 m_translationScale = Vec3::ONES;
    Quat m_segueOrient;
    float m_timeScale = 1.0f;
    float m_segueTime = 0.0f;
    float m_segueLength = 0.0f;
    float m_orientationScale = 1.0f;
    int32_t m_scaled = 0;
    int32_t m_started = 0;
    int32_t m_pending = 0;
    int32_t m_segueRunning = 0;
    AnimAction m_action[2];
    AnimAction m_pendingAction;
    Motion *m_pendingMotion = nullptr;
    Motion *m_motion[2] = {nullptr, nullptr};
    AnimPose *m_pose = nullptr;
    int32_t m_translateMode = TranslatePosition;
    ClipLibrary *m_clipLibrary = nullptr;
    int32_t m_replay = 0;

private:
    // The translate modes of the two sides of a segue (the snapshot stands for the outgoing side
    // while it is in use).
    int OutgoingMode() const;
    int IncomingMode() const;
    float ClipSpeed(Sequence slot) const;
    const AnimAction &Governing() const { return GetAction(); }
    // The root translation of the pose with the translation scale (and the no-horizontal flag
    // when asked) applied.
    Vec3 ScaledRootTranslation(bool honourNoXZ) const;
    // Velocity-mode travel during a segue: the weight w of the velocity side and what the other
    // side is; false when the velocity travels unweighted.
    bool VelocitySegueWeight(float &w, int &other) const;
    // The speed a speed-mode body travels at this frame (before the translation scale).
    float SpeedModeSpeed() const;
    void ApplySegueRule(int in, int out, int &mode);
    void SwapSlots();

    // The operands: one primitive and one mirror per slot (they trade places when a segue ends),
    // the segue blend at the root, and the snapshot that freezes an interrupted segue.
    AnimPrimitive m_primitives[2];
    AnimMirror m_mirrors[2];
    AnimPrimitive *m_primitiveSlot[2];
    AnimMirror *m_mirrorSlot[2];
    AnimBlend m_blend;
    AnimOperand *m_root;
    AnimSnapshot m_snapshot;
};
