/*
 * Loads modules by disc path and checks the result code: 0 or more for success, -1 for a missing,
 * unknown or faulted module, -2 when a module it depends on is not loaded. The set of loaded
 * modules outlives a test, so the fixture empties it after putting one-byte module files on a disc
 * of its own.
 */
#include "platform/iop/loadfile.h"

#include <gtest/gtest.h>

#include "platform/iop/iopcontrol.h"
#include "tests/support/temp_disc.h"

namespace {

int s_hookRuns = 0;
void countLoad() { ++s_hookRuns; }

class ModuleLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *m : {"IOPRP243.IMG", "SIO2MAN.IRX", "MTAPMAN.IRX", "LIBSD.IRX", "KYVSND.IRX", "NEWTHING.IRX"})
      disc.writeData(std::string("MODULES/") + m, {1});
    iop::unloadAllModules();
  }
  testdisc::TempDisc disc;
};

TEST_F(ModuleLoad, NeedsTheFileAndTheModulesBeneath) {
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\PADMAN.IRX;1", 0, nullptr), -1);  // no file
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\NEWTHING.IRX;1", 0, nullptr), -1);  // unknown
  // The refusal is not final: the same call succeeds once SIO2MAN is in.
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\MTAPMAN.IRX;1", 0, nullptr), -2);
  EXPECT_GE(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\SIO2MAN.IRX;1", 0, nullptr), 0);
  EXPECT_GE(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\MTAPMAN.IRX;1", 0, nullptr), 0);
  EXPECT_TRUE(iop::moduleLoaded("MTAPMAN.IRX"));
}

TEST_F(ModuleLoad, RunsItsLoadHooksAndARestartUnloadsEverything) {
  iop::onModuleLoad("LIBSD.IRX", countLoad);
  s_hookRuns = 0;
  ASSERT_GE(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\LIBSD.IRX;1", 0, nullptr), 0);
  EXPECT_EQ(s_hookRuns, 1);
  ASSERT_NE(sceSifRebootIop("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\IOPRP243.IMG;1"), 0);
  EXPECT_FALSE(iop::moduleLoaded("LIBSD.IRX"));
  // The file is there, so -2 means the restart took away what this module needs.
  EXPECT_EQ(sceSifLoadModule("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\KYVSND.IRX;1", 0, nullptr), -2);
}

TEST_F(ModuleLoad, AFaultFailsTheNamedModuleItsCount) {
  ASSERT_EQ(host::faults().loadText("module SIO2MAN.IRX fail 2\n"), "");
  const char *path = "cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\SIO2MAN.IRX;1";
  // Each failed load uses up one of the two, and the third goes through.
  EXPECT_EQ(sceSifLoadModule(path, 0, nullptr), -1);
  EXPECT_EQ(sceSifLoadModule(path, 0, nullptr), -1);
  EXPECT_GE(sceSifLoadModule(path, 0, nullptr), 0);
}

TEST(IopRestartDeathTest, AMissingKernelImageStopsWithAMessage) {
  testdisc::TempDisc disc;
  // EXPECT_EXIT runs the restart in a child process, which has to end with code 70 and this text
  // on stderr.
  EXPECT_EXIT(sceSifRebootIop("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\IOPRP243.IMG;1"), ::testing::ExitedWithCode(70),
              "kernel image .*IOPRP243.IMG;1 is not on the disc");
}

}  // namespace
