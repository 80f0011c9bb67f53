#include "game/ai/team.h"

t_Team Team[2];
