#include "platform/host/exclusive_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

void spend(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

// A kind entered inside another takes its own time away from the outer one; entering the kind
// already running, or entering from another thread, changes nothing.
TEST(ExclusiveClock, NestedKindsAreCountedExclusively) {
  host::ExclusiveClock clock;
  clock.start();
  const int outer = clock.enter(1);
  EXPECT_EQ(outer, 0);
  spend(5ms);
  const int inner = clock.enter(2);
  EXPECT_EQ(inner, 1);
  spend(30ms);
  const int same = clock.enter(2);
  int fromOther = 0;
  std::thread([&] { fromOther = clock.enter(3); }).join();
  EXPECT_EQ(fromOther, -1);
  clock.leave(same);
  clock.leave(inner);
  spend(5ms);
  clock.leave(outer);
  clock.stop();
  EXPECT_GE(clock.seconds(2), 0.030);
  EXPECT_GE(clock.seconds(1), 0.010);
  EXPECT_LT(clock.seconds(1), clock.seconds(2)) << "the inner kind's time is not the outer's";
  EXPECT_EQ(clock.seconds(3), 0.0);
  EXPECT_EQ(clock.seconds(host::ExclusiveClock::kMaxKinds), 0.0);
}

// Stopped inside a scope, the clock keeps what it counted and leaving later changes nothing; off,
// scopes count nothing, and a new start counts from zero.
TEST(ExclusiveClock, StoppingInsideAScopeAndRestarting) {
  host::ExclusiveClock clock;
  EXPECT_EQ(clock.enter(1), -1);
  clock.start();
  const int outer = clock.enter(1);
  spend(5ms);
  clock.stop();
  const double counted = clock.seconds(1);
  EXPECT_GE(counted, 0.005);
  clock.leave(outer);
  EXPECT_EQ(clock.seconds(1), counted);
  EXPECT_EQ(clock.enter(4), -1);
  clock.start();
  clock.stop();
  EXPECT_LT(clock.seconds(1), counted);
}

}  // namespace
