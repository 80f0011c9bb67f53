// Fouls and injuries of a match.
#pragma once

class t_Fouls {
 public:
  void Init() {}
};
extern t_Fouls Fouls;

class t_Injury {
 public:
  static void Init() {}
};
