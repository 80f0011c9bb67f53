// The match statistics records: the bit-packed player record and the team record. Both live in the
// game-setup block (this game's and the season's) and in the statistics file, with the same layout.
// Statistic ids are shared by players and teams; ids 7, 8, 9 and 12 are derived and read-only.
#pragma once
#include <cstdint>

enum StatId {
  StatMinutes = 0,
  StatTwoMade = 1,
  StatTwoAttempts = 2,
  StatThreeMade = 3,
  StatThreeAttempts = 4,
  StatFreeThrowsMade = 5,
  StatFreeThrowAttempts = 6,
  StatPoints = 7,
  StatFieldGoalsMade = 8,
  StatFieldGoalAttempts = 9,
  StatOffensiveRebounds = 10,
  StatDefensiveRebounds = 11,
  StatRebounds = 12,
  StatAssists = 13,
  StatSteals = 14,
  StatBlocks = 15,
  StatTurnovers = 16,
  StatPersonalFouls = 17,
  StatTechnicalFouls = 18,
  StatPlayerValue = 19,
};

// min(value, 2^bits - 1).
int ClampBits(int value, int bits);

// A player's statistics: six 32-bit words of unsigned bit fields (24 bytes).
struct PlayerStats {
  // Adds n to statistic id and returns its new value; n = 0 reads it. A field saturates at its
  // width. Derived ids are computed and never written; unknown ids give 0. Nothing is added before
  // the tip-off (the pre-game state): the call returns 0.
  int add(int id, int n);
  void reset();

  // The two injury values share the top five bits of words 4 and 5: games out in word 4, the kind
  // in word 5.
  int GetInjuryGamesOut() const { return int(m_word[4] >> 27); }
  int GetInjuryKind() const { return int(m_word[5] >> 27); }
  void SetInjury(int kind, int gamesOut);

  uint32_t m_word[6];
};
static_assert(sizeof(PlayerStats) == 24);

// Fifteen 16-bit totals; entries 3 and 7 are unused.
struct TeamTotals {
  // As PlayerStats::add, for ids 0..18; the sum is stored uncapped and returned masked to 16 bits.
  int add(int id, int n);
  // 2 x two-pointers + 3 x three-pointers + free throws, whatever the match state.
  int Points() const { return 2 * m_total[0] + 3 * m_total[1] + m_total[2]; }

  uint16_t m_total[15];
};
static_assert(sizeof(TeamTotals) == 30);

// A side's statistics (64 bytes): two totals records (the match writes only the first, ids 0..18;
// the second is addressed by ids 72..90), then four signed values addressed by ids 19, 22, 20 and
// 23, with their differences as ids 21 and 24..27.
struct TeamStats {
  int add(int id, int n);
  void reset();

  TeamTotals m_totals;
  TeamTotals m_totalsB;
  int8_t m_value[4];
};
static_assert(sizeof(TeamStats) == 64);
