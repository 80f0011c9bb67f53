#include "game/sound/SoundFX.h"

SoundFX soundFX;

void SoundFX::TriggerSoundFX(SoundFXTrigger trigger) {
  if (!m_bEnabled || trigger < 0 || trigger >= SfxTriggerCount) return;
  ++m_triggered[trigger];
}
