#pragma once
// The cross-fade operand. Like every inner operand it takes its scratch poses from
// AnimPoseStack::s_activeStack.

#include <cstdint>

#include "libraries/animation/AnimOperand.h"
#include "libraries/math/Quat.h"

struct AnimPose;

// Cross-fades from the first operand (blending out) into the second over the blend length.
class AnimBlend : public AnimOperand {
public:
    enum TranslationRule { TranslationFirst = 0, TranslationSecond = 1, TranslationMixed = 2 };

    AnimBlend(AnimOperand *first, AnimOperand *second);

    void SetFirstOperand(AnimOperand *first);
    void SetOperands(AnimOperand *first, AnimOperand *second);
    void Enable();
    // (length, first loops, first start time, second start time); start times are clamped into
    // their operands' time ranges.
    void Start(float length, bool firstLoops, float firstStart, float secondStart);

    unsigned long UpdateParts() override;
    void Evaluate(float t, AnimPose &pose) override;
    void TimeRange(float &start, float &end) const override;
    int GetTranslateMode() const override;

    AnimOperand *m_first;
    AnimOperand *m_second;
    int32_t m_autoWeight = 0;
    int32_t m_translationRule = TranslationMixed;
    int32_t m_firstLoops = 0;
    float m_weight = 0.0f;
    float m_firstStart = 0.0f;
    float m_secondStart = 0.0f;
    float m_length = 0.0f;
    Quat *m_segueOrient = nullptr;  // applied to the first operand's root; null = none
};
