#pragma once
// The per-bone layered composite operand.

#include <cstdint>
#include <vector>

#include "libraries/animation/AnimOperand.h"

struct AnimPose;

// Layers operands bone by bone with per-bone percentages and per-layer times.
class AnimComposite : public AnimOperand {
public:
    struct Layer {
        AnimOperand *operand = nullptr;
        uint64_t mask = 0xffffffffu;
        const char *weights = nullptr;  // one percentage byte per driven bone of the mask
        float time = 0.0f;              // negative: follow the composite's time
        float timeWarp = 1.0f;
    };

    explicit AnimComposite(int layers);

    void AddLayer(int i, AnimOperand *operand, unsigned long mask, const char *weights, float time);
    void SetTime(int i, float time);
    void SetTimeWarp(int i, float warp);

    unsigned long UpdateParts() override;
    void Evaluate(float t, AnimPose &pose) override;
    void TimeRange(float &start, float &end) const override;
    int GetTranslateMode() const override;

    std::vector<Layer> m_layers;
    float m_duration = 0.0f;
};
