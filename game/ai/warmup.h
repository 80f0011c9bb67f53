// The pre-game warm-up's bookkeeping.
#pragma once

class t_Player;

class WarmupMgr {
 public:
  // The warm-up starts and stops.
  void Init() {}
  void Stop() {}
  // One tick of the warm-up.
  void Update() {}
  // The player's next warm-up task, when he has none.
  void SetPlayerTask(t_Player *player) {}
};
extern WarmupMgr gWarmupMgr;

// The players' warm-up tasks (snap: placed at once).
void InitPlayersForWarmup(bool snap);

// The warm-up idle ends.
void fe_WarmupIdleEndFrame(t_Player *player);
