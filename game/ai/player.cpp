#include "game/ai/player.h"

t_Player Player[kPlayers];
