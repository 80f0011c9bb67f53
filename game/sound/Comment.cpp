#include "game/sound/Comment.h"

#include "platform/host/trace.h"

int32_t Comment::g_bTriggerPlayerProfile = 0;
int32_t Comment::g_eshot = 0;
int32_t Comment::g_bEnabled = 1;
int32_t Comment::g_replayShotType = 0;

// Until the commentary speaks, its calls are recorded in the trace.
void Comment::Enable(bool on) {
  g_bEnabled = on ? 1 : 0;
  if (host::traceEnabled()) host::trace("sound Comment::Enable %d", g_bEnabled);
}

void Comment::WelcomeIntro() {
  if (host::traceEnabled()) host::trace("sound Comment::WelcomeIntro");
}

void Comment::ResetSaidShotClock() {
  if (host::traceEnabled()) host::trace("sound Comment::ResetSaidShotClock");
}

void Comment::SetReplayShotType(int kind) {
  g_replayShotType = kind;
  if (host::traceEnabled()) host::trace("sound Comment::SetReplayShotType %d", kind);
}
