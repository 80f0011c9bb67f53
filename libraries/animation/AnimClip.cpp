/*
 * Reads and writes packed animation clips in place: a header, the position keys, then the rotation
 * keys. ClipLibrary has Validate check the records of a blob and hands out pointers into it, so
 * the blob must outlive them; the searches and Evaluate rely on those checks and do not repeat
 * them. Rotation keys carry no bone number. The first 2 x m_numCurves are a pair for each curve,
 * and a later key belongs to the curve whose latest key so far is the earliest, so the searches
 * must replay the stream from its start.
 */
#include "libraries/animation/AnimClip.h"

#include <bit>
#include <cstring>

#include "platform/ee/kernel.h"

const float AnimFrameTime::s_frameRate = 30.0f;
const float AnimFrameTime::s_framePeriod = 1.0f / 30.0f;

namespace {

constexpr int kMaxCurves = 64;

inline float FrameTime(int frame) { return (float)frame * AnimFrameTime::s_framePeriod; }

}  // namespace

void DecompressKey(const PosKeyVar &in, PosKeyFrame &out) {
    out.time = FrameTime(in.frame);
    out.position = (Vec3)in.position;
}

void DecompressKey(const RotKeyVar &in, RotKeyFrame &out) {
    out.time = FrameTime(in.frame);
    out.rotation = (Quat)in.rotation;
}

// On a tie the lower index wins. The order of the rotation stream depends on this, so a <= here
// would hand keys to the wrong curves.
int FindLowestTime(short *frames, int n) {
    int lowest = 0;
    for (int i = 1; i < n; i++)
        if (frames[i] < frames[lowest]) lowest = i;
    return lowest;
}

uint64_t AnimClip::GetBoneMask() const {
    uint64_t mask;
    // Copied as bytes because a record is only sure to be 2-byte aligned.
    std::memcpy(&mask, m_boneMask, sizeof mask);
    return mask;
}

float AnimClip::GetDuration() const { return (float)m_length * AnimFrameTime::s_framePeriod; }
float AnimClip::GetDistance() const { return (float)m_distance / 16.0f; }
float AnimClip::GetSpeed() const { return GetDistance() / GetDuration(); }

PosKeyVar *AnimClip::PosKeyFrames(int i) {
    return reinterpret_cast<PosKeyVar *>(reinterpret_cast<char *>(this) + sizeof(AnimClip)) + i;
}
const PosKeyVar *AnimClip::PosKeyFrames(int i) const {
    return reinterpret_cast<const PosKeyVar *>(reinterpret_cast<const char *>(this) + sizeof(AnimClip)) + i;
}
RotKeyVar *AnimClip::RotKeyFrames(int i) {
    return reinterpret_cast<RotKeyVar *>(reinterpret_cast<char *>(PosKeyFrames(m_numPosKeys))) + i;
}
const RotKeyVar *AnimClip::RotKeyFrames(int i) const {
    return reinterpret_cast<const RotKeyVar *>(reinterpret_cast<const char *>(PosKeyFrames(m_numPosKeys))) + i;
}

PosKeyIterator AnimClip::PosKeyBegin() const { return {PosKeyFrames(0), PosKeyFrames(m_numPosKeys)}; }
RotKeyIterator AnimClip::RotKeyBegin() const { return {RotKeyFrames(0), RotKeyFrames(m_numRotKeys)}; }

void AnimClip::GetTranslationKeyFrame(int i, PosKeyFrame &out) const { DecompressKey(*PosKeyFrames(i), out); }
void AnimClip::GetRotationKeyFrame(int i, RotKeyFrame &out) const { DecompressKey(*RotKeyFrames(i), out); }

void AnimClip::SetTranslationKeyFrame(int i, const PosKeyFrame &key) {
    if (i < 0 || i >= m_numPosKeys) return;
    PosKeyVar *k = PosKeyFrames(i);
    // Frame 7 as 7 / 30 s may come back a hair under 7, which the cast would cut to 6; the small
    // addend prevents that.
    k->frame = (int16_t)(int)(key.time * 30.0f + 0.001f);
    k->position = key.position;
}

void AnimClip::SetRotationKeyFrame(int i, const RotKeyFrame &key) {
    if (i < 0 || i >= m_numRotKeys) return;
    RotKeyVar *k = RotKeyFrames(i);
    k->frame = (int16_t)(int)(key.time * 30.0f + 0.001f);
    k->rotation = key.rotation;
}

// Moves no keys. The rotation keys are found from the end of the position keys, so a new position
// count changes where they are read and written: set the counts before the keys.
void AnimClip::SetNumKeys(int pos, int rot) {
    m_numPosKeys = (int16_t)pos;
    m_numRotKeys = (int16_t)rot;
}

void AnimClip::SetDistance(float inches) { m_distance = toFixed16(inches, 16.0f); }

int AnimClip::BoneCurveIndex(int bone) const {
    if (bone < 0 || bone >= 64) return -1;
    uint64_t mask = GetBoneMask();
    if (!(mask >> bone & 1)) return -1;
    // Counts the mask bits below the bone: with bones 0, 1 and 3 animated, bone 3 has curve 2 and
    // bone 2 has none.
    return std::popcount(mask & ((uint64_t(1) << bone) - 1));
}

// The last key at or before t's frame; -1 when t is before the first key or there are no keys.
int AnimClip::FindKeyFramePos(float t) const {
    int f = AnimFrameTime::ToFrame(t);
    for (int i = 0; i < m_numPosKeys; i++)
        if (PosKeyFrames(i)->frame > f) return i - 1;
    return m_numPosKeys - 1;
}

void AnimClip::FindKeyFramePos(float t, int &a, int &b) const {
    a = FindKeyFramePos(t);
    b = a == m_numPosKeys - 1 ? a : a + 1;
}

// Finds the keys on either side of t for one bone. Say curves 0 and 1 have their second keys at
// frames 5 and 10. Key 4 then belongs to curve 0, whose latest key is earlier; if it lies at frame
// 12, key 5 belongs to curve 1. Curve 0 at frame 8 gets keys 1 and 4.
void AnimClip::FindKeyFrameRot(float t, int bone, int &a, int &b) const {
    int c = BoneCurveIndex(bone);
    if (c < 0) {
        a = b = -1;
        return;
    }
    const int K = m_numCurves;
    const short f = AnimFrameTime::ToFrame(t);
    short latest[kMaxCurves];
    for (int j = 0; j < K; j++) latest[j] = RotKeyFrames(2 * j + 1)->frame;

    if (f < latest[c]) {
        a = 2 * c;
        b = 2 * c + 1;
        return;
    }
    if (f == latest[c]) {
        a = b = 2 * c + 1;
        return;
    }
    a = 2 * c + 1;
    for (int k = 2 * K; k < m_numRotKeys; k++) {
        const short fk = RotKeyFrames(k)->frame;
        const int owner = FindLowestTime(latest, K);
        if (owner == c) {
            if (f < fk) {
                b = k;
                return;
            }
            a = k;
        }
        latest[owner] = fk;
    }
    b = a;
}

// Settles all curves in one walk of the stream, where the search above needs a walk for each bone.
// a and b are indexed by curve, not by bone, and need m_numCurves entries.
void AnimClip::FindKeyFrameRot(float t, int *a, int *b) const {
    const int K = m_numCurves;
    const short f = AnimFrameTime::ToFrame(t);
    short latest[kMaxCurves];
    uint64_t open = 0;  // curves the stream walk still has to settle
    for (int c = 0; c < K; c++) {
        latest[c] = RotKeyFrames(2 * c + 1)->frame;
        if (f < latest[c]) {
            a[c] = 2 * c;
            b[c] = 2 * c + 1;
        } else {
            a[c] = b[c] = 2 * c + 1;
            if (f > latest[c]) open |= uint64_t(1) << c;
        }
    }
    for (int k = 2 * K; k < m_numRotKeys && open; k++) {
        const short fk = RotKeyFrames(k)->frame;
        const int owner = FindLowestTime(latest, K);
        // Must come before the skip: a settled curve still owns keys in the stream, and its latest
        // time helps decide who owns the next one.
        latest[owner] = fk;
        if (!(open >> owner & 1)) continue;
        // Both ends sit on k until a later key turns up, so a curve whose keys run out holds its
        // last one.
        if (fk <= f) {
            a[owner] = b[owner] = k;
        } else {
            b[owner] = k;
            open &= ~(uint64_t(1) << owner);
        }
    }
}

int AnimClip::FindKeyFrameRot(float t, int bone) const {
    int a, b;
    FindKeyFrameRot(t, bone, a, b);
    return a;
}

void AnimClip::Evaluate(float t, Vec3 &out) const {
    if (m_numPosKeys <= 0) {
        out = Vec3::ZERO;
        return;
    }
    int a, b;
    FindKeyFramePos(t, a, b);
    if (a < 0) a = b = 0;  // before the first key: the clip's start
    PosKeyFrame ka, kb;
    GetTranslationKeyFrame(a, ka);
    GetTranslationKeyFrame(b, kb);
    // Before the first key and from the last key on, both ends are the same key and there is no
    // interval to divide by.
    if (ka.time < kb.time) {
        const float u = (t - ka.time) / (kb.time - ka.time);
        out = ka.position + (kb.position - ka.position) * u;
    } else {
        out = ka.position;
    }
}

namespace {

Quat InterpolateKeys(const AnimClip &clip, float t, int a, int b) {
    RotKeyFrame ka, kb;
    clip.GetRotationKeyFrame(a, ka);
    clip.GetRotationKeyFrame(b, kb);
    if (ka.time < kb.time) return ka.rotation.slerp((t - ka.time) / (kb.time - ka.time), kb.rotation);
    return ka.rotation;
}

}  // namespace

void AnimClip::Evaluate(float t, int bone, Quat &out) const {
    if (t > GetDuration()) t = GetDuration();
    int a, b;
    FindKeyFrameRot(t, bone, a, b);
    out = a < 0 ? Quat() : InterpolateKeys(*this, t, a, b);
}

void AnimClip::Evaluate(float t, Quat *out, int bones) const {
    if (t > GetDuration()) t = GetDuration();
    int a[kMaxCurves], b[kMaxCurves];
    FindKeyFrameRot(t, a, b);
    for (int i = 0; i < bones; i++) {
        const int c = BoneCurveIndex(i);
        out[i] = c < 0 ? Quat() : InterpolateKeys(*this, t, a[c], b[c]);
    }
}

void AnimClip::Evaluate(float t, Quat *out) const {
    const uint64_t mask = GetBoneMask();
    // One past the highest animated bone: with bones 0, 1 and 3 animated, four entries are
    // written, and out must have room for them.
    Evaluate(t, out, mask ? 64 - std::countl_zero(mask) : 0);
}

// A key's x and z are the whole movement from it to the next key. With keys at frames 0, 10 and
// 20, the span from frame 5 to 15 takes half of key 0 and half of key 1; intervals wholly inside a
// span count in full.
void AnimClip::AddVelocityKeys(float lo, float hi, Vec3 &out) const {
    const int last = m_numPosKeys - 1;
    int a0 = FindKeyFramePos(lo), j0 = FindKeyFramePos(hi);
    if (a0 < 0) a0 = 0;
    if (j0 < 0) j0 = 0;
    PosKeyFrame ka, kn;
    // Reads key i + 1, so it must not be called for the last key; the tests against last keep to
    // that.
    auto fraction = [&](int i, float t, PosKeyFrame &key) {
        GetTranslationKeyFrame(i, key);
        GetTranslationKeyFrame(i + 1, kn);
        return (t - key.time) / (kn.time - key.time);
    };
    if (a0 == last) {
        GetTranslationKeyFrame(a0, ka);
        out.x += ka.position.x;
        out.z += ka.position.z;
        return;
    }
    if (a0 == j0) {
        const float d = fraction(j0, hi, ka) - fraction(a0, lo, ka);
        out.x += ka.position.x * d;
        out.z += ka.position.z * d;
        return;
    }
    const float after = 1.0f - fraction(a0, lo, ka);
    out.x += ka.position.x * after;
    out.z += ka.position.z * after;
    for (int i = a0 + 1; i < j0; i++) {
        GetTranslationKeyFrame(i, ka);
        out.x += ka.position.x;
        out.z += ka.position.z;
    }
    if (j0 < last) {  // hi at the last key has nothing of its interval before it
        const float before = fraction(j0, hi, ka);
        out.x += ka.position.x * before;
        out.z += ka.position.z * before;
    }
}

// The times may come in either order and are clamped to the clip. x and z are movement over the
// span, but y is the height at the later time, not a difference.
Vec3 AnimClip::CalcTranslation(float t0, float t1) const {
    const float duration = GetDuration();
    float lo = t0 < t1 ? t0 : t1;
    float hi = t0 < t1 ? t1 : t0;
    if (lo < 0.0f) lo = 0.0f;
    if (hi < 0.0f) hi = 0.0f;
    if (lo > duration) lo = duration;
    if (hi > duration) hi = duration;

    Vec3 out = Vec3::ZERO;
    if (m_numPosKeys <= 0) return out;
    switch (m_translateByte) {
    case PositionKeys:
    case PositionKeysAlt:
        Evaluate(hi, out);
        if (lo > 0.0f) {
            Vec3 start;
            Evaluate(lo, start);
            out.x -= start.x;
            out.z -= start.z;
        }
        return out;
    case VelocityKeys: {
        Vec3 at;
        Evaluate(hi, at);
        out.y = at.y;
        AddVelocityKeys(lo, hi, out);
        return out;
    }
    case SpeedKeys:
        Evaluate(hi, out);
        // With a distance of 60 inches over 2 seconds, a span of half a second starts z at 15; the
        // velocity keys are added on top.
        out.z = GetDistance() / duration * (hi - lo);
        AddVelocityKeys(lo, hi, out);
        return out;
    default:
        return out;
    }
}

Vec3 AnimClip::CalcTranslation(int f0, int f1) const {
    // The frames carry 12 fraction bits: 61440 is frame 15, or 0.5 s.
    return CalcTranslation((float)f0 / 4096.0f / 30.0f, (float)f1 / 4096.0f / 30.0f);
}

// Returns null for a record that passes, else the reason. The size is tested before the header is
// read, and the counts before the keys are walked.
const char *AnimClip::Validate(const void *record, uint32_t bytes) {
    if (bytes < sizeof(AnimClip)) return "record header cut short";
    if ((uintptr_t)record & 1) return "record not 2-byte aligned";
    const AnimClip &clip = *static_cast<const AnimClip *>(record);
    const uint64_t mask = clip.GetBoneMask();
    const int K = clip.m_numCurves, P = clip.m_numPosKeys, R = clip.m_numRotKeys, L = clip.m_length;
    // Also holds K to at most 64, the size of the latest arrays here and in the searches.
    if (K != std::popcount(mask)) return "curve count differs from the bone mask";
    if (L <= 0) return "length is not positive";
    if (P < 0 || R < 0) return "negative key count";
    if (sizeof(AnimClip) + 8u * P + 10u * R > bytes) return "key arrays run past the library";
    if ((mask & 1) && P < 2) return "root curve without two position keys";
    if (P == 1) return "a single position key";
    for (int i = 0; i < P; i++) {
        const int f = clip.PosKeyFrames(i)->frame;
        // Strictly rising frames leave no interval of zero length for AddVelocityKeys to divide
        // by.
        if (i == 0 ? f != 0 : f <= clip.PosKeyFrames(i - 1)->frame) return "position keys out of order";
        if (i == P - 1 && f != L) return "position keys do not end at the clip's end";
    }
    if (R < 2 * K) return "a curve with fewer than two keys";
    short latest[kMaxCurves];
    for (int c = 0; c < K; c++) {
        if (clip.RotKeyFrames(2 * c)->frame != 0) return "a curve does not start at frame 0";
        latest[c] = clip.RotKeyFrames(2 * c + 1)->frame;
        if (latest[c] <= 0 || latest[c] > L) return "rotation keys out of order";
    }
    // Replays the owner rule of the searches. The owner is the curve that has got least far, so if
    // it has already reached L, all the others have too and the key belongs to none.
    for (int k = 2 * K; k < R; k++) {
        const int owner = FindLowestTime(latest, K);
        const short f = clip.RotKeyFrames(k)->frame;
        if (latest[owner] >= L) return "rotation keys beyond every curve's end";
        if (f <= latest[owner] || f > L) return "rotation keys out of stream order";
        latest[owner] = f;
    }
    for (int c = 0; c < K; c++)
        if (latest[c] != L) return "a curve does not end at the clip's end";
    return nullptr;
}

// The blob opens with a 16-bit type, a 16-bit clip count and four bytes that are not read here;
// then comes a 32-bit offset for each clip, counted from the blob's start. Three clips need at
// least 20 bytes.
ClipLibrary::ClipLibrary(void *blob, uint32_t bytes) {
    char *base = static_cast<char *>(blob);
    if (!base || bytes < 8 || ((uintptr_t)base & 1)) {
        scePrintf("ClipLibrary: clip library missing or cut short\n");
        return;
    }
    int16_t type, count;
    std::memcpy(&type, base, 2);
    std::memcpy(&count, base + 2, 2);
    if (count < 0 || 8u + 4u * (uint32_t)count > bytes) {
        scePrintf("ClipLibrary: clip count %d does not fit the library\n", count);
        return;
    }
    m_modelType = type;
    m_valid = true;
    m_clips.assign(count, nullptr);
    for (int i = 0; i < count; i++) {
        uint32_t offset;
        std::memcpy(&offset, base + 8 + 4 * i, 4);
        const char *why = offset >= bytes ? "offset outside the library" : AnimClip::Validate(base + offset, bytes - offset);
        // A refused clip leaves null in its slot, so the other clips keep their ids and the
        // library stays valid. Callers of GetAnimationClip must expect null even for an id in
        // range.
        if (why) {
            scePrintf("ClipLibrary: clip %d refused: %s\n", i, why);
            continue;
        }
        m_clips[i] = reinterpret_cast<AnimClip *>(base + offset);
    }
}

AnimClip *ClipLibrary::GetAnimationClip(short id) const {
    if (id < 0 || id >= (int)m_clips.size()) return nullptr;
    return m_clips[id];
}
