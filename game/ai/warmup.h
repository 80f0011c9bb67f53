// The pre-game warm-up's bookkeeping.
#pragma once

class WarmupMgr {
 public:
  // One tick of the warm-up.
  void Update() {}
};
extern WarmupMgr gWarmupMgr;
