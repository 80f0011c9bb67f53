#pragma once
// The owner of one body's Kinematics and its bridge to the animation data of its model type.
// A static database holds, per model type, the skeleton description, the animation game records
// and the clip library of that type's animation package.

#include <cstdint>
#include <vector>

#include "libraries/animation/AnimMirror.h"
#include "libraries/math/Vec3.h"

class AnimClip;
class ClipLibrary;
class Kinematics;
struct AnimSemantics;

// What a model set's skeleton looks like to the animation library.
class BoneInfo {
public:
    enum Hand { HandRight = 0, HandLeft = 1 };

    virtual int GetNumBones() const = 0;
    // The name of bone i's joint in the skeleton file.
    virtual const char *GetBoneName(int bone) const = 0;
    virtual int GetNumBoneMirrorPairs() const = 0;
    virtual const BonePair *GetBoneMirrorPairs() const = 0;
    // The bones from the root to the hand of that side (8 for players and referees), or null.
    virtual const int *GetBonesToHand(Hand hand) const = 0;
    // Where the ball sits in the hand joint's frame for one of the two hand-offset kinds, feet.
    virtual Vec3 GetHandOffset(Hand hand, int kind) const = 0;

protected:
    ~BoneInfo() = default;
};

// One bone named "root": the ball's and the photographers' skeleton.
class DefaultBoneInfo final : public BoneInfo {
public:
    int GetNumBones() const override { return 1; }
    const char *GetBoneName(int) const override { return "root"; }
    int GetNumBoneMirrorPairs() const override { return 0; }
    const BonePair *GetBoneMirrorPairs() const override { return nullptr; }
    const int *GetBonesToHand(Hand) const override { return nullptr; }
    Vec3 GetHandOffset(Hand, int) const override { return Vec3::ZERO; }

    static const DefaultBoneInfo s_defaultBoneInfo;
};

// The animation data of one model type.
struct ModelDatabase {
    const BoneInfo *m_boneInfo = nullptr;
    AnimSemantics *m_semantics = nullptr;
    ClipLibrary *m_clipLibrary = nullptr;
    int m_numSemantics = 0;  // records the semantics file holds

    AnimClip *GetClip(int id) const;
    // Record id, or null outside the file.
    AnimSemantics *GetSemantics(int id) const;
};

class KinematicsModel {
public:
    // Model types of the registered sets.
    enum ModelType { TypeBigPlayers = 1, TypeGuards = 2, TypeReferees = 3, TypeAnnouncers = 4 };

    KinematicsModel();
    explicit KinematicsModel(const BoneInfo *info);
    ~KinematicsModel();
    KinematicsModel(const KinematicsModel &) = delete;
    KinematicsModel &operator=(const KinematicsModel &) = delete;

    // The Kinematics update, at the model's animation rate.
    void Update(float dt);
    void StopAnimation();
    // Plays the animation of the type's record id: its clip, loop flag and length; a 0.3 s blend
    // unless the record gives its own blend-in. An id without a record plays nothing.
    void PlayAnimation(short id, short flags, bool queue);
    float GetAnimTime() const;
    float SetAnimTime(float t);
    // Root travel of a clip of the current library between two 20.12 fixed-point frames, scaled
    // per axis by the body's model scale; zero for a clip that does not exist.
    Vec3 GetRootTranslation(int id, int from, int to) const;
    // Switches to another registered set of the same skeleton size; 0 (and no change) otherwise.
    int SetModelType(int type);
    int GetModelType() const { return m_type; }

    Kinematics *GetKinematics() const { return m_kinematics; }
    const BoneInfo *GetBoneInfo() const { return m_boneInfo; }
    AnimSemantics *GetSemantics(int id) const;

    // Registers a type's package contents: the clip library is built over the blob in place.
    // The sizes bound what the records and clips may be read from. Returns 0 when the library
    // is unreadable or names another model type.
    static int SetModelDatabase(int type, BoneInfo *info, void *clips, void *semantics, unsigned int clipBytes,
                                unsigned int semanticsBytes);
    static ModelDatabase *GetModelDatabase(int type);
    static AnimClip *GetAnimationClip(int type, int id);
    static AnimSemantics *GetSemantics(int type, int id);
    // Forgets every registered type (the packages themselves are not touched).
    static void ClearModelDatabase();

    Kinematics *m_kinematics;
    AnimSemantics *m_semantics = nullptr;
    const BoneInfo *m_boneInfo;
    int32_t m_enabled = 1;
    float m_frameRateScale = 1.0f;     // the player's own rate, written by the action code
    float m_skeletonRateScale = 1.0f;  // taller bodies play slower

    static float s_frameRateScaleGlobal;

protected:
    const ModelDatabase *m_database = nullptr;
    int m_type = 0;

private:
    static const ModelDatabase *Registered(int type);
    static std::vector<ModelDatabase *> s_database;
};
