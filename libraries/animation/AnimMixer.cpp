/*
 * Averages its channels into one pose, scaling time so that clips of different lengths finish
 * together. Add the channels first and call SetDuration after them: AddChannel resets a channel's
 * scale to 1, and an enabled mixer caps time at m_duration, which starts at 0. Evaluate zeroes
 * m_accumulated and then calls Blend per channel, so the running weight carries over between those
 * calls.
 */
#include "libraries/animation/AnimMixer.h"

#include "libraries/animation/AnimPose.h"

AnimMixer::AnimMixer(int channels) { m_channels.reserve(channels > 0 ? channels : 0); }

void AnimMixer::AddChannel(int i, AnimOperand *operand) {
    if (i < 0) return;
    if ((int)m_channels.size() <= i) m_channels.resize(i + 1);
    m_channels[i] = Channel{operand, 1.0f, 1.0f};
    UpdateParts();
}

// With fewer than two channels the mixer ends up disabled and the default channel plays alone. The
// base Enable is not virtual, so a call through an AnimOperand pointer skips this count check.
void AnimMixer::Enable() { m_enabled = m_channels.size() >= 2; }

void AnimMixer::SetDefault(int i) {
    if (i >= 0 && i < (int)m_channels.size()) m_default = i;
}

void AnimMixer::SetDuration(float duration) {
    if (duration == 0.0f && !m_channels.empty()) {
        float sum = 0.0f;
        for (const Channel &c : m_channels)
            if (c.operand) sum += c.operand->GetDuration();
        duration = sum / (float)m_channels.size();
    }
    m_duration = duration;
    if (duration <= 0.0f) return;  // nothing to normalise against: keep the scales
    // Durations of 1 and 3 s have a mean of 2 and give scales of 0.5 and 1.5, so at t = 2 both
    // clips are at their ends.
    for (Channel &c : m_channels)
        if (c.operand) c.timeScale = c.operand->GetDuration() / duration;
}

void AnimMixer::Blend(float w, unsigned long mask, AnimPose &source, AnimPose &dest) {
    const bool first = m_accumulated == 0.0f;
    // Weights 1, 1 and 2 give f = 1, 1/2 and 2/4, which leaves final shares of 1/4, 1/4 and 1/2.
    const float f = first ? 1.0f : w / (m_accumulated + w);
    if (mask & 1) {
        if (first)
            dest.m_translation = source.m_translation;
        else
            dest.m_translation += (source.m_translation - dest.m_translation) * f;
    }
    const int n = dest.m_numBones;
    for (int i = 0; i < n && i < 64; i++) {
        if (!(mask >> i & 1)) continue;
        dest.Rotation(i) = first ? source.Rotation(i) : dest.Rotation(i).slerpex(f, source.Rotation(i));
    }
    m_accumulated += w;
}

unsigned long AnimMixer::UpdateParts() {
    if (IsEnabled()) {
        m_parts = 0;
        for (const Channel &c : m_channels) m_parts |= PartsOf(c.operand);
    } else {
        m_parts = m_default < (int)m_channels.size() ? PartsOf(m_channels[m_default].operand) : 0;
    }
    return m_parts;
}

void AnimMixer::Evaluate(float t, AnimPose &pose) {
    if (!IsEnabled()) {
        if (m_default < (int)m_channels.size() && m_channels[m_default].operand)
            m_channels[m_default].operand->Evaluate(t, pose);
        return;
    }
    if (t > m_duration) t = m_duration;
    m_accumulated = 0.0f;
    ScratchPose scratch;
    for (const Channel &c : m_channels) {
        if (!c.operand) continue;
        c.operand->Evaluate(t * c.timeScale, *scratch);
        // The scratch pose is not cleared between channels; the operand's mask keeps leftover
        // bones out of the mix.
        Blend(c.weight, c.operand->m_parts, *scratch, pose);
    }
}

void AnimMixer::TimeRange(float &start, float &end) const {
    start = 0.0f;
    end = m_duration;
}

int AnimMixer::GetTranslateMode() const {
    int mode = 0;
    bool found = false;
    // The first channel that drives the root sets the mode, but a position mode gives way to a
    // later speed channel: position, velocity, speed yields speed.
    for (const Channel &c : m_channels) {
        if (!c.operand || !(c.operand->m_parts & 1)) continue;
        const int m = c.operand->GetTranslateMode();
        if (!found) {
            mode = m;
            found = true;
            if (mode != TranslatePosition) break;
        } else if (m == TranslateSpeed) {
            mode = TranslateSpeed;
            break;
        }
    }
    return mode;
}
