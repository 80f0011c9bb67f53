// A match clock: minutes, seconds and tenths.
#pragma once
#include <cstdint>

struct t_GameClock {
  int16_t m_minutes = 0;
  int16_t m_seconds = 0;
  int16_t m_tenths = 0;
  int16_t m_ticks = 0;    // ticks into the current tenth (three make a tenth)
  int32_t m_expired = 0;
  int32_t m_running = 0;
  int32_t m_length = 0;   // ticks the clock was set up with

  // A clock of that many ticks, stopped.
  void Init(int ticks) {
    m_length = ticks;
    m_running = 0;
    m_expired = 0;
    m_minutes = int16_t(ticks / 1800);
    m_seconds = int16_t(ticks / 30 % 60);
    m_tenths = int16_t(ticks / 3 % 10);
    m_ticks = int16_t(ticks % 3);
  }
  void Set(int minutes, int seconds, int tenths) {
    m_minutes = int16_t(minutes);
    m_seconds = int16_t(seconds);
    m_tenths = int16_t(tenths);
    m_ticks = 0;
    m_expired = (minutes | seconds | tenths) == 0;
  }
};
