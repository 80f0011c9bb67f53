/*
 * Counts the match and shot clocks down by ticks, borrowing between the minute, second and tenth
 * fields; a clock marks itself expired when all three reach zero.
 */
#include "game/ai/gameclock.h"

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"

const int t_GameClock::OverTimeLenghts[13] = {5, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5};

void t_GameClock::Split(int ticks) {
  // 2000 ticks become 1 minute, 6 seconds and 6 tenths; the 2 ticks left over are dropped.
  m_minutes = ticks / 1800;
  m_seconds = ticks % 1800 / 30;
  m_tenths = ticks % 30 / 3;
  m_subTick = 3;
}

void t_GameClock::Init(int ticks) {
  m_length = ticks;
  m_running = 0;
  m_expired = 0;
  Split(ticks);
}

void t_GameClock::SetTime(int ticks) { Split(ticks); }

void t_GameClock::Reset(bool run) {
  m_running = run ? 1 : 0;
  m_expired = 0;
  Split(m_length);
}

bool t_GameClock::Update() {
  if (!m_running || !m_enabled) return false;
  if (m_minutes == 0 && m_seconds == 0 && m_tenths == 0) {
    m_expired = 1;
    return false;
  }
  if (--m_subTick != 0) return true;
  m_subTick = 3;
  --m_tenths;
  if (m_tenths == 0 && m_seconds == 0 && m_minutes == 0) {
    m_expired = 1;
    return false;
  }
  if (m_tenths < 0) {
    m_tenths = 9;
    if (--m_seconds < 0) {
      m_seconds = 59;
      --m_minutes;
    }
  }
  return true;
}

void t_ShotClock::Start() {
  if (m_running) return;
  // Equal times also leave the shot clock stopped.
  if (GameState.m_gameClock.GetTime() > GetTime())
    m_running = 1;
  else
    GameGlobals::g_bShotClockOn = 0;
  m_expired = 0;
}

void t_ShotClock::Reset(bool run) {
  // Cleared first, because Start returns at once on a clock that is still running.
  m_running = 0;
  Split(m_length);
  if (run) Start();
}
