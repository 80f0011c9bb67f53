#pragma once
// The operand tree: leaves play clips or hold captured poses, inner nodes blend, mix, layer and
// mirror their inputs. Every operand writes only the bones of its parts mask.

#include <cstdint>

struct AnimPose;

// What an operand's root translation means and how the body is placed from it.
enum TranslateMode {
    TranslatePosition = 0,       // position relative to the clip start
    TranslateVelocity = 1,       // velocity, inches per second
    TranslateSpeed = 2,          // x/z offset on top of travel at the body's speed
    TranslatePositionNoYaw = 3,  // position, heading not taken from the root
};

class AnimOperand {
public:
    explicit AnimOperand(unsigned long parts = 0) : m_parts(parts) {}
    virtual ~AnimOperand() = default;

    // Recomputes and returns the parts mask (bit i: the operand drives bone i).
    virtual unsigned long UpdateParts() { return m_parts; }
    // Writes the pose at time t (seconds); bones outside the parts mask are left as they are.
    virtual void Evaluate(float t, AnimPose &pose) = 0;
    virtual void TimeRange(float &start, float &end) const = 0;
    virtual int GetTranslateMode() const = 0;

    void SelectParts(unsigned long parts) { m_parts = parts; }
    unsigned long GetParts() const { return m_parts; }
    float GetDuration() const;
    // Widens [lo, hi] to cover op's time range shifted by offset, when op exists and is enabled.
    void ExpandRange(float &lo, float &hi, AnimOperand *op, float offset) const;

    void Enable() { m_enabled = 1; }
    void Disable() { m_enabled = 0; }
    bool IsEnabled() const { return m_enabled != 0; }

    unsigned long m_parts;
    int32_t m_enabled = 1;
};

// Parts of an operand that may be missing.
inline unsigned long PartsOf(AnimOperand *op) { return op ? op->UpdateParts() : 0; }
inline int TranslateModeOf(const AnimOperand *op) { return op ? op->GetTranslateMode() : 0; }
