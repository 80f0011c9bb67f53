#include "game/ai/warmup.h"

WarmupMgr gWarmupMgr;
