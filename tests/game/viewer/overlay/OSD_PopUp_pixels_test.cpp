// Each pop-up drawn through the real renderer from the disc's own POP.TEX and PHOTOS.TEX over a
// fixed picture, with the setup block filled from the disc tool's club table, and compared with
// its golden.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/ai/gameglobals.h"
#include "game/ai/gamestate.h"
#include "game/ai/playcoach.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/overlay/OSD.h"
#include "game/viewer/overlay/OSD_PopUp.h"
#include "game/viewer/overlay/PhotoManager.h"
#include "tests/game/viewer/overlay/club_block.h"
#include "tests/game/viewer/overlay/osd_fixture.h"
#include "tests/libraries/graphics/render_gs_fixture.h"
#include "tests/support/golden_png.h"
#include "tools/discmaker/osd_content.h"
#include "tools/discmaker/photo_content.h"
#include "tools/discmaker/playbook_writer.h"
#include "tools/discmaker/stats_writer.h"

namespace {

// Fixture that lends the global setup block, playbook, photo manager and renderer to a test. SetUp
// keeps copies or pointers of what it replaces and TearDown puts them back, so anything new that
// is changed globally here needs the same pair of steps.
class PopUpPixels : public osd_test::OsdState, public rendgs_test::RenderRig {
 protected:
  void SetUp() override {
    OsdState::SetUp();
    // Both blocks are copied byte for byte before fillBlock overwrites them.
    m_block.assign(reinterpret_cast<uint8_t *>(overlay), reinterpret_cast<uint8_t *>(overlay) + sizeof *overlay);
    m_playbook.assign(PlayBook, PlayBook + kPlayBookBytes);
    std::string why;
    // The club table has to be loaded first, because both fillBlock and the photo package are
    // built from it. A failed load ends SetUp here with the reason as its message.
    ASSERT_TRUE(dm::loadClubTable(m_table, why)) << why;
    fillBlock();
    setUpRig();
    // The renderer's own target is remembered, and the rig's display is put in its place before
    // initialize runs, so that the frames drawn end up where show can read them.
    m_saved = BaseViewer::s_rendGS.displayTarget();
    BaseViewer::s_rendGS.setDisplayTarget(m_display.get());
    BaseViewer::s_rendGS.initialize();
    m_pack = osd_test::LoadDiscDisplay();
    // The package is held in a member so that it stays alive until TearDown has released the photo
    // manager.
    m_photos = std::make_unique<osd_test::LoadedPackage>(dm::photoFiles(m_table));
    g_photoMgr.init(m_photos->get());
    m_savedPlays = OSD_DPlaybook::g_defensiveplays.m_data;
    m_plays = dm::defensePlaybook({"Man Tight", "Zone Two-Three", "Full Press", "Trap Corners", "Sag Inside"});
    // Set is handed a raw pointer into m_plays, so that vector must neither be resized nor
    // destroyed before TearDown puts the old pointer back.
    OSD_DPlaybook::Set(m_plays.data());
  }
  void TearDown() override {
    // The globals let go of the fixture's data first, and the renderer gets its old target back
    // before the rig and its display are torn down.
    g_photoMgr.release();
    OSD_DPlaybook::Set(m_savedPlays);
    OSD::Shutdown();
    BaseViewer::s_rendGS.setDisplayTarget(m_saved);
    tearDownRig();
    std::memcpy(PlayBook, m_playbook.data(), m_playbook.size());
    std::memcpy(overlay, m_block.data(), m_block.size());
    OsdState::TearDown();
  }

  // The clubs of the disc tool's table, and its playbook.
  void fillBlock() {
    osd_test::fillClubs(m_table);
    dm::Bytes book;
    std::string why;
    ASSERT_TRUE(dm::loadPlaybook(book, why)) << why;
    // The copy is limited to the smaller size: a longer book is cut at kPlayBookBytes, and a
    // shorter one leaves the rest of the block as it was.
    std::memcpy(PlayBook, book.data(), std::min(book.size(), size_t(kPlayBookBytes)));
  }

  // The pop-up drawn over a court-coloured backdrop with a darker band.
  gs::Picture drawn(OSD_PopUp &popUp) {
    // Waiting for the sync and flipping first starts each picture on a fresh frame, apart from the
    // one drawn before.
    m_display->vsync();
    m_display->flip();
    OSD::BeginDraw();
    PolyBank &bank = *OSD::g_ppolybank;
    bank.SetTextureEnv();
    // The depth test is set to pass regardless of depth, so the backdrop covers whatever an
    // earlier picture left in the depth buffer.
    BaseViewer::s_rendGS.setDepthTest(IeRenderGS::DepthAlways);
    bank.m_color = {110, 80, 45, 128};
    OSD_PopUp::FlatQuad(0, 0, 640, 448);
    bank.m_color = {60, 45, 30, 128};
    OSD_PopUp::FlatQuad(0, 300, 640, 448);
    OSD::EndDraw();
    // The pop-up is drawn directly and not through the manager, so no region, lifetime or on
    // switch of the manager's decides whether it appears.
    popUp.Draw();
    return show();
  }

  std::vector<uint8_t> m_block, m_playbook;
  dm::Bytes m_plays;
  unsigned char *m_savedPlays = nullptr;
  dm::ClubTable m_table;
  IeDisplay *m_saved = nullptr;
  std::unique_ptr<osd_test::LoadedPackage> m_pack, m_photos;
};

TEST_F(PopUpPixels, EachPopUpMatchesItsGolden) {
  // The clocks live outside the setup block that TearDown restores, so the test keeps them itself
  // and puts them back at the end.
  const int16_t clock[3] = {GameGlobals::g_iTimeRemainingMinutes, GameGlobals::g_iTimeRemainingSeconds,
                            GameGlobals::g_iTimeRemainingTenths};
  const int16_t shot[2] = {GameGlobals::g_nShotClockSeconds, GameGlobals::g_nShotClockTenths};
  GameGlobals::g_iQuarter = 1;
  GameGlobals::g_iTimeRemainingMinutes = 4, GameGlobals::g_iTimeRemainingSeconds = 51;
  GameGlobals::g_nShotClockSeconds = 7, GameGlobals::g_nShotClockTenths = 2;
  // The two sides get different settings, the first in plain order and the second shuffled, so a
  // wheel that read the wrong side would show other plays.
  overlay->m_teamPlaySettings[0] = {{{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}};
  overlay->m_teamPlaySettings[1] = {{{3, 2, 1, 0}, {3, 1, 0, 2}, {2, 0, 3, 1}}};
  struct Case {
    const char *golden;
    OSD_PopUp *popUp;
    // Run just before its own picture is drawn. The changes stay for the cases after it, so the
    // order matters: both offensive wheel cases share one object, and the club set for the medium
    // scoreboard is still there for the shot clock.
    std::function<void()> set;
  } cases[] = {
      {"popup_player_stat", &OSD_PlayerStat::g_osdplayerstat,
       [] {
         // The texts are string literals put straight into the pointers, which bypasses the
         // formatting and placement that the Set functions do.
         OSD_PlayerStat::g_iHomeAway = 0, OSD_PlayerStat::g_iPosition = 2;
         OSD_PlayerStat::g_pszStat = "FREE THROWS", OSD_PlayerStat::g_pszInfo = "3 of 4 (75%) FTs this quarter";
       }},
      {"popup_substitution", &OSD_CPUSubstitution::g_osdcpusubstitution,
       [] { OSD_CPUSubstitution::g_iHomeAway = 1, OSD_CPUSubstitution::g_iPosition = 2, OSD_CPUSubstitution::g_iRoster = 7; }},
      {"popup_team_stat", &OSD_TeamStat::g_osdteamstat,
       [] {
         OSD_TeamStat::g_pszStat = "Field Goals ";
         OSD_TeamStat::g_pszInfoHome = " 30/61  (49%)", OSD_TeamStat::g_pszInfoAway = " 28/70  (40%)";
       }},
      {"popup_team_info", &OSD_TeamInfo::g_osdteaminfo,
       [] { OSD_TeamInfo::g_iHomeAway = 1, OSD_TeamInfo::g_pszTitle = "Timeout Called", OSD_TeamInfo::g_pszInfo = "2 timeouts left"; }},
      {"popup_offense_wheel", &OSD_OPlaybook::g_osdoplaybook,
       [] {
         OSD_OPlaybook::g_osdoplaybook.m_iTeam = 0;
         // Operating with no push and no keep clears any earlier choice, so this is the wheel
         // before a set is picked.
         OSD_OPlaybook::g_osdoplaybook.VirtualOperate(0, 0);
       }},
      {"popup_offense_wheel_plays", &OSD_OPlaybook::g_osdoplaybook,
       [] {
         OSD_OPlaybook::g_osdoplaybook.m_iTeam = 1;
         // 0x40 is down and picks set 2. That starts the lock-out at 15, which would take 14 draws
         // to reach the value set next.
         OSD_OPlaybook::g_osdoplaybook.VirtualOperate(0x40, 0);
         OSD_OPlaybook::m_holdSetSelection = 1;  // the lock-out's last drawn frame
       }},
      {"popup_defense_wheel", &OSD_DPlaybook::g_osddplaybook,
       [] {
         OSD_DPlaybook::g_osddplaybook.m_iTeam = 1;
         // 0x20 is right, which picks row 1.
         OSD_DPlaybook::g_osddplaybook.VirtualOperate(0x20, true);
       }},
      {"popup_mini_scoreboard", &OSD_MiniScoreboard::g_osdminiscoreboard, [] {}},
      {"popup_medium_scoreboard", &OSD_MediumScoreboard::g_osdmediumscoreboard, [] { overlay->m_teamId[1] = 29; }},
      {"popup_shot_clock", &OSD_ShotClock::g_osdshotclock, [] {}},
  };
  TeamGameStat[0].m_totals.m_total[0] = 31, TeamGameStat[1].m_totals.m_total[0] = 32;  // 62 and 64 from two-pointers
  // These count one point each: 62 + 25 = 87 and 64 + 28 = 92.
  TeamGameStat[0].m_totals.m_total[2] = 25, TeamGameStat[1].m_totals.m_total[2] = 28;  // 87 and 92 points
  for (const Case &c : cases) {
    c.set();
    const gs::Picture p = drawn(*c.popUp);
    // A mismatch is recorded without leaving the test, so the remaining pictures are still
    // compared and the clean-up below still runs.
    EXPECT_TRUE(golden::matchesGolden(c.golden, p.rgba, p.width, p.height)) << c.golden;
  }
  // The wheels are shared objects, so their choices are cleared for whoever uses them next.
  OSD_OPlaybook::g_osdoplaybook.VirtualOperate(0, 0);
  OSD_DPlaybook::g_osddplaybook.VirtualOperate(0, true);
  GameGlobals::g_iTimeRemainingMinutes = clock[0], GameGlobals::g_iTimeRemainingSeconds = clock[1];
  GameGlobals::g_iTimeRemainingTenths = clock[2];
  GameGlobals::g_nShotClockSeconds = shot[0], GameGlobals::g_nShotClockTenths = shot[1];
}

TEST_F(PopUpPixels, TheStatusFoulFreeThrowAndPracticePanelsMatchTheirGoldens) {
  // The free-throw and practice images are loaded for the practice game types only.
  const uint32_t gameType = overlay->m_gameType;
  overlay->m_gameType = 6;
  // Loading depends on the game type, so the type has to be set before this call.
  OSD::LoadDisplay(m_pack->get());
  auto &hot = GameGlobals::g_aabyPlayerHot, &cold = GameGlobals::g_aabyPlayerCold;
  auto &fatigue = GameGlobals::g_aabyFatiguePercent;
  // One 2 by 12 byte block for each of the three tables. The copies use the tables' own sizes, so
  // the tables must not grow past 24 bytes without this growing too.
  uint8_t saved[3][2][12];
  std::memcpy(saved[0], hot, sizeof hot), std::memcpy(saved[1], cold, sizeof cold);
  std::memcpy(saved[2], fatigue, sizeof fatigue);
  const auto state = GameState.m_state;
  GameState.m_state = t_GameState::InPlay;  // statistics count from the tip-off
  // The slots cover each outcome: 0 is hot, 2 is cold, 4 is both and reads as hot, and 1 and 3 are
  // neither.
  hot[1][0] = 1, cold[1][2] = 1, hot[1][4] = 1, cold[1][4] = 1;
  // The energy bar shrinks as fatigue grows, so 0 is a full bar, 50 half of one and 100 an empty
  // one.
  const int tired[5] = {0, 25, 50, 75, 100};
  for (int k = 0; k < 5; ++k) fatigue[1][k] = uint8_t(tired[k]);
  // Slot k gets k personal fouls, so slot 0 shows a player without any.
  for (int k = 0; k < 5; ++k) PlayerGameStat[1][k].add(StatPersonalFouls, k);
  PlayerGameStat[0][2].add(StatFreeThrowsMade, 5);
  PlayerGameStat[0][2].add(StatFreeThrowAttempts, 7);
  auto &lists = OSD_FoulStats::m_players;
  // Each list ends at -1, so writing it into the first entry empties the list whatever follows.
  for (auto &side : lists)
    for (auto &list : side) list[0] = -1;
  // The middle index is the number of fouls less one: roster slot 3 has five fouls, slots 1 and 7
  // have four, and on the other side slot 6 has three.
  lists[0][4][0] = 3, lists[0][4][1] = -1;
  lists[0][3][0] = 1, lists[0][3][1] = 7, lists[0][3][2] = -1;
  lists[1][2][0] = 6, lists[1][2][1] = -1;
  OSD_FoulStats::m_teamFouls[0] = 5, OSD_FoulStats::m_teamFouls[1] = 2;
  OSD_PlayerStatus::g_osdplayerstatus.m_iTeam = 1;
  OSD_FreeThrowStats::g_iHomeAway = 0, OSD_FreeThrowStats::g_iPosition = 2;
  std::snprintf(OSD_PracticePopUp::g_messageBuf, sizeof OSD_PracticePopUp::g_messageBuf, "Make 5 free throws in a row");
  const struct {
    const char *golden;
    OSD_PopUp *popUp;
  } cases[] = {{"popup_player_status", &OSD_PlayerStatus::g_osdplayerstatus},
               {"popup_foul_trouble", &OSD_FoulStats::g_osdfoulstats},
               {"popup_practice", &OSD_PracticePopUp::g_osdpractice}};
  for (const auto &c : cases) {
    const gs::Picture p = drawn(*c.popUp);
    EXPECT_TRUE(golden::matchesGolden(c.golden, p.rgba, p.width, p.height)) << c.golden;
  }
  {
    const gs::Picture p = drawn(OSD_FreeThrowStats::g_osdfreethrow);
    EXPECT_TRUE(golden::matchesGolden("popup_freethrow", p.rgba, p.width, p.height)) << "popup_freethrow";
  }
  // During a human free throw the status board draws nothing.
  const int32_t manual = GameGlobals::g_bInManFreeThrow;
  GameGlobals::g_bInManFreeThrow = 1;
  const gs::Picture hidden = drawn(OSD_PlayerStatus::g_osdplayerstatus);
  GameGlobals::g_bInManFreeThrow = manual;
  OSD_QuietPopUp quiet;
  // Both pictures have the same backdrop and the quiet pop-up adds nothing to it, so equal pixels
  // mean the board drew nothing either.
  EXPECT_EQ(hidden.rgba, drawn(quiet).rgba);
  // The counts were added on top of what was there, so they are cleared before they can leak into
  // another test's figures.
  for (int side = 0; side < kTeams; ++side)
    for (int k = 0; k < kRosterSize; ++k) PlayerGameStat[side][k].reset();
  GameState.m_state = state;
  std::memcpy(hot, saved[0], sizeof hot), std::memcpy(cold, saved[1], sizeof cold);
  std::memcpy(fatigue, saved[2], sizeof fatigue);
  overlay->m_gameType = gameType;
}

}  // namespace
