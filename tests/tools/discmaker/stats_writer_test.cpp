/*
 * Tests the club table's text parser and the data the repository keeps in it. The first test
 * builds small tables from a club row, player rows and voice rows, and pins each refusal with its
 * line. The others load the real table and check the number of clubs and players, then whether
 * heights and personality values give both clubs what the game's shots need.
 */
#include "tools/discmaker/stats_writer.h"

#include <gtest/gtest.h>

namespace {

TEST(ClubTable, MalformedRowsAreRefusedWithTheirLine) {
  const std::string club = "club | 11 | A | B | C | D | 50 | 1 2 3\n";
  const std::string ratings(" 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 |");
  const std::string personality(" 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 | 1 |");
  const std::string season(" 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  auto player = [&](int id, int clubId, const char *hand) {
    return "player | " + std::to_string(id) + " | " + std::to_string(clubId) + " | 4 | F | L | 0 | 74 | 180 | " + hand +
           " | 0 |\n" + ratings + "\n" + personality + "\n" + season + "\n";
  };
  struct Case {
    std::string text, why;
  } cases[] = {
      {club + player(0, 11, "R"), ""},
      {"team | 11\n", "line 1: a row starts with club, player, voice, look or head"},
      {"club | 11 | A | B\n", "line 1: a club row is: club | id | city | name | nickname | abbreviation | set-play % | R G B"},
      {club + player(1, 11, "R"), "line 2: player ids must run 0, 1, 2, ... in order"},
      {club + player(0, 12, "R"), "line 2: the player's club has no row above him"},
      {club + player(0, 11, "X"), "line 2: a player row does not match the columns of the table's header"},
      {club + "player | 0 | 11 |\n", "line 2: the row does not end"},
      {club + player(0, 11, "R") + "voice | 0 | 418 | 1 | 0 1 199\n", ""},
      {club + player(0, 11, "R") + "voice | 1 | 5 | 1 | 0 1 2\n", "line 6: the voice row's player has no row above it"},
      {club + player(0, 11, "R") + "voice | 0 | 419 | 1 | 0 1 2\n", "line 6: name phrases lie below 419"},
      {club + player(0, 11, "R") + "voice | 0 | 5 | 2 | 0 1 2\n", "line 6: the name kind is 0 or 1"},
      {club + player(0, 11, "R") + "voice | 0 | 5 | 1 | 0 1 200\n", "line 6: profile lines lie below 200"},
      {club + player(0, 11, "R") + "voice | 0 | 5 | 1 | 0 1\n",
       "line 6: a voice row is: voice | player id | name phrase | name kind | profile lines (three)"},
      {club + player(0, 11, "R") + player(1, 11, "L") + "voice | 0 | 5 | 1 | 0 1 2\nvoice | 1 | 5 | 0 | 0 1 2\n",
       "line 11: name phrase 5 is taken"},
  };
  for (const Case &c : cases) {
    dm::ClubTable t;
    std::string why;
    // Success and an empty message go together: an accepted table must leave the message blank.
    EXPECT_EQ(dm::parseClubTable(c.text, t, why), c.why.empty()) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

TEST(ClubTable, TheRepositoryTableHoldsTwoClubsOfTwelve) {
  dm::ClubTable t;
  std::string why;
  ASSERT_TRUE(dm::loadClubTable(t, why)) << why;
  // Fatal, since the next lines index both clubs.
  ASSERT_EQ(t.clubs.size(), 2u);
  EXPECT_EQ(t.clubs[0].id, 11);
  EXPECT_EQ(t.clubs[1].id, 16);
  EXPECT_EQ(t.players.size(), 24u);
  for (const dm::ClubRow &c : t.clubs) EXPECT_EQ(c.roster.size(), 12u);
}

// What the shots and moves need of the two clubs: both model sets (heights on both sides of 78 in),
// a hook shooter (80 in or more) on each side, everybody tall enough to dunk (70 in), dunk and
// lay-up kinds for most, and both close-shot tendencies set.
TEST(ClubTable, TheRostersFitTheShotsAndMoves) {
  dm::ClubTable t;
  std::string why;
  ASSERT_TRUE(dm::loadClubTable(t, why)) << why;
  for (const dm::ClubRow &c : t.clubs) {
    int guards = 0, bigs = 0, hooks = 0, allKinds = 0;
    for (int id : c.roster) {
      // Player ids run 0, 1, 2 and so on without gaps, so an id is also the index into the player
      // list.
      const dm::PlayerRow &p = t.players.at(size_t(id));
      EXPECT_GE(p.height, 70) << p.last;
      (p.height < 78 ? guards : bigs) += 1;
      // A player of 80 or more is counted here and among the bigs too.
      hooks += p.height >= 80;
      const int kinds = p.personality[0] | p.personality[1] << 8;
      // Asks for every bit of the low byte except 0x20, which may be either way: 0xDF and 0xFF
      // count, 0x9F does not.
      allKinds += (kinds & 0xDF) == 0xDF;
      EXPECT_GT(p.personality[10], 0) << p.last;
      EXPECT_GT(p.personality[11], 0) << p.last;
    }
    EXPECT_GT(guards, 0) << c.id;
    EXPECT_GT(bigs, 0) << c.id;
    EXPECT_GT(hooks, 0) << c.id;
    // More than half, so a roster of 12 needs at least 7: 2 * 6 = 12 is not enough.
    EXPECT_GT(2 * allKinds, int(c.roster.size())) << c.id;
  }
}

}  // namespace
