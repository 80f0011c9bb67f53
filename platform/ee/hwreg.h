// The main processor's hardware registers (console addresses 0x10000000 to 0x1000FFFF).
//
// On the console they are memory mapped. Here each unit claims the address range it decodes at
// start-up, and code reads and writes registers through hwRead32 / hwWrite32, so that writing a
// channel's start bit can run the transfer it starts. Registers are 32 bits wide and word aligned.
#pragma once
#include <cstdint>

namespace ee {

uint32_t hwRead32(uint32_t addr);
void hwWrite32(uint32_t addr, uint32_t value);

using HwReadFn = uint32_t (*)(uint32_t addr);
using HwWriteFn = void (*)(uint32_t addr, uint32_t value);

// Claims [base, base + size) for a unit; safe to call during static construction. Addresses that no
// unit claims read as 0, ignore writes and are reported once each.
void mapHwRegisters(uint32_t base, uint32_t size, HwReadFn read, HwWriteFn write);

// Registers a unit's range from a file-scope static.
struct HwRegisterRange {
  HwRegisterRange(uint32_t base, uint32_t size, HwReadFn read, HwWriteFn write) {
    mapHwRegisters(base, size, read, write);
  }
};

}  // namespace ee
