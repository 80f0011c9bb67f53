// The zone tables of the offence and the inbounds.
#pragma once

class t_ZoneManager {
 public:
  // Reads the zone tables, once at start-up.
  void Load() {}
};
extern t_ZoneManager ZoneManager;
