// The wipe that leads from live play into an instant replay: a wait, the replay swoosh and the logo
// flying across the screen, and a moment later the replay itself, unless CROSS or START skips it.
#pragma once
#include <cstdint>

#include "libraries/utilities/timer.h"

class ScreenTransition {
 public:
  // Once at start-up.
  void Init() {}
  // Ignored while a transition runs: the wipe follows 30 frames later when the replay follows,
  // none otherwise; the replay 20 frames after the wipe.
  void Start(bool replay);
  // Ends the transition; without keep, a running one's swoosh and logo wipe stop too.
  void Stop(bool keepEffects);
  // Once per frame.
  void Update();

  int16_t m_active = 0;
  int16_t m_replay = 0;
  t_Timer m_wipeTimer;
  t_Timer m_replayTimer;
};
extern ScreenTransition transition;
