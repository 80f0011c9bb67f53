// The rebounders of a shot in the air.
#pragma once

class t_ReboundManager {
 public:
  void Init() {}
  // Marks the rebounders while a shot is up.
  void Update() {}
};
extern t_ReboundManager ReboundManager;
