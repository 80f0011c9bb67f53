#include "game/ai/gameglobals.h"

int32_t GameGlobals::g_nShots = 0;
int16_t GameGlobals::g_iTimeRemainingMinutes = 0;
int16_t GameGlobals::g_iTimeRemainingSeconds = 0;
int16_t GameGlobals::g_iTimeRemainingTenths = 0;

void GameGlobals::StaticInit() {
  g_nShots = 0;
  g_iTimeRemainingMinutes = 0;
  g_iTimeRemainingSeconds = 0;
  g_iTimeRemainingTenths = 0;
}
