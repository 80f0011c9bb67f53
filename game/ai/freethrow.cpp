#include "game/ai/freethrow.h"

#include "game/ai/player.h"
#include "game/ai/playerevent.h"

CFreeThrowManager FreeThrowManager;

// Until the free-throw set piece drives the routine, each clip's end hands the player back to the
// movement the physics asks for, and the release frame only disarms itself.
void fe_FreeThrowStandEndFrame(t_Player *player) { StandardReturn(player); }
void fe_freeThrowSetEnd(t_Player *player) { StandardReturn(player); }
void fe_FreeThrowSetEndFrame(t_Player *player) { StandardReturn(player); }
void fe_FreeThrowReleaseFrame(t_Player *player) { player->m_events.m_frameEvent = nullptr; }
void fe_FreeThrowStretchEndFrame(t_Player *player) { StandardReturn(player); }
void fe_FreeThrowDribbleEndFrame(t_Player *player) { StandardReturn(player); }
void fe_FreeThrowDribbleEndFrameCPU(t_Player *player) { StandardReturn(player); }
void fe_FreeThrowFluffEndFrame(t_Player *player) { StandardReturn(player); }
