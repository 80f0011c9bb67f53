#include "game/ai/soundai.h"

#include "platform/host/trace.h"

int32_t SoundAI::m_bTimelineTrigger = 0;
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

void SoundAI::Tipoff(int winner) {
  if (host::traceEnabled()) host::trace("sound SoundAI::Tipoff %d", winner);
}

void SoundAI::QuarterStart() {
  if (host::traceEnabled()) host::trace("sound SoundAI::QuarterStart");
}

void SoundAI::QuarterOver() {
  if (host::traceEnabled()) host::trace("sound SoundAI::QuarterOver");
}

void SoundAI::GameOver() {
  if (host::traceEnabled()) host::trace("sound SoundAI::GameOver");
}

// Says nothing yet, so the scoreboard screen it would open stays shut.
void SoundAI::QuarterOverBanter() {}

void SoundAI::Timeout(int kind, int team) {
  if (host::traceEnabled()) host::trace("sound SoundAI::Timeout %d %d", kind, team);
}

void SoundAI::AtTheLine(int team, int player, int shots) {
  if (host::traceEnabled()) host::trace("sound SoundAI::AtTheLine %d %d %d", team, player, shots);
}

void SoundAI::Violation(int kind, int team, int player) {
  if (host::traceEnabled()) host::trace("sound SoundAI::Violation %d %d %d", kind, team, player);
}
