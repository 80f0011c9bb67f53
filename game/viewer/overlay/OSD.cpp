#include "game/viewer/overlay/OSD.h"

#include "libraries/stats/lowmem.h"

int OSD::GetPlayerIndex(int slot, int side) {
  if (side < 0 || side >= kTeams || slot < 0 || slot >= kRosterSize) return -1;
  return TeamInfo[side].m_lineup[slot];
}
