/*
 * Ticks countdown timers by hand and checks their count, expired state and trigger after each
 * step, then checks a percentage helper on its edge cases.
 */
#include "libraries/utilities/timer.h"

#include <gtest/gtest.h>

#include "libraries/utilities/utillib.h"

// An unforced count of zero or less leaves the timer expired with no trigger to come, while a
// forced one stays live and triggers on the next tick. Forced -5 keeps its count until Decrement,
// which lands on 0 rather than -6.
TEST(Timer, SetAndDecrement) {
  struct Case {
    const char *what;
    int n;
    bool force;
    int count, expired;  // right after Set
    int afterDecrement, expiredAfter, triggeredAfter;
  } cases[] = {
      {"positive", 2, false, 2, 0, 1, 0, 0},         {"one", 1, false, 1, 0, 0, 1, 1},
      {"zero clears", 0, false, 0, 1, 0, 1, 0},      {"zero forced runs out next", 0, true, 0, 0, 0, 1, 1},
      {"negative forced", -5, true, -5, 0, 0, 1, 1}, {"negative clears", -5, false, 0, 1, 0, 1, 0},
  };
  for (const Case &c : cases) {
    t_Timer t;
    t.Set(c.n, c.force);
    EXPECT_EQ(t.GetCount(), c.count) << c.what;
    EXPECT_EQ(t.IsExpired(), c.expired != 0) << c.what;
    EXPECT_EQ(t.Decrement(), c.afterDecrement) << c.what;
    EXPECT_EQ(t.IsExpired(), c.expiredAfter != 0) << c.what;
    EXPECT_EQ(t.IsTriggered(), c.triggeredAfter != 0) << c.what;
  }
}

TEST(Timer, TriggersOncePerExpiry) {
  t_Timer t;
  t.Set(3, false);
  int triggers = 0;
  for (int i = 0; i < 10; ++i) {
    t.Decrement();
    triggers += t.IsTriggered();
  }
  EXPECT_EQ(triggers, 1);
  EXPECT_EQ(t.Decrement(), 0);  // expired: nothing changes
  t.Set(1, false);
  t.Decrement();
  EXPECT_TRUE(t.IsTriggered());
  // Reading the trigger consumes it, so a second read in the same tick gives false.
  EXPECT_FALSE(t.IsTriggered());
}

// A timer nobody cleared is not a cleared timer: it fires on its first tick.
TEST(Timer, ZeroedTimerFiresClearedDoesNot) {
  t_Timer fresh;
  fresh.Decrement();
  EXPECT_TRUE(fresh.IsTriggered());
  t_Timer cleared;
  cleared.Clear();
  cleared.Decrement();
  EXPECT_FALSE(cleared.IsTriggered());
}

TEST(Timer, IncrementCountsUpAndClearsFlags) {
  t_Timer t;
  t.Clear();
  EXPECT_EQ(t.Increment(), 1);
  EXPECT_EQ(t.Increment(), 2);
  EXPECT_FALSE(t.IsExpired());
}

// 2/3 is 66.67 and gives 67, 1/200 is exactly 0.5 and gives 1, and 1/201 falls just below that and
// gives 0. A whole of 0 answers 0.
TEST(GetPercent, RoundsHalvesUp) {
  struct Case {
    unsigned part, whole, want;
  } cases[] = {{1, 3, 33}, {2, 3, 67},  {1, 2, 50},  {5, 0, 0},
               {0, 7, 0},  {7, 7, 100}, {1, 200, 1}, {1, 201, 0}};
  for (const Case &c : cases) EXPECT_EQ(GetPercent(c.part, c.whole), c.want) << c.part << "/" << c.whole;
}
