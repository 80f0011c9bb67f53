#include "game/main/demo.h"

#include "game/ai/gamestate.h"
#include "libraries/stats/lowmem.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/demo/libdemo.h"
#include "platform/ee/kernel.h"

DemoKX *DemoKX::s_kxInterface = nullptr;

namespace {

// SELECT in a button word.
constexpr unsigned kSelect = 0x100;

const char *const kEndMessages[] = {
    "End reasonWhy: SCE_DEMO_ENDREASON_ATTRACT_INTERRUPTED\n",
    "End reasonWhy: SCE_DEMO_ENDREASON_ATTRACT_COMPLETE\n",
    "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_INACTIVITY_TIMEOUT\n",
    "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_GAMEPLAY_TIMEOUT\n",
    "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_COMPLETE\n",
    "End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_QUIT\n",
};

}  // namespace

DemoKX::DemoKX()
    : m_language(0), m_aspect(0), m_playMode(0), m_toInActive(0), m_toGamePlay(0), m_mediaType(0),
      m_masterVolScale(0), m_dirSector(0), m_endReason(EndNone), m_lastState(0), m_tossAgain(false) {
  m_inactivityTimer.Clear();
  m_completionTimer.Clear();
}

DemoKX *DemoKX::GetInstance() {
  if (!s_kxInterface) s_kxInterface = new DemoKX;
  return s_kxInterface;
}

void DemoKX::Start(int argc, char **argv) {
  scePrintf("Number of arguments: %d\n", argc);
  for (int i = 0; i < argc; ++i) scePrintf("arg: %d, %s\n", i, argv[i]);
  sceDemoStart(argc, argv, &m_language, &m_aspect, &m_playMode, &m_toInActive, &m_toGamePlay, &m_mediaType,
               &m_masterVolScale, &m_dirSector);
  scePrintf("m_language: %d\n", m_language);
  scePrintf("m_aspect: %d\n", m_aspect);
  scePrintf("m_playMode: %d\n", m_playMode);
  scePrintf("m_toInActive: %d\n", m_toInActive);
  scePrintf("m_toGamePlay: %d\n", m_toGamePlay);
  scePrintf("m_mediaType: %d\n", m_mediaType);
  scePrintf("m_masterVolScale: %d\n", m_masterVolScale);
  scePrintf("m_dirSector: %d\n", m_dirSector);
  m_lastState = 0;
  m_tossAgain = false;
  if (IsAttract()) {
    m_endReason = EndAttractComplete;
  } else {
    m_endReason = EndPlayableComplete;
    m_inactivityTimer.Set(m_toInActive * kFramesPerSecond, false);
  }
}

int DemoKX::GetGameType() const { return IsAttract() ? GameTypeAttract : GameTypeMatch; }

int DemoKX::GetMediaType() const { return m_mediaType != 0 ? 2 : 1; }

int DemoKX::GetVolume() const {
  float v = float(m_masterVolScale) * 0.1f * 16.0f;
  int level = int(v);
  if (v - float(level) > 0.5f) ++level;
  if (level < 0) level = 0;
  if (level > 16) level = 16;
  return level;
}

void DemoKX::Quit(EndReason reason) {
  GameState.m_quit = 1;
  GameState.m_restart = 0;
  m_endReason = reason;
}

void DemoKX::Update() {
  const unsigned held = ulpadMgr.m_held;

  if (GameState.m_periodOverShown) {
    // The demonstration's period is over: five more seconds, or the first held button.
    if (m_completionTimer.GetCount() <= 0) {
      m_completionTimer.Set(kCompletionFrames, false);
      return;
    }
    m_completionTimer.Decrement();
    if (m_completionTimer.IsExpired() || held)
      Quit(overlay->m_gameType == GameTypeAttract ? EndAttractComplete : EndPlayableComplete);
    return;
  }

  if (IsAttract()) {
    if (held) Quit(EndAttractInterrupted);
    return;
  }

  // A toss that falls untouched brings the tip-off back (TossBall to TipOff). Nobody waits on the
  // show any more: until the ball is live the tip-off counts as play, or two people who left the
  // controllers with both centres in their hands would see the ball tossed for ever.
  const int state = GameState.m_state;
  if (state == t_GameState::TipOff && m_lastState == t_GameState::TossBall)
    m_tossAgain = true;
  else if (state != t_GameState::TipOff && state != t_GameState::TossBall)
    m_tossAgain = false;
  m_lastState = state;

  // Playable: the inactivity time-out counts while the ball is in play or the game is paused (and
  // through a tip-off tossed again), is reloaded before the tip and by any held button, and holds in
  // the other dead-ball states.
  if (held) {
    m_inactivityTimer.Set(m_toInActive * kFramesPerSecond, false);
  } else if (GameState.IsState(t_GameState::InPlay, 0) || GameState.IsGamePaused() || m_tossAgain) {
    m_inactivityTimer.Decrement();
  } else if (GameState.IsState(t_GameState::PreGame, 0) || GameState.IsState(t_GameState::TipOff, 0) ||
             GameState.IsState(t_GameState::TossBall, 0)) {
    m_inactivityTimer.Set(m_toInActive * kFramesPerSecond, false);
  }

  if (m_inactivityTimer.IsExpired() || m_inactivityTimer.GetCount() == 0)
    Quit(EndInactivityTimeout);
  else if (held & kSelect)
    Quit(EndPlayableQuit);
  else if (GameState.m_quit)
    m_endReason = EndPlayableQuit;  // quit from the pause menu
}

void DemoKX::End(EndReason reason) {
  if (reason != EndNone) m_endReason = reason;
  int code = SCE_DEMO_ENDREASON_PLAYABLE_QUIT;
  if (m_endReason >= EndAttractInterrupted && m_endReason <= EndPlayableQuit) {
    code = m_endReason - 1;
    scePrintf("%s", kEndMessages[code]);
  } else {
    scePrintf("DEFAULT Path, End reasonWhy: SCE_DEMO_ENDREASON_PLAYABLE_QUIT\n");
  }
  sceDemoEnd(code);
}
