#include "game/ai/fouls.h"

#include "game/ai/player.h"
#include "game/ai/playerevent.h"

t_Fouls Fouls;
t_Timeout Timeout;

void fe_FoulerEndFrame(t_Player *player) { StandardReturn(player); }
void fe_FouleeEndFrame(t_Player *player) { StandardReturn(player); }
