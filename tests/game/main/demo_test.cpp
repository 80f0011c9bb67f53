/*
 * Drives the demo's interface object directly, without running a match, and checks what it prints,
 * reports and counts. Each test writes the host settings, lets Start read them, then looks at the
 * getters, at the "OUT " trace lines or at the inactivity timer. The timer tests also set the
 * match state, pause flag and held buttons by hand before each Update, which stands for one frame.
 * Settings, pad, match state and last end reason are globals, so the fixture or the test must put
 * them in a known condition first.
 */
#include "game/main/demo.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ai/gamestate.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/demo/libdemo.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace {

class DemoInterface : public ::testing::Test {
 protected:
  // The settings are copied before anything changes them, so TearDown can put them back whatever a
  // test wrote. With exitWithReason off, the tests that call End can go on to read the code it
  // left.
  void SetUp() override {
    m_saved = host::mutableSettings();
    host::mutableSettings().exitWithReason = false;
    demo::resetEndReason();
    ulpadMgr.m_held = 0;
  }
  // The pad is cleared here as well because a test may finish with a button still held, as the
  // last one does. The match state is not restored, so tests that call Update set the quit,
  // restart and period-over flags themselves.
  void TearDown() override {
    host::mutableSettings() = m_saved;
    ulpadMgr.m_held = 0;
  }

  // Settings are written before Start because Start takes its values from them; anything else a
  // test wants, such as the language, must also be set before this call. The timer is loaded here
  // too, so a test that needs another count sets it afterwards.
  DemoKX *start(bool attract, int inactivity = 60, int volume = 10, bool cd = false) {
    host::Settings &s = host::mutableSettings();
    s.playMode = attract ? 1 : 0;
    s.inactivity = uint16_t(inactivity);
    s.volume = uint16_t(volume);
    // The setting is not the number the game sees: 2 is printed as m_mediaType 0 and returned by
    // GetMediaType as 1, while 1 is returned as 2.
    s.mediaType = cd ? 2 : 1;
    // A writable array, since argv holds plain char pointers and a string literal could not be
    // used; being static, it outlives the call.
    static char prog[] = "hoopdemo";
    char *argv[] = {prog, nullptr};
    DemoKX *demo = DemoKX::GetInstance();
    demo->Start(1, argv);
    return demo;
  }

  host::Settings m_saved;
};

TEST_F(DemoInterface, StartPrintsTheArgumentsAndTheParameters) {
  host::TraceCapture cap;
  host::mutableSettings().language = 3;
  host::mutableSettings().dirSector = 77;
  DemoKX *demo = start(false, 45, 7, true);
  const std::vector<std::string> expected = {
      "OUT Number of arguments: 1", "OUT arg: 0, hoopdemo",     "OUT m_language: 3",
      "OUT m_aspect: 0",            "OUT m_playMode: 0",        "OUT m_toInActive: 45",
      "OUT m_toGamePlay: 0",        "OUT m_mediaType: 0",       "OUT m_masterVolScale: 7",
      "OUT m_dirSector: 77"};
  EXPECT_EQ(cap.linesStartingWith("OUT "), expected);
  EXPECT_EQ(demo->GetEndReason(), DemoKX::EndPlayableComplete);
  // The setting is in seconds and the timer in frames, 30 to the second: 45 gives 1350.
  EXPECT_EQ(demo->m_inactivityTimer.GetCount(), 45 * 30);
}

TEST_F(DemoInterface, LaunchParametersAsTheGameSeesThem) {
  struct Case {
    bool attract;
    bool cd;
    int gameType;
    int mediaType;
    int endReason;
  } cases[] = {
      {true, false, 8, 2, DemoKX::EndAttractComplete},
      {false, true, 1, 1, DemoKX::EndPlayableComplete},
  };
  for (const Case &c : cases) {
    DemoKX *demo = start(c.attract, 60, 10, c.cd);
    EXPECT_EQ(demo->GetGameType(), c.gameType);
    EXPECT_EQ(demo->GetMediaType(), c.mediaType);
    EXPECT_EQ(demo->GetEndReason(), c.endReason);
  }
}

TEST_F(DemoInterface, VolumeMapsTheMenuScaleOntoSoundLevels) {
  // The menu scale is capped at 10, then scaled by 16/10 and rounded to nearest: 1 gives 1.6, so
  // 2; 2 gives 3.2, so 3; 11 and 65535 both end at 16.
  const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 3}, {3, 5}, {4, 6}, {5, 8}, {10, 16}, {11, 16}, {65535, 16}};
  for (auto [scale, level] : cases) EXPECT_EQ(start(true, 60, scale)->GetVolume(), level) << scale;
}

TEST_F(DemoInterface, EndHandsTheReasonToTheMenu) {
  // For reasons 1 to 6 the code is one less than the reason. Values outside the list, such as 7
  // and -1, take the default path and report the same code as a quit, 5.
  struct Case {
    int reason;
    const char *message;
    int code;
  } cases[] = {
      {1, "End reasonWhy: SCE_DEMO_ENDREASON_ATTRACT_INTERRUPTED", 0},
      {2, "End reasonWhy: SCE_DEMO_ENDREASON_ATTRACT_COMPLETE", 1},
      {3, "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_INACTIVITY_TIMEOUT", 2},
      {4, "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_GAMEPLAY_TIMEOUT", 3},
      {5, "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_COMPLETE", 4},
      {6, "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_QUIT", 5},
      {7, "DEFAULT Path, End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_QUIT", 5},
      {-1, "DEFAULT Path, End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_QUIT", 5},
  };
  for (const Case &c : cases) {
    DemoKX *demo = start(false);
    // Capturing begins after start, so the parameter lines that Start prints are not among those
    // compared.
    host::TraceCapture cap;
    demo->End(DemoKX::EndReason(c.reason));
    EXPECT_EQ(cap.linesStartingWith("OUT "),
              (std::vector<std::string>{std::string("OUT ") + c.message, "OUT END_REASON " + std::to_string(c.code)}));
    EXPECT_EQ(demo::lastEndReason(), c.code);
  }
}

// The stored reason is the one Start chose from the play mode: attract complete gives code 1,
// playable complete gives 4.
TEST_F(DemoInterface, EndWithoutAReasonUsesTheStoredOne) {
  start(true)->End(DemoKX::EndNone);
  EXPECT_EQ(demo::lastEndReason(), 1);
  start(false)->End(DemoKX::EndNone);
  EXPECT_EQ(demo::lastEndReason(), 4);
}

// One frame of the inactivity time-out from 100 frames left, by match state.
TEST_F(DemoInterface, InactivityCountsInPlayOrPausedReloadsBeforeTheTipAndHoldsOtherwise) {
  // A pause makes even PreGame count, and a held button reloads in play or during a pause, so the
  // button outranks the pause and the pause outranks the state.
  enum Effect { Counts, Reloads, Holds };
  struct Case {
    t_GameState::State state;
    bool paused;
    unsigned short held;
    Effect effect;
  } cases[] = {
      {t_GameState::InPlay, false, 0, Counts},       {t_GameState::FreeThrow, true, 0, Counts},
      {t_GameState::PreGame, true, 0, Counts},       {t_GameState::PreGame, false, 0, Reloads},
      {t_GameState::TipOff, false, 0, Reloads},      {t_GameState::TossBall, false, 0, Reloads},
      {t_GameState::ShotMade, false, 0, Holds},      {t_GameState::FreeThrow, false, 0, Holds},
      {t_GameState::Inbound, false, 0, Holds},       {t_GameState::ShotPending, false, 0, Holds},
      {t_GameState::Timeout, false, 0, Holds},       {t_GameState::PeriodStart, false, 0, Holds},
      {t_GameState::PeriodOver, false, 0, Holds},    {t_GameState::GameOver, false, 0, Holds},
      {t_GameState::InPlay, false, 0x8000, Reloads}, {t_GameState::Inbound, true, 0x40, Reloads},
  };
  for (const Case &c : cases) {
    DemoKX *demo = start(false, 60);
    GameState.m_quit = GameState.m_restart = 0;
    GameState.m_periodOverShown = 0;
    GameState.m_state = c.state;
    GameState.SetGamePause(c.paused);
    // Starting from 100 keeps the three effects apart: counting leaves 99, holding leaves 100 and
    // reloading gives 60 * 30 = 1800.
    demo->m_inactivityTimer.Set(100, false);
    ulpadMgr.m_held = c.held;
    demo->Update();
    const int expected = c.effect == Counts ? 99 : c.effect == Reloads ? 1800 : 100;
    EXPECT_EQ(demo->m_inactivityTimer.GetCount(), expected) << "state " << c.state << " paused " << c.paused;
    EXPECT_EQ(GameState.m_quit, 0);
  }
}

// A toss that falls untouched goes back to the tip-off (TossBall to TipOff); from then until the ball
// is live the tip-off states count the time-out down like play, so two people who left both
// centres' controllers do not keep the ball tossed for ever. A held button still reloads it, and a
// tip-off that follows anything but a toss (the first one, an overtime's) reloads as before.
TEST_F(DemoInterface, InactivityCountsThroughATipOffTossedAgain) {
  struct Frame {
    t_GameState::State state;
    unsigned short held;
    int left;  // frames left after this frame, from 100
  };
  // In the second case the press reloads to 1800 but does not end the counting: the next TossBall
  // frame gives 1799. In the third, PeriodStart holds at 1798 and the tip-off after it reloads.
  const struct Case {
    const char *what;
    std::vector<Frame> frames;
  } cases[] = {
      {"the first toss",
       {{t_GameState::PreGame, 0, 1800}, {t_GameState::TipOff, 0, 1800}, {t_GameState::TossBall, 0, 1800}}},
      {"a toss tossed again until the ball is live",
       {{t_GameState::TossBall, 0, 1800},
        {t_GameState::TipOff, 0, 1799},
        {t_GameState::TipOff, 0, 1798},
        {t_GameState::TossBall, 0, 1797},
        {t_GameState::TipOff, 0, 1796},
        {t_GameState::TossBall, 0x10, 1800},
        {t_GameState::TossBall, 0, 1799},
        {t_GameState::InPlay, 0, 1798}}},
      {"a tip-off after play reloads again",
       {{t_GameState::TossBall, 0, 1800},
        {t_GameState::TipOff, 0, 1799},
        {t_GameState::InPlay, 0, 1798},
        {t_GameState::PeriodStart, 0, 1798},
        {t_GameState::TipOff, 0, 1800},
        {t_GameState::TossBall, 0, 1800}}},
      {"a rematch from a toss tossed again",
       {{t_GameState::TossBall, 0, 1800},
        {t_GameState::TipOff, 0, 1799},
        {t_GameState::PreGame, 0, 1800},
        {t_GameState::TipOff, 0, 1800}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    DemoKX *demo = start(false, 60);
    GameState.m_quit = GameState.m_restart = 0;
    GameState.m_periodOverShown = 0;
    GameState.SetGamePause(false);
    demo->m_inactivityTimer.Set(100, false);
    int at = 0;
    for (const Frame &f : c.frames) {
      // Only the current state is supplied, so Update must remember the earlier ones: the same
      // TipOff frame counts after a toss and reloads after PeriodStart or PreGame.
      GameState.m_state = f.state;
      ulpadMgr.m_held = f.held;
      demo->Update();
      EXPECT_EQ(demo->m_inactivityTimer.GetCount(), f.left) << "frame " << at << " state " << f.state;
      ++at;
    }
    EXPECT_EQ(GameState.m_quit, 0);
  }
}

// Tossed again and again with nobody at the controllers, the demonstration ends by inactivity.
TEST_F(DemoInterface, ATipOffTossedAgainWithNobodyPlayingEndsByInactivity) {
  DemoKX *demo = start(false, 2);
  GameState.m_quit = GameState.m_restart = 0;
  GameState.m_periodOverShown = 0;
  GameState.SetGamePause(false);
  int frames = 0;
  // The limit of 1000 only stops the loop if the time-out never comes.
  for (; frames < 1000 && !GameState.m_quit; ++frames) {
    // Each toss: 20 frames in the air, a frame back at the tip-off.
    GameState.m_state = frames % 21 == 20 ? t_GameState::TipOff : t_GameState::TossBall;
    demo->Update();
  }
  EXPECT_EQ(GameState.m_quit, 1);
  EXPECT_EQ(demo->GetEndReason(), DemoKX::EndInactivityTimeout);
  // The first toss reloads; from its fall on, the two seconds run out.
  EXPECT_EQ(frames, 20 + 60);
}

// Unlike the buttons held in the timer tests, which only reload, 0x100 here goes with an ending;
// one Update must leave quit as the only flag raised.
TEST_F(DemoInterface, AnEndingClearsARestartRaisedInTheSameFrame) {
  DemoKX *demo = start(false, 60);
  GameState.m_periodOverShown = 0;
  GameState.m_quit = 0;
  GameState.m_restart = 1;
  ulpadMgr.m_held = 0x100;
  demo->Update();
  EXPECT_EQ(GameState.m_quit, 1);
  EXPECT_EQ(GameState.m_restart, 0);
  EXPECT_EQ(demo->GetEndReason(), DemoKX::EndPlayableQuit);
}

}  // namespace
