#include "game/ai/streak.h"

#include "libraries/utilities/ul_rand.h"

namespace {

constexpr int kColdMisses = 4;

// By streak rating: the makes that turn a shooter hot at once, and the chance before that.
struct HotRule {
  int threshold, percent;
};
HotRule hotRule(int rating) {
  if (rating >= 90) return {4, 50};
  if (rating >= 80) return {5, 30};
  return {7, 10};
}

}  // namespace

void t_Streak::ShotMade(int rating) {
  ++m_makes;
  ResetCold();
  if (m_hot) return;
  const int n = m_makes;
  const HotRule rule = hotRule(rating);
  // A single make never draws: the chance starts with the second in a row.
  const bool turnsHot = n >= rule.threshold || (n >= 2 && Random.Percent(rule.percent));
  if (!turnsHot) return;
  m_hot = 1;
  m_hotFrom = n;
}

void t_Streak::ShotMiss() {
  ++m_misses;
  ResetHot();
  if (!m_cold && m_misses >= kColdMisses) m_cold = 1;
}

void t_Streak::TimeoutHotReset() {
  m_makes = m_makes > 2 ? m_makes - 2 : 0;
  if (m_hot && m_makes < m_hotFrom) m_hot = m_hotFrom = 0;
}
