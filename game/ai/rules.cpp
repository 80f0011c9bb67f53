#include "game/ai/rules.h"

t_GameRules GameRules;
t_Violation Violation;
