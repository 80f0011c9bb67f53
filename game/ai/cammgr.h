// The camera director.
#pragma once

class CamMgr {
 public:
  // Per-match camera reset.
  void Init() {}
  // The director's per-frame step, the first after the frame starts.
  void Update() {}
};
extern CamMgr CameraMgr;
