// The match statistics' milestones.
#pragma once

class StatMgr {
 public:
  void InitStats() {}
};
extern StatMgr g_statMgr;
