#include "libraries/utilities/loadutil.h"

#include <gtest/gtest.h>

#include "platform/host/trace.h"
#include "platform/iop/loadfile.h"
#include "tests/support/temp_disc.h"

namespace {

// MCMAN.IRX is absent on purpose: the memory card test relies on its load failing.
const char *const kModules[] = {"IOPRP243.IMG", "SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX", "LIBSD.IRX", "KYVSND.IRX"};

class IopStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *m : kModules) disc.writeData(std::string("MODULES/") + m, {1});
    iop::unloadAllModules();
  }
  // The trace lines of one call, without their arguments.
  static std::vector<std::string> calls(const host::TraceCapture &cap) {
    std::vector<std::string> out;
    // Keeps library calls only and cuts each at its parenthesis, so "sceCdMmode(1)" becomes
    // "sceCdMmode" and OUT lines drop out.
    for (const std::string &l : cap.lines())
      if (l.rfind("sce", 0) == 0) out.push_back(l.substr(0, l.find('(')));
    return out;
  }
  testdisc::TempDisc disc;
};

TEST_F(IopStartup, RestartsAndBringsTheServicesBackInOrder) {
  SetMediaType(1);
  host::TraceCapture cap;
  EXPECT_EQ(LoadSystem(true, true), SCECdComplete);
  // RPC, disc and heap set-up appear twice because the restart comes between them and the IOP
  // loses what was set up before it. The media mode is sent again for the same reason.
  std::vector<std::string> want = {"sceSifInitRpc", "sceCdInit",     "sceCdMmode",    "sceSifInitIopHeap",
                                   "sceSifRebootIop", "sceSifSyncIop", "sceSifInitRpc", "sceCdInit",
                                   "sceCdMmode",    "sceFsReset",    "sceSifInitIopHeap", "sceCdDiskReady"};
  EXPECT_EQ(calls(cap), want);
  EXPECT_EQ(cap.linesStartingWith("sceCdMmode(1)").size(), 2u);
}

TEST_F(IopStartup, RetriesTheRestartAndTheWaitUntilTheySucceed) {
  ASSERT_EQ(host::faults().loadText("iop reboot fail 2\niop sync fail 3\n"), "");
  host::TraceCapture cap;
  LoadSystem(true, false);
  // Two failures and a success make three restarts, and three failed waits and a success make
  // four. The heap is never set up here because the second argument is false.
  EXPECT_EQ(cap.linesStartingWith("sceSifRebootIop").size(), 3u);
  EXPECT_EQ(cap.linesStartingWith("sceSifSyncIop").size(), 4u);
  EXPECT_EQ(cap.linesStartingWith("sceSifInitIopHeap").size(), 0u);
}

TEST_F(IopStartup, MediaTypeOtherThanCdIsDvd) {
  // Only 1 is passed on as it is; 0, 7 and -1 become 2. Without a restart the mode is sent once,
  // not twice.
  for (auto [set, sent] : {std::pair{1, 1}, {2, 2}, {0, 2}, {7, 2}, {-1, 2}}) {
    SetMediaType(set);
    host::TraceCapture cap;
    LoadSystem(false, false);
    EXPECT_EQ(cap.linesStartingWith("sceCdMmode(" + std::to_string(sent) + ")").size(), 1u) << set;
  }
}

TEST_F(IopStartup, AModuleLoadIsTriedUpToTenTimesAndTheNextStillLoads) {
  struct Case {
    // Attempts are failures + 1, capped at ten. Nine failures still leave the tenth try to
    // succeed, while ten use up the tries and the module stays out. PADMAN comes after MTAPMAN, so
    // it shows that giving up on one does not stop the next.
    int failures, attempts;
  } cases[] = {{0, 1}, {3, 4}, {9, 10}, {10, 10}, {25, 10}};
  for (const Case &c : cases) {
    iop::unloadAllModules();
    ASSERT_EQ(host::faults().loadText("module MTAPMAN.IRX fail " + std::to_string(c.failures) + "\n"), "");
    host::TraceCapture cap;
    LoadIOPModules(false);
    EXPECT_EQ(cap.linesStartingWith("sceSifLoadModule(cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\MTAPMAN.IRX;1").size(),
              size_t(c.attempts))
        << c.failures;
    EXPECT_EQ(iop::moduleLoaded("MTAPMAN.IRX"), c.failures < 10) << c.failures;
    EXPECT_TRUE(iop::moduleLoaded("PADMAN.IRX")) << c.failures;
  }
}

TEST_F(IopStartup, ControllerModulesLoadInOrderAndMemoryCardOnlyWhenAsked) {
  host::TraceCapture cap;
  LoadIOPModules(false);
  std::vector<std::string> loads = cap.linesStartingWith("sceSifLoadModule");
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_NE(loads[0].find("SIO2MAN"), std::string::npos);
  EXPECT_NE(loads[1].find("MTAPMAN"), std::string::npos);
  EXPECT_NE(loads[2].find("PADMAN"), std::string::npos);
  cap.clear();
  LoadIOPModules(true);
  // The module is not on the disc, so a single request runs through its ten tries.
  EXPECT_EQ(cap.linesStartingWith("sceSifLoadModule(cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\MCMAN.IRX;1").size(), 10u);
}

TEST_F(IopStartup, FindsAFileOrReportsItMissing) {
  disc.writeData("DATAGAME/STATS.DAT", testdisc::pattern(10));
  host::TraceCapture cap;
  // A value that is neither answer, so that a lookup which leaves the sector alone is noticed.
  unsigned int sector = 99;
  GetSectorLocation("\\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT", sector);
  EXPECT_EQ(sector, iop::disc().find({"HOOPDEMO", "GAMEDATA", "DATAGAME", "STATS.DAT"})->lsn);
  GetSectorLocation("\\HOOPDEMO\\GAMEDATA\\DATAGAME\\NOPE.DAT", sector);
  EXPECT_EQ(sector, 0u);
  std::vector<std::string> out = cap.linesStartingWith("OUT ");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "OUT Searching for file: \\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT");
  EXPECT_EQ(out[1], "OUT found \\HOOPDEMO\\GAMEDATA\\DATAGAME\\STATS.DAT: sector " + std::to_string(iop::kFirstFileSector));
  EXPECT_EQ(out[3], "OUT ERROR: Unable to find \\HOOPDEMO\\GAMEDATA\\DATAGAME\\NOPE.DAT");
}

}  // namespace
