#include "libraries/stats/lowmem.h"

#include "platform/ee/arena.h"

LowmemBlock *overlay = static_cast<LowmemBlock *>(ee::hostPtr(ee::kSetupBlockAddr, sizeof(LowmemBlock)));
LowmemGameOptions *Options = &overlay->m_options;

bool gameHasAnnouncers() {
  switch (overlay->m_gameType) {
    case 1:
    case 2:
    case 3:
    case GameTypeAttract:
      return true;
    case GameTypeSpecial:
      return overlay->m_subType != 2 && overlay->m_subType != 3;
    default:
      return false;
  }
}

bool gameHasPhotogs() { return gameHasAnnouncers(); }
