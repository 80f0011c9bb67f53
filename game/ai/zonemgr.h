// The zone tables of the offence and the inbounds, and the manager that places the attacking team's
// computer players who do not hold the ball.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class t_Player;

// Table sizes in bytes: team row 31, set 4, handler position 5, ball zone 15, position 5, alternative 2;
// the same without the alternative; inbound side 4, slot 8, inbounder position 5, position 5,
// alternative 2.
constexpr size_t kOffenseZoningBytes = 93000;
constexpr size_t kOffenseActionBytes = 46500;
constexpr size_t kInboundZoningBytes = 1600;

extern uint8_t OffenseZoning[kOffenseZoningBytes];
extern uint8_t OffenseAction[kOffenseActionBytes];
extern uint8_t InboundZoning[kInboundZoningBytes];

// Copies a zone file's bytes into its table. A file shorter than the table is refused (false, the
// reason in why, naming its size and the size needed) and the table is left zero; extra bytes are
// ignored.
bool CopyZoneTable(const uint8_t *data, size_t size, uint8_t *table, size_t tableSize, std::string &why);

class t_ZoneManager {
 public:
  // Reads the three zone files whole. A missing or short file is reported on stderr and its table stays
  // zero: the match runs on.
  void Load();
  // Once a live-play tick unless a shot is in the air: the ball zone, and the offence re-targeted once
  // a new zone (or half) has held for 9 ticks.
  void Update();
  // A possession change: the timer cleared and both teams back to set 0 (the argument has no effect).
  void SetOffensiveSet(int team);
  // A person's pick of a set 0..3 for his team.
  void SetOffensiveSet(int team, int set);
  // The attacking side's team row: its setup team id, row 0 for an id of 31 or more.
  void SetTeamIndex(int side);

  bool IsPlayerWithBallInValidZone() const { return m_ballZone != -1; }
  // Ball zone 0..14 of the ball holder (the ball when nobody holds it), and of any point (attack
  // direction of the offence).
  int GetPlayerWithBallZone() const;
  int GetPositionZone(const Vec3 &p) const;
  // A half-court cell's target point and the cell of a point, for the offence's attack direction.
  void ConvertZoneToTarget(int cell, float &x, float &z) const;
  int ConvertPositionToZone(const Vec3 &p) const;

  // The point the ball-handler AI sends a player to when nothing better is known.
  Vec3 GetPlayerDefaultOffenseZoneTarget(t_Player *player);
  // The player's cell for the current ball zone; as a query only m_targetZone is set, else his target.
  void SetPlayerOffenseZoneTarget(t_Player *player, bool query);
  bool AtCurrentOffenseZoneTarget(t_Player *player);
  void SetOffenseTeamZoneTarget(int team);
  void SetOffenseTeamBackCourtTarget(int team);
  // A team-mate's spot while the ball is in the back court.
  void SetFullCourtPosition(t_Player *player);
  // 2 when the player posts up in the current situation, else 0.
  int GetPlayerZoneActionPostup(t_Player *player) const;

  // The inbound spot of an inbound set-up: side and slot of the table, for the inbounder's team.
  void SetInboundZone(t_Player *inbounder, const Vec3 &spot);
  // The player's inbound spot (his zone alternative toggles).
  void SetPlayerInboundZoneTarget(t_Player *player);

  t_Timer m_zoneTimer;  // debounce of ball-zone changes
  int32_t m_offensiveSet[2] = {};
  int32_t m_ballZone = 0;  // -1 none: the offence lookups then do nothing
  int32_t m_bBallInBackCourt = 0;
  int32_t m_inboundSide = 0;
  int32_t m_inboundSlot = 0;
  int32_t m_inbounderPosition = 0;
  int32_t m_teamIndex = 0;
  int32_t m_targetZone = 0;  // cell of the last offence-zone query, -1 none

 private:
  int Direction() const;
  // The offence table's byte for the given situation of the current team row and ball zone.
  uint8_t OffenseCell(int team, int handler, int position, int alternative) const;
  bool IsCellTaken(t_Player *player, int cell) const;
};
extern t_ZoneManager ZoneManager;
