// The table announcers' behaviour.
#pragma once

class AnnMgr {
 public:
  // Per-match set-up.
  static void InitAnns() {}
  // Per-frame idle behaviour.
  static void ProcessAnns(bool firstPass) {}
};
