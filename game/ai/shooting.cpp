/*
 * Runs the shot meter and keeps each team's recent shot kinds. Init sets four marks from shot
 * distance and difficulty, and Update then moves the gauge until the button is released, the ball
 * has no holder or the time runs out. Apart from that, each team has two four-entry lists, for
 * made and missed shots; ShotAttempt must come before ShotResult, which files the kind last
 * attempted.
 */
#include "game/ai/shooting.h"

#include <algorithm>

#include "game/ai/ball.h"
#include "game/ai/frame.h"
#include "game/ai/player.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"

t_ShootingManager ShootingManager;
t_ShootingHistory t_TeamShootingStrategy::s_history[2];

namespace {

constexpr int32_t kOne = 1 << 16;
constexpr int kShotButton = 0x20;
constexpr int kLifeTicks = 90;

// Shifts from the old end so no entry is overwritten before it is copied: 7, 3, -1, -1 with 5
// pushed becomes 5, 7, 3, -1.
void Push(int32_t (&ring)[4], int32_t kind) {
  for (int i = 3; i > 0; --i) ring[i] = ring[i - 1];
  ring[0] = kind;
}

}  // namespace

void t_ShootingManager::Init(t_Player *shooter, int pad) {
  int k;
  const int type = shooter ? shooter->m_playerPhysic.GetShotDistanceType() : 1;
  switch (type) {
    case 4: k = 4; break;
    case 3: k = 6; break;
    case 2: k = 8; break;
    default: k = 10; break;
  }
  const int difficulty = overlay->m_options.m_option[LowmemGameOptions::Difficulty];
  if (difficulty == 1) k += 4;
  else if (difficulty != 2 && difficulty != 3) k += 10;
  // Type 3 at difficulty 1 gives 6 + 4 = 10, so the marks lie 0, 2, 7 and 17 below kTop.
  k = std::clamp(k, 0, 21);
  m_marks[0] = kTop;
  m_marks[1] = type == 4 ? kTop : kTop - k / 5;
  m_marks[2] = m_marks[1] - k / 2;
  m_marks[3] = m_marks[2] - k;
  m_releaseFrame = -1;
  m_pad = pad;
  m_active = 1;
  m_speed = kOne;
  m_position = m_value = m_value1 = m_value2 = m_lastBallFrame = 0;
  m_visible = overlay->m_options.m_option[LowmemGameOptions::ShotMeter] != 0;
  m_life.Set(kLifeTicks, true);
}

void t_ShootingManager::Reset() {
  m_active = m_visible = 0;
  m_life.Clear();
}

bool t_ShootingManager::Update() {
  // Counts on after a release, which clears only m_active, so the stopped meter stays visible
  // until its life ends.
  m_life.Decrement();
  if (m_life.IsExpired()) {
    m_visible = 0;
    return false;
  }
  if (!m_active) return false;
  t_Player *holder = t_Ball::g_gameBall.m_ai.m_holder;
  // The unsigned cast turns a negative pad into a huge number, so a shooter without a pad never
  // reads the pad array.
  if (!holder || (unsigned(m_pad) < 8 && (ulpadMgr.m_pad[m_pad].m_released & kShotButton))) {
    m_active = 0;
    return false;
  }
  m_value2 = m_value1;
  m_value1 = m_value;
  const t_Event<t_Player, int> &events = holder->m_events;
  if (holder->m_action.IsActionShooting() && events.m_eventAnimation == events.m_currentAnimation) {
    if (m_lastBallFrame == 0)
      m_lastBallFrame = t_Frame(t_SemanticsFrame::LastBallFrame(holder, events.m_currentAnimation)).Get(holder);
    // The gauge reaches the top mark at the clip's last ball frame.
    if (m_lastBallFrame > 0) {
      // 16.16 fixed point, widened to 64 bits before multiplying: frame 12 of 24 gives half of
      // kTop.
      const int32_t at = int32_t(int64_t(events.m_currentFrame) * kTop * kOne / m_lastBallFrame);
      m_position = std::max(m_position, at);
    }
  } else if (m_value < m_marks[3]) {
    m_position += m_speed;
  }
  m_value = (m_position + kOne / 2) >> 16;
  // m_value2 lags two updates behind, so the meter closes two updates after the gauge first
  // reaches 41.
  if (m_value2 >= 41) {
    m_position = 40 * kOne;
    m_value = 40;
    m_visible = m_active = 0;
  }
  return m_active != 0;
}

void t_ShootingHistory::Init(int period) {
  if (period == 0) {
    std::fill(std::begin(m_made), std::end(m_made), -1);
    std::fill(std::begin(m_missed), std::end(m_missed), -1);
    return;
  }
  // Later periods keep the two newest entries and forget the older two.
  m_made[2] = m_made[3] = m_missed[2] = m_missed[3] = -1;
}

void t_ShootingHistory::ShotResult(int result) {
  if (result == 0) Push(m_made, m_lastAttempt);
  else if (result == 1 || result == 2) Push(m_missed, m_lastAttempt);
}

void t_TeamShootingStrategy::Init(int period) {
  for (t_ShootingHistory &h : s_history) h.Init(period);
}

void t_TeamShootingStrategy::ShotAttempt(int team, int kind) {
  if (team == 0 || team == 1) s_history[team].m_lastAttempt = kind;
}

void t_TeamShootingStrategy::ShotResult(int team, int result) {
  if (team == 0 || team == 1) s_history[team].ShotResult(result);
}
