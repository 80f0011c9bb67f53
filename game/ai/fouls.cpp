#include "game/ai/fouls.h"

t_Fouls Fouls;
