/*
 * Tests the text source of the commentary phrases from three sides. Small sources written in place
 * go through the parser to pin its error messages, and through the word lookup and the speech
 * synthesiser to show that phrases differ. The last test loads the repository's source and
 * compares it row by row with the group table compiled into the game, so an edit to one that does
 * not reach the other fails here.
 */
#include "tools/discmaker/phrase_source.h"

#include <gtest/gtest.h>

#include <set>

#include "game/sound/PhraseGroup.h"
#include "tools/discmaker/speech_synth.h"

namespace {

const std::string kTables =
    "table | 0 | 100 | play-by-play\n"
    "table | 1 | 50 | colour\n"
    "table | 2 | 30 | names\n"
    "fixed | 0 | 10 | 5 | name\n"
    "fixed | 0 | 20 | 3 | club\n";

// A group of size n at base b takes phrases b..b + n - 1, all below the table's count. Size 4 at
// 97 reaches 100 and is outside table 0; size 4 at 8 reaches 11 and meets the fixed block at 10. A
// bases row is the opposite case: its numbers must be the starts of fixed blocks, so 20 is
// accepted and 21 is not.
TEST(PhraseSource, RefusesGroupsTheCodeCannotDrawFrom) {
  struct Case {
    std::string rows, why;
  } cases[] = {
      {"group | 0 | Block | Comment::Block | 4 | 30 | rejected\n", ""},
      {"group | 0 | Block | Comment::Block | 0 | 30 | rejected\n", "line 6: group Block has size 0: at least 1"},
      {"group | 0 | Block | Comment::Block | 4 | 97 | rejected\n", "line 6: group Block lies outside table 0 (phrase 100)"},
      {"group | 1 | BlockW | ColorCommentary::Block | 4 | 48 | rejected\n", "line 6: group BlockW lies outside table 1 (phrase 50)"},
      {"group | 0 | Block | Comment::Block | 4 | 8 | rejected\n", "line 6: group Block overlaps a fixed block at phrase 10"},
      {"ids | 0 | Screen | Comment::Screens | 30 31 21 | screen\n", "line 6: group Screen overlaps a fixed block at phrase 21"},
      {"group | 0 | A | Comment::X | 4 | 30 | a\ngroup | 0 | B | Comment::X | 2 | 33 | b\n", "line 7: group B overlaps group A at phrase 33"},
      {"group | 0 | A | Comment::X | 4 | 30 | a\ngroup | 0 | A | Comment::Y | 2 | 40 | b\n", "line 7: group A is listed twice"},
      {"group | 0 | A | Comment::X | 4 | 0 | a\n", "line 6: group A uses phrase 0, which says nothing"},
      {"bases | 0 | Welcome | Comment::WelcomeIntro | 10 20 | welcome\n", ""},
      {"bases | 0 | Welcome | Comment::WelcomeIntro | 10 21 | welcome\n", "line 6: group Welcome: 21 does not start a fixed block"},
      {"group | 3 | A | Comment::X | 4 | 30 | a\n", "line 6: a group row is malformed (see the head of the file)"},
      {"group | 0 | A | Comment | 4 | 30 | a\n", "line 6: a group row is malformed (see the head of the file)"},
      {"select | PlayerProfileW | ColorCommentary::PlayerProfilesIntro | 0 | forms\n", "line 6: group PlayerProfileW has size 0: at least 1"},
      {"fixed | 2 | 25 | 10 | profile\n", "line 6: numbers 25..34 lie outside table 2"},
      {"words | 0 | 3\n", "line 6: unknown row kind \"words\""},
  };
  for (const Case &c : cases) {
    // A new source for each case, so that groups from an earlier one cannot cause an overlap or a
    // duplicate name.
    dm::PhraseSource src;
    EXPECT_EQ(dm::parsePhraseSource(kTables + c.rows, src), c.why) << c.rows;
  }
  dm::PhraseSource src;
  // Tables have to be declared even when no row uses them.
  EXPECT_EQ(dm::parsePhraseSource("table | 0 | 100 | play-by-play\n", src), "table 1 is not declared");
}

TEST(PhraseSource, PhrasesSayTheirOwnWordsAndSoundApart) {
  dm::PhraseSource src;
  ASSERT_EQ(dm::parsePhraseSource(kTables + "group | 0 | Block | Comment::Block | 4 | 30 | rejected\n"
                                            "phrase | 1 | 7 | what a game\n",
                                  src),
            "");
  // The two kinds of row number their phrases differently. In a fixed block the number is the
  // plain offset, 12 - 10 = 2; in a group it counts from one, so 31 - 30 = 1 gives "rejected 2".
  EXPECT_EQ(dm::phraseWords(src, 0, 12), "name 2");
  EXPECT_EQ(dm::phraseWords(src, 0, 31), "rejected 2");
  EXPECT_EQ(dm::phraseWords(src, 1, 7), "what a game");
  // Phrase 40 belongs to no row, and the answer is an empty string rather than an error.
  EXPECT_EQ(dm::phraseWords(src, 0, 40), "");
  const std::vector<int16_t> a = dm::speakWords("rejected 1", 8000), b = dm::speakWords("rejected 2", 8000);
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a, b);
  // The same words must give the same samples each time, or the files made from them would change
  // from build to build.
  EXPECT_EQ(a, dm::speakWords("rejected 1", 8000));
}

// The group table the game compiles in is the repository's source: every row, in order, with its size
// and base, and the rows the code relies on by number.
TEST(PhraseSource, TheGameCompilesTheRepositorysGroups) {
  dm::PhraseSource src;
  std::string why;
  ASSERT_TRUE(dm::loadPhraseSource(src, why)) << why;
  int n;
  PhraseGroup *const *all = AllPhraseGroups(n);
  // Fatal, because the loop below uses one index for both tables; the order of the rows is part of
  // what is compared.
  ASSERT_EQ(size_t(n), src.groups.size());
  int commentators = 0;
  for (const dm::PhraseGroupRow &row : src.groups) commentators += row.table < dm::kCommentTables;
  EXPECT_EQ(commentators, 389);
  std::set<std::string> owners;
  for (int i = 0; i < n; ++i) {
    const dm::PhraseGroupRow &row = src.groups[size_t(i)];
    EXPECT_EQ(all[i]->m_name, row.name);
    EXPECT_EQ(all[i]->m_table, row.table) << row.name;
    EXPECT_EQ(all[i]->m_size, row.size) << row.name;
    EXPECT_GE(all[i]->m_size, 1) << row.name;
    // Run and Select rows are described by their base. The other kinds carry a list of phrase ids,
    // which is compared one by one up to the row's size.
    if (row.kind == dm::PhraseGroupRow::Run || row.kind == dm::PhraseGroupRow::Select) {
      EXPECT_EQ(all[i]->m_base, row.base) << row.name;
    } else {
      for (int k = 0; k < row.size; ++k) EXPECT_EQ(all[i]->m_ids[k], row.ids[size_t(k)]) << row.name;
    }
    owners.insert(row.owner);
  }
  // Groups pinned by number, apart from the source, so that a wrong edit there cannot pass by
  // changing both sides alike. A base of -1 means that the base is not compared. Neighbouring runs
  // meet exactly, as in 685 + 31 = 716 and 716 + 20 = 736.
  struct Telling {
    const PhraseGroup &g;
    int table, size, base;
  } telling[] = {{g_randcycleBlock, 0, 31, 685},      {g_randcycleBlockSX, 0, 20, 716},
                 {g_randcycleBlockX, 0, 21, 736},     {g_randcycleSteal, 0, 24, 5767},
                 {g_randcycleStealS, 0, 10, 5791},    {g_randcycleShotClockLow, 0, 12, 5646},
                 {g_randcycleSignOff, 0, 19, 1121},   {g_randcycleGenericWelcomeW, 1, 21, 529},
                 {g_randcycleGameOver1stRndS, 0, 11, 1241}, {g_randcycleGameOverAllStarW, 1, 7, -1},
                 // The arena's groups.
                 {g_randcycleFreeThrowOpening, 3, 3, 0},  {g_randcycleFoulName, 3, 5, 424},
                 {g_randcycleTwoMinutes, 3, 6, 465},      {g_randcyclePAOutOfBounds, 3, 6, 895},
                 {g_randcycleFiller, 3, 14, 901},         {g_randcycleNonLicensedDitty, 3, 8, 1231},
                 {g_randcycleBand, 6, 10, 0},             {g_randcycleDefenseHeartbeat, 6, 5, 15},
                 {g_randcycleOffenseCharge, 6, 3, 20},    {g_randcycleOrganDefense, 6, 3, 23},
                 {g_randcycleOrganOffense, 6, 5, 26}};
  for (const Telling &t : telling) {
    EXPECT_EQ(t.g.m_table, t.table) << t.g.m_name;
    EXPECT_EQ(t.g.m_size, t.size) << t.g.m_name;
    if (t.base >= 0) EXPECT_EQ(t.g.m_base, t.base) << t.g.m_name;
  }
  EXPECT_EQ(g_randcycleHistoryResponse.m_size, 13);
  // This group goes by its id list, and phrase 2646 must not be among its 13 entries.
  for (int k = 0; k < 13; ++k) EXPECT_NE(g_randcycleHistoryResponse.m_ids[k], 2646);
  ASSERT_NE(g_randcycleFoulAnd1_3PtrMade.m_ids, nullptr);
  // A select row names no table in the source, and the compiled group shows that as table -1.
  EXPECT_EQ(g_randcyclePlayerProfileW.m_table, -1);
  EXPECT_EQ(g_randcyclePlayerProfileW.m_size, 3);
}

}  // namespace
