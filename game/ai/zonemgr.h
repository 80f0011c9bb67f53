// The zone tables of the offence and the inbounds.
#pragma once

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

  t_Timer m_timer;  // until the next change of the offence's zone targets
};
extern t_ZoneManager ZoneManager;
