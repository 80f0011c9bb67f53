/*
 * Blends several operands into one pose, bone by bone, as a running weighted average. AddLayer
 * fills a slot and refreshes the parts mask and duration; Evaluate then poses each operand into a
 * scratch pose and folds its masked bones into the output in slot order. While enabled it needs an
 * active AnimPoseStack. Enable and Disable only set a flag, so UpdateParts must follow them to
 * bring the mask into step.
 */
#include "libraries/animation/AnimComposite.h"

#include "libraries/animation/AnimPose.h"
#include "libraries/math/mathlib.h"

AnimComposite::AnimComposite(int layers) { m_layers.reserve(layers > 0 ? layers : 0); }

void AnimComposite::AddLayer(int i, AnimOperand *operand, unsigned long mask, const char *weights, float time) {
    if (i < 0) return;
    // Adding slot 2 to an empty list leaves slots 0 and 1 without operands, and evaluation skips
    // those.
    if ((int)m_layers.size() <= i) m_layers.resize(i + 1);
    m_layers[i] = Layer{operand, mask, weights, time, 1.0f};
    UpdateParts();
    float start, end;
    m_duration = 0.0f;
    for (size_t j = 0; j < m_layers.size(); j++) {
        if (!m_layers[j].operand) continue;
        m_layers[j].operand->TimeRange(start, end);
        if (j == 0)
            m_duration = end;
        else if (end + time > m_duration)
            m_duration = end + time;
    }
}

void AnimComposite::SetTime(int i, float time) {
    if (i >= 0 && i < (int)m_layers.size() && m_layers[i].operand) m_layers[i].time = time;
}

void AnimComposite::SetTimeWarp(int i, float warp) {
    if (i >= 0 && i < (int)m_layers.size() && m_layers[i].operand) m_layers[i].timeWarp = warp;
}

unsigned long AnimComposite::UpdateParts() {
    if (IsEnabled()) {
        m_parts = 0;
        for (const Layer &l : m_layers) m_parts |= PartsOf(l.operand);
    } else {
        m_parts = m_layers.empty() ? 0 : PartsOf(m_layers[0].operand);
    }
    return m_parts;
}

void AnimComposite::Evaluate(float t, AnimPose &pose) {
    // When disabled, slot 0 plays alone at t, without its mask, weights, time or warp.
    if (!IsEnabled()) {
        if (!m_layers.empty() && m_layers[0].operand) m_layers[0].operand->Evaluate(t, pose);
        return;
    }
    const int n = pose.m_numBones < 64 ? pose.m_numBones : 64;
    float accumulated[64] = {};
    bool first = true;
    ScratchPose scratch;
    scratch->m_translation = pose.m_translation;  // kept when the first layer drives no root
    for (const Layer &layer : m_layers) {
        if (!layer.operand) continue;
        const float lt = clamp((layer.time >= 0.0f ? layer.time : t) * layer.timeWarp, 0.0f, m_duration);
        layer.operand->Evaluate(lt, *scratch);
        if (first) pose.m_translation = scratch->m_translation;
        first = false;
        const uint64_t bones = layer.operand->m_parts & layer.mask;
        const char *weight = layer.weights;
        // The weight bytes are packed: with bones 0, 1 and 3 driven, bone 3 uses the third byte,
        // so the pointer moves only on a driven bone.
        for (int i = 0; i < n; i++) {
            if (!(bones >> i & 1)) continue;
            const float p = weight ? (signed char)*weight++ * 0.01f : 1.0f;
            // Weights of 60 then 40 give the second layer 0.4 / (0.6 + 0.4) = 0.4. While the sum
            // is zero the rotation is copied, so a first layer of weight 0 is replaced outright by
            // the next.
            if (accumulated[i] == 0.0f)
                pose.Rotation(i) = scratch->Rotation(i);
            else if (p > 0.0f)
                pose.Rotation(i) = pose.Rotation(i).slerp(p / (accumulated[i] + p), scratch->Rotation(i));
            accumulated[i] += p;
        }
    }
}

void AnimComposite::TimeRange(float &start, float &end) const {
    start = 0.0f;
    end = m_duration;
}

int AnimComposite::GetTranslateMode() const {
    return m_layers.empty() ? 0 : TranslateModeOf(m_layers[0].operand);
}
