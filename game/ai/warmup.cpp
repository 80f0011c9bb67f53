#include "game/ai/warmup.h"

#include "game/ai/player.h"
#include "game/ai/playerevent.h"

WarmupMgr gWarmupMgr;

void InitPlayersForWarmup(bool) {}

void fe_WarmupIdleEndFrame(t_Player *player) { StandardReturn(player); }
