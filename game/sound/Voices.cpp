#include "game/sound/Voices.h"

Voices voices;
