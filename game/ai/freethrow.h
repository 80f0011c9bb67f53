// The free-throw set piece's bookkeeping.
#pragma once
#include <cstdint>

class t_Player;
class t_Referee;

class CFreeThrowManager {
 public:
  void Init() {
    m_shooter = nullptr;
    m_shotsTaken = m_shotsRecorded = 0;
    m_human = 0;
  }
  // One more free throw's result recorded, unless that would run past the current shot; whether
  // it advanced.
  bool IncrementRecordedShots() {
    if (m_shotsRecorded >= m_shotsTaken) return false;
    ++m_shotsRecorded;
    return true;
  }
  // The referee's part in the trip to the line.
  void SetPlayerTask(t_Referee *referee) {}
  void SetPlayerTask(t_Player *player) {}

  t_Player *m_shooter = nullptr;
  int32_t m_shotsTaken = 0;     // of the current award
  int32_t m_shotsRecorded = 0;  // whose result is recorded
  int32_t m_human = 0;          // a controller drives the shooter
};
extern CFreeThrowManager FreeThrowManager;
