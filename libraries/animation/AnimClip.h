#pragma once
// Compressed body-animation clips and the clip library of an animation package.
//
// A clip record is used in place inside the package memory. Root position keys come first
// (8 bytes each), then the rotation keys of every curve merged into one stream (10 bytes each):
// keys 2c and 2c + 1 are the first two keys of curve c; every later key belongs to the curve
// whose latest key so far has the lowest frame (lowest curve index on ties). A player keeping
// the two current keys of every curve thus reads the stream strictly in order.

#include <cstdint>
#include <vector>

#include "libraries/math/FixVec.h"
#include "libraries/math/Quat.h"
#include "libraries/math/Vec3.h"

struct AnimFrameTime {
    static const float s_frameRate;    // 30 frames a second
    static const float s_framePeriod;  // 1/30 s

    // A time in seconds as a frame number: truncated toward zero after adding 0.001, 16 bits.
    static short ToFrame(float t) { return (short)(int)(t * 30.0f + 0.001f); }
    // A time as a frame in 20.12 fixed point.
    static int ToFrameFix12(float t) { return (int)(t * 30.0f * 4096.0f + 0.5f); }
};

// Decoded keys.
struct PosKeyFrame {
    float time;     // seconds
    Vec3 position;  // inches
};

struct RotKeyFrame {
    Quat rotation;
    float time;  // seconds
};

// Packed keys as stored in a clip.
struct PosKeyVar {
    int16_t frame;
    Fix4Vec3 position;
};

struct RotKeyVar {
    int16_t frame;
    Fix12Vec4 rotation;
};

static_assert(sizeof(PosKeyVar) == 8 && alignof(PosKeyVar) == 2, "position key is 8 bytes");
static_assert(sizeof(RotKeyVar) == 10 && alignof(RotKeyVar) == 2, "rotation key is 10 bytes");

void DecompressKey(const PosKeyVar &in, PosKeyFrame &out);
void DecompressKey(const RotKeyVar &in, RotKeyFrame &out);

// A {cursor, end} pair over one packed key array.
template <class Var, class Frame>
struct KeyIterator {
    const Var *cursor = nullptr;
    const Var *end = nullptr;

    bool AtEnd() const { return cursor >= end; }
    void decompress(Frame &out) const { DecompressKey(*cursor, out); }
};

using PosKeyIterator = KeyIterator<PosKeyVar, PosKeyFrame>;
using RotKeyIterator = KeyIterator<RotKeyVar, RotKeyFrame>;

// Index of the smallest of n frames, ties to the lowest index; 0 when n < 2.
int FindLowestTime(short *frames, int n);

// The clip record, read in place (2-byte alignment; the 64-bit mask is read bytewise).
class AnimClip {
public:
    // Translate-mode bytes of the record.
    enum TranslateByte {
        PositionKeys = 1,
        PositionKeysAlt = 2,
        VelocityKeys = 3,
        SpeedKeys = 4,
        HeightKeys = 5,
    };

    uint64_t GetBoneMask() const;
    int GetNumCurves() const { return m_numCurves; }
    int GetTranslateByte() const { return m_translateByte; }
    int GetLength() const { return m_length; }  // frames
    int GetNumPosKeys() const { return m_numPosKeys; }
    int GetNumRotKeys() const { return m_numRotKeys; }

    float GetDuration() const;  // seconds
    float GetDistance() const;  // inches of root travel
    float GetSpeed() const;     // inches per second

    PosKeyVar *PosKeyFrames(int i);
    const PosKeyVar *PosKeyFrames(int i) const;
    RotKeyVar *RotKeyFrames(int i);
    const RotKeyVar *RotKeyFrames(int i) const;
    PosKeyIterator PosKeyBegin() const;
    RotKeyIterator RotKeyBegin() const;

    void GetTranslationKeyFrame(int i, PosKeyFrame &out) const;
    void GetRotationKeyFrame(int i, RotKeyFrame &out) const;
    // Rewrites key i in place (created dunks); an index outside the array is ignored.
    void SetTranslationKeyFrame(int i, const PosKeyFrame &key);
    void SetRotationKeyFrame(int i, const RotKeyFrame &key);
    // Header rewrites of a clip rebuilt in place (created dunks): the caller keeps the key
    // arrays within the record.
    void SetNumKeys(int pos, int rot);
    void SetLength(int frames) { m_length = (int16_t)frames; }
    void SetDistance(float inches);

    // Rank of the bone among the mask bits, -1 when it has no curve.
    int BoneCurveIndex(int bone) const;

    int FindKeyFramePos(float t) const;
    void FindKeyFramePos(float t, int &a, int &b) const;
    // Keys of the bone's curve around frame(t); both -1 for a bone without a curve.
    void FindKeyFrameRot(float t, int bone, int &a, int &b) const;
    // The same for every curve: a[c], b[c] per curve (arrays of at least K entries).
    void FindKeyFrameRot(float t, int *a, int *b) const;
    int FindKeyFrameRot(float t, int bone) const;

    // Root position at t (inches); (0, 0, 0) for a clip without position keys.
    void Evaluate(float t, Vec3 &out) const;
    // Rotation of one bone at min(t, duration); the identity for a bone without a curve.
    void Evaluate(float t, int bone, Quat &out) const;
    // Rotations of bones 0 .. bones - 1 at min(t, duration): every entry is written, the
    // identity where the mask has no curve. The two-argument form writes every bone up to the
    // highest one with a curve, so a mask with gaps still leaves no entry unwritten.
    void Evaluate(float t, Quat *out, int bones) const;
    void Evaluate(float t, Quat *out) const;

    // Root travel between two times (seconds) or two 20.12 fixed-point frames.
    Vec3 CalcTranslation(float t0, float t1) const;
    Vec3 CalcTranslation(int f0, int f1) const;

    // Checks a record of `bytes` bytes against every invariant the players rely on: counts,
    // key ranges, first keys at frame 0, last keys at the clip's end, strictly increasing frames
    // per curve in the stream order. Returns null when sound, else the reason.
    static const char *Validate(const void *record, uint32_t bytes);

private:
    // The displacements of velocity keys between lo and hi (x and z only).
    void AddVelocityKeys(float lo, float hi, Vec3 &out) const;

    uint8_t m_boneMask[8];
    int8_t m_numCurves;
    uint8_t m_translateByte;
    uint8_t m_unused[2];
    int16_t m_length;
    int16_t m_distance;
    int16_t m_numPosKeys;
    int16_t m_numRotKeys;
};

static_assert(sizeof(AnimClip) == 20 && alignof(AnimClip) == 2, "clip header is 20 bytes");

// The clip library blob (file 1 of an animation package), used in place. Pointers to the clips
// are kept beside the blob, so the blob itself is never rewritten and a second library over the
// same bytes sees the same clips. A clip that breaks the record invariants is reported and reads
// as null, so the players never walk off its key arrays.
class ClipLibrary {
public:
    ClipLibrary(void *blob, uint32_t bytes);

    AnimClip *GetAnimationClip(short id) const;
    int GetModelType() const { return m_modelType; }
    int GetNumClips() const { return (int)m_clips.size(); }
    bool IsValid() const { return m_valid; }

private:
    int m_modelType = 0;
    bool m_valid = false;
    std::vector<AnimClip *> m_clips;
};
