/*
 * Two tables, indexed by side and roster slot with 1.0 as full, hold what the whole file works on.
 * On a live tick Update charges the players on court for how they move and lets the bench recover;
 * on every tick it then writes the tables out as percentages and to the player models. Turbo is
 * capped by energy, so energy is settled first. Init(true) has to run before energy or turbo can
 * change at the period's pace, since the rates start at zero.
 */
#include "game/ai/fatigue.h"

#include <cstdio>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

t_Fatigue Fatigue;

namespace {

constexpr int kStaminaRating = 13;

// Clamped to 0..12 so that loops over the roster stay inside the tables whatever the count in the
// setup block is.
int RosterCount(int side) {
  const int n = overlay->m_teamInfo[side].m_rosterCount;
  return n < 0 ? 0 : n > t_Fatigue::kSlots ? t_Fatigue::kSlots : n;
}

bool ValidSlot(int side, int slot) {
  return (side == 0 || side == 1) && slot >= 0 && slot < t_Fatigue::kSlots;
}

bool FatigueOn() { return Options->m_option[LowmemGameOptions::Fatigue] != 0; }

int Stamina(int side, int slot) { return overlay->m_playerInfo[side][slot].m_rating[kStaminaRating]; }

// Turbo a tick of a freestyle dribble costs: a full reserve lasts cost x stamina / 100 seconds.
float FreestyleTurboCost(const t_Player *player) {
  // Kinds not listed keep this huge factor, so they cost next to nothing. With a stamina of 80,
  // kind 1 empties a full reserve in 15 x 0.8 = 12 seconds and kind 32 in 4.
  int k = 1000000;
  switch (player->m_ballSkill->m_freestyleKind) {
    case 1: k = 15; break;
    case 4: k = 8; break;
    case 32: k = 5; break;
    default: break;
  }
  // A stamina of 0 would make the reserve vanish in one division by zero; it counts as 1.
  int stamina = player->m_record ? player->m_record->m_rating[kStaminaRating] : 1;
  if (stamina < 1) stamina = 1;
  return 1.0f / (float(k) * (float(stamina) * 0.01f) * float(BaseViewer::s_frameRate));
}

// Once at each period's end: every rostered player's energy (percent).
void TracePeriodEnd() {
  // The period already written, so the line appears once however many ticks the period-over state
  // lasts; leaving that state rearms it.
  static int traced = -1;
  const bool over = GameState.m_state == t_GameState::PeriodOver || GameState.m_state == t_GameState::GameOver;
  if (!over) {
    traced = -1;
    return;
  }
  if (traced == GameState.m_period || !host::traceEnabled()) return;
  traced = GameState.m_period;
  for (int side = 0; side < t_Fatigue::kSides; ++side) {
    char line[160];
    int n = std::snprintf(line, sizeof line, "fatigue period %d side %d:", GameState.m_period, side);
    // snprintf returns the length it wanted, which can exceed the buffer, so n is tested before it
    // is used as an offset again.
    for (int slot = 0, count = RosterCount(side); slot < count && n > 0 && n < int(sizeof line); ++slot)
      n += std::snprintf(line + n, sizeof line - n, " %d", int(GameGlobals::g_aabyFatiguePercent[side][slot]));
    host::trace("%s", line);
  }
}

}  // namespace

t_Fatigue::t_Fatigue() {
  for (int side = 0; side < kSides; ++side)
    for (int slot = 0; slot < kSlots; ++slot) m_energy[side][slot] = m_turbo[side][slot] = 1.0f;
}

void t_Fatigue::Init(bool newGame) {
  for (int side = 0; side < kSides; ++side)
    for (int slot = 0, n = RosterCount(side); slot < n; ++slot) m_energy[side][slot] = m_turbo[side][slot] = 1.0f;
  if (!newGame) return;
  // A period of 0 minutes (or a damaged byte) would make every step cost infinite energy.
  int minutes = int8_t(Options->m_option[LowmemGameOptions::PeriodMinutes]);
  if (minutes < 1) minutes = 1;
  const float rate = float(BaseViewer::s_frameRate);
  m_periodTicks = float(minutes) * 60.0f * rate;
  // A full reserve lasts 5 seconds of sprinting and takes 6 seconds to refill.
  m_turboDrain = 1.0f / (5.0f * rate);
  m_turboRecovery = 1.0f / (6.0f * rate);
}

float t_Fatigue::GetAdjustedEnergyDelta(int side, int slot, bool jog) const {
  // The period length is 0 until Init(true), and the division below needs it positive.
  if (!ValidSlot(side, slot) || m_periodTicks <= 0.0f) return 0.0f;
  int s = Stamina(side, slot);
  s = s < 40 ? 40 : s > 100 ? 100 : s;
  const float t = float(s - 40) / 60.0f;
  // The spans 0.75 - 0.66 and 0.66 - 0.55 as single precision leaves them.
  const float f = jog ? 0.55f + 0.11000001430511475f * t : 0.66f + 0.0899999737739563f * t;
  // f is the energy left after a whole period of this movement. At stamina 40 or less, walking
  // costs 0.34 of full energy and jogging 0.45; at 100 they cost 0.25 and 0.34.
  return (1.0f - f) / m_periodTicks;
}

void t_Fatigue::UpdatePlayer(t_Player *p, bool fatigueOn) {
  const int side = p->m_team, r = p->m_rosterSlot;
  if (!ValidSlot(side, r)) return;
  t_PlayerPhysic &physic = p->m_playerPhysic;
  const bool freestyle = p->m_action.IsActionFreestyleDribble();
  float &energy = m_energy[side][r];
  float &turbo = m_turbo[side][r];
  // With the option off energy keeps its last value, which still caps turbo below.
  if (fatigueOn) {
    float cost = 0.0f;
    if (freestyle)
      cost = 2.0f * GetAdjustedEnergyDelta(side, r, true);
    else if (physic.IsWalking())
      cost = GetAdjustedEnergyDelta(side, r, false);
    else if (physic.IsRunning())
      cost = 2.0f * GetAdjustedEnergyDelta(side, r, true);
    else if (physic.IsJogging())
      cost = GetAdjustedEnergyDelta(side, r, true);
    energy -= cost;
    if (energy < 0.0f) energy = 0.0f;
  }
  float change;
  if (freestyle) {
    change = -FreestyleTurboCost(p);
  } else {
    // A human's turbo flag follows the held button on each tick outside a freestyle dribble; other
    // players keep the flag set elsewhere.
    if (p->IsHumanPlayer()) {
      const int pad = p->m_pad;
      physic.m_turbo = pad >= 0 && pad < 8 && (ulpadMgr.m_pad[pad].m_held & PAD_R1) ? 1 : 0;
    }
    // Turbo held while standing still neither drains nor refills the reserve.
    if (physic.m_turbo)
      change = physic.IsMoving() ? -m_turboDrain : 0.0f;
    else
      change = m_turboRecovery;
  }
  turbo += change;
  if (turbo > energy)
    turbo = energy;
  else if (turbo < 0.0f)
    turbo = 0.0f;
}

void t_Fatigue::Update(bool live) {
  if (live) {
    const bool fatigueOn = FatigueOn();
    for (int side = 0; side < kSides; ++side) {
      for (t_Player *p = t_Player::FirstOfTeam(side); p; p = p->m_nextTeammate) UpdatePlayer(p, fatigueOn);
      const TeamRecord &team = overlay->m_teamInfo[side];
      // Lineup entries from the sixth on are the bench. They regain five times the jogging cost,
      // so at stamina 40 an empty player is full after 1 / 2.25, about 0.44, of a period.
      for (int k = 5, n = RosterCount(side); k < n; ++k) {
        const int b = team.m_lineup[k];
        if (!ValidSlot(side, b) || m_energy[side][b] >= 1.0f) continue;
        float &energy = m_energy[side][b];
        energy += 5.0f * GetAdjustedEnergyDelta(side, b, true);
        if (energy > 1.0f) energy = 1.0f;
        m_turbo[side][b] = energy;
      }
    }
  }
  // The conversion truncates, so 0.999 is published as 99.
  for (int side = 0; side < kSides; ++side)
    for (int slot = 0, n = RosterCount(side); slot < n; ++slot)
      GameGlobals::g_aabyFatiguePercent[side][slot] = uint8_t(int(m_energy[side][slot] * 100.0f));
  TracePeriodEnd();
  for (t_Player *p = t_Player::anchorPlayer; p; p = p->m_nextPlayer) {
    auto *model = static_cast<PlayerModel *>(p->m_model);
    if (!model || !ValidSlot(p->m_team, p->m_rosterSlot)) continue;
    model->m_energy = m_energy[p->m_team][p->m_rosterSlot];
    model->m_turbo = m_turbo[p->m_team][p->m_rosterSlot];
    model->m_turboInUse = p->m_playerPhysic.IsTurbo() && p->m_playerPhysic.IsMoving() ? 1 : 0;
  }
}

float t_Fatigue::GetEnergy(const t_Player *player) const {
  // The stored energy is left alone while fatigue is off; only the answer becomes 1.
  if (!FatigueOn() || !player || !ValidSlot(player->m_team, player->m_rosterSlot)) return 1.0f;
  return m_energy[player->m_team][player->m_rosterSlot];
}

float t_Fatigue::GetTurbo(const t_Player *player) const {
  if (!player || !ValidSlot(player->m_team, player->m_rosterSlot)) return 1.0f;
  return m_turbo[player->m_team][player->m_rosterSlot];
}

void t_Fatigue::ResetTurbo(int side, int slot) {
  // Refills to the current energy, not to 1, which keeps turbo within its cap.
  if (ValidSlot(side, slot)) m_turbo[side][slot] = m_energy[side][slot];
}

void t_Fatigue::Rest(float amount) {
  for (int side = 0; side < kSides; ++side) {
    const TeamRecord &team = overlay->m_teamInfo[side];
    // Starts at 0, unlike the bench loop in Update, so the five on court rest too. A time-out
    // lifts 0.5 to 0.65, and turbo with it.
    for (int k = 0, n = RosterCount(side); k < n; ++k) {
      const int b = team.m_lineup[k];
      if (!ValidSlot(side, b)) continue;
      float &energy = m_energy[side][b];
      energy += amount;
      if (energy > 1.0f) energy = 1.0f;
      ResetTurbo(side, b);
    }
  }
}
