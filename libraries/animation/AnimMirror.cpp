/*
 * Poses its input straight into the caller's pose and then mirrors that pose in place. The pair
 * table decides which bones swap sides; other driven bones are reflected where they are. Evaluate
 * works from the cached parts mask, so UpdateParts must be called after the input's parts change.
 */
#include "libraries/animation/AnimMirror.h"

#include "libraries/animation/AnimPose.h"

namespace {

inline Quat Reflected(const Quat &q) { return Quat(q.x, -q.y, -q.z, q.w); }

}  // namespace

AnimMirror::AnimMirror(AnimOperand *input) : m_input(nullptr) { SetInput(input); }

void AnimMirror::SetInput(AnimOperand *input) {
    m_input = input;
    UpdateParts();
    Enable();
}

void AnimMirror::SetBoneMirrorPairs(int count, const BonePair *pairs) {
    // The table is not copied, so it must outlive its use here.
    m_pairs = pairs;
    m_numPairs = pairs ? count : 0;
    m_pairedBones = 0;
    for (int i = 0; i < m_numPairs; i++)
        if (pairs[i].first < 64 && pairs[i].second < 64)
            m_pairedBones |= uint64_t(1) << pairs[i].first | uint64_t(1) << pairs[i].second;
}

unsigned long AnimMirror::UpdateParts() { return m_parts = PartsOf(m_input); }

// A reflection through the x = 0 plane: the root moves to -x, left and right bones trade
// rotations, and every rotation turns the other way about y and z.
void AnimMirror::Evaluate(float t, AnimPose &pose) {
    if (!m_input) return;
    m_input->Evaluate(t, pose);
    if (!IsEnabled()) return;
    const uint64_t parts = m_parts;
    const int n = pose.m_numBones < 64 ? pose.m_numBones : 64;
    if (parts & 1) pose.m_translation.x = -pose.m_translation.x;
    for (int i = 0; i < m_numPairs; i++) {
        const int a = m_pairs[i].first, b = m_pairs[i].second;
        // A pair with only one driven side is skipped, as the swap would bring in a rotation the
        // input did not write.
        if (a >= n || b >= n || !(parts >> a & 1) || !(parts >> b & 1)) continue;
        const Quat qa = pose.Rotation(a);
        pose.Rotation(a) = Reflected(pose.Rotation(b));
        pose.Rotation(b) = Reflected(qa);
    }
    const uint64_t own = parts & ~m_pairedBones;
    for (int i = 0; i < n; i++)
        if (own >> i & 1) pose.Rotation(i) = Reflected(pose.Rotation(i));
}

void AnimMirror::TimeRange(float &start, float &end) const {
    if (m_input) {
        m_input->TimeRange(start, end);
    } else {
        // GetDuration passes in uninitialised floats, so both need a value even without an input.
        start = end = 0.0f;
    }
}

int AnimMirror::GetTranslateMode() const { return TranslateModeOf(m_input); }
