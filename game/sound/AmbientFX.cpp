#include "game/sound/AmbientFX.h"

AmbientFX ambientFX;
