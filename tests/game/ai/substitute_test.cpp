/*
 * Checks when a substitution is scheduled, whom it picks and how the swap reaches the line-up.
 * Ratings, time on court, fouls and injuries go in; UpdateSubstitution turns them into outgoing
 * slots and incoming bench positions; then either the players' tasks walk the change through frame
 * by frame or ExecuteSubstitution applies it at once. Menu changes take another path, through a
 * separate substitute roster that is compared with the line-up. All of this is global state, so
 * the fixture resets it around each test, and random gates are steered by choosing the generator's
 * seed.
 */
#include <gtest/gtest.h>

#include "game/ai/cammgr.h"
#include "game/ai/fouls.h"
#include "game/ai/gameglobals.h"
#include "game/ai/roster.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "libraries/utilities/ul_rand.h"
#include "players_fixture.h"
#include "platform/host/trace.h"

namespace {

// The fixture's line-ups: court slot k holds record 11 - k; bench positions 5..11 hold records
// 0..6, whose positions are 0, 1, 2, 3, 4, 0, 1.
constexpr int kStarterRecord[5] = {11, 10, 9, 8, 7};

// Starts from a neutral game: every rating is 50 and nobody has time on court, so no change is due
// until a test raises a rating, adds minutes, or adds fouls or an injury.
class SubstituteTest : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    Rules->m_rule[LowmemRules::FoulOutLimit] = 6;
    Fouls.Init();
    Substitute.Init();
    for (int t = 0; t < kTeams; ++t)
      for (int s = 0; s < kRosterSize; ++s) overlay->m_playerInfo[t][s].m_rating[18] = 50;
    // The menus' roster starts equal to the line-up, because a difference between the two is what
    // counts as a requested change.
    for (int t = 0; t < kTeams; ++t)
      for (int i = 0; i < kRosterSize; ++i) GameGlobals::g_iSubstituteRoster[t][i] = TeamInfo[t].m_lineup[i];
    GameState.m_period = 0;
    // In the first period changes stop at 5400 on the clock, so 9000 leaves the window open.
    GameState.m_gameClock.SetTime(9000);
    for (t_Player &p : Player) p.m_minutes = 0;
  }
  void TearDown() override {
    Substitute.Init();
    Fouls.Init();
    CameraMgr.SetFocusPlayer(-1);
    OSD_Manager::ClearPopUps();
    PlayersTest::TearDown();
  }

  // The rating is held in eight signed bits, so values must stay at or below 127.
  static void Rate(int team, int record, int rating) { overlay->m_playerInfo[team][record].m_rating[18] = int8_t(rating); }
  // The generator's next percent test of p comes out as asked.
  static void Arm(int p, bool pass) {
    // Seeds are tried on a local generator, and the global one gets the state from before the
    // draw, so its next test of p repeats the result. Only that next draw is fixed, so call this
    // right before the code under test.
    for (uint32_t s = 1;; ++s) {
      t_Random r;
      r.SetState(s);
      if (r.Percent(p) == pass) {
        ::Random.SetState(s);
        return;
      }
    }
  }
  // Home slot 0 is tired and bench position 10 (record 5, a point guard) is better.
  static void TiredPointGuard() {
    // Records 0 and 5 are both point guards, at bench positions 5 and 10. Rated 60 and 70 against
    // the starter's 50, both would improve the side, so the test can tell the best from the first
    // found.
    Rate(0, kStarterRecord[0], 50);
    Rate(0, 5, 70);
    Rate(0, 0, 60);
    Player[0].m_minutes = t_Substitute::kMinimumTicks;
  }
  // Runs the frames of the display and every player's task; each pop-up has run its time by the
  // next frame.
  static void Frames(int n) {
    // The display runs before the tasks, so a task sees the camera focus that was set in the same
    // frame. Players without a task are skipped.
    for (int f = 0; f < n; ++f) {
      OSD_Manager::ClearPopUps();
      Substitute.UpdateDisplay();
      for (t_Player &p : Player)
        if (p.m_tasks.m_cpuSequence) p.m_tasks.m_cpuSequence(&p);
    }
  }
};

// Follows one change from start to finish: scheduled, waiting for the camera, walking to the
// bench, swapped in the line-up, and the newcomer returning to court.
TEST_F(SubstituteTest, ATiredStarterMakesWayForABetterBenchPlayerOfHisPosition) {
  TiredPointGuard();
  GameState.m_state = t_GameState::Inbound;
  Arm(30, true);
  Substitute.UpdateSubstitution(nullptr, false);
  ASSERT_TRUE(Substitute.IsSubstitutionPending());
  EXPECT_EQ(Substitute.m_count[0], 1);
  EXPECT_EQ(Substitute.m_count[1], 0);
  EXPECT_EQ(Substitute.m_outgoingSlot[0][0], 0);
  EXPECT_EQ(Substitute.m_incomingPosition[0][0], 10) << "the best of the two point guards";
  EXPECT_TRUE(Substitute.IsPlayerInSubstitution(0, 0));

  host::TraceCapture trace;
  // The focus starts on an away player, so the outgoing home player first has to wait for the
  // camera to reach him.
  CameraMgr.SetFocusPlayer(5);
  Substitute.SendPlayersToBench(CameraMgr.m_focus);
  EXPECT_EQ(Player[0].m_tasks.m_cpuSequence, &TaskSubstitutionWaitForFocus);
  Frames(1);
  EXPECT_EQ(trace.linesStartingWith("sound CPUSubstitution 0 0 10 0:").size(), 1u);
  EXPECT_EQ(CameraMgr.m_focus, 0);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_CPUSubstitution::g_osdcpusubstitution);
  // Called directly rather than through Frames, which would clear the pop-up that has to hold the
  // cue back.
  Substitute.UpdateDisplay();
  EXPECT_EQ(Substitute.m_cueCursor, 0) << "the cue waits while the pop-up shows";
  EXPECT_EQ(Player[0].m_tasks.m_cpuSequence, &TaskSubstitution) << "the camera is on him: he walks";
  EXPECT_TRUE(CameraMgr.CheckEvent(CamEvSubstitution));
  Frames(2);
  const Vec3 bench = Player[0].m_playerPhysic.m_target;
  EXPECT_GT(std::fabs(bench.z), 300.0f) << "his target is his bench spot";

  Frames(6);
  ASSERT_FALSE(Substitute.IsSubstitutionPending());
  EXPECT_TRUE(CameraMgr.CheckEvent(CamEvSubstitutionDone));
  EXPECT_EQ(TeamInfo[0].m_lineup[0], 5);
  EXPECT_EQ(TeamInfo[0].m_lineup[10], kStarterRecord[0]);
  // The menus' roster must follow the swap; otherwise it would differ from the line-up and look
  // like a change asked for by hand.
  EXPECT_EQ(GameGlobals::g_iSubstituteRoster[0][0], 5);
  EXPECT_EQ(GameGlobals::g_iSubstituteRoster[0][10], kStarterRecord[0]);
  EXPECT_EQ(Player[0].m_rosterSlot, 5) << "the slot's player is the newcomer";
  EXPECT_EQ(Player[0].m_minutes, 0);
  // 0x401 has bits 0 and 10 set, the two line-up positions that were exchanged.
  EXPECT_EQ(trace.linesStartingWith("substitute players team 0 mask 0x401").size(), 1u);
  EXPECT_EQ(Player[0].m_tasks.m_cpuSequence, &TaskSubstitutionReturn) << "back onto the court";
  EXPECT_EQ(Substitute.m_cueCount, 0);
}

// Time on court must exceed 1800 ticks and the bench player must rate strictly higher, so 50
// against 50 keeps the starter. Fouling out overrides everything: he goes with no time played, on
// a hot streak, for a bench rated 0.
TEST_F(SubstituteTest, WhoStaysOn) {
  struct Case {
    int minutes, bench;
    bool hot, foulsOut, replaced;
  } cases[] = {
      {1801, 70, false, false, true},
      {1800, 70, false, false, false},  // not long enough on court
      {1801, 70, true, false, false},   // on a hot streak
      {1801, 50, false, false, false},  // nobody better
      {0, 0, true, true, true},         // fouled out: he goes whatever
  };
  for (const Case &c : cases) {
    Substitute.Init();
    Fouls.Init();
    Player[0].m_gameStats->reset();
    // The rest of the bench is rated 0, so only the case's own candidate can tempt a change.
    for (int r = 0; r < 7; ++r) Rate(0, r, 0);
    Rate(0, 5, c.bench);
    Player[0].m_minutes = c.minutes;
    Player[0].m_streak.m_hot = c.hot;
    if (c.foulsOut) Player[0].m_gameStats->add(StatPersonalFouls, 6);
    // Forced, so neither the clock nor chance can decide a case.
    Substitute.UpdateSubstitution(nullptr, true);
    EXPECT_EQ(Substitute.IsPlayerInSubstitution(0, 0), c.replaced) << c.minutes << " " << c.bench << " " << c.hot;
  }
  // The last case leaves him hot, and the player is shared with later tests.
  Player[0].m_streak.m_hot = 0;
}

// The clock runs at 30 ticks a second, so three minutes are 5400 and 24 seconds are 720. Exactly
// at the limit the window is already closed; 5403 and 723 are still open.
TEST_F(SubstituteTest, TheClockWindowsAndTheRandomGate) {
  struct Case {
    int period, clock;
    bool forced, pass, scheduled;
  } cases[] = {
      {0, 5403, false, true, true},
      {0, 5400, false, true, false},  // the last three minutes of the first quarter
      {0, 5400, true, false, true},   // forced: no window, no gate
      {0, 5403, false, false, false},
      {1, 723, false, true, true},
      {1, 720, false, true, false},   // the last 24 seconds of a later period
      {4, 723, false, true, true},
  };
  TiredPointGuard();
  for (const Case &c : cases) {
    Substitute.Init();
    GameState.m_period = c.period;
    GameState.m_gameClock.SetTime(c.clock);
    Arm(30, c.pass);
    const uint32_t before = ::Random.GetState();
    Substitute.UpdateSubstitution(nullptr, c.forced);
    EXPECT_EQ(Substitute.IsSubstitutionPending(), c.scheduled) << c.period << " " << c.clock << " " << c.forced;
    // The generator must move in every unforced case, including those where the window is closed,
    // so the draw does not depend on the clock.
    EXPECT_EQ(::Random.GetState() == before, c.forced) << "a forced look draws nothing";
  }
}

// The first argument names a player who must stay, and it protects him alone: the away side can
// still lose its own tired starter.
TEST_F(SubstituteTest, TheKeptPlayerAndAPendingSubstitutionAreLeftAlone) {
  TiredPointGuard();
  Substitute.UpdateSubstitution(&Player[0], true);
  EXPECT_FALSE(Substitute.IsSubstitutionPending());
  Rate(1, 5, 90);
  Player[5].m_minutes = 2000;
  Substitute.UpdateSubstitution(&Player[0], true);
  ASSERT_TRUE(Substitute.IsTeamSubstitutionPending(1));
  // Nobody is protected now and the home starter still qualifies, so only the waiting away change
  // can hold him back.
  Substitute.UpdateSubstitution(nullptr, true);
  EXPECT_FALSE(Substitute.IsTeamSubstitutionPending(0)) << "nothing new while one waits";
}

TEST_F(SubstituteTest, SeveralAtOnceAtTheHalfForTheAutomaticSides) {
  overlay->m_teamSettings[0].m_autoSubstitution = 1;
  // With the others at 0, records 5 and 6 are the only improvements, one for each of the two
  // starters lowered to 40.
  for (int r = 0; r < 7; ++r) Rate(0, r, 0);
  Rate(0, 5, 99);  // bench position 10, a point guard
  Rate(0, 6, 98);  // bench position 11, a small forward
  Rate(0, kStarterRecord[0], 40);
  Rate(0, kStarterRecord[1], 40);
  Rate(1, 5, 99);  // the away side is not automatic
  for (t_Player &p : Player) p.m_minutes = 5000;
  GameState.m_gameClock.SetTime(0);
  // The clock is at 0 and no seed is armed, yet changes are expected: the half-time look uses
  // neither the window nor the gate.
  const uint32_t before = ::Random.GetState();
  Substitute.UpdateHalfSubstitution();
  EXPECT_EQ(::Random.GetState(), before);
  EXPECT_EQ(Substitute.m_count[0], 2);
  EXPECT_EQ(Substitute.m_incomingPosition[0][0], 10);
  EXPECT_EQ(Substitute.m_incomingPosition[0][1], 11);
  EXPECT_EQ(Substitute.m_count[1], 0);
  Substitute.ExecuteSubstitution();
  EXPECT_EQ(TeamInfo[0].m_lineup[0], 5);
  EXPECT_EQ(TeamInfo[0].m_lineup[1], 6);
  EXPECT_FALSE(Substitute.IsSubstitutionPending());
}

// A bench player counts only if he is neither injured nor fouled out. Record 3 is first the one
// left, then fouls out, and the bench is empty.
TEST_F(SubstituteTest, BenchAvailability) {
  EXPECT_TRUE(Substitute.IsBenchPlayerAvailable(0));
  // Every bench player out but one who fouled out.
  for (int r = 0; r < 7; ++r) PlayerGameStat[0][r].SetInjury(r == 3 ? 0 : 1, 0);
  EXPECT_TRUE(Substitute.IsBenchPlayerAvailable(0));
  Fouls.m_fouledOutOrder[0][3] = 1;
  EXPECT_FALSE(Substitute.IsBenchPlayerAvailable(0));
  // An injured starter with nobody to come in stays on.
  Player[0].m_gameStats->SetInjury(2, 0);
  Substitute.UpdateSubstitution(nullptr, true);
  EXPECT_FALSE(Substitute.IsTeamSubstitutionPending(0));
  EXPECT_TRUE(Substitute.IsBenchPlayerAvailable(1));
  // Five players are just the starters, so there is no bench at all.
  TeamInfo[1].m_rosterCount = 5;
  EXPECT_FALSE(Substitute.IsBenchPlayerAvailable(1));
}

// Once a pad is connected to the side, tiredness no longer triggers a change, but an injury does.
TEST_F(SubstituteTest, ASideWithAControllerOnlyReplacesWhoMustLeaveAndSwapsAtTheMenus) {
  ConnectPad(0, 0);
  TiredPointGuard();
  Substitute.UpdateSubstitution(nullptr, true);
  EXPECT_FALSE(Substitute.IsTeamSubstitutionPending(0)) << "a tired player is the people's business";
  Player[1].m_gameStats->SetInjury(3, 1);
  Substitute.UpdateSubstitution(nullptr, true);
  ASSERT_TRUE(Substitute.IsTeamSubstitutionPending(0));
  EXPECT_EQ(Substitute.m_outgoingSlot[0][0], 1);
  // For such a side, executing only marks a manual change as pending and leaves the line-up as it
  // is.
  Substitute.ExecuteSubstitution();
  EXPECT_TRUE(Substitute.IsManualTeamSubstitutionPending(0));
  EXPECT_EQ(TeamInfo[0].m_lineup[1], kStarterRecord[1]) << "nothing swapped";
}

// The focus player's entry comes first, then his team-mates, then the other side, with the
// original order kept inside each group. A focus of -1 changes nothing.
TEST_F(SubstituteTest, TheCueShowsTheFocusPlayerFirstThenHisSide) {
  Substitute.m_cueCount = 4;
  const int order[4][2] = {{0, 1}, {1, 2}, {0, 3}, {1, 4}};
  for (int i = 0; i < 4; ++i) Substitute.m_cue[i] = {1, order[i][0], order[i][1], 5 + i};
  Substitute.SortDisplayCue(7);  // away slot 2
  const int expect[4][2] = {{1, 2}, {1, 4}, {0, 1}, {0, 3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Substitute.m_cue[i].m_side, expect[i][0]) << i;
    EXPECT_EQ(Substitute.m_cue[i].m_slot, expect[i][1]) << i;
  }
  Substitute.SortDisplayCue(-1);
  EXPECT_EQ(Substitute.m_cue[0].m_slot, 2);
}

TEST_F(SubstituteTest, TheMenusCannotTakeTheShooterOffAtTheLine) {
  struct Case {
    int benchPosition, mask;
  } cases[] = {
      {7, 0},                      // his entry moved to position 7: both left out
      {5, 1 << 2 | 1 << 5},        // position 5 is not searched: nothing left out
  };
  GameState.m_state = t_GameState::FreeThrow;
  FreeThrowManager.m_shooter = &Player[2];
  for (const Case &c : cases) {
    // Copied afresh for each case, so that one swap does not pile up on the last. The mask has a
    // bit for each position that differs from the line-up, so swapping 2 and 5 gives bits 2 and 5.
    for (int i = 0; i < kRosterSize; ++i) GameGlobals::g_iSubstituteRoster[0][i] = TeamInfo[0].m_lineup[i];
    std::swap(GameGlobals::g_iSubstituteRoster[0][2], GameGlobals::g_iSubstituteRoster[0][c.benchPosition]);
    EXPECT_EQ(Substitute.GetAnytimeSubPlayers(0), c.mask) << c.benchPosition;
  }
  Substitute.m_manualPending[0] = 1;
  // The loop ended with 2 and 5 exchanged; the first swap undoes that and the second exchanges 2
  // with 7, the case that is held back at the line.
  std::swap(GameGlobals::g_iSubstituteRoster[0][2], GameGlobals::g_iSubstituteRoster[0][5]);
  std::swap(GameGlobals::g_iSubstituteRoster[0][2], GameGlobals::g_iSubstituteRoster[0][7]);
  EXPECT_FALSE(Substitute.ExecuteAnytimeSubstitution(0));
  // The refusal also clears the pending mark, so the change is not left waiting.
  EXPECT_EQ(Substitute.m_manualPending[0], 0);

  // The same roster edit goes through once play has moved on from the free throw: record 2 comes
  // in and record 9 takes position 7.
  GameState.m_state = t_GameState::Inbound;
  EXPECT_TRUE(Substitute.ExecuteAnytimeSubstitution(0));
  EXPECT_EQ(TeamInfo[0].m_lineup[2], 2);
  EXPECT_EQ(TeamInfo[0].m_lineup[7], kStarterRecord[2]);
  FreeThrowManager.Init();
}

// The penalty depends on both the court slot and the player's own position, and slots from 5 up,
// the bench, pay none. An 80 is worth 80 in his own slot 1 but 80 - 50 = 30 in slot 0.
TEST_F(SubstituteTest, OffPositionCandidatesPayThePositionPenalty) {
  struct Case {
    int slot, position, penalty;
  } cases[] = {{0, 0, 0}, {0, 1, -50}, {0, 2, -60}, {2, 4, -40}, {3, 0, -40}, {4, 1, -40}, {1, 3, -40}, {5, 0, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(t_Substitute::GetPositionPenalty(c.slot, c.position), c.penalty) << c.slot << " " << c.position;
  Rate(0, 1, 80);  // bench position 6, a small forward
  EXPECT_EQ(Substitute.GetPlayerValue(0, 6, 1), 80);
  EXPECT_EQ(Substitute.GetPlayerValue(0, 6, 0), 30);
}

// A minute is 1800 ticks, rounded to the nearest with halves going up: 2699 gives 1 and 2700 gives
// 2. Anyone who played at all gets at least 1, so a single tick counts as a minute.
TEST(RosterMinutes, TicksPlayedBecomeMinutes) {
  struct Case {
    int ticks, minutes;
  } cases[] = {{0, 0}, {1, 1}, {1799, 1}, {1800, 1}, {2699, 1}, {2700, 2}, {9000, 5}};
  const t_GameState::State saved = GameState.m_state;
  GameState.m_state = t_GameState::InPlay;
  for (const Case &c : cases) {
    PlayerGameStat[1][4].reset();
    for (auto &side : t_Player::PlayerMinutes)
      for (int32_t &m : side) m = 0;
    t_Player::PlayerMinutes[1][4] = c.ticks;
    RosterSelect.RecordMinutes();
    // Adding 0 returns the stored total without changing it.
    EXPECT_EQ(PlayerGameStat[1][4].add(StatMinutes, 0), c.minutes) << c.ticks;
  }
  // No fixture cleans up after this test, so the ticks, the stats and the game state are put back
  // by hand.
  t_Player::PlayerMinutes[1][4] = 0;
  PlayerGameStat[1][4].reset();
  GameState.m_state = saved;
}

}  // namespace
