/*
 * Drives the game clock and the shot clock by hand, one Update at a time, and checks the remaining
 * ticks, the displayed digits and the running and expired flags. The expected values rest on 30
 * ticks to a second and 3 to a tenth. Plain clock tests use a local clock, while the shot clock
 * tests also set the period clock in the global GameState, because a shot clock's start depends on
 * it. That shared state is why those tests run in a fixture.
 */
#include "game/ai/gameclock.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"

namespace {

struct Shown {
  int minutes, seconds, tenths;
};

void expectShows(const t_GameClock &c, Shown s) {
  EXPECT_EQ(c.m_minutes, s.minutes);
  EXPECT_EQ(c.m_seconds, s.seconds);
  EXPECT_EQ(c.m_tenths, s.tenths);
}

// A clock that counts the updates that counted.
int run(t_GameClock &c, int updates) {
  int counted = 0;
  // Update's result is added as 0 or 1, and the loop goes on after an expiry, so three updates
  // from Init(3) count 2.
  for (int i = 0; i < updates; ++i) counted += c.Update();
  return counted;
}

TEST(GameClock, EdgeCases) {
  const struct Case {
    const char *what;
    std::function<void(t_GameClock &)> act;
    // The digits are checked apart from the raw ticks: 1797 ticks are 59 whole seconds (1770) plus
    // 27 ticks, which show as 9 tenths.
    Shown shows;
    int time;
    bool running, expired;
  } cases[] = {
      {"Init(720) shows 0:24.0", [](t_GameClock &c) { c.Init(720); }, {0, 24, 0}, 720, false, false},
      {"Init(181) drops the tick past a tenth", [](t_GameClock &c) { c.Init(181); }, {0, 6, 0}, 180, false, false},
      {"a stopped clock neither counts nor expires",
       [](t_GameClock &c) {
         c.Init(0);
         EXPECT_FALSE(c.Update());
       },
       {0, 0, 0}, 0, false, false},
      {"a disabled clock neither counts nor expires",
       [](t_GameClock &c) {
         c.Init(0);
         c.Start();
         c.Enable(false);
         EXPECT_FALSE(c.Update());
       },
       {0, 0, 0}, 0, true, false},
      {"a running clock at 0:00.0 expires on the next update",
       [](t_GameClock &c) {
         c.Init(0);
         c.Start();
         EXPECT_FALSE(c.Update());
       },
       {0, 0, 0}, 0, true, true},
      {"crossing a second: 0:01.0 is 0:00.9 three ticks later",
       [](t_GameClock &c) {
         c.Init(30);
         c.Start();
         EXPECT_EQ(run(c, 3), 3);
       },
       {0, 0, 9}, 27, true, false},
      {"crossing a minute",
       [](t_GameClock &c) {
         c.Init(1800);
         c.Start();
         run(c, 3);
       },
       {0, 59, 9}, 1797, true, false},
      {"Reset(false) clears expired and reloads, stopped",
       [](t_GameClock &c) {
         c.Init(3);
         c.Start();
         // The first two updates count and the third expires the clock, so Reset has a set flag to
         // clear.
         run(c, 3);
         EXPECT_TRUE(c.IsExpired());
         c.Reset(false);
       },
       {0, 0, 1}, 3, false, false},
      {"Reset(true) on a plain clock starts it", [](t_GameClock &c) {
         c.Init(240);
         c.Reset(true);
       },
       {0, 8, 0}, 240, true, false},
      {"SetTime keeps running, expired and the length",
       [](t_GameClock &c) {
         c.Init(90);
         c.Start();
         c.SetTime(600);
         // SetTime moves only the remaining time; the length stays 90, which is what a later Reset
         // reloads.
         EXPECT_EQ(c.m_length, 90);
       },
       {0, 20, 0}, 600, true, false},
  };
  for (const Case &c : cases) {
    // Names the failing row, since the checks in expectShows are shared by every case.
    SCOPED_TRACE(c.what);
    t_GameClock clock;
    c.act(clock);
    expectShows(clock, c.shows);
    EXPECT_EQ(clock.GetTime(), c.time);
    EXPECT_EQ(clock.IsRunning(), c.running);
    EXPECT_EQ(clock.IsExpired(), c.expired);
  }
}

// n ticks (a multiple of 3) count n - 1 times, and the n-th update expires the clock.
TEST(GameClock, APeriodCountsOneTickFewerThanItLasts) {
  t_GameClock c;
  c.Init(9000);
  c.Start();
  EXPECT_EQ(run(c, 8999), 8999);
  EXPECT_FALSE(c.IsExpired());
  EXPECT_FALSE(c.Update());
  EXPECT_TRUE(c.IsExpired());
}

TEST(GameClock, OvertimeLengthsByPeriodLength) {
  const int expected[13] = {5, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5};
  for (int m = 0; m < 13; ++m) EXPECT_EQ(t_GameClock::OverTimeLenghts[m], expected[m]) << m;
}

class ShotClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The period clock is global, so it is copied here and put back in TearDown to keep these
    // tests from affecting others.
    m_saved = GameState.m_gameClock;
    GameGlobals::g_bShotClockOn = 1;
    m_clock.Init(720);
  }
  void TearDown() override {
    GameState.m_gameClock = m_saved;
    GameGlobals::g_bShotClockOn = 1;
  }
  t_GameClock m_saved;
  t_ShotClock m_clock;
};

// Late in a period the shot clock stays off: it will not run while the period has less time left.
TEST_F(ShotClock, RefusesToRunPastThePeriod) {
  const struct {
    int periodTicks;
    bool running;
    int display;
  } cases[] = {{20 * 30, false, 0}, {24 * 30, false, 0}, {30 * 30, true, 1}};
  // The period must have more time left than the shot clock: 600 ticks and an equal 720 both
  // refuse, while 900 lets it run.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.periodTicks);
    GameGlobals::g_bShotClockOn = 1;
    GameState.m_gameClock.Init(c.periodTicks);
    m_clock.Init(720);
    // Set by hand to show that Reset(true) clears the flag even when the clock then refuses to
    // run.
    m_clock.m_expired = 1;
    m_clock.Reset(true);
    EXPECT_EQ(m_clock.IsRunning(), c.running);
    EXPECT_FALSE(m_clock.IsExpired());
    EXPECT_EQ(GameGlobals::g_bShotClockOn, c.display);
    expectShows(m_clock, {0, 24, 0});
  }
}

TEST_F(ShotClock, StartOnARunningClockChangesNothing) {
  GameState.m_gameClock.Init(9000);
  m_clock.Start();
  // The flag acts as a marker: a second Start that did its work again would clear it.
  m_clock.m_expired = 1;
  m_clock.Start();
  EXPECT_TRUE(m_clock.IsRunning());
  EXPECT_TRUE(m_clock.IsExpired());
}

// Reset(false) stops the shot clock and leaves its expired flag to the next Start.
TEST_F(ShotClock, ResetWithoutStartKeepsExpired) {
  GameState.m_gameClock.Init(9000);
  m_clock.Start();
  m_clock.m_expired = 1;
  m_clock.Reset(false);
  EXPECT_FALSE(m_clock.IsRunning());
  EXPECT_TRUE(m_clock.IsExpired());
  EXPECT_EQ(m_clock.GetTime(), 720);
}

}  // namespace
