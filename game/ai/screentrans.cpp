#include "game/ai/screentrans.h"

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

// The swoosh and the logo wipe are not played yet, so there is nothing more to stop.
void ScreenTransition::Stop(bool) { m_active = 0; }
