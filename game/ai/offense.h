// The offence manager: the cutters and screeners of the team with the ball.
#pragma once

class OffenseManager {
 public:
  void Init() {}
};
OffenseManager *GetOffenseManager();
