#include "game/ai/roster.h"

t_RosterSelect RosterSelect;
