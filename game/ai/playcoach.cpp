#include "game/ai/playcoach.h"

t_PlayCoach PlayCoach;
