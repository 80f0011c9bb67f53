/*
 * Tests the path from playbook text to the binary table and the checker that reads the table back.
 * One test examines the repository's playbook as a whole, one pins the byte layout of a step, and
 * one pins the parser's messages with their line numbers. The last starts from a good table and
 * spoils it one field at a time to see that the checker names the exact place.
 */
#include "tools/discmaker/playbook_writer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const char *kVariant = "variant \"V\" start 0x1F ball 0 spots 7,7 9,2 9,13 12,5 12,10\nstep 0 0 hold hold hold hold hold\n";

// A shared entry of four plays of four variants, with `extra` appended to the first variant.
std::string Entry(const std::string &extra = "") {
  std::string t = "team *\n";
  for (int p = 0; p < 4; ++p) {
    t += "play \"P\"\n";
    // The extra text goes into play 0, variant 0 alone; the other fifteen variants stay plain.
    for (int v = 0; v < 4; ++v) t += std::string(kVariant) + (p == 0 && v == 0 ? extra : "");
  }
  return t;
}

}  // namespace

TEST(PlaybookWriter, TheRepositoryPlaybookPassesTheCheckAndUsesEveryOrder) {
  dm::Bytes b;
  std::string why;
  ASSERT_TRUE(dm::loadPlaybook(b, why)) << why;
  ASSERT_EQ(b.size(), dm::kPlaybookBytes);
  EXPECT_TRUE(dm::checkPlaybookFile("DATAGAME/PLAYBOOK.BIN", b).empty());
  std::set<int> orders;
  bool postUp = false, heldScreen = false, through = false;
  // Only the two clubs with entries of their own are scanned, so between them they have to use
  // every order.
  for (int t : {11, 16})
    for (int p = 0; p < 4; ++p)
      for (int v = 0; v < 4; ++v) {
        // Byte 7 of a variant is its step count.
        const int steps = b[dm::playbookVariantOffset(t, p, v) + 7];
        for (int s = 0; s < steps; ++s) {
          const size_t at = dm::playbookStepOffset(t, p, v, s);
          // A step's first byte says whether it is present; the orders of an absent one do not
          // count.
          if (!b[at]) continue;
          for (int k = 0; k < 5; ++k) {
            // A step keeps its fields by kind and not by slot: five orders from byte 3, then five
            // targets from byte 8.
            const int order = b[at + 3 + size_t(k)], target = b[at + 8 + size_t(k)];
            orders.insert(order);
            // The target byte depends on the order. For the movement orders it is a variation from
            // 0 to 3, while others, such as the screen with its 0..5, use it differently, so a
            // target of 1 there must not be taken for a post-up.
            const bool moves = (order >= 1 && order <= 5) || order == 7;
            postUp |= moves && target == 1;
            heldScreen |= moves && target == 2;
            through |= moves && target == 3;
          }
        }
      }
  for (int order = 0; order <= 15; ++order) EXPECT_TRUE(orders.count(order)) << order;
  EXPECT_TRUE(postUp && heldScreen && through);
  // The two clubs have their own entries; every other row is a copy of the shared one.
  auto entry = [&](int t) { return dm::Bytes(b.begin() + long(2676 * t), b.begin() + long(2676 * (t + 1))); };
  // An entry is 2676 bytes: 4 at the front and four plays of 668 each.
  EXPECT_NE(entry(11), entry(16));
  EXPECT_NE(entry(0), entry(16));
  EXPECT_EQ(entry(0), entry(30));
}

TEST(PlaybookWriter, OrdersAreLaidOutByTheirSlots) {
  dm::Bytes b;
  std::string why;
  ASSERT_TRUE(dm::parsePlaybook(Entry("step 0x03 0x10 jog>3@10,2 screen>5*30 pass>1*12 wait*9 nothing\n"), b, why))
      << why;
  // The text has no entry for team 7, so this also shows that the shared one was copied to that
  // row.
  const size_t v = dm::playbookVariantOffset(7, 0, 0);
  EXPECT_EQ(b[v + 0], 0x1F);
  EXPECT_EQ(b[v + 2], 0x77);  // start spot of slot 0: column 7, row 7
  // A spot is one byte with the row in the high half and the column in the low half, so 9,2
  // becomes 0x29.
  EXPECT_EQ(b[v + 3], 0x29);
  EXPECT_EQ(b[v + 7], 2);
  // Step 1, since the variant text already holds step 0.
  const size_t s = dm::playbookStepOffset(7, 0, 0, 1);
  // Read in groups: present, two masks, five orders, five targets, five values, five spots. Slot
  // 0's jog>3@10,2 thus gives order 2, target 3, value 0 and spot 0x2A, while screen>5*30 gives
  // order 6, target 5 and value 30.
  const uint8_t expect[23] = {1,  0x03, 0x10, 2, 6, 8, 13, 15, 3, 5, 1, 0, 0,
                              0, 30,   12,   9, 0, 0x2A, 0, 0, 0, 0};
  for (size_t i = 0; i < 23; ++i) EXPECT_EQ(b[s + i], expect[i]) << i;
  // Names are NUL-terminated in 16 bytes.
  EXPECT_EQ(b[4 + 588], 'P');
  EXPECT_EQ(b[4 + 589], 0);
}

// A block that is too short shows only when something else follows it: the play with one variant
// is reported at the next play line, and the unfinished team one line past the end of the text.
// Copying with "like" needs its source above it, so row 1 cannot copy row 2, but row 5 can copy
// the shared entry.
TEST(PlaybookWriter, MalformedPlaybooksNameTheirLine) {
  const struct {
    std::string text;
    const char *expect;
  } cases[] = {
      {"team 40\n", "line 1: team row '40' is not * or 0..30"},
      {Entry("step 0 0 hold hold hold hold\n"), "line 5: a step has an order for each of the 5 slots"},
      {Entry("step 0 0 fly hold hold hold hold\n"), "line 5: unknown order 'fly'"},
      {Entry("step 0 0 screen>6 hold hold hold hold\n"), "line 5: target 6 of 'screen' outside 0..5"},
      {Entry("step 0 0 walk>4 hold hold hold hold\n"), "line 5: target 4 of 'walk' outside 0..3"},
      {Entry("step 0 0 wait*200 hold hold hold hold\n"), "line 5: value outside 0..127 in 'wait*200'"},
      {Entry("step 0 0 walk@16,2 hold hold hold hold\n"), "line 5: bad spot in 'walk@16,2' (COL,ROW of 0..15)"},
      {Entry("step 0x20 0 hold hold hold hold hold\n"), "line 5: a step starts with its arrival and duration masks (0..0x1F)"},
      {"team *\nplay \"A name much too long\"\n", "line 2: a name has 1 to 15 characters"},
      {"team *\nplay \"P\"\n" + std::string(kVariant) + "play \"Q\"\n", "line 5: a play needs 4 variants"},
      {"team 3\nplay \"P\"\n", "line 3: a team entry needs 4 plays of 4 variants"},
      {"team 1 like 2\n", "line 1: 'team ROW like ROW' copies an entry written before it"},
      {Entry() + "team 5 like *\n", ""},
      {"", "the shared entry 'team *' is missing"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    dm::Bytes b;
    std::string why;
    EXPECT_EQ(dm::parsePlaybook(c.text, b, why), std::string(c.expect).empty());
    EXPECT_EQ(why, c.expect);
  }
}

TEST(PlaybookWriter, TheCheckFindsFieldsOutOfRange) {
  dm::Bytes good;
  std::string why;
  ASSERT_TRUE(dm::parsePlaybook(Entry(), good, why)) << why;
  // Away from the first team, play and variant, so that a wrong offset would show up in the
  // message.
  const size_t v = dm::playbookVariantOffset(4, 1, 2), s = dm::playbookStepOffset(4, 1, 2, 0);
  const struct {
    const char *name;
    size_t offset;
    uint8_t byte;
    const char *problem;
  } cases[] = {
      {"start mask", v + 0, 0x20, "team 4 play 1 variant 2: start mask above 0x1F"},
      {"ball slot", v + 1, 5, "team 4 play 1 variant 2: ball slot outside 0..4"},
      {"no steps", v + 7, 0, "team 4 play 1 variant 2: step count outside 1..6"},
      {"present", s + 0, 2, "team 4 play 1 variant 2 step 0: present byte not 0 or 1"},
      {"mask", s + 2, 0x40, "team 4 play 1 variant 2 step 0: a wait mask above 0x1F"},
      {"order", s + 3, 16, "team 4 play 1 variant 2 step 0 slot 0: order outside 0..15"},
      {"target", s + 8, 1, "team 4 play 1 variant 2 step 0 slot 0: target out of range"},
      {"value", s + 13, 0x80, "team 4 play 1 variant 2 step 0 slot 0: negative value"},
      {"unterminated name", 2676 * 4 + 4 + 668 + 588 + 15, 'x', "team 4 play 1: the name is empty or unterminated"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    dm::Bytes b = good;
    // Setting the last byte alone would change nothing, because the name "P" already ends at its
    // second byte. Bytes 1 to 14 are filled as well, leaving no NUL in the 16.
    for (size_t i = 1; i < 15 && std::string(c.name) == "unterminated name"; ++i) b[c.offset - 15 + i] = 'x';
    b[c.offset] = c.byte;
    const std::vector<std::string> problems = dm::checkPlaybookFile("DATAGAME/PLAYBOOK.BIN", b);
    // Each case spoils one field of a good table, so a second problem would mean that the check
    // misread something else.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], std::string("DATAGAME/PLAYBOOK.BIN: ") + c.problem);
  }
  // A table of the wrong size gives one problem, not one for every field.
  EXPECT_EQ(dm::checkPlaybookFile("DATAGAME/PLAYBOOK.BIN", dm::Bytes(100)).size(), 1u);
}
