// A scoring streak: every player keeps one for his hot and cold shooting, and each side one for its
// consecutive, unanswered and run baskets.
#pragma once
#include <cstdint>

class t_Streak {
 public:
  void ResetHot() { m_hot = m_hotFrom = m_makes = 0; }
  void ResetCold() { m_cold = m_misses = 0; }
  void ResetContinuous() { m_run = m_lastRun = 0; }

  // A made shot by a player with the given streak rating (0..99); it may start a hot streak.
  void ShotMade(int rating);
  // A made basket by the side.
  void ShotMade() { ++m_makes; }
  // A missed shot by a player: the hot streak ends; four in a row start a cold one.
  void ShotMiss();

  // A time-out cools a hot shooter by two makes; the streak ends below the makes it started at.
  void TimeoutHotReset();
  void TimeoutColdReset() { ResetCold(); }

  void UnansweredAdd() { ++m_unanswered; }
  void UnansweredReset() { m_unanswered = 0; }
  void ContinuousAdd() {
    ++m_run;
    m_lastRun = 0;
  }
  void ContinuousReset() {
    m_lastRun = m_run;
    m_run = 0;
  }

  int32_t m_hot = 0;
  int32_t m_hotFrom = 0;  // consecutive makes when the streak started
  int32_t m_makes = 0;
  int32_t m_cold = 0;
  int32_t m_misses = 0;
  int32_t m_unanswered = 0;
  int32_t m_run = 0;
  int32_t m_lastRun = 0;
};
