// Where a free ball will be on each of the next 255 ticks, from a silent copy of its physics, and
// for a shot the moments that matter: rim and board contacts, the highest point after the rim, the
// first bounce and the drop through the net.
#pragma once

#include <cstdint>

#include "game/ai/ballphys.h"
#include "libraries/math/Vec3.h"

class t_BallFlight {
 public:
  static constexpr int kEntries = 256;
  // GetPosition's base for the current tick.
  static constexpr int kCurrentTick = -999;

  t_BallFlight();
  virtual ~t_BallFlight() = default;

  void Init();
  void CopyPhysic(t_BallPhysic *physic) { m_physic = *physic; }
  void BuildFlightTable(bool shot);
  // One tick of the real ball's flight.
  void Update();

  Vec3 GetPosition(int offset, int base) const;
  Vec3 GetBouncePosition() const;
  Vec3 GetPeakPosition() const { return m_positions[m_peakTick]; }
  bool IsReboundPossible() const;
  bool IsBallCatchable(int n) const;
  bool IsBallTipable(int n) const;
  bool IsShotDeclaredMissed() const;

  t_BallPhysic m_physic;
  int32_t m_valid = 0;
  int32_t m_shot = 0;
  int32_t m_building = 0;     // still set when the table filled before the ball came to rest
  int32_t m_currentTick = 0;
  int32_t m_lastTick = 0;
  int32_t m_ticksRemaining = 0;
  int32_t m_rimTick = 0, m_boardTick = 0, m_peakTick = 0, m_bounceTick = 0, m_madeTick = 0;
  int32_t m_made = 0, m_behindBoard = 0, m_bounce = 0, m_rim = 0, m_board = 0;
  Vec3 m_bouncePosition, m_peakPosition, m_boardPosition;
  Vec3 m_positions[kEntries];
};
