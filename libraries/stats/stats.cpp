#include "libraries/stats/stats.h"

#include <cstring>

#include "game/ai/gamestate.h"

namespace {

// Warm-up shots and everything else before the tip-off are not counted.
bool countingPaused() { return GameState.IsState(t_GameState::PreGame, 0); }

struct BitField {
  int8_t word;  // -1: not a stored statistic
  uint8_t shift;
  uint8_t width;
};

// Where each stored player statistic sits, by id.
constexpr BitField kPlayerFields[20] = {
    {0, 0, 12},   // 0 minutes
    {0, 12, 11},  // 1 two-point made
    {2, 0, 12},   // 2 two-point attempts
    {0, 23, 9},   // 3 three-point made
    {1, 22, 10},  // 4 three-point attempts
    {1, 11, 11},  // 5 free throws made
    {1, 0, 11},   // 6 free-throw attempts
    {-1, 0, 0},   // 7 points (derived)
    {-1, 0, 0},   // 8 field goals made (derived)
    {-1, 0, 0},   // 9 field-goal attempts (derived)
    {2, 12, 11},  // 10 offensive rebounds
    {3, 0, 11},   // 11 defensive rebounds
    {-1, 0, 0},   // 12 rebounds (derived)
    {3, 11, 11},  // 13 assists
    {4, 0, 9},    // 14 steals
    {2, 23, 9},   // 15 blocks
    {4, 9, 9},    // 16 turnovers
    {4, 18, 9},   // 17 personal fouls
    {3, 22, 9},   // 18 technical fouls
    {5, 20, 7},   // 19 player value
};

// The totals entry of each id, -1 where a team keeps none.
constexpr int8_t kTotalsEntry[19] = {-1, 0, 4, 1, 5, 2, 6, -1, -1, -1, 8, 9, -1, 10, 12, 11, 13, 14, -1};

constexpr int kInjuryShift = 27;
constexpr uint32_t kInjuryMask = 0x1Fu << kInjuryShift;

// The derived statistics, from a reader of the stored ones.
template <class Read>
int derived(int id, Read read) {
  switch (id) {
    case StatPoints:
      return 2 * read(StatTwoMade) + 3 * read(StatThreeMade) + read(StatFreeThrowsMade);
    case StatFieldGoalsMade:
      return read(StatTwoMade) + read(StatThreeMade);
    case StatFieldGoalAttempts:
      return read(StatTwoAttempts) + read(StatThreeAttempts);
    case StatRebounds:
      return read(StatOffensiveRebounds) + read(StatDefensiveRebounds);
    default:
      return 0;
  }
}

}  // namespace

int ClampBits(int value, int bits) {
  const int top = (1 << bits) - 1;
  return value < top ? value : top;
}

int PlayerStats::add(int id, int n) {
  if (countingPaused() || id < 0 || id >= 20) return 0;
  auto field = [this](int i) { return int((m_word[kPlayerFields[i].word] >> kPlayerFields[i].shift) & ((1u << kPlayerFields[i].width) - 1)); };
  const BitField &f = kPlayerFields[id];
  if (f.word < 0) return derived(id, field);
  const uint32_t mask = (1u << f.width) - 1;
  int value = field(id) + n;
  if (value < 0) value = 0;  // a negative sum has no stored form; the field empties
  value = ClampBits(value, f.width);
  m_word[f.word] = (m_word[f.word] & ~(mask << f.shift)) | ((uint32_t(value) & mask) << f.shift);
  return value;
}

void PlayerStats::reset() { std::memset(m_word, 0, sizeof m_word); }

void PlayerStats::SetInjury(int kind, int gamesOut) {
  m_word[4] = (m_word[4] & ~kInjuryMask) | ((uint32_t(gamesOut) << kInjuryShift) & kInjuryMask);
  m_word[5] = (m_word[5] & ~kInjuryMask) | ((uint32_t(kind) << kInjuryShift) & kInjuryMask);
}

int TeamTotals::add(int id, int n) {
  if (countingPaused() || id < 0 || id >= 19) return 0;
  auto entry = [this](int i) { return int(m_total[kTotalsEntry[i]]); };
  const int e = kTotalsEntry[id];
  if (e < 0) return derived(id, entry);
  const int value = int(m_total[e]) + n;
  m_total[e] = uint16_t(value < 0 ? 0 : value);  // a negative sum empties the entry
  return m_total[e];
}

int TeamStats::add(int id, int n) {
  if (countingPaused()) return 0;
  if (id >= 0 && id <= 18) return m_totals.add(id, n);
  if (id >= 72 && id <= 90) return m_totalsB.add(id - 72, n);
  auto value = [this](int i) -> int {
    switch (i) {
      case 19: return m_value[0];
      case 22: return m_value[1];
      case 20: return m_value[2];
      case 23: return m_value[3];
    }
    return 0;
  };
  auto store = [this, n](int8_t &v) { v = int8_t(v + n); return int(v); };
  switch (id) {
    case 19: return store(m_value[0]);
    case 22: return store(m_value[1]);
    case 20: return store(m_value[2]);
    case 23: return store(m_value[3]);
    case 21: return value(19) - value(20);
    case 24: return value(22) - value(23);
    case 25: return value(19) - value(22);
    case 26: return value(20) - value(23);
    case 27: return (value(19) - value(20)) - (value(22) - value(23));
    default: return 0;
  }
}

void TeamStats::reset() { std::memset(this, 0, sizeof *this); }
