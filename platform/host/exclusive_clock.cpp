/*
 * Charges the time since the last switch to the current kind whenever the kind changes or the
 * clock stops. Counting needs start first, and each enter needs a leave given its result.
 */
#include "platform/host/exclusive_clock.h"

namespace host {

void ExclusiveClock::charge(Clock::time_point now) {
  m_seconds[m_current] += std::chrono::duration<double>(now - m_since).count();
  m_since = now;
}

void ExclusiveClock::start() {
  for (double &s : m_seconds) s = 0.0;
  m_current = 0;
  m_owner = std::this_thread::get_id();
  m_since = Clock::now();
  m_on = true;
}

void ExclusiveClock::stop() {
  if (!m_on) return;
  charge(Clock::now());
  m_on = false;
}

int ExclusiveClock::enter(int kind) {
  if (!m_on || kind < 0 || kind >= kMaxKinds || std::this_thread::get_id() != m_owner) return -1;
  const int outer = m_current;
  // Re-entering the current kind reads no clock, and the matching leave changes nothing.
  if (kind != m_current) {
    charge(Clock::now());
    m_current = kind;
  }
  return outer;
}

void ExclusiveClock::leave(int outer) {
  // The clock may have been stopped inside the scope.
  if (!m_on || outer < 0 || outer == m_current) return;
  charge(Clock::now());
  m_current = outer;
}

}  // namespace host
