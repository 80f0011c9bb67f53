// Passes: the receiver of the pass in flight and the would-be interceptors.
#pragma once

class t_PassingCoach {
 public:
  void Init() {}
};
extern t_PassingCoach PassingCoach;
