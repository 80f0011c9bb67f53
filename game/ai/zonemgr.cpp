#include "game/ai/zonemgr.h"

t_ZoneManager ZoneManager;
