/*
 * Tests the finished disc folder from the game's side and from the tool's. The first group works
 * on the disc the build wrote: it compares the game's compiled file tables with the files found
 * there, loads the modules and reads files by name, by package entry and by sector. The last test
 * writes a second disc into a temporary folder, compares it with the first, and then damages it to
 * see what the verification reports.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "game/viewer/cdloc.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/loadutil.h"
#include "libraries/utilities/package.h"
#include "platform/iop/loadfile.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/cdlayout.h"
#include "tools/discmaker/disc_content.h"

namespace fs = std::filesystem;

namespace {

// The disc the build wrote.
class BuiltDisc : public ::testing::Test {
  // A member and not a local, so it is set up before each test body and lasts until that test has
  // ended.
  testdisc::DiscInUse m_use{HOOP_TEST_DISC};
};

// Compared with an empty list instead of asking empty(), so that a failure prints the problems.
TEST_F(BuiltDisc, VerifiesClean) { EXPECT_EQ(dm::verifyDisc(HOOP_TEST_DISC), std::vector<std::string>{}); }

TEST_F(BuiltDisc, CompiledTablesAgreeWithTheDisc) {
  // Keys run on without gaps: each entry's key is the one before plus that entry's sectors. A
  // wrong sector count therefore shifts every later key.
  uint64_t key = dm::kFirstKeySector;
  for (int i = 0; i < kMapFileCount; ++i) {
    const MapFileEntry &e = mapFile[i];
    EXPECT_EQ(std::string(e.path), std::string("\\HOOPDEMO\\GAMEDATA\\") + dm::mapFilePath(i));
    EXPECT_EQ(e.key, key) << e.path;
    std::vector<std::string> parts;
    ASSERT_TRUE(iop::splitDiscPath(e.path, parts));
    const iop::DiscFile *f = iop::disc().find(parts);
    // A listed file that is not on the disc still takes one sector of the key range.
    EXPECT_EQ(e.sectors, f ? f->sectors() : 1u) << e.path;
    key += e.sectors;
  }
  for (int i = 0; i < kDataFileCount; ++i) {
    // The data file table refers to files through the map table, so both must agree on the start;
    // a file that is absent has size 0.
    const MapFileEntry &target = mapFile[dm::dataFileTarget(i)];
    EXPECT_EQ(datafiles[i].sector, target.key) << i;
    std::vector<std::string> parts;
    iop::splitDiscPath(target.path, parts);
    const iop::DiscFile *f = iop::disc().find(parts);
    EXPECT_EQ(datafiles[i].size, f ? f->size : 0u) << i;
  }
  // The path globals read their entries.
  EXPECT_EQ(pathStatsDat.m_a, datafiles[179].sector);
  EXPECT_EQ(pathCrowdSign.m_a, datafiles[431].sector);
  // Here m_b carries the size, while m_a above carries the sector.
  EXPECT_EQ(pathMenus.m_b, datafiles[428].size);
}

TEST_F(BuiltDisc, TheSecondClubNamesEntrySixteenOfEveryUniformSet) {
  // Each number starts a run of 29 entries. The comparison works both ways: in the run from 198,
  // entry 214 must name the second club and the other 28 must not.
  for (int first : {198, 227, 256, 301, 330, 359, 388})
    for (int i = first; i < first + 29; ++i)
      EXPECT_EQ(std::string(mapFile[dm::dataFileTarget(i)].path).find("CLUBBETA") != std::string::npos, i == first + 16)
          << i;
}

TEST_F(BuiltDisc, StartsTheIopAndLoadsEveryModule) {
  // Starts from nothing, so modules left by an earlier test cannot satisfy the checks below.
  iop::unloadAllModules();
  EXPECT_EQ(LoadSystem(true, false), SCECdComplete);
  LoadIOPModules(false);
  // The two sound modules are asked for by name. The request carries the disc's version suffix
  // ";1", but the lookup below goes without it.
  LoadModule("LIBSD.IRX;1", 0, nullptr);
  LoadModule("KYVSND.IRX;1", 0, nullptr);
  for (const char *m : {"SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX", "LIBSD.IRX", "KYVSND.IRX"})
    EXPECT_TRUE(iop::moduleLoaded(m)) << m;
}

TEST_F(BuiltDisc, TheGamesReadersReadItsFiles) {
  FileBuf pak(FilePath("SAMPLE.PAK", "TESTDATA\\"));
  ASSERT_TRUE(pak.Opened());
  // The package is read in place in the buffer that pak holds, so pak has to outlive p and the
  // pointers taken from it.
  const Package *p = reinterpret_cast<const Package *>(pak.m_data);
  char *data;
  unsigned int size;
  p->GetFile("a", data, size);
  EXPECT_EQ(size, 5000u);
  EXPECT_EQ(dm::Bytes(data, data + size), dm::patternBytes(5000));
  FileBuf first(p, 0);
  EXPECT_EQ(first.m_size, 300u);
  // For the name "a" this lookup gives the start of entry 0, whose size is 300, whereas the
  // three-argument one above reports 5000 bytes. The two are not interchangeable.
  EXPECT_EQ(first.m_data, p->GetFile("a"));
  EXPECT_EQ(std::string(p->GetFile(1), 16), "the second file\n");

  unsigned int sector = 0;
  GetSectorLocation("\\HOOPDEMO\\GAMEDATA\\TESTDATA\\PATTERN.BIN", sector);
  // The sector was set to 0 beforehand, so a value still 0 means that the path was not found.
  ASSERT_NE(sector, 0u);
  FileBuf bySector;
  // Opening by sector uses no name, so the length has to be given.
  bySector.Open(sector, 5000);
  ASSERT_TRUE(bySector.Opened());
  EXPECT_EQ(dm::Bytes(bySector.m_data, bySector.m_data + 5000), dm::patternBytes(5000));
}

TEST(DiscTool, WritesTheSameBytesEveryTimeAndVerifyFindsDamage) {
  testdisc::TempDisc d;
  ASSERT_TRUE(dm::buildDisc(d.root()));
  for (const dm::DiscItem &it : dm::discContent()) {
    // Items described by runs have no byte array to compare; both discs are checked against the
    // description instead.
    if (!it.runs.empty()) {
      EXPECT_TRUE(dm::fileMatchesRuns(std::string(HOOP_TEST_DISC) + "/" + it.rel, it.runs)) << it.rel;
      EXPECT_TRUE(dm::fileMatchesRuns(d.root() + "/" + it.rel, it.runs)) << it.rel;
      continue;
    }
    dm::Bytes built, fresh;
    ASSERT_TRUE(dm::readFile(std::string(HOOP_TEST_DISC) + "/" + it.rel, built)) << it.rel;
    ASSERT_TRUE(dm::readFile(d.root() + "/" + it.rel, fresh)) << it.rel;
    EXPECT_EQ(built, fresh) << it.rel;
  }
  // Clean before the damage, so whatever is reported afterwards comes from the two changes below.
  EXPECT_TRUE(dm::verifyDisc(d.root()).empty());
  fs::remove(fs::path(d.root()) / "HOOPDEMO/GAMEDATA/MODULES/PADMAN.IRX");
  fs::resize_file(fs::path(d.root()) / "HOOPDEMO/GAMEDATA/TESTDATA/SAMPLE.PAK", 50);
  std::vector<std::string> problems = dm::verifyDisc(d.root());
  // Two damaged files give three problems; the texts of the first two are pinned, so the order of
  // the report matters.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0], "HOOPDEMO/GAMEDATA/MODULES/PADMAN.IRX: missing");
  EXPECT_NE(problems[1].find("SAMPLE.PAK: package"), std::string::npos);
}

}  // namespace
