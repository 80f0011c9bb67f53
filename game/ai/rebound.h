// The rebounders of a shot in the air.
#pragma once

class t_ReboundManager {
 public:
  void Init() {}
};
extern t_ReboundManager ReboundManager;
