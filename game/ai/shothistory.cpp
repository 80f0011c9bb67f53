/*
 * Keeps the list of field-goal attempts and marks the makes. A make is credited to the newest
 * entry, so RecordShotMade must run before another attempt is recorded. The GameGlobals pointer
 * and count mirror the list.
 */
#include "game/ai/shothistory.h"

#include <cstring>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/personphys.h"
#include "game/ai/player.h"
#include "libraries/math/FixVec.h"

t_ShotHistory ShotHistory;

void t_ShotHistory::Init() {
  std::memset(m_shots, 0, sizeof m_shots);
  m_nShots = 0;
  GameGlobals::g_pshotlist = m_shots;
  GameGlobals::g_nShots = 0;
}

void t_ShotHistory::RecordShot(int rosterIndex, int side, bool three, int period, float x, float z) {
  if (GameState.IsState(t_GameState::PreGame, 0) || m_nShots >= kMaxShots) return;
  ShotRecord &s = m_shots[m_nShots];
  // Roster index 5, period 2, a three-point attempt and side 1 pack to 0x01100205. The made bit
  // starts at 0, and a make turns the word into 0x01110205.
  s.m_word = uint32_t(rosterIndex & 0xFF) | uint32_t(period & 0xFF) << 8 | uint32_t(three ? 1 : 0) << 20 |
             uint32_t(side & 0xF) << 24;
  s.m_x = toFixed16(x, 1.0f);
  s.m_z = toFixed16(z, 1.0f);
  GameGlobals::g_nShots = ++m_nShots;
}

void t_ShotHistory::RecordShotAttempt(t_Player *shooter, bool three, int period) {
  if (!shooter || !shooter->m_physic) return;
  const Vec3 &at = shooter->m_physic->GetPosition();
  RecordShot(shooter->m_rosterSlot, shooter->m_team, three, period, at.x, at.z);
}

void t_ShotHistory::RecordShotMade() {
  // The last place is recorded but never marked: a made 360th shot stays a miss on the chart.
  if (GameState.IsState(t_GameState::PreGame, 0) || m_nShots == 0 || m_nShots >= kMaxShots) return;
  m_shots[m_nShots - 1].m_word |= 1u << 16;
}
