// The main processor's hardware timers 0 and 1, on the hardware-register bus.
//
// Each timer is a block of four registers, 0x10 bytes apart: the 16-bit counter, the mode, the
// compare value and the hold value. The counters count from the virtual vertical-blank clock: the bus
// clock (147.456 MHz), the bus clock / 16 or / 256, or the horizontal blank (262.5 lines a field), so
// they advance only when a field ends. Gating by the blanking signals is not modelled (a gated timer
// counts as an ungated one), no interrupt is raised (the compare and overflow flags are), and the hold
// register keeps what was written to it.
#pragma once
#include <cstdint>

namespace ee {

constexpr uint32_t kTimer0Base = 0x10000000;
constexpr uint32_t kTimer1Base = 0x10000800;
constexpr uint32_t kTimerBlockBytes = 0x40;

// Registers, from a timer's base.
constexpr uint32_t kTimerCount = 0x00;
constexpr uint32_t kTimerMode = 0x10;
constexpr uint32_t kTimerComp = 0x20;
constexpr uint32_t kTimerHold = 0x30;

// Mode bits.
constexpr uint32_t kTimerClockMask = 0x3;  // 0 bus clock, 1 bus clock / 16, 2 bus clock / 256, 3 h-blank
constexpr uint32_t kTimerGate = 0x4;
constexpr uint32_t kTimerGateSelect = 0x8;
constexpr uint32_t kTimerGateMode = 0x30;
constexpr uint32_t kTimerZeroReturn = 0x40;   // the counter goes back to 0 after reaching the compare value
constexpr uint32_t kTimerCountEnable = 0x80;
constexpr uint32_t kTimerCompareEnable = 0x100;   // set the equal flag when the compare value is reached
constexpr uint32_t kTimerOverflowEnable = 0x200;  // set the overflow flag when the counter wraps
constexpr uint32_t kTimerEqualFlag = 0x400;       // writing 1 clears it
constexpr uint32_t kTimerOverflowFlag = 0x800;    // writing 1 clears it

constexpr double kBusClockHz = 147456000.0;

// Both timers as at power-on: every register 0, not counting.
void resetTimers();

}  // namespace ee
