// The list of the match's shots.
#pragma once
#include <cstdint>

class t_ShotHistory {
 public:
  void Init() { m_nShots = 0; }

  int32_t m_nShots = 0;
};
extern t_ShotHistory ShotHistory;
