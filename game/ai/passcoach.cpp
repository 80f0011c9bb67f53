#include "game/ai/passcoach.h"

t_PassingCoach PassingCoach;
