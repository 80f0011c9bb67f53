#include "game/ai/roster.h"

#include "libraries/stats/lowmem.h"

t_RosterSelect RosterSelect;
t_Substitute Substitute;

namespace {

int countOf(int side) {
  const int n = TeamInfo[side].m_rosterCount;
  return n > kRosterSize ? kRosterSize : n;
}

}  // namespace

void t_RosterSelect::Init() {
  for (int side = 0; side < kTeams; ++side) {
    const int count = countOf(side);
    for (int i = 0; i < count; ++i) {
      m_savedId[side][i] = TeamInfo[side].m_lineup[i];
      m_rosterIndex[side][i] = int16_t(GetPlayerLineupIndex(side, m_savedId[side][i]));
    }
  }
  Reset();
}

int t_RosterSelect::GetPlayerLineupIndex(int side, int id) const {
  const int count = countOf(side);
  for (int i = 0; i < count; ++i)
    if (PlayerInfo[side][i].m_playerId == id) return i;
  return count - 1;
}

void t_RosterSelect::Reset() {
  for (int side = 0; side < kTeams; ++side) {
    TeamGameStat[side].reset();
    for (int i = 0; i < countOf(side); ++i) {
      TeamInfo[side].m_lineup[i] = int16_t(i);
      PlayerGameStat[side][i].reset();
    }
  }
}

void t_RosterSelect::RevertBack() {
  for (int side = 0; side < kTeams; ++side)
    for (int i = 0; i < countOf(side); ++i) TeamInfo[side].m_lineup[i] = m_savedId[side][i];
}
