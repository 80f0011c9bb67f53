/*
 * Derives durations and combined ranges from each operand's TimeRange; ExpandRange only widens, so
 * lo and hi must be initialised by the caller.
 */
#include "libraries/animation/AnimOperand.h"

float AnimOperand::GetDuration() const {
    float start, end;
    TimeRange(start, end);
    return end - start;
}

void AnimOperand::ExpandRange(float &lo, float &hi, AnimOperand *op, float offset) const {
    if (!op || !op->IsEnabled()) return;
    float start, end;
    op->TimeRange(start, end);
    if (start + offset < lo) lo = start + offset;
    if (end + offset > hi) hi = end + offset;
}
