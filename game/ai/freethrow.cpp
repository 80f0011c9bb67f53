#include "game/ai/freethrow.h"

CFreeThrowManager FreeThrowManager;
