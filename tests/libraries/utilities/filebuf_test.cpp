/*
 * Opens, reads, seeks and releases file buffers, mostly against a small disc built by the fixture.
 * The disc gets two of the map's files before the sector set-up runs, and a FilePath then selects
 * the source: sectors by map key, a named path, memory or a package entry. Injected faults force
 * failures, and captured trace lines show which drive commands were issued. Pool memory is given
 * back like a stack, so the scopes and the order of destruction in the tests matter.
 */
#include "libraries/utilities/filebuf.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/viewer/cdloc.h"
#include "libraries/utilities/package.h"
#include "platform/host/trace.h"
#include "tests/support/temp_disc.h"
#include "tools/discmaker/package_writer.h"

namespace {

using testdisc::pattern;

// Looks up an entry by its path below the game data directory. A miss records a failure and
// returns the first entry, because the reference has to refer to something; the calling test then
// carries on with the wrong file.
const MapFileEntry &mapEntry(const char *below) {
  std::string want = std::string("\\HOOPDEMO\\GAMEDATA\\") + below;
  for (const MapFileEntry &e : mapFile)
    if (want == e.path) return e;
  ADD_FAILURE() << below << " is not in the map";
  return mapFile[0];
}

// A disc holding a 5000-byte patterned STATS.DAT and a package of three files "a", "b", "a" as
// MENUS.TEX, with the file map set up from it.
class DiscFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    disc.writeData("DATAGAME/STATS.DAT", pattern(5000));
    dm::Bytes pkg;
    dm::writePackage({{"a", pattern(10)}, {"b", pattern(20)}, {"a", pattern(30)}}, pkg);
    disc.writeData("DATAFE/MENUS.TEX", pkg);
    // This has to come after the writes, since it searches the disc for each map file and stores
    // the sector where it was found.
    FileBuf::SetupGameFileSectors();
  }
  // The key is the number callers use to name the file; found is where the file lies on this disc.
  // The two differ, so a read that skipped the translation would go to the wrong sector.
  unsigned statsKey() const { return unsigned(mapEntry("DATAGAME\\STATS.DAT").key); }
  unsigned statsFound() const { return unsigned(mapEntry("DATAGAME\\STATS.DAT").found); }
  // Compares from the cursor up to the end of bytes. The offset applies to the expected bytes
  // only, and the buffer must hold at least that many past its cursor.
  static bool holds(const FileBuf &b, const std::vector<uint8_t> &bytes, size_t from) {
    return std::memcmp(b.m_cursor, bytes.data() + from, bytes.size() - from) == 0;
  }
  testdisc::TempDisc disc;
};

TEST_F(DiscFiles, StartUpFindsEveryMapFileOrReportsItMissing) {
  host::TraceCapture cap;
  // The fixture has already run this once; it is repeated under the capture so that its output can
  // be counted.
  FileBuf::SetupGameFileSectors();
  EXPECT_EQ(cap.linesStartingWith("OUT Searching for file: ").size(), size_t(kMapFileCount));
  // Only STATS.DAT and MENUS.TEX were written. The other entries are reported missing and keep
  // sector 0, the same answer an unknown key gets.
  EXPECT_EQ(cap.linesStartingWith("OUT found ").size(), 2u);
  EXPECT_EQ(cap.linesStartingWith("OUT ERROR: Unable to find ").size(), size_t(kMapFileCount - 2));
  EXPECT_EQ(statsFound(), iop::disc().find({"HOOPDEMO", "GAMEDATA", "DATAGAME", "STATS.DAT"})->lsn);
  EXPECT_NE(statsFound(), statsKey());
  EXPECT_EQ(mapEntry("DATAGAME\\DEFENSE.DPB").found, 0u);
  EXPECT_EQ(FileBuf::GetNewGameFileSector(statsKey()), statsFound());
  EXPECT_EQ(FileBuf::GetNewGameFileSector(1), 0u);  // no map file has that key
}

TEST_F(DiscFiles, ReadsAWholeFileBySector) {
  FileBuf b(FilePath(int(statsKey()), 5000));
  ASSERT_TRUE(b.Opened());
  EXPECT_EQ(b.m_size, 5000u);
  EXPECT_EQ(b.m_owned, 1);
  EXPECT_TRUE(holds(b, pattern(5000), 0));
}

TEST_F(DiscFiles, ReadsARangeFromTheSectorsThatHoldIt) {
  host::TraceCapture cap;
  // Byte 3000 is 2048 + 952, so it lies in the second sector, and 952 + 100 still fits there. One
  // sector is read, the cursor starts 952 bytes in, and m_size counts the whole sector instead of
  // the 100 bytes asked for.
  FileBuf b(FilePath(int(statsKey()), 5000), 3000, 100);
  ASSERT_TRUE(b.Opened());
  std::vector<std::string> reads = cap.linesStartingWith("sceCdRead(");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].substr(0, reads[0].find(", mode")), "sceCdRead(" + std::to_string(statsFound() + 1) + ", 1");
  EXPECT_NE(reads[0].find("mode 3/1/0"), std::string::npos);  // three retries, normal speed, 2048-byte sectors
  EXPECT_EQ(b.m_cursor - b.m_data, 952);
  EXPECT_EQ(b.m_size, 2048u);
  EXPECT_EQ(std::memcmp(b.m_cursor, pattern(3100).data() + 3000, 100), 0);
}

TEST_F(DiscFiles, AWholeSectorReadNeverPassesItsMemory) {
  // A caller's buffer of the file's size cannot take the whole sectors the drive writes.
  std::vector<char> exact(5000);
  // 5000 bytes take three sectors, 6144 bytes in all, so this buffer is refused although it could
  // hold the file itself.
  FileBuf given(exact.data(), 5000);
  given.Open(unsigned(statsFound()), 5000);
  EXPECT_FALSE(given.Opened());
  // From the pool, the block holds every sector read.
  FileBuf b(FilePath(int(statsKey()), 5000));
  ASSERT_TRUE(b.Opened());
  EXPECT_GE(reinterpret_cast<char *>(SimpleMemAllocator::g_pbyHeapCur), b.m_data + 3 * 2048);
}

TEST_F(DiscFiles, AFileTheDiscLacksGivesAnUnopenedBuffer) {
  // The file is in the map but not on the disc, so its sector is 0. Both the whole-file and the
  // range constructor must stop before touching the drive.
  const MapFileEntry &e = mapEntry("DATAGAME\\DEFENSE.DPB");
  host::TraceCapture cap;
  FileBuf whole(FilePath(int(e.key), 2048));
  FileBuf part(FilePath(int(e.key), 2048), 0, 10);
  EXPECT_FALSE(whole.Opened());
  EXPECT_FALSE(part.Opened());
  EXPECT_TRUE(cap.linesStartingWith("sceCdRead").empty());  // sector 0 is never read
}

TEST_F(DiscFiles, AReadIsTriedFourTimes) {
  unsigned char *top = SimpleMemAllocator::g_pbyHeapCur;
  // Refusals and drive errors draw on the same four tries: three failures leave one good read, and
  // two of each use them all up. In every case four commands are issued.
  struct Case {
    const char *faults;
    bool opened;
  } cases[] = {{"cd read-refuse 3\n", true},
               {"cd read-refuse 4\n", false},
               {"cd read-error 3\n", true},  // accepted, then failed in the drive
               {"cd read-error 2\ncd read-refuse 2\n", false}};
  for (const Case &c : cases) {
    ASSERT_EQ(host::faults().loadText(c.faults), "");
    host::TraceCapture cap;
    {
      // The inner scope destroys the buffer before the pool is checked again, so the successful
      // cases must give their block back as well.
      FileBuf b(FilePath(int(statsKey()), 5000));
      EXPECT_EQ(b.Opened(), c.opened) << c.faults;
      EXPECT_EQ(cap.linesStartingWith("sceCdRead(").size(), 4u) << c.faults;
      if (c.opened) {
        EXPECT_TRUE(holds(b, pattern(5000), 0)) << c.faults;
      } else {
        EXPECT_EQ(cap.linesStartingWith("OUT >>> problem in FileBuf::Open()").size(), 1u) << c.faults;
        EXPECT_EQ(b.m_data, nullptr);
        EXPECT_EQ(b.m_size, 0u);
        EXPECT_EQ(b.m_owned, 0);
        // The pool block of the failed read has been given back.
        EXPECT_EQ(SimpleMemAllocator::g_pbyHeapCur, top) << c.faults;
      }
    }
    EXPECT_EQ(SimpleMemAllocator::g_pbyHeapCur, top);
  }
}

TEST_F(DiscFiles, ReadsByPathWholeAndByRange) {
  FileBuf whole(FilePath("STATS.DAT", "DATAGAME\\"));
  ASSERT_TRUE(whole.Opened());
  EXPECT_EQ(whole.m_size, 5000u);
  EXPECT_TRUE(holds(whole, pattern(5000), 0));
  host::TraceCapture cap;
  // Reads the last ten bytes. By path, m_size is the exact length requested, where a sector read
  // rounds up to whole sectors.
  FileBuf part(FilePath("STATS.DAT", "DATAGAME\\"), 4990, 10);
  ASSERT_TRUE(part.Opened());
  EXPECT_EQ(part.m_size, 10u);
  EXPECT_EQ(std::memcmp(part.m_cursor, pattern(5000).data() + 4990, 10), 0);
  std::vector<std::string> out = cap.linesStartingWith("OUT FileBuf: ");
  ASSERT_EQ(out.size(), 1u);
  char want[128];
  // The trace prints the address as the console would see it, so the host pointer is converted
  // first.
  std::snprintf(want, sizeof want, "OUT FileBuf: cdrom0:\\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT   addr: %08x",
                ee::consoleAddr(part.m_data));
  EXPECT_EQ(out[0], want);
}

TEST_F(DiscFiles, AShortPathReadIsUnopenedAndReadsNothing) {
  // The next file read comes back short. Unlike a failed sector read, the buffer keeps its memory,
  // so a non-null m_data does not mean the file is open; Opened() has to be asked.
  ASSERT_EQ(host::faults().loadText("file short-read 1\n"), "");
  FileBuf b(FilePath("STATS.DAT", "DATAGAME\\"));
  EXPECT_FALSE(b.Opened());
  EXPECT_NE(b.m_data, nullptr);  // the memory stays with the buffer
  char dst[16];
  // On an unopened buffer Read copies nothing and Seek gives null, and neither call makes it count
  // as opened.
  EXPECT_EQ(b.Read(dst, 16), 0);
  EXPECT_EQ(b.Seek(0, FileBuf::SeekStart), nullptr);
  EXPECT_FALSE(b.Opened());
}

TEST_F(DiscFiles, ReadsIntoGivenMemoryOnlyWhenItIsLargeEnough) {
  // One buffer is a byte too small for the 5000-byte file. The other is below the 6144 bytes a
  // sector read would need, yet it is enough here because a path read takes only the file's own
  // bytes.
  std::vector<char> small(4999), large(6000);
  FileBuf a(small.data(), unsigned(small.size()));
  a.Open("DATAGAME\\STATS.DAT");
  EXPECT_FALSE(a.Opened());
  FileBuf b(large.data(), unsigned(large.size()));
  b.Open("DATAGAME\\STATS.DAT");
  ASSERT_TRUE(b.Opened());
  EXPECT_EQ(b.m_data, large.data());
  // The size is the file's, not the 6000 bytes supplied, and the memory still belongs to the
  // caller.
  EXPECT_EQ(b.m_size, 5000u);
  EXPECT_EQ(b.m_owned, 0);
}

TEST_F(DiscFiles, ARangePastTheEndIsUnopenedForEveryKind) {
  FileBuf menus(FilePath("MENUS.TEX", "DATAFE\\"));
  ASSERT_TRUE(menus.Opened());
  Package *pkg = reinterpret_cast<Package *>(menus.m_data);
  // Built by hand as a memory path: m_a carries the address and m_b the size. It points into
  // menus, which therefore has to outlive the buffers opened from it.
  FilePath memory(0, 0);
  memory.m_kind = FilePath::kMemory;
  memory.m_a = reinterpret_cast<uintptr_t>(menus.m_data);
  memory.m_b = menus.m_size;
  struct Case {
    const char *what;
    FilePath path;
    unsigned size;
  } cases[] = {
      {"path", FilePath("STATS.DAT", "DATAGAME\\"), 5000},
      {"sectors", FilePath(int(statsKey()), 5000), 5000},
      {"memory", memory, menus.m_size},
      {"package name", FilePath(pkg, "b"), 20},
      {"package index", FilePath(pkg, 1), 20},
  };
  // Each source meets the same ranges. The last byte can be read, one more cannot, and an offset
  // past the end fails even with length 0. In 32 bits 10 + 0xFFFFFFFA wraps to 4 and 0xFFFFFFF0 +
  // 0x20 to 16; both would look in range if only the sum were compared with the size.
  for (const Case &c : cases) {
    struct Range {
      unsigned offset, length;
      bool opened;
    } ranges[] = {{0, c.size, true},
                  {c.size - 1, 1, true},
                  {c.size - 1, 2, false},
                  {c.size + 1, 0, false},
                  {10, 0xFFFFFFFFu - 5, false},  // offset + length wraps round
                  {0xFFFFFFF0u, 0x20, false}};
    for (const Range &r : ranges) {
      FileBuf b(c.path, r.offset, r.length);
      EXPECT_EQ(b.Opened(), r.opened) << c.what << " " << r.offset << "+" << r.length;
    }
  }
}

TEST_F(DiscFiles, PackageFilesOpenInPlace) {
  FileBuf menus(FilePath("MENUS.TEX", "DATAFE\\"));
  const Package *pkg = reinterpret_cast<const Package *>(menus.m_data);
  // The name "a" belongs to entries 0 and 2, and the 30-byte one is chosen. The buffer points into
  // the package without owning anything, so menus must stay alive.
  FileBuf byName(pkg, "a");  // the last file of that name
  ASSERT_TRUE(byName.Opened());
  EXPECT_EQ(byName.m_size, 30u);
  EXPECT_EQ(byName.m_owned, 0);
  FileBuf byIndex(pkg, 1);
  EXPECT_EQ(byIndex.m_size, 20u);
  EXPECT_EQ(byIndex.m_data, pkg->GetFile(1));
  // An unknown name, an index one past the last entry and a null package all end as unopened
  // buffers.
  EXPECT_FALSE(FileBuf(pkg, "c").Opened());
  EXPECT_FALSE(FileBuf(pkg, 3).Opened());
  EXPECT_FALSE(FileBuf(static_cast<const Package *>(nullptr), 0).Opened());
  FileBuf ranged(FilePath(const_cast<Package *>(pkg), "b"), 5, 10);
  ASSERT_TRUE(ranged.Opened());
  // For a package range m_data itself moves to the start of the range, while a sector range keeps
  // m_data at the sector and moves the cursor.
  EXPECT_EQ(ranged.m_data, pkg->GetFile("b") + 5);
}

TEST_F(DiscFiles, AnUnknownKindIsEmpty) {
  FilePath odd(0, 0);
  // No source has kind 9; both constructors are tried because each one chooses by kind.
  odd.m_kind = 9;
  EXPECT_FALSE(FileBuf(odd).Opened());
  EXPECT_FALSE(FileBuf(odd, 0, 0).Opened());
}

TEST(FileBuf, SeekClampsAndReadStopsAtTheEnd) {
  char mem[100];
  FileBuf b(mem, 100);
  // The cases run in order on one cursor: 0, 100, 70, 75, 0, 40. The cursor-relative ones depend
  // on the case before them, so reordering the table changes the expected positions.
  struct Case {
    int offset;
    FileBuf::SeekType from;
    long at;
  } cases[] = {{-10, FileBuf::SeekStart, 0}, {10, FileBuf::SeekEnd, 100}, {-30, FileBuf::SeekEnd, 70},
               {5, FileBuf::SeekCursor, 75},  {-200, FileBuf::SeekCursor, 0}, {40, FileBuf::SeekStart, 40}};
  for (const Case &c : cases) EXPECT_EQ(b.Seek(c.offset, c.from) - mem, c.at) << c.offset;
  // An unknown origin returns null and leaves the cursor at 40, so 60 bytes remain for the read
  // that follows.
  EXPECT_EQ(b.Seek(1, FileBuf::SeekType(3)), nullptr);
  EXPECT_EQ(b.m_cursor - mem, 40);
  char dst[100];
  EXPECT_EQ(b.Read(dst, 100), 60);
  EXPECT_EQ(b.Read(dst, 1), 0);
  EXPECT_EQ(b.Read(dst, -1), 0);
}

TEST(FileBuf, OwnedBuffersReleaseThePoolStackWise) {
  // There is no fixture here, so the pool is set up first and its starting position recorded.
  SimpleMemAllocator::Init(ee::arenaBase() + ee::kPoolStartAddr);
  unsigned char *start = SimpleMemAllocator::g_pbyHeapCur;
  // Fills in the fields by hand to make a buffer that owns a pool block. Ownership has to pass to
  // the caller on return, or the block would be released when the local buffer ends.
  auto owned = [](unsigned size) {
    FileBuf b;
    b.m_data = static_cast<char *>(SimpleMemAllocator::Allocate(size));
    b.m_cursor = b.m_data;
    b.m_size = size;
    b.m_owned = 1;
    return b;
  };
  {
    FileBuf first = owned(300);
    FileBuf second = owned(300);
    FileBuf kept = owned(300);
    // Detach hands the address to the caller and clears ownership, so this buffer's destructor no
    // longer releases the block.
    char *keptData = kept.Detach();
    EXPECT_EQ(kept.m_owned, 0);
    { FileBuf gone = std::move(first); }  // releases first, and with it second and kept
    EXPECT_EQ(SimpleMemAllocator::g_pbyHeapCur, start);
    EXPECT_NE(keptData, nullptr);
  }
  {
    FileBuf a = owned(300);
    unsigned char *afterA = SimpleMemAllocator::g_pbyHeapCur;
    { FileBuf d = owned(300); d.Detach(); }
    EXPECT_GT(SimpleMemAllocator::g_pbyHeapCur, afterA);  // detached memory stays in place
  }
  // Earlier, second was destroyed after the pool had already dropped below its block, and that
  // late release must not raise the position again. Releasing a also takes back the detached block
  // above it.
  EXPECT_EQ(SimpleMemAllocator::g_pbyHeapCur, start);
}

TEST(FileBuf, RootIsTextAndEmptyForNull) {
  // A null root is stored as empty text, so GetFileSysRoot still returns a usable string.
  FileBuf::SetFileSysRoot(nullptr);
  EXPECT_STREQ(FileBuf::GetFileSysRoot(), "");
  FileBuf::SetFileSysRoot("cdrom0:\\HOOPDEMO\\GAMEDATA\\");
  EXPECT_STREQ(FileBuf::GetFileSysRoot(), "cdrom0:\\HOOPDEMO\\GAMEDATA\\");
}

}  // namespace
