/*
 * Checks how player and team statistics are packed, capped and derived. Values go in through add,
 * which returns the new total, so adding 0 serves as a read. Players use bit fields that stop at
 * their top value, while team entries are plain 16-bit numbers that wrap. Counting depends on the
 * global game state, which the fixture sets to play and puts back afterwards.
 */
#include "libraries/stats/stats.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/ai/gamestate.h"
#include "libraries/utilities/bytes.h"

namespace {

// Nothing is counted in PreGame, so each test starts in InPlay. The state is global, and TearDown
// keeps it from leaking into later tests.
class Statistics : public ::testing::Test {
 protected:
  void SetUp() override { GameState.m_state = t_GameState::InPlay; }
  void TearDown() override { GameState.m_state = t_GameState::PreGame; }
};

// Each stored player statistic: its word, first bit and width, as the file and the block keep them.
struct PlayerField {
  int id, word, shift, width;
};
// Ids 7, 8, 9 and 12 have no row. Words 4 and 5 end at bit 26 here, which leaves their top five
// bits to the injury values.
constexpr PlayerField kPlayerFields[] = {
    {0, 0, 0, 12},  {1, 0, 12, 11}, {3, 0, 23, 9},  {6, 1, 0, 11},  {5, 1, 11, 11}, {4, 1, 22, 10},
    {2, 2, 0, 12},  {10, 2, 12, 11}, {15, 2, 23, 9}, {11, 3, 0, 11}, {13, 3, 11, 11}, {18, 3, 22, 9},
    {14, 4, 0, 9},  {16, 4, 9, 9},  {17, 4, 18, 9}, {19, 5, 20, 7},
};

TEST_F(Statistics, PlayerFieldsSitInTheirBitsAndSaturate) {
  for (const PlayerField &f : kPlayerFields) {
    SCOPED_TRACE(f.id);
    PlayerStats s;
    s.reset();
    const int top = (1 << f.width) - 1;
    EXPECT_EQ(s.add(f.id, 3), 3);
    EXPECT_EQ(s.m_word[f.word], 3u << f.shift);  // nothing else touched
    // For a 9-bit field 3 + 511 = 514 has to stop at 511; a carry would spill into the
    // neighbouring field.
    EXPECT_EQ(s.add(f.id, top), top);            // stops at the top of its width
    EXPECT_EQ(s.add(f.id, 1), top);
    EXPECT_EQ(s.m_word[f.word], uint32_t(top) << f.shift);
    for (int w = 0; w < 6; ++w) EXPECT_EQ(s.m_word[w], w == f.word ? uint32_t(top) << f.shift : 0u) << "word " << w;
  }
}

TEST_F(Statistics, PlayerEdgeValues) {
  PlayerStats s;
  s.reset();
  s.add(StatBlocks, 511);  // a 9-bit field at its top
  EXPECT_EQ(s.add(StatBlocks, 1), 511);
  s.add(StatMinutes, 4000);
  EXPECT_EQ(s.add(StatMinutes, 200), 4095);
  EXPECT_EQ(s.add(StatMinutes, -5000), 0);  // never below zero
  // Ids outside 0 to 19 are refused with 0.
  EXPECT_EQ(s.add(-1, 1), 0);
  EXPECT_EQ(s.add(20, 1), 0);
}

TEST_F(Statistics, DerivedIdsAreComputedAndReadOnly) {
  PlayerStats p;
  p.reset();
  TeamStats t;
  t.reset();
  const int stored[][2] = {{StatTwoMade, 4}, {StatTwoAttempts, 9}, {StatThreeMade, 2}, {StatThreeAttempts, 5},
                           {StatFreeThrowsMade, 3}, {StatOffensiveRebounds, 6}, {StatDefensiveRebounds, 7}};
  for (const auto &s : stored) {
    p.add(s[0], s[1]);
    t.add(s[0], s[1]);
  }
  // Points are 8 + 6 + 3 = 17, goals made 4 + 2, attempts 9 + 5 and rebounds 6 + 7.
  const int derived[][2] = {{StatPoints, 2 * 4 + 3 * 2 + 3}, {StatFieldGoalsMade, 6}, {StatFieldGoalAttempts, 14},
                            {StatRebounds, 13}};
  for (const auto &d : derived) {
    EXPECT_EQ(p.add(d[0], 5), d[1]) << d[0];  // the 5 is not added
    EXPECT_EQ(p.add(d[0], 0), d[1]) << d[0];
    EXPECT_EQ(t.add(d[0], 5), d[1]) << d[0];
    EXPECT_EQ(t.add(d[0], 0), d[1]) << d[0];
  }
}

TEST_F(Statistics, NothingCountsBeforeTheTipOff) {
  PlayerStats p;
  p.reset();
  TeamStats t;
  t.reset();
  GameState.m_state = t_GameState::PreGame;
  EXPECT_EQ(p.add(StatTwoMade, 1), 0);
  EXPECT_EQ(t.add(StatTwoMade, 1), 0);
  EXPECT_EQ(t.add(19, 1), 0);
  // Once the state has moved on, reading gives 0, so the earlier adds were dropped and not merely
  // hidden.
  GameState.m_state = t_GameState::TipOff;
  EXPECT_EQ(p.add(StatTwoMade, 0), 0);
  EXPECT_EQ(t.add(StatTwoMade, 0), 0);
}

TEST_F(Statistics, TeamTotalsAtTheirByteOffsets) {
  // id -> byte offset of its 16-bit entry in the 64-byte record
  const int entries[][2] = {{1, 0},   {3, 2},   {5, 4},   {2, 8},   {4, 10},  {6, 12},  {10, 16},
                            {11, 18}, {13, 20}, {15, 22}, {14, 24}, {16, 26}, {17, 28}};
  for (const auto &e : entries) {
    TeamStats t;
    t.reset();
    // A different value per id exposes two ids that share an entry.
    EXPECT_EQ(t.add(e[0], 300 + e[0]), 300 + e[0]);
    EXPECT_EQ(t.add(72 + e[0], 7), 7);  // the second totals, 30 bytes on
    uint8_t raw[64];
    std::memcpy(raw, &t, sizeof raw);
    EXPECT_EQ(ulGetU16(raw + e[1]), 300 + e[0]) << e[0];
    EXPECT_EQ(ulGetU16(raw + 30 + e[1]), 7) << e[0];
    int nonZero = 0;
    for (uint8_t b : raw) nonZero += b != 0;
    // Both bytes of 301 to 317 are non-zero and 7 takes one, so three bytes account for everything
    // written.
    EXPECT_LE(nonZero, 3) << e[0];
  }
  TeamStats t;
  t.reset();
  // Team records have no entry for these two ids, so the amount is dropped.
  EXPECT_EQ(t.add(StatMinutes, 5), 0);
  EXPECT_EQ(t.add(StatTechnicalFouls, 5), 0);
  EXPECT_EQ(t.add(StatTwoMade, 65535), 65535);
  // 65535 + 2 = 65537, which leaves 1 in 16 bits.
  EXPECT_EQ(t.add(StatTwoMade, 2), 1);  // 16 bits, no cap
}

TEST_F(Statistics, TeamSignedValuesAndTheirDifferences) {
  TeamStats t;
  t.reset();
  t.add(19, 10);
  t.add(22, 4);
  t.add(20, 3);
  t.add(23, 1);
  uint8_t raw[64];
  std::memcpy(raw, &t, sizeof raw);
  EXPECT_EQ(raw[60], 10);
  EXPECT_EQ(raw[61], 4);
  EXPECT_EQ(raw[62], 3);
  EXPECT_EQ(raw[63], 1);
  // 21 is 10 - 3, 24 is 4 - 1, 25 is 10 - 4 and 26 is 3 - 1; 27 is the difference of differences,
  // 7 - 3. The 9 passed in is ignored.
  const int diffs[][2] = {{21, 7}, {24, 3}, {25, 6}, {26, 2}, {27, 4}};
  for (const auto &d : diffs) EXPECT_EQ(t.add(d[0], 9), d[1]) << d[0];
}

TEST_F(Statistics, InjuryBitsShareTheLastWords) {
  PlayerStats s;
  s.reset();
  // Both neighbouring fields are filled to the top, so an injury write that strayed into their
  // bits would change them.
  s.add(StatPersonalFouls, 511);
  s.add(StatPlayerValue, 127);
  s.SetInjury(3, 17);
  EXPECT_EQ(s.GetInjuryKind(), 3);
  EXPECT_EQ(s.GetInjuryGamesOut(), 17);
  EXPECT_EQ(s.add(StatPersonalFouls, 0), 511);
  EXPECT_EQ(s.add(StatPlayerValue, 0), 127);
  EXPECT_EQ(s.m_word[4] >> 27, 17u);
  EXPECT_EQ(s.m_word[5] >> 27, 3u);
}

TEST(ClampBits, TopOfTheWidth) {
  // Nine bits hold at most 2^9 - 1 = 511.
  EXPECT_EQ(ClampBits(600, 9), 511);
  EXPECT_EQ(ClampBits(511, 9), 511);
  EXPECT_EQ(ClampBits(5, 9), 5);
}

}  // namespace
