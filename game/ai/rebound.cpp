#include "game/ai/rebound.h"

t_ReboundManager ReboundManager;
