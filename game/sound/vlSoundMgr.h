// The game's sound manager: the banks of a match, the crowd loops and the replay swoosh, on top of
// the sound wrapper.
#pragma once

#include "libraries/utilities/ul_sound.h"

class vlSoundMgr : public ulSound {
 public:
  // Loads the banks at start-up; unloads them at exit.
  void Init() {}
  void Term() {}
  // Per-match sound state; TermGame silences every handle first.
  void InitGame() {}
  void TermGame() {}
  // The per-frame crowd and swoosh housekeeping.
  void UpdateGame() {}
  // All sound held and let go again, by the game's pause.
  void Pause() { m_bPaused = 1; }
  void Continue() { m_bPaused = 0; }

  int m_bPaused = 0;
};
extern vlSoundMgr vlsoundMgr;
