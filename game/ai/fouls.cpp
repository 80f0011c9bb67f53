#include "game/ai/fouls.h"

t_Fouls Fouls;
t_Timeout Timeout;
