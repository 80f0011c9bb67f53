// The zone tables of the offence and the inbounds.
#pragma once

class t_Player;

class t_ZoneManager {
 public:
  // Reads the zone tables, once at start-up.
  void Load() {}
  // Whether the player stands at his zone spot.
  bool AtCurrentOffenseZoneTarget(t_Player *player) { return false; }
};
extern t_ZoneManager ZoneManager;
