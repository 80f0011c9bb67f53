/*
 * Checks the speech file parser on a tiny file, on damaged copies of it, on seeded mutations and
 * on the speech file the disc tool writes. The parser returns an empty text on success and a
 * reason otherwise; after a success the phrases are found by sector and byte offset. The last test
 * walks the game's compiled phrase tables and requires their entries and the file's phrases to
 * match one to one, apart from the neutral phrase at location 0.
 */
#include "platform/iop/sndspeech.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "game/sound/vlSoundMgr.h"
#include "tests/support/mutator.h"
#include "tools/discmaker/disc_writer.h"
#include "tools/discmaker/speech_writer.h"

namespace {

// This comes to 50 bytes: a 16-byte header, then records of an 8-byte head and two bytes a sample.
// They start at 16, 30 (16 + 8 + 6) and 38 (30 + 8 + 0), the offsets looked up below.
dm::Bytes small() { return dm::writeSpeech(8000, {{0, 1, {1, 2, 3}}, {6, 30, {}}, {3, 2, {4, 5}}}); }

void put32(dm::Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(SpeechFile, ASmallFileReadsWithItsPhrasesAtTheirLocations) {
  dm::Bytes b = small();
  iop::SpeechFile f;
  ASSERT_EQ(iop::parseSpeechFile(b, b.size(), f), "");
  EXPECT_EQ(f.rate, 8000u);
  ASSERT_EQ(f.phrases.size(), 4u);
  const iop::SpeechPhrase *neutral = f.at(0, 0);
  ASSERT_NE(neutral, nullptr);
  EXPECT_EQ(neutral->frames, 0u);
  const iop::SpeechPhrase *a = f.at(0, 16), *empty = f.at(0, 30), *c = f.at(0, 38);
  ASSERT_TRUE(a && empty && c);
  EXPECT_EQ(a->frames, 3u);
  EXPECT_EQ(empty->frames, 0u);
  EXPECT_EQ(f.sample(*c, 1), 5);
  EXPECT_EQ(f.at(0, 17), nullptr);     // inside a record
  EXPECT_EQ(f.at(0, 2048), nullptr);   // offsets stay below a sector
  EXPECT_EQ(f.at(1, 0), nullptr);
}

TEST(SpeechFile, DamagedFilesAreRefusedWithTheirFault) {
  // The right record count is 4, as the neutral phrase is counted too. A count of 5 sends record 4
  // past byte 50, and a count of 3 leaves bytes over at the end.
  struct Case {
    const char *name;
    std::function<void(dm::Bytes &)> damage;
    const char *message;
  } cases[] = {
      {"empty", [](dm::Bytes &b) { b.clear(); }, "shorter than its header"},
      {"magic", [](dm::Bytes &b) { b[0] = 'X'; }, "not a speech file"},
      {"size", [](dm::Bytes &b) { put32(b, 4, uint32_t(b.size() + 1)); }, "its size"},
      {"cut", [](dm::Bytes &b) { b.resize(b.size() - 2); }, "its size"},
      {"rate", [](dm::Bytes &b) { put32(b, 8, 100); }, "sample rate"},
      {"no records", [](dm::Bytes &b) { put32(b, 12, 0); }, "record count"},
      {"more records", [](dm::Bytes &b) { put32(b, 12, 5); }, "record 4 passes the end"},
      {"fewer records", [](dm::Bytes &b) { put32(b, 12, 3); }, "its records end at byte"},
      {"table", [](dm::Bytes &b) { b[16] = 7; }, "names table 7"},
      {"long", [](dm::Bytes &b) { put32(b, 20, 0x7FFFFFFFu); }, "frames long"},
      {"past the end", [](dm::Bytes &b) { put32(b, 20, 100); }, "passes the end"},
  };
  for (const Case &c : cases) {
    dm::Bytes b = small();
    c.damage(b);
    iop::SpeechFile f;
    std::string why = iop::parseSpeechFile(b, b.size(), f);
    EXPECT_NE(why.find(c.message), std::string::npos) << c.name << ": " << why;
  }
}

// The handler receives just the finding, so the input's name is kept here and set before runInput.
std::string s_input;
void failTheRun(const std::string &what) { ADD_FAILURE() << s_input << ": " << what; }

TEST(SpeechFile, SeededMutationsRunClean) {
  const fuzz::Target *target = testsupport::targetNamed("speech");
  ASSERT_NE(target, nullptr);
  fuzz::setFindingHandler(failTheRun);
  testsupport::Mutator m{20261219u};
  dm::Bytes seed = small();
  for (int i = 0; i < 3000; ++i) {
    std::vector<uint8_t> input = m.mutate(seed);
    s_input = "mutation " + std::to_string(i);
    fuzz::runInput(*target, input.data(), input.size());
  }
  fuzz::setFindingHandler(nullptr);
}

// The disc's speech file as the tool writes it, read by the driver, against the tables the game
// compiled in from it.
TEST(SpeechFile, TheDiscsSpeechFileHoldsEveryPhraseOfTheCompiledTables) {
  dm::Bytes b = dm::speechFile();
  iop::SpeechFile f;
  ASSERT_EQ(iop::parseSpeechFile(b, b.size(), f), "");
  const int counts[kPhraseTables] = {6441, 1707, 810, 1370, 2045, 208, 31};
  std::set<std::pair<int, int>> seen;
  for (int t = 0; t < kPhraseTables; ++t) {
    const SoundFileInfo &table = vlSoundMgr::s_pSoundFileInfo[t];
    ASSERT_EQ(table.m_count, counts[t]) << t;
    EXPECT_EQ(table.m_baseSector, 0);
    EXPECT_EQ(table.GetSector(0), 0);
    EXPECT_EQ(table.GetOffset(0), 0);
    int last = 0;
    // Entry 0 of each table points at the neutral phrase, so the walk starts at 1.
    for (int i = 1; i < table.m_count; ++i) {
      int sector = table.GetSector(i), offset = table.GetOffset(i);
      const iop::SpeechPhrase *p = f.at(uint32_t(sector), uint32_t(offset));
      ASSERT_NE(p, nullptr) << "table " << t << " phrase " << i;
      EXPECT_GT(p->frames, 0u);
      EXPECT_TRUE(seen.insert({sector, offset}).second) << "table " << t << " phrase " << i << " shares a location";
      // A byte position, so the order holds across sectors: sector 1, offset 16 is 2064. Within a
      // table it must rise.
      int pos = sector * 2048 + offset;
      EXPECT_GT(pos, last);
      last = pos;
    }
    EXPECT_EQ(table.GetSector(table.m_count), 0);  // past the end
  }
  // The tables count 12612 entries; without their seven entries 0 that is 12605 locations, plus
  // one for the neutral phrase.
  EXPECT_EQ(f.phrases.size(), seen.size() + 1);
}

}  // namespace
