/*
 * Tests the text that describes where players stand and the three binary tables made from it. The
 * parser takes one formation for each set and shifts it for every ball zone, so the tests look up
 * single cells and compare them with shifts worked out by hand. Other tests pin the messages for
 * bad lines and spoil good tables to see that the checker names the crowded place.
 */
#include "tools/discmaker/zone_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The formation for set 0: set, position, then two cells, each as column and row.
const std::string kFormation =
    "offense * 0 0 6 7 6 8\noffense * 0 1 9 2 10 3\noffense * 0 2 13 5 12 5\n"
    "offense * 0 3 9 13 10 12\noffense * 0 4 13 10 12 10\n";

std::string fullDescription() {
  std::string text;
  for (int s = 0; s < 4; ++s) {
    std::string f = kFormation;
    // Rewrites the set digit after each "* ". The step of 4 moves past the match; for set 0 the
    // text does not change, and without the step the search would find the same place for ever.
    for (size_t i = 0; (i = f.find("* 0 ", i)) != std::string::npos; i += 4) f[i + 2] = char('0' + s);
    text += f;
  }
  for (int side = 0; side < 4; ++side)
    for (int p = 0; p < 5; ++p)
      text += "inbound " + std::to_string(side) + " " + std::to_string(p) + " " + std::to_string(2 + 2 * p) + " " +
              std::to_string(3 + 2 * p) + "\n";
  return text;
}

TEST(ZoneDescription, RepositoryTablesPassTheChecks) {
  dm::ZoneFiles f;
  std::string why;
  ASSERT_TRUE(dm::loadZoneFiles(f, why)) << why;
  EXPECT_TRUE(dm::checkZoneFile("DATAGAME/OFFENSE.BIN", f.offense).empty());
  EXPECT_TRUE(dm::checkZoneFile("DATAGAME/OFFACT.BIN", f.action).empty());
  EXPECT_TRUE(dm::checkZoneFile("DATAGAME/INBOUND.BIN", f.inbound).empty());
  EXPECT_EQ(f.offense.size(), dm::kOffenseZoneBytes);
  EXPECT_EQ(f.action.size(), dm::kOffenseActionBytes);
  EXPECT_EQ(f.inbound.size(), dm::kInboundZoneBytes);
}

TEST(ZoneDescription, FormationShiftsWithTheBallAndATeamRowMayHaveItsOwn) {
  dm::ZoneFiles f;
  std::string why;
  ASSERT_TRUE(dm::parseZoneDescription(fullDescription() + "offense 16 2 0 4 4 4 5\n", f, why)) << why;
  // Middle zone 7: the formation as written; zone 13 (row 4, column 1): two rows on; zone 0: two rows
  // back and one column back.
  EXPECT_EQ(f.offense[dm::offenseZoneIndex(0, 0, 3, 7, 0, 0)], 0x76);
  // A cell is one byte, row in the high half and column in the low half: "6 8" is stored as 0x86.
  EXPECT_EQ(f.offense[dm::offenseZoneIndex(0, 0, 3, 7, 0, 1)], 0x86);
  // Position 1 is written as column 9, row 2; two rows on gives row 4, so 0x49.
  EXPECT_EQ(f.offense[dm::offenseZoneIndex(0, 0, 0, 13, 1, 0)], 0x49);
  // The same spot two rows and one column back is row 0, column 8. Team 30 has no line of its own
  // and uses the shared formation.
  EXPECT_EQ(f.offense[dm::offenseZoneIndex(30, 0, 0, 0, 1, 0)], 0x08);
  // Team 16's own line replaces the shared cell for its set, while team 15 keeps 0x76.
  EXPECT_EQ(f.offense[dm::offenseZoneIndex(16, 2, 0, 7, 0, 0)], 0x44);
  EXPECT_EQ(f.offense[dm::offenseZoneIndex(15, 2, 0, 7, 0, 0)], 0x76);
  // Inbound spots shift one cell along the line every two slots: along z on an end line.
  EXPECT_EQ(f.inbound[dm::inboundZoneIndex(0, 0, 2, 1, 0)], 0x34);
  // Position 1 is written as column 4, row 5. Slot 0 moves it two cells back to row 3 (0x34) and
  // slot 7 one cell on to row 6 (0x64). On side 1 the shift goes along the columns, so slot 7
  // gives column 5 in row 5, 0x55.
  EXPECT_EQ(f.inbound[dm::inboundZoneIndex(0, 7, 2, 1, 0)], 0x64);
  EXPECT_EQ(f.inbound[dm::inboundZoneIndex(1, 7, 2, 1, 0)], 0x55);
}

// Comments and blank lines count towards the line number. A set with no formation at all is found
// only at the end of the text, so that message has no line.
TEST(ZoneDescription, MalformedLinesNameTheirLine) {
  const struct {
    std::string text;
    const char *expect;
  } cases[] = {
      {"offense * 0 0 6 7 6\n", "line 1: an offense line"},
      {"# comment\noffense 31 0 0 6 7 6 8\n", "line 2: team row '31'"},
      {"offense x 0 0 6 7 6 8\n", "line 1: team row 'x'"},
      {"offense * 4 0 6 7 6 8\n", "line 1: set or position"},
      {"\noffense * 0 0 16 7 6 8\n", "line 2: a cell's"},
      {"offense * 0 0 6 7 6 8 9\n", "line 1: an offense line"},
      {"inbound 4 0 1 1\n", "line 1: side, position"},
      {"inbound 0 0 1\n", "line 1: an inbound line"},
      {"defense 1 2\n", "line 1: unknown entry 'defense'"},
      {kFormation, "no shared formation for set 1"},
  };
  for (const auto &c : cases) {
    dm::ZoneFiles f;
    std::string why;
    EXPECT_FALSE(dm::parseZoneDescription(c.text, f, why)) << c.text;
    EXPECT_NE(why.find(c.expect), std::string::npos) << why;
  }
}

TEST(ZoneDescription, CheckRefusesWrongSizesAndCrowdedOrOutsideSpots) {
  dm::ZoneFiles f;
  std::string why;
  ASSERT_TRUE(dm::loadZoneFiles(f, why)) << why;
  dm::Bytes cut(f.offense.begin(), f.offense.end() - 1);
  ASSERT_EQ(dm::checkZoneFile("DATAGAME/OFFENSE.BIN", cut).size(), 1u);
  EXPECT_NE(dm::checkZoneFile("DATAGAME/OFFENSE.BIN", cut)[0].find("92999 bytes, the table needs 93000"), std::string::npos);
  dm::Bytes crowded = f.offense;
  // Puts position 3 on position 1's cell, so two players of one formation share a spot.
  crowded[dm::offenseZoneIndex(11, 1, 2, 4, 3, 0)] = crowded[dm::offenseZoneIndex(11, 1, 2, 4, 1, 0)];
  // Exactly one problem, and fatal because its text is read next.
  ASSERT_EQ(dm::checkZoneFile("DATAGAME/OFFENSE.BIN", crowded).size(), 1u);
  EXPECT_NE(dm::checkZoneFile("DATAGAME/OFFENSE.BIN", crowded)[0].find("team 11 set 1 handler 2 zone 4"), std::string::npos);
  dm::Bytes near = f.inbound;
  // One row (39 in) from position 0's spot.
  near[dm::inboundZoneIndex(2, 5, 0, 4, 0)] = uint8_t(near[dm::inboundZoneIndex(2, 5, 0, 0, 0)] + 0x10);
  EXPECT_EQ(dm::checkZoneFile("DATAGAME/INBOUND.BIN", near).size(), 1u);
  EXPECT_EQ(dm::checkZoneFile("DATAGAME/OFFACT.BIN", dm::Bytes(46501)).size(), 1u);
}

}  // namespace
