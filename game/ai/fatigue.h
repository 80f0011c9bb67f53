// Energy and turbo of the players.
#pragma once

class t_Player;

class t_Fatigue {
 public:
  void Init(bool newGame) {}
  // One tick of energy and turbo bookkeeping; the flag says live play.
  void Update(bool live) {}
  // 0..1; 1 while fatigue is off.
  float GetEnergy(const t_Player *player) const { return 1.0f; }
  float GetTurbo(const t_Player *player) const { return 1.0f; }
  // Rest at a time-out, the half and a period break; nobody tires yet.
  void Timeout() {}
  void HalfOver() {}
  void PeriodOver() {}
};
extern t_Fatigue Fatigue;
