/*
 * Checks that a call to sceGsSyncV moves the vblank clock on by one field and runs the poll hooks,
 * that the cycle counter follows the seed settings, and that scePrintf reaches both stdout and the
 * trace.
 */
#include "platform/host/clock.h"

#include <gtest/gtest.h>

#include "platform/ee/kernel.h"
#include "platform/gs/libgraph.h"
#include "platform/host/poll.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace {

TEST(Clock, SyncAdvancesFieldsLinesAndPolls) {
  host::mutableSettings().realTime = false;
  int polls = 0;
  auto hook = [](void *ctx) { ++*static_cast<int *>(ctx); };
  host::addPollHook(hook, &polls);
  const uint64_t f0 = host::vblankClock().field();
  const int parity = sceGsSyncV(0);
  sceGsSyncV(0);
  FlushCache(0);
  host::removePollHook(hook, &polls);
  FlushCache(0);
  EXPECT_EQ(host::vblankClock().field(), f0 + 2);
  EXPECT_EQ(parity, int((f0 + 1) & 1));
  // Both syncs and the first FlushCache run the hook once; the second FlushCache comes after its
  // removal.
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(host::VBlankClock().hblankCount(), 0u);
}

TEST(Kernel, SeededCycleCounter) {
  host::Settings &s = host::mutableSettings();
  const auto saved = s.seed;
  s.seed = 77;
  s.seedAdvances = false;
  EXPECT_EQ(ee::readCycleCounter(), 77u);
  EXPECT_EQ(ee::readCycleCounter(), 77u);
  s.seedAdvances = true;
  const uint32_t a = ee::readCycleCounter(), b = ee::readCycleCounter();
  // Unsigned subtraction gives the right step even if the counter wraps past 32 bits.
  EXPECT_EQ(b - a, 0x9E3779B9u);
  s.seed = saved;
  s.seedAdvances = false;
}

TEST(Kernel, PrintIsMirroredIntoTheTrace) {
  host::TraceCapture cap;
  testing::internal::CaptureStdout();
  scePrintf("mem heap  %x\n", 0x1758000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "mem heap  1758000\n");
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0], "OUT mem heap  1758000");
}

}  // namespace
