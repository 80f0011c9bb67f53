#include "game/ai/shooting.h"

int t_TeamShootingStrategy::s_results[2][2] = {};
