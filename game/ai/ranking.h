// The players' rank counters within their team: for each starter and each of his 20 ratings, how
// many of the other four starters are more than 3 points better (0: the best on the floor).
#pragma once
#include <cstdint>

class t_RankingManager {
 public:
  static constexpr int kRatings = 20;

  // Start of a match: every counter 0.
  void Init();
  // Recomputes the side's counters from its five starters; with the arcade ratings (option 0 is 0)
  // the whole table is zeroed instead.
  void Sort(int side);
  // The starter's 20 counters (side 0..1, line-up slot 0..4).
  const int8_t *Get(int side, int slot) const;

  int8_t m_rank[2][5][kRatings] = {};
};
extern t_RankingManager RankingManager;
