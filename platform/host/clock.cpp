#include "platform/host/clock.h"

#include <thread>

#include "platform/host/settings.h"

namespace host {

bool VBlankClock::realTime() const { return settings().realTime; }

void VBlankClock::advanceField() {
  ++m_field;
  if (!realTime()) return;
  auto now = std::chrono::steady_clock::now();
  auto sinceStart = std::chrono::nanoseconds(int64_t(double(m_field) * 1e9 / kFieldsPerSecond));
  if (!m_started) {
    m_started = true;
    m_start = now - sinceStart;
    return;
  }
  auto due = m_start + sinceStart;
  if (due > now) {
    std::this_thread::sleep_until(due);
  } else if (now - due > std::chrono::milliseconds(250)) {
    // Far behind (a debugger, a slow machine): start counting again from now instead of racing.
    m_start = now - sinceStart;
  }
}

VBlankClock &vblankClock() {
  static VBlankClock c;
  return c;
}

}  // namespace host
