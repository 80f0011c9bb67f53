/*
 * Runs the program from start to finish. GameMain sets everything up, loops over frames, prints
 * the loop's timing and then shuts down, in that order. RunFrameLoop alternates ServeRequests with
 * RunFrame, so a restart or quit raised inside a frame takes effect once that frame is complete.
 * Within a frame the picture is built first and the match logic runs afterwards, so what the logic
 * changes is drawn in the next frame at the earliest. Steps wrapped in SHARE_STEP also feed the
 * per-subsystem times printed at the end.
 */
#include <chrono>
#include <cstdio>

#include "game/ai/ball.h"
#include "game/ai/basket.h"
#include "game/ai/boxscore.h"
#include "game/ai/cammgr.h"
#include "game/ai/collision.h"
#include "game/ai/crowdai.h"
#include "game/ai/gamestate.h"
#include "game/ai/lowmemdemo.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/ai/announcer.h"
#include "game/ai/referee.h"
#include "game/ai/replayaction.h"
#include "game/ai/roster.h"
#include "game/ai/rules.h"
#include "game/ai/screentrans.h"
#include "game/ai/soundai.h"
#include "game/ai/team.h"
#include "game/main/demo.h"
#include "game/main/gameinit.h"
#include "game/main/model.h"
#include "game/main/onscreen.h"
#include "game/main/shelltrace.h"
#include "game/sound/AmbientFX.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/GameViewer.h"
#include "game/viewer/LoadScreen.h"
#include "game/viewer/cdloc.h"
#include "game/viewer/mash/MenuSystem.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/filebuf.h"
#include "libraries/utilities/loadutil.h"
#include "libraries/utilities/memalloc.h"
#include "libraries/utilities/timer.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/ee/arena.h"
#include "platform/ee/kernel.h"
#include "platform/gs/gs_thread.h"
#include "platform/host/frame_shares.h"
#include "platform/host/settings.h"

// A frame step whose time counts to one subsystem's share in the timing report.
#define SHARE_STEP(share, call)                              \
  do {                                                       \
    host::ShareScope shareScope(host::Share::share);         \
    SHELL_STEP(call);                                        \
  } while (0)

namespace {

// Frames completed since the program started; a restart does not reset it. While a frame runs, its
// own number is this value plus one, counting from 1.
uint64_t s_framesRun = 0;

// Balls 0 (the game ball) to g_maxActive, each while active. There are only nine extra balls, so
// the walk stops at the last one whatever g_maxActive says.
template <typename Step>
void forEachActiveBall(const char *what, Step step) {
  // g_maxActive is the index of the last ball, not a count, hence the inclusive loop. With 2, the
  // walk visits the game ball, then g_extraBalls[0] and g_extraBalls[1]; with 0, just the game
  // ball.
  int last = t_Ball::g_maxActive < t_Ball::kExtraBalls ? t_Ball::g_maxActive : t_Ball::kExtraBalls;
  for (int i = 0; i <= last; ++i) {
    t_Ball &ball = i == 0 ? t_Ball::g_gameBall : t_Ball::g_extraBalls[i - 1];
    if (!ball.m_active) continue;
    if (host::traceEnabled()) host::trace("ball %d %s", i, what);
    step(ball);
  }
}

// With --period-left, the period is cut short the first time the ball is live.
void shortenPeriodForTesting() {
  // Lives as long as the program, so later periods and restarted matches run at full length.
  static bool s_shortened = false;
  const uint32_t left = host::settings().periodLeft;
  if (!left || s_shortened || !GameState.IsState(t_GameState::InPlay, 0)) return;
  GameState.m_gameClock.SetTime(int(left));
  s_shortened = true;
  if (host::traceEnabled()) host::trace("testing: the period has %u ticks left", left);
}

// Each active ball finishes PreUpdate before GameRules.Update runs, and PostUpdate follows it, so
// the rules see the balls between their two halves.
void preUpdateBalls() {
  forEachActiveBall("PreUpdate", [](t_Ball &ball) { ball.PreUpdate(); });
}

void postUpdateBalls() {
  forEachActiveBall("PostUpdate", [](t_Ball &ball) { ball.PostUpdate(); });
}

}  // namespace

// The order matters: the pool must exist before InitializeGame takes the replay buffer from it,
// and the loading screen must be up before the bar moves. InitializeGame moves the bar from 15 to
// 92; the steps around it cover the rest up to 100.
void StartGame(int argc, char **argv) {
  SHELL_STEP(DemoKX::GetInstance()->Start(argc, argv));
  SHELL_STEP(FileBuf::SetFileSysRoot("cdrom0:\\HOOPDEMO\\GAMEDATA\\"));
  SHELL_STEP(SetMediaType(DemoKX::GetInstance()->GetMediaType()));
  SHELL_STEP(LoadSystem(true, false));
  SHELL_STEP(FileBuf::SetupGameFileSectors());
  SHELL_STEP(SimpleMemAllocator::Init(static_cast<unsigned char *>(ee::hostPtr(ee::kPoolStartAddr))));
  SHELL_STEP(g_gameViewer.InitDisplay(true));
  SHELL_STEP(loadScreen.Load(&BaseViewer::s_display, pathLoadGm));
  SHELL_STEP(loadScreen.Start());
  SHELL_STEP(LoadModules());
  SHELL_STEP(BuildLowMemKXDemo());
  SHELL_STEP(UpdateLoadingBar(5));
  SHELL_STEP(g_gameViewer.Init());
  SHELL_STEP(UpdateLoadingBar(10));
  SHELL_STEP(vlsoundMgr.InitKyvsnd(true));
  SHELL_STEP(ulpadMgr.Init(14, 2));
  SHELL_STEP(ulpadMgr.m_keyRepeat = 0);
  SHELL_STEP(vlsoundMgr.Init());
  // Players and referees share one array, with the referees after the players: referee 1 is at
  // kPlayers + 1. It is filled before InitializeGame, whose match reset sets up both groups.
  for (int i = 0; i < kPlayers; ++i) g_PersonArray[i] = &Player[i];
  for (int i = 0; i < RefereeMgr::kReferees; ++i) g_PersonArray[kPlayers + i] = &RefereeMgr::Referee[i];
  SHELL_STEP(InitializeGame());
  SHELL_STEP(UpdateLoadingBar(94));
  SHELL_STEP(transition.Init());
  SHELL_STEP(UpdateLoadingBar(95));
  SHELL_STEP(UpdateLoadingBar(100));
  SHELL_STEP(vlsoundMgr.SetAllGroupVolumes(Options));
  SHELL_STEP(loadScreen.Finish());
  // The match waits while the controllers screen is open. Attract mode opens no screen, so
  // UpdateOSD finds nothing to operate and lifts the pause itself.
  SHELL_STEP(GameState.SetGamePause(true));
  // Attract mode goes straight into the match; otherwise the players take their controllers first.
  if (overlay->m_gameType != GameTypeAttract) SHELL_STEP(g_menuSystem.PushScreen("controllers"));
  SHELL_STEP(g_gameViewer.InitDone());
  // ReInitGame makes no such registration, so this is done once here, after the players and
  // referees have been initialised.
  SHELL_STEP(t_Player::AddToCollision());
  SHELL_STEP(RefereeMgr::AddToCollision());
}

// The order of steps is part of the behaviour: cameras and models move before Draw, and the match
// logic follows the on-screen display.
void RunFrame() {
  host::setTraceFrame(s_framesRun + 1);
  SHARE_STEP(Display, g_gameViewer.StartFrame());
  SHELL_STEP(MasterTimer.Increment());
  SHARE_STEP(Cameras, CameraMgr.Update());
  SHARE_STEP(Scene3D, g_gameViewer.DrawStatic());
  SHARE_STEP(Replay, ReplayAction::Update());
  SHARE_STEP(Sound, CrowdAI::Update());
  SHARE_STEP(Sound, ambientFX.Update());
  SHARE_STEP(Sound, vlsoundMgr.UpdateGame());
  SHARE_STEP(Sound, vlsoundMgr.FlushSounds());
  SHARE_STEP(Scene3D, UpdateModels());
  SHELL_STEP(UpdateGameEggs());
  SHARE_STEP(Sound, vlsoundMgr.FlushSounds());
  SHARE_STEP(Scene3D, g_gameViewer.Draw());
  SHARE_STEP(Replay, ReplayRecord());
  SHARE_STEP(Overlay2D, transition.Update());
  // The setting counts frames from 1, so 0 matches no frame. OpenUserReplay does nothing unless
  // the game is paused and no display layer is open, and it is tried in that one frame alone.
  if (host::settings().openReplay == s_framesRun + 1) SHELL_STEP(OpenUserReplay());
  // Menus act here on the pad state read in the previous frame, because ulpadMgr.Update comes
  // later in this one.
  SHARE_STEP(Overlay2D, UpdateOSD());
  SHARE_STEP(Sound, vlsoundMgr.FlushSounds());
  SHELL_STEP(GameState.Update());
  if (host::settings().periodLeft) shortenPeriodForTesting();
  // The controllers are read after the match state and before the teams and players act on them.
  SHELL_STEP(ulpadMgr.Update());
  SHELL_STEP(Controller.Update());
  SHELL_STEP(Team[0].Update());
  SHELL_STEP(Team[1].Update());
  // Players and referees are processed twice, the flag telling the passes apart. Both groups
  // finish the first pass before TestCollision, and the second starts after it.
  SHELL_STEP(t_Player::ProcessPlayers(true));
  SHELL_STEP(RefereeMgr::ProcessReferees(true));
  SHELL_STEP(g_collisionDetection.TestCollision());
  SHELL_STEP(t_Player::ProcessPlayers(false));
  SHELL_STEP(RefereeMgr::ProcessReferees(false));
  if (gameHasAnnouncers()) SHELL_STEP(AnnMgr::ProcessAnns(false));
  SHARE_STEP(Sound, vlsoundMgr.FlushSounds());
  SHELL_STEP(preUpdateBalls());
  SHELL_STEP(GameRules.Update());
  SHARE_STEP(Sound, vlsoundMgr.FlushSounds());
  SHELL_STEP(postUpdateBalls());
  SHELL_STEP(Basket.Update());
  SHELL_STEP(DemoKX::GetInstance()->Update());
  SHARE_STEP(Sound, vlsoundMgr.FlushSounds());
  SHARE_STEP(Sound, SoundAI::Update());
  SHARE_STEP(Display, g_gameViewer.EndFrame());
  // Counted last, so the trace number and the replay test above agree on this frame's number.
  ++s_framesRun;
}

// Loops because the requests are looked at again after a restart. The reset has to clear
// m_restart, or this would reset the match without end.
bool ServeRequests() {
  for (;;) {
    if (GameState.m_restart) {
      // A new match clears both requests, so a quit raised together with the restart is dropped.
      SHELL_STEP(ReInitGame(false));
      scePrintf("mem heap  %x\n", ee::consoleAddr(SimpleMemAllocator::g_pbyHeapCur));
      continue;
    }
    return !GameState.m_quit;
  }
}

// Requests are served before the limit is tested. With a limit of 3, ServeRequests runs four times
// and RunFrame three, barring a quit; with 0, a waiting restart is still served but no frame runs.
uint64_t RunFrameLoop(std::optional<uint64_t> frameLimit) {
  uint64_t frames = 0;
  while (ServeRequests()) {
    if (frameLimit && frames >= *frameLimit) break;
    RunFrame();
    ++frames;
  }
  return frames;
}

// Sound and pads are closed in the reverse of their start-up order: the sound manager, the pads,
// then the Kyvsnd layer. The rosters and the box score are dealt with before that.
void ShutdownGame() {
  SHELL_STEP(RosterSelect.RevertBack());
  SHELL_STEP(RosterSelect.RecordMinutes());
  SHELL_STEP(ReportBoxScore());
  SHELL_STEP(vlsoundMgr.Term());
  SHELL_STEP(ulpadMgr.Term());
  SHELL_STEP(vlsoundMgr.TermKyvsnd());
  SHELL_STEP(DemoKX::GetInstance()->End(DemoKX::EndNone));
}

namespace {

// Each subsystem's share of the loop's time, and its time a frame.
void reportFrameShares(uint64_t frames, double loopSeconds) {
  // Both values are divisors below, so an empty run prints no shares.
  if (!frames || loopSeconds <= 0.0) return;
  char line[512];
  int used = std::snprintf(line, sizeof line, "hoopdemo: shares of the frame (ms a frame):");
  // snprintf returns the length it wanted, which can exceed the buffer. The test on used stops the
  // loop then, before the remaining size could wrap round to a huge value; the line is printed cut
  // short.
  for (int i = 0; i < int(host::Share::Count) && used > 0 && used < int(sizeof line); ++i) {
    const auto share = host::Share(i);
    const double s = host::frameShareSeconds(share);
    // A share of 0.5 s in a 10 s loop of 300 frames prints as 5.0 % (1.667). Steps without a share
    // are not charged by RunFrame, so the percentages need not add up to 100.
    used += std::snprintf(line + used, sizeof line - size_t(used), "%s %s %.1f %% (%.3f)", i ? "," : "",
                          host::frameShareName(share), 100.0 * s / loopSeconds, 1e3 * s / double(frames));
  }
  std::fprintf(stderr, "%s\n", line);
}

}  // namespace

int GameMain(int argc, char **argv) {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  StartGame(argc, argv);
  const auto loopStart = Clock::now();
  host::frameSharesStart();
  // Taken just before and just after the loop; the differences leave out the thread's work during
  // start-up and shut-down.
  const gs::GsThreadStats gsBefore = gs::gsThreadStats();
  const uint64_t frames = RunFrameLoop(host::settings().frames);
  const gs::GsThreadStats gsAfter = gs::gsThreadStats();
  host::frameSharesStop();
  const auto loopEnd = Clock::now();
  // The timing report goes to the PC's error stream, apart from the game's own output.
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  // 300 frames in 10 s print as 30.0 frames a second; a run without frames prints 0.0.
  std::fprintf(stderr, "hoopdemo: start-up %.3f s, %llu frames in %.3f s (%.1f frames a second)\n",
               seconds(loopStart - begin), (unsigned long long)frames, seconds(loopEnd - loopStart),
               frames ? double(frames) / seconds(loopEnd - loopStart) : 0.0);
  reportFrameShares(frames, seconds(loopEnd - loopStart));
  // Skipped when no entries were added during the loop. The frame count is tested too, since each
  // figure is divided by it. The factor 1e-6 turns nanoseconds into milliseconds: 600,000,000 ns
  // over 300 frames is 2.000 ms a frame.
  if (frames && gsAfter.entries != gsBefore.entries)
    std::fprintf(stderr,
                 "hoopdemo: GS thread: %.2f waits a frame (gs_syncs), %.3f ms a frame waiting (gs_wait_ms), "
                 "%.3f ms a frame busy; %.2f waits a frame on a full queue, %.2f on a read; %.0f entries a frame\n",
                 double(gsAfter.syncs - gsBefore.syncs) / double(frames),
                 1e-6 * double(gsAfter.waitNs - gsBefore.waitNs) / double(frames),
                 1e-6 * double(gsAfter.busyNs - gsBefore.busyNs) / double(frames),
                 double(gsAfter.fullWaits - gsBefore.fullWaits) / double(frames),
                 double(gsAfter.readWaits - gsBefore.readWaits) / double(frames),
                 double(gsAfter.entries - gsBefore.entries) / double(frames));
  ShutdownGame();
  return 0;
}
