#include "game/ai/soundai.h"

int SoundAI::s_shotResults = 0;
int SoundAI::s_shotsMade = 0;
int SoundAI::s_lastPasser = -1;
int SoundAI::s_freeThrowResults = 0;
int SoundAI::s_freeThrowsMade = 0;

void SoundAI::ShotResult(bool made, int passer) {
  ++s_shotResults;
  s_shotsMade += made;
  s_lastPasser = passer;
}

void SoundAI::FreeThrowResult(bool made) {
  ++s_freeThrowResults;
  s_freeThrowsMade += made;
}
