#pragma once
// The clip leaf of the operand tree: streams a clip's keys forward, decoding each once.

#include "libraries/animation/AnimClip.h"
#include "libraries/animation/AnimOperand.h"

class AnimPrimitive : public AnimOperand {
public:
    // The two current keys of one curve.
    struct alignas(32) CacheEntry {
        RotKeyFrame k0;
        RotKeyFrame k1;
    };
    static_assert(sizeof(CacheEntry) == 64, "64 bytes per cached bone");

    explicit AnimPrimitive(int bones = 0);
    ~AnimPrimitive() override;
    AnimPrimitive(const AnimPrimitive &) = delete;
    AnimPrimitive &operator=(const AnimPrimitive &) = delete;

    // Binds the clip (null allowed), takes its bone mask as the parts and resets the cache for
    // `bones` bones (the stored capacity when 0).
    void SetClip(AnimClip *clip, int bones);
    AnimClip *GetClip() const { return m_clip; }
    void ResetCache(int bones);

    void Evaluate(float t, AnimPose &pose) override;
    void TimeRange(float &start, float &end) const override;
    int GetTranslateMode() const override;

    // Keys decoded since the last reset (for checking that playing forward reads each once).
    int GetKeysRead() const { return m_keysRead; }

private:
    void NextRotKey(RotKeyFrame &out);

    AnimClip *m_clip = nullptr;
    float m_nextRotKeyTime = 10000.0f;
    int m_cacheBones = 0;
    PosKeyIterator m_posKeys;
    RotKeyIterator m_rotKeys;
    PosKeyFrame m_posA{}, m_posB{};
    CacheEntry *m_cache = nullptr;
    int m_keysRead = 0;
};

// The captured-pose leaf: holds one pose and plays it back at any time.
class AnimSnapshot : public AnimOperand {
public:
    explicit AnimSnapshot(int bones);
    ~AnimSnapshot() override;
    AnimSnapshot(const AnimSnapshot &) = delete;
    AnimSnapshot &operator=(const AnimSnapshot &) = delete;

    void Capture(const AnimPose &pose);
    void Evaluate(float t, AnimPose &pose) override;
    void TimeRange(float &start, float &end) const override;
    int GetTranslateMode() const override { return m_translateMode; }
    void SetTranslateMode(TranslateMode mode) { m_translateMode = mode; }

    AnimPose *m_pose;
    int m_translateMode = TranslateVelocity;
};
