// The camera director on a harness that posts event bits and steps frames.
#include "game/ai/cammgr.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/ai/inbound.h"
#include "game/sound/SoundFX.h"
#include "game/viewer/BaseViewer.h"
#include "game/viewer/arena/ArenaViewer.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/camera/GameCam.h"
#include "game/viewer/camera/PlayerCam.h"
#include "game/viewer/camera/ReplayCam.h"
#include "game/viewer/camera/ScriptCam.h"
#include "game/viewer/camera/SetPieceCam.h"
#include "platform/host/trace.h"
#include "tests/game/ai/players_fixture.h"

namespace {

using CM = CamMgr;
using Opt = LowmemGameOptions;

// Drives the global camera director by posting event bits and stepping single updates, then checks
// the mode it ends in, the switches it traced and the state it leaves behind. Most tests settle in
// a mode, post bits and run an update; bits posted together are judged in the same frame. Trace
// captures start just before the update of interest, so that only its switches are read. The
// director, options, pad, dissolve and sound effects are globals shared by the tests, which is why
// setup and teardown both reset them.
class CamDirector : public PlayersTest {
 protected:
  void SetUp() override {
    PlayersTest::SetUp();
    // The zoom and tilt bytes of presets 0 to 8 lie in consecutive option slots, so the preset
    // number is the offset. Equal bytes give a known base on which a test changes just the presets
    // it cares about.
    for (int p = 0; p < 9; ++p) {
      Options->m_option[Opt::CameraZoom + p] = 32;
      Options->m_option[Opt::CameraTilt + p] = 32;
    }
    Options->m_option[Opt::CameraPreset] = 0;
    // The attract game's preset sequence is expected to begin with 8, so the index must start from
    // the same place in every test.
    CameraMgr.m_demoIndex = 0;
    CameraMgr.Init();
    ulpadMgr.m_newPress = 0;
    g_disolve.Stop(false);
    soundFX = SoundFX();
  }
  void TearDown() override {
    ulpadMgr.m_newPress = 0;
    g_disolve.Stop(false);
    // A test may end with a zoom delay, a hero wait or an inbound still outstanding; the CROSS
    // test, for one, finishes with the zoom delay running. Clearing them keeps that out of the
    // next test.
    CameraMgr.m_delayZoom = CameraMgr.m_waiting = 0;
    CameraMgr.m_inboundPending = 0;
    CameraMgr.Init();
    soundFX = SoundFX();
    PlayersTest::TearDown();
  }

  // Posting only raises bits in m_events, where the enum value is the bit's position. Nothing
  // switches until the next Update.
  static void post(std::initializer_list<CamTransEv> bits) {
    for (CamTransEv e : bits) CameraMgr.PostEvent(e);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) CameraMgr.Update();
  }
  // The director settled in a mode: switched to it, one frame run, nothing pending.
  static void settleIn(CM::CamMode mode) {
    CameraMgr.SnapTo(mode);
    // Bits left from earlier work would otherwise be acted on by the settling frame and could move
    // the director out of the requested mode. The second clear drops anything raised during that
    // frame.
    CameraMgr.ClearEvents();
    CameraMgr.Update();
    CameraMgr.ClearEvents();
  }
};

TEST_F(CamDirector, TheFirstUpdateAfterInitCutsToThePreGameCamera) {
  // Init leaves no view selected; the first Update chooses one, so the view is null up to that
  // point.
  EXPECT_EQ(CameraMgr.m_view, nullptr);
  EXPECT_FALSE(CameraMgr.IsGameCam());
  host::TraceCapture cap;
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamPregame);
  EXPECT_EQ(CameraMgr.m_view, static_cast<CameraView *>(CameraMgr.m_pregameCam));
  const auto lines = cap.linesStartingWith("camera mode ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("-> 5 cut preset 0"), std::string::npos) << lines[0];
  // m_cut is spent by the frame.
  EXPECT_EQ(CameraMgr.m_cut, 0);
}

// One frame of posted bits in a settled mode, and where the director ends.
TEST_F(CamDirector, EventsAreTakenInTheChecksOrderAndTheRestDropped) {
  struct Case {
    const char *what;
    CM::CamMode from;
    int preset;
    std::initializer_list<CamTransEv> bits;
    CM::CamMode to;
    const char *lastSwitch;  // the frame's last switch as traced, or null for none
  };
  // The traced text reads "old mode -> new mode" followed by the kind of switch. Several switches
  // can happen in one Update: the first case goes 1 -> 6 on the hero shot and 6 -> 1 on its end,
  // and the game's end goes 1 -> 14 before the period's end makes it 14 -> 13. Only the last
  // switch is listed here.
  const Case cases[] = {
      {"hero cut in the first pass, its end seen in the second", CM::CamGame, 0,
       {CamEvReplayDunk, CamEvHeroShot, CamEvHeroDone}, CM::CamGame, "6 -> 1 cut"},
      {"a bit no check of the mode takes", CM::CamGame, 0, {CamEvInboundDone}, CM::CamGame, nullptr},
      {"a resume in live play", CM::CamGame, 0, {CamEvPeriodResume}, CM::CamGame, nullptr},
      {"the skip wins over the introduction's end", CM::CamPregame, 0, {CamEvTipoffIntro, CamEvGameCut},
       CM::CamGame, "5 -> 1 cut"},
      {"the introduction's end", CM::CamPregame, 0, {CamEvTipoffIntro}, CM::CamTipoff, "5 -> 3 cut"},
      {"the toss glides", CM::CamTipoff, 0, {CamEvBallToss}, CM::CamGame, "3 -> 1 glide"},
      {"a loose ball in a hero shot on Upcourt", CM::CamHero, 3, {CamEvLooseBall}, CM::CamGame, "6 -> 1 glide"},
      {"a loose ball in a hero shot on Press", CM::CamHero, 0, {CamEvLooseBall}, CM::CamGame, "6 -> 1 cut"},
      {"the loose ball before the pause", CM::CamFreeThrow, 4, {CamEvPause, CamEvLooseBall}, CM::CamGame,
       "8 -> 1 glide"},
      {"the substitution done", CM::CamSubstitution, 0, {CamEvSubstitutionDone}, CM::CamGame, "7 -> 1 cut"},
      {"the free throws done", CM::CamFreeThrow, 0, {CamEvFreeThrowDone}, CM::CamGame, "8 -> 1 cut"},
      {"the period's end from live play", CM::CamGame, 0, {CamEvPeriodEnd}, CM::CamPeriod, "1 -> 13 cut"},
      {"the game's end comes before the period's", CM::CamGame, 0, {CamEvPeriodEnd, CamEvGameEnd}, CM::CamPeriod,
       "14 -> 13 cut"},
      {"the next period from the period camera", CM::CamPeriod, 0, {CamEvPeriodStart}, CM::CamGame, "13 -> 1 cut"},
      {"a resume after the game's end", CM::CamGameEnd, 0, {CamEvPeriodResume}, CM::CamGame, "14 -> 1 cut"},
      {"an instant replay", CM::CamGame, 0, {CamEvReplayStart}, CM::CamAutoReplay, "1 -> 10 cut"},
      {"a replay's end with the focus player", CM::CamAutoReplay, 0, {CamEvReplayEnd}, CM::CamHero, "10 -> 6 cut"},
      {"a human inbound on Overhead", CM::CamGame, 7, {CamEvHumanInbound}, CM::CamGame, nullptr},
      {"a human inbound on Press", CM::CamGame, 0, {CamEvHumanInbound}, CM::CamInbound, "1 -> 4 cut"},
      {"a free throw", CM::CamGame, 0, {CamEvHumanFreeThrow}, CM::CamFreeThrow, "1 -> 8 cut"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Options->m_option[Opt::CameraPreset] = uint8_t(c.preset);
    // The option byte and the director's own copy are set together so that they agree before the
    // frame under test.
    CameraMgr.m_preset = c.preset;
    // Set again for each case, because the replay's end is expected to go to the hero camera when
    // there is a focus player.
    CameraMgr.SetFocusPlayer(2);
    settleIn(c.from);
    // Created after settling, so the switch made by settleIn is not captured; a case that expects
    // no switch needs an empty trace.
    host::TraceCapture cap;
    post(c.bits);
    CameraMgr.Update();
    EXPECT_EQ(CameraMgr.m_mode, c.to);
    // Bits that no check took are gone as well: they do not wait for a later frame.
    EXPECT_EQ(CameraMgr.m_events, 0u);
    const auto lines = cap.linesStartingWith("camera mode ");
    if (!c.lastSwitch) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(lines.back().find(c.lastSwitch), std::string::npos) << lines.back();
    }
    // The hero flag is expected in the substitution mode as well as the hero mode, and the
    // viewer's state bit must agree with it.
    EXPECT_EQ(CameraMgr.m_heroShot != 0, c.to == CM::CamHero || c.to == CM::CamSubstitution);
    EXPECT_EQ((BaseViewer::s_stateFlags & BaseViewer::StateHeroShot) != 0, CameraMgr.m_heroShot != 0);
  }
}

TEST_F(CamDirector, MadeBasketEventsChooseTheReplayAndHeroTables) {
  settleIn(CM::CamGame);
  post({CamEvReplayJumper});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_autoReplayCam->m_shotType, autoReplayCam::JumpShotTable);
  EXPECT_EQ(CameraMgr.m_heroCam->m_shotType, heroCam::HeroTable);
  // The dunk follows the jumper without a reset, so it must replace both tables chosen before.
  // Neither event leaves the game camera.
  post({CamEvReplayDunk});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_autoReplayCam->m_shotType, autoReplayCam::DunkTable);
  EXPECT_EQ(CameraMgr.m_heroCam->m_shotType, heroCam::DunkCelebration);
  EXPECT_EQ(CameraMgr.m_mode, CM::CamGame);
}

TEST_F(CamDirector, APeriodEndDuringTheHeroWaitIsHandledAfterIt) {
  settleIn(CM::CamGame);
  post({CamEvHeroWait});
  CameraMgr.Update();
  ASSERT_EQ(CameraMgr.m_waiting, 1);
  post({CamEvPeriodEnd});
  // The update that took the wait event is not counted. The next kHeroWaitFrames - 1 updates must
  // hold the mode and keep the period's end bit, which a frame outside the wait would have
  // consumed.
  for (int i = 1; i < CM::kHeroWaitFrames; ++i) {
    CameraMgr.Update();
    ASSERT_EQ(CameraMgr.m_mode, CM::CamGame) << i;
    ASSERT_TRUE((CameraMgr.m_events >> CamEvPeriodEnd) & 1) << i;
  }
  host::TraceCapture cap;
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_waiting, 0);
  // The wait's end cuts to the hero camera; the period's end follows in the same pass.
  const auto lines = cap.linesStartingWith("camera mode ");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("1 -> 6 cut"), std::string::npos);
  EXPECT_NE(lines[1].find("6 -> 13 cut"), std::string::npos);
  EXPECT_EQ(CameraMgr.m_mode, CM::CamPeriod);
}

TEST_F(CamDirector, TheAttractGameStepsThePresetOnEveryInboundAndGlidesToIt) {
  ASSERT_EQ(overlay->m_gameType, uint32_t(GameTypeAttract));
  settleIn(CM::CamGame);
  // Five presets in rotation: the sixth inbound comes back to 8. Each value differs from the one
  // before it, starting from preset 0, so every step has a real change to glide to.
  const int expected[] = {8, 5, 3, 6, 7, 8};
  for (int want : expected) {
    // The option changes at once, while the director's own preset and the game camera's instance
    // follow in the next Update.
    CameraMgr.ResetTeamPossession(1);
    EXPECT_EQ(Options->m_option[Opt::CameraPreset], want);
    host::TraceCapture cap;
    CameraMgr.Update();
    EXPECT_EQ(CameraMgr.m_preset, want);
    EXPECT_EQ(CameraMgr.m_gameCam->m_instance, want);
    const auto lines = cap.linesStartingWith("camera mode 1 -> 1 glide");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(ArenaViewer::s_jenb, want != gameCam::Overhead);
  }
  EXPECT_EQ(CameraMgr.m_inboundCam->m_team, 1);
  // Outside the attract game only the team is kept.
  overlay->m_gameType = GameTypeMatch;
  CameraMgr.ResetTeamPossession(0);
  EXPECT_EQ(Options->m_option[Opt::CameraPreset], 8);
  EXPECT_EQ(CameraMgr.m_inboundCam->m_team, 0);
}

TEST_F(CamDirector, TheTipoffZoomGoesBackIntoThePresetItWasTakenFrom) {
  // The two bytes differ, so a restore into the wrong preset would show: 30 must return to preset
  // 0 although preset 8 is current by then, and 36 must stay untouched.
  Options->m_option[Opt::CameraZoom + 0] = 30;
  Options->m_option[Opt::CameraZoom + 8] = 36;
  settleIn(CM::CamPregame);
  post({CamEvGameCut});
  CameraMgr.Update();
  ASSERT_EQ(CameraMgr.m_mode, CM::CamGame);
  ASSERT_EQ(CameraMgr.m_delayZoom, 1);
  EXPECT_EQ(Options->m_option[Opt::CameraZoom + 0], CM::kTipoffZoomByte);
  // The referee keeps the ball for ten frames: those do not count.
  t_Ball::g_gameBall.m_ai.m_refereeHolder = &RefereeMgr::Referee[0];
  frames(10);
  t_Ball::g_gameBall.m_ai.m_refereeHolder = nullptr;
  // An inbound of the attract game changes the preset on the way.
  CameraMgr.ResetTeamPossession(0);
  // Had the referee's ten frames counted, the delay would end inside this loop. It must last
  // through kTipoffZoomFrames - 1 updates and end on the one after.
  for (int i = 1; i < CM::kTipoffZoomFrames; ++i) {
    CameraMgr.Update();
    ASSERT_EQ(CameraMgr.m_delayZoom, 1) << i;
  }
  EXPECT_EQ(CameraMgr.m_preset, 8);
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_delayZoom, 0);
  EXPECT_EQ(Options->m_option[Opt::CameraZoom + 0], 30);
  EXPECT_EQ(Options->m_option[Opt::CameraZoom + 8], 36);
}

TEST_F(CamDirector, ASecondTipoffZoomKeepsTheFirstRememberedByte) {
  Options->m_option[Opt::CameraZoom + 0] = 30;
  CameraMgr.DelayTipoffZoom();
  // The option already holds kTipoffZoomByte at this point. Remembering it again would lose the
  // 30, and the stop would restore the temporary zoom.
  CameraMgr.DelayTipoffZoom();
  EXPECT_EQ(Options->m_option[Opt::CameraZoom + 0], CM::kTipoffZoomByte);
  CameraMgr.StopDelayZoom();
  EXPECT_EQ(Options->m_option[Opt::CameraZoom + 0], 30);
}

TEST_F(CamDirector, CrossDuringTheJumpersSkipsToThePullBackWithASnapAndADissolve) {
  settleIn(CM::CamTipoff);
  tipoffCam &cam = *CameraMgr.m_tipoffCam;
  ASSERT_EQ(cam.m_shot, 0);
  // Cleared so that the later check proves this frame raised the bit. The constant is widened
  // before it is inverted, which keeps the upper flag bits in the mask.
  BaseViewer::s_stateFlags &= ~uint64_t(BaseViewer::StateCameraCut);
  ulpadMgr.m_newPress = 0x40;
  CameraMgr.Update();
  // The press is written straight into the pad state, so it is taken back by hand; otherwise a
  // later update could read it as another press.
  ulpadMgr.m_newPress = 0;
  EXPECT_EQ(cam.m_shot, 2);
  EXPECT_NE(BaseViewer::s_stateFlags & BaseViewer::StateCameraCut, 0u);
  EXPECT_TRUE(g_disolve.IsActive());
  EXPECT_EQ(g_disolve.m_mode, Disolve::DisolveCapture);
  EXPECT_FLOAT_EQ(g_disolve.m_duration, 1.0f);
  EXPECT_EQ(soundFX.m_triggered[SfxMenuValue], 1u);
  // In the pull-back CROSS does nothing.
  ulpadMgr.m_newPress = 0x40;
  CameraMgr.Update();
  EXPECT_EQ(cam.m_shot, 2);
  EXPECT_EQ(soundFX.m_triggered[SfxMenuValue], 1u);
  // Its end cuts to the game camera.
  ulpadMgr.m_newPress = 0;
  // The limit of 60 makes a pull-back that never ends fail the check below instead of hanging the
  // test.
  for (int i = 0; i < 60 && CameraMgr.m_mode == CM::CamTipoff; ++i) CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamGame);
  EXPECT_EQ(CameraMgr.m_delayZoom, 1);
}

TEST_F(CamDirector, AnInboundDuringLivePlayWaitsForTheHeroShotsEnd) {
  // The inbound camera fits: "Broadcast", a human on the inbounding side, a spot far from the
  // attacked baseline.
  Options->m_option[Opt::CameraPreset] = gameCam::Broadcast;
  CameraMgr.m_preset = gameCam::Broadcast;
  Player[0].m_aiType = t_Player::AIHuman;
  ASSERT_TRUE(TeamHasHumanPlayer(0));
  InboundManager.m_spot = Vec3(0.0f, 0.0f, 310.0f);
  CameraMgr.m_inboundCam->m_team = 0;
  CameraMgr.SetFocusPlayer(1);
  settleIn(CM::CamGame);
  ASSERT_TRUE(CameraMgr.m_inboundCam->IsAppropriate());
  post({CamEvInbound});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamGame);
  // The posted bit does not outlive its frame, so the request is kept in this separate flag until
  // the hero shot ends.
  EXPECT_EQ(CameraMgr.m_inboundPending, 1);
  post({CamEvHeroShot});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamHero);
  post({CamEvHeroDone});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamInbound);
  EXPECT_TRUE(CameraMgr.IsInboundCam());
  EXPECT_EQ(CameraMgr.m_inboundPending, 0);
  // Another side's inbound camera is not fitting: the same events end in the game camera.
  CameraMgr.m_inboundCam->m_team = 1;
  settleIn(CM::CamGame);
  post({CamEvInbound});
  CameraMgr.Update();
  post({CamEvHeroShot});
  CameraMgr.Update();
  post({CamEvHeroDone});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamGame);
  // The spot and the player's control type are changed by this test alone, so it puts them back
  // itself.
  InboundManager.m_spot = Vec3();
  Player[0].m_aiType = t_Player::AIComputer;
}

TEST_F(CamDirector, AManualReplayIsSavedAndRestoredWithACut) {
  CameraMgr.SetFocusPlayer(4);
  settleIn(CM::CamGame);
  post({CamEvManualReplay});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamManualReplay);
  EXPECT_EQ(CameraMgr.m_saved, 1);
  // Focus moves from 4 to 7 during the replay; ending it must bring back 4 along with the game
  // mode.
  CameraMgr.SetFocusPlayer(7);
  host::TraceCapture cap;
  post({CamEvManualReplayEnd});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamGame);
  EXPECT_EQ(CameraMgr.m_saved, 0);
  EXPECT_EQ(CameraMgr.m_focus, 4);
  EXPECT_EQ(cap.linesStartingWith("camera mode 9 -> 1 cut").size(), 1u);
}

TEST_F(CamDirector, ModesWithoutACameraKeepTheLiveView) {
  for (CM::CamMode mode : {CM::CamNone, CM::CamPark}) {
    settleIn(CM::CamGame);
    CameraView *live = CameraMgr.m_view;
    CameraMgr.SnapTo(mode);
    EXPECT_EQ(CameraMgr.m_view, live) << int(mode);
    CameraMgr.Update();
    EXPECT_EQ(CameraMgr.m_view, live) << int(mode);
  }
}

TEST_F(CamDirector, ADisabledDirectorDoesNothing) {
  settleIn(CM::CamGame);
  CameraMgr.m_enabled = 0;
  post({CamEvPeriodEnd});
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamGame);
  // While disabled, the director neither handles nor drops events. The period's end stays raised
  // and is taken by the first update after enabling.
  EXPECT_NE(CameraMgr.m_events, 0u);
  CameraMgr.m_enabled = 1;
  CameraMgr.Update();
  EXPECT_EQ(CameraMgr.m_mode, CM::CamPeriod);
}

TEST_F(CamDirector, ControllerDirectionsTurnWithTheCamera) {
  settleIn(CM::CamGame);
  // Set after settling, with no update before the reads, so the results rest on this heading. The
  // sum wraps into the half-turn range: 170 + 30 = 200, less 360 gives -160.
  CameraView::s_space.m_heading = 170.0f;
  EXPECT_FLOAT_EQ(CameraMgr.GetRelDir(0.0f), 170.0f);
  EXPECT_FLOAT_EQ(CameraMgr.GetRelDir(30.0f), -160.0f);
  EXPECT_EQ(CameraMgr.GetCamera(CM::CamGame), static_cast<CameraView *>(CameraMgr.m_gameCam));
  EXPECT_EQ(CameraMgr.GetCamera(CM::CamFreeThrow), nullptr);
  // 29 is the last index accepted; 30 and -1 test both sides of the range and must give null
  // instead of an address outside the table.
  EXPECT_EQ(CameraMgr.GetCamDef(29), &CameraView::s_CamTable[29]);
  EXPECT_EQ(CameraMgr.GetCamDef(30), nullptr);
  EXPECT_EQ(CameraMgr.GetCamDef(-1), nullptr);
}

}  // namespace
