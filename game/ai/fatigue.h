// Energy and turbo of the players.
#pragma once

class t_Player;

class t_Fatigue {
 public:
  static constexpr int kPlayers = 10;

  // Every player fresh, with a full turbo reserve.
  void Init(bool newGame);
  // One tick of energy and turbo bookkeeping; the flag says live play.
  void Update(bool live) {}
  // 0..1; 1 while fatigue is off.
  float GetEnergy(const t_Player *player) const;
  // 0..1; turbo can be switched on while it is above 0.
  float GetTurbo(const t_Player *player) const;
  // Rest at a time-out, the half and a period break; nobody tires yet.
  void Timeout() {}
  void HalfOver() {}
  void PeriodOver() {}

  float m_energy[kPlayers] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  float m_turbo[kPlayers] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
extern t_Fatigue Fatigue;
