#pragma once

#include <cstdint>

// A frame countdown with an expired flag and a one-shot trigger, or a
// count-up frame counter. A timer is made usable by Clear or Set; before
// that it behaves as a zeroed one (not expired: its first Decrement expires
// it and fires the trigger).
struct t_Timer {
  int32_t m_count = 0;
  int32_t m_expired = 0;
  int32_t m_triggered = 0;

  // Count 0, expired, no trigger.
  void Clear() {
    m_count = 0;
    m_expired = 1;
    m_triggered = 0;
  }
  // n > 0, or n <= 0 with force: count n and running (a non-positive count
  // runs out on the next Decrement). n <= 0 without force: Clear.
  void Set(int n, bool force) {
    if (n > 0 || force) {
      m_count = n;
      m_expired = 0;
      m_triggered = 0;
    } else {
      Clear();
    }
  }
  int Decrement() {
    if (m_expired) return m_count;
    if (--m_count <= 0) {
      m_count = 0;
      m_expired = 1;
      m_triggered = 1;
    }
    return m_count;
  }
  int Increment() {
    m_expired = 0;
    m_triggered = 0;
    return ++m_count;
  }
  // True once after the countdown reached 0.
  bool IsTriggered() {
    bool t = m_triggered != 0;
    m_triggered = 0;
    return t;
  }
  bool IsExpired() const { return m_expired != 0; }
  int GetCount() const { return m_count; }
};

// The frame counter of the main loop.
extern t_Timer MasterTimer;
