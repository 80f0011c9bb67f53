// Fouls and injuries of a match.
#pragma once

// The kinds of foul the referees call and the commentary names.
enum FoulType {
  FoulReachIn = 0,
  FoulCharging = 1,
  FoulBlocking = 2,
  FoulIntentional = 3,
  FoulOffensive = 4,
  FoulDefensive = 5,
  FoulOut = 7,
  FoulAndOne = 8,
  FoulStopClock = 9,
};

class t_Fouls {
 public:
  void Init() {}
};
extern t_Fouls Fouls;

class t_Injury {
 public:
  static void Init() {}
};
