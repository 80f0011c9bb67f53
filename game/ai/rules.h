// The rules of play: the per-frame violation checks and the pending violation.
#pragma once

class t_GameRules {
 public:
  void Init() {}
  // The rule checks, between the balls' pre- and post-update.
  void Update() {}
};
extern t_GameRules GameRules;

class t_Violation {
 public:
  void Init() {}
};
extern t_Violation Violation;
