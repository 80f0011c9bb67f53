#include "game/ai/fatigue.h"

#include "game/ai/player.h"

t_Fatigue Fatigue;

namespace {

// A player's slot in the tables; none for a person who is not one of the ten.
int SlotOf(const t_Player *player) {
  return player && player->m_index >= 0 && player->m_index < t_Fatigue::kPlayers ? player->m_index : -1;
}

}  // namespace

void t_Fatigue::Init(bool) {
  for (int i = 0; i < kPlayers; ++i) m_energy[i] = m_turbo[i] = 1.0f;
}

float t_Fatigue::GetEnergy(const t_Player *player) const {
  const int i = SlotOf(player);
  return i < 0 ? 1.0f : m_energy[i];
}

float t_Fatigue::GetTurbo(const t_Player *player) const {
  const int i = SlotOf(player);
  return i < 0 ? 1.0f : m_turbo[i];
}
