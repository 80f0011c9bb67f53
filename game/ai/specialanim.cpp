/*
 * Defines the global SpecialAnim object and holds no logic itself.
 */
#include "game/ai/specialanim.h"

t_SpecialAnim SpecialAnim;
