/*
 * Binds a handle to hardware timer 0 or 1 by selecting its count clock.
 */
#include "libraries/graphics/Timer.h"

#include "platform/ee/hwreg.h"

IeTimer::IeTimer(int timer, Clock clock) {
  if (timer != 0 && timer != 1) return;
  m_registers = timer == 0 ? ee::kTimer0Base : ee::kTimer1Base;
  ee::hwWrite32(modeRegister(), uint32_t(clock) & ee::kTimerClockMask);
}
