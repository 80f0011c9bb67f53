#include "game/ai/warmup.h"

WarmupMgr gWarmupMgr;

void InitPlayersForWarmup(bool) {}
