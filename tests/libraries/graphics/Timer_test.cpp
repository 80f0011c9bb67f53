#include "libraries/graphics/Timer.h"

#include <gtest/gtest.h>

#include "platform/ee/hwreg.h"
#include "platform/gs/libgraph.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace {

class IeTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::mutableSettings().realTime = false;
    ee::resetTimers();
  }
  void TearDown() override { ee::resetTimers(); }
};

TEST_F(IeTimerTest, BindingWritesTheClockIntoTheModeRegister) {
  struct Case {
    int timer;
    IeTimer::Clock clock;
    uint32_t registers;
    std::vector<std::string> written;
  } cases[] = {
      {0, IeTimer::HBlank, ee::kTimer0Base, {"TIMER0 MODE=00000003"}},
      {1, IeTimer::BusClock256, ee::kTimer1Base, {"TIMER1 MODE=00000002"}},
      {2, IeTimer::HBlank, 0, {}},  // no such timer: unbound, nothing written
      {-1, IeTimer::BusClock, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.timer);
    host::TraceCapture cap;
    IeTimer timer(c.timer, c.clock);
    EXPECT_EQ(timer.registers(), c.registers);
    EXPECT_EQ(cap.linesStartingWith("TIMER"), c.written);
    EXPECT_TRUE(cap.linesStartingWith("OUT hardware register").empty());
    if (c.registers) {
      EXPECT_EQ(ee::hwRead32(timer.modeRegister()), uint32_t(c.clock));
    }
  }
}

// The frame viewer's use: bound to the horizontal blank, the counter waits for its user to clear it and
// enable counting, then gives the scan lines of each field.
TEST_F(IeTimerTest, CountsScanLinesOnceEnabled) {
  IeTimer timer(0, IeTimer::HBlank);
  sceGsSyncV(0);
  EXPECT_EQ(ee::hwRead32(timer.counterRegister()), 0u);
  ee::hwWrite32(timer.counterRegister(), 0);
  ee::hwWrite32(timer.modeRegister(), ee::hwRead32(timer.modeRegister()) | ee::kTimerCountEnable);
  sceGsSyncV(0);
  uint32_t lines = ee::hwRead32(timer.counterRegister());
  EXPECT_TRUE(lines == 262 || lines == 263) << lines;
  sceGsSyncV(0);
  EXPECT_EQ(ee::hwRead32(timer.counterRegister()), 525u);
}

}  // namespace
