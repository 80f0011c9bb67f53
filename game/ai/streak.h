// A scoring streak: every player's hot and cold shooting, and each side's runs in the match state.
#pragma once
#include <cstdint>

class t_Streak {
 public:
  void ResetHot() { m_hot = m_hotFrom = 0; }
  void ResetCold() { m_cold = 0; }
  void ShotMade() { ++m_makes, m_misses = 0; }
  void ShotMade(int rating) { ShotMade(); }
  void ShotMiss() { ++m_misses, m_makes = 0; }
  void UnansweredAdd() { ++m_unanswered; }
  void UnansweredReset() { m_unanswered = 0; }
  void ContinuousAdd() { ++m_run; }
  void ContinuousReset() {
    m_lastRun = m_run;
    m_run = 0;
  }

  int32_t m_hot = 0;
  int32_t m_hotFrom = 0;
  int32_t m_makes = 0;
  int32_t m_cold = 0;
  int32_t m_misses = 0;
  int32_t m_unanswered = 0;
  int32_t m_run = 0;
  int32_t m_lastRun = 0;
};
