/*
 * Checks how a defensive playbook is read: a four-byte count, then packed records of a length
 * byte, a name and a fixed-size body. Playbook holds built bytes in an aligned buffer with a
 * DefensivePlays reading them, so offsets, names and the reasons Check gives for damaged books can
 * be compared. The last two tests load the shared OSD_DPlaybook book through SetupOSD, once with a
 * readable file and once without.
 */
#include "game/viewer/DefensivePlays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OverlayViewer.h"
#include "libraries/utilities/filebuf.h"
#include "platform/host/trace.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/stats_writer.h"

namespace {

// The playbook's bytes in a 4-byte-aligned buffer, as the file buffer holds them.
struct Playbook {
  // Rounds up to whole words and adds one, so 5 bytes take 3 words and an empty book still has
  // storage. The plays point into words, so a copied Playbook would go on reading the original's
  // buffer.
  explicit Playbook(const dm::Bytes &bytes) : words((bytes.size() + 3) / 4 + 1) {
    std::memcpy(words.data(), bytes.data(), bytes.size());
    size = bytes.size();
    plays.Init(reinterpret_cast<unsigned char *>(words.data()));
  }
  const unsigned char *data() const { return reinterpret_cast<const unsigned char *>(words.data()); }
  std::vector<uint32_t> words;
  size_t size = 0;
  DefensivePlays plays;
};

TEST(DefensivePlays, WalksVariableLengthRecords) {
  // Lengths 3, 0, 10 and 7 put the records at 4, 260, 513 and 776; the odd 513 shows that records
  // are not padded to alignment.
  const std::vector<std::string> names = {"abc", "", "ten chars!", "seven77"};
  Playbook book(dm::defensePlaybook(names, true));
  ASSERT_EQ(DefensivePlays::Check(book.data(), book.size), nullptr);
  EXPECT_EQ(book.plays.GetNumPlays(), 4);
  // Record 3 starts at 4 + 256 + 253 + 263 = 776; its body 1 + 7 bytes later.
  const DefensivePlay p3 = book.plays.GetPlay(3);
  EXPECT_STREQ(p3.m_name, "seven77");
  EXPECT_EQ(p3.m_body - book.data(), 776 + 8);
  // An empty name: the body right after the length byte, the next record 253 bytes on.
  const DefensivePlay p1 = book.plays.GetPlay(1);
  EXPECT_STREQ(p1.m_name, "");
  EXPECT_EQ(p1.m_body - book.data(), 4 + 256 + 1);
  EXPECT_EQ(book.plays.GetPlay(2).m_body - book.data(), 4 + 256 + 253 + 11);
  for (int j = 0; j < kPlayBodyBytes; ++j) ASSERT_EQ(p3.m_body[j], dm::playBodyByte(3, j)) << j;
  // Indexes are held within the plays.
  struct Case {
    int index;
    const char *name;
  } cases[] = {{-1, "abc"}, {0, "abc"}, {2, "ten chars!"}, {4, "seven77"}, {1000, "seven77"}};
  for (const Case &c : cases) EXPECT_STREQ(book.plays.GetPlay(c.index).m_name, c.name) << c.index;
}

TEST(DefensivePlays, ALongestNameIsCopiedWholeAndTerminated) {
  // 255 is the most a length byte can hold, and the copy needs 256 chars with its terminator.
  // Finding the second play proves the length is taken as unsigned: as a signed byte it would be
  // -1 and the walk would go astray.
  const std::string longest(255, 'x');
  Playbook book(dm::defensePlaybook({longest, "after"}));
  ASSERT_EQ(DefensivePlays::Check(book.data(), book.size), nullptr);
  EXPECT_EQ(std::string(book.plays.GetPlay(0).m_name), longest);
  EXPECT_STREQ(book.plays.GetPlay(1).m_name, "after");
}

TEST(DefensivePlays, BrokenPlaybooksAreRefused) {
  struct Want {
    const char *name, *why;
  } wants[] = {{"no plays", "no plays"},
               {"a count past the records", "a play record runs past the end of the file"},
               {"a last record cut short", "a play record runs past the end of the file"},
               {"cut inside its count", "no play count"}};
  const std::vector<dm::DamagedPlaybook> books = dm::damagedPlaybooks();
  ASSERT_EQ(books.size(), std::size(wants));
  for (size_t i = 0; i < books.size(); ++i) {
    ASSERT_STREQ(books[i].name, wants[i].name);
    Playbook book(books[i].bytes);
    const char *why = DefensivePlays::Check(book.data(), book.size);
    ASSERT_NE(why, nullptr) << books[i].name;
    EXPECT_STREQ(why, wants[i].why) << books[i].name;
  }
  // A size of 100 has room for a count, so the null pointer alone must cause the refusal.
  EXPECT_STREQ(DefensivePlays::Check(nullptr, 100), "no play count");
  // Without plays every query answers "none".
  DefensivePlays none;
  EXPECT_EQ(none.GetNumPlays(), 0);
  EXPECT_STREQ(none.GetPlay(2).m_name, "");
  EXPECT_EQ(none.GetPlay(2).m_body, nullptr);
}

TEST(DefensivePlaysOnDisc, TheBuiltDiscNamesTheFourStrategies) {
  testdisc::DiscInUse use(HOOP_TEST_DISC);
  FileBuf::SetupGameFileSectors();
  OverlayViewer::SetupOSD();
  const DefensivePlays &book = OSD_DPlaybook::g_defensiveplays;
  ASSERT_EQ(book.GetNumPlays(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(book.GetPlay(i).m_name, dm::kDefensivePlayNames[i]);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(book.m_data) % 4, 0u);
}

TEST(DefensivePlaysOnDisc, AMissingPlaybookLeavesNoPlays) {
  testdisc::TempDisc disc;
  FileBuf::SetupGameFileSectors();
  testing::internal::CaptureStderr();
  OverlayViewer::SetupOSD();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("DATAGAME\\DEFENSE.DPB: the file cannot be read; the match runs without defensive play names"),
            std::string::npos)
      << err;
  // The book is shared by the whole process: if an earlier test filled it with four plays, 0 also
  // means that the failed load dropped them.
  EXPECT_EQ(OSD_DPlaybook::g_defensiveplays.GetNumPlays(), 0);
}

}  // namespace
