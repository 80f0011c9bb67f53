// The shot meter, and the teams' shooting strategy (the kinds of their recent made and missed
// shots).
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

class t_Player;

// The gauge of a controller-driven jump shot: four marks, a rising value, shown while visible.
class t_ShootingManager {
 public:
  static constexpr int kTop = 36;

  // Arms the meter for the shooter and his pad; the marks follow his shot distance and the
  // difficulty.
  void Init(t_Player *shooter, int pad);
  // Off (the release frame stays).
  void Reset();
  // Once a frame; whether the meter is still active.
  bool Update();

  int32_t m_active = 0;
  int32_t m_visible = 0;
  t_Timer m_life;
  int32_t m_pad = 0;
  float m_screenX = -80.0f;
  float m_screenY = -110.0f;
  int32_t m_zero = 0;
  int32_t m_marks[4] = {};
  int32_t m_value = 0;
  int32_t m_position = 0;  // 16.16
  int32_t m_speed = 0;     // 16.16
  int32_t m_value1 = 0;    // one update ago
  int32_t m_value2 = 0;    // two updates ago
  int32_t m_releaseFrame = 0;  // -1 while armed and not released
  int32_t m_lastBallFrame = 0;  // of the shot clip, looked up once it plays
};
extern t_ShootingManager ShootingManager;

// One team's recent shots: the last attempt kind, then the kinds of the last four made and the last
// four missed or blocked, newest first (-1 empty). Kinds: 0 jump or hook shot, 1 dunk or lay-up,
// 2 loose-type 2, 3 three-point attempt.
struct t_ShootingHistory {
  // 0 empties both rings; else only their two oldest entries.
  void Init(int period);
  // 0 made, 1 missed, 2 blocked, -1 nothing.
  void ShotResult(int result);

  int32_t m_lastAttempt = -1;
  int32_t m_made[4] = {-1, -1, -1, -1};
  int32_t m_missed[4] = {-1, -1, -1, -1};
};

class t_TeamShootingStrategy {
 public:
  static void Init(int period);
  static void ShotAttempt(int team, int kind);
  static void ShotResult(int team, int result);

  static t_ShootingHistory s_history[2];
};
