#include "game/ai/screentrans.h"

#include "game/ai/padmgr.h"
#include "game/ai/replayaction.h"
#include "game/sound/SoundFX.h"
#include "game/sound/vlSoundMgr.h"
#include "game/viewer/overlay/ScreenTrans.h"
#include "libraries/utilities/ul_pad.h"
#include "platform/host/trace.h"

ScreenTransition transition;

void ScreenTransition::Start(bool replay) {
  if (m_active) return;
  m_active = 1;
  m_replay = replay ? 1 : 0;
  if (replay)
    m_wipeTimer.Set(30, false);
  else
    m_wipeTimer.Clear();
  m_replayTimer.Set(20, false);
}

void ScreenTransition::Stop(bool keepEffects) {
  if (!keepEffects && m_active) {
    vlsoundMgr.StopReplaySwoosh();
    ScreenTrans::s_enabled = 0;
  }
  m_active = 0;
}

// The replay timer already counts in the frame the wipe starts: with a replay the swoosh comes on
// the 30th update after Start and the replay on the 49th.
void ScreenTransition::Update() {
  if (!m_active) return;
  m_wipeTimer.Decrement();
  if (m_wipeTimer.IsTriggered()) {
    host::trace("replay wipe: swoosh and logo");
    soundFX.TriggerSoundFX(SfxReplaySwoosh);
    if (ScreenTrans::g_st) ScreenTrans::g_st->restart(180);
  }
  if (!m_wipeTimer.IsExpired() && m_wipeTimer.GetCount() != 0) return;
  m_replayTimer.Decrement();
  if (!ScreenTrans::s_enabled) {
    Stop(true);
    return;
  }
  if (soPadMgr::CheckForPadDepress(PAD_CROSS) != -1 || soPadMgr::CheckForPadDepress(PAD_START) != -1) {
    if (ReplayAction::active) ReplayAction::Stop();
    Stop(false);
    return;
  }
  if (m_replayTimer.IsTriggered() && m_replay) ReplayAction::Init();
}
