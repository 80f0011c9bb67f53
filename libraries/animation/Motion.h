#pragma once
// Parametric motions: small animations that drive an operand tree from a few clips and
// parameters the game changes every frame, played through an AnimMotion request.
//   LocoMotion       blends two gait clips by speed (stand, walk, jog, run, sprint);
//   RadialMotion     blends two strafe clips by the direction of travel against the facing;
//   SplitTimeMotion  plays one clip on the lower and the upper body with separate times.
// A motion is bound to a style (the clip ids of one model set) before each use.

#include <cstdint>

#include "libraries/animation/AnimComposite.h"
#include "libraries/animation/AnimMirror.h"
#include "libraries/animation/AnimMixer.h"
#include "libraries/animation/AnimPrimitive.h"

class AnimClip;
class Kinematics;
class Motion;
class MotionStyle;
struct AnimSemantics;
struct ModelDatabase;

// Replay records name motions and styles by 32-bit handles, not pointers, so that a record has
// the same size and layout on every machine. 0 is none. A handle is never given out twice, so a
// record that outlives its motion or style finds none.
namespace replayhandle {
uint32_t Register(const void *object);
void Unregister(uint32_t handle);
void *Find(uint32_t handle);
}  // namespace replayhandle

// Replay record of a playing motion (16 bytes).
struct MotionState {
    uint32_t motion;  // handle of the Motion
    uint32_t style;   // handle of its MotionStyle
    float parameter1;
    float parameter2;
};
static_assert(sizeof(MotionState) == 16, "the replay frame holds 16-byte motion records");

class Motion {
public:
    Motion() : m_handle(replayhandle::Register(this)) {}
    virtual ~Motion() { replayhandle::Unregister(m_handle); }
    Motion(const Motion &) = delete;
    Motion &operator=(const Motion &) = delete;

    // Begins playing in a Kinematics slot behind that slot's mirror.
    virtual void Start(Kinematics *, AnimMirror *) {}
    virtual void Finish(Kinematics *) {}
    // Once a frame while playing, before the pose is evaluated.
    virtual void Update(Kinematics *) {}
    // Writes the replay record; the result says how many parameters matter.
    virtual int CaptureState(MotionState &) { return 0; }
    virtual void RestoreState(MotionState &) {}

    uint32_t GetHandle() const { return m_handle; }
    static Motion *FromHandle(uint32_t handle) { return static_cast<Motion *>(replayhandle::Find(handle)); }

    AnimOperand *GetRootOperand() const { return m_root; }
    short GetAnimationId() const { return m_animId; }
    float GetDuration() const { return m_duration; }
    bool IsLooping() const { return m_loop != 0; }

    AnimOperand *m_root = nullptr;
    int16_t m_animId = -1;
    float m_duration = 0.0f;  // seconds
    int32_t m_loop = 0;

private:
    uint32_t m_handle;
};

// The clips and records of one model set that a motion plays.
class MotionStyle {
public:
    explicit MotionStyle(ModelDatabase *database) : m_database(database), m_handle(replayhandle::Register(this)) {}
    MotionStyle(const MotionStyle &o) : m_database(o.m_database), m_handle(replayhandle::Register(this)) {}
    MotionStyle &operator=(const MotionStyle &o) {
        m_database = o.m_database;
        return *this;
    }
    ~MotionStyle() { replayhandle::Unregister(m_handle); }

    uint32_t GetHandle() const { return m_handle; }
    static MotionStyle *FromHandle(uint32_t handle) { return static_cast<MotionStyle *>(replayhandle::Find(handle)); }

    AnimClip *GetAnimClip(short id) const;
    AnimSemantics *GetAnimSemantics(short id) const;
    // Bones of the set's skeleton (0 without a database).
    int GetNumBones() const;

    ModelDatabase *m_database;

private:
    uint32_t m_handle;
};

class LocoMotionStyle : public MotionStyle {
public:
    enum Gait { Stand, Walk, Jog, Run, Sprint, NumGaits };

    explicit LocoMotionStyle(ModelDatabase *database) : MotionStyle(database) {}

    void SetStandAnimation(short id) { m_anim[Stand] = id; }
    void SetWalkAnimation(short id) { m_anim[Walk] = id; }
    void SetJogAnimation(short id) { m_anim[Jog] = id; }
    void SetRunAnimation(short id) { m_anim[Run] = id; }
    void SetSprintAnimation(short id) { m_anim[Sprint] = id; }

    int16_t m_anim[NumGaits] = {-1, -1, -1, -1, -1};
};

class RadialMotionStyle : public MotionStyle {
public:
    enum Direction { Forward, FwdDiag, Lateral, BwdDiag, Backward, NumDirections };
    // Degrees between the facing and the direction of travel of each clip.
    static const float s_radials[NumDirections];

    explicit RadialMotionStyle(ModelDatabase *database) : MotionStyle(database) {}

    void SetForwardAnimation(short id) { m_anim[Forward] = id; }
    void SetFwdDiagAnimation(short id) { m_anim[FwdDiag] = id; }
    void SetLateralAnimation(short id) { m_anim[Lateral] = id; }
    void SetBwdDiagAnimation(short id) { m_anim[BwdDiag] = id; }
    void SetBackwardAnimation(short id) { m_anim[Backward] = id; }

    int16_t m_anim[NumDirections] = {-1, -1, -1, -1, -1};
};

class SplitTimeMotionStyle : public MotionStyle {
public:
    // Both halves drive every bone of the set's skeleton until SetBodyParts says otherwise.
    explicit SplitTimeMotionStyle(ModelDatabase *database);

    void SetAnimation(short id) { m_animId = id; }
    // Stores the two masks and their weight strings in bone order: a bone in both masks gets 50 %
    // ('2') in both strings, a bone in one mask 100 % ('d') in that mask's string.
    void SetBodyParts(unsigned long lower, unsigned long upper);

    int16_t m_animId = -1;
    uint64_t m_lowerMask;
    char m_lowerWeights[65];
    uint64_t m_upperMask;
    char m_upperWeights[65];
};

class LocoMotion : public Motion {
public:
    LocoMotion() = default;
    ~LocoMotion() override { Destroy(); }

    void SetStyle(LocoMotionStyle *style);
    void Destroy();
    // Plays the gait of that speed at once.
    void SetSpeed(float speed);
    // Moves toward the speed at the rate (inches per second per second) from the next Update.
    void ApproachSpeed(float speed, float rate);

    void Start(Kinematics *kinematics, AnimMirror *mirror) override;
    void Finish(Kinematics *kinematics) override;
    void Update(Kinematics *kinematics) override;
    int CaptureState(MotionState &state) override;
    void RestoreState(MotionState &state) override;

    float GetSpeed() const { return m_currentSpeed; }
    float GetTimeScale() const { return m_timeScale; }
    AnimMixer *GetMixer() const { return m_mixer; }
    AnimPrimitive *GetPrimitive(int i) const { return m_primitive[i]; }

    // Picks the gait pair for the speed, weights the two and sets the cycle rate.
    void SetupMixer(float speed);

private:
    void ApplyToKinematics(Kinematics *kinematics) const;

    AnimMixer *m_mixer = nullptr;
    AnimPrimitive *m_primitive[2] = {nullptr, nullptr};
    LocoMotionStyle *m_style = nullptr;
    float m_currentSpeed = 0.0f;
    float m_timeScale = 1.0f;  // what the Kinematics plays the slot at
    float m_targetSpeed = 0.0f;
    float m_approachRate = 0.0f;
    int m_bones = 0;
};

class RadialMotion : public Motion {
public:
    RadialMotion() = default;
    ~RadialMotion() override { Destroy(); }

    void SetStyle(RadialMotionStyle *style);
    void Destroy();
    // Above 180 less 360, below -180 plus 360 (degrees).
    static float ClampAngle(float degrees);
    void SetAngle(float degrees);
    void ApproachAngle(float degrees, float rate);
    void SetSpeed(float speed);
    void ApproachSpeed(float speed, float rate);

    void Start(Kinematics *kinematics, AnimMirror *mirror) override;
    void Finish(Kinematics *kinematics) override;
    void Update(Kinematics *kinematics) override;
    int CaptureState(MotionState &state) override;
    void RestoreState(MotionState &state) override;

    float GetAngle() const { return m_currentAngle; }
    float GetSpeed() const { return m_currentSpeed; }
    float GetTransitionLeft() const { return m_transitionLeft; }
    AnimMixer *GetMixer() const { return m_mixer; }
    AnimPrimitive *GetPrimitive(int i) const { return m_primitive[i]; }
    AnimMirror *GetOwnMirror() const { return m_ownMirror; }

    // Picks the two directions around the angle (degrees) and weights them.
    void SetupMixer(float degrees);

private:
    void Init();
    AnimClip *Clip(int direction) const;
    // Puts a and b on the two primitives unless they already hold them; true when they changed.
    bool Load(AnimClip *a, AnimClip *b);

    AnimMixer *m_mixer = nullptr;
    AnimMirror *m_slotMirror = nullptr;  // the Kinematics slot's mirror, from Start
    AnimMirror *m_ownMirror = nullptr;   // over primitive 1 (channel 1)
    AnimPrimitive *m_primitive[2] = {nullptr, nullptr};
    RadialMotionStyle *m_style = nullptr;
    float m_currentAngle = 0.0f;  // degrees, -180 .. 180; positive angles play mirrored
    float m_currentSpeed = 0.0f;
    float m_targetAngle = 0.0f;
    float m_angleRate = 0.0f;  // degrees a second
    float m_targetSpeed = 0.0f;
    float m_speedRate = 0.0f;
    float m_transitionLeft = 0.0f;  // seconds of a crossing fade still to run
    int m_bones = 0;
};

class SplitTimeMotion : public Motion {
public:
    SplitTimeMotion() = default;
    ~SplitTimeMotion() override { Destroy(); }

    void SetStyle(SplitTimeMotionStyle *style);
    void Destroy();
    void SetAnimation(short id);
    // Holds the upper body at t (seconds); the ...ToAnimTime calls let a half follow again.
    void SetUpperBodyTime(float t) { m_upperTime = t; }
    void SetUpperBodyToAnimTime() { m_upperTime = -1.0f; }
    void SetLowerBodyToAnimTime() { m_lowerTime = -1.0f; }

    void Start(Kinematics *kinematics, AnimMirror *mirror) override;
    void Finish(Kinematics *kinematics) override;
    void Update(Kinematics *kinematics) override;
    int CaptureState(MotionState &state) override;
    void RestoreState(MotionState &state) override;

    float GetLowerBodyTime() const { return m_lowerTime; }
    float GetUpperBodyTime() const { return m_upperTime; }
    AnimComposite *GetComposite() const { return m_composite; }

private:
    // Binds the style's clip and the two layers over it.
    void BindClip();

    AnimComposite *m_composite = nullptr;
    AnimPrimitive *m_primitive = nullptr;
    SplitTimeMotionStyle *m_style = nullptr;
    float m_lowerTime = -1.0f;  // seconds; -1 follows the motion's time
    float m_upperTime = -1.0f;
    int m_bones = 0;
};
