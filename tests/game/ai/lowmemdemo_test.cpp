/*
 * Turns a club table into the bytes of a statistics file in memory, has the setup code fill the
 * global match block from them, and compares the block with the table field by field. Some tests
 * first damage the table or the file, to pin which input is refused, with which message, and what
 * the block holds afterwards. The query tests skip the file and write game types and player ids
 * straight into the block. The block and the match state are globals that outlive a test, so a
 * test has to build, clear or set what it reads.
 */
#include "game/ai/lowmemdemo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "game/ai/gamestate.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/stats_writer.h"

namespace {

const int16_t kDemoTeams[2] = {kDemoHomeTeamId, kDemoAwayTeamId};

// Uses EXPECT because gtest's ASSERT macros need a void function. A failed load is therefore
// reported, but the test runs on with whatever the table holds.
dm::ClubTable discTable() {
  dm::ClubTable t;
  std::string why;
  EXPECT_TRUE(dm::loadClubTable(t, why)) << why;
  return t;
}

// On refusal the reason comes back in failed, which the callers print or compare. teams must point
// to two ids, side 0 first.
bool build(const dm::Bytes &file, std::string &failed, int gameType = GameTypeAttract, int volume = 10,
           const int16_t *teams = kDemoTeams) {
  return BuildLowMemFromStats(file.data(), file.size(), gameType, volume, teams, failed);
}

// Statistics are read only once the match is past its pre-game.
class InPlay : public ::testing::Test {
 protected:
  void SetUp() override { GameState.m_state = t_GameState::InPlay; }
  // The state is global, so it goes back to the pre-game for the tests that do not use this
  // fixture.
  void TearDown() override { GameState.m_state = t_GameState::PreGame; }
};

using SetupBlock = InPlay;

TEST_F(SetupBlock, DiscFileGivesTheTwoClubsWithTheirPlayers) {
  const dm::ClubTable t = discTable();
  std::string failed;
  ASSERT_TRUE(build(dm::statsFile(t), failed)) << failed;
  EXPECT_EQ(overlay->m_teamId[0], 11);
  EXPECT_EQ(overlay->m_teamId[1], 16);
  EXPECT_STREQ(TeamInfo[0].m_name, "CLUBALFA");
  EXPECT_STREQ(TeamInfo[1].m_name, "CLUBBETA");
  const uint8_t colours[2][4] = {{0x66, 0x00, 0x99, 0x00}, {0x66, 0x99, 0xFF, 0x00}};
  for (int side = 0; side < 2; ++side) {
    EXPECT_EQ(std::memcmp(TeamInfo[side].m_colour, colours[side], 4), 0) << side;
    EXPECT_EQ(TeamInfo[side].m_rosterCount, 12);
    for (int i = 0; i < kRosterSize; ++i) {
      // The table lists players club by club, twelve to a club: side 1, entry 3 is row 1 * 12 + 3
      // = 15.
      const dm::PlayerRow &p = t.players[size_t(side * 12 + i)];
      const GamePlayerData &d = PlayerInfo[side][i];
      SCOPED_TRACE(p.last);
      EXPECT_EQ(TeamInfo[side].m_lineup[i], p.id);
      EXPECT_EQ(d.m_playerId, p.id);
      EXPECT_EQ(d.m_height, p.height);
      EXPECT_EQ(d.m_position, p.position);
      EXPECT_EQ(d.m_hand, p.leftHanded ? 1 : 0);
      EXPECT_EQ(d.m_weight, p.weight);
      EXPECT_EQ(d.m_ownFreeThrow, p.ownFreeThrow);
      EXPECT_EQ(d.m_shirtNumber, p.shirt);
      EXPECT_EQ(std::string(d.m_lastName), p.last);
      EXPECT_EQ(d.m_speechFlags, p.speechFlags);
      EXPECT_EQ(d.m_namePhrase, p.namePhrase);
      EXPECT_EQ(d.m_nameKind, p.nameKind);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(d.m_profile[k], p.profile[size_t(k)]) << "profile " << k;
      for (int k = 0; k < 20; ++k) EXPECT_EQ(d.m_rating[k], p.rating[size_t(k)]) << "rating " << k;
      for (int k = 0; k < 24; ++k) EXPECT_EQ(d.m_personality[k], p.personality[size_t(k)]) << "personality " << k;
      // Adding 0 reads a counter without changing it. The season records must carry the file's
      // numbers, while the records of the match to come start at 0.
      EXPECT_EQ(Player98Stat[side][i].add(StatMinutes, 0), p.season[0]);
      EXPECT_EQ(Player98Stat[side][i].add(StatAssists, 0), p.season[9]);
      EXPECT_EQ(PlayerGameStat[side][i].add(StatPoints, 0), 0);
    }
    // The season team record holds the players' sums.
    int assists = 0;
    for (int i = 0; i < kRosterSize; ++i) assists += t.players[size_t(side * 12 + i)].season[9];
    EXPECT_EQ(Team98Stat[side].add(StatAssists, 0), assists);
    EXPECT_EQ(TeamGameStat[side].add(StatAssists, 0), 0);
  }
}

TEST_F(SetupBlock, DiscClubsHoldWhatThePlayersNeed) {
  // Heights across both model sets, a bench player per side who outrates his position's starter.
  std::string failed;
  ASSERT_TRUE(build(dm::statsFile(discTable()), failed)) << failed;
  for (int side = 0; side < 2; ++side) {
    bool outrated = false;
    for (int i = 0; i < kRosterSize; ++i) {
      const GamePlayerData &d = PlayerInfo[side][i];
      // Comparing the two booleans tests both directions: positions 0 and 3 must be under 78, and
      // the other positions 78 or more.
      const bool guard = d.m_position == 0 || d.m_position == 3;
      EXPECT_EQ(d.m_height < 78, guard) << side << "/" << i;
      EXPECT_GT(d.m_rating[9], 0);
      if (i < kStarters) {
        // Starter i plays position i. The bench comparison below relies on this when it uses a
        // position as the index of its starter.
        EXPECT_EQ(d.m_position, i);
      }
      if (i >= kStarters) outrated |= d.m_rating[18] > PlayerInfo[side][d.m_position].m_rating[18];
    }
    EXPECT_TRUE(outrated) << side;
  }
  // The commentators can tell every player apart, and some starters are stars of the colour lines.
  std::set<int> names;
  // Counts high ratings, not players: a starter with 86 or more in three of the seven ratings
  // looked at adds 3.
  int stars = 0;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < kRosterSize; ++i) {
      const GamePlayerData &d = PlayerInfo[side][i];
      EXPECT_LT(d.m_namePhrase, 419);
      // insert reports false for a value already in the set. The set spans both sides, so a phrase
      // shared by opponents fails too.
      EXPECT_TRUE(names.insert(d.m_namePhrase).second) << "name phrase " << d.m_namePhrase;
      EXPECT_NE(d.m_speechFlags, 0);
      for (int k : {0, 1, 2, 6, 7, 8, 10}) stars += i < kStarters && d.m_rating[k] >= 86;
    }
  EXPECT_GT(stars, 4);
}

TEST(SetupBlockOptions, FollowTheGameTypeAndVolume) {
  struct Case {
    int gameType, volume, difficulty;
  } cases[] = {{GameTypeAttract, 10, 0}, {GameTypeMatch, 11, 1}};
  const dm::Bytes file = dm::statsFile(discTable());
  for (const Case &c : cases) {
    std::string failed;
    ASSERT_TRUE(build(file, failed, c.gameType, c.volume)) << failed;
    const uint8_t *o = Options->m_option;
    // Only entries 1, 10 and 11 differ between the cases: the match case has 1 for the difficulty
    // and 11 in both volume entries, the attract case 0 and 10.
    const uint8_t want[15] = {1, uint8_t(c.difficulty), 5, 1, 0, 1, 1, 0, 1, 0, uint8_t(c.volume),
                              uint8_t(c.volume), 1, 8, 0};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(o[i], want[i]) << "option " << i << ", game type " << c.gameType;
    EXPECT_EQ(o[LowmemGameOptions::MatchesStarted], 0);  // the block is cleared first
    // Three runs of nine entries each, at 16 to 24, 28 to 36 and 40 to 48.
    for (int p = 0; p < 9; ++p) {
      EXPECT_EQ(o[16 + p], 32);
      EXPECT_EQ(o[28 + p], 32);
      EXPECT_EQ(o[40 + p], 1);
    }
    EXPECT_EQ(overlay->m_gameType, uint32_t(c.gameType));
    const uint8_t rules[12] = {2, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(Rules->m_rule, rules, sizeof rules), 0);
    for (int port = 0; port < kControllerPorts; ++port) EXPECT_EQ(overlay->m_controllerTeam[port], -1);
    EXPECT_EQ(overlay->m_teamSettings[1].m_defaultStrategy, 1);
    EXPECT_EQ(overlay->m_teamPlaySettings[1].m_list[TeamPlaySettings::DefensePlays][3], 3);
    EXPECT_EQ(overlay->m_createDunk[9].m_takeoff, 9);
  }
}

// A count of 15 gives 12 in the team info, yet the roster copy must still read 15, put together
// from its two bytes with the low one first.
TEST(SetupBlockRoster, CountAbove12IsCappedAndOnlyCountedEntriesAreCopied) {
  struct Case {
    int count, blockCount, copied;
  } cases[] = {{15, 12, 12}, {12, 12, 12}, {7, 7, 7}, {5, 5, 5}};
  for (const Case &c : cases) {
    dm::ClubTable t = discTable();
    t.clubs[0].rosterCount = c.count;
    std::string failed;
    ASSERT_TRUE(build(dm::statsFile(t), failed)) << failed;
    EXPECT_EQ(TeamInfo[0].m_rosterCount, c.blockCount) << c.count;
    // A height of 0 marks an entry that was not filled. With a count of 7, entries 0 to 6 have a
    // height and 7 to 11 stay 0.
    for (int i = 0; i < kRosterSize; ++i)
      EXPECT_EQ(PlayerInfo[0][i].m_height != 0, i < c.copied) << "count " << c.count << ", entry " << i;
    // The roster copy of the club's record keeps the count as stored.
    EXPECT_EQ(int16_t(overlay->m_rosterCopy[11].m_bytes[0] | overlay->m_rosterCopy[11].m_bytes[1] << 8), c.count);
  }
}

TEST_F(SetupBlock, EntriesPastTheCountMayNameAnyone) {
  // Only the counted entries must name a player of the file.
  dm::ClubTable t = discTable();
  t.clubs[0].rosterCount = 6;
  // The file has 24 players, so 999 names none of them. With a count of 6 the entries 0 to 5
  // matter and entry 8 is not looked up; inside the count such an id is refused.
  t.clubs[0].roster[8] = 999;
  std::string failed;
  EXPECT_TRUE(build(dm::statsFile(t), failed)) << failed;
}

TEST_F(SetupBlock, TeamIdPast28ReadsTheRecordsOfItsIdModulo29) {
  dm::ClubTable t = discTable();
  t.clubs[0].id = 0;  // the home club stored as record 0
  // The players have to move to club 0 along with their club's record.
  for (dm::PlayerRow &p : t.players)
    if (p.club == 11) p.club = 0;
  // 29 modulo 29 is 0, so the home side reads record 0 while its team id stays 29. The away id 16
  // is below 29 and reads its own record.
  const int16_t teams[2] = {29, 16};
  std::string failed;
  ASSERT_TRUE(build(dm::statsFile(t), failed, GameTypeAttract, 10, teams)) << failed;
  EXPECT_EQ(overlay->m_teamId[0], 29);
  EXPECT_TRUE(IsAllStarTeam(0));
  EXPECT_FALSE(IsAllStarTeam(1));
  EXPECT_STREQ(TeamInfo[0].m_name, "CLUBALFA");
  EXPECT_EQ(PlayerInfo[0][4].m_playerId, 4);
  EXPECT_EQ(Team98Stat[0].add(StatMinutes, 0), 0);  // team records keep no minutes
  EXPECT_GT(Team98Stat[0].add(StatTwoMade, 0), 0);
}

TEST(SetupBlockRefusals, EachBrokenFileIsRefusedWithItsReasonAndAClearedBlock) {
  const dm::ClubTable t = discTable();
  struct Want {
    dm::StatsDamage damage;
    const char *message;
  } wants[] = {
      {dm::StatsDamage::Empty, "no player count (the file has 0 bytes)"},
      {dm::StatsDamage::CutInPlayers, "the file ends inside its 24 player records"},
      {dm::StatsDamage::FewTeamRecords, "30 team records, fewer than 31"},
      {dm::StatsDamage::FewSeasonRecords, "28 season team records, fewer than 29"},
      {dm::StatsDamage::RosterIdPastPlayers, "team 11: roster entry 3 names player 24, the file holds players 0..23"},
      {dm::StatsDamage::NegativeRosterId, "team 11: roster entry 0 names player -1, the file holds players 0..23"},
      {dm::StatsDamage::NegativeRosterCount, "team 11: roster count -1, fewer than 5 players"},
      {dm::StatsDamage::ShortRoster, "team 11: roster count 4, fewer than 5 players"},
      {dm::StatsDamage::HugePlayerCount, "the file ends inside its 2147483647 player records"},
  };
  const std::vector<dm::DamagedFile> files = dm::damagedStatsFiles(t);
  // The two lists are matched by position, so equal lengths are required before indexing, and each
  // pair must name the same damage.
  ASSERT_EQ(files.size(), std::size(wants));
  for (size_t i = 0; i < files.size(); ++i) {
    ASSERT_EQ(files[i].damage, wants[i].damage);
    // Filled with a non-zero pattern first, so that the zeros read after the refusal show that the
    // block was cleared and not just left alone.
    std::memset(overlay, 0x5A, sizeof *overlay);
    std::string failed;
    EXPECT_FALSE(build(files[i].bytes, failed)) << files[i].name;
    EXPECT_EQ(failed, wants[i].message) << files[i].name;
    EXPECT_EQ(overlay->m_teamId[0], 0) << files[i].name;
    EXPECT_EQ(Options->m_option[0], 0) << files[i].name;
  }
}

TEST(SetupBlockRefusals, ANegativeTeamIdIsRefused) {
  // The home id is valid, so the refusal comes from the away side alone.
  const int16_t teams[2] = {11, -3};
  std::string failed;
  EXPECT_FALSE(build(dm::statsFile(discTable()), failed, GameTypeAttract, 10, teams));
  EXPECT_EQ(failed, "team -3: a negative team id");
}

// gtest runs suites whose names end in DeathTest ahead of the others.
TEST(SetupBlockDeathTest, AMissingFileStopsTheStartUp) {
  testdisc::TempDisc disc;
  FileBuf::SetupGameFileSectors();
  // The call ends the process, so EXPECT_EXIT runs it in a child. Both the exit status and the
  // error output must match; the text is a regular expression, in which a dot matches any
  // character.
  EXPECT_EXIT(BuildLowMemKXDemo(), ::testing::ExitedWithCode(kBadStatsFileStatus),
              "DATAGAME.STATS.DAT: the file cannot be read; the match cannot be set up");
}

// Game type 9 is decided by its sub type: 2 has neither feature, 3 is QVTM without announcers, 0
// and 4 have announcers. Under QVTM even player id 0 counts as created.
TEST(SetupBlockQueries, GameTypesAndCreatedPlayers) {
  struct Case {
    uint32_t gameType, subType;
    bool announcers, qvtm;
  } cases[] = {{1, 0, true, false}, {2, 0, true, false}, {3, 0, true, false}, {8, 0, true, false},
               {4, 0, false, false}, {6, 0, false, false}, {9, 0, true, false}, {9, 2, false, false},
               {9, 3, false, true},  {9, 4, true, false}};
  for (const Case &c : cases) {
    overlay->m_gameType = c.gameType;
    overlay->m_subType = c.subType;
    EXPECT_EQ(gameHasAnnouncers(), c.announcers) << c.gameType << "/" << c.subType;
    EXPECT_EQ(gameHasBystanders(), c.announcers);
    EXPECT_EQ(IsQVTM(), c.qvtm);
    EXPECT_EQ(IsCreatedPlayer(0), c.qvtm);
  }
  // Outside QVTM the id decides, and 435 is the first created one.
  overlay->m_gameType = GameTypeAttract;
  overlay->m_subType = 0;
  EXPECT_FALSE(IsCreatedPlayer(434));
  EXPECT_TRUE(IsCreatedPlayer(435));
}

// The first argument is the roster entry, the second the side. Entry 12 and side 2 lie just past
// the end and must give null.
TEST(SetupBlockQueries, CreatedPhysicalRecords) {
  std::memset(overlay, 0, sizeof *overlay);
  overlay->m_gameType = GameTypeAttract;
  PlayerInfo[0][0].m_playerId = 459;
  PlayerInfo[0][1].m_playerId = 437;
  PlayerInfo[0][2].m_playerId = 300;
  PlayerInfo[0][3].m_playerId = 301;
  // The count has to be 3 for the match in slot 2 to be within the list.
  CreatedPlayers->m_count = 3;
  CreatedPlayers->m_id[0] = 300;
  CreatedPlayers->m_id[2] = 300;  // the last match wins
  EXPECT_EQ(GetCreatedPhysical(0, 0), &overlay->m_specialPhysical.m_physical);
  // Id 437 is not in the id list; its record number is its distance from the first created id, 437
  // - 435 = 2.
  EXPECT_EQ(GetCreatedPhysical(1, 0), &CreatedPlayers->m_record[2].m_physical);
  EXPECT_EQ(GetCreatedPhysical(2, 0), &CreatedPlayers->m_record[2].m_physical);
  // Id 301 is below 435 and not listed, so it has no record.
  EXPECT_EQ(GetCreatedPhysical(3, 0), nullptr);
  EXPECT_EQ(GetCreatedPhysical(12, 0), nullptr);
  EXPECT_EQ(GetCreatedPhysical(0, 2), nullptr);
  overlay->m_gameType = GameTypeSpecial;
  overlay->m_subType = 3;
  // Here the record follows from side and entry: arguments (3, 1) lead to [1][3].
  EXPECT_EQ(GetCreatedPhysical(3, 1), &overlay->m_devLeaguePhysical[1][3]);
  // Put back because later tests share the block.
  overlay->m_gameType = GameTypeAttract;
  overlay->m_subType = 0;
}

}  // namespace
