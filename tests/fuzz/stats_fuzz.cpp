// The statistics-file builder over any image: for the demonstration's clubs and for an all-star and
// a club past the league's records. A refused image leaves the block cleared; an accepted one has
// rosters of five to twelve whose records came from inside the image.
#include <cstring>

#include "game/ai/lowmemdemo.h"
#include "libraries/stats/lowmem.h"
#include "tests/fuzz/fuzz_target.h"

HOOP_FUZZ_TARGET(stats) {
  const fuzz::MemoryMark mark;
  const int16_t teamSets[][2] = {{kDemoHomeTeamId, kDemoAwayTeamId}, {29, 30}, {57, 0}};
  for (const auto &teams : teamSets) {
    std::string failed;
    const bool built = BuildLowMemFromStats(data, size, GameTypeAttract, 10, teams, failed);
    if (!built) {
      if (failed.empty()) fuzz::finding("a refused statistics file without a reason");
      if (overlay->m_teamId[0] != 0 || Options->m_option[0] != 0) fuzz::finding("a refused statistics file left the block filled");
      continue;
    }
    const uint32_t players = size >= 4 ? uint32_t(data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24) : 0;
    for (int side = 0; side < kTeams; ++side) {
      const int count = TeamInfo[side].m_rosterCount;
      if (count < kStarters || count > kRosterSize) fuzz::finding("a built roster count outside 5..12");
      for (int i = 0; i < count; ++i) {
        const int id = TeamInfo[side].m_lineup[i];
        if (id < 0 || uint32_t(id) >= players) fuzz::finding("a built roster names a player the file lacks");
      }
    }
  }
  mark.expectUnchanged("the statistics-file builder");
}
