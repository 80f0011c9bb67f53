// Sound effects: every gameplay and interface event that makes a sound asks here by its trigger.
#pragma once
#include <cstdint>

enum SoundFXTrigger {
  SfxFall = 1,
  SfxBounce = 4,      // floor and dribble bounce
  SfxSwish = 7,       // the ball drops cleanly through the rim
  SfxRim = 8,
  SfxBackboard = 9,
  SfxBuzzer = 13,  // the end of a period
  SfxRunStart = 15,
  SfxLanding = 16,
  SfxReplaySwoosh = 17,
  SfxTriggerCount = 23,
};

class SoundFX {
 public:
  // Triggers outside 0..22 play nothing.
  void TriggerSoundFX(SoundFXTrigger trigger);

  int32_t m_bEnabled = 1;
  // How often each trigger was asked for since start-up; the match events' tests read it.
  uint32_t m_triggered[SfxTriggerCount] = {};
};
extern SoundFX soundFX;
