// GS register values as the render back end keeps them in main memory.
#pragma once

#include <cstdint>

#include "platform/gs/regs.h"

// Replaces the field n bits wide at bit lo of a register value.
inline void gsSetField(uint64_t &reg, unsigned lo, unsigned n, uint64_t value) {
  reg = (reg & ~gs::put(~uint64_t(0), lo, n)) | gs::put(value, lo, n);
}
