/*
 * Mixes the poses of two animation operands while a weight moves from the first to the second.
 * This needs both operands and the blend enabled; otherwise Evaluate passes the call to a single
 * operand, the first if it is set. Start fixes where in each operand the fade begins, and Evaluate
 * works out the rest from the second operand's time.
 */
#include "libraries/animation/AnimBlend.h"

#include "libraries/animation/AnimPose.h"
#include "libraries/math/Mat3.h"
#include "libraries/math/mathlib.h"

AnimBlend::AnimBlend(AnimOperand *first, AnimOperand *second) : m_first(first), m_second(second) {
    Enable();
    UpdateParts();
}

// Losing an operand turns the blend off, but setting it again does not turn it back on: call
// Enable, then UpdateParts, whose answer depends on the enabled state.
void AnimBlend::SetFirstOperand(AnimOperand *first) {
    m_first = first;
    if (!(m_first && m_second)) Disable();
    UpdateParts();
}

void AnimBlend::SetOperands(AnimOperand *first, AnimOperand *second) {
    m_first = first;
    m_second = second;
    if (!(m_first && m_second)) Disable();
    UpdateParts();
}

void AnimBlend::Enable() { m_enabled = m_first && m_second; }

void AnimBlend::Start(float length, bool firstLoops, float firstStart, float secondStart) {
    float lo, hi;
    m_length = length;
    m_firstLoops = firstLoops;
    m_firstStart = firstStart;
    m_secondStart = secondStart;
    if (m_first) {
        m_first->TimeRange(lo, hi);
        m_firstStart = clamp(firstStart, lo, hi);
    }
    if (m_second) {
        m_second->TimeRange(lo, hi);
        m_secondStart = clamp(secondStart, lo, hi);
    }
}

unsigned long AnimBlend::UpdateParts() {
    if (IsEnabled())
        m_parts = PartsOf(m_first) | PartsOf(m_second);
    else
        m_parts = m_first ? PartsOf(m_first) : PartsOf(m_second);
    return m_parts;
}

void AnimBlend::Evaluate(float t, AnimPose &pose) {
    if (!IsEnabled()) {
        if (AnimOperand *only = m_first ? m_first : m_second) only->Evaluate(t, pose);
        return;
    }
    // t runs on the second operand's clock. If that has wrapped since the start, d is negative and
    // whole durations are added back: start 0.9, duration 1.0 and t 0.1 give -0.8, then 0.2
    // elapsed.
    float d = t - m_secondStart;
    const float secondDuration = m_second->GetDuration();
    if (secondDuration > 0.0f)
        while (d < 0.0f) d += secondDuration;
    else if (d < 0.0f)
        d = 0.0f;
    float t1 = m_firstStart + d;
    const float firstDuration = m_first->GetDuration();
    if (m_firstLoops && t1 > firstDuration) t1 -= firstDuration;

    // An operand without the root leaves the translation the pose already has.
    ScratchPose a, b;
    a->m_translation = b->m_translation = pose.m_translation;
    m_first->Evaluate(t1, *a);
    m_second->Evaluate(t, *b);
    const unsigned long partsA = m_first->m_parts, partsB = m_second->m_parts;

    // 0.2 elapsed of a length of 0.4 is an even mix; a length of 0 goes straight to the second
    // operand and avoids the division.
    if (m_autoWeight) m_weight = m_length > 0.0f ? d / m_length : 1.0f;
    const float w = clamp(m_weight, 0.0f, 1.0f);

    const bool rootA = partsA & 1, rootB = partsB & 1;
    Mat3 orient;
    if (m_segueOrient && rootA) {
        // The first operand's root is turned before anything is mixed, so the fade starts from the
        // turned pose.
        m_segueOrient->extractMatrix(orient);
        a->m_translation = a->m_translation * orient;
    }
    const Vec3 &ta = a->m_translation, &tb = b->m_translation;
    switch (m_translationRule) {
    // Here and in the next rule only the height is blended; x and z come whole from one operand.
    case TranslationFirst:
        pose.m_translation = Vec3(ta.x, ta.y + (tb.y - ta.y) * w, ta.z);
        break;
    case TranslationSecond:
        pose.m_translation = Vec3(tb.x, ta.y + (tb.y - ta.y) * w, tb.z);
        break;
    default:
        if (rootA && rootB)
            pose.m_translation = ta + (tb - ta) * w;
        else if (rootA)
            pose.m_translation = ta;
        else if (rootB)
            pose.m_translation = tb;
        break;
    }
    if (m_segueOrient && rootA) a->Rotation(0) = *m_segueOrient * a->Rotation(0);

    const int n = pose.m_numBones;
    // The part masks hold one bit a bone. A bone in neither operand keeps the rotation the pose
    // came with.
    for (int i = 0; i < n && i < 64; i++) {
        const bool inA = partsA >> i & 1, inB = partsB >> i & 1;
        if (inA && inB)
            pose.Rotation(i) = a->Rotation(i).slerpex(w, b->Rotation(i));
        else if (inA)
            pose.Rotation(i) = a->Rotation(i);
        else if (inB)
            pose.Rotation(i) = b->Rotation(i);
    }
}

void AnimBlend::TimeRange(float &start, float &end) const {
    start = 100000.0f;
    end = 0.0f;
    ExpandRange(start, end, m_first, 0.0f);
    ExpandRange(start, end, m_second, m_firstStart);
}

int AnimBlend::GetTranslateMode() const {
    return m_translationRule == TranslationSecond ? TranslateModeOf(m_second) : TranslateModeOf(m_first);
}
