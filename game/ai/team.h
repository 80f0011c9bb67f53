// A team on the court: help defender, best passer, best shooter.
#pragma once

class t_Team {
 public:
  void Update() {}
};
extern t_Team Team[2];
