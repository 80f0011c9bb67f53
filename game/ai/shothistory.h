// The list of the match's shots.
#pragma once
#include <cstdint>

class t_ShotHistory {
 public:
  void Init() { m_nShots = 0; }
  // The newest shot of the history was made (not in the pre-game).
  void RecordShotMade() {}

  int32_t m_nShots = 0;
};
extern t_ShotHistory ShotHistory;
