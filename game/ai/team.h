// A team on the court: help defender, best passer, best shooter.
#pragma once

class t_Player;

class t_Team {
 public:
  void Update() {}
  // The attacking side's best passer, or null.
  t_Player *GetBestPasser() { return nullptr; }
};
extern t_Team Team[2];
