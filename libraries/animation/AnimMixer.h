#pragma once
// The weighted mixer operand.

#include <cstdint>
#include <vector>

#include "libraries/animation/AnimOperand.h"

struct AnimPose;

// Averages weighted channels whose clips have different lengths on one normalised duration.
class AnimMixer : public AnimOperand {
public:
    struct Channel {
        AnimOperand *operand = nullptr;
        float weight = 1.0f;
        float timeScale = 1.0f;
    };

    explicit AnimMixer(int channels);

    void AddChannel(int i, AnimOperand *operand);
    void Enable();
    void SetDefault(int i);
    // 0 means the mean of the channel operands' durations.
    void SetDuration(float duration);
    // A running weighted average: mixes `source` into `dest` by w against the weight so far.
    void Blend(float w, unsigned long mask, AnimPose &source, AnimPose &dest);

    unsigned long UpdateParts() override;
    void Evaluate(float t, AnimPose &pose) override;
    void TimeRange(float &start, float &end) const override;
    int GetTranslateMode() const override;

    std::vector<Channel> m_channels;
    int32_t m_default = 0;
    float m_accumulated = 0.0f;
    float m_duration = 0.0f;
};
