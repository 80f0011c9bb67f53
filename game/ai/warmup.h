// The pre-game warm-up's bookkeeping.
#pragma once

class WarmupMgr {
 public:
  // The warm-up starts and stops.
  void Init() {}
  void Stop() {}
  // One tick of the warm-up.
  void Update() {}
};
extern WarmupMgr gWarmupMgr;

// The players' warm-up tasks (snap: placed at once).
void InitPlayersForWarmup(bool snap);

class t_Player;
// The warm-up idle ends.
void fe_WarmupIdleEndFrame(t_Player *player);
