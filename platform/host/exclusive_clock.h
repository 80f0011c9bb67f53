// Wall time on one thread split between kinds of work, each kind counted exclusive of the kinds it
// calls: a scope entering another kind charges the time so far to the kind it interrupts and gives
// it back on leaving. Scopes on other threads count nothing. The stage clock of the graphics path
// and the frame's subsystem shares each keep one.
#pragma once

#include <chrono>
#include <thread>

namespace host {

class ExclusiveClock {
 public:
  static constexpr int kMaxKinds = 16;

  // Starts counting from zero on the calling thread, in kind 0 (everything outside the scopes).
  void start();
  void stop();
  bool on() const { return m_on; }
  double seconds(int kind) const { return kind >= 0 && kind < kMaxKinds ? m_seconds[kind] : 0.0; }

  // Enters kind; gives what leave needs to restore, or -1 when this thread or moment counts nothing.
  int enter(int kind);
  void leave(int outer);

 private:
  using Clock = std::chrono::steady_clock;
  void charge(Clock::time_point now);

  bool m_on = false;
  double m_seconds[kMaxKinds] = {};
  int m_current = 0;
  Clock::time_point m_since;
  std::thread::id m_owner;
};

}  // namespace host
