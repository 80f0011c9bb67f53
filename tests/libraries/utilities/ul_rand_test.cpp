/*
 * Checks a random generator with a single word of state and the index cycle built on it. Most
 * tests set the state first, which makes each draw predictable.
 */
#include "libraries/utilities/ul_rand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

TEST(Random, LinearCongruentialSequence) {
  t_Random r;
  r.SetState(0);
  const unsigned want[] = {1013904223u, 1196435762u, 3519870697u, 2868466484u};
  for (unsigned w : want) EXPECT_EQ(unsigned(r.Get()), w);
  r.SetState(0);
  // 1013904223 % 100 is 23. GetLast reduces the same state again without stepping it.
  EXPECT_EQ(r.Get(100), 23u);
  EXPECT_EQ(r.GetLast(100), 23u);
  EXPECT_EQ(r.GetState(), 1013904223u);
}

TEST(Random, ZeroModulusAndNegativePercent) {
  t_Random r;
  r.SetState(77);
  EXPECT_EQ(r.Get(0), 0u);
  EXPECT_EQ(r.GetLast(0), 0u);
  uint32_t before = r.GetState();
  // A negative chance fails without drawing, so the state stays as it was.
  EXPECT_FALSE(r.Percent(-1));
  EXPECT_FALSE(r.PercentLast(-1));
  EXPECT_EQ(r.GetState(), before);
}

TEST(Random, PercentStepsOnceAndCoversTheEnds) {
  t_Random r;
  r.SetState(12345);
  for (int i = 0; i < 300; ++i) {
    EXPECT_FALSE(r.Percent(0));
    EXPECT_TRUE(r.Percent(100));
  }
  r.SetState(0);
  EXPECT_TRUE(r.Percent(24));  // Get(100) from 0 is 23
  EXPECT_EQ(r.GetState(), 1013904223u);
  // The draw must be below the chance: 23 passes against 24 and fails against 23.
  EXPECT_TRUE(r.PercentLast(24));
  EXPECT_FALSE(r.PercentLast(23));
}

// The full-period generator's low bit alternates; Get(2) shows it.
TEST(Random, GetTwoAlternates) {
  t_Random r;
  r.SetState(99);
  unsigned last = r.Get(2);
  for (int i = 0; i < 20; ++i) {
    unsigned v = r.Get(2);
    EXPECT_NE(v, last);
    last = v;
  }
}

// Init seeds from the cycle counter and hands its first step to srand.
TEST(Random, InitReseedsTheRuntimeGenerator) {
  t_Random r;
  uint32_t first = r.GetState();
  int afterInit = std::rand();
  std::srand(first);
  EXPECT_EQ(std::rand(), afterInit);
}

TEST(RandCycle, LengthOneAlwaysZero) {
  RandCycle c;
  c.Init(1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.GetNext(), 0);
}

TEST(RandCycle, VisitsEveryIndexOnceStartLast) {
  for (uint32_t seed : {0u, 1u, 2u, 3u, 1000u}) {
    for (int n : {2, 5, 12}) {
      // RandCycle draws from the shared Random, so seeding that fixes its step and start.
      Random.SetState(seed);
      RandCycle c;
      c.Init(n);
      int start = c.m_current;
      std::set<int> seen;
      int last = -1;
      for (int i = 0; i < n; ++i) {
        last = c.GetNext();
        ASSERT_GE(last, 0);
        ASSERT_LT(last, n);
        seen.insert(last);
      }
      EXPECT_EQ(int(seen.size()), n);
      // GetNext moves before it answers, so the start comes last: from 3 in a cycle of 5 going up,
      // the answers are 4, 0, 1, 2, 3.
      EXPECT_EQ(last, start);
    }
  }
}

TEST(RandCycle, DrawsStepThenStart) {
  Random.SetState(0);
  RandCycle c;
  c.Init(10);
  t_Random r;
  r.SetState(0);
  // Maps a draw of 0 or 1 to a step of -1 or +1. The step must be drawn before the start, or both
  // values change.
  int step = int(r.Get(2)) * 2 - 1;
  int start = int(r.Get(10));
  EXPECT_EQ(c.m_step, step);
  EXPECT_EQ(c.m_current, start);
  // Adding 10 keeps the sum from going negative when the start is 0 and the step -1.
  EXPECT_EQ(c.GetNext(), (start + 10 + step) % 10);
}

TEST(RandCycle, EmptyCycleReturnsZero) {
  RandCycle c;
  c.Init(0);
  EXPECT_EQ(c.GetNext(), 0);
}
