/*
 * Copies the host's launch settings into the caller's variables when a demonstration starts, and
 * reports a reason code when it ends, leaving the process if the settings ask for that. The last
 * reason stays in a file-level variable, which the demo namespace reads and resets.
 */
#include "platform/demo/libdemo.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ee/kernel.h"
#include "platform/host/settings.h"
#include "platform/host/trace.h"

namespace {
int s_lastEndReason = -1;
}

int sceDemoStart(int argc, char **argv, uint16_t *language, uint16_t *aspect, uint16_t *playMode,
                 uint16_t *toInactive, uint16_t *toGamePlay, uint16_t *mediaType, uint16_t *masterVolScale,
                 uint16_t *dirSector) {
  (void)argc;
  (void)argv;
  // The caller must pass eight valid pointers, since each is written unconditionally; argc and
  // argv play no part.
  const host::Settings &s = host::settings();
  *language = s.language;
  *aspect = s.aspect;
  *playMode = s.playMode;
  *toInactive = s.inactivity;
  *toGamePlay = s.gameplayTimeout;
  // The settings keep "cd" as 2; the library reports 0 for a CD and 1 for a DVD.
  *mediaType = (s.mediaType == 2) ? 0 : 1;
  *masterVolScale = s.volume;
  *dirSector = s.dirSector;
  host::trace("sceDemoStart(mode %u, language %u, aspect %u, inactivity %u, gameplay %u, media %u, volume %u, "
              "dir-sector %u)",
              *playMode, *language, *aspect, *toInactive, *toGamePlay, *mediaType, *masterVolScale, *dirSector);
  return 0;
}

void sceDemoEnd(int reason) {
  s_lastEndReason = reason;
  host::trace("sceDemoEnd(%d)", reason);
  scePrintf("END_REASON %d\n", reason);
  // Without this setting control returns to the caller; with it, reason 3 exits with status 13.
  if (host::settings().exitWithReason) {
    std::fflush(nullptr);
    std::exit(10 + reason);
  }
}

namespace demo {

int lastEndReason() { return s_lastEndReason; }
void resetEndReason() { s_lastEndReason = -1; }

}  // namespace demo
