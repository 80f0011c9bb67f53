// The pop-ups' inputs and texts: the statistic and foul texts as formatted, placement into a free
// region only, the team comparisons, team notices and their lifetimes, the period words, the
// play-calling wheels' choices and lock-outs, the shot clock's value and beeps, and the prompt's
// fade.
#include "game/viewer/overlay/OSD_PopUp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/playcoach.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/FrameViewer.h"
#include "game/viewer/overlay/OSD_Manager.h"
#include "platform/host/trace.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/support/game_sound.h"

namespace {

// Two sides of twelve in play, line-up slot k holding roster slot k, nothing counted; nothing is
// rasterised (pens only).
class PopUps : public osd_test::OsdState {
 protected:
  // Leaves a zeroed setup block with a plain line-up and empty statistics. The block and the
  // statistics manager are copied before they are cleared, since TearDown restores them from those
  // copies.
  void SetUp() override {
    OsdState::SetUp();
    m_block.assign(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
    m_stats = g_statMgr;
    std::memset(overlay, 0, sizeof *overlay);
    overlay->m_gameType = GameTypeMatch;
    for (int side = 0; side < kTeams; ++side)
      for (int k = 0; k < kRosterSize; ++k) TeamInfo[side].m_lineup[k] = int16_t(k);
    m_state = GameState.m_state;
    // Statistics count only once play has begun, so without this state the add calls in the tests
    // would leave nothing to format.
    GameState.m_state = t_GameState::InPlay;
    g_statMgr.InitStats();
    m_gs = OSD::g_polybank.m_gs;
    // With no renderer behind the bank, a pop-up's Draw can run its logic and its frame counts
    // without a display.
    OSD::g_polybank.m_gs = nullptr;
    GameGlobals::g_iQuarter = 0;
  }
  void TearDown() override {
    OSD::g_polybank.m_gs = m_gs;
    GameState.m_state = m_state;
    g_statMgr = m_stats;
    std::memcpy(overlay, m_block.data(), m_block.size());
    OsdState::TearDown();
  }
  // Counts for the player and the side together, as the player texts read the one and the team
  // comparisons the other.
  static void add(int side, int slot, int id, int n) {
    PlayerGameStat[side][slot].add(id, n);
    TeamGameStat[side].add(id, n);
  }
  // A statistic is refused while the region is occupied, so tests that place several in a row call
  // this in between.
  static void clearRegion() { OSD_Manager::ClearPopUps(); }

  std::vector<uint8_t> m_block;
  StatMgr m_stats;
  t_GameState::State m_state{};
  IeRenderGS *m_gs = nullptr;
};

TEST_F(PopUps, PlayerStatisticTexts) {
  add(0, 1, StatFreeThrowsMade, 3);
  add(0, 1, StatFreeThrowAttempts, 4);
  add(0, 2, StatFreeThrowsMade, 1);
  add(0, 2, StatFreeThrowAttempts, 1);
  add(1, 3, StatOffensiveRebounds, 2);
  add(1, 3, StatDefensiveRebounds, 5);
  add(1, 4, StatBlocks, 1);
  add(1, 4, StatSteals, 3);
  add(0, 0, StatAssists, 2);
  add(0, 0, StatTwoMade, 2);
  add(0, 0, StatTwoAttempts, 3);
  // Each case places one text and gives the title and line expected from it. Percentages are
  // rounded to the nearest: 2 of 3 is 66.7 and reads 67. A count of one takes the singular, and a
  // whole-game text keeps the space before its empty period words.
  struct Case {
    const char *what;
    int quarter;
    std::function<int()> set;
    const char *title, *text;
  } cases[] = {
      {"free throws this quarter", 0, [] { return OSD_PlayerStat::SetOffense(0, 1, OffenseFreeThrows, PeriodQuarter); },
       "FREE THROWS", "3 of 4 (75%) FTs this quarter"},
      {"one point over the game: singular, trailing space", 0,
       [] { return OSD_PlayerStat::SetOffense(0, 2, OffensePoints, PeriodGame); }, "POINTS", "1 point "},
      {"rebounds this half", 1, [] { return OSD_PlayerStat::SetOffense(1, 3, OffenseRebounds, PeriodHalf); },
       "REBOUNDS", "Off: 2 Def: 5 rebounds this half"},
      {"rebounds in overtime", 4, [] { return OSD_PlayerStat::SetOffense(1, 3, OffenseRebounds, PeriodHalf); },
       "REBOUNDS", "Off: 2 Def: 5 rebounds in overtime"},
      {"defensive rebounds are the game's rebounds", 2, [] { return OSD_PlayerStat::SetDefense(1, 3, DefenseRebounds); },
       "REBOUNDS", "Off: 2 Def: 5 rebounds "},
      {"one block", 0, [] { return OSD_PlayerStat::SetDefense(1, 4, DefenseBlocks); }, "BLOCKED SHOTS", "1 block"},
      {"steals", 0, [] { return OSD_PlayerStat::SetDefense(1, 4, DefenseSteals); }, "STEALS", "3 steals"},
      {"assists", 0, [] { return OSD_PlayerStat::SetOffense(0, 0, OffenseAssists, PeriodGame); }, "ASSISTS", "2 assists "},
      {"field goals, rounded percentage", 0, [] { return OSD_PlayerStat::SetOffense(0, 0, OffenseFieldGoals, PeriodGame); },
       "FIELD GOALS", "2 of 3 (67%) FGs "},
      {"a violation", 0, [] { return OSD_PlayerStat::SetViolation(1, 2, ViolationTravelling); }, "VIOLATION", "Traveling"},
  };
  for (const Case &c : cases) {
    clearRegion();
    // The text is formatted when it is set, so the quarter has to be in place before the call.
    GameGlobals::g_iQuarter = c.quarter;
    ASSERT_EQ(c.set(), 1) << c.what;
    EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_PlayerStat::g_osdplayerstat) << c.what;
    EXPECT_STREQ(OSD_PlayerStat::g_pszStat, c.title) << c.what;
    EXPECT_STREQ(OSD_PlayerStat::g_pszInfo, c.text) << c.what;
  }
  // The last case was the violation by side 1, slot 2, and the panel still points at that player.
  EXPECT_EQ(OSD_PlayerStat::g_iHomeAway, 1);
  EXPECT_EQ(OSD_PlayerStat::g_iPosition, 2);
}

TEST_F(PopUps, FoulTexts) {
  // A limit of 0 leaves out the count altogether. Otherwise reaching the limit, or a second
  // technical, reads as fouled out: 6 of 6 does, and so do 2 personal fouls with 2 technicals.
  // Below that the ordinal is added where there is a word for it, which 9 has not.
  struct Case {
    const char *what;
    FoulType type;
    int limit, personal, technical;
    const char *title, *text;
  } cases[] = {
      {"foul-outs off", FoulCharging, 0, 3, 0, "PERSONAL FOUL", "Charging foul"},
      {"the fifth of six", FoulBlocking, 6, 5, 0, "PERSONAL FOUL", "Blocking - Fifth foul"},
      {"the sixth of six", FoulBlocking, 6, 6, 0, "PERSONAL FOUL", "Blocking - Fouled out"},
      {"two technicals", FoulReachIn, 6, 2, 2, "PERSONAL FOUL", "Reaching in - Fouled out"},
      {"the first", FoulReachIn, 6, 1, 0, "PERSONAL FOUL", "Reaching in - First foul"},
      {"a technical", FoulType(6), 6, 1, 1, "TECHNICAL FOUL", "Technical - First foul"},
      {"no ordinal for nine", FoulDefensive, 10, 9, 0, "PERSONAL FOUL", "Defensive foul"},
  };
  for (const Case &c : cases) {
    clearRegion();
    // Counts add up, so without the reset the second case would start from the first one's three
    // fouls.
    PlayerGameStat[1][3].reset();
    add(1, 3, StatPersonalFouls, c.personal);
    add(1, 3, StatTechnicalFouls, c.technical);
    Rules->m_rule[LowmemRules::FoulOutLimit] = uint8_t(c.limit);
    ASSERT_EQ(OSD_PlayerStat::SetFoul(c.type, 1, 3, 99), 1) << c.what;
    EXPECT_STREQ(OSD_PlayerStat::g_pszStat, c.title) << c.what;
    EXPECT_STREQ(OSD_PlayerStat::g_pszInfo, c.text) << c.what;
  }
}

TEST_F(PopUps, AStatisticWaitsForAFreeRegionAndLeavesTheShownTextsAlone) {
  add(0, 1, StatAssists, 4);
  ASSERT_EQ(OSD_PlayerStat::SetOffense(0, 1, OffenseAssists, PeriodGame), 1);
  // Copied into a string because the pointer alone would still compare equal if a refused call had
  // rewritten the text behind it.
  const std::string shown = OSD_PlayerStat::g_pszInfo;
  // Each refusal has to come before any formatting or player index is written, or the panel on
  // screen would change under its viewer.
  EXPECT_EQ(OSD_PlayerStat::SetDefense(1, 4, DefenseSteals), 0);
  EXPECT_EQ(OSD_PlayerStat::SetFoul(FoulCharging, 1, 4, 0), 0);
  EXPECT_EQ(OSD_TeamStat::SetOffense(OffensePoints, PeriodGame), 0);
  EXPECT_EQ(OSD_PlayerStat::g_iHomeAway, 0);
  EXPECT_EQ(OSD_PlayerStat::g_pszInfo, shown);
  EXPECT_EQ(OSD_PlayerStat::g_pszStat, std::string("ASSISTS"));
  // The medium scoreboard waits too; the substitution takes the region.
  EXPECT_EQ(OSD_MediumScoreboard::Set(), 0);
  EXPECT_EQ(OSD_CPUSubstitution::Set(1, 2, 7), 1);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_CPUSubstitution::g_osdcpusubstitution);
  EXPECT_EQ(OSD_CPUSubstitution::g_iPosition, 2);
  EXPECT_EQ(OSD_CPUSubstitution::g_iRoster, 7);
}

TEST_F(PopUps, DuringAManualFreeThrowThePanelsFramesStillRunOut) {
  const int32_t saved = GameGlobals::g_bInManFreeThrow;
  GameGlobals::g_bInManFreeThrow = 1;
  ASSERT_EQ(OSD_PlayerStat::Set(0, 1, "T", "x"), 1);
  int drawn = 0;
  // The bound of 200 ends the loop if the panel never leaves. The expected 90 is the usual three
  // seconds at thirty frames each.
  for (; drawn < 200 && OSD_Manager::Get(OSD_Manager::RegionGeneral); ++drawn) OSD_Manager::Draw();
  EXPECT_EQ(drawn, 90);
  GameGlobals::g_bInManFreeThrow = saved;
}

TEST_F(PopUps, TeamComparisons) {
  // 30 of 61 is 49.2 and reads 49%, while 28 of 70 is exactly 40%. These go to the team totals
  // alone, which is all a comparison needs.
  TeamGameStat[0].add(StatTwoMade, 30), TeamGameStat[0].add(StatTwoAttempts, 61);
  TeamGameStat[1].add(StatTwoMade, 28), TeamGameStat[1].add(StatTwoAttempts, 70);
  ASSERT_EQ(OSD_TeamStat::SetOffense(OffenseFieldGoals, PeriodGame), 1);
  EXPECT_STREQ(OSD_TeamStat::g_pszStat, "Field Goals ");
  EXPECT_STREQ(OSD_TeamStat::g_pszInfoHome, " 30/61  (49%)");
  EXPECT_STREQ(OSD_TeamStat::g_pszInfoAway, " 28/70  (40%)");
  clearRegion();
  // The side's two kinds of rebounds come from different players, so the text has to use the
  // team's sums.
  add(0, 0, StatOffensiveRebounds, 4);
  add(0, 1, StatDefensiveRebounds, 12);
  add(1, 2, StatDefensiveRebounds, 7);
  GameGlobals::g_iQuarter = 2;
  ASSERT_EQ(OSD_TeamStat::SetDefense(DefenseRebounds, PeriodQuarter), 1);
  EXPECT_STREQ(OSD_TeamStat::g_pszStat, "Rebounds this quarter");
  // Numbers are padded to three places to line up in columns: 4 takes two spaces before it, 12
  // takes one.
  EXPECT_STREQ(OSD_TeamStat::g_pszInfoHome, "Off   4 Def  12");
  EXPECT_STREQ(OSD_TeamStat::g_pszInfoAway, "Off   0 Def   7");
  clearRegion();
  add(1, 2, StatSteals, 5);
  ASSERT_EQ(OSD_TeamStat::SetDefense(DefenseSteals, PeriodGame), 1);
  EXPECT_STREQ(OSD_TeamStat::g_pszStat, "Steals ");
  EXPECT_STREQ(OSD_TeamStat::g_pszInfoHome, "  0");
  EXPECT_STREQ(OSD_TeamStat::g_pszInfoAway, "  5");
}

TEST_F(PopUps, ATeamViolationReplacesATimeOutNoticeAndLastsFourSeconds) {
  static const char kLeft[] = "2 timeouts left";
  OSD_TeamInfo::Set(1, "Timeout Called", kLeft, 5.0f);
  // Five seconds at thirty frames each make 150, and the violation's four seconds make 120.
  EXPECT_EQ(OSD_TeamInfo::g_osdteaminfo.m_nFramesTotal, 150);
  // This compares addresses, not letters: the notice keeps the caller's pointer, so the text must
  // live as long as the notice is shown.
  EXPECT_EQ(OSD_TeamInfo::g_pszInfo, kLeft);
  // The region is not cleared first, so the violation has to push the earlier notice out.
  OSD_TeamInfo::SetViolation(0, ViolationUpCourt);
  EXPECT_EQ(OSD_Manager::Get(OSD_Manager::RegionGeneral), &OSD_TeamInfo::g_osdteaminfo);
  EXPECT_EQ(OSD_TeamInfo::g_osdteaminfo.m_nFramesTotal, 120);
  EXPECT_EQ(OSD_TeamInfo::g_iHomeAway, 0);
  EXPECT_STREQ(OSD_TeamInfo::g_pszTitle, "Violation");
  EXPECT_STREQ(OSD_TeamInfo::g_pszInfo, "8 second violation");
}

TEST_F(PopUps, PeriodWords) {
  // Quarters count from 0, so 3 is the fourth and 4 onward is overtime, where a half becomes all
  // of overtime. The whole game, and a period of 0, give empty words and not a null pointer.
  struct Case {
    int quarter, period;
    const char *text;
  } cases[] = {{0, PeriodQuarter, "this quarter"}, {3, PeriodHalf, "this half"},   {4, PeriodQuarter, "this OT period"},
               {6, PeriodHalf, "in overtime"},     {0, PeriodGame, ""},            {4, 0, ""}};
  for (const Case &c : cases) {
    GameGlobals::g_iQuarter = c.quarter;
    EXPECT_STREQ(OSD_PlayerStat::GetPeriodText(c.period), c.text) << c.quarter << " " << c.period;
  }
}

TEST_F(PopUps, TheOffensiveWheelLocksOutForFifteenDrawnFrames) {
  OSD_OPlaybook &wheel = OSD_OPlaybook::g_osdoplaybook;
  // The wheel is shared, so a choice left by an earlier test is cleared before the lock-out is
  // timed.
  wheel.VirtualOperate(0, 0);
  // Operated and drawn every frame as the display glue does; down-right chooses down.
  OSD_Manager::EnableOPlaybook(1, 0x60, 1, 0, 0);
  OSD_Manager::Draw();
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, 2);
  // Choosing the set starts the count at 15, and the draw just made brings it to 14. Pass 1 is
  // operated at 14 and pass 14 at 1, both still locked; the draw in pass 14 brings it to 0, so the
  // next push picks a play.
  for (int frame = 1; frame <= 14; ++frame) {
    OSD_Manager::EnableOPlaybook(1, 0x10, 1, 0, 0);
    OSD_Manager::Draw();
    ASSERT_EQ(OSD_OPlaybook::g_iPlaySelected, -1) << frame;
  }
  // Up-left chooses up.
  OSD_Manager::EnableOPlaybook(1, 0x90, 1, 0, 0);
  OSD_Manager::Draw();
  EXPECT_EQ(OSD_OPlaybook::g_iPlaySelected, 0);
  // Once a set and a play are both chosen, further pushes with keep change neither, however long
  // they are held.
  for (int frame = 0; frame < 40; ++frame) {
    OSD_Manager::EnableOPlaybook(1, 0x20, 1, 0, 0);
    OSD_Manager::Draw();
  }
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, 2);
  EXPECT_EQ(OSD_OPlaybook::g_iPlaySelected, 0);
  // Only a call without keep starts again; a set chosen off screen keeps its lock-out.
  OSD_Manager::EnableOPlaybook(1, 0x80, 0, 0, 0);
  EXPECT_EQ(OSD_OPlaybook::g_iSetSelected, 3);
  EXPECT_EQ(OSD_OPlaybook::g_iPlaySelected, -1);
  // Drawing is what counts the lock-out down, and nothing has been drawn since this choice, so it
  // is still at its full 15.
  EXPECT_EQ(OSD_OPlaybook::m_holdSetSelection, 15);
  wheel.VirtualOperate(0, 0);
}

TEST_F(PopUps, TheDefensiveWheelFollowsEveryPush) {
  OSD_DPlaybook &wheel = OSD_DPlaybook::g_osddplaybook;
  // The second argument clears the earlier choice before the push is read, and -1 means no row.
  wheel.VirtualOperate(0, true);
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, -1);
  // Down wins over right, giving 2, and in the next push up wins over left, giving 0. Neither
  // waits for a lock-out, unlike the offensive wheel.
  wheel.VirtualOperate(0x60, false);
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, 2);
  wheel.VirtualOperate(0x90, false);
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, 0);
  // No push without the clearing flag leaves the row as it was.
  wheel.VirtualOperate(0, false);
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, 0);
  // Clearing and choosing work in one call: the old row goes and right picks row 1.
  wheel.VirtualOperate(0x20, true);
  EXPECT_EQ(OSD_DPlaybook::g_iRowSelected, 1);
  wheel.VirtualOperate(0, true);
}

TEST_F(PopUps, PlaybookRowsAndPlayNames) {
  // Ids up to 30 are their own row. From 31 on, 31 is taken off, so 35 gives 4, and the result is
  // held at 30, as for 200. A negative id falls back to row 0.
  struct Case {
    int16_t id;
    int row;
  } cases[] = {{0, 0}, {16, 16}, {30, 30}, {31, 0}, {32, 1}, {35, 4}, {200, 30}, {-3, 0}};
  for (const Case &c : cases) {
    overlay->m_teamId[1] = c.id;
    EXPECT_EQ(OSD_OPlaybook::PlaybookRow(1), c.row) << c.id;
  }
  // The test writes into the shared playbook, so the whole block is kept and copied back at the
  // end.
  std::vector<uint8_t> saved(PlayBook, PlayBook + kPlayBookBytes);
  overlay->m_teamId[1] = 35;
  // Club 35 uses row 4, so the name lies in the fifth club's entry, past its first 4 bytes, in set
  // 2 and there in name 3. The indices match the PlayName call below.
  char *name = reinterpret_cast<char *>(PlayBook + kTeamEntryBytes * 4 + 4 + kPlayBytes * 2 + kVariantNameOffset + kPlayNameBytes * 3);
  std::memcpy(name, "Sixteen letters!", 16);  // no terminator: the name ends at 16
  // One byte more than a name, because a name that fills its field needs room for the terminator
  // PlayName adds.
  char out[kPlayNameBytes + 1];
  EXPECT_STREQ(OSD_OPlaybook::PlayName(1, 2, 3, out), "Sixteen letters!");
  // A play number of 4 gives an empty string, and so does a set of -1, which is the value before
  // anything is chosen.
  EXPECT_STREQ(OSD_OPlaybook::PlayName(1, 2, 4, out), "");
  EXPECT_STREQ(OSD_OPlaybook::PlayName(1, -1, 0, out), "");
  std::memcpy(PlayBook, saved.data(), saved.size());
}

TEST_F(PopUps, ShotClockValuesAndPromptFade) {
  struct Clock {
    int seconds, tenths, shown;
  } clocks[] = {{9, 5, 10}, {9, 0, 9}, {0, 3, 1}, {0, 0, 0}, {10, 0, 10}, {10, 1, 0}, {24, 0, 0}};
  // Started tenths round up to the next second, so 9.5 shows 10 and 0.3 shows 1. The value appears
  // from exactly 10.0 down; 10.1 already gives 0.
  for (const Clock &c : clocks) EXPECT_EQ(OSD_ShotClock::Shown(c.seconds, c.tenths), c.shown) << c.seconds << "." << c.tenths;
  struct Fade {
    int frames, alpha;
  } fades[] = {{0, 0}, {45, 64}, {90, 128}, {135, 64}, {180, 0}, {-5, 0}};
  // The alpha climbs to 128 over 90 frames and falls back over the next 90: frame 45 gives 45 *
  // 128 / 90 = 64, and so does frame 135 with 45 frames left. A negative frame gives 0.
  for (const Fade &f : fades) EXPECT_EQ(OSD_Demo::FadeAlpha(f.frames), f.alpha) << f.frames;
}

// The beeps as the sound driver hears them: the beep is bank sound 36, the zero sound 38.
TEST_F(PopUps, ShotClockBeepsOncePerSecondAndRemembersItsLastBeep) {
  testdisc::GameSound sound;
  host::TraceCapture cap;
  soundFX = SoundFX();
  const int16_t saved[2] = {GameGlobals::g_nShotClockSeconds, GameGlobals::g_nShotClockTenths};
  // Runs the clock down one tick at a time, both ends included, and returns the sounds heard in
  // order. Thirty ticks make a second and three a tenth, so tick 135 is 4.5.
  const auto run = [&](int fromTicks, int toTicks) {
    std::vector<int> heard;
    for (int ticks = fromTicks; ticks >= toTicks; --ticks) {
      cap.clear();
      GameGlobals::g_nShotClockSeconds = int16_t(ticks / 30);
      GameGlobals::g_nShotClockTenths = int16_t(ticks % 30 / 3);
      OSD_ShotClock::g_osdshotclock.Draw();
      // The driver has to catch up before its commands are read, or a beep would be missed or
      // counted for a later tick.
      sound.settle();
      for (auto &c : testdisc::driverCommands(cap, 18)) heard.push_back(c[2]);
      FrameViewer::s_frame += 10;
    }
    return heard;
  };
  run(0, 0);  // whatever beeped before: the clock has sounded its zero
  // 6.0 down to 0.0 and a while at 0.0.
  EXPECT_EQ(run(180, 0), (std::vector<int>{36, 36, 36, 36, 36, 38}));
  // The zero sound has already been made, so staying at zero is silent.
  EXPECT_EQ(run(0, 0), std::vector<int>{});
  // Reset between 5.0 and 4.0: the next 5.0 is remembered and does not beep.
  EXPECT_EQ(run(720, 135), (std::vector<int>{36}));
  // From 24.0 this passes 5.0 at tick 150 and stops at 4.6. The run before it beeped at 5.0 last,
  // so the same mark is silent now.
  EXPECT_EQ(run(720, 140), std::vector<int>{});
  // Carrying on from 4.6 leaves four marks and the zero, so remembering 5.0 does not silence the
  // others.
  EXPECT_EQ(run(139, 0), (std::vector<int>{36, 36, 36, 36, 38}));
  GameGlobals::g_nShotClockSeconds = saved[0], GameGlobals::g_nShotClockTenths = saved[1];
  soundFX = SoundFX();
}

TEST_F(PopUps, TheStatusBoardsEnergyBarAndStreak) {
  struct Case {
    // The full bar is 84 wide and loses its share of fatigue: 50 leaves 42. Fatigue above 100
    // gives an empty bar, not a negative width.
    int fatigue, width;
  } cases[] = {{0, 84}, {50, 42}, {100, 0}, {120, 0}};
  for (const Case &c : cases) EXPECT_EQ(OSD_PlayerStatus::EnergyWidth(c.fatigue), c.width) << c.fatigue;
  auto &hot = GameGlobals::g_aabyPlayerHot, &cold = GameGlobals::g_aabyPlayerCold;
  const uint8_t savedHot = hot[1][3], savedCold = cold[1][3];
  // Both flags are set together here, and hot wins.
  hot[1][3] = 1, cold[1][3] = 1;
  EXPECT_STREQ(OSD_PlayerStatus::Streak(1, 3), "Hot");
  hot[1][3] = 0;
  EXPECT_STREQ(OSD_PlayerStatus::Streak(1, 3), "Cold");
  cold[1][3] = 0;
  EXPECT_STREQ(OSD_PlayerStatus::Streak(1, 3), "-");
  EXPECT_STREQ(OSD_PlayerStatus::Streak(1, -1), "-");  // a slot outside the line-up
  hot[1][3] = savedHot, cold[1][3] = savedCold;
}

TEST_F(PopUps, TheFoulBoardListsMostFoulsFirstAndAtMostFiveASide) {
  auto &lists = OSD_FoulStats::m_players;
  // The lists are viewed as one flat array of 2 * 8 * 15 entries to copy them in one step: sides,
  // foul counts from one to eight, and up to fifteen roster slots.
  const auto saved = std::to_array(reinterpret_cast<int16_t(&)[2 * 8 * 15]>(lists));
  for (auto &side : lists)
    for (auto &list : side) list[0] = -1;
  // Writes the roster slots for one foul count and closes the list with -1. It takes at most
  // fourteen slots, since the end mark needs the fifteenth entry.
  const auto fill = [&](int side, int fouls, std::initializer_list<int16_t> roster) {
    int k = 0;
    for (int16_t r : roster) lists[side][fouls - 1][k++] = r;
    lists[side][fouls - 1][k] = -1;
  };
  fill(0, 5, {3});
  fill(0, 4, {1, 7});
  fill(0, 2, {0, 2, 4, 9});
  fill(1, 3, {6});
  OSD_FoulStats::Row rows[OSD_FoulStats::kRows];
  // Seven players are listed but five rows are filled: slot 3 with five fouls, 1 and 7 with four,
  // then 0 and 2 with two. Slots 4 and 9 are dropped, and players with equal fouls keep their
  // order in the list.
  ASSERT_EQ(OSD_FoulStats::Rows(0, rows), 5);
  const int want[5][2] = {{5, 3}, {4, 1}, {4, 7}, {2, 0}, {2, 2}};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(rows[r].fouls, want[r][0]) << r;
    EXPECT_EQ(rows[r].roster, want[r][1]) << r;
  }
  ASSERT_EQ(OSD_FoulStats::Rows(1, rows), 1);
  EXPECT_EQ(rows[0].roster, 6);
  // A full list without its end stops at its fifteenth entry.
  for (int k = 0; k < 15; ++k) lists[1][7][k] = int16_t(k % 12);
  EXPECT_EQ(OSD_FoulStats::Rows(1, rows), 5);
  // There is no side 2, which gives no rows.
  EXPECT_EQ(OSD_FoulStats::Rows(2, rows), 0);
  std::memcpy(lists, saved.data(), sizeof lists);
}

}  // namespace
