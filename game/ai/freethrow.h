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
    m_shotsAwarded = 0;
    m_begun = m_atLine = m_prepared = m_allowShot = m_display = 0;
    m_snapAllowed = 0;
    m_preparedHuman = 0;
    m_countdown = 0;
    m_missRecorded = m_ballReturned = 0;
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
  // The pending violation gives free throws.
  bool IsFreeThrowViolation() const { return false; }
  // Shooter, spots and facings for the trip to the line.
  void InitPlayersForFreeThrow() {}
  bool IsAllPlayersAtPositions(bool) const { return true; }
  // The trip begins: false while the camera settles, true at the line.
  void Begin(bool atLine) {
    m_begun = 1;
    m_atLine = atLine ? 1 : 0;
  }
  void Stop() { m_begun = m_atLine = 0; }
  void SetHuman(bool human) { m_human = human ? 1 : 0; }
  // The current shot is prepared again from its start.
  void Reset() {}
  void IncrementShot() { ++m_shotsTaken; }
  // The current shot is the award's last.
  bool InLastShot() const { return m_shotsTaken >= m_shotsAwarded - 1; }
  void SnapBallToRef() {}
  void SnapEveryoneToPosition() {}
  void SnapPlayersToPosition(bool) {}
  void CalculateBallReturnToRef() {}

  t_Player *m_shooter = nullptr;
  int32_t m_shotsTaken = 0;     // of the current award
  int32_t m_shotsRecorded = 0;  // whose result is recorded
  int32_t m_human = 0;          // a controller drives the shooter
  int32_t m_shotsAwarded = 0;
  int32_t m_begun = 0;          // the players stood at their places
  int32_t m_atLine = 0;         // the camera settled: the shooter is at the line
  int32_t m_prepared = 0;       // the current shot is prepared
  int32_t m_preparedHuman = 0;  // who shot at the preparation: a person
  int32_t m_allowShot = 0;
  int32_t m_display = 0;        // the aiming display is on
  int32_t m_snapAllowed = 0;    // CROSS may snap everybody into place
  int32_t m_countdown = 0;      // ticks a computer shooter waits before the trip begins
  int32_t m_missRecorded = 0;   // the floor touch of the current earlier shot was handled
  int32_t m_ballReturned = 0;
};
extern CFreeThrowManager FreeThrowManager;

// The free-throw routine's clips: the stand, the set-up (a person's and the second one), the
// release, the stretch, the dribbles (a person's and the computer's) and the lane fluffs.
void fe_FreeThrowStandEndFrame(t_Player *player);
void fe_freeThrowSetEnd(t_Player *player);
void fe_FreeThrowSetEndFrame(t_Player *player);
void fe_FreeThrowReleaseFrame(t_Player *player);
void fe_FreeThrowStretchEndFrame(t_Player *player);
void fe_FreeThrowDribbleEndFrame(t_Player *player);
void fe_FreeThrowDribbleEndFrameCPU(t_Player *player);
void fe_FreeThrowFluffEndFrame(t_Player *player);
