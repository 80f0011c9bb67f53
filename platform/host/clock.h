// The virtual vertical-blank clock: 59.94 fields a second (NTSC), 262.5 lines a field. In real-time
// mode (a window) a field waits for the wall clock; free-running (headless) it never waits.
#pragma once
#include <chrono>
#include <cstdint>

namespace host {

constexpr double kFieldsPerSecond = 60000.0 / 1001.0;

class VBlankClock {
 public:
  uint64_t field() const { return m_field; }
  // Horizontal-blank lines since start (262.5 a field).
  uint64_t hblankCount() const { return m_field * 525 / 2; }
  // Ends the current field: the count goes up by one; in real time this waits for the field's end.
  void advanceField();
  bool realTime() const;
  // Seconds of simulated time.
  double seconds() const { return double(m_field) / kFieldsPerSecond; }

 private:
  uint64_t m_field = 0;
  bool m_started = false;
  std::chrono::steady_clock::time_point m_start;
};

VBlankClock &vblankClock();

}  // namespace host
