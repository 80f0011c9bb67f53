#include "game/ai/animtables.h"

t_SpecialAnim SpecialAnim;
