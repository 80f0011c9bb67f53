#include "game/ai/gamestate.h"

#include "libraries/stats/lowmem.h"

t_GameState GameState;

void t_GameState::Init() {
  m_restart = 0;
  m_quit = 0;
  m_pause = 0;
  m_periodOverShown = 0;
  m_periodOverResult = 0;
  m_replayPause = 0;
  m_period = 0;
  m_offenseTeam = 0;
  m_defenseTeam = 1;
  m_possessionTicks[0] = m_possessionTicks[1] = 0;
  m_stateTimer.Clear();
  m_periodEndClock.Set(0, 0, 0);
  m_gameClock.Set(Options->m_option[LowmemGameOptions::PeriodMinutes], 0, 0);
  m_shotClock.Set(0, 0, 0);
  m_teamStreak[0] = m_teamStreak[1] = t_Streak();
  m_state = PreGame;
}

void t_GameState::Update() {
  if (IsGamePaused()) return;
}

void t_GameState::SetGamePause(bool pause) { m_pause = pause ? 1 : 0; }

void t_GameState::SetOffenseTeam(int team) {
  m_offenseTeam = team;
  m_defenseTeam = team ^ 1;
}
