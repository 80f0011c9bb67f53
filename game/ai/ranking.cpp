#include "game/ai/ranking.h"

#include <cstring>

#include "libraries/stats/lowmem.h"

t_RankingManager RankingManager;

namespace {

// A line-up slot's record; null when the line-up entry names no roster slot.
const GamePlayerData *starterRecord(int side, int slot) {
  const int r = TeamInfo[side].m_lineup[slot];
  return r >= 0 && r < kRosterSize ? &PlayerInfo[side][r] : nullptr;
}

// The lowest a rating gap may be to count against a player.
constexpr int kRankGap = 3;

}  // namespace

void t_RankingManager::Init() { std::memset(m_rank, 0, sizeof m_rank); }

void t_RankingManager::Sort(int side) {
  if (Options->m_option[LowmemGameOptions::RatingMode] == 0) {
    Init();
    return;
  }
  if (side < 0 || side >= kTeams) return;
  for (int s = 0; s < kStarters; ++s) {
    const GamePlayerData *me = starterRecord(side, s);
    for (int r = 0; r < kRatings; ++r) {
      int better = 0;
      for (int o = 0; me && o < kStarters; ++o) {
        const GamePlayerData *other = o == s ? nullptr : starterRecord(side, o);
        if (other && other->m_rating[r] - me->m_rating[r] > kRankGap) ++better;
      }
      m_rank[side][s][r] = int8_t(better);
    }
  }
}

const int8_t *t_RankingManager::Get(int side, int slot) const {
  // Nobody outranks a player the table does not hold.
  static const int8_t kNoRanks[kRatings] = {};
  if (side < 0 || side >= kTeams || slot < 0 || slot >= kStarters) return kNoRanks;
  return m_rank[side][slot];
}
