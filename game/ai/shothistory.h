// The list of the match's field-goal attempts, for the shot chart.
#pragma once
#include <cstdint>

// One attempt (8 bytes): roster index, period, then made (bits 16..19), three-point attempt
// (bits 20..23) and side (bits 24..27) of the first word; the shooter's x and z in whole inches.
struct ShotRecord {
  uint32_t m_word;
  int16_t m_x;
  int16_t m_z;

  int RosterIndex() const { return int(m_word & 0xFF); }
  int Period() const { return int(m_word >> 8 & 0xFF); }
  int Made() const { return int(m_word >> 16 & 0xF); }
  int Three() const { return int(m_word >> 20 & 0xF); }
  int Side() const { return int(m_word >> 24 & 0xF); }
};
static_assert(sizeof(ShotRecord) == 8);

class t_Player;

class t_ShotHistory {
 public:
  static constexpr int kMaxShots = 360;

  // Start of a match: no shots, and the globals point at the list.
  void Init();
  // A field-goal attempt by the shooter (not before the tip-off); once 360 are recorded the rest are
  // dropped.
  void RecordShotAttempt(t_Player *shooter, bool three, int period);
  // The same by the shooter's roster index and side, from his position in inches.
  void RecordShot(int rosterIndex, int side, bool three, int period, float x, float z);
  // The newest attempt went in (not before the tip-off; never once the list is full).
  void RecordShotMade();

  int32_t m_nShots = 0;
  ShotRecord m_shots[kMaxShots] = {};
};
extern t_ShotHistory ShotHistory;
