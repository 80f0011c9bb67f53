// Passes: the receiver of the pass in flight and the would-be interceptors.
#pragma once

class t_Player;

class t_PassingCoach {
 public:
  void Init() {}
  // A pass target for the ball holder, or null.
  t_Player *FindBestPassReceiver(t_Player *holder) { return nullptr; }
};
extern t_PassingCoach PassingCoach;
