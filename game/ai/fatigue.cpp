#include "game/ai/fatigue.h"

t_Fatigue Fatigue;
