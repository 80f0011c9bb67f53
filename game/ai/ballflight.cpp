/*
 * Predicts a free ball by running a copy of its physics ahead and storing one position per tick.
 * CopyPhysic must come first; BuildFlightTable then fills the table and notes the key ticks of a
 * shot. Update moves the current tick along with the real ball, and the queries judge catches,
 * tips and misses against it.
 */
#include "game/ai/ballflight.h"

t_BallFlight::t_BallFlight() { Init(); }

void t_BallFlight::Init() {
  m_valid = m_shot = m_building = 0;
  m_currentTick = m_lastTick = m_ticksRemaining = 0;
  m_rimTick = m_boardTick = m_peakTick = m_bounceTick = m_madeTick = 0;
  m_made = m_behindBoard = m_bounce = m_rim = m_board = 0;
  m_bouncePosition = m_peakPosition = m_boardPosition = Vec3::ZERO;
  for (Vec3 &p : m_positions) p = Vec3::ZERO;
}

void t_BallFlight::BuildFlightTable(bool shot) {
  m_currentTick = 0;
  m_rimTick = m_boardTick = m_peakTick = m_bounceTick = m_madeTick = 0;
  m_made = m_behindBoard = m_bounce = m_rim = m_board = 0;
  // The copy makes no sound, no spin and starts no basket animation.
  t_BallPhysic &p = m_physic;
  // Contacts left over from the real ball would otherwise be taken for the prediction's own.
  p.m_onFloor = p.m_throughRim = p.m_rimContact = 0;
  p.m_soundAndSpin = p.m_basketAnimation = 0;
  m_peakPosition = m_boardPosition = Vec3::ZERO;
  m_building = 1;
  m_shot = shot ? 1 : 0;
  m_lastTick = 0;

  bool tracking = shot;
  for (;;) {
    p.Update();
    const Vec3 &at = m_positions[m_lastTick] = p.m_position;
    if (tracking) {
      // A later contact overwrites an earlier one until the ball drops in or lands, so m_rimTick
      // ends as the last.
      if (p.m_rimContact) {
        m_rim = 1;
        m_rimTick = m_peakTick = m_lastTick;
        m_peakPosition = at;
      }
      if (p.m_boardContact) {
        m_boardTick = m_lastTick;
        m_boardPosition = at;
        m_board = 1;
        if (p.m_overBoard) m_behindBoard = 1;
      }
      if (m_rim && at.y > m_peakPosition.y) {
        m_peakPosition = at;
        m_peakTick = m_lastTick;
      }
      if (p.m_onFloor) {
        m_bouncePosition = at;
        m_bounce = 1;
        m_bounceTick = m_lastTick;
        tracking = false;
      } else if (p.m_throughRim) {
        m_made = 1;
        m_madeTick = m_lastTick;
        tracking = false;
      }
    }
    // At rest means on the floor, not rising, and moved by less than 0.05 in the tick.
    if (!tracking && m_lastTick > 0 && at.y <= p.m_radius && p.m_velocity.y < 1e-6f &&
        (at - m_positions[m_lastTick - 1]).length() < 0.05f) {
      m_building = 0;  // at rest
      break;
    }
    if (m_lastTick == kEntries - 1) break;  // full; still building
    ++m_lastTick;
  }
  m_ticksRemaining = m_lastTick - m_currentTick;
}

void t_BallFlight::Update() {
  if (m_currentTick < m_lastTick) ++m_currentTick;
  m_ticksRemaining = m_lastTick - m_currentTick;
}

Vec3 t_BallFlight::GetPosition(int offset, int base) const {
  if (base == kCurrentTick) base = m_currentTick;
  // Past the end of the table the last entry stands in.
  const int k = offset < m_ticksRemaining ? offset : m_ticksRemaining;
  // With current tick 10 and last tick 50, an offset of 100 is cut to 40 and gives entry 50.
  int index = base + k;
  if (index < base) {
    index = base;
  } else if (index > m_lastTick) {
    index = m_lastTick;
  }
  if (index < 0) index = 0;
  if (index > kEntries - 1) index = kEntries - 1;
  return m_positions[index];
}

Vec3 t_BallFlight::GetBouncePosition() const { return m_bounce ? m_bouncePosition : m_positions[m_lastTick]; }

bool t_BallFlight::IsReboundPossible() const { return m_valid && !m_made && m_rim && m_bounce; }

bool t_BallFlight::IsBallCatchable(int n) const {
  // Without a rim contact m_peakTick is 0, so the catch is open from tick 1.
  const int t = m_currentTick + n;
  return m_valid && t < m_lastTick && t > m_peakTick;
}

bool t_BallFlight::IsBallTipable(int n) const {
  const int t = m_currentTick + n;
  return m_valid && t < m_lastTick && t > m_rimTick + 1;
}

bool t_BallFlight::IsShotDeclaredMissed() const {
  if (!m_valid || m_made) return false;
  // The rim outranks the board: a shot touching the board at tick 30 and the rim at 38 is declared
  // missed at 38.
  if (m_rim) return m_currentTick >= m_rimTick;
  if (m_board) return m_currentTick >= m_boardTick;
  if (m_bounce) return m_currentTick >= m_bounceTick;
  return false;
}
