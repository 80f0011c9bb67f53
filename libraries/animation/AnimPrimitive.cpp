/*
 * Plays one clip by reading its packed keys forward, keeping the two keys around the current time
 * for the root and for each curve. SetClip takes the mask from the clip and ResetCache loads the
 * first keys; Evaluate reads on only as far as t requires, and starts over when t falls before a
 * cached earlier key. Playback state thus lives in the operand, and stepping back costs a replay
 * of the stream. AnimSnapshot instead holds a copied pose that ignores time.
 */
#include "libraries/animation/AnimPrimitive.h"

#include <bit>

#include "libraries/animation/AnimPose.h"
#include "libraries/math/mathlib.h"

namespace {

constexpr float kEpsilon = 0.002f;  // seconds: closer than this counts as on the key

inline int TopBone(uint64_t mask) { return mask ? 64 - std::countl_zero(mask) : 0; }

}  // namespace

AnimPrimitive::AnimPrimitive(int bones) : AnimOperand(0) {
    if (bones > 0) {
        m_cache = new CacheEntry[bones];
        m_cacheBones = bones;
    }
}

AnimPrimitive::~AnimPrimitive() { delete[] m_cache; }

void AnimPrimitive::SetClip(AnimClip *clip, int bones) {
    m_clip = clip;
    // The mask must be set before ResetCache, which deals out the keys by m_parts.
    SelectParts(clip ? clip->GetBoneMask() : 0);
    ResetCache(bones ? bones : m_cacheBones);
}

// Makes no bounds check: callers first make sure that a key is left.
void AnimPrimitive::NextRotKey(RotKeyFrame &out) {
    m_rotKeys.decompress(out);
    ++m_rotKeys.cursor;
    ++m_keysRead;
}

void AnimPrimitive::ResetCache(int bones) {
    // Later than any key can be, since a 16-bit frame at 30 a second ends near 1092 s.
    m_nextRotKeyTime = 10000.0f;
    m_keysRead = 0;
    if (!m_clip) return;
    m_posKeys = m_clip->PosKeyBegin();
    m_rotKeys = m_clip->RotKeyBegin();
    const uint64_t mask = m_parts;
    if ((mask & 1) && m_clip->GetNumPosKeys() >= 2) {
        m_posKeys.decompress(m_posA);
        ++m_posKeys.cursor;
        m_posKeys.decompress(m_posB);
        ++m_posKeys.cursor;
        m_keysRead += 2;
    }
    // Every curve of the clip is cached, even one past the pose's bones: the stream then stays in
    // step with its owners whatever skeleton plays it (such bones are simply never written).
    const int need = bones > TopBone(mask) ? bones : TopBone(mask);
    if (!m_cache || m_cacheBones < need) {
        delete[] m_cache;
        m_cache = new CacheEntry[need];
        m_cacheBones = need;
    }
    if (m_rotKeys.end - m_rotKeys.cursor < 2 * std::popcount(mask)) {
        // A stream too short for its curves (never one the clip library let through): play nothing.
        m_clip = nullptr;
        m_parts = 0;
        return;
    }
    // The stream opens with two keys per curve in rising bone order: bones 0 and 3 take keys 0-1
    // and 2-3. A mask other than the clip's own would hand keys to the wrong bones.
    for (uint64_t m = mask; m; m &= m - 1) {
        CacheEntry &c = m_cache[std::countr_zero(m)];
        NextRotKey(c.k0);
        NextRotKey(c.k1);
        if (c.k1.time < m_nextRotKeyTime) m_nextRotKeyTime = c.k1.time;
    }
}

void AnimPrimitive::Evaluate(float t, AnimPose &pose) {
    if (!m_clip) return;
    const int n = pose.m_numBones;
    const float duration = m_clip->GetDuration();
    t = clamp(t, 0.0f, duration);
    const uint64_t mask = m_parts;

    if ((mask & 1) && m_clip->GetNumPosKeys() >= 2) {
        if (m_posA.time - t > kEpsilon) ResetCache(n);
        while (t - m_posB.time > kEpsilon && !m_posKeys.AtEnd()) {
            m_posA = m_posB;
            m_posKeys.decompress(m_posB);
            ++m_posKeys.cursor;
            ++m_keysRead;
        }
        // On a key that is not the last, step once more so that the segment starts at t; velocity
        // keys then use the displacement of the span ahead, not of the one just finished.
        if (std::fabs(m_posB.time - t) <= kEpsilon && duration - m_posB.time > kEpsilon && !m_posKeys.AtEnd()) {
            m_posA = m_posB;
            m_posKeys.decompress(m_posB);
            ++m_posKeys.cursor;
            ++m_keysRead;
        }
        const float span = m_posB.time - m_posA.time;
        const float u = span > 0.0f ? clamp((t - m_posA.time) / span, 0.0f, 1.0f) : 1.0f;
        const Vec3 &a = m_posA.position, &b = m_posB.position;
        // Velocity keys hold the x and z displacement over the span that starts at the key: 6
        // inches over 0.1 s is 60 inches per second. The height y is interpolated as usual.
        if (m_clip->GetTranslateByte() == AnimClip::VelocityKeys && span > 0.0f)
            pose.m_translation = Vec3(a.x / span, a.y + (b.y - a.y) * u, a.z / span);
        else
            pose.m_translation = a + (b - a) * u;
    }

    if (!mask) return;
    uint64_t settled = 0;
    // Each pass lets only the curves with the lowest second key read on, which matches the stream
    // order. With second keys at frames 10 (curve 0) and 5 (curve 1) and t at frame 12, the first
    // pass advances curve 1, say to 15, and settles it; the second pass, with the lowest now 10,
    // advances curve 0.
    while (settled != mask) {
        float lowest = 10000.0f;
        bool restart = false;
        for (uint64_t m = mask; m; m &= m - 1) {
            const int i = std::countr_zero(m);
            const uint64_t bit = uint64_t(1) << i;
            CacheEntry &c = m_cache[i];
            if (!(settled & bit)) {
                if (c.k0.time - t > kEpsilon) {  // time went back: stream again from the start
                    ResetCache(n);
                    settled = 0;
                    restart = true;
                    break;
                }
                if (duration - m_nextRotKeyTime <= kEpsilon) {
                    settled |= bit;  // no keys left to read
                } else {
                    // Exact comparison works here because m_nextRotKeyTime is a copy of one of
                    // these times.
                    if (c.k1.time == m_nextRotKeyTime && t >= c.k1.time - kEpsilon) {
                        if (m_rotKeys.AtEnd()) {
                            settled |= bit;  // a stream cut short: hold what we have
                        } else {
                            c.k0 = c.k1;
                            NextRotKey(c.k1);
                        }
                    }
                    if (c.k1.time - t > kEpsilon) settled |= bit;
                }
            }
            if (c.k1.time < lowest) lowest = c.k1.time;
        }
        // After a restart, lowest covers only the curves before the break, while ResetCache has
        // already stored the right value.
        if (!restart) m_nextRotKeyTime = lowest;
    }

    Quat *out = pose.GetRotations();
    // All curves were streamed above, but only bones the pose has room for are written. A shift by
    // 64 is undefined, hence the separate case.
    const uint64_t written = n >= 64 ? mask : mask & ((uint64_t(1) << n) - 1);
    for (uint64_t m = written; m; m &= m - 1) {
        const int i = std::countr_zero(m);
        const CacheEntry &c = m_cache[i];
        const float span = c.k1.time - c.k0.time;
        const float u = span > 0.0f ? clamp((t - c.k0.time) / span, 0.0f, 1.0f) : 1.0f;
        out[i] = c.k0.rotation.slerpex(u, c.k1.rotation);
    }
}

void AnimPrimitive::TimeRange(float &start, float &end) const {
    start = 0.0f;
    end = m_clip ? m_clip->GetDuration() : 0.0f;
}

int AnimPrimitive::GetTranslateMode() const {
    if (!m_clip) return TranslatePosition;
    switch (m_clip->GetTranslateByte()) {
    case AnimClip::PositionKeys:
    case AnimClip::PositionKeysAlt: return TranslatePosition;
    case AnimClip::VelocityKeys: return TranslateVelocity;
    case AnimClip::SpeedKeys: return TranslateSpeed;
    case AnimClip::HeightKeys: return TranslatePositionNoYaw;
    // Any other byte is passed on as the mode number, so 0 reads as TranslatePosition.
    default: return m_clip->GetTranslateByte();
    }
}

AnimSnapshot::AnimSnapshot(int bones) : AnimOperand(0), m_pose(AnimPose::Create(bones)) {
    m_pose->m_translation = Vec3::ZERO;
    for (int i = 0; i < bones; i++) m_pose->Rotation(i) = Quat();
}

AnimSnapshot::~AnimSnapshot() { AnimPose::Destroy(m_pose); }

void AnimSnapshot::Capture(const AnimPose &pose) {
    // Bones past the smaller count keep what the snapshot held before.
    const int n = pose.m_numBones < m_pose->m_numBones ? pose.m_numBones : m_pose->m_numBones;
    m_pose->m_translation = pose.m_translation;
    for (int i = 0; i < n; i++) m_pose->Rotation(i) = pose.Rotation(i);
}

void AnimSnapshot::Evaluate(float, AnimPose &pose) {
    const int n = pose.m_numBones < m_pose->m_numBones ? pose.m_numBones : m_pose->m_numBones;
    pose.m_translation = m_pose->m_translation;
    for (int i = 0; i < n; i++) pose.Rotation(i) = m_pose->Rotation(i);
}

void AnimSnapshot::TimeRange(float &start, float &end) const {
    start = 0.0f;
    // The held pose has no natural end. This long range counts in averages: a mixer's mean of 9999
    // and 2 s is 5000.5 s.
    end = 9999.0f;
}
