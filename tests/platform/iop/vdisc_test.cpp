/*
 * Builds small discs in temporary folders and reads them by sector, by device path, through file
 * descriptors and through the disc library. Files under HOOPDEMO/GAMEDATA are given sectors in
 * path order; a device path resolves to a real file or to an empty string. Reads through the disc
 * library run in two steps: sceCdRead says whether a read started, and sceCdSync followed by
 * sceCdGetError tells how it ended. Faults are loaded as text to hide files or to delay, refuse or
 * fail reads.
 */
#include "platform/iop/vdisc.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/trace.h"
#include "platform/iop/fileio.h"
#include "platform/iop/libcdvd.h"
#include "tests/support/temp_disc.h"

namespace {

TEST(VirtualDisc, LaysFilesOutInPathOrderWithGapsAndNeverAtSectorZero) {
  testdisc::TempDisc d;
  // A sector holds 2048 bytes, so 4097 spill into a third. The files are written out of path order
  // to show that the path decides their place.
  d.writeData("B/TWO.DAT", testdisc::pattern(4097));  // three sectors
  d.writeData("A/ONE.DAT", testdisc::pattern(10));
  d.writeData("C/EMPTY.DAT", {});
  const auto &files = iop::disc().files();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].rel, "HOOPDEMO/GAMEDATA/A/ONE.DAT");
  EXPECT_EQ(files[0].lsn, iop::kFirstFileSector);
  EXPECT_EQ(files[1].lsn, files[0].lsn + 2);  // one sector and a gap
  EXPECT_EQ(files[2].lsn, files[1].lsn + 4);  // three sectors and a gap
  EXPECT_EQ(iop::disc().sectorCount(), files[2].lsn + 2);  // an empty file still takes a sector
  EXPECT_EQ(iop::disc().fileAt(files[1].lsn + 3), nullptr);  // the gap
}

TEST(VirtualDisc, SectorReadsZeroFillPastAFileAndFailPastTheDisc) {
  testdisc::TempDisc d;
  d.writeData("X.DAT", testdisc::pattern(3000));
  const iop::DiscFile *f = iop::disc().files().data();
  // Filled with 0xEE so that the zeros found later were written by the read: 1096 bytes to the end
  // of the second sector and 2048 of the gap.
  std::vector<uint8_t> buf(3 * 2048, 0xEE);
  ASSERT_TRUE(iop::disc().readSectors(f->lsn, 3, buf.data()));  // two sectors of file, then the gap
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 3000, testdisc::pattern(3000).begin()));
  EXPECT_TRUE(std::all_of(buf.begin() + 3000, buf.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_FALSE(iop::disc().readSectors(f->lsn, 4, buf.data()));
}

TEST(VirtualDisc, DevicePathsResolveByCaseButNeverLeaveTheirFolder) {
  testdisc::TempDisc d;
  d.writeData("DATAGAME/STATS.DAT", testdisc::pattern(100));
  d.write("OUTSIDE.DAT", testdisc::pattern(1));
  // A file linked from outside the disc folder is not on the disc.
  std::filesystem::create_symlink("/etc/hostname", std::filesystem::path(d.root()) / "HOOPDEMO/GAMEDATA/LINK.DAT");
  // The link was made in the folder directly, so the disc is mounted again to take note of it.
  iop::remountDisc();
  // The version suffix is optional, either slash works and case does not matter, but a "." step is
  // refused even though it stays in the folder.
  struct Case {
    const char *path;
    bool found;
  } cases[] = {
      {"cdrom0:\\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT;1", true},
      {"cdrom0:\\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT", true},
      {"cdrom0:/hoopdemo/gamedata/datagame/stats.dat", true},
      {"cdrom0:\\HOOPDEMO\\GAMEDATA\\..\\OUTSIDE.DAT", false},
      {"cdrom0:\\HOOPDEMO\\GAMEDATA\\.\\DATAGAME\\STATS.DAT", false},
      {"cdrom0:\\HOOPDEMO\\GAMEDATA\\LINK.DAT", false},
      {"cdrom0:\\HOOPDEMO\\GAMEDATA\\NOPE.DAT", false},
      {"floppy:\\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT", false},
      {"no device", false},
  };
  for (const Case &c : cases) EXPECT_EQ(!iop::resolveDevicePath(c.path).empty(), c.found) << c.path;
}

TEST(VirtualDisc, HostPathsStayInsideTheHostFolder) {
  testdisc::TempDisc d;
  d.write("HOSTFILE.TXT", testdisc::pattern(5));
  // The host root is a setting of the whole process, so it is put back at the end.
  std::string oldHost = host::settings().hostRoot;
  // With the root one folder deeper, HOSTFILE.TXT lies just above it, and ".." has to be refused
  // although the file exists.
  host::mutableSettings().hostRoot = d.root() + "/HOOPDEMO";
  EXPECT_TRUE(iop::resolveDevicePath("host:..\\HOSTFILE.TXT").empty());
  host::mutableSettings().hostRoot = d.root();
  EXPECT_FALSE(iop::resolveDevicePath("host:hostfile.txt").empty());
  host::mutableSettings().hostRoot = oldHost;
}

TEST(FileCalls, ReadSeekAndCloseAFileOfTheDisc) {
  testdisc::TempDisc d;
  d.writeData("F.BIN", testdisc::pattern(300));
  int fd = sceOpen("cdrom0:\\HOOPDEMO\\GAMEDATA\\F.BIN;1", SCE_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(sceLseek(fd, 0, SCE_SEEK_END), 300);
  EXPECT_EQ(sceLseek(fd, 250, SCE_SEEK_SET), 250);
  uint8_t buf[100];
  // 100 bytes are asked for from position 250 of 300, so 50 come back. The pattern repeats every
  // 251 bytes, which makes the byte there 250.
  EXPECT_EQ(sceRead(fd, buf, 100), 50);
  EXPECT_EQ(buf[0], 250 % 251);
  EXPECT_EQ(sceClose(fd), 0);
  EXPECT_LT(sceRead(fd, buf, 1), 0);
  EXPECT_LT(sceClose(fd), 0);
}

TEST(FileCalls, RefuseWritingAndMissingOrHiddenFiles) {
  testdisc::TempDisc d;
  d.writeData("F.BIN", testdisc::pattern(3));
  EXPECT_LT(sceOpen("cdrom0:\\HOOPDEMO\\GAMEDATA\\F.BIN", SCE_WRONLY), 0);
  EXPECT_LT(sceOpen("cdrom0:\\HOOPDEMO\\GAMEDATA\\F.BIN", SCE_RDWR), 0);
  EXPECT_LT(sceOpen("cdrom0:\\HOOPDEMO\\GAMEDATA\\G.BIN", SCE_RDONLY), 0);
  // The fault hides the file from opening and searching alike, though it is still in the folder.
  ASSERT_EQ(host::faults().loadText("cd missing F.BIN\n"), "");
  EXPECT_LT(sceOpen("cdrom0:\\HOOPDEMO\\GAMEDATA\\F.BIN", SCE_RDONLY), 0);
  sceCdlFILE file;
  EXPECT_EQ(sceCdSearchFile(&file, "\\HOOPDEMO\\GAMEDATA\\F.BIN;1"), 0);
}

TEST(FileCalls, ResetClosesEveryDescriptor) {
  testdisc::TempDisc d;
  d.writeData("F.BIN", testdisc::pattern(3));
  int fd = sceOpen("cdrom0:\\HOOPDEMO\\GAMEDATA\\F.BIN", SCE_RDONLY);
  ASSERT_GE(fd, 0);
  sceFsReset();
  uint8_t b;
  EXPECT_LT(sceRead(fd, &b, 1), 0);
}

TEST(DiscLibrary, SearchGivesTheFilesFirstSector) {
  testdisc::TempDisc d;
  d.writeData("DATAGAME/STATS.DAT", testdisc::pattern(100));
  sceCdlFILE file;
  ASSERT_EQ(sceCdSearchFile(&file, "\\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT;1"), 1);
  EXPECT_EQ(file.lsn, iop::kFirstFileSector);
  EXPECT_EQ(file.size, 100u);
  EXPECT_STREQ(file.name, "STATS.DAT");
}

TEST(DiscLibrary, ReadsCompleteAfterTheirLatencyAndOneAtATime) {
  testdisc::TempDisc d;
  d.writeData("X.DAT", testdisc::pattern(2048));
  ASSERT_EQ(host::faults().loadText("cd read-latency 3\n"), "");
  std::vector<uint8_t> buf(2048), other(2048);
  sceCdRMode mode = {3, SCECdSpinNom, SCECdSecS2048, 0};
  ASSERT_EQ(sceCdRead(iop::kFirstFileSector, 1, buf.data(), &mode), 1);
  EXPECT_EQ(sceCdRead(iop::kFirstFileSector, 1, other.data(), &mode), 0);  // the drive is busy
  // Each sceCdSync(1) asks without waiting and counts the latency down: busy twice, done on the
  // third.
  EXPECT_EQ(sceCdSync(1), 1);
  EXPECT_EQ(sceCdSync(1), 1);
  EXPECT_EQ(sceCdSync(1), 0);
  EXPECT_EQ(buf, testdisc::pattern(2048));
  EXPECT_EQ(sceCdGetError(), SCECdErNO);
}

TEST(DiscLibrary, FaultsRefuseOrFailReads) {
  testdisc::TempDisc d;
  d.writeData("DATAFE/LOADGM.TEX", testdisc::pattern(10));
  d.writeData("DATAFE/MENUS.TEX", testdisc::pattern(10));
  ASSERT_EQ(host::faults().loadText("cd read-refuse DATAFE\\LOADGM.TEX 1\ncd read-error 1\n"), "");
  uint32_t loadgm = iop::disc().files()[0].lsn, menus = iop::disc().files()[1].lsn;
  std::vector<uint8_t> buf(2048);
  // A result of 1 means the read started; its failure shows after the sync.
  EXPECT_EQ(sceCdRead(menus, 1, buf.data(), nullptr), 1);  // refusal names another file
  sceCdSync(0);
  EXPECT_EQ(sceCdGetError(), SCECdErREAD);  // the first read that started fails in the drive
  // The refusal uses up its count without starting a read, so the next try succeeds.
  EXPECT_EQ(sceCdRead(loadgm, 1, buf.data(), nullptr), 0);
  EXPECT_EQ(sceCdRead(loadgm, 1, buf.data(), nullptr), 1);
  sceCdSync(0);
  EXPECT_EQ(sceCdGetError(), SCECdErNO);
}

}  // namespace
