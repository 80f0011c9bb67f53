// The players' rank counters within their team.
#pragma once

class t_RankingManager {
 public:
  void Init() {}
  void Sort(int team) {}
};
extern t_RankingManager RankingManager;
