/*
 * Runs an instant replay as a small state machine: Init arms it, Start picks a style and starting
 * position, Update moves playback and Stop gives the match back. Positions and speeds are in
 * sixteenths of a frame, so a speed of 16 is real time and 4 is quarter speed. The match pause and
 * the recording switch are set in Start and undone in Stop, so a started replay must end through
 * Stop.
 */
#include "game/ai/replayaction.h"

#include <cstdlib>

#include "game/ai/cammgr.h"
#include "game/ai/gamestate.h"
#include "game/ai/padmgr.h"
#include "game/ai/player.h"
#include "game/sound/Comment.h"
#include "game/viewer/Replay.h"
#include "game/viewer/camera/Disolve.h"
#include "game/viewer/player/PlayerModel.h"
#include "libraries/utilities/ul_pad.h"
#include "libraries/utilities/ul_rand.h"
#include "platform/host/trace.h"

namespace {

// The focus player's index among the court models (team * 5 + position), -1 without one.
int focusIndex() {
  const t_Player *p = CameraMgr.m_focusPlayer;
  if (!p || p->m_team < 0 || p->m_team > 1 || p->m_position < 0 || p->m_position > 4) return -1;
  return p->m_team * 5 + p->m_position;
}

bool skipPressed() {
  return soPadMgr::CheckForPadDepress(PAD_CROSS) != -1 || soPadMgr::CheckForPadDepress(PAD_START) != -1;
}

}  // namespace

// Of 100 draws, 35 give half speed, 5 quarter speed, 15 the freeze and 45 the eased style.
int ReplayAction::ChooseMode(int r) {
  if (r < 35) return HalfSpeed;
  if (r < 40) return QuarterSpeed;
  if (r < 55) return Freeze;
  return Eased;
}

void ReplayAction::Init() {
  active = 1;
  setCamera = 0;
  delayTimer.Clear();
  Comment::g_bSaidReplay = 0;
  Start();
}

void ReplayAction::Start() {
  Replay &replay = Replay::g_replay;
  const int focus = focusIndex();
  // With no focus player the release is -1, which falls through to the default focus time below.
  const int release = focus >= 0 ? replay.FindReleaseFrame(focus) : -1;
  GameState.SetReplayActionPause(true);
  replay.m_recordEnabled = 0;
  replay.BeginReplay(false);
  playMode = ChooseMode(int(Random.Get(100u)));
  sFrameFromEnd = 0;
  // A release in one of the first two frames counts as none: the focus then lies 150 frames
  // after the oldest frame.
  sFocusTime = (release - 2) * 16 >= 0 ? (release - 2) * 16 : replay.m_position + 2400;
  int span = 2400, speed = 16;
  if (playMode == HalfSpeed) speed = 8;
  if (playMode == QuarterSpeed) span = 1200, speed = 4;
  // The focus time is computed before this call because its fallback reads m_position, which
  // seeking moves. A span of 2400 is 150 frames, and 1200 is 75.
  replay.Seek(span, Replay::SeekFromNewest);
  replay.IncrementFrame(speed);
  sDuration = span;
  setCamera = 1;
  host::trace("replay start style %d release %d focus %d from frame %d of %d..%d", playMode, release, sFocusTime >> 4,
              replay.m_position >> 4, replay.m_oldestFrame, replay.m_frameCount - 1);
}

void ReplayAction::Update() {
  if (GameState.IsGamePaused() && !GameState.m_replayPause) return;
  if (setCamera) {
    setCamera = 0;
    CameraMgr.PostEvent(CamEvReplayStart);
  }
  if (!active) return;
  Comment::Replay();
  Replay &replay = Replay::g_replay;
  const int position = replay.m_position;
  const float v = float(std::abs(sFocusTime - position)) / float((sDuration >> 1) > 0 ? sDuration >> 1 : 1);
  int speed = 16;
  switch (playMode) {
    case HalfSpeed: speed = 8; break;
    case QuarterSpeed: speed = 4; break;
    // The speed is 4 at the focus and grows with distance: with a span of 2400, 600 away gives v =
    // 0.5 and speed 10, and 1200 away gives 16.
    case Eased: speed = int(16.0f * v + 4.0f * (1.0f - v)); break;
    case Freeze:
      // The window is 16 wide, the same as one real-time step, so playback cannot jump over it.
      if (position >= sFocusTime - 8 && position < sFocusTime + 8) {
        speed = 0;
        if (delayTimer.IsTriggered()) {
          speed = 8;
        } else if (delayTimer.IsExpired() || delayTimer.GetCount() == 0) {
          delayTimer.Set(60, false);
          CameraMgr.PostEvent(CamEvReplayFreeze);
          host::trace("replay freeze at frame %d", position >> 4);
        } else {
          delayTimer.Decrement();
        }
      }
      break;
    default: break;
  }
  if (!g_disolve.IsActive() && speed != 0) {
    const int n = 16 / speed;
    if (Random.Get(unsigned(70 * n)) == 1) {
      g_disolve.SetMode(Disolve::DisolveFlash);
      g_disolve.Start(float(n) * 0.1f, 0.65f, 0.0f);
    }
  }
  replay.IncrementFrame(speed);
  if (replay.IsAtEnd() || (sFrameFromEnd != 0 && replay.IsAtFrameFromEnd(sFrameFromEnd)) || skipPressed()) Stop();
}

void ReplayAction::Stop() {
  host::trace("replay end at frame %d", Replay::g_replay.m_position >> 4);
  Replay::g_replay.EndReplay();
  Replay::g_replay.m_recordEnabled = 1;
  GameState.SetReplayActionPause(false);
  active = 0;
  setCamera = 0;
  CameraMgr.PostEvent(CamEvReplayEnd);
}
