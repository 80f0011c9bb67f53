#include "game/ai/ranking.h"

t_RankingManager RankingManager;
