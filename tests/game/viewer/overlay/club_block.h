// The setup block's two clubs filled from the disc tool's club table: home its first club, away its
// second, line-up slot k holding roster slot k, with the names, colours and shirt numbers the
// display prints.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "libraries/stats/lowmem.h"
#include "tools/discmaker/stats_writer.h"

namespace osd_test {

inline void copyText(char *to, size_t size, const std::string &from) {
  std::memset(to, 0, size);
  std::memcpy(to, from.data(), std::min(size - 1, from.size()));
}

inline void fillClubs(const dm::ClubTable &table) {
  for (int side = 0; side < kTeams; ++side) {
    const dm::ClubRow &club = table.clubs[size_t(side)];
    overlay->m_teamId[side] = int16_t(club.id);
    TeamRecord &t = TeamInfo[side];
    copyText(t.m_city, sizeof t.m_city, club.city);
    copyText(t.m_nickname, sizeof t.m_nickname, club.nickname);
    copyText(t.m_abbreviation, sizeof t.m_abbreviation, club.abbreviation);
    for (int c = 0; c < 3; ++c) t.m_colour[c] = uint8_t(club.colour[size_t(c)]);
    for (int k = 0; k < kRosterSize; ++k) {
      t.m_lineup[k] = int16_t(k);
      const dm::PlayerRow &row = table.players[size_t(club.roster[size_t(k)])];
      GamePlayerData &p = PlayerInfo[side][k];
      p.m_playerId = uint16_t(row.id);
      copyText(p.m_firstName, sizeof p.m_firstName, row.first);
      copyText(p.m_lastName, sizeof p.m_lastName, row.last);
      p.m_shirtNumber = int8_t(row.shirt);
    }
  }
}

}  // namespace osd_test
