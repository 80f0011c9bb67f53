/*
 * Drives the whole demonstration loop and checks it through the trace it writes: the start-up
 * order, the steps of one frame, restarts, the ways the demonstration ends, and one complete
 * attract period. A test launches first, then opens a trace capture if start-up is not its
 * subject, then runs a given number of frames; the number returned tells how many frames ran
 * before the loop ended. Changes to the match are made between launch and run, or hooked to a
 * frame number so that they land as that frame starts. The game's state is global, so tests with
 * several cases tear the fixture down and set it up again between launches, or clear by hand what
 * they changed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cstdio>

#include "game/ai/ball.h"
#include "game/ai/cammgr.h"
#include "game/ai/replayaction.h"
#include "game/ai/gamestate.h"
#include "game/ai/player.h"
#include "game/ai/referee.h"
#include "game/viewer/LoadScreen.h"
#include "game/viewer/Replay.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/timer.h"
#include "platform/ee/arena.h"
#include "platform/host/clock.h"
#include "tests/game/main/shell_fixture.h"

namespace {

// Each expected text must be found in the trace line at its place.
void expectInOrder(const std::vector<std::string> &lines, const std::vector<std::string> &expected) {
  // The size check comes first because the loop indexes both lists by the same number, and because
  // an extra or missing step must fail even when all the others match. Matching by substring lets
  // an entry such as "SimpleMemAllocator::Init(" leave out arguments that are not under test. The
  // assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << "step " << i << ": " << lines[i];
}

std::vector<std::string> linesOf(const host::TraceCapture &cap, const std::string &prefix) {
  return cap.linesStartingWith(prefix);
}

using FrameLoop = ShellTest;

TEST_F(FrameLoop, StartUpRunsInOrderWithTheLoadingBar) {
  host::TraceCapture cap;
  launch(/*attract=*/false);
  // The per-match reset inside the one-time loading, in its own order.
  const std::vector<std::string> firstReset = {
      "Random.Init()", "GameGlobals::StaticInit()", "ScoreHistory::StaticInit()",
      "Comment::g_bTriggerPlayerProfile = 0", "Controller.InitTeamControllers()", "CrowdMood::Init()",
      "CrowdAI::Init()", "t_Player::InitPlayers(", "RefereeMgr::InitReferees()", "CameraMgr.Init()",
      "AnnMgr::InitAnns()", "RankingManager.Init()", "RankingManager.Sort(0)", "RankingManager.Sort(1)",
      "FreeThrowManager.Init()", "GameState.Init()", "GameRules.Init()", "Fouls.Init()", "t_Injury::Init()",
      "Fatigue.Init(true)", "Violation.Init()", "RefereeMgr::SetCallViolation(false)",
      "RefereeMgr::SetCallSignal(0)", "PlayCoach.Init()", "ShotHistory.Init()", "GetOffenseManager()->Init()",
      "PassingCoach.Init()", "StealCoach.Init()", "t_PickupSkill::Init()", "ShootingManager.Reset()",
      "ReboundManager.Init()", "g_statMgr.InitStats()", "Replay::g_replay.Reset()",
      "Replay::g_replay.m_recordEnabled = 1", "g_gameViewer.Rematch()", "LoadWarmups()",
      "g_iTimeRemainingMinutes =", "g_iTimeRemainingSeconds =", "g_iTimeRemainingTenths ="};
  // The expected order is built in three pieces, because the match reset is traced as a run of
  // steps inside start-up. This first piece must end with "ReInitGame(true)", since the reset's
  // own steps are appended right behind it. Calls such as Random.Init() and LoadWarmups() appear
  // more than once by intent; a step added to start-up has to be entered at its exact place.
  std::vector<std::string> expected = {
      "DemoKX::GetInstance()->Start(argc, argv)",
      R"(FileBuf::SetFileSysRoot("cdrom0:\\HOOPDEMO\\GAMEDATA\\"))",
      "SetMediaType(DemoKX::GetInstance()->GetMediaType())",
      "LoadSystem(true, false)",
      "FileBuf::SetupGameFileSectors()",
      "SimpleMemAllocator::Init(",
      "g_gameViewer.InitDisplay(true)",
      "loadScreen.Load(&BaseViewer::s_display, pathLoadGm)",
      "loadScreen.Start()",
      "LoadModules()",
      "LoadIOPModules(false)",
      "vlsoundMgr.LoadKyvsndDrivers()",
      "BuildLowMemKXDemo()",
      "UpdateLoadingBar(5)",
      "g_gameViewer.Init()",
      "UpdateLoadingBar(10)",
      "vlsoundMgr.InitKyvsnd(true)",
      "ulpadMgr.Init(14, 2)",
      "ulpadMgr.m_keyRepeat = 0",
      "vlsoundMgr.Init()",
      "InitializeGame()",
      "vlsoundMgr.InitGame()",
      "voices.Init(overlay->m_teamId[0])",
      "Comment::Init()",
      "UpdateLoadingBar(15)",
      "UpdateLoadingBar(20)",
      "RosterSelect.Init()",
      "UpdateLoadingBar(28)",
      "FixStartingLineups()",
      "UpdateLoadingBar(35)",
      "Random.Init()",
      "LoadGraphics()",
      "g_gameViewer.SetArena(overlay->m_teamId[0], 0, randInt(0, 1), randInt(92, 100))",
      "g_gameViewer.LoadModels()",
      "UpdateLoadingBar(60)",
      "LoadAnimations()",
      "UpdateLoadingBar(70)",
      "InitModels()",
      "UpdateLoadingBar(80)",
      "PaintPlayers()",
      "SpecialAnim.Init()",
      "UpdateLoadingBar(90)",
      "ReInitGame(true)"};
  expected.insert(expected.end(), firstReset.begin(), firstReset.end());
  const std::vector<std::string> rest = {
      "ZoneManager.Load()",
      "UpdateLoadingBar(92)",
      "PlayCoach.Load()",
      "SimpleMemAllocator::Allocate(kReplayBufferBytes)",
      "Replay::g_replay.Init(replayBuffer, kReplayBufferBytes)",
      "Replay::g_replay.m_recordEnabled = 1",
      "LoadWarmups()",
      "UpdateLoadingBar(94)",
      "transition.Init()",
      "UpdateLoadingBar(95)",
      "UpdateLoadingBar(100)",
      "vlsoundMgr.SetAllGroupVolumes(Options)",
      "loadScreen.Finish()",
      "GameState.SetGamePause(true)",
      R"(g_menuSystem.PushScreen("controllers"))",
      "g_gameViewer.InitDone()",
      "t_Player::AddToCollision()",
      "RefereeMgr::AddToCollision()"};
  expected.insert(expected.end(), rest.begin(), rest.end());
  expectInOrder(steps(cap), expected);

  // The bar's values are pulled out of the trace to check the percentages as numbers. The prefix
  // "UpdateLoadingBar(" is 17 characters long, so for "UpdateLoadingBar(28)" the remaining text is
  // "28)" and the conversion stops at the bracket. Searching backwards from position 0 is a plain
  // starts-with test.
  std::vector<int> bar;
  for (const std::string &s : steps(cap))
    if (s.rfind("UpdateLoadingBar(", 0) == 0) bar.push_back(std::stoi(s.substr(17)));
  EXPECT_EQ(bar, (std::vector<int>{5, 10, 15, 20, 28, 35, 60, 70, 80, 90, 92, 94, 95, 100}));
  EXPECT_EQ(LoadScreen::BarColumns(), LoadScreen::kBarColumns);

  // The pool starts at its fixed place and holds the animation packages and, last, the replay
  // buffer once start-up is over.
  EXPECT_EQ(ee::consoleAddr(SimpleMemAllocator::g_pbyHeapStart), ee::kPoolStartAddr);
  EXPECT_GT(ee::consoleAddr(Replay::g_replay.m_buffer), ee::kPoolStartAddr);
  // The top of the pool lies exactly one replay buffer, 0x50000 or 327680 bytes, above the
  // buffer's start. Anything allocated after the buffer during start-up would push the top higher
  // and break the equality.
  EXPECT_EQ(ee::consoleAddr(SimpleMemAllocator::g_pbyHeapCur), ee::consoleAddr(Replay::g_replay.m_buffer) + 0x50000u);
  EXPECT_TRUE(GameState.IsGamePaused());
  EXPECT_EQ(g_PersonArray[0], static_cast<Person *>(&Player[0]));
  // The referees follow the ten players in the person array, so the third referee is at index 10 +
  // 2 = 12.
  EXPECT_EQ(g_PersonArray[12], static_cast<Person *>(&RefereeMgr::Referee[2]));
}

TEST_F(FrameLoop, AttractModeOpensNoControllerScreenAndStartsPaused) {
  struct Case {
    bool attract;
    bool pushesControllers;
  } cases[] = {{true, false}, {false, true}};
  for (const Case &c : cases) {
    // Each launch starts as after power-on: the disc read directly, not through the sound driver.
    TearDown();
    // The first pass tears down the fixture that gtest set up itself, and gtest's closing TearDown
    // matches the last SetUp here, so the pairs stay balanced.
    SetUp();
    host::TraceCapture cap;
    launch(c.attract);
    bool pushed = false;
    // The flag gathers over all steps, so the playable case finds the push wherever it falls in
    // start-up, and the attract case proves that it occurs nowhere.
    for (const std::string &s : steps(cap)) pushed |= s.find("PushScreen") != std::string::npos;
    EXPECT_EQ(pushed, c.pushesControllers) << "attract " << c.attract;
    if (c.pushesControllers) {
      EXPECT_STREQ(g_menuSystem.TopTitle(), "controllers");
    }
    EXPECT_EQ(overlay->m_gameType, c.attract ? 8u : 1u);
    EXPECT_TRUE(GameState.IsGamePaused());
  }
}

TEST_F(FrameLoop, AFrameRunsItsStepsWithSixSoundFlushes) {
  launch(/*attract=*/true);
  // The capture opens after the launch, so the start-up steps stay out of it and the first line
  // compared is the frame's StartFrame call.
  host::TraceCapture cap;
  ASSERT_EQ(run(1), 1u);
  // (step number, call) in frame order.
  const std::vector<std::pair<int, std::string>> frame = {
      {1, "g_gameViewer.StartFrame()"},   {2, "MasterTimer.Increment()"},
      {3, "CameraMgr.Update()"},          {4, "g_gameViewer.DrawStatic()"},
      {5, "ReplayAction::Update()"},      {6, "CrowdAI::Update()"},
      {6, "ambientFX.Update()"},          {6, "vlsoundMgr.UpdateGame()"},
      {7, "FlushSounds()"},               {8, "UpdateModels()"},
      {8, "UpdateViewerFlags()"},         {8, "g_gameViewer.Update()"},
      {8, "UpdateGameEggs()"},            {9, "FlushSounds()"},
      {10, "g_gameViewer.Draw()"},        {10, "ReplayRecord()"},
      {11, "transition.Update()"},        {12, "UpdateOSD()"},
      {13, "FlushSounds()"},              {14, "GameState.Update()"},
      {15, "ulpadMgr.Update()"},          {16, "Controller.Update()"},
      {17, "Team[0].Update()"},           {17, "Team[1].Update()"},
      {18, "t_Player::ProcessPlayers(true)"}, {18, "RefereeMgr::ProcessReferees(true)"},
      {19, "g_collisionDetection.TestCollision()"},
      {20, "t_Player::ProcessPlayers(false)"}, {20, "RefereeMgr::ProcessReferees(false)"},
      {21, "AnnMgr::ProcessAnns(false)"}, {22, "FlushSounds()"},
      {23, "preUpdateBalls()"},           {24, "GameRules.Update()"},
      {25, "FlushSounds()"},              {26, "postUpdateBalls()"},
      {27, "Basket.Update()"},            {28, "DemoKX::GetInstance()->Update()"},
      {29, "FlushSounds()"},              {30, "SoundAI::Update()"},
      {31, "g_gameViewer.EndFrame()"}};
  // The table is split in two: the calls, compared with the trace one for one, and the step
  // numbers of the sound flushes. The trace carries no numbers, and several calls may share one,
  // as the three of step 6 do, so a step put into the loop needs a new row and new numbers for the
  // rows after it.
  std::vector<std::string> expected;
  std::vector<int> flushSteps;
  for (const auto &[step, call] : frame) {
    expected.push_back(call);
    if (call == "FlushSounds()") flushSteps.push_back(step);
  }
  expectInOrder(steps(cap), expected);
  EXPECT_EQ(flushSteps, (std::vector<int>{7, 9, 13, 22, 25, 29}));
  EXPECT_EQ(frame.back().first, 31);
}

TEST_F(FrameLoop, FramesTakeTwoFieldsAndCountOnTheMasterTimer) {
  launch(/*attract=*/true);
  run(1);  // the first frame follows the long start-up at once
  // Both counters are read after the first frame, so the differences cover the same 30 frames: 30
  // frames of two fields are 60 fields, while the master timer moves by one a frame.
  uint64_t field = host::vblankClock().field();
  int master = MasterTimer.GetCount();
  ASSERT_EQ(run(30), 30u);
  EXPECT_EQ(host::vblankClock().field() - field, 60u);
  EXPECT_EQ(MasterTimer.GetCount() - master, 30);
}

TEST_F(FrameLoop, BallsUpToTheLastActiveIndexAreUpdatedWhileActive) {
  // The highest active index is inclusive and the active flag is tested as well. With a highest
  // index of 3 and balls 0, 2 and 4 active, balls 0 and 2 are updated, 1 and 3 are skipped as
  // inactive, and 4 lies beyond the limit. The expected lists also fix the order: the PreUpdate of
  // every ball comes before the first PostUpdate.
  struct Case {
    int maxActive;
    std::vector<int> active;
    std::vector<std::string> updated;
  } cases[] = {
      {0, {0, 1}, {"ball 0 PreUpdate", "ball 0 PostUpdate"}},
      {3, {0, 2, 4}, {"ball 0 PreUpdate", "ball 2 PreUpdate", "ball 0 PostUpdate", "ball 2 PostUpdate"}},
      {2, {1}, {"ball 1 PreUpdate", "ball 1 PostUpdate"}},
      {40, {9}, {"ball 9 PreUpdate", "ball 9 PostUpdate"}},  // nine extra balls, whatever the count says
  };
  launch(/*attract=*/true);
  for (const Case &c : cases) {
    t_Ball::g_maxActive = c.maxActive;
    t_Ball::g_gameBall.m_active = 0;
    for (t_Ball &b : t_Ball::g_extraBalls) b.m_active = 0;
    // Index 0 stands for the game ball and index i for extra ball i - 1, so ball 9 is the extra
    // ball at position 8. The flags are cleared beforehand so that no ball of the previous case
    // stays active.
    for (int i : c.active) (i == 0 ? t_Ball::g_gameBall : t_Ball::g_extraBalls[i - 1]).m_active = 1;
    host::TraceCapture cap;
    ASSERT_EQ(run(1), 1u);
    // The loop's own steps (a running game ball traces its state too).
    std::vector<std::string> steps;
    for (const std::string &l : linesOf(cap, "ball "))
      if (l.ends_with("Update")) steps.push_back(l);
    EXPECT_EQ(steps, c.updated) << "max active " << c.maxActive;
  }
  // The balls are static and outlive the fixture's test, so the limit and the flags go back to the
  // inactive state here.
  t_Ball::g_maxActive = 0;
  t_Ball::g_gameBall.m_active = 0;
  for (t_Ball &b : t_Ball::g_extraBalls) b.m_active = 0;
}

// How the demonstration ends, by launch options and what happens in which frame.
TEST_F(FrameLoop, EndReasons) {
  struct Case {
    const char *what;
    bool attract;
    int inactivity;
    const char *input;  // input script
    // Runs after the launch and before the first frame, and may be empty. It hooks its changes to
    // frame numbers instead of making them at once.
    std::function<void(ShellTest &)> events;
    uint64_t frames;  // frames run before the loop ends (more than the limit: it runs on)
    int code;         // what sceDemoEnd receives at shut-down
  };
  // The frame number is captured by value, because the returned function is called long after this
  // lambda has returned.
  auto periodOverAt = [](uint64_t f) {
    return [f](ShellTest &t) { t.at(f, [] { GameState.m_periodOverShown = 1; }); };
  };
  // Lifts the start-up pause on the first frame and pins the match in one state, which shows the
  // states in which the inactivity time-out counts down.
  auto unpausedIn = [](t_GameState::State state) {
    return [state](ShellTest &t) {
      t.at(1, [state] {
        GameState.SetGamePause(false);
        // The state is held by hand: no decider moves it on.
        GameState.m_state = state;
        GameState.SetSequence(nullptr);
      });
    };
  };
  // At 30 frames a second a time-out of 60 seconds is 1800 frames. A press restarts the count:
  // CIRCLE goes down in frame 2000 for two frames, so the last active frame is 2001 and the end
  // comes at 2001 + 1800 = 3801. The period-over screen raised at frame 10 stays for 150 frames,
  // to 160, unless a button cuts it short as at frame 40. Rows with 5000 frames use up the whole
  // limit given to run; their code is the one a finished period gives in the same mode.
  const Case cases[] = {
      {"nobody touches a playable demo", false, 60, "", nullptr, 1800, 2},
      {"an inactivity time-out of 0", false, 0, "", nullptr, 1, 2},
      {"SELECT in playable mode", false, 60, "0 0 connect pressure\n100 0 hold SELECT\n", nullptr, 100, 5},
      {"buttons keep a playable demo alive", false, 60,
       "0 0 connect pressure\n1000 0 press UP 2\n2000 0 press CIRCLE 2\n", nullptr, 3801, 2},
      {"a button in attract mode", true, 60, "0 4 connect digital\n50 4 press CROSS 1\n", nullptr, 50, 0},
      {"SELECT in attract mode", true, 60, "0 0 connect pressure\n50 0 hold SELECT\n", nullptr, 50, 0},
      {"period over, playable", false, 60, "", periodOverAt(10), 160, 4},
      {"period over, attract", true, 60, "", periodOverAt(10), 160, 1},
      {"period over, then a button", false, 60, "0 1 connect analog\n40 1 hold CIRCLE\n", periodOverAt(10), 40, 4},
      {"quit from the pause menu", false, 60, "", [](ShellTest &t) { t.at(30, [] { GameState.m_quit = 1; }); }, 30,
       5},
      {"ball in play counts down", false, 60, "", unpausedIn(t_GameState::InPlay), 1800, 2},
      {"the pre-game keeps reloading", false, 60, "", unpausedIn(t_GameState::PreGame), 5000, 4},
      {"a dead ball holds the time-out", false, 60, "", unpausedIn(t_GameState::FreeThrow), 5000, 4},
      {"attract mode never times out", true, 0, "", nullptr, 5000, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    withoutPictures();
    // The input script and the launch options go in before the loop starts, and the events before
    // run, since some of them act on frame 1.
    script(c.input);
    launch(c.attract, c.inactivity);
    if (c.events) c.events(*this);
    EXPECT_EQ(run(5000), c.frames);
    EXPECT_EQ(endCode(), c.code);
  }
}

TEST_F(FrameLoop, VolumeLaunchOptionSetsTheSoundLevels) {
  // A volume of 10 already gives the top level of 16 and 40 stays at that level. The 3 checks the
  // steps between: 3 * 16 / 10 is 4.8, and 5 is expected.
  struct Case {
    uint16_t volume;
    uint8_t level;
  } cases[] = {{0, 0}, {3, 5}, {10, 16}, {40, 16}};
  for (const Case &c : cases) {
    TearDown();
    SetUp();
    // The setting is written after SetUp and before the launch, whose start-up turns it into the
    // two option levels.
    host::mutableSettings().volume = c.volume;
    launch(true);
    EXPECT_EQ(Options->m_option[10], c.level) << c.volume;
    EXPECT_EQ(Options->m_option[11], c.level) << c.volume;
  }
}

TEST_F(FrameLoop, RestartBeatsQuitRaisedInTheSameFrame) {
  launch(/*attract=*/true);
  // Either flag has its own effect when raised alone: a quit ends the loop in the frame it is
  // raised in, as the end-reason cases show. Raised together, the restart is served, both flags
  // are cleared and the loop runs its full 100 frames.
  at(20, [] {
    GameState.m_quit = 1;
    GameState.m_restart = 1;
  });
  host::TraceCapture cap;
  EXPECT_EQ(run(100), 100u);  // play goes on
  std::vector<std::string> s = steps(cap);
  // Start-up traces the same reset with true, so the text with false counts restarts alone.
  // Exactly one shows that the flag is cleared once served and does not fire again in the next
  // frame.
  EXPECT_EQ(std::count(s.begin(), s.end(), "ReInitGame(false)"), 1);
  // The restart leaves the pool as start-up left it.
  char heap[64];
  std::snprintf(heap, sizeof heap, "OUT mem heap  %x", ee::consoleAddr(Replay::g_replay.m_buffer) + 0x50000u);
  EXPECT_EQ(linesOf(cap, "OUT mem heap  "), (std::vector<std::string>{heap}));
  EXPECT_EQ(GameState.m_quit, 0);
  EXPECT_EQ(GameState.m_restart, 0);
}

TEST_F(FrameLoop, RestartRaisedDuringStartUpIsServedBeforeTheFirstFrame) {
  launch(/*attract=*/true);
  GameState.m_restart = 1;
  host::TraceCapture cap;
  ASSERT_EQ(run(1), 1u);
  std::vector<std::string> s = steps(cap);
  // The search needs the whole line to be equal, unlike the substring match of expectInOrder. The
  // assertion that a restart was found has to stand before the slice below, which steps past that
  // iterator.
  auto restart = std::find(s.begin(), s.end(), "ReInitGame(false)");
  auto firstFrame = std::find(s.begin(), s.end(), "g_gameViewer.StartFrame()");
  ASSERT_NE(restart, s.end());
  EXPECT_LT(restart, firstFrame);
  // The restart's own steps, before the reset it shares with the first match.
  const std::vector<std::string> restartSteps = {
      "Random.Init()", "vlsoundMgr.TermGame()", "vlsoundMgr.InitGame()", "RosterSelect.Reset()",
      "GameGlobals::StaticInit()", "ScoreHistory::StaticInit()", "SubstitutePlayers(0, -1)",
      "SubstitutePlayers(1, -1)", "SetPlayerPause(false)", "InitModels()", "BaseViewer::s_stateFlags &=",
      "Controller.m_startPressedPort = -1", "GameGlobals::g_nShots = ShotHistory.m_nShots",
      "Comment::g_bTriggerPlayerProfile = 0"};
  // The slice starts one line after the restart and is exactly as long as the expected list, so
  // the size check in expectInOrder holds and the steps that follow in the shared reset are left
  // out.
  expectInOrder(std::vector<std::string>(restart + 1, restart + 1 + restartSteps.size()), restartSteps);
  EXPECT_EQ(linesOf(cap, "OUT mem heap").size(), 1u);
}

TEST_F(FrameLoop, RestartsLeaveThePoolWhereTheFirstLeftIt) {
  launch(/*attract=*/true);
  host::TraceCapture cap;
  std::vector<unsigned char *> tops;
  // Each pass raises the flag and runs one frame, which serves exactly one restart. Even a small
  // allocation left behind by a restart would move the top of the pool between passes, so 100
  // equal tops rule out a slow climb.
  for (int i = 0; i < 100; ++i) {
    GameState.m_restart = 1;
    ASSERT_EQ(run(1), 1u);
    tops.push_back(SimpleMemAllocator::g_pbyHeapCur);
  }
  for (unsigned char *top : tops) EXPECT_EQ(top, tops.front());
  std::vector<std::string> heap = linesOf(cap, "OUT mem heap  ");
  // One heap line per restart. The assertion also keeps heap.front() valid in the loop below.
  ASSERT_EQ(heap.size(), 100u);
  for (const std::string &line : heap) EXPECT_EQ(line, heap.front());
}

// An attract match through the real loop, a hand standing in for the walk to the centre circle and
// for the jump ball (the bodies do not move by themselves yet): the pause lifts on the first frame,
// the scripted cameras lead to the tip, a jumper's catch starts the period, and the demonstration
// ends by itself 150 frames after the period-over screen.
TEST_F(FrameLoop, AnAttractPeriodEndsTheDemonstration) {
  withoutPictures();
  launch(/*attract=*/true);
  // The hand keeps the ball in one player's hands all period: no rule may stop play.
  for (int rule = LowmemRules::FirstCheck; rule <= LowmemRules::ShotClock; ++rule) Rules->m_rule[rule] = 0;
  // The state and the period-over flag as each frame starts.
  std::vector<std::pair<int, int>> seen;
  // One hook for every frame below the limit records the state and then plays the hand. The list
  // is captured by reference and must outlive the run. During the tip-off the players are put
  // straight on their targets; during the toss the ball goes to the first player, and the holder
  // test keeps that from happening twice.
  for (uint64_t f = 1; f < 12000; ++f)
    at(f, [&seen] {
      seen.push_back({GameState.m_state, GameState.m_periodOverShown});
      if (GameState.IsState(t_GameState::TipOff, 0))
        for (t_Player &p : Player) p.m_playerPhysic.SetPositionToTarget();
      t_Ball &ball = t_Ball::g_gameBall;
      if (!GameState.IsState(t_GameState::TossBall, 0) || ball.m_ai.m_holder) return;
      ball.AttachBall(&Player[0]);
      ball.m_ai.SetSequence(BallNormalAI);
    });
  const uint64_t frames = run(12000);
  // A period is 5 * 60 * 30 = 9000 ticks, and the two sides' possession together comes to one tick
  // less.
  EXPECT_EQ(GameState.m_possessionTicks[0] + GameState.m_possessionTicks[1], 8999);
  EXPECT_EQ(GameState.m_periodOverResult, 1);
  EXPECT_EQ(endCode(), 1);  // attract complete: status 11 with --exit-with-reason

  // Frame f ran after seen[f - 1]: the first frame with a state ran in it.
  auto firstFrame = [&seen](auto test) {
    // Entry i was recorded before frame i + 1 ran, so a state first seen there was entered in
    // frame i, and the index itself is the answer. A state that never came gives 0, which none of
    // the expected numbers equals.
    for (size_t i = 0; i < seen.size(); ++i)
      if (test(seen[i])) return uint64_t(i);
    return uint64_t(0);
  };
  const uint64_t tipOff = firstFrame([](auto s) { return s.first == t_GameState::TipOff; });
  const uint64_t toss = firstFrame([](auto s) { return s.first == t_GameState::TossBall; });
  const uint64_t buzzer = firstFrame([](auto s) { return s.first == t_GameState::PeriodOver; });
  const uint64_t shown = firstFrame([](auto s) { return s.second != 0; });
  EXPECT_EQ(seen.front().first, t_GameState::PreGame);
  // The pre-game script's 724 frames (its first shot held one frame more by the start-up pause),
  // the frame its end is posted and the director's cut; then the tip-off script's 165 frames, its
  // end and the cut to the game camera.
  EXPECT_EQ(tipOff, 727u);
  EXPECT_EQ(toss, 893u);
  // The hook that first sees the toss gives the ball away before the next frame runs, which
  // accounts for the 1; then come the period's 9000 frames. In numbers: the buzzer falls at 893 +
  // 1 + 9000 = 9894, the screen shows at 9954 and the run ends at 10104, well inside the limit of
  // 12000.
  EXPECT_EQ(buzzer, toss + 1 + 9000);
  EXPECT_EQ(shown, buzzer + 60);
  EXPECT_EQ(frames, shown + 150);
}

}  // namespace
