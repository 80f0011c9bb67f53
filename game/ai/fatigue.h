// Energy and turbo of the players.
#pragma once

class t_Fatigue {
 public:
  void Init(bool newGame) {}
};
extern t_Fatigue Fatigue;
