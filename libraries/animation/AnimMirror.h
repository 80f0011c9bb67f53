#pragma once
// The left/right mirror operand and the bone pairs it swaps.

#include <cstdint>

#include "libraries/animation/AnimOperand.h"

struct AnimPose;

struct BonePair {
    uint8_t first;
    uint8_t second;
};

// Turns a right-handed pose into its left-handed twin; passes the input through when disabled.
class AnimMirror : public AnimOperand {
public:
    explicit AnimMirror(AnimOperand *input);

    void SetInput(AnimOperand *input);
    void SetBoneMirrorPairs(int count, const BonePair *pairs);

    unsigned long UpdateParts() override;
    void Evaluate(float t, AnimPose &pose) override;
    void TimeRange(float &start, float &end) const override;
    int GetTranslateMode() const override;

    AnimOperand *m_input;
    const BonePair *m_pairs = nullptr;
    int32_t m_numPairs = 0;
    uint64_t m_pairedBones = 0;
};
