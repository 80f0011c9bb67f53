#pragma once

#include <cstdint>

#include "platform/ee/timer.h"

// The engine's handle of one of the main processor's hardware timers 0 and 1.
// Binding writes the count clock into the timer's mode register with every
// other mode bit clear, so the counter is not yet counting: its user clears
// the counter and sets the count-enable bit itself.
class IeTimer {
 public:
  // The mode register's clock select.
  enum Clock : int32_t { BusClock = 0, BusClock16 = 1, BusClock256 = 2, HBlank = 3 };

  // Timer 0 or 1; any other number leaves the handle unbound and writes nothing.
  IeTimer(int timer, Clock clock);

  // The timer's register block (its counter), 0 when unbound.
  uint32_t registers() const { return m_registers; }
  uint32_t counterRegister() const { return m_registers; }
  uint32_t modeRegister() const { return m_registers ? m_registers + ee::kTimerMode : 0; }

 private:
  uint32_t m_registers = 0;
};
