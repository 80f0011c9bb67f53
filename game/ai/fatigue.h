// Energy and turbo of every rostered player: energy drains while he moves on court over the length
// of a period and comes back on the bench and at breaks; turbo, a short sprint reserve, drains while
// he sprints, refills when he does not, and never exceeds his energy.
#pragma once
#include <cstdint>

class t_Player;

class t_Fatigue {
 public:
  static constexpr int kSides = 2;
  static constexpr int kSlots = 12;

  // Every rostered player fresh, with a full turbo reserve; with true also the rates for the
  // period length of the setup block.
  void Init(bool newGame);
  // One tick: with live play the on-court players tire and sprint and the bench rests; live or
  // not, the published percentages and the models' values are written.
  void Update(bool live);
  // 0..1; 1 while fatigue is off.
  float GetEnergy(const t_Player *player) const;
  // 0..1, whatever the fatigue option; turbo can be switched on while it is above 0.
  float GetTurbo(const t_Player *player) const;
  void ResetTurbo(int side, int slot);
  // The energy one tick of walking (false) or jogging (true) costs the roster slot.
  float GetAdjustedEnergyDelta(int side, int slot, bool jog) const;
  // Rest at a time-out, a period break and the half, for every rostered player.
  void Timeout() { Rest(0.15f); }
  void PeriodOver() { Rest(0.25f); }
  void HalfOver() { Rest(1.0f); }

  // Fresh until the first Init; the rates come with Init(true).
  t_Fatigue();

  float m_periodTicks = 0.0f;
  float m_turboDrain = 0.0f;     // a tick of sprinting
  float m_turboRecovery = 0.0f;  // a tick without
  float m_energy[kSides][kSlots];
  float m_turbo[kSides][kSlots];

 private:
  void Rest(float amount);
  void UpdatePlayer(t_Player *player, bool fatigueOn);
};
extern t_Fatigue Fatigue;
