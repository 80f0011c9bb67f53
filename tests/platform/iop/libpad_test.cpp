/*
 * Drives the controller and multitap calls against simulated sockets. A test plugs a pad in with
 * padConnect, opens its port and steps time with host::pollDevices; after two polls a new pad is
 * stable and takes requests, which finish on later polls. Sockets, open ports, enabled libraries
 * and faults are shared by the whole process, so tests begin with resetControllers and clean up at
 * the end. The last test reaches the same libraries by loading their modules and restarting the
 * I/O processor.
 */
#include "platform/iop/libpad.h"

#include <gtest/gtest.h>

#include "platform/host/faults.h"
#include "platform/host/input.h"
#include "platform/host/poll.h"
#include "platform/iop/iopcontrol.h"
#include "platform/iop/libmtap.h"
#include "platform/iop/loadfile.h"
#include "platform/iop/paddevices.h"
#include "tests/platform/iop/pad_test_support.h"
#include "tests/support/temp_disc.h"

namespace {

using iop::PadType;

class PadLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The libraries have to be enabled before scePadInit, which returns 0 without them.
    resetControllers();
    ASSERT_EQ(scePadInit(0), 1);
  }
  void TearDown() override {
    iop::padResetAll();
    host::faults().clear();
  }
  alignas(64) unsigned char buf[iop::PadBufferBytes];
  unsigned char data[iop::PadReadBytes];
};

TEST_F(PadLibrary, StatesFromPlugInToStable) {
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStatePortClosed);
  ASSERT_EQ(scePadPortOpen(0, 0, buf), 1);
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateDisconnected);
  iop::padConnect(0, PadType::Pressure);
  // Plugging in shows at once, but the pad needs two polls to become stable: the first leaves it
  // in FindPad.
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateFindPad);
  host::pollDevices();
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateFindPad);
  EXPECT_EQ(scePadRead(0, 0, data), 0);  // nothing to read yet
  host::pollDevices();
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateStable);

  // A request keeps the pad executing for its latency.
  ASSERT_EQ(host::faults().loadText("pad 0 request-latency 2"), "");
  // With a latency of 2 the request is still busy after one poll and complete after the second. It
  // selects entry 1 of the mode table, so the current id ends up as 7.
  ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
  EXPECT_EQ(scePadSetMainMode(0, 0, 1, 3), 0);  // one request at a time
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateExecuting);
  EXPECT_EQ(scePadGetReqState(0, 0), iop::PadReqBusy);
  host::pollDevices();
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateExecuting);
  host::pollDevices();
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateStable);
  EXPECT_EQ(scePadGetReqState(0, 0), iop::PadReqComplete);
  EXPECT_EQ(scePadInfoMode(0, 0, iop::PadInfoCurrentId, 0), 7);

  iop::padDisconnect(0);
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateDisconnected);
  EXPECT_EQ(scePadPortClose(0, 0), 1);
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStatePortClosed);
}

TEST_F(PadLibrary, ModeTablesActuatorsAndPressureByType) {
  struct Case {
    PadType type;
    int modes, actuators, pressure;
  };
  const Case cases[] = {{PadType::Digital, 1, 0, 0}, {PadType::Analog, 2, 2, 0}, {PadType::Pressure, 2, 2, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(iop::padTypeName(c.type)));
    // Replugging puts the pad back in digital mode. After the first round the port is still open,
    // and opening it again must succeed.
    iop::padDisconnect(0);
    iop::padConnect(0, c.type);
    ASSERT_EQ(scePadPortOpen(0, 0, buf), 1);
    host::pollDevices();
    host::pollDevices();
    EXPECT_EQ(scePadInfoMode(0, 0, iop::PadInfoCurrentId, 0), 4);  // freshly plugged in: digital
    // Index -1 asks for the number of entries, and an index one past the last gives 0. A digital
    // pad's single entry is 4; the other types have two, ending in 7.
    EXPECT_EQ(scePadInfoMode(0, 0, iop::PadInfoIdTable, -1), c.modes);
    EXPECT_EQ(scePadInfoMode(0, 0, iop::PadInfoIdTable, c.modes - 1), c.modes == 2 ? 7 : 4);
    EXPECT_EQ(scePadInfoMode(0, 0, iop::PadInfoIdTable, c.modes), 0);
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), c.actuators);
    EXPECT_EQ(scePadInfoPressMode(0, 0), c.pressure);
    EXPECT_EQ(scePadEnterPressMode(0, 0), 0);  // needs the analog mode first
  }
}

TEST_F(PadLibrary, ReadLayout) {
  iop::padConnect(0, PadType::Pressure);
  ASSERT_EQ(scePadPortOpen(0, 0, buf), 1);
  host::pollDevices();
  host::pollDevices();
  iop::PadInput &in = iop::padInput(0);
  in.buttons = 0x0040 | 0x1000;  // cross, up
  in.rightX = 1;
  in.rightY = 2;
  in.leftX = 3;
  in.leftY = 4;
  in.pressure[iop::PressCross] = 200;

  ASSERT_EQ(scePadRead(0, 0, data), iop::PadReadBytes);
  // The low digit of this byte counts the data that follows in pairs of bytes: 1 for the two
  // button bytes, 3 once four stick bytes join them, 9 with twelve pressures more.
  EXPECT_EQ(data[1], 0x41);
  // Pressed buttons read as 0, high byte first: 0x1040 inverted is 0xEFBF.
  EXPECT_EQ(data[2], 0xEF);
  EXPECT_EQ(data[3], 0xBF);
  EXPECT_EQ(data[4], 0x80);  // no stick data in digital mode

  ASSERT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
  host::pollDevices();
  scePadRead(0, 0, data);
  EXPECT_EQ(data[1], 0x73);
  // The pressure stays 0 in plain analog mode although the input holds 200; it takes pressure
  // mode, entered from here, to report it.
  EXPECT_EQ((std::vector<int>{data[4], data[5], data[6], data[7], data[8 + iop::PressCross]}),
            (std::vector<int>{1, 2, 3, 4, 0}));

  ASSERT_EQ(scePadEnterPressMode(0, 0), 1);
  host::pollDevices();
  scePadRead(0, 0, data);
  EXPECT_EQ(data[1], 0x79);
  EXPECT_EQ(data[8 + iop::PressCross], 200);
}

TEST_F(PadLibrary, MultitapSlots) {
  // Socket 1 is slot 1 of port 0, which is reached through a multitap.
  iop::padConnect(1, PadType::Pressure);
  EXPECT_EQ(scePadPortOpen(0, 1, buf), 0);  // the multitap port is not open
  ASSERT_EQ(sceMtapPortOpen(0), 1);
  ASSERT_EQ(scePadPortOpen(0, 1, buf), 1);
  EXPECT_EQ(sceMtapGetConnection(0), 1);  // a pad in slot 1 means a multitap is there
  host::pollDevices();
  host::pollDevices();
  EXPECT_EQ(scePadGetState(0, 1), iop::PadStateStable);

  ASSERT_EQ(host::faults().loadText("mtap 0 absent"), "");
  EXPECT_EQ(sceMtapGetConnection(0), 0);
  EXPECT_EQ(scePadGetState(0, 1), iop::PadStateDisconnected);
  host::faults().clear();
  iop::padSetMultitap(0, iop::MultitapSetting::Off);
  EXPECT_EQ(scePadGetState(0, 1), iop::PadStateDisconnected);
  iop::padSetMultitap(0, iop::MultitapSetting::On);
  iop::padDisconnect(1);
  EXPECT_EQ(sceMtapGetConnection(0), 1);  // attached with nothing in it
  EXPECT_EQ(sceMtapPortOpen(3), 0);
}

TEST_F(PadLibrary, ModulesMustBeLoaded) {
  iop::padConnect(0, PadType::Pressure);
  iop::enablePadLibrary(false);
  iop::enableMultitapLibrary(false);
  EXPECT_EQ(scePadInit(0), 0);
  EXPECT_EQ(scePadPortOpen(0, 0, buf), 0);
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStatePortClosed);
  EXPECT_EQ(sceMtapInit(), 0);
  EXPECT_EQ(sceMtapPortOpen(0), 0);
}

TEST_F(PadLibrary, ErrorAndRefusalFaults) {
  ASSERT_EQ(host::faults().loadText("pad 0 error 1\npad 0 refuse PortOpen 1\npad 0 no-actuators\n"), "");
  iop::padConnect(0, PadType::Pressure);
  // The refusal has a count of 1, so the first open uses it up.
  EXPECT_EQ(scePadPortOpen(0, 0, buf), 0);
  ASSERT_EQ(scePadPortOpen(0, 0, buf), 1);
  host::pollDevices();
  host::pollDevices();
  // Reading the state uses up the one error: the second call, with no poll between, sees a stable
  // pad.
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateError);
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStateStable);
  EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), 0);
  const unsigned char align[6] = {0, 1, 255, 255, 255, 255};
  EXPECT_EQ(scePadSetActAlign(0, 0, align), 0);
}

TEST(PadModules, LoadingEnablesTheLibrariesAndARestartStopsThem) {
  testdisc::TempDisc disc;
  for (const char *m : {"IOPRP243.IMG", "SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX"})
    disc.writeData(std::string("MODULES/") + m, {1});
  resetControllers();
  // Turned off again after resetControllers, so that finding them on later proves the loads did
  // it.
  iop::enablePadLibrary(false);
  iop::enableMultitapLibrary(false);
  iop::unloadAllModules();
  for (const char *m : {"SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX"})
    ASSERT_GE(sceSifLoadModule((std::string("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\") + m + ";1").c_str(), 0, nullptr), 0);
  EXPECT_TRUE(iop::padLibraryEnabled());
  EXPECT_EQ(sceMtapInit(), 1);
  alignas(64) unsigned char buf[iop::PadBufferBytes];
  ASSERT_EQ(scePadInit(0), 1);
  ASSERT_EQ(scePadPortOpen(0, 0, buf), 1);
  // The port was open before the restart, so a closed one afterwards shows that the library's
  // state went with it.
  ASSERT_NE(sceSifRebootIop("cdrom0:\\HOOPDEMO\\GAMEDATA\\MODULES\\IOPRP243.IMG;1"), 0);
  EXPECT_FALSE(iop::padLibraryEnabled());
  EXPECT_EQ(scePadGetState(0, 0), iop::PadStatePortClosed);
  EXPECT_EQ(sceMtapInit(), 0);
  iop::padResetAll();
}

}  // namespace
