// The zone tables of the offence and the inbounds.
#pragma once

#include "libraries/math/Vec3.h"
#include "libraries/utilities/timer.h"

class t_Player;

class t_ZoneManager {
 public:
  // Reads the zone tables, once at start-up.
  void Load() {}
  // The offence's set and the team row of the zone tables.
  void SetOffensiveSet(int team) {}
  void SetTeamIndex(int team) {}
  // Once a live-play frame: the offence's zone targets.
  void Update() {}
  // Whether the player stands at his zone spot.
  bool AtCurrentOffenseZoneTarget(t_Player *player) { return false; }
  // The throw-in: its thrower and spot, which the attackers' throw-in spots follow.
  void SetInboundZone(t_Player *inbounder, const Vec3 &spot);
  // The attacker's spot for the throw-in becomes his target (on the court).
  void SetPlayerInboundZoneTarget(t_Player *player);
  // The throw-in spot of a court position 0..4: one fixed spot each, spread from the throw-in up
  // the floor (back toward mid-court from deep in the front court), until the zone tables are read.
  Vec3 GetInboundZoneTarget(int position) const;

  t_Player *m_inbounder = nullptr;
  Vec3 m_inboundSpot;

  t_Timer m_timer;  // until the next change of the offence's zone targets
};
extern t_ZoneManager ZoneManager;
