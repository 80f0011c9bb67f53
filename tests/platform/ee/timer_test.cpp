#include "platform/ee/timer.h"

#include <gtest/gtest.h>

#include "platform/ee/hwreg.h"
#include "platform/host/clock.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace {

using namespace ee;

class HwTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    host::mutableSettings().realTime = false;
    resetTimers();
  }
  void TearDown() override { resetTimers(); }
  static void fields(int n) {
    for (int i = 0; i < n; ++i) host::vblankClock().advanceField();
  }
  static uint32_t reg(uint32_t base, uint32_t r) { return hwRead32(base + r); }
  static void set(uint32_t base, uint32_t r, uint32_t v) { hwWrite32(base + r, v); }
};

// Five fields are a whole number of cycles of every clock but the horizontal blank, whose count is
// whole over two fields.
TEST_F(HwTimers, CountEachClockFromTheVerticalBlank) {
  struct Case {
    uint32_t clock;
    int fields;
    uint32_t count;
  } cases[] = {
      {3, 2, 525},                          // 262.5 lines a field
      {3, 4, 1050},
      {2, 5, 48048},                        // 147.456 MHz / 256 over 5 / 59.94 s
      {1, 5, 768768 & 0xFFFF},              // / 16, wrapped
      {0, 5, 12300288 & 0xFFFF},            // the bus clock itself, wrapped
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clock);
    set(kTimer0Base, kTimerCount, 0);
    set(kTimer0Base, kTimerMode, c.clock | kTimerCountEnable);
    fields(c.fields);
    EXPECT_EQ(reg(kTimer0Base, kTimerCount), c.count);
  }
}

TEST_F(HwTimers, CountOnlyWhileEnabled) {
  set(kTimer1Base, kTimerMode, 3);
  fields(2);
  EXPECT_EQ(reg(kTimer1Base, kTimerCount), 0u);
  set(kTimer1Base, kTimerCount, 1000);
  set(kTimer1Base, kTimerMode, 3 | kTimerCountEnable);
  fields(2);
  EXPECT_EQ(reg(kTimer1Base, kTimerCount), 1525u);
  set(kTimer1Base, kTimerMode, 3);  // stopped: holds its count
  fields(2);
  EXPECT_EQ(reg(kTimer1Base, kTimerCount), 1525u);
  EXPECT_EQ(reg(kTimer0Base, kTimerCount), 0u);  // the other timer is untouched
}

TEST_F(HwTimers, CompareAndOverflowFlags) {
  // Back to 0 after the compare value: 525 lines count 0..99 five times and end at 25.
  set(kTimer0Base, kTimerComp, 99);
  set(kTimer0Base, kTimerMode, 3 | kTimerCountEnable | kTimerZeroReturn | kTimerCompareEnable);
  fields(2);
  EXPECT_EQ(reg(kTimer0Base, kTimerCount), 25u);
  EXPECT_EQ(reg(kTimer0Base, kTimerMode) & (kTimerEqualFlag | kTimerOverflowFlag), kTimerEqualFlag);
  // Writing the flag clears it.
  set(kTimer0Base, kTimerMode, 3 | kTimerCountEnable | kTimerZeroReturn | kTimerCompareEnable | kTimerEqualFlag);
  EXPECT_EQ(reg(kTimer0Base, kTimerMode) & kTimerEqualFlag, 0u);

  // Free running past 0xFFFF wraps and overflows; the compare value was passed on the way.
  set(kTimer1Base, kTimerCount, 0xFF00);
  set(kTimer1Base, kTimerComp, 0xFF80);
  set(kTimer1Base, kTimerMode, 3 | kTimerCountEnable | kTimerCompareEnable | kTimerOverflowEnable);
  fields(2);
  EXPECT_EQ(reg(kTimer1Base, kTimerCount), (0xFF00u + 525u) & 0xFFFF);
  EXPECT_EQ(reg(kTimer1Base, kTimerMode) & (kTimerEqualFlag | kTimerOverflowFlag), kTimerEqualFlag | kTimerOverflowFlag);

  // The wrap sets no flag unless enabled, and a compare value not reached sets nothing.
  set(kTimer1Base, kTimerMode, kTimerEqualFlag | kTimerOverflowFlag);
  set(kTimer1Base, kTimerCount, 0xFF00);
  set(kTimer1Base, kTimerComp, 0x8000);
  set(kTimer1Base, kTimerMode, 3 | kTimerCountEnable | kTimerCompareEnable);
  fields(2);
  EXPECT_EQ(reg(kTimer1Base, kTimerMode) & (kTimerEqualFlag | kTimerOverflowFlag), 0u);
}

TEST_F(HwTimers, ZeroReturnAboveTheCompareValueRunsToTheWrapFirst) {
  set(kTimer0Base, kTimerCount, 0xFE00);
  set(kTimer0Base, kTimerComp, 20);
  set(kTimer0Base, kTimerMode, 3 | kTimerCountEnable | kTimerZeroReturn | kTimerOverflowEnable);
  fields(2);
  // 512 lines to the wrap, then 13 more from 0.
  EXPECT_EQ(reg(kTimer0Base, kTimerCount), 13u);
  EXPECT_NE(reg(kTimer0Base, kTimerMode) & kTimerOverflowFlag, 0u);
}

TEST_F(HwTimers, RegistersKeepSixteenBitsAndWritesAreTraced) {
  host::TraceCapture cap;
  set(kTimer1Base, kTimerHold, 0x12345678);
  set(kTimer1Base, kTimerComp, 0xABCDEF);
  set(kTimer1Base, kTimerMode, 0xFFFFF3FF);
  EXPECT_EQ(reg(kTimer1Base, kTimerHold), 0x5678u);
  EXPECT_EQ(reg(kTimer1Base, kTimerComp), 0xCDEFu);
  EXPECT_EQ(reg(kTimer1Base, kTimerMode), 0x3FFu);
  EXPECT_EQ(reg(kTimer1Base, 0x04), 0u);
  EXPECT_EQ(cap.linesStartingWith("TIMER1 "),
            (std::vector<std::string>{"TIMER1 HOLD=5678", "TIMER1 COMP=cdef", "TIMER1 MODE=000003ff"}));
}

}  // namespace
